/*
 * Builds the dialog that sets scoring proportions and how past results correct them, and supplies
 * the helpers that decide which proportions to show. The constructor lays the page out from the
 * opened record. A strategy change reloads the inputs, while edits under the custom strategy go
 * into a draft that survives switching away and back. Collecting the settings returns a changed
 * copy of the opened record and stores nothing. The separate refresh function drops cached trend
 * results before it has the open page recompute its recommendation.
 */
#include "界面模块/主窗口/VelquaAI权重设置对话框.h"

#include "数据模块/VelquaAI玩法适配器.h"
#include "数据模块/趋势刷新计算.h"
#include "日志模块/日志工具.h"
#include "界面模块/主窗口/权重比例调节输入框.h"
#include "界面模块/主题配置.h"
#include "界面模块/基础架构/VelquaAI推荐页面接口.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace VelquaAI权重设置对话框_文件 {

日志器 权重日志() { return 获取日志器("主窗口.VelquaAI设置"); }

// Both names are compared with the strategy text taken from the combo box and the settings record,
// so a changed character here would send that strategy to the automatic preview.
const QString kCustom = QStringLiteral("自定义权重");
const QString kGeneral = QStringLiteral("通用权重");

// Searches in order, so the first entry wins if a name occurs twice; a missing name gives the
// fallback.
double 取值(const VelquaAI权重映射& weights, const QString& name, double fallback) {
  for (const auto& [key, value] : weights) {
    if (key == name) {
      return value;
    }
  }
  return fallback;
}

// Text that is neither of the two tested modes gets the balanced description, so an unknown stored
// mode still shows a sentence.
QString 融合模式说明(const QString& mode) {
  if (mode == QStringLiteral("灵敏")) {
    return QStringLiteral("灵敏：历史校正较轻、切换门槛较低，更快跟随当前走势变化。");
  }
  if (mode == QStringLiteral("稳定")) {
    return QStringLiteral("稳定：更重视3期、5期长期表现，并提高切换门槛，推荐图变化更少。");
  }
  return QStringLiteral("均衡：兼顾当前评分和历史稳定性，建议分分彩、五分彩日常使用。");
}

QComboBox* 选项列表(const QStringList& items, const QString& stored, const QString& fallback,
                    int min_width, QWidget* parent) {
  QComboBox* box = 设置选项列表(items, stored, fallback, parent);
  box->setMinimumWidth(min_width);
  return box;
}

// Gives null for a null page as well as for a page that does not implement the interface, so
// callers need only one check.
VelquaAI推荐页面接口* 推荐页面(QWidget* page) { return dynamic_cast<VelquaAI推荐页面接口*>(page); }

}  // namespace VelquaAI权重设置对话框_文件

VelquaAI权重映射 补全VelquaAI自定义权重草稿(const VelquaAI权重映射& 自定义权重) {
  using namespace VelquaAI权重设置对话框_文件;
  // The general table fixes both the names and their order: an entry in the draft under any other
  // name is dropped.
  const VelquaAI权重映射 general = 读取VelquaAI通用权重比例();
  VelquaAI权重映射 completed;
  double sum = 0.0;
  for (const auto& [name, base] : general) {
    double value = 取值(自定义权重, name, base);
    // Must come before the clamp: std::max(0.0, NaN) yields 0, which would hide a bad value as a
    // deliberate zero, and an infinite value would make the sum infinite.
    if (!std::isfinite(value)) {
      value = base;
    }
    value = std::max(0.0, value);
    sum += value;
    completed.emplace_back(name, value);
  }
  // With every value at zero there is no proportion to keep, so the general table is returned.
  // Otherwise the values stay as given: a draft summing to 120 comes back summing to 120.
  return sum > 0.0 ? completed : general;
}

std::optional<VelquaAI权重映射> 读取页面玩法适配权重(QWidget* 当前页面) {
  using namespace VelquaAI权重设置对话框_文件;
  const VelquaAI推荐页面接口* page = 推荐页面(当前页面);
  if (page == nullptr) {
    return std::nullopt;
  }
  return page->VelquaAI玩法适配正式权重();
}

