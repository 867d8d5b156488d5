/*
 * Connects the input tabs to the trend page. Showing a tab page, or asking for its tab through the
 * accessor, builds the tab once and puts it into the page's layout. The tabs call back through the
 * page interface, whose methods forward to the page context, so star, positions and selection are
 * read afresh and not cached here. Calls from the page go to a tab only if it exists, except for
 * those that need the 独胆 tab and build it.
 */
#include "界面模块/指标分析/选项卡/趋势输入选项卡组.h"

#include "common/后台任务.h"
#include "数据模块/桌面开奖查询服务.h"
#include "界面模块/指标分析/画布/趋势K线画布.h"
#include "界面模块/指标分析/选项卡/复式选项卡.h"
#include "界面模块/指标分析/选项卡/独胆选项卡.h"
#include "界面模块/指标分析/选项卡/胆拖选项卡.h"
#include "界面模块/指标分析/选项卡/趋势输入筛选控制.h"
#include "界面模块/指标分析/页面/趋势页面上下文.h"

#include <QLayout>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

void 放入页(QWidget* 页, QWidget* 部件) {
  if (页 != nullptr && 页->layout() != nullptr) 页->layout()->addWidget(部件);
}

}  // namespace

趋势输入选项卡组::趋势输入选项卡组(趋势页面上下文 页面,
                                   std::shared_ptr<const 桌面开奖查询服务> 数据服务,
                                   const 趋势输入选项卡页& 页)
    : m_页面(页面), m_页(页), m_数据服务(std::move(数据服务)) {
  // The 独胆 tab does not exist yet, so the handler starts with null and gets the pointer when 独胆()
  // builds the tab.
  m_号码输入 = std::make_unique<趋势输入筛选控制>(*this, 页.号码输入框, nullptr);
  m_号码输入框 = 页.号码输入框;
  if (页.选项卡 != nullptr) {
    QObject::connect(页.选项卡, &QTabWidget::currentChanged, 页.选项卡,
                     [this](int index) { 页面显示(index); });
  }
}

// Defined here, where 趋势输入筛选控制 is a complete type, as the unique_ptr needs it to delete the
// object.
趋势输入选项卡组::~趋势输入选项卡组() = default;

void 趋势输入选项卡组::页面显示(int 索引) {
  const QWidget* page = m_页.选项卡->widget(索引);
  // QTabWidget reports index -1 when no tab is current, and widget() then returns null.
  if (page == nullptr) return;
  if (page == m_页.独胆) 独胆();
  if (page == m_页.胆拖) 胆拖();
  if (page == m_页.复式) 复式();
}

bool 趋势输入选项卡组::已建(const QWidget* 选项卡页) const {
  if (选项卡页 == nullptr) return false;
  if (选项卡页 == m_页.独胆) return m_独胆 != nullptr;
  if (选项卡页 == m_页.胆拖) return m_胆拖 != nullptr;
  if (选项卡页 == m_页.复式) return m_复式 != nullptr;
  return false;
}

// A late-built tab has missed earlier star changes, so it is synced once here. A star of 0 or less
// is skipped and the tab keeps its initial look.
独胆选项卡* 趋势输入选项卡组::独胆() {
  if (m_独胆 == nullptr) {
    m_独胆 = new 独胆选项卡(*this, m_页.独胆);
    放入页(m_页.独胆, m_独胆);
    m_号码输入->设置独胆(m_独胆);
    const int star = 当前星级();
    if (star > 0) m_独胆->同步星级显示(star);
  }
  return m_独胆;
}

胆拖选项卡* 趋势输入选项卡组::胆拖() {
  if (m_胆拖 == nullptr) {
    m_胆拖 = new 胆拖选项卡(*this, m_页.胆拖);
    放入页(m_页.胆拖, m_胆拖);
  }
  return m_胆拖;
}

复式选项卡* 趋势输入选项卡组::复式() {
  if (m_复式 == nullptr) {
    m_复式 = new 复式选项卡(*this, m_页.复式);
    放入页(m_页.复式, m_复式);
    if (当前星级() > 0) m_复式->同步复式位置行显示();
    m_复式->刷新复式数字统计();
  }
  return m_复式;
}

void 趋势输入选项卡组::释放独胆胆码() {
  if (m_独胆 != nullptr) m_独胆->释放胆码();
}

void 趋势输入选项卡组::同步星级卡片显示(bool 是否一星) {
  // The flag overrides the stored star: true shows the star 1 layout whatever 当前星级 returns.
  if (m_独胆 != nullptr) m_独胆->同步星级显示(是否一星 ? 1 : 当前星级());
  if (m_复式 != nullptr) m_复式->同步复式位置行显示();
}

void 趋势输入选项卡组::同步复式位置行显示() {
  if (m_复式 != nullptr) m_复式->同步复式位置行显示();
}
void 趋势输入选项卡组::刷新复式数字统计() {
  if (m_复式 != nullptr) m_复式->刷新复式数字统计();
}

void 趋势输入选项卡组::清空输入控件() {
  if (m_胆拖 != nullptr) m_胆拖->重置();
  if (m_复式 != nullptr) m_复式->重置();
  if (m_独胆 != nullptr) m_独胆->重置();
}

