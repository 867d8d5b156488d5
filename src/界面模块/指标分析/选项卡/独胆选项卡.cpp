/*
 * Turns digit choices or finished number lists into a 趋势选择 and hands it to the page. The outputs
 * follow one order: leave the single-chart focus, start from a fresh selection, fill in the fields
 * they need, store it, and only then show the canvas. The 胆码 row behaves as a single choice, and
 * its digit is barred from the 配码 row by 同步配码可选状态, which must follow changes to either the choice
 * or the row's visibility. 设置号码包出图状态 is a free function that 复式选项卡 uses too.
 */
#include "界面模块/指标分析/选项卡/独胆选项卡.h"

#include "数据模块/胆码配胆码分析.h"
#include "界面模块/指标分析/对话框/大底集合窗口.h"
#include "界面模块/指标分析/选项卡/趋势输入号码解析.h"
#include "界面模块/指标分析/选项卡/趋势输入数字行.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_set>

namespace 独胆选项卡_文件 {

QVariantList 变体列表(const std::vector<int>& 数字) {
  QVariantList 列表;
  for (const int d : 数字) 列表.append(d);
  return 列表;
}

// nullopt means the window was not accepted, which callers can tell from an accepted but empty
// map.
std::optional<多底号码包映射> 运行大底集合窗口(QWidget* 父窗口, const QString& 初始文本, int 长度,
                                               int 最大图数) {
  大底集合窗口 窗口(父窗口, 初始文本, 长度, 最大图数);
  if (窗口.exec() != QDialog::Accepted) return std::nullopt;
  return 窗口.获取多底映射();
}

}  // namespace 独胆选项卡_文件

bool 设置号码包出图状态(趋势输入页面接口& 页面, const 号码包出图参数& 参数) {
  QStringList 号码包;
  std::unordered_set<QString> 已有;
  for (const QString& 号码 : 参数.号码包列表) {
    // The set only detects repeats while the list keeps the order of first appearance:
    // "12","21","12" becomes "12","21".
    if (已有.insert(号码).second) 号码包.append(号码);
  }
  // Either source alone is enough. The check comes before any change to the page, so a refused
  // output leaves the current chart as it was.
  if (号码包.isEmpty() && 参数.按位置号码集合列表.empty()) {
    页面.更新状态(QStringLiteral("没有可用于出图的号码包或按位置胆码"));
    return false;
  }
  页面.退出画布单图聚焦();
  趋势选择 选择 = 趋势选择::新输出(参数.趋势类型);
  选择.号码包列表 = 号码包;
  选择.号码包对象类型 = 参数.对象类型;
  选择.号码包显示标签 = 参数.图表显示标签.trimmed();
  选择.号码包显示对象类型 = 参数.图表显示对象类型.trimmed();
  选择.按位置号码集合列表 = 参数.按位置号码集合列表;
  选择.同屏位置列表 = 参数.同屏位置列表;
  页面.设置选择(选择);
  页面.显示画布并刷新();
  return true;
}

独胆选项卡::独胆选项卡(趋势输入页面接口& 页面, QWidget* parent) : QWidget(parent), m_页面(页面) {
  using namespace 趋势输入数字行;
  setAttribute(Qt::WA_TranslucentBackground);
  auto* 外层 = new QHBoxLayout(this);
  外层->setContentsMargins(0, 4, 0, 0);
  外层->setSpacing(8);

  auto* 数字面板 = new QFrame(this);
  数字面板->setObjectName(QStringLiteral("趋势输入面板"));
  数字面板->setStyleSheet(面板样式());
  数字面板->setFixedSize(468, 116);
  auto* 数字布局 = new QVBoxLayout(数字面板);
  数字布局->setContentsMargins(10, 12, 10, 12);
  数字布局->setSpacing(8);
  QPushButton* 胆码清除 = nullptr;
  QPushButton* 配码清除 = nullptr;
  数字布局->addWidget(创建数字行(QStringLiteral("胆码:"), m_胆码按钮, 胆码清除, 数字面板));
  m_配码行 = 创建数字行(QStringLiteral("配码:"), m_配码按钮, 配码清除, 数字面板);
  数字布局->addWidget(m_配码行);
  外层->addWidget(数字面板);

  auto* 操作面板 = new QFrame(this);
  操作面板->setObjectName(QStringLiteral("趋势输入面板"));
  操作面板->setStyleSheet(面板样式());
  操作面板->setFixedSize(112, 116);
  auto* 操作布局 = new QVBoxLayout(操作面板);
  操作布局->setContentsMargins(7, 5, 7, 5);
  操作布局->setSpacing(5);
  auto* 胆码同屏 = 创建普通按钮(QStringLiteral("胆码同屏"), 96, 32, 操作面板);
  auto* 对码同屏 = 创建普通按钮(QStringLiteral("对码同屏"), 96, 32, 操作面板);
  m_胆配出图按钮 = 创建普通按钮(QStringLiteral("胆配出图"), 96, 32, 操作面板);
  操作布局->addWidget(胆码同屏);
  操作布局->addWidget(对码同屏);
  操作布局->addWidget(m_胆配出图按钮);
  操作布局->addStretch();
  外层->addWidget(操作面板);
  外层->addStretch();

  for (int d = 0; d < 10; ++d) {
    connect(m_胆码按钮[d], &QPushButton::clicked, this, [this, d] { 切换胆码选择(d); });
    connect(m_配码按钮[d], &QPushButton::clicked, this, [this, d] { 切换配码选择(d); });
  }
  connect(胆码清除, &QPushButton::clicked, this, [this] { 清除胆码选择(); });
  connect(配码清除, &QPushButton::clicked, this, [this] { 清除配码选择(); });
  connect(胆码同屏, &QPushButton::clicked, this,
          [this] { m_页面.选择操作区项目(QStringLiteral("胆码同屏")); });
  connect(对码同屏, &QPushButton::clicked, this,
          [this] { m_页面.选择操作区项目(QStringLiteral("对码同屏")); });
  connect(m_胆配出图按钮, &QPushButton::clicked, this, [this] { 胆配出图(); });

  // 多底出图 opens the window through this member; the dialog's parent is asked from the page at that
  // moment, not during construction.
  m_多底运行器 = [this](const QString& 文本, int 长度, int 最大图数) {
    return 独胆选项卡_文件::运行大底集合窗口(m_页面.对话框父窗口(), 文本, 长度, 最大图数);
  };
}