// Tries three sources in turn: the open page's formal weights, a profile generated for a sample
// play, and the general table. The explanation returned with the weights tells the user which one
// is on display.
VelquaAI显示权重 读取当前VelquaAI自动适配预览权重(QWidget* 当前页面) {
  using namespace VelquaAI权重设置对话框_文件;
  if (std::optional<VelquaAI权重映射> formal = 读取页面玩法适配权重(当前页面)) {
    return {规范化VelquaAI权重映射(*formal),
            QStringLiteral(
                "当前明细显示正在查看的趋势图自动适配比例；不同彩种、玩法和样本量会自动微调。")};
  }
  try {
    // A high-frequency one-star dan profile stands in until a trend chart exists.
    const VelquaAI玩法适配档案 profile = VelquaAI玩法适配器().生成适配档案(
        QStringLiteral("ffc"), QStringLiteral("分分彩"), 1, QStringLiteral("个位"),
        QStringLiteral("胆码同屏"), std::vector<std::size_t>{360, 360},
        std::vector<double>{10.0, 12.0}, std::vector<long long>{1, 1});
    return {规范化VelquaAI权重映射(profile.正式权重映射),
            QStringLiteral("当前还没有可读取的趋势图，明细先显示高频一星胆码的自动适配预览。")};
  } catch (const std::exception& error) {
    权重日志()->warn("读取VelquaAI自动适配预览权重失败：{}", error.what());
  }
  // Reached only when generating the sample profile threw, so the dialog still has proportions to
  // show.
  return {
      读取VelquaAI通用权重比例(),
      QStringLiteral(
          "当前还没有可读取的趋势图，明细先显示通用基础比例；实际分析时会按当前玩法自动适配。")};
}

// Text other than the general and custom names takes the automatic path, including a strategy this
// code does not know.
VelquaAI显示权重 读取VelquaAI策略显示权重(const QString& 权重策略,
                                          const VelquaAI权重映射& 自定义权重, QWidget* 当前页面) {
  using namespace VelquaAI权重设置对话框_文件;
  if (权重策略 == kGeneral) {
    return {读取VelquaAI通用权重比例(),
            QStringLiteral("当前明细显示 V2.0 通用比例；保存后VelquaAI不会按彩种和玩法微调。")};
  }
  if (权重策略 == kCustom) {
    return {补全VelquaAI自定义权重草稿(自定义权重),
            QStringLiteral("当前明细可编辑；保存后VelquaAI会使用这 10 项自定义比例。")};
  }
  return 读取当前VelquaAI自动适配预览权重(当前页面);
}

void 系统设置保存后刷新权重结果(const VelquaAI权重设置依赖& 依赖) {
  using namespace VelquaAI权重设置对话框_文件;
  const auto status = [&](const QString& text) {
    if (依赖.状态消息) {
      依赖.状态消息(text, 4000);
    }
  };
  try {
    // Comes before the recomputation so that results cached under the earlier settings cannot be
    // picked up again. A failure here is logged and the page is still recomputed.
    清空趋势刷新结果缓存();
  } catch (const std::exception& error) {
    权重日志()->warn("清理趋势刷新缓存失败：{}", error.what());
  }
  // Declared outside the try block so the handler can tell whether a page had been found and leave
  // a note on it.
  VelquaAI推荐页面接口* page = nullptr;
  try {
    page = 推荐页面(依赖.当前页面 ? 依赖.当前页面() : nullptr);
    bool recomputed = false;
    if (page != nullptr) {
      // The order matters: a refresh still waiting is cancelled first, then the old recommendation
      // state is cleared, and only then is the new one computed. A false result means nothing was
      // recomputed, and the page's summary says the settings will apply to the next chart.
      page->_取消待执行趋势刷新();
      page->清除VelquaAI推荐状态();
      recomputed = page->_重新计算VelquaAI当前推荐();
      if (!recomputed) {
        page->设置趋势数据摘要(
            QStringLiteral("VelquaAI分析：推荐设置已更新，生成趋势图后自动应用。"));
      }
    }
    status(recomputed ? QStringLiteral("VelquaAI推荐设置已更新，当前推荐已重新计算")
                      : QStringLiteral("VelquaAI推荐设置已更新"));
  } catch (const std::exception& error) {
    权重日志()->warn("权重设置保存后刷新当前趋势图失败：{}", error.what());
    if (page != nullptr) {
      try {
        page->设置趋势数据摘要(
            QStringLiteral("VelquaAI分析：推荐设置已保存，当前推荐暂未重算，请重新生成趋势图。"));
      } catch (const std::exception&) {
        // The status bar below still tells the user.
      }
    }
    status(QStringLiteral("推荐设置已保存，当前推荐暂未重算"));
  }
}

