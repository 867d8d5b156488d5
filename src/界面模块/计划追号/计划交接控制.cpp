/*
 * Carries the current plan out of the page: to the push controller, the external number cache, the
 * smart betting scheme store and the trend chart. The page is reached only through the interfaces
 * given to the constructor, and the nested host class offers the push controller its own view of
 * the same data. Cache files are written by a background job that works on copies and reports back
 * to this object. Push calls do nothing until the push dependencies have been set. Outcomes reach
 * the user as status texts.
 */
#include "界面模块/计划追号/计划交接控制.h"

#include "common/延后执行.h"
#include "数据模块/scheme_store.h"
#include "日志模块/日志工具.h"
#include "界面模块/基础架构/页面交接接口.h"
#include "界面模块/计划追号/plan_push_auto_queue.h"
#include "界面模块/计划追号/plan_tracking_view.h"
#include "界面模块/计划追号/智能投注刷新接口.h"
#include "界面模块/计划追号/计划追号留痕存储.h"
#include "界面模块/通用组件/scheme_name_dialog.h"

#include <QDir>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

// The page as plan push sees it.
class 计划交接控制::群发宿主 : public 计划群发页面 {
 public:
  explicit 群发宿主(计划交接控制& owner)
      : m_owner(owner), m_数据(owner.m_数据), m_部件(owner.m_部件), m_协作(owner.m_协作) {}
  // The pointer leads into the result's own plan rather than to a copy, so use it at once and
  // don't keep it across a change of plan. Null means there is no plan.
  const 标准计划单* 当前计划() const override {
    const std::optional<标准计划单>& plan = m_协作.结果().当前计划();
    return plan ? &*plan : nullptr;
  }
  计划页签* 当前页签() override { return m_数据.当前页签数据(); }
  计划页签* 页签(const QString& id) override { return m_数据.页签集合().按编号(id); }
  // Looks at every tab, not just the one in front; without tabs the answer is false.
  bool 任一页签自动群发() const override {
    const auto& tabs = m_数据.页签集合().全部();
    return std::any_of(tabs.begin(), tabs.end(),
                       [](const 计划页签& tab) { return tab.群发设置.auto_send_enabled; });
  }
  QString 状态摘要(const 计划页签& tab) const override { return m_数据.页签状态文本(tab); }
  计划追号交接::趋势数据包结果 趋势数据包(const QString& id) override {
    const 计划页签* current = m_数据.当前页签数据();
    // An empty id means the current tab. With tab "a" in front, "" and "a" go through the owner,
    // which can add the full number text on display; "b" is built below from that tab's own sheet.
    if (current != nullptr && (id.isEmpty() || current->页签编号 == id)) {
      return m_owner.创建当前计划趋势数据包();
    }
    const 计划页签* tab = m_数据.页签集合().按编号(id);
    if (tab == nullptr || !tab->当前计划单) {
      return {{}, QStringLiteral("当前还没有可出图的计划结果")};
    }
    // The empty argument is the full number text, which is at hand only for the current plan. The
    // lottery code and name are the page's current ones for every tab.
    return 计划追号交接::创建当前计划趋势数据包(
        *tab->当前计划单, tab, m_协作.结果().出号展示(*tab->当前计划单)->展示号码列表, {},
        m_数据.当前彩种代码(), m_数据.当前彩种名称());
  }
  const std::vector<桌面开奖记录行>& 开奖记录() const override { return m_数据.开奖记录列表(); }
  QString 最新期号() const override { return m_数据.最新期号(); }
  QString 彩种代码() const override { return m_数据.当前彩种代码(); }
  QString 彩种名称() const override { return m_数据.当前彩种名称(); }
  int 开奖频率秒() const override { return m_数据.开奖频率秒(); }
  void 报告(const QString& text) override { m_部件.更新状态(text); }
  QWidget* 对话框父窗口() override { return m_部件.页面(); }

