/*
 * Turns two rows of digit buttons and a custom text box into chart output on the page. The click
 * handlers only change the buttons, and the output methods read the digits back from them, so the
 * buttons are the sole store of the digit choice. N胆配N and N胆配1 hand the page explicit digit sets,
 * while N胆拖N and the custom box build a JSON condition whose 注数 must not be zero. Each successful
 * path leaves single-chart focus, sets a fresh selection and then redraws; a refusal returns
 * before that.
 */
#include "界面模块/指标分析/选项卡/胆拖选项卡.h"

#include "数据模块/条件包规则计算器.h"
#include "界面模块/指标分析/选项卡/趋势输入数字行.h"
#include "界面模块/通用组件/趋势输入号码解析.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace 胆拖选项卡_文件 {

nlohmann::ordered_json 数字数组(const std::vector<int>& 数字) {
  auto 数组 = nlohmann::ordered_json::array();
  for (const int d : 数字) 数组.push_back(d);
  return 数组;
}

// Fills the fields that both condition types share; the builders add their digits and 注数
// afterwards. 位置数量 is derived from the index list, so indexes {0,2,4} give 3 and the two cannot
// disagree.
nlohmann::ordered_json 位置部分(const QString& 类型, const QString& 趋势类型, const QString& 标签,
                                const QString& 对象类型, const QString& 位置名称,
                                const std::vector<int>& 位置索引) {
  nlohmann::ordered_json c;
  c["类型"] = 类型.toStdString();
  c["趋势类型"] = 趋势类型.toStdString();
  c["标签"] = 标签.toStdString();
  c["对象类型"] = 对象类型.toStdString();
  c["位置名称"] = 位置名称.toStdString();
  c["位置索引列表"] = 数字数组(位置索引);
  c["位置数量"] = static_cast<int>(位置索引.size());
  return c;
}

// Gives an empty string both for a missing key and for a value that is not a string, so a caller
// needs one test before it picks a fallback.
QString 文本值(const nlohmann::ordered_json& c, const char* 键) {
  const auto it = c.find(键);
  if (it == c.end() || !it->is_string()) return {};
  return QString::fromStdString(it->get<std::string>());
}

}  // namespace 胆拖选项卡_文件

