/*
 * Holds the newest draws of the current lottery and has the tabs' plans judged against them. A
 * background read stores its rows first and then asks the schedule for a pass; the schedule calls
 * back through its host, tab by tab, into the silent handler, which judges a tab with a plan or
 * requests a plan for one without. When judging ends a cycle, the trace is written and the views
 * are refreshed before the plan is moved out and its successor requested. The stored draws are
 * shared by all these steps, so they must be replaced before a pass is dispatched.
 */
#include "界面模块/计划追号/计划开奖判定控制.h"

#include "common/后台任务.h"
#include "common/时钟工具.h"
#include "数据模块/plan_push_timing_log.h"
#include "日志模块/日志工具.h"
#include "界面模块/计划追号/plan_tracking_view.h"
#include "界面模块/计划追号/计划周期判定.h"
#include "界面模块/计划追号/计划生成流程.h"
#include "界面模块/计划追号/计划追号留痕存储.h"

#include <QSet>

#include <utility>

// The processing schedule's view of the page. Judging works on the tab
// records, so the visible tab never switches and needs no reloading.
class 计划开奖判定控制::调度宿主 : public 计划开奖处理调度::宿主 {
 public:
  explicit 调度宿主(计划开奖判定控制& owner) : m_owner(owner) {}
  QStringList 页签编号列表() const override { return m_owner.m_数据.页签集合().编号列表(); }
  bool 页签存在(const QString& id) const override {
    return m_owner.m_数据.页签集合().查找索引(id) >= 0;
  }
  void 静默处理页签(const QString& id) override { m_owner.静默处理页签(id); }
  void 载入可见页签() override {}
  bool 页面活动() const override { return m_owner.m_数据.页面活动(); }
  void 刷新延后表格() override { m_owner.m_协作.结果().刷新延后内容(); }
  QString 彩种代码() const override { return m_owner.m_数据.当前彩种代码(); }
  QString 最新期号() const override { return m_owner.最新期号(); }
  void 报告(const QString& text) override { m_owner.m_部件.更新状态(text); }

 private:
  计划开奖判定控制& m_owner;
};