QString VelquaAI权重输入框样式() {
  using T = 主题配置;
  // Each arg call fills the lowest placeholder numbers still open: the first takes %1 and %2, the
  // radius %3, and the last call's nine colours %4 to %12 in order. A new placeholder in the
  // middle shifts the colours after it.
  return QStringLiteral(
             "QFrame#weightRatioAdjustInput { background-color: %1; border: 1px solid %2; "
             "border-radius: %3px; }"
             "QDoubleSpinBox { color: %4; background: transparent; border: none; "
             "padding: 8px 8px 8px 12px; min-height: 38px; font-size: 13px; font-weight: 700; "
             "selection-background-color: %5; }"
             "QDoubleSpinBox:focus { color: %6; }"
             "QPushButton#weightIncreaseButton, QPushButton#weightDecreaseButton { color: %4; "
             "background-color: %5; border: none; border-left: 1px solid %7; font-size: 13px; "
             "font-weight: 900; }"
             "QPushButton#weightIncreaseButton { border-bottom: 1px solid %7; "
             "border-top-right-radius: %3px; }"
             "QPushButton#weightDecreaseButton { border-bottom-right-radius: %3px; }"
             "QPushButton#weightIncreaseButton:hover, QPushButton#weightDecreaseButton:hover { "
             "color: %8; background-color: %6; border-left-color: %6; }"
             "QPushButton#weightIncreaseButton:pressed, QPushButton#weightDecreaseButton:pressed "
             "{ color: %8; background-color: %9; }"
             "QPushButton#weightIncreaseButton:disabled, "
             "QPushButton#weightDecreaseButton:disabled { color: %10; background-color: %11; "
             "border-left-color: %12; }")
      .arg(T::输入框色, T::边框亮色)
      .arg(T::圆角小)
      .arg(T::文本色, T::主色深, T::强调色, T::主色, T::背景色, T::主色浅, T::次要文本色,
           T::按钮默认色, T::边框色);
}

// Keeps the opened record untouched for the later comparison, while the draft starts as a
// normalised copy of its custom weights. Both must be set before the page is built, because the
// inputs read the draft.
VelquaAIWeightSettingsDialog::VelquaAIWeightSettingsDialog(const 软件设置& 设置,
                                                           VelquaAI权重设置依赖 依赖,
                                                           QWidget* parent)
    : SettingsDialogShell(QStringLiteral("VelquaAI评分与历史融合设置"), 760, 680, parent),
      m_opened(设置),
      m_deps(std::move(依赖)),
      m_draft(规范化VelquaAI权重映射(设置.VelquaAI自定义权重)) {
  主布局()->addWidget(创建设置弹窗顶部区(
      QStringLiteral("VelquaAI评分与历史融合设置"),
      QStringLiteral("调整当前规则评分比例，并决定历史成绩是否作为有限校正分参与最终推荐。"),
      QStringLiteral("推荐逻辑"), this));
  主布局()->addWidget(_创建VelquaAI权重设置页(设置), 1);
  添加保存取消按钮();
}