void 趋势输入选项卡组::清空号码输入() { m_号码输入->清空号码输入(); }
void 趋势输入选项卡组::号码输入出图() { m_号码输入->号码输入出图(); }

// The multi-base output lives in the 独胆 tab, so this builds that tab if the user has not opened
// it.
void 趋势输入选项卡组::多底出图() {
  独胆()->多底出图(m_号码输入框 != nullptr ? m_号码输入框->toPlainText() : QString());
}

// The leading :: reaches the free function; without it, lookup would stop at this member of the
// same name.
void 趋势输入选项卡组::设置号码包出图状态(const 号码包出图参数& 参数) {
  ::设置号码包出图状态(*this, 参数);
}

void 趋势输入选项卡组::同步点击胆码图选中状态(const 图表标签& 标签) {
  // A 独胆 chart comes from the 独胆 tab; other charts only refresh the line.
  if (m_独胆 == nullptr && !当前选择().趋势类型.contains(QStringLiteral("独胆"))) {
    m_页面.摘要._刷新K线周期信息栏();
    return;
  }
  独胆()->同步点击胆码图选中状态(标签.文本());
}

int 趋势输入选项卡组::当前星级() const { return m_页面.数据.选择().星级(); }
std::vector<int> 趋势输入选项卡组::当前位置索引列表() const {
  return m_页面.数据.选择().位置索引列表();
}
QString 趋势输入选项卡组::当前位置名称() const { return m_页面.数据.选择().位置名称(); }
int 趋势输入选项卡组::彩种位数() const { return m_页面.数据._获取当前彩种最大星级(); }
int 趋势输入选项卡组::统计期数() const { return m_页面.数据._获取期数(); }
bool 趋势输入选项卡组::确保已选位置() { return m_页面.选择._确保趋势出图位置(); }
void 趋势输入选项卡组::恢复默认单位置() { m_页面.选择._恢复默认单位置(); }
void 趋势输入选项卡组::退出画布单图聚焦() { m_页面.选择._退出画布单图聚焦(); }

// A label that parses wholly as an integer is passed as a number, so "5" becomes 5 while 胆12配3
// stays text.
void 趋势输入选项卡组::设置画布聚焦标签(const QString& 标签) {
  NumberKLineGridChart* 画布 = m_页面.部件.画布();
  if (画布 == nullptr) return;
  bool 是数 = false;
  const long long 数 = 标签.toLongLong(&是数);
  画布->设置聚焦图表标签(是数 ? 图表标签(数) : 图表标签(标签));
}

趋势选择 趋势输入选项卡组::当前选择() const { return m_页面.数据.选择().输出(); }

void 趋势输入选项卡组::设置选择(const 趋势选择& 选择) {
  // Works on a copy, because empty lists are turned into unset ones before the page stores the
  // output.
  趋势选择 output = 选择;
  output.空列表视为未设();
  m_页面.数据.选择().设置输出(std::move(output));
}

void 趋势输入选项卡组::清除图表口径映射() { m_页面.数据.出图结果().清空图表口径映射(); }

void 趋势输入选项卡组::显示画布并刷新() {
  m_页面.部件.显示画布(true);
  m_页面.刷新._刷新趋势图();
}

void 趋势输入选项卡组::请求刷新() { m_页面.刷新._刷新趋势图(); }
void 趋势输入选项卡组::刷新K线周期信息栏() { m_页面.摘要._刷新K线周期信息栏(); }
void 趋势输入选项卡组::选择操作区项目(const QString& 文本) { m_页面.选择._选择操作区项目(文本); }
void 趋势输入选项卡组::更新状态(const QString& 文本) { m_页面.部件.更新状态文本(文本); }

void 趋势输入选项卡组::显示警告(const QString& 标题, const QString& 文本) {
  m_页面.部件.对话框().显示警告(m_页面.部件.页面(), 标题, 文本);
}

QWidget* 趋势输入选项卡组::对话框父窗口() { return m_页面.部件.页面(); }

// The job captures the service and 彩种 by value, so it does not touch this object, and the shared
// pointer keeps the service alive. Success and failure share one callback: a failed job or a
// missing service gives nullopt, while a read that returns nothing gives an empty list.
void 趋势输入选项卡组::读取最新号码(int 条数,
                                    std::function<void(std::optional<QStringList>)> 回调) {
  if (!m_数据服务) {
    回调(std::nullopt);
    return;
  }
  const QString 彩种 = m_页面.数据.彩种代码();
  auto 服务 = m_数据服务;
  auto 共享回调 = std::make_shared<decltype(回调)>(std::move(回调));
  后台任务::运行(
      m_页面.部件.页面(),
      [服务, 彩种, 条数](const 取消令牌&) {
        QStringList 号码;
        if (const auto 行 = 服务->读取最新数据(彩种, 条数, false)) {
          for (const auto& r : *行) 号码.append(r.开奖号码);
        }
        return 号码;
      },
      [共享回调](QStringList 号码) { (*共享回调)(std::move(号码)); },
      [共享回调](std::exception_ptr) { (*共享回调)(std::nullopt); });
}