 private:
  计划交接控制& m_owner;
  计划页面数据接口& m_数据;
  计划页面部件接口& m_部件;
  计划页面协作接口& m_协作;
};

// The host's constructor copies the references from this object, so the data, widget and
// cooperation members must be declared, and thereby initialised, before m_push_host.
计划交接控制::计划交接控制(计划页面数据接口& 数据, 计划页面部件接口& 部件, 计划页面协作接口& 协作,
                           计划页面后台接口& 后台)
    : m_数据(数据),
      m_部件(部件),
      m_协作(协作),
      m_后台(后台),
      m_push_host(std::make_unique<群发宿主>(*this)),
      m_cache(std::make_shared<计划追号外接取号缓存>()) {}

计划交接控制::~计划交接控制() = default;

// Call this once: the connections are not unique, so a second call would make each click run its
// action twice.
void 计划交接控制::连接控件() {
  PlanTrackingView& v = m_部件.视图();
  connect(&v, &PlanTrackingView::add_to_smart_betting_requested, this,
          &计划交接控制::add_current_plan_to_reward);
  connect(&v, &PlanTrackingView::trend_chart_requested, this,
          &计划交接控制::open_current_plan_trend_chart);
}

void 计划交接控制::设置群发依赖(计划群发依赖 dependencies) {
  // The new controller is built on the same host and buttons before the assignment destroys the
  // old one, so the old one has to be stopped first.
  停止群发();
  m_push = std::make_unique<PlanPushController>(*m_push_host, m_部件.视图().群发控件(),
                                                std::move(dependencies));
  m_push->start();
}

// The controller stays in place after stopping, so later refresh and redraw calls still reach it.
void 计划交接控制::停止群发() {
  if (m_push) m_push->stop();
}

void 计划交接控制::刷新发送按钮() {
  if (m_push) m_push->refresh_send_button();
}

void 计划交接控制::重绘群发() {
  if (m_push) m_push->redraw();
}

void 计划交接控制::排队自动群发(const QString& 页签编号) {
  if (!m_push) {
    return;
  }
  // The controller is looked up when the delay ends, not now. If it was replaced in between, the
  // tab goes into the new one's queue, and if this object is gone, nothing happens.
  QPointer<计划交接控制> self(this);
  时钟::延后执行(this, 360, [self, 页签编号] {
    if (self && self->m_push) self->m_push->auto_queue().enqueue(页签编号);
  });
}

void 计划交接控制::设置缓存目录(const QString& folder) {
  m_cache = std::make_shared<计划追号外接取号缓存>(folder);
  // Writes still queued for the old folder were dropped with its worker.
  m_cache_writes_pending = 0;
  // Reports from writes for the old folder carry the old epoch and are ignored. Without this, with
  // two writes pending, the reset to 0 followed by a late report would take the counter to -1.
  ++m_cache_epoch;
  const std::optional<标准计划单>& plan = m_协作.结果().当前计划();
  写入外接取号缓存(plan ? &*plan : nullptr);
}

// The display is fetched here, on the calling thread, because the job must not reach into the
// page. A null sheet leaves it null, and the job reads it only when there is a plan.
void 计划交接控制::写入外接取号缓存(const 标准计划单* sheet) {
  std::shared_ptr<const 计划出号展示> display;
  if (sheet != nullptr) {
    display = m_协作.结果().出号展示(*sheet);
  }
  // Serialising and syncing the files is disk work: never on the GUI thread,
  // not even the small no-plan pair the page writes when it opens.
  后台写入外接取号缓存(sheet, std::move(display));
}