// Creates the controls and stores their pointers in m_controls, which the refresh methods use
// without null checks. Those methods may therefore run only after every control exists.
QScrollArea* VelquaAIWeightSettingsDialog::_创建VelquaAI权重设置页(const 软件设置& 设置) {
  using namespace VelquaAI权重设置对话框_文件;
  const auto [scroll, content, column] = 创建设置滚动页(this);

  auto [fusion_group, fusion] = 创建系统设置分组(
      QStringLiteral("历史融合"),
      QStringLiteral("启用后，当前同屏2到10张图全部参与历史验证。历史成绩只提供有限校正分，样本不足"
                     "或近期转弱时不会强行改选。"),
      content);
  auto* fusion_row = new QHBoxLayout;
  fusion_row->setSpacing(12);
  fusion_row->addWidget(设置行标签(QStringLiteral("参与最终推荐"), fusion_group));
  fusion_row->addStretch();
  m_controls.历史融合启用 = new QPushButton(fusion_group);
  m_controls.历史融合启用->setCheckable(true);
  m_controls.历史融合启用->setFixedSize(88, 32);
  m_controls.历史融合启用->setCursor(Qt::PointingHandCursor);
  m_controls.历史融合启用->setStyleSheet(系统设置开关按钮样式());
  m_controls.历史融合启用->setChecked(设置.VelquaAI历史融合启用);
  m_controls.历史融合模式 = 选项列表(VelquaAI历史融合模式列表(), 设置.VelquaAI历史融合模式,
                                     QStringLiteral("均衡"), 150, fusion_group);
  fusion_row->addWidget(m_controls.历史融合启用);
  fusion_row->addWidget(m_controls.历史融合模式);
  fusion->addLayout(fusion_row);
  m_controls.历史融合说明 = 设置说明标签(QString(), fusion_group);
  fusion->addWidget(m_controls.历史融合说明);
  column->addWidget(fusion_group);

  auto [strategy_group, strategy] = 创建系统设置分组(
      QStringLiteral("权重策略"),
      QStringLiteral("选择VelquaAI评分采用系统自动适配、通用比例，还是用户自定义比例。"), content);
  auto* strategy_row = new QHBoxLayout;
  strategy_row->setSpacing(12);
  strategy_row->addWidget(设置行标签(QStringLiteral("当前策略"), strategy_group));
  strategy_row->addStretch();
  m_controls.权重策略 = 选项列表(VelquaAI权重策略列表(), 设置.VelquaAI权重策略,
                                 QStringLiteral("自动适配"), 220, strategy_group);
  strategy_row->addWidget(m_controls.权重策略);
  strategy->addLayout(strategy_row);
  m_controls.策略说明 = 设置说明标签(QString(), strategy_group);
  strategy->addWidget(m_controls.策略说明);
  column->addWidget(strategy_group);

  auto [detail_group, detail] = 创建系统设置分组(
      QStringLiteral("权重比例明细"),
      QStringLiteral("每一项代表VelquaAI评分时关注的维度；保存时会自动把总和整理成 100%。"),
      content);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(18);
  grid->setVerticalSpacing(12);
  // Needs the strategy combo box to be filled already, since its current text decides which
  // proportions the inputs start with.
  const VelquaAI显示权重 shown = 读取VelquaAI策略显示权重(
      m_controls.权重策略->currentText(), m_draft, m_deps.当前页面 ? m_deps.当前页面() : nullptr);
  const QString input_style = VelquaAI权重输入框样式();
  const QStringList& names = VelquaAI权重名称列表();
  for (int i = 0; i < names.size(); ++i) {
    const QString& name = names[i];
    auto* label = new QLabel(name, detail_group);
    label->setMinimumHeight(42);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; border: none; "
                                        "background: transparent;")
                             .arg(主题配置::文本色));
    auto* input = new WeightRatioAdjustInput(name, 取值(shown.权重, name, 0.0), detail_group);
    input->setStyleSheet(input_style);
    input->setMinimumSize(168, 46);
    input->setToolTip(name + QStringLiteral("权重比例，右侧蓝色 ▲ / ▼ 按钮每次调整 1%。"));
    // Places the first five names in the left pair of columns and the rest in the right pair.
    // Index 7, for example, goes to row 2 with its label in column 2 and its input in column 3.
    const int grid_column = i < 5 ? 0 : 2;
    grid->addWidget(label, i % 5, grid_column);
    grid->addWidget(input, i % 5, grid_column + 1);
    // Connected after the input has its starting value, so construction does not count as an edit.
    connect(input, &WeightRatioAdjustInput::valueChanged, this,
            [this] { _处理VelquaAI权重明细变化(); });
    m_controls.权重输入框.emplace_back(name, input);
  }
  detail->addLayout(grid);
  m_controls.总和标签 = new QLabel(detail_group);
  m_controls.总和标签->setWordWrap(true);
  m_controls.总和标签->setMinimumHeight(28);
  detail->addWidget(m_controls.总和标签);
  column->addWidget(detail_group);
  column->addStretch();

  connect(m_controls.历史融合启用, &QPushButton::toggled, this, [this] { 刷新历史融合状态(); });
  connect(m_controls.历史融合模式, &QComboBox::currentTextChanged, this,
          [this] { 刷新历史融合状态(); });
  connect(m_controls.权重策略, &QComboBox::currentTextChanged, this,
          [this] { _切换VelquaAI权重策略明细(); });
  // The signals fire only on a later change, so both refreshes are run once by hand to set the
  // first texts, the enabled and read-only states and the sum.
  刷新历史融合状态();
  _切换VelquaAI权重策略明细();
  return scroll;
}

// Switching fusion off only disables the mode box. Its choice stays selected and is still saved,
// so switching back on restores it.
void VelquaAIWeightSettingsDialog::刷新历史融合状态() {
  using namespace VelquaAI权重设置对话框_文件;
  const bool on = m_controls.历史融合启用->isChecked();
  m_controls.历史融合启用->setText(on ? QStringLiteral("已启用") : QStringLiteral("已关闭"));
  m_controls.历史融合模式->setEnabled(on);
  m_controls.历史融合说明->setText(
      on ? 融合模式说明(m_controls.历史融合模式->currentText())
         : QStringLiteral("关闭后，历史成绩仍可在详情中查看，但不会改变当前规则评分和推荐高亮。"));
}