胆拖选项卡::胆拖选项卡(趋势输入页面接口& 页面, QWidget* parent) : QWidget(parent), m_页面(页面) {
  using namespace 趋势输入数字行;
  setAttribute(Qt::WA_TranslucentBackground);
  auto* 外层 = new QHBoxLayout(this);
  外层->setContentsMargins(0, 5, 0, 0);
  外层->setSpacing(8);

  auto* 数字面板 = new QFrame(this);
  // The QFrame#趋势输入面板 rule in 面板样式 selects by this name, so a panel named otherwise would lose its
  // background and border. A QLabel is a QFrame too, and the id keeps that rule off the labels.
  数字面板->setObjectName(QStringLiteral("趋势输入面板"));
  数字面板->setStyleSheet(面板样式());
  数字面板->setFixedSize(442, 116);
  auto* 数字布局 = new QVBoxLayout(数字面板);
  数字布局->setContentsMargins(8, 13, 8, 13);
  数字布局->setSpacing(8);
  QPushButton* 胆码清除 = nullptr;
  QPushButton* 拖码清除 = nullptr;
  数字布局->addWidget(创建数字行(QStringLiteral("胆码:"), m_胆码按钮, 胆码清除, 数字面板));
  数字布局->addWidget(创建数字行(QStringLiteral("拖码:"), m_拖码按钮, 拖码清除, 数字面板));
  外层->addWidget(数字面板);

  auto* 快捷列 = new QVBoxLayout;
  快捷列->setSpacing(6);
  auto* 配N = 创建普通按钮(QStringLiteral("N胆配N"), 86, 32, this);
  auto* 配1 = 创建普通按钮(QStringLiteral("N胆配1"), 86, 32, this);
  auto* 拖N = 创建普通按钮(QStringLiteral("N胆拖N"), 86, 32, this);
  快捷列->addWidget(配N);
  快捷列->addWidget(配1);
  快捷列->addWidget(拖N);
  快捷列->addStretch();
  外层->addLayout(快捷列);

  auto* 自定义面板 = new QFrame(this);
  自定义面板->setObjectName(QStringLiteral("趋势输入面板"));
  自定义面板->setStyleSheet(面板样式() + 输入框样式() + 勾选框样式());
  // 286 px where the row has room; at the 1000 px minimum window the row is
  // 22 px short, and this panel has the room to spare: its label wraps, the
  // input row keeps its sizes. Its stretch lets it take the room before the
  // trailing stretch does.
  自定义面板->setFixedHeight(116);
  自定义面板->setMaximumWidth(286);
  自定义面板->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* 自定义布局 = new QVBoxLayout(自定义面板);
  自定义布局->setContentsMargins(8, 10, 8, 8);
  自定义布局->setSpacing(7);
  auto* 说明 = new QLabel(QStringLiteral("自定义  如12=123意思胆12出1或2或3个"), 自定义面板);
  说明->setWordWrap(true);
  自定义布局->addWidget(说明);
  auto* 输入行 = new QHBoxLayout;
  输入行->setSpacing(7);
  m_自定义输入 = new QLineEdit(自定义面板);
  m_自定义输入->setFixedSize(110, 28);
  m_自定义输入->setPlaceholderText(QStringLiteral("如 12=123"));
  m_记重 = new QCheckBox(QStringLiteral("记重"), 自定义面板);
  m_记重->setChecked(true);
  auto* 出图 = 创建普通按钮(QStringLiteral("出图"), 58, 28, 自定义面板);
  输入行->addWidget(m_自定义输入);
  输入行->addWidget(m_记重);
  输入行->addWidget(出图);
  输入行->addStretch();
  自定义布局->addLayout(输入行);
  外层->addWidget(自定义面板, 1);
  外层->addStretch();

  // setChecked does not emit clicked, so a handler can release the opposite button without
  // starting that button's handler. The loop relies on 创建数字行 appending in digit order, which makes
  // list index d the digit d.
  for (int d = 0; d < 10; ++d) {
    connect(m_胆码按钮[d], &QPushButton::clicked, this, [this, d] { 切换胆码选择(d); });
    connect(m_拖码按钮[d], &QPushButton::clicked, this, [this, d] { 切换拖码选择(d); });
  }
  connect(胆码清除, &QPushButton::clicked, this, [this] { 清除胆码选择(); });
  connect(拖码清除, &QPushButton::clicked, this, [this] { 清除拖码选择(); });
  connect(配N, &QPushButton::clicked, this, [this] { N胆配N出图(); });
  connect(配1, &QPushButton::clicked, this, [this] { N胆配1出图(); });
  connect(拖N, &QPushButton::clicked, this, [this] { N胆拖N出图(); });
  connect(出图, &QPushButton::clicked, this, [this] { 自定义出图(); });
}

std::vector<int> 胆拖选项卡::胆码列表() const { return 趋势输入数字行::选中数字(m_胆码按钮); }
std::vector<int> 胆拖选项卡::拖码列表() const { return 趋势输入数字行::选中数字(m_拖码按钮); }

// Keeps each digit in at most one row: a pressed button releases and disables its twin, and a
// digit pressed in neither row is enabled in both. Dan is tested first, so it wins when both are
// pressed. Code that changes the buttons must end with this call, or a twin stays disabled after
// its partner is released.
void 胆拖选项卡::同步互斥状态() {
  for (int d = 0; d < 10; ++d) {
    QPushButton* 胆 = m_胆码按钮[d];
    QPushButton* 拖 = m_拖码按钮[d];
    if (胆->isChecked()) {
      拖->setChecked(false);
      拖->setEnabled(false);
      胆->setEnabled(true);
    } else if (拖->isChecked()) {
      胆->setChecked(false);
      胆->setEnabled(false);
      拖->setEnabled(true);
    } else {
      胆->setEnabled(true);
      拖->setEnabled(true);
    }
  }
}