void 计划交接控制::后台写入外接取号缓存(const 标准计划单* sheet,
                                        std::shared_ptr<const 计划出号展示> display) {
  // Copies only: the sheet's texts and lists share their storage, and the
  // run state the structured data carries is taken as it is now.
  std::optional<标准计划单> plan;
  // Taken from the current tab, so `sheet` has to be that tab's plan. Only the four fields set
  // below are filled; the rest of the copy keeps its defaults.
  std::optional<计划页签> state;
  if (sheet != nullptr) {
    plan = *sheet;
    if (const 计划页签* tab = m_数据.当前页签数据()) {
      计划页签 copy;
      copy.方案状态 = tab->方案状态;
      copy.追号轮次列表 = tab->追号轮次列表;
      copy.停止规则 = tab->停止规则;
      copy.AI周期候选列表 = tab->AI周期候选列表;
      state = std::move(copy);
    }
  }
  // Counted before the job is queued, so that a report can't arrive first. The count is taken back
  // by the report, or at the end of this method if the queue refuses the job.
  ++m_cache_writes_pending;
  const 后台任务::投递目标 receiver(this);
  const quint64 epoch = m_cache_epoch;
  // The job holds its own reference to the cache, so changing the folder meanwhile can't pull it
  // away. `this` is used only inside the callback handed to the receiver, not by the job itself.
  const auto job = [cache = m_cache, plan = std::move(plan), state = std::move(state),
                    display = std::move(display), receiver, epoch, this](const 取消令牌&) {
    // Without a plan this content is written as it stands, so the cache then says there is none
    // instead of keeping the previous numbers.
    外接取号内容 content = 无计划外接取号内容();
    if (plan) {
      content = 生成外接取号内容(*plan, display->展示号码列表,
                                 计划追号交接::生成当前计划结构数据(&*plan, display->展示号码列表,
                                                                    state ? &*state : nullptr));
    }
    QString error;
    const bool failed = cache->写入(content, &error) == 计划追号外接取号缓存::写入结果::失败;
    // Logged in the job itself, so a failure leaves a trace even when its report is later dropped
    // for an old epoch.
    if (failed) {
      获取日志器("计划追号")->warn("外接取号缓存后台写入失败：{}", error);
    }
    receiver([this, epoch, failed, error] {
      if (epoch != m_cache_epoch) {
        return;
      }
      --m_cache_writes_pending;
      if (failed) {
        m_部件.更新状态(QStringLiteral("外接取号缓存写入失败：") + error);
      }
    });
  };
  if (m_后台.留痕().队列().加入(job) == 0) {
    --m_cache_writes_pending;  // the page is closing
  }
}

// Runs in order: check the plan, ask for a name, store the scheme, mark the sheet as handed over,
// then tell the smart betting pages. The sheet is marked only after the store has succeeded, so a
// cancelled or failed attempt leaves the plan unchanged.
void 计划交接控制::add_current_plan_to_reward() {
  const std::optional<标准计划单>& current = m_协作.结果().当前计划();
  if (!current) {
    m_部件.更新状态(QStringLiteral("当前没有可添加至智能投注的计划单"));
    return;
  }
  if (!计划可添加至智能投注(*current)) {
    m_部件.更新状态(QStringLiteral("当前计划缺少可传递的出号逻辑，无法添加至智能投注"));
    return;
  }
  // The name dialog runs its own event loop, in which the page's current plan can change.
  // Everything after this uses the copy, not the reference.
  const 标准计划单 plan = *current;
  const QStringList display = m_协作.结果().出号展示(plan)->展示号码列表;
  // A naming function that was set takes the place of the dialog.
  方案命名函数 ask = m_ask_scheme_name;
  if (!ask) {
    ask = [this](const QString& name) -> std::optional<QString> {
      SchemeNameDialog dialog(name, m_部件.页面());
      if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
      }
      return dialog.get_scheme_name();
    };
  }
  智能投注添加结果 result;
  QString scheme_name;
  QString scheme_folder;
  try {
    scheme_store::SchemeStore store(m_scheme_root);
    scheme_folder = store.root();
    // The wrapper notes the chosen name on its way through, as the closing message needs it.
    result = 添加计划至智能投注(plan, display, store,
                                [&](const QString& name) -> std::optional<QString> {
                                  std::optional<QString> chosen = ask(name);
                                  scheme_name = chosen.value_or(QString());
                                  return chosen;
                                });
  } catch (const std::exception& error) {
    result.结论 = 智能投注添加结论::失败;
    result.错误 = QString::fromUtf8(error.what());
  }
  if (result.结论 == 智能投注添加结论::已取消) {
    return;
  }
  if (result.结论 == 智能投注添加结论::失败) {
    m_部件.更新状态(智能投注添加失败文本(result.错误));
    return;
  }
  标准计划单 sheet = plan;
  sheet.标记已送入智能投注();
  sheet.计划状态 = QStringLiteral("已添加至智能投注");
  if (计划页签* tab = m_数据.当前页签数据()) {
    // The first candidate is replaced only when it is this very plan, so the list and the current
    // plan carry the same handed-over mark.
    if (!tab->AI周期候选列表.empty() && tab->AI周期候选列表.front().计划编号 == sheet.计划编号) {
      tab->AI周期候选列表.front() = sheet;
    }
  }
  m_协作.结果().应用当前计划单(sheet);
  m_部件.更新状态(QStringLiteral("计划单已添加至智能投注"));
  if (通知智能投注刷新() == 0) {
    // No smart betting page is open to show it: say where it went.
    m_部件.更新状态(QStringLiteral("方案“%1”已存入智能投注方案库（%2），打开智能投注即可配置")
                        .arg(scheme_name, QDir::toNativeSeparators(scheme_folder)));
  }
}