void VelquaAIWeightSettingsDialog::_切换VelquaAI权重策略明细() {
  using namespace VelquaAI权重设置对话框_文件;
  const QString strategy = m_controls.权重策略->currentText();
  // Under the custom strategy this reads the draft back, so edits return after a look at another
  // strategy.
  const VelquaAI显示权重 shown =
      读取VelquaAI策略显示权重(strategy, m_draft, m_deps.当前页面 ? m_deps.当前页面() : nullptr);
  for (const auto& [name, input] : m_controls.权重输入框) {
    // Blocked, so showing another strategy's proportions never reaches the draft.
    const QSignalBlocker blocker(input);
    input->setValue(取值(shown.权重, name, 0.0));
    input->setReadOnly(strategy != kCustom);
  }
  m_controls.策略说明->setText(shown.说明);
  // The blocked inputs reported no change, so the sum has to be refreshed explicitly here.
  _刷新VelquaAI权重总和标签();
}

void VelquaAIWeightSettingsDialog::_处理VelquaAI权重明细变化() {
  using namespace VelquaAI权重设置对话框_文件;
  // Under the other strategies the inputs hold borrowed proportions, which must not replace the
  // user's draft. Under the custom one the draft is rebuilt from all inputs, not just the edited
  // one, so names filled in for display join it.
  if (m_controls.权重策略->currentText() == kCustom) {
    m_draft.clear();
    for (const auto& [name, input] : m_controls.权重输入框) {
      m_draft.emplace_back(name, input->value());
    }
  }
  _刷新VelquaAI权重总和标签();
}

double VelquaAIWeightSettingsDialog::当前总和() const {
  double sum = 0.0;
  for (const auto& entry : m_controls.权重输入框) {
    sum += entry.second->value();
  }
  return sum;
}

void VelquaAIWeightSettingsDialog::_刷新VelquaAI权重总和标签() {
  const double sum = 当前总和();
  QString text = QStringLiteral("当前总和：") + QString::number(sum, 'f', 2) + QStringLiteral("%");
  // The tolerance absorbs floating-point residue from adding the inputs: 100.004 counts as
  // balanced, while 100.5 adds the rescaling notice and the warning colour.
  const bool balanced = std::abs(sum - 100.0) <= 0.01;
  if (!balanced) {
    text += QStringLiteral("。保存时会自动按比例整理为 100%。");
  }
  m_controls.总和标签->setText(text);
  m_controls.总和标签->setStyleSheet(
      系统设置状态条样式(balanced ? 主题配置::成功色 : 主题配置::警告色));
}

// Starts from the opened record, so settings this dialog does not show pass through unchanged.
VelquaAI权重保存结果 VelquaAIWeightSettingsDialog::采集设置() const {
  using namespace VelquaAI权重设置对话框_文件;
  VelquaAI权重保存结果 result;
  软件设置& 设置 = result.设置;
  设置 = m_opened;
  设置.VelquaAI权重策略 = m_controls.权重策略->currentText();
  设置.VelquaAI历史融合启用 = m_controls.历史融合启用->isChecked();
  设置.VelquaAI历史融合模式 = m_controls.历史融合模式->currentText();
  VelquaAI权重映射 current;
  for (const auto& [name, input] : m_controls.权重输入框) {
    current.emplace_back(name, input->value());
  }
  const bool custom = 设置.VelquaAI权重策略 == kCustom;
  // Only the custom strategy saves what the inputs show. Under another strategy the draft is saved
  // instead, so choosing the general proportions does not wipe the user's own.
  设置.VelquaAI自定义权重 = 规范化VelquaAI权重映射(custom ? current : m_draft);
  // Both sides are normalised before comparison, so a stored set that merely did not add up to 100
  // is not reported as a change.
  result.有变化 = 设置.VelquaAI权重策略 != m_opened.VelquaAI权重策略 ||
                  规范化VelquaAI权重映射(m_opened.VelquaAI自定义权重) != 设置.VelquaAI自定义权重 ||
                  设置.VelquaAI历史融合启用 != m_opened.VelquaAI历史融合启用 ||
                  设置.VelquaAI历史融合模式 != m_opened.VelquaAI历史融合模式;
  // Tells the caller that typed values were scaled: custom inputs adding up to 120 set it, while
  // other strategies leave it false whatever their sum.
  result.已整理 = custom && std::abs(当前总和() - 100.0) > 0.01;
  return result;
}