std::vector<int> 独胆选项卡::已选胆码() const {
  std::vector<int> 数字;
  for (int i = 0; i < m_胆码按钮.size(); ++i) {
    if (m_胆码按钮[i]->isChecked()) 数字.push_back(i);
  }
  return 数字;
}

std::vector<int> 独胆选项卡::已选配码() const { return 趋势输入数字行::选中数字(m_配码按钮); }

void 独胆选项卡::设置胆码单选(int 数字) {
  // Sets all buttons rather than just the clicked one, so the others are released and a second
  // click on the chosen digit keeps it checked.
  for (int i = 0; i < m_胆码按钮.size(); ++i) m_胆码按钮[i]->setChecked(i == 数字);
  同步配码可选状态();
}

void 独胆选项卡::释放胆码() {
  趋势输入数字行::全部释放(m_胆码按钮);
  同步配码可选状态();
}

void 独胆选项卡::同步配码可选状态() {
  const std::vector<int> 胆码 = 已选胆码();
  // isHidden reports the row's own hidden flag, so the result is right even while the whole tab is
  // not on screen.
  const bool 隐藏 = m_配码行->isHidden();
  for (int i = 0; i < m_配码按钮.size(); ++i) {
    const bool 是胆码 = !隐藏 && std::find(胆码.begin(), 胆码.end(), i) != 胆码.end();
    // A hidden row loses all its choices, so nothing invisible can enter an output; a visible one
    // loses only the 胆码 digit.
    if (是胆码 || 隐藏) m_配码按钮[i]->setChecked(false);
    m_配码按钮[i]->setEnabled(!是胆码);
  }
}

void 独胆选项卡::同步星级显示(int 星级) {
  const bool 一星 = 星级 == 1;
  m_配码行->setHidden(一星);
  m_胆配出图按钮->setHidden(一星);
  // Must come after setHidden, because it reads the row's hidden state.
  同步配码可选状态();
}

void 独胆选项卡::切换胆码选择(int 数字) {
  设置胆码单选(数字);
  m_页面.退出画布单图聚焦();
  趋势选择 选择 = 趋势选择::新输出(QStringLiteral("独胆%1").arg(数字));
  选择.号码筛选 = std::vector<int>{数字};
  m_页面.设置选择(选择);
  const int 星级 = m_页面.当前星级();
  if (星级 == 1 || 星级 == 2) m_页面.恢复默认单位置();
  // The selection is already stored at this point; without a position only the drawing is left
  // out.
  if (m_页面.当前位置名称().isEmpty()) {
    m_页面.更新状态(QStringLiteral("请先选择星级和位置"));
    return;
  }
  m_页面.设置画布聚焦标签(QString::number(数字));
  m_页面.显示画布并刷新();
}

void 独胆选项卡::清除胆码选择() {
  释放胆码();
  // Edits a copy of the current selection, so everything but the digit filter survives. The canvas
  // is not refreshed here.
  趋势选择 选择 = m_页面.当前选择();
  选择.号码筛选.reset();
  m_页面.设置选择(选择);
  m_页面.更新状态(QStringLiteral("已清除胆码选择"));
}

void 独胆选项卡::切换配码选择(int 数字) {
  const std::vector<int> 胆码 = 已选胆码();
  // The button of a 胆码 digit is normally disabled; this check keeps the rule for direct calls too.
  if (std::find(胆码.begin(), 胆码.end(), 数字) != 胆码.end()) {
    m_配码按钮[数字]->setChecked(false);
    m_页面.更新状态(QStringLiteral("胆码不能作为配码选择"));
    return;
  }
  m_页面.更新状态(QStringLiteral("已调整配码 %1 选择，可点击胆配出图").arg(数字));
}