// Returns 0 when the window has no such interface, when no page was told and when the refresh
// throws. The scheme is already stored by then, so an exception is only logged and the caller
// still tells the user where the scheme is.
int 计划交接控制::通知智能投注刷新() {
  try {
    if (auto* refresher = 页面接口<智能投注刷新者>(m_部件.页面()->window())) {
      return refresher->刷新智能投注方案();
    }
  } catch (const std::exception& error) {
    获取日志器("计划追号")->error("通知智能投注刷新失败: {}", error.what());
  }
  return 0;
}

计划追号交接::趋势数据包结果 计划交接控制::创建当前计划趋势数据包() {
  const std::optional<标准计划单>& current = m_协作.结果().当前计划();
  if (!current) {
    return {{}, QStringLiteral("当前还没有可出图的计划结果")};
  }
  const QString& full = m_协作.结果().当前出号完整文本();
  // The full number text comes from the result; only when that is empty is the number box read
  // instead.
  return 计划追号交接::创建当前计划趋势数据包(*current, m_数据.当前页签数据(),
                                              m_协作.结果().出号展示(*current)->展示号码列表,
                                              full.isEmpty() ? m_部件.视图().号码文本() : full,
                                              m_数据.当前彩种代码(), m_数据.当前彩种名称());
}

void 计划交接控制::open_current_plan_trend_chart() {
  const 计划追号交接::趋势数据包结果 result = 创建当前计划趋势数据包();
  if (!result.错误.isEmpty()) {
    m_部件.更新状态(result.错误);
    return;
  }
  QWidget* top = m_部件.页面()->window();
  // The plan-specific interface is tried first, so a window offering both gets the plan's package
  // through that one.
  if (auto* plan_opener = 页面接口<计划趋势分析打开者>(top)) {
    plan_opener->打开计划趋势分析并接收计划结果(result.数据包);
  } else if (auto* opener = 页面接口<趋势分析打开者>(top)) {
    opener->打开趋势分析并接收胆组位置(result.数据包);
  } else {
    m_部件.更新状态(QStringLiteral("当前窗口暂时无法打开趋势分析图"));
    return;
  }
  const QString& name = result.数据包.位置名称;
  m_部件.更新状态(QStringLiteral("已用当前计划结果打开趋势分析：%1，共%2组")
                      .arg(name.isEmpty() ? QStringLiteral("-") : name)
                      .arg(result.组数()));
}