void 胆拖选项卡::切换胆码选择(int 数字) {
  if (m_胆码按钮[数字]->isChecked()) m_拖码按钮[数字]->setChecked(false);
  同步互斥状态();
  m_页面.更新状态(QStringLiteral("已调整胆拖胆码，可继续选择拖码或直接出图"));
}

void 胆拖选项卡::切换拖码选择(int 数字) {
  // The dan twin must be released before the sync, which prefers dan and would otherwise drop the
  // tail digit just pressed.
  if (m_拖码按钮[数字]->isChecked()) m_胆码按钮[数字]->setChecked(false);
  同步互斥状态();
  m_页面.更新状态(QStringLiteral("已调整胆拖拖码，可继续选择胆码或直接出图"));
}

void 胆拖选项卡::清除胆码选择() {
  趋势输入数字行::全部释放(m_胆码按钮);
  同步互斥状态();
  m_页面.更新状态(QStringLiteral("已清除胆拖胆码"));
}

void 胆拖选项卡::清除拖码选择() {
  趋势输入数字行::全部释放(m_拖码按钮);
  同步互斥状态();
  m_页面.更新状态(QStringLiteral("已清除胆拖拖码"));
}

void 胆拖选项卡::重置() {
  趋势输入数字行::全部释放(m_胆码按钮);
  趋势输入数字行::全部释放(m_拖码按钮);
  m_自定义输入->clear();
  同步互斥状态();
}

// Makes one chart from the whole choice, with the tail row serving as pairing digits: dan {1,2}
// and pairing {3,4} give the label 胆12配34 and the set {1,2,3,4}.
void 胆拖选项卡::N胆配N出图() {
  const std::vector<int> 胆 = 胆码列表();
  const std::vector<int> 配 = 拖码列表();
  if (胆.empty() || 配.empty()) {
    m_页面.更新状态(QStringLiteral("请选择胆码和配码后再使用 N胆配N"));
    return;
  }
  // The result can be ignored here because the count below also refuses when there is no position
  // at all.
  m_页面.确保已选位置();
  if (m_页面.当前位置索引列表().size() < 2) {
    m_页面.更新状态(QStringLiteral("N胆配N 至少需要选择二星及以上位置"));
    return;
  }
  using 趋势输入数字行::数字文本;
  const QString 标签 = QStringLiteral("胆") + 数字文本(胆) + QStringLiteral("配") + 数字文本(配);
  m_页面.退出画布单图聚焦();
  趋势选择 选择 = 趋势选择::新输出(QStringLiteral("N胆配N"));
  std::vector<int> 集合 = 胆;
  集合.insert(集合.end(), 配.begin(), 配.end());
  选择.号码集合映射.emplace().emplace_back(标签, 集合);
  // The merged set no longer shows which digits are dan, so the split ({1,2},{3,4}) travels beside
  // it under the same label.
  选择.N胆配N映射.emplace().emplace_back(标签, std::make_pair(胆, 配));
  选择.号码集合对象类型 = QStringLiteral("胆配");
  选择.号码集合匹配模式 = 集合匹配模式::分组任一;
  m_页面.设置选择(选择);
  m_页面.显示画布并刷新();
}

