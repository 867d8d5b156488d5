/*
 * Turns a click on the rule panel into a drawn split. A rule is checked, its base numbers are
 * bundled into a request, and the split is made either at once or after a background task has
 * chosen the start. The finished split is stored here, and snapshots, number extraction and the
 * chart test read it from there. Moving or resetting the start goes back through the rule path
 * when a golden chart is shown, and otherwise only updates the status text. A new rule, a start
 * change or a changed box cancels a pending choice, so an outdated one does not draw over newer
 * state.
 */
#include "界面模块/黄金分割/黄金分割规则控制.h"

#include "common/后台任务.h"
#include "数据模块/桌面开奖查询服务.h"
#include "数据模块/趋势图表号码规则.h"
#include "界面模块/指标分析/画布/趋势K线画布.h"
#include "界面模块/指标分析/页面/趋势页面上下文.h"
#include "界面模块/通用组件/外部号码文本框.h"
#include "界面模块/黄金分割/黄金分割参数面板.h"
#include "界面模块/黄金分割/黄金分割面板布局.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <exception>
#include <memory>

namespace 黄金分割规则控制_文件 {

// Starting, querying and cancelling the choice must all use this same key, or a running task would
// be neither found nor stopped.
const QString 自动优选任务类型 = QStringLiteral("黄金自动优选");

void 刷新界面事件() {
  // Paints the status first; clicks wait, so a rule cannot start inside another.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace 黄金分割规则控制_文件

using namespace 黄金分割规则控制_文件;

QFrame* 黄金分割规则控制::创建规则面板(黄金面板部件& 面板部件) {
  黄金分割参数面板::规则面板部件 部件 = 黄金分割参数面板::创建规则面板();
  面板部件.规则面板 = 部件.面板;
  面板部件.规则网格 = 部件.规则网格;
  for (const auto& [text, button] : 部件.规则按钮) {
    // The lambda copies text because the pair it comes from belongs to the local 部件 and dies on
    // return. The panel is the context object, so the connections end with it.
    QObject::connect(button, &QPushButton::clicked, 部件.面板,
                     [this, text] { 应用规则出图(text); });
    m_规则按钮[text] = button;
    面板部件.规则按钮.push_back(button);
  }
  m_起点按钮 = 部件.起点按钮;
  // at() throws if the panel was made without this button, so a mismatch in the key texts shows up
  // while building.
  QObject::connect(m_起点按钮.at(QStringLiteral("<")), &QPushButton::clicked, 部件.面板,
                   [this] { 移动起点(-1); });
  QObject::connect(m_起点按钮.at(QStringLiteral(">")), &QPushButton::clicked, 部件.面板,
                   [this] { 移动起点(1); });
  QObject::connect(m_起点按钮.at(QStringLiteral("|<")), &QPushButton::clicked, 部件.面板,
                   [this] { 重置起点(); });
  m_反集 = 部件.反集;
  m_自动优选 = 部件.自动优选;
  m_提取框 = 部件.提取框;
  QObject::connect(m_提取框, &QComboBox::currentIndexChanged, 部件.面板,
                   [this](int index) { 处理号码提取选择(index); });
  设置规则选中状态(m_规则);
  return 部件.面板;
}

QPushButton* 黄金分割规则控制::规则按钮(const QString& 规则) const {
  const auto it = m_规则按钮.find(规则);
  return it == m_规则按钮.end() ? nullptr : it->second;
}

QPushButton* 黄金分割规则控制::起点按钮(const QString& 文本) const {
  const auto it = m_起点按钮.find(文本);
  return it == m_起点按钮.end() ? nullptr : it->second;
}

void 黄金分割规则控制::设置规则选中状态(const QString& 规则) {
  // Also undoes the tick a click has already given a button when its rule is then refused.
  for (const auto& [text, button] : m_规则按钮) button->setChecked(text == 规则);
}

// The golden part of the selection reset: everything but the rule.
void 黄金分割规则控制::重置黄金状态() {
  清空出图状态();
  m_大底.设置来源名称(QStringLiteral("大底"));
  作废自动优选任务();
  m_起点.重置();
}

// The box changed under the split: the choice and the split drawn from it go.
void 黄金分割规则控制::大底已变化() {
  作废自动优选任务();
  m_起点.重置();
  清空出图状态();
}

std::pair<QStringList, QString> 黄金分割规则控制::基础号码包(int 位置数量) const {
  // Numbers in the box win. An empty result for this digit count means the whole space, so three
  // positions give 1000 numbers.
  const QStringList boxed = m_大底.大底号码包(位置数量);
  if (!boxed.isEmpty()) {
    const QString& source = m_大底.来源名称();
    return {boxed, source.isEmpty() ? QStringLiteral("大底") : source};
  }
  return {黄金分割::号码空间(位置数量), QStringLiteral("完整单式")};
}

void 黄金分割规则控制::应用规则出图(const QString& 规则文本) {
  if (m_出图中) {
    // A click that arrived while a split runs: the running rule stays ticked.
    设置规则选中状态(m_规则);
    return;
  }
  m_出图中 = true;
  // Clears the flag on whichever return is taken. That includes the automatic path, so clicks are
  // accepted again while the background task runs.
  struct 结束 {
    bool& flag;
    ~结束() { flag = false; }
  } done{m_出图中};

  if (!m_page.黄金._确保黄金出图位置()) {
    设置规则选中状态(m_规则);
    return;
  }
  const auto [n, m] = 黄金分割::解析规则文本(规则文本);
  if (n <= 0 || m <= 0) {
    设置规则选中状态(m_规则);
    m_page.部件.更新状态文本(QStringLiteral("黄金分割规则格式不正确"));
    return;
  }
  // "5中4" passes as n = 5 and m = 4; "5中3" parses but stops here, and the previous rule stays
  // current.
  if (m != n - 1) {
    设置规则选中状态(m_规则);
    m_page.部件.更新状态文本(QStringLiteral("黄金分割只支持 N中N-1 的分组排除模式"));
    return;
  }
  m_规则 = 规则文本;
  设置规则选中状态(m_规则);
  const int k = m_page.黄金._当前黄金位置数量();
  auto [base, source] = 基础号码包(k);
  if (base.isEmpty()) return;

  // The request owns its numbers, so later edits to the box cannot change what the background task
  // scores or what is drawn from it.
  出图请求 request{规则文本, n, m, std::move(base), std::move(source)};
  // A click replaces a choice still running for an earlier one.
  作废自动优选任务();
  m_起点.清空自动状态文本();
  if (m_自动优选 != nullptr && m_自动优选->isChecked()) {
    m_起点.清空手动状态文本();
    m_page.部件.更新状态文本(QStringLiteral("正在自动优选黄金分割起点，请稍候..."));
    启动自动优选任务(std::move(request));
    return;
  }
  m_起点.说明手动起点();
  按当前起点出图(request);
}

bool 黄金分割规则控制::自动优选运行中() const { return m_background.有任务(自动优选任务类型); }

void 黄金分割规则控制::作废自动优选任务() { m_background.取消(自动优选任务类型); }

void 黄金分割规则控制::启动自动优选任务(出图请求 请求) {
  // The draws are read and the starts scored in the background; the split
  // follows on the GUI thread unless the selection moved on meanwhile.
  const QString code = m_page.数据.彩种代码();
  // The lottery, rollback, positions and star are copied here on the GUI thread. They feed the
  // task and later show whether the selection has moved on.
  const int rollback = std::max(0, m_page.数据.当前退期期数());
  const std::vector<int> positions = m_page.数据.选择().位置索引列表();
  const int star = m_page.数据.选择().星级();
  auto service = m_page.黄金.黄金数据服务();
  // The two kinds of nothing differ. A missing service or an exception gives nullopt, which keeps
  // the current start; a null row list becomes an empty vector, which counts as too few samples
  // and sets start 0.
  黄金开奖读取函数 read = [service, code,
                           rollback](int count) -> std::optional<std::vector<开奖数据行>> {
    if (!service) return std::nullopt;
    try {
      const 开奖数据行列表 rows = service->读取趋势历史数据(code, count, rollback);
      return rows ? *rows : std::vector<开奖数据行>{};
    } catch (const std::exception&) {
      return std::nullopt;
    }
  };
  // Shared by the worker and the completion handler, so the number list, possibly very long, is
  // held once and lives until both are done.
  const auto request = std::make_shared<const 出图请求>(std::move(请求));
  // Serves success and failure alike, so a failed read for an abandoned selection draws nothing
  // either. The start is stored before drawing because the split reads it from m_起点.
  auto apply = [this, request, code, positions, star](const 黄金自动优选结果& result) {
    if (m_page.数据.彩种代码() != code || m_page.数据.选择().位置索引列表() != positions ||
        m_page.数据.选择().星级() != star) {
      return;
    }
    m_起点.应用自动优选(result);
    按当前起点出图(*request);
  };
  // The captures are evaluated now, before the worker starts. The worker does not capture this and
  // so never touches widgets or page state.
  m_background.启动(
      自动优选任务类型,
      [request, k = m_page.黄金._当前黄金位置数量(), positions, periods = m_page.数据._获取期数(),
       start = m_起点.起点(), read = std::move(read)](const 取消令牌& token) {
        return 黄金分割起点控制::计算自动优选(request->基础号码, request->分割数, k, positions,
                                              periods, start, read, token);
      },
      apply,
      [apply, start = m_起点.起点()](std::exception_ptr) {
        // A failed choice never fails the split: the start stays as it was.
        apply({黄金自动优选结论::读取失败, start, 0});
      });
}

void 黄金分割规则控制::按当前起点出图(const 出图请求& 请求) {
  // A rule click arriving while the split paints its status cannot re-enter.
  const bool outer = m_出图中;
  // Reached both from a rule click, with the flag already set, and from the background task, with
  // it clear. The earlier value is therefore restored instead of plain false.
  m_出图中 = true;
  struct 结束 {
    bool& flag;
    bool keep;
    ~结束() { flag = keep; }
  } done{m_出图中, outer};
  m_page.部件.更新状态文本(QStringLiteral("正在按%1注%2生成%3，请稍候...")
                               .arg(请求.基础号码.size())
                               .arg(请求.来源, 请求.规则));
  刷新界面事件();
  const bool inverse = m_反集 != nullptr && m_反集->isChecked();
  黄金分割结果 result = 黄金分割::生成号码包映射(请求.基础号码, 请求.分割数, 请求.命中数, 请求.来源,
                                                 m_起点.起点(), inverse);
  if (result.为空()) {
    m_page.部件.更新状态文本(QStringLiteral("当前黄金分割结果为空，请换一个规则"));
    return;
  }
  设置出图状态(result, 请求.规则 + (inverse ? QStringLiteral("反集") : QString()));
}

void 黄金分割规则控制::设置出图状态(const 黄金分割结果& 结果, const QString& 前缀) {
  if (结果.为空()) {
    m_page.部件.更新状态文本(QStringLiteral("没有可用于黄金分割出图的号码"));
    return;
  }
  m_page.选择._退出画布单图聚焦();
  // Stored before the refresh at the end, which takes the split from here through 填充快照. The output
  // mode set next is what 图表已显示 and 清空出图状态 test.
  m_分割 = 结果;
  m_page.数据.选择().开始输出(趋势出图方式文字(趋势出图方式::黄金分割));
  m_page.数据.出图结果().清空图表口径映射();

  // -1 means no chart counted yet. Splitting 100 numbers into buckets of 34, 33 and 33 leaves
  // charts of 66, 67 and 67, shown as "66-67"; equal counts show one number.
  long long lo = -1;
  long long hi = -1;
  for (const auto& [label, numbers] : m_分割.号码包映射) {
    const 黄金图表条件* condition = m_分割.条件(label);
    const long long count = condition ? condition->当前图注数 : numbers.size();
    lo = lo < 0 ? count : std::min(lo, count);
    hi = hi < 0 ? count : std::max(hi, count);
  }
  const QString counts = lo < 0     ? QStringLiteral("--")
                         : lo == hi ? QString::number(lo)
                                    : QStringLiteral("%1-%2").arg(lo).arg(hi);
  m_page.部件.更新状态文本(QStringLiteral("黄金分割%1已生成，共%2图，%3%4注，每图%5注%6%7")
                               .arg(前缀)
                               .arg(m_分割.号码包映射.size())
                               .arg(m_分割.数据源名称)
                               .arg(m_分割.总注数)
                               .arg(counts, m_起点.自动状态文本(), m_起点.手动状态文本()));
  // The refresh reports after the split, so a window without draws ends on
  // its failure rather than on the split's message.
  m_page.部件.显示画布(true);
  m_page.刷新._刷新趋势图();
}

bool 黄金分割规则控制::图表已显示() const {
  // Both tests are needed: the split can outlive a change to another output mode, and the mode
  // alone does not prove there are charts.
  return m_page.数据.选择().输出().出图方式() == 趋势出图方式::黄金分割 &&
         !m_分割.号码包映射.empty();
}

void 黄金分割规则控制::清空出图状态() {
  m_分割 = {};
  // The split is dropped in any case, but a chart of another output mode stays on the canvas.
  if (m_page.数据.选择().输出().出图方式() != 趋势出图方式::黄金分割) return;
  m_page.数据.选择().设置趋势类型(QString());
  m_page.数据.选择().设置操作区已选择(false);
  m_page.数据.出图结果().清空图表();
  if (NumberKLineGridChart* canvas = m_page.部件.画布()) canvas->清除图表聚焦();
  m_page.部件.显示画布(false);
  // The dropped charts' recommendation goes with them.
  m_page.摘要._更新趋势数据摘要(0, QStringLiteral("--"), nullptr, nullptr);
  m_page.摘要._刷新K线周期信息栏();
}

void 黄金分割规则控制::填充快照(趋势刷新快照& 快照) const {
  快照.最大同屏图数 = 黄金分割最大同屏图数;
  快照.黄金.号码包映射 = m_分割.号码包映射;
  // The conditions are appended one by one, so entries already in the snapshot must go first.
  快照.黄金.条件映射.clear();
  for (const auto& [label, condition] : m_分割.条件映射) {
    快照.黄金.条件映射.emplace_back(label, condition.转字典());
  }
  快照.黄金.总空间注数 = m_分割.总注数;
  快照.黄金.数据源名称 = m_分割.数据源名称;
}

void 黄金分割规则控制::处理号码提取选择(int 索引) {
  if (索引 <= 0) return;
  // The box works as a menu and returns to entry 0 after a pick; otherwise choosing the same entry
  // twice would emit no index change. The blocker keeps the return itself silent.
  auto back = [this] {
    const QSignalBlocker blocker(m_提取框);
    m_提取框->setCurrentIndex(0);
  };
  if (m_分割.号码包映射.empty()) {
    m_page.部件.更新状态文本(QStringLiteral("请先生成黄金分割图，再提取号码"));
    back();
    return;
  }
  QStringList numbers = 黄金分割::提取全部号码(m_分割);
  // Entry 2 converts the numbers to group form; any other positive entry copies them as extracted.
  if (索引 == 2) numbers = 转换为组选号码列表(numbers);
  if (QGuiApplication::instance() == nullptr || QGuiApplication::clipboard() == nullptr) {
    m_page.部件.更新状态文本(QStringLiteral("当前没有可用剪贴板，号码提取失败"));
    back();
    return;
  }
  QGuiApplication::clipboard()->setText(格式化复制号码文本(numbers));
  m_page.部件.更新状态文本(QStringLiteral("已复制黄金分割号码，共%1注").arg(numbers.size()));
  back();
}

long long 黄金分割规则控制::起点范围() const {
  const int k = m_page.黄金._当前黄金位置数量();
  const qsizetype boxed = m_大底.大底号码包(k).size();
  // Must agree in size with what 基础号码包 returns, but avoids building the whole number space just to
  // count it.
  return boxed > 0 ? boxed : 黄金分割页::空间大小(k);
}

黄金起点场景 黄金分割规则控制::当前起点场景(long long 范围) const {
  黄金起点场景 scene;
  // These fields feed the scene signature; a change in them makes the next move begin a new start
  // history.
  scene.星级 = m_page.数据.选择().星级();
  scene.位置名称 = m_page.数据.选择().位置名称();
  scene.规则 = m_规则;
  scene.大底来源名称 = m_大底.来源名称();
  scene.范围 = 范围;
  scene.大底文本 = m_大底.大底文本();
  return scene;
}

void 黄金分割规则控制::起点变化后出图(const QString& 无图文本) {
  if (图表已显示()) {
    应用规则出图(m_规则);
  } else {
    m_page.部件.更新状态文本(无图文本);
  }
}

void 黄金分割规则控制::移动起点(int 步数) {
  作废自动优选任务();
  if (m_自动优选 != nullptr && m_自动优选->isChecked()) {
    // Unticked before the redraw, which goes through 应用规则出图 and would otherwise choose a start
    // automatically and overwrite the move.
    m_自动优选->setChecked(false);
    m_起点.清空自动状态文本();
  }
  const long long range = std::max(1LL, 起点范围());
  const 黄金起点跳动 jump = m_起点.移动(步数, 当前起点场景(range));
  起点变化后出图(QStringLiteral("黄金分割%1至第%2注，本次跳动%3注")
                     .arg(黄金起点动作文本(jump.动作))
                     .arg(m_起点.起点() + 1)
                     .arg(jump.跳动注数));
}

void 黄金分割规则控制::重置起点() {
  作废自动优选任务();
  // Unticked for the same reason as in 移动起点: the redraw must keep start 0.
  if (m_自动优选 != nullptr && m_自动优选->isChecked()) m_自动优选->setChecked(false);
  m_起点.回到第一注();
  起点变化后出图(QStringLiteral("黄金分割起点已回到第一注"));
}

void 黄金分割规则控制::初始化() {
  // Sets the fields directly and leaves canvas and widgets alone, so it can run before the panel
  // exists; 清空出图状态 is the form that also removes a drawn chart.
  m_分割 = {};
  m_规则 = QStringLiteral("5中4");
  作废自动优选任务();
  m_起点.重置();
}

void 黄金分割规则控制::重置面板() {
  // The widget pointers stay null until 创建规则面板 has run.
  if (m_反集 != nullptr) m_反集->setChecked(false);
  if (m_自动优选 != nullptr) m_自动优选->setChecked(true);
  设置规则选中状态(m_规则);
}

void 黄金分割规则控制::取消反集() {
  if (m_反集 != nullptr) m_反集->setChecked(false);
}