namespace 计划开奖判定控制_cpp {

// Keeps the flag set for a scope, also when it unwinds.
class 置位 {
 public:
  explicit 置位(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
  // Restores the earlier value instead of false, so an inner scope cannot clear the flag of an
  // outer one.
  ~置位() { m_flag = m_previous; }
  置位(const 置位&) = delete;
  置位& operator=(const 置位&) = delete;

 private:
  bool& m_flag;
  bool m_previous;
};

}  // namespace 计划开奖判定控制_cpp

using namespace 计划开奖判定控制_cpp;

计划开奖判定控制::计划开奖判定控制(计划页面数据接口& 数据, 计划页面部件接口& 部件,
                                   计划页面协作接口& 协作, 计划页面后台接口& 后台)
    : m_数据(数据),
      m_部件(部件),
      m_协作(协作),
      m_后台(后台),
      m_schedule_host(std::make_unique<调度宿主>(*this)) {
  // The schedule keeps working through the host, so the host is created first; being declared
  // first as well, it is also destroyed last.
  m_schedule = std::make_unique<计划开奖处理调度>(
      *m_schedule_host,
      [this](const QString& event, const nlohmann::ordered_json& fields) { 计时(event, fields); });
}

// Defined here because the unique_ptr to the nested host needs its complete type, which the header
// only declares.
计划开奖判定控制::~计划开奖判定控制() = default;

QString 计划开奖判定控制::最新期号() const {
  return m_draws.empty() ? QString() : m_draws.front().期号;
}

void 计划开奖判定控制::设置开奖数据服务(std::shared_ptr<const 桌面开奖查询服务> service) {
  m_draw_service = std::move(service);
}

void 计划开奖判定控制::设置开奖记录(std::vector<桌面开奖记录行> rows) {
  // Rows are newest first, so cutting the tail drops the oldest draws.
  if (rows.size() > 1000) {
    rows.resize(1000);
  }
  m_draws = std::move(rows);
  if (!m_draws.empty()) {
    QStringList digits;
    // Takes single digits and skips separators: "1,2,3" shows as "1  2  3", and a two-digit number
    // would be split as well. An empty row list leaves the strip unchanged.
    for (QChar c : m_draws.front().开奖号码) {
      if (c.isDigit()) {
        digits.append(QString(c));
      }
    }
    m_部件.视图().开奖栏().显示最新开奖(
        m_draws.front().期号,
        digits.isEmpty() ? QStringLiteral("待更新") : digits.join(QStringLiteral("  ")));
  }
}

void 计划开奖判定控制::读取开奖记录(bool staged, bool deferred) {
  const QString code = m_数据.当前彩种代码();
  if (!m_draw_service || code.isEmpty()) {
    return;
  }
  m_部件.更新状态(QStringLiteral("正在读取最新开奖数据..."));
  // Numbers each read, so that a result arriving after a later request can be recognised and
  // dropped.
  const quint64 read = ++m_draw_read;
  后台任务::运行(
      this,
      [service = m_draw_service, code](const 取消令牌&) {
        // Uncached: the page is asked again exactly when new draws arrived.
        const auto rows = service->读取最新数据(code, 1000, false);
        return rows ? *rows : std::vector<桌面开奖记录行>{};
      },
      [this, read, code, staged, deferred](std::vector<桌面开奖记录行> rows) {
        if (read != m_draw_read || code != m_数据.当前彩种代码()) {
          return;  // a newer read or another lottery took over
        }
        if (rows.empty()) {
          设置开奖记录({});
          m_部件.更新状态(QStringLiteral("暂无本地开奖数据"));
          return;
        }
        // Must be worked out before the new rows replace the old ones. Only the newest issue is
        // compared, so a changed older row does not count as a newer draw.
        const bool newer = m_draws.empty() || m_draws.front().期号 != rows.front().期号;
        设置开奖记录(std::move(rows));
        if (计划生成流程* flow = m_后台.生成流程(); newer && flow != nullptr) {
          flow->新开奖(m_后台.模块());
        }
        分派开奖处理(staged, deferred);
        m_协作.参数().schedule_auto_plan_refresh();
      },
      [this, read](std::exception_ptr error) {
        // A failure of an overtaken read stays silent, so it cannot cover the status of the newer
        // one.
        if (read != m_draw_read) {
          return;
        }
        QString text;
        try {
          std::rethrow_exception(error);
        } catch (const std::exception& e) {
          text = QString::fromUtf8(e.what());
        } catch (...) {
          text = QStringLiteral("未知错误");
        }
        m_部件.更新状态(QStringLiteral("读取开奖数据失败：") + text);
      });
}

void 计划开奖判定控制::分派开奖处理(bool staged, bool deferred) {
  try {
    // Deferred takes precedence when both flags are set.
    if (deferred) {
      m_schedule->请求延后处理();
    } else if (staged) {
      m_schedule->请求分帧处理();
    } else {
      m_schedule->立即处理();
    }
  } catch (const std::exception&) {
    // The failing tab already said why; the other tabs follow next time.
  }
}

void 计划开奖判定控制::判定页签(int index) {
  计划页签* tab = m_数据.页签集合().按索引(index);
  if (tab == nullptr || !tab->有计划()) {
    return;
  }
  const bool visible = index == m_数据.当前页签索引();
  const double started = 时钟::单调秒();
  const 补判结果 judged = 补判开奖记录(*tab, m_draws, m_数据.当前彩种代码(), {},
                                       m_协作.结果().取号文本(*tab->当前计划单));
  // Timed because judging runs on the GUI thread; a pass of 120 ms or more is logged with its
  // counts.
  if (const double elapsed_ms = (时钟::单调秒() - started) * 1000.0; elapsed_ms >= 120.0) {
    获取日志器("计划追号")
        ->warn("计划追号补判耗时 {:.1f}ms：待判定{}期，命中开奖记录{}期，实际处理{}期", elapsed_ms,
               judged.待判定数, judged.扫描数, judged.判定列表.size());
  }
  if (judged.状态 == 补判状态::彩种不符) {
    // Minute games share issue formats: another lottery's draws would
    // judge this plan wrongly, so it waits for its own lottery.
    if (visible) {
      const QString owner = tab->当前计划单->彩种名称.isEmpty() ? tab->当前计划单->彩种代码
                                                                : tab->当前计划单->彩种名称;
      m_协作.结果().显示页签状态(*tab);
      m_部件.更新状态(QStringLiteral("当前计划属于%1，已暂停判定；切回%1后继续跟踪").arg(owner));
    }
    return;
  }
  QString ended_event;
  QString ended_issue;
  for (const 开奖判定结果& result : judged.判定列表) {
    if (!result.报告.isEmpty() && visible) {
      m_部件.更新状态(result.报告);
    }
    // Keeps the first result that ended the cycle; its issue is where the next plan starts from.
    if (result.周期结束() && ended_event.isEmpty()) {
      ended_event = result.留痕事件();
      ended_issue = result.期号;
    }
  }
  // Needs the plan and its rounds, so it has to come before they are moved out of the tab below.
  if (!ended_event.isEmpty()) {
    m_后台.留痕().写入(ended_event, &*tab->当前计划单, tab->追号轮次列表);
  }
  if (visible) {
    m_协作.复盘表().刷新(tab->计划周期历史列表);
    // The table notes a postponed refresh by itself, but the tab status does not go through that
    // check, so it is tested here.
    if (!m_数据.延后显示()) {
      m_协作.结果().显示页签状态(*tab);
    }
  }
  if (!ended_event.isEmpty()) {
    // The cycle is archived; the tab waits for its next plan.
    计划残留 ended;
    // exchange, not a plain move: a moved-from optional still holds a value, and the tab would go
    // on looking as if it had a plan.
    ended.计划单 = std::exchange(tab->当前计划单, std::nullopt);
    ended.计划单列表 = std::exchange(tab->AI周期候选列表, {});
    ended.轮次列表 = std::exchange(tab->追号轮次列表, {});
    m_后台.后台释放(std::move(ended));
    tab->当前轮次索引 = 0;
    m_协作.参数().刷新页签自动参数(index);
    if (计划生成流程* flow = m_后台.生成流程()) {
      // From the issue that ended the cycle: later draws are judged
      // against the next plan once it is there.
      flow->请求生成(m_后台.模块(), tab->页签编号, ended_issue);
    }
  }
}

void 计划开奖判定控制::静默处理页签(const QString& 页签编号) {
  const int index = m_数据.页签集合().查找索引(页签编号);
  计划页签* tab = m_数据.页签集合().按索引(index);
  if (tab == nullptr) {
    return;
  }
  {
    const 置位 silent(m_silent);
    try {
      计划生成流程* flow = m_后台.生成流程();
      if (tab->有计划()) {
        // With a plan the tab is judged. Without one it gets a first-plan request, with no ended
        // issue, but only if draws are loaded and no generation is already under way, since a
        // second request would make that one stale.
        判定页签(index);
      } else if (flow != nullptr && !m_draws.empty() && !flow->生成中(页签编号)) {
        m_协作.参数().刷新页签自动参数(index);
        flow->请求生成(m_后台.模块(), 页签编号, std::nullopt);
      }
    } catch (const std::exception& error) {
      // Shown here: the schedule only logs a failing tab and goes on.
      m_部件.更新状态(QStringLiteral("计划开奖判定失败：") + QString::fromUtf8(error.what()));
      // Passed on so the schedule learns of the failure; the delayed refresh below is then
      // skipped, while the silent flag is still restored by its guard.
      throw;
    }
  }
  // Outside the guarded scope on purpose: the silent flag is already back to its earlier value
  // here.
  if (m_数据.页面活动()) {
    m_协作.结果().安排延后刷新();
  }
}

// Returns true when a delayed pass was requested. The first tab with a drawn pending issue is
// enough for that single request; with no draws, or no such tab, nothing is scheduled.
bool 计划开奖判定控制::安排补判(int delay_ms) {
  QSet<QString> drawn;
  for (const 桌面开奖记录行& row : m_draws) {
    if (!row.期号.trimmed().isEmpty()) drawn.insert(row.期号.trimmed());
  }
  if (drawn.isEmpty()) {
    return false;
  }
  for (const 计划页签& tab : m_数据.页签集合().全部()) {
    if (存在已开奖待补判(tab, drawn, m_数据.当前彩种代码())) {
      m_schedule->请求延后处理(delay_ms);
      return true;
    }
  }
  return false;
}

// An injected receiver replaces the timing log entirely. Setting an empty one brings the log back.
void 计划开奖判定控制::计时(const QString& event, const nlohmann::ordered_json& fields) {
  try {
    if (m_timing) {
      m_timing(event, fields);
    } else {
      plan_push_timing_log::append_timing_event(event, fields);
    }
  } catch (const std::exception&) {
    // Diagnostics only: a lost timing event changes nothing.
  }
}

void 计划开奖判定控制::设置计时事件(计划开奖处理调度::计时事件 timing) {
  m_timing = std::move(timing);
}