// Makes one chart per pairing digit: dan {1,2} with {3,4} gives 胆12配3 on {1,2,3} and 胆12配4 on
// {1,2,4}.
void 胆拖选项卡::N胆配1出图() {
  const std::vector<int> 胆 = 胆码列表();
  const std::vector<int> 配 = 拖码列表();
  if (胆.empty() || 配.empty()) {
    m_页面.更新状态(QStringLiteral("请选择胆码和配码后再使用 N胆配1"));
    return;
  }
  m_页面.确保已选位置();
  const int n = static_cast<int>(m_页面.当前位置索引列表().size());
  if (n < 2) {
    m_页面.更新状态(QStringLiteral("N胆配1 至少需要选择二星及以上位置"));
    return;
  }
  // Each set holds all dan digits plus one pairing digit and needs a position for each: two dan
  // digits need 3, so two positions are refused.
  const int 需要 = static_cast<int>(胆.size()) + 1;
  if (需要 > n) {
    m_页面.更新状态(QStringLiteral("N胆配1 至少需要%1星位置，请减少胆码或切换更高星级").arg(需要));
    return;
  }
  using 趋势输入数字行::数字文本;
  std::vector<std::pair<QString, std::vector<int>>> 图表;
  for (const int t : 配) {
    // A pairing digit that is also dan would enter the set twice, so it makes no chart; if none
    // remain, the check below refuses.
    if (std::find(胆.begin(), 胆.end(), t) != 胆.end()) continue;
    std::vector<int> 集合 = 胆;
    集合.push_back(t);
    图表.emplace_back(QStringLiteral("胆") + 数字文本(胆) + QStringLiteral("配%1").arg(t), 集合);
  }
  if (图表.empty()) {
    m_页面.更新状态(QStringLiteral("N胆配1 没有生成有效配对，请检查胆码和配码"));
    return;
  }
  m_页面.退出画布单图聚焦();
  趋势选择 选择 = 趋势选择::新输出(QStringLiteral("N胆配1"));
  选择.号码集合映射 = std::move(图表);
  选择.号码集合对象类型 = QStringLiteral("胆配");
  选择.号码集合匹配模式 = 集合匹配模式::全含;
  m_页面.设置选择(选择);
  m_页面.显示画布并刷新();
}

void 胆拖选项卡::提示N胆拖N条件不满足(const QString& 提示) {
  m_页面.更新状态(提示);
  m_页面.显示警告(QStringLiteral("N胆拖N选择不完整"), 提示);
}

// Checks run from the position to the digit counts, so the message names the first thing missing.
// With n positions, dan may not exceed n and dan plus tail must reach n: at 3 positions, one dan
// and one tail are refused, while one dan and two tails go on to the 注数 check.
void 胆拖选项卡::N胆拖N出图() {
  if (!m_页面.确保已选位置()) {
    // The position check has shown its own box: one box per refusal.
    m_页面.更新状态(QStringLiteral("请先选择星级和位置"));
    return;
  }
  if (m_页面.当前位置索引列表().empty()) {
    return 提示N胆拖N条件不满足(QStringLiteral("请先选择星级和位置"));
  }
  const std::vector<int> 位置 = m_页面.当前位置索引列表();
  const int n = static_cast<int>(位置.size());
  const std::vector<int> 胆 = 胆码列表();
  const std::vector<int> 拖 = 拖码列表();
  if (胆.empty() && 拖.empty()) return 提示N胆拖N条件不满足(QStringLiteral("请先选择胆码和拖码"));
  if (拖.empty()) return 提示N胆拖N条件不满足(QStringLiteral("拖码不能为空"));
  if (胆.empty()) return 提示N胆拖N条件不满足(QStringLiteral("请先选择至少一个胆码"));
  if (static_cast<int>(胆.size()) > n) {
    // QString::arg replaces every %1, so one argument fills both places.
    return 提示N胆拖N条件不满足(QStringLiteral("当前是%1星位置，胆码数量不能超过%1个").arg(n));
  }
  if (static_cast<int>(胆.size() + 拖.size()) < n) {
    return 提示N胆拖N条件不满足(
        QStringLiteral("选择有误，出号错误：当前%1星至少需要%1个胆码或拖码").arg(n));
  }
  const auto 条件 = 创建N胆拖N条件(胆, 拖, m_页面.当前位置名称(), 位置, m_记重->isChecked());
  if (条件["注数"].get<long long>() == 0) {
    return 提示N胆拖N条件不满足(QStringLiteral("当前胆码和拖码没有生成有效组合，请调整选择"));
  }
  设置条件包出图状态(条件);
}