void 独胆选项卡::清除配码选择() {
  趋势输入数字行::全部释放(m_配码按钮);
  m_页面.更新状态(QStringLiteral("已清除配码选择"));
}

void 独胆选项卡::胆配出图() {
  const std::vector<int> 胆码 = 已选胆码();
  const std::vector<int> 配码 = 已选配码();
  if (胆码.empty() || 配码.empty()) {
    m_页面.更新状态(QStringLiteral("请选择胆码和配码"));
    return;
  }
  m_页面.确保已选位置();
  if (m_页面.当前位置索引列表().size() < 2) {
    m_页面.更新状态(QStringLiteral("胆配出图至少需要选择二星及以上位置"));
    return;
  }
  const QString 标签 =
      胆码配胆码分析::N胆配N标签(独胆选项卡_文件::变体列表(胆码), 独胆选项卡_文件::变体列表(配码));
  m_页面.退出画布单图聚焦();
  趋势选择 选择 = 趋势选择::新输出(QStringLiteral("胆配出图"));
  // 胆码 3 with 配码 5 and 7 gives the set {3,5,7}, while the second map keeps the two sides apart as
  // {3} and {5,7} under the same label. The set has no duplicates because the two rows exclude
  // each other.
  std::vector<int> 集合 = 胆码;
  集合.insert(集合.end(), 配码.begin(), 配码.end());
  选择.号码集合映射.emplace().emplace_back(标签, 集合);
  选择.N胆配N映射.emplace().emplace_back(标签, std::make_pair(胆码, 配码));
  选择.号码集合对象类型 = QStringLiteral("胆配");
  选择.号码集合匹配模式 = 集合匹配模式::分组任一;
  m_页面.设置选择(选择);
  m_页面.显示画布并刷新();
}

void 独胆选项卡::同步点击胆码图选中状态(const QString& 图表标签) {
  m_页面.刷新K线周期信息栏();
  // Other outputs may also have charts labelled with a digit, so the buttons follow the label only
  // in a 独胆 output.
  if (!m_页面.当前选择().趋势类型.contains(QStringLiteral("独胆"))) return;
  bool ok = false;
  const int 数字 = 图表标签.trimmed().toInt(&ok);
  // Only a label that is a single digit value passes: " 7 " selects 7, while "12" or a word is
  // ignored.
  if (!ok || 数字 < 0 || 数字 > 9) return;
  设置胆码单选(数字);
  m_页面.更新状态(QStringLiteral("已切换到独胆 %1 单图").arg(数字));
}

void 独胆选项卡::重置() {
  趋势输入数字行::全部释放(m_胆码按钮);
  趋势输入数字行::全部释放(m_配码按钮);
  // With no 胆码 left, no digit is barred any more.
  for (QPushButton* 按钮 : m_配码按钮) 按钮->setEnabled(true);
}

void 独胆选项卡::多底出图(const QString& 初始文本) {
  if (!m_页面.确保已选位置()) return;
  const int 长度 = 趋势输入号码解析::号码长度(static_cast<int>(m_页面.当前位置索引列表().size()),
                                              m_页面.当前星级());
  const std::optional<多底号码包映射> 映射 = m_多底运行器(初始文本, 长度, 大底集合最大图数);
  if (!映射) {
    m_页面.更新状态(QStringLiteral("已关闭大底集合窗口"));
    return;
  }
  应用多底号码包映射出图(*映射);
}

void 独胆选项卡::应用多底号码包映射出图(const 多底号码包映射& 映射) {
  if (映射.empty()) {
    m_页面.更新状态(QStringLiteral("请先在大底集合里输入完整号码"));
    return;
  }
  // Keeps the first packages up to the limit; taking the minimum stops the end iterator from
  // running past a shorter map.
  const 多底号码包映射 保留(映射.begin(),
                            映射.begin() + std::min<std::size_t>(映射.size(), 大底集合最大图数));
  m_页面.退出画布单图聚焦();
  趋势选择 选择 = 趋势选择::新输出(趋势出图方式文字(趋势出图方式::多底出图));
  // Creates the list inside the selection and fills it through the reference. It joins the numbers
  // of all packages, while the map stored below keeps them by name.
  QStringList& 全部号码 = 选择.号码包列表.emplace();
  for (const auto& [名称, 号码] : 保留) 全部号码 += 号码;
  选择.号码包对象类型 = QStringLiteral("多底");
  选择.多底号码包映射 = 保留;
  m_页面.设置选择(选择);
  // Releases the buttons only, so that they no longer suggest a 胆码 chart; the selection just
  // stored is not touched.
  释放胆码();
  m_页面.显示画布并刷新();
}