// An empty box falls back to the digit buttons. Otherwise the text is parsed against the number of
// chosen positions, so the position check has to come first.
void 胆拖选项卡::自定义出图() {
  const QString 文本 = m_自定义输入->text().trimmed();
  if (文本.isEmpty()) return N胆拖N出图();
  if (!m_页面.确保已选位置() || m_页面.当前位置索引列表().empty()) {
    m_页面.更新状态(QStringLiteral("请先选择星级和位置"));
    return;
  }
  const std::vector<int> 位置 = m_页面.当前位置索引列表();
  const auto 解析 = 趋势输入号码解析::解析胆拖自定义条件(文本, static_cast<int>(位置.size()));
  if (!解析.错误.isEmpty()) {
    m_页面.更新状态(解析.错误);
    return;
  }
  const auto 条件 = 创建自定义次数条件(解析.数字集合, 解析.次数列表, m_页面.当前位置名称(), 位置,
                                       m_记重->isChecked());
  if (条件["注数"].get<long long>() == 0) {
    m_页面.更新状态(QStringLiteral("自定义条件没有生成有效号码包，请检查数字和出现次数"));
    return;
  }
  设置条件包出图状态(条件);
}

nlohmann::ordered_json 胆拖选项卡::创建N胆拖N条件(const std::vector<int>& 胆码,
                                                  const std::vector<int>& 拖码,
                                                  const QString& 位置名称,
                                                  const std::vector<int>& 位置索引, bool 允许重号) {
  using 趋势输入数字行::数字文本;
  auto c = 胆拖选项卡_文件::位置部分(
      QStringLiteral("N胆拖N"), 趋势出图方式文字(趋势出图方式::N胆拖N),
      QStringLiteral("胆") + 数字文本(胆码) + QStringLiteral("拖") + 数字文本(拖码),
      QStringLiteral("胆拖包"), 位置名称, 位置索引);
  c["胆码列表"] = 胆拖选项卡_文件::数字数组(胆码);
  c["拖码列表"] = 胆拖选项卡_文件::数字数组(拖码);
  c["允许重号"] = 允许重号;
  // 注数 is computed from the condition itself, so the digit lists and the repeat flag must already
  // be in c. The length passed is at least 1, even for an empty position list.
  c["注数"] = 条件包规则计算器::计算条件包注数(c, std::max(1, static_cast<int>(位置索引.size())));
  return c;
}

nlohmann::ordered_json 胆拖选项卡::创建自定义次数条件(const std::vector<int>& 数字集合,
                                                      const std::vector<int>& 次数列表,
                                                      const QString& 位置名称,
                                                      const std::vector<int>& 位置索引, bool 记重) {
  using 趋势输入数字行::数字文本;
  auto c = 胆拖选项卡_文件::位置部分(QStringLiteral("自定义次数"),
                                     趋势出图方式文字(趋势出图方式::胆拖自定义出图),
                                     数字文本(数字集合) + QStringLiteral("=") + 数字文本(次数列表),
                                     QStringLiteral("自定义包"), 位置名称, 位置索引);
  c["数字集合"] = 胆拖选项卡_文件::数字数组(数字集合);
  c["次数列表"] = 胆拖选项卡_文件::数字数组(次数列表);
  c["记重"] = 记重;
  c["注数"] = 条件包规则计算器::计算条件包注数(c, std::max(1, static_cast<int>(位置索引.size())));
  return c;
}

// The output name falls back from 趋势类型 to 类型 and then to 条件包, so the new selection is never given
// an empty one.
void 胆拖选项卡::设置条件包出图状态(const nlohmann::ordered_json& 条件) {
  m_页面.退出画布单图聚焦();
  QString 趋势类型 = 胆拖选项卡_文件::文本值(条件, "趋势类型");
  if (趋势类型.isEmpty()) 趋势类型 = 胆拖选项卡_文件::文本值(条件, "类型");
  if (趋势类型.isEmpty()) 趋势类型 = QStringLiteral("条件包");
  趋势选择 选择 = 趋势选择::新输出(趋势类型);
  const QString 对象类型 = 胆拖选项卡_文件::文本值(条件, "对象类型");
  选择.号码包对象类型 = 对象类型.isEmpty() ? QStringLiteral("条件包") : 对象类型;
  选择.条件包图表条件 = 条件;
  m_页面.设置选择(选择);
  m_页面.显示画布并刷新();
}
