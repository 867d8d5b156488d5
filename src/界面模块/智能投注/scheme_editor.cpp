/*
 * Builds a form for one betting scheme, fills it from a loaded scheme, writes the fields back into
 * it and shows a live money estimate. load_scheme copies the scheme into m_current_scheme and
 * fills the widgets; their change signals lead to refresh_money_preview, which works on a separate
 * copy in a background task. Saving collects the fields into the held scheme, checks them and
 * emits save_requested. Two flags, m_editing and m_auto_betting_locked, decide together which
 * controls are usable, and m_loading silences the signals while the form is being filled. The
 * platform id and the scheme's star level decide whether a custom amount may be used.
 */
#include "界面模块/智能投注/scheme_editor.h"

#include "common/后台任务.h"
#include "common/金额文本.h"
#include "数据模块/betting_core.h"
#include "数据模块/betting_strategy_dispatcher.h"
#include "数据模块/scientific_betting_core.h"
#include "界面模块/主题配置.h"
#include "界面模块/智能投注/scheme_editor_fields.h"
#include "界面模块/智能投注/scheme_money_preview.h"
#include "界面模块/通用组件/消息弹窗.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace scheme_editor_cpp {

using betting_scheme::BettingScheme;
namespace fields = scheme_editor_fields;

// This text is also data: collected_amount_mode returns it and it is stored in the scheme's
// amount_mode, so changing the wording changes what gets saved.
const QString kCustomMode = QStringLiteral("自定义金额");
// Fallback when a scheme's stored amount mode is not in the stake table, or when the combo box has
// no current text.
const QString kDefaultTier = QStringLiteral("2角");
// Replaces any strategy name that is not in ANALYSIS_STRATEGIES, both when loading and when
// collecting.
const QString kDefaultStrategy = QStringLiteral("多窗均衡");
const QString kReadOnlyBanner = QStringLiteral("只读预览 — 双击方案或点击编辑按钮进入编辑模式");
const QString kEditingBanner = QStringLiteral("编辑中 — 修改完成后点击保存或取消");
const QString kLockedBanner =
    QStringLiteral("自动投注运行中 — 方案设定已锁定，关闭自动投注后可编辑");
const QString kPrizeTooltip =
    QStringLiteral("当前星级在 2 元档下一倍命中的返奖；登录平台后优先使用平台规则。");

// Used for the read-only and the locked banner alike, so those two modes differ by text and not by
// colour.
QString quiet_banner_style() {
  return QStringLiteral(
             "QLabel#modeBanner { background: %1; color: %2; font-size: 12px;"
             " border-bottom: 1px solid %3; }")
      .arg(主题配置::边框色, 主题配置::文本色, 主题配置::边框亮色);
}

QString editing_banner_style() {
  return QStringLiteral(
      "QLabel#modeBanner { background: #1a3a2a; color: #4ade80; font-size: 12px;"
      " font-weight: bold; border-bottom: 2px solid #4ade80; }");
}

// A decimal without trailing fractional zeros: 8, 10, 7.5.
QString plain_number(const Decimal& value) {
  // Zeros are cut only behind a decimal point, so 100 stays 100, while 7.50 becomes 7.5 and 8.000
  // loses its zeros and then the bare point. Text with an exponent is left alone, because its last
  // zeros belong to the exponent: 1.5E+10 would otherwise turn into 1.5E+1.
  QString text = value.to_qstring();
  if (text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('E'))) {
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  }
  return text;
}

// The comparison is exact and case-sensitive; it relies on set_platform_id having trimmed and
// lower-cased the id. An empty or unknown id returns false, which leaves the decision to the star
// level.
bool platform_without_custom_amount(const QString& platform_id) {
  return platform_id == QStringLiteral("teda") || platform_id == QStringLiteral("yida") ||
         platform_id == QStringLiteral("ruifeng");
}

// Read-only rather than disabled, so the user can still select and copy the text.
QLineEdit* read_only_field(QWidget* parent, const QString& text = {}) {
  auto* field = new QLineEdit(text, parent);
  field->setReadOnly(true);
  return field;
}

QCheckBox* risk_box(const QString& text, const QString& tooltip, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  box->setToolTip(tooltip);
  return box;
}

// Dims the cards outside edit mode: the page's background laid over them at
// 45 %, the same colours as drawing them at 55 % over it, but one fill per
// paint rather than the whole editor rendered into a pixmap first. It lies
// over the scroll area's viewport and lets the mouse through, so the wheel
// still scrolls.
class ReadOnlyVeil final : public QWidget {
 public:
  explicit ReadOnlyVeil(QWidget* viewport) : QWidget(viewport) {
    setObjectName(QStringLiteral("readOnlyVeil"));
    // The window's "QWidget { background }" rule would paint it opaque.
    setStyleSheet(QStringLiteral("background: transparent;"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // No layout manages the veil, so it takes the viewport's size here and follows later changes
    // through the event filter.
    setGeometry(viewport->rect());
    viewport->installEventFilter(this);
  }

 protected:
  // The resize is observed and not consumed: the base class result is passed on, so the viewport
  // still handles its own event.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
      setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
  }

  void paintEvent(QPaintEvent* event) override {
    QColor veil(主题配置::背景色);
    veil.setAlphaF(0.45f);
    // Fills just the exposed rectangle, so a small repaint below the veil does not cost a fill of
    // the whole viewport.
    QPainter(this).fillRect(event->rect(), veil);
  }
};

}  // namespace scheme_editor_cpp

// Warnings raised while saving go through this object instead of a direct message box call, so
// set_dialogs can put another one in its place.
void SchemeEditorDialogs::warn(QWidget* parent, const QString& title, const QString& text) {
  show_styled_message(parent, title, text, 消息类型::警告);
}

const QStringList& SchemeEditor::AMOUNT_MODES() {
  // The program's one stake table, in its order.
  static const QStringList modes = [] {
    QStringList names;
    for (const auto& tier : betting_core::AMOUNT_UNIT_STAKES()) names << tier.name;
    return names;
  }();
  return modes;
}

// Keys are lower-case platform ids and values are yuan. A platform that is absent has no minimum
// of its own, and the amount field then starts at 0.001.
const std::map<QString, Decimal>& SchemeEditor::CUSTOM_AMOUNT_MINIMUMS() {
  static const std::map<QString, Decimal> minimums = {{QStringLiteral("huizhong"), Decimal(8)},
                                                      {QStringLiteral("blueprint"), Decimal(10)}};
  return minimums;
}

// Serves both as the choices of the combo box and as the list of accepted values; a name added
// here is offered and also survives loading and saving.
const QStringList& SchemeEditor::ANALYSIS_STRATEGIES() {
  static const QStringList strategies = {QStringLiteral("多窗均衡"), QStringLiteral("长期稳态"),
                                         QStringLiteral("近期响应")};
  return strategies;
}

// Forwards to the preview code, so the editor and the estimate cannot disagree about which methods
// count as fixed strategies.
bool SchemeEditor::is_fixed_strategy_method(const QString& method) {
  return scheme_money_preview::is_fixed_strategy_method(method);
}

// Used for texts shown to the user. An unknown or empty id gets the neutral wording instead of
// showing the raw id.
QString SchemeEditor::platform_display_name(const QString& platform_id) {
  static const std::map<QString, QString> names = {
      {QStringLiteral("huizhong"), QStringLiteral("汇众")},
      {QStringLiteral("blueprint"), QStringLiteral("蓝图")},
      {QStringLiteral("ruifeng"), QStringLiteral("瑞丰")},
      {QStringLiteral("yida"), QStringLiteral("益达")},
      {QStringLiteral("teda"), QStringLiteral("泰达")}};
  const auto found = names.find(platform_id);
  return found != names.end() ? found->second : QStringLiteral("当前平台");
}

SchemeEditor::SchemeEditor(QWidget* parent, std::optional<QString> strategy_root)
    : QWidget(parent),
      m_strategy_dispatcher(
          std::make_unique<betting_strategy_dispatcher::BettingStrategyDispatcher>(
              std::move(strategy_root))),
      m_dialogs(std::make_unique<SchemeEditorDialogs>()) {
  using namespace scheme_editor_cpp;
  // The banner and the bottom bar are added to this outer layout, beside the scroll area and not
  // inside it, so they stay in view while the cards scroll.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  m_banner = new QLabel(kReadOnlyBanner, this);
  m_banner->setObjectName(QStringLiteral("modeBanner"));
  m_banner->setAlignment(Qt::AlignCenter);
  m_banner->setFixedHeight(28);
  outer->addWidget(m_banner);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setStyleSheet(主题配置::图表滚动区样式());
  // Put in place before its cards are made: moved there afterwards, every
  // card would be styled a second time.
  m_content = new QWidget();
  scroll->setWidget(m_content);
  auto* content = new QVBoxLayout(m_content);
  content->setContentsMargins(6, 8, 6, 4);
  content->setSpacing(8);
  content->addWidget(build_overview_card(m_content));
  content->addWidget(build_strategy_card(m_content));
  content->addWidget(build_risk_card(m_content));
  // Takes up spare height below the cards, so a tall window does not stretch them.
  content->addStretch(1);
  // Made after the content, so it lies above it.
  m_veil = new ReadOnlyVeil(scroll->viewport());
  outer->addWidget(scroll, 1);
  outer->addWidget(build_bottom_bar());

  // Connected after all cards and the bottom bar exist. The builders set default values, and with
  // the signals already connected those would start a preview while m_summary is still missing.
  connect_preview_signals();
  sync_number_change_period_enabled();
  // Ends construction in the not-editing state through the same path as later mode changes. It
  // touches the controls of every card and starts a first preview, so it has to come after all
  // widgets are built.
  exit_edit_mode();
}

// Asks a running preview to stop but does not wait for it. The task holds its own copies of the
// scheme and the dispatcher, so it does not read this object's members while computing.
SchemeEditor::~SchemeEditor() { m_preview_token.请求取消(); }

// Takes ownership. Null is ignored, which keeps m_dialogs non-null, as on_save_clicked uses it
// without a check.
void SchemeEditor::set_dialogs(std::unique_ptr<SchemeEditorDialogs> dialogs) {
  if (dialogs) m_dialogs = std::move(dialogs);
}

// ---- building ----

QFrame* SchemeEditor::build_overview_card(QWidget* parent) {
  using namespace scheme_editor_cpp;
  const fields::Card card = fields::card(QStringLiteral("方案概览"), {}, parent);
  QFrame* frame = card.frame;
  card.layout->addWidget(fields::sub_header(QStringLiteral("基础信息"), frame));
  QGridLayout* basics = fields::grid(8, 8, {{1, 2}, {3, 1}, {5, 1}});
  m_name = new QLineEdit(frame);
  m_name->setPlaceholderText(QStringLiteral("例如：万位5码3期"));
  m_source = read_only_field(frame, QStringLiteral("计划追号"));
  m_status = read_only_field(
      frame, betting_scheme::scheme_status_text(betting_scheme::SchemeStatus::Unconfigured));
  basics->addWidget(fields::caption(QStringLiteral("方案名称"), frame), 0, 0);
  basics->addWidget(m_name, 0, 1, 1, 5);
  basics->addWidget(fields::caption(QStringLiteral("方案来源"), frame), 1, 0);
  basics->addWidget(m_source, 1, 1, 1, 2);
  basics->addWidget(fields::caption(QStringLiteral("当前状态"), frame), 1, 3);
  basics->addWidget(m_status, 1, 4, 1, 2);
  card.layout->addLayout(basics);

  card.layout->addWidget(fields::divider(frame));
  card.layout->addWidget(fields::sub_header(QStringLiteral("投注内容"), frame));
  QGridLayout* content = fields::grid(8, 8, {{1, 1}, {3, 1}});
  m_play = read_only_field(frame);
  // Display field, but also an input: current_editor_star_level parses its text when no scheme is
  // loaded.
  m_star = read_only_field(frame);
  m_bet_count = read_only_field(frame);
  m_analysis_strategy = fields::choice_field(ANALYSIS_STRATEGIES(), 4, frame);
  m_analysis_strategy->setToolTip(QStringLiteral("选择计划出号菜谱使用的历史窗口和评分偏好"));
  m_rule = fields::choice_field(betting_scheme::NUMBER_CHANGE_RULE_OPTIONS(), 4, frame);
  m_rule->setToolTip(QStringLiteral("决定智能投注运行中什么时候重新生成号码"));
  m_rule->setCurrentText(betting_scheme::DEFAULT_NUMBER_CHANGE_RULE);
  // Page order matters: the placeholder is added first as index 0 and the spin box second as index
  // 1, and sync_number_change_period_enabled selects the pages by these numbers.
  m_period_stack = new QStackedWidget(frame);
  m_period_placeholder = read_only_field(m_period_stack);
  m_period_placeholder->setToolTip(QStringLiteral("当前换号规则不需要设置 N 期。"));
  m_period_placeholder->setEnabled(false);
  m_period = fields::whole_field(1, betting_scheme::MAX_BETTING_PERIOD_COUNT, 3,
                                 fields::kCountWidth, m_period_stack);
  m_period->setSuffix(QStringLiteral(" 期"));
  m_period_stack->addWidget(m_period_placeholder);
  m_period_stack->addWidget(m_period);
  fields::expand_from(m_period_stack, fields::kCountWidth);
  content->addWidget(fields::caption(QStringLiteral("玩法"), frame), 0, 0);
  content->addWidget(m_play, 0, 1);
  content->addWidget(fields::caption(QStringLiteral("星级"), frame), 0, 2);
  content->addWidget(m_star, 0, 3);
  content->addWidget(fields::caption(QStringLiteral("注数"), frame), 1, 0);
  content->addWidget(m_bet_count, 1, 1);
  content->addWidget(fields::caption(QStringLiteral("参数策略"), frame), 1, 2);
  content->addWidget(m_analysis_strategy, 1, 3);
  content->addWidget(fields::caption(QStringLiteral("换号规则"), frame), 2, 0);
  content->addWidget(m_rule, 2, 1);
  content->addWidget(fields::caption(QStringLiteral("换号期数"), frame), 2, 2);
  content->addWidget(m_period_stack, 2, 3);
  card.layout->addLayout(content);
  return frame;
}

QFrame* SchemeEditor::build_strategy_card(QWidget* parent) {
  using namespace scheme_editor_cpp;
  const fields::Card card = fields::card(
      QStringLiteral("投注策略"), QStringLiteral("金额模式和倍投方式决定每期投注多少。"), parent);
  QFrame* frame = card.frame;
  card.layout->addWidget(fields::sub_header(QStringLiteral("金额设置"), frame));
  QGridLayout* amounts = fields::grid(8, 8, {{2, 1}, {5, 1}});
  // One parent, so the two radios exclude each other.
  m_preset_radio = new QRadioButton(QStringLiteral("预设金额"), frame);
  m_preset_radio->setObjectName(QStringLiteral("amountModeRadio"));
  m_custom_radio = new QRadioButton(QStringLiteral("自定义金额"), frame);
  m_custom_radio->setObjectName(QStringLiteral("amountModeRadio"));
  // Together with the default tier this gives the form a valid amount mode before any scheme is
  // loaded.
  m_preset_radio->setChecked(true);
  m_tier = fields::choice_field(AMOUNT_MODES(), 4, frame);
  fields::expand_from(m_tier, fields::kFieldWidth);
  m_tier->setCurrentText(kDefaultTier);
  // The lower bound 0.001 is provisional; on_amount_mode_changed and load_amount replace it when
  // the platform has its own minimum.
  m_custom_amount = fields::decimal_field(0.001, 100000, 0.2, fields::kFieldWidth, 3,
                                          QStringLiteral(" 元"), frame);
  m_custom_amount->setEnabled(false);
  m_prize = fields::decimal_field(0, 10000000, 1980, fields::kFieldWidth, 3, QStringLiteral(" 元"),
                                  frame);
  m_prize->setToolTip(kPrizeTooltip);
  // Display only: refresh_actual_bonus_output fills it from the amount, the star level and the
  // prize, and nothing is collected from it.
  m_actual_prize = fields::output_field(fields::kFieldWidth, frame);
  m_actual_prize->setToolTip(
      QStringLiteral("按当前星级和金额档位折算后，本期命中一倍的实际返奖。"));
  amounts->addWidget(m_preset_radio, 0, 0);
  amounts->addWidget(m_tier, 0, 1, 1, 2);
  amounts->addWidget(m_custom_radio, 0, 3);
  amounts->addWidget(m_custom_amount, 0, 4, 1, 2);
  amounts->addWidget(fields::caption(QStringLiteral("2元一倍返奖"), frame), 1, 0);
  amounts->addWidget(m_prize, 1, 1, 1, 2);
  amounts->addWidget(fields::caption(QStringLiteral("当前命中返奖"), frame), 1, 3);
  amounts->addWidget(m_actual_prize, 1, 4, 1, 2);
  card.layout->addLayout(amounts);
  card.layout->addWidget(fields::note(
      QStringLiteral(
          "自定义金额暂仅开放五星方案，按 1 倍整单金额计算；其他星级继续使用预设元角分厘档"
          "位。保存方案时会按注数、金额、倍投倍数和当前命中返奖重新计算。"),
      frame));

  card.layout->addWidget(fields::divider(frame));
  card.layout->addWidget(fields::sub_header(QStringLiteral("倍投方式"), frame));
  m_method_section = new SchemeMethodSection(frame);
  card.layout->addWidget(m_method_section);
  // Signal connected to signal: the request is passed on unchanged, so whoever uses the editor
  // does not need to know the method section.
  connect(m_method_section, &SchemeMethodSection::open_betting_tool_requested, this,
          &SchemeEditor::open_betting_tool_requested);
  return frame;
}

QFrame* SchemeEditor::build_risk_card(QWidget* parent) {
  using namespace scheme_editor_cpp;
  const fields::Card card = fields::card(
      QStringLiteral("风控条件"),
      QStringLiteral("触发后只结束当前这一轮并重新开始；整轮总停手请用账号面板的止盈/亏损。"),
      parent);
  QFrame* frame = card.frame;
  QGridLayout* risks = fields::grid(6, 8, {{2, 1}, {5, 1}});
  // The first five conditions are each a checkbox with a value field beside it. The checkbox
  // decides whether the field can be edited, and both are stored in the scheme separately.
  m_max_period_box =
      risk_box(QStringLiteral("本轮最大期数"),
               QStringLiteral("本轮最多追投期数；触发后本轮倍投归档并重新开始。"), frame);
  m_max_period = fields::whole_field(1, betting_scheme::MAX_BETTING_PERIOD_COUNT, 20,
                                     fields::kCountWidth, frame);
  m_max_capital_box =
      risk_box(QStringLiteral("本轮最大本金"),
               QStringLiteral("本轮最大投入本金；触发后本轮倍投归档并重新开始。"), frame);
  m_max_capital =
      fields::decimal_field(0, 10000000, 500, fields::kFieldWidth, 3, QStringLiteral(" 元"), frame);
  m_stop_profit_box = risk_box(QStringLiteral("本轮盈利重算"),
                               QStringLiteral("本轮盈利达到目标后归档重算。"), frame);
  m_stop_profit =
      fields::decimal_field(0, 10000000, 0, fields::kFieldWidth, 3, QStringLiteral(" 元"), frame);
  m_stop_loss_box = risk_box(
      QStringLiteral("本轮亏损上限"),
      QStringLiteral("本轮亏损达到上限后归档重算；整轮总停手请用账号面板的整轮亏损。"), frame);
  m_stop_loss =
      fields::decimal_field(0, 10000000, 300, fields::kFieldWidth, 3, QStringLiteral(" 元"), frame);
  m_miss_box = risk_box(QStringLiteral("本轮连挂重算"),
                        QStringLiteral("本轮连续未中达到次数后归档重算。"), frame);
  m_max_miss = fields::whole_field(0, 200, 5, fields::kCountWidth, frame);
  // A plain switch with no value field, which is why it is left out of the loop below and out of
  // sync_risk_controls_enabled.
  m_math_stop = risk_box(QStringLiteral("本轮数学不可达重算"),
                         QStringLiteral("本轮倍投在数学上已无法回本时归档重算。"), frame);
  for (QCheckBox* box :
       {m_max_period_box, m_max_capital_box, m_stop_profit_box, m_stop_loss_box, m_miss_box}) {
    box->setObjectName(QStringLiteral("riskToggleBox"));
  }
  risks->addWidget(m_max_period_box, 0, 0);
  risks->addWidget(m_max_period, 0, 1);
  risks->addWidget(m_max_capital_box, 0, 3);
  risks->addWidget(m_max_capital, 0, 4);
  risks->addWidget(m_stop_profit_box, 1, 0);
  risks->addWidget(m_stop_profit, 1, 1);
  risks->addWidget(m_stop_loss_box, 1, 3);
  risks->addWidget(m_stop_loss, 1, 4);
  risks->addWidget(m_miss_box, 2, 0);
  risks->addWidget(m_max_miss, 2, 1);
  risks->addWidget(m_math_stop, 2, 3, 1, 2);
  card.layout->addLayout(risks);
  return frame;
}

QFrame* SchemeEditor::build_bottom_bar() {
  auto* bar = new QFrame(this);
  bar->setObjectName(QStringLiteral("bottomSaveBar"));
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(12, 8, 12, 8);
  layout->setSpacing(12);
  // This wording stays until the first preview finishes or building one fails.
  m_summary = new QLabel(QStringLiteral("预计单期投入：等待计算    最坏本金占用：等待计算"), bar);
  m_summary->setObjectName(QStringLiteral("summaryText"));
  m_summary->setWordWrap(true);
  m_summary->setMinimumWidth(220);
  m_summary->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  m_cancel = new QPushButton(QStringLiteral("取消"), bar);
  m_cancel->setObjectName(QStringLiteral("secondaryButton"));
  m_cancel->setMinimumWidth(80);
  m_save = new QPushButton(QStringLiteral("保存"), bar);
  m_save->setObjectName(QStringLiteral("primaryButton"));
  m_save->setMinimumWidth(80);
  layout->addWidget(m_summary, 1);
  layout->addWidget(m_cancel);
  layout->addWidget(m_save);
  connect(m_save, &QPushButton::clicked, this, [this] { on_save_clicked(); });
  connect(m_cancel, &QPushButton::clicked, this, [this] { on_cancel_clicked(); });
  return bar;
}

// Each money-relevant input ends in refresh_money_preview. The scheme name is not connected, since
// it has no bearing on the amounts.
void SchemeEditor::connect_preview_signals() {
  const auto preview = [this] { refresh_money_preview(); };
  connect(m_analysis_strategy, &QComboBox::currentIndexChanged, this, preview);
  // The period page is switched first, so the field that belongs to the new rule is already in
  // place when the preview collects the values.
  connect(m_rule, &QComboBox::currentIndexChanged, this, [this] {
    sync_number_change_period_enabled();
    refresh_money_preview();
  });
  connect(m_period, &QSpinBox::valueChanged, this, preview);
  // The live prize follows the amount: payouts are observed per amount and stake.
  const auto prize_follows = [this] {
    // Stays silent while load_scheme fills the fields, which emits the request once itself at the
    // end, and while there is no scheme to apply a prize to.
    if (!m_loading && m_current_scheme) Q_EMIT platform_prize_wanted();
  };
  connect(m_tier, &QComboBox::currentIndexChanged, this, preview);
  connect(m_tier, &QComboBox::currentIndexChanged, this, prize_follows);
  connect(m_custom_amount, &QDoubleSpinBox::valueChanged, this, preview);
  connect(m_custom_amount, &QDoubleSpinBox::valueChanged, this, prize_follows);
  // A changed prize refreshes the preview but does not ask for the platform prize again; the
  // answer to that request would overwrite what was just typed.
  connect(m_prize, &QDoubleSpinBox::valueChanged, this, preview);
  for (QRadioButton* radio : {m_preset_radio, m_custom_radio}) {
    // Switching the mode toggles both radios, so this runs twice: once for the one switched off
    // and once for the one switched on. The check on "checked" keeps the prize request to one per
    // switch, and the second preview cancels the first.
    connect(radio, &QRadioButton::toggled, this, [this, prize_follows](bool checked) {
      on_amount_mode_changed();
      refresh_money_preview();
      if (checked) prize_follows();
    });
  }
  for (QCheckBox* box : {m_max_period_box, m_max_capital_box, m_stop_profit_box, m_stop_loss_box,
                         m_miss_box, m_math_stop}) {
    // One handler serves all six boxes, because sync_risk_controls_enabled recomputes every value
    // field from its own checkbox.
    connect(box, &QCheckBox::toggled, this, [this] {
      sync_risk_controls_enabled();
      refresh_money_preview();
    });
  }
  for (QSpinBox* spin : {m_max_period, m_max_miss}) {
    connect(spin, &QSpinBox::valueChanged, this, preview);
  }
  for (QDoubleSpinBox* spin : {m_max_capital, m_stop_profit, m_stop_loss}) {
    connect(spin, &QDoubleSpinBox::valueChanged, this, preview);
  }
  connect(m_method_section, &SchemeMethodSection::preview_inputs_changed, this, preview);
}

// ---- modes ----

void SchemeEditor::show_mode(Mode mode) {
  using namespace scheme_editor_cpp;
  switch (mode) {
    case Mode::ReadOnly:
      m_banner->setText(kReadOnlyBanner);
      break;
    case Mode::Editing:
      m_banner->setText(kEditingBanner);
      break;
    case Mode::Locked:
      m_banner->setText(kLockedBanner);
      break;
  }
  // Of the three modes, Editing alone gets the green banner and an uncovered form; ReadOnly and
  // Locked both lie under the veil.
  m_banner->setStyleSheet(mode == Mode::Editing ? editing_banner_style() : quiet_banner_style());
  m_veil->setVisible(mode != Mode::Editing);
}

void SchemeEditor::enter_edit_mode() {
  // The lock wins over the request: while automatic betting runs, the form stays disabled and the
  // banner shows the locked text instead of the editing one.
  m_editing = !m_auto_betting_locked;
  set_controls_enabled();
  show_mode(m_editing ? Mode::Editing : Mode::Locked);
}

void SchemeEditor::exit_edit_mode() {
  m_editing = false;
  set_controls_enabled();
  // Leaving edit mode falls back to the locked banner if the lock is still held, so the user sees
  // why the form cannot be edited.
  show_mode(m_auto_betting_locked ? Mode::Locked : Mode::ReadOnly);
}

// Both directions end edit mode. Taking the lock in the middle of an edit disables the form at
// once but leaves the field contents as they are.
void SchemeEditor::set_auto_betting_locked(bool locked) {
  m_auto_betting_locked = locked;
  // Releasing the lock never enters edit mode.
  m_editing = false;
  set_controls_enabled();
  show_mode(locked ? Mode::Locked : Mode::ReadOnly);
}

// Works from coarse to fine: everything is first switched by the common state, then the three sync
// methods below disable what the current choices do not use. Called before the loop, their result
// would be overwritten, and for example the amount field of the unselected mode would become
// editable.
void SchemeEditor::set_controls_enabled() {
  const bool enabled = m_editing && !m_auto_betting_locked;
  for (QWidget* control : std::initializer_list<QWidget*>{m_name,
                                                          m_tier,
                                                          m_custom_amount,
                                                          m_prize,
                                                          m_analysis_strategy,
                                                          m_rule,
                                                          m_period,
                                                          m_max_period,
                                                          m_max_capital,
                                                          m_stop_profit,
                                                          m_stop_loss,
                                                          m_max_miss,
                                                          m_max_period_box,
                                                          m_max_capital_box,
                                                          m_stop_profit_box,
                                                          m_stop_loss_box,
                                                          m_miss_box,
                                                          m_math_stop,
                                                          m_save,
                                                          m_cancel,
                                                          m_preset_radio,
                                                          m_custom_radio}) {
    control->setEnabled(enabled);
  }
  m_method_section->set_editing(enabled);
  on_amount_mode_changed();
  sync_risk_controls_enabled();
  sync_number_change_period_enabled();
  // Changing the enabled state sends no value signal, so the preview has to be started explicitly.
  refresh_money_preview();
}

// ---- amount ----

int SchemeEditor::current_editor_star_level() const {
  if (m_current_scheme) {
    // A stored level of 0 is treated as not set and becomes 3; other values are forced into 1 to
    // 5, so 7 gives 5 and -1 gives 1.
    const int star = m_current_scheme->star_level == 0 ? 3 : m_current_scheme->star_level;
    return std::clamp(star, 1, 5);
  }
  bool ok = false;
  const int star = m_star->text().trimmed().toInt(&ok);
  // Text that is empty or not a number gives 3. A literal 0 does parse and is clamped to 1, unlike
  // a stored 0 above.
  return ok ? std::clamp(star, 1, 5) : 3;
}

// Two conditions have to hold: the platform is not on the excluded list, and betting_core accepts
// the star level. Radio state, collected mode and loading all ask here, so they follow one rule.
bool SchemeEditor::custom_amount_allowed_for_current_scheme() const {
  return !scheme_editor_cpp::platform_without_custom_amount(m_platform_id) &&
         betting_core::custom_amount_allowed_for_star(current_editor_star_level());
}

// An empty result means that the platform sets no minimum, which is different from a minimum of 0.
std::optional<Decimal> SchemeEditor::platform_custom_minimum() const {
  const auto found = CUSTOM_AMOUNT_MINIMUMS().find(m_platform_id);
  if (found == CUSTOM_AMOUNT_MINIMUMS().end()) return std::nullopt;
  return found->second;
}

// Recomputes the whole amount section from the platform, the star level, the chosen radio and the
// edit state. It can be called repeatedly, and has to run after any of these changes.
void SchemeEditor::on_amount_mode_changed() {
  using namespace scheme_editor_cpp;
  const bool allowed = custom_amount_allowed_for_current_scheme();
  const std::optional<Decimal> minimum = platform_custom_minimum();
  // QDoubleSpinBox raises a value that lies below a new minimum. With the minimum 8, a field at
  // 0.2 jumps to 8 and sends valueChanged.
  m_custom_amount->setMinimum(minimum ? minimum->to_double() : 0.001);
  // The custom mode may become unavailable while selected, for example after a platform change;
  // the form then falls back to the preset tier. Both radios are blocked because checking one
  // unchecks the other, and either toggled signal would call this method again from within itself.
  if (m_custom_radio->isChecked() && !allowed) {
    const QSignalBlocker preset(m_preset_radio);
    const QSignalBlocker custom(m_custom_radio);
    m_preset_radio->setChecked(true);
  }
  const bool editing = m_editing && !m_auto_betting_locked;
  m_preset_radio->setEnabled(editing);
  m_custom_radio->setEnabled(allowed && editing);
  // Tier and custom amount exclude each other: the field of the unselected mode is disabled but
  // keeps its value, so switching back restores it.
  m_tier->setEnabled(m_preset_radio->isChecked() && editing);
  m_custom_amount->setEnabled(m_custom_radio->isChecked() && allowed && editing);

  const QString name = platform_display_name(m_platform_id);
  const QString minimum_hint =
      minimum ? QStringLiteral("%1五星自定义最低可输入 %2 元").arg(name, plain_number(*minimum))
              : QString();
  if (allowed) {
    m_custom_radio->setToolTip(QStringLiteral("五星方案可使用自定义整单金额。") + minimum_hint +
                               QStringLiteral("。"));
    m_custom_amount->setToolTip(
        QStringLiteral("自定义金额按 1 倍整单金额填写；本期投入 = 自定义金额 × 倍数。") +
        minimum_hint + QStringLiteral("。") +
        QStringLiteral("汇众真实投注若被平台判为单挑，最高中奖利润按平台当前上限执行。"));
  } else if (platform_without_custom_amount(m_platform_id)) {
    m_custom_radio->setToolTip(
        QStringLiteral("瑞丰、益达、泰达不支持五星自定义金额，请使用预设元角分厘档位。"));
    m_custom_amount->setToolTip(QStringLiteral("当前平台不提供自定义金额投注功能。"));
  } else {
    m_custom_radio->setToolTip(QStringLiteral("自定义金额暂仅开放五星方案。"));
    m_custom_amount->setToolTip(QStringLiteral("当前星级请使用预设元角分厘金额。"));
  }
  // Mode, star level and platform all influence the payout, so it is recalculated here as well.
  // This also works during loading, when refresh_money_preview returns early.
  refresh_actual_bonus_output();
}

QString SchemeEditor::collected_amount_mode() const {
  // The radio alone is not enough: if the custom amount is not allowed for this scheme, the tier
  // is returned, so a disallowed mode cannot be collected.
  if (m_custom_radio->isChecked() && custom_amount_allowed_for_current_scheme()) {
    return scheme_editor_cpp::kCustomMode;
  }
  const QString tier = m_tier->currentText();
  return tier.isEmpty() ? scheme_editor_cpp::kDefaultTier : tier;
}

void SchemeEditor::load_amount(const betting_scheme::BettingScheme& scheme) {
  using namespace scheme_editor_cpp;
  const std::optional<Decimal> minimum = platform_custom_minimum();
  // The range is set before the value, because setValue clamps to the range in force at that
  // moment.
  m_custom_amount->setMinimum(minimum ? minimum->to_double() : 0.001);
  // The stored custom amount is shown whatever the mode, so that a scheme
  // whose custom amount is not allowed here keeps it when saved.
  m_custom_amount->setValue(scheme.custom_amount.to_double());
  // A scheme stored with the custom mode that may not use it here is shown as preset. Its mode
  // name is not in the tier table, so the default tier gets selected.
  if (betting_core::is_custom_amount_mode(scheme.amount_mode) &&
      custom_amount_allowed_for_current_scheme()) {
    m_custom_radio->setChecked(true);
  } else {
    m_preset_radio->setChecked(true);
    const QString tier = scheme.amount_mode.trimmed();
    m_tier->setCurrentText(AMOUNT_MODES().contains(tier) ? tier : kDefaultTier);
  }
}

// Fills a throwaway scheme with just the fields that matter for the stake, so the held scheme is
// not changed. The dispatcher turns it into a unit stake, and betting_core converts the prize for
// that stake and star level.
void SchemeEditor::refresh_actual_bonus_output() {
  try {
    betting_scheme::BettingScheme probe;
    probe.star_level = current_editor_star_level();
    // At least one bet, so a scheme with no numbers yet still yields a unit stake; a count of 0
    // becomes 1.
    probe.bet_count = m_current_scheme ? std::max<std::int64_t>(1, m_current_scheme->bet_count) : 1;
    probe.calculation_bet_count = 0;
    probe.amount_mode = collected_amount_mode();
    probe.custom_amount = scheme_editor_fields::decimal_of(m_custom_amount);
    probe.odds_prize = scheme_editor_fields::decimal_of(m_prize);
    const Decimal unit =
        betting_strategy_dispatcher::BettingStrategyDispatcher::_get_unit_stake(probe);
    const Decimal payout =
        betting_core::payout_from_star_and_unit_stake(probe.odds_prize, probe.star_level, unit);
    m_actual_prize->setText(金额文本(payout) + QStringLiteral(" 元"));
  } catch (...) {
    // Half-finished input may make the calculation throw. The dashes replace the old figure, which
    // would no longer match the fields.
    m_actual_prize->setText(QStringLiteral("--"));
  }
}

void SchemeEditor::set_prize_source_hint(const QString& text) {
  // The general explanation stays in the tooltip and the source goes on a second line; an empty
  // hint leaves just the explanation.
  const QString trimmed = text.trimmed();
  m_prize->setToolTip(trimmed.isEmpty()
                          ? scheme_editor_cpp::kPrizeTooltip
                          : scheme_editor_cpp::kPrizeTooltip + QLatin1Char('\n') + trimmed);
  m_actual_prize->setToolTip(
      QStringLiteral("按当前星级、金额档位和 2 元一倍返奖折算后，本期命中一倍的实际返奖。"));
}

bool SchemeEditor::apply_platform_base_prize(const QString& prize, const QString& source_text) {
  const QString text = prize.trimmed();
  // Empty text counts as 0 and is then refused by the Decimal overload, which requires a prize
  // above 0. Text that does not parse is refused here, so both cases return false and leave the
  // field alone.
  const std::optional<Decimal> value =
      text.isEmpty() ? std::optional<Decimal>(Decimal(0)) : Decimal::try_parse(text);
  if (!value) return false;
  return apply_platform_base_prize(*value, source_text);
}

// Returns true when the prize was taken over. False means nothing was changed, neither the value
// nor the tooltip.
bool SchemeEditor::apply_platform_base_prize(const Decimal& prize, const QString& source_text) {
  if (!m_current_scheme || prize <= Decimal(0)) return false;
  // A prize arriving from outside must not replace the number the user is typing; without focus on
  // the field it is accepted even in edit mode.
  if (m_editing && m_prize->hasFocus()) return false;
  {
    // Blocks valueChanged so that setting the value does not start a preview of its own; the one
    // below starts after the hint is updated too.
    const QSignalBlocker blocker(m_prize);
    m_prize->setValue(prize.to_double());
  }
  set_prize_source_hint(source_text.trimmed().isEmpty()
                            ? QStringLiteral("当前返奖已按登录平台玩法规则自动校准。")
                            : source_text);
  refresh_money_preview();
  return true;
}

void SchemeEditor::set_platform_id(const QString& platform_id) {
  // Normalised once here, because the minimum table, the display names and the excluded platforms
  // all compare with lower-case ids.
  m_platform_id = platform_id.trimmed().toLower();
  on_amount_mode_changed();
}

// ---- number change and risk ----

void SchemeEditor::sync_number_change_period_enabled() {
  // The combo text is normalised before the lookup, so the set of rules that need a period is
  // searched with the same spelling that is stored in the scheme.
  const QString rule =
      betting_scheme::normalize_number_change_rule(m_rule->currentText().toStdString());
  const bool uses_n = betting_scheme::NUMBER_CHANGE_RULES_REQUIRING_PERIOD().contains(rule);
  m_period_stack->setCurrentIndex(uses_n ? 1 : 0);
  // Two conditions: the rule uses a period and the form is being edited. set_controls_enabled
  // enables the field regardless of the rule and relies on this line to correct it.
  m_period->setEnabled(uses_n && m_editing && !m_auto_betting_locked);
  m_period->setToolTip(uses_n ? QStringLiteral("当前换号规则会使用这里的 N 期参数。")
                              : QStringLiteral("当前换号规则不需要设置 N 期。"));
  m_period_placeholder->clear();
  m_period_placeholder->setEnabled(false);
}

// Unticking a condition disables its field without clearing it, so the limit is still there when
// the condition is ticked again.
void SchemeEditor::sync_risk_controls_enabled() {
  const bool editing = m_editing && !m_auto_betting_locked;
  m_max_period->setEnabled(editing && m_max_period_box->isChecked());
  m_max_capital->setEnabled(editing && m_max_capital_box->isChecked());
  m_stop_profit->setEnabled(editing && m_stop_profit_box->isChecked());
  m_stop_loss->setEnabled(editing && m_stop_loss_box->isChecked());
  m_max_miss->setEnabled(editing && m_miss_box->isChecked());
}

// ---- load and collect ----

void SchemeEditor::load_scheme(const betting_scheme::BettingScheme& scheme) {
  using namespace scheme_editor_cpp;
  // Set before the first widget is filled. Each setter below may send a change signal, and without
  // the flag previews would be built from a mix of the old and the new scheme.
  m_loading = true;
  m_current_scheme = scheme;
  betting_scheme::BettingScheme& current = *m_current_scheme;
  // Normalises the method in the held copy; the caller's scheme stays as it was. The method
  // section below is loaded from this corrected copy.
  current.betting_method =
      scientific_betting_core::normalize_scientific_method(current.betting_method);

  m_name->setText(current.scheme_name);
  m_source->setText(current.source_plan_id.isEmpty() ? QStringLiteral("手动创建")
                                                     : QStringLiteral("计划追号"));
  m_status->setText(current.status_word());
  m_play->setText(current.play_name.isEmpty() ? QStringLiteral("-") : current.play_name);
  m_star->setText(QString::number(current.star_level));
  const std::int64_t formula = current.formula_bet_count();
  // Shows both counts when the number of bets differs from the count used for the multiplier
  // formula: 100 and 50 appear as "当前 100 注 / 倍投按 50 注", while equal counts appear once.
  m_bet_count->setText(
      current.bet_count == formula
          ? QStringLiteral("%1 注").arg(current.bet_count)
          : QStringLiteral("当前 %1 注 / 倍投按 %2 注").arg(current.bet_count).arg(formula));

  m_analysis_strategy->setCurrentText(ANALYSIS_STRATEGIES().contains(current.analysis_strategy)
                                          ? current.analysis_strategy
                                          : kDefaultStrategy);
  m_rule->setCurrentText(
      betting_scheme::normalize_number_change_rule(current.number_change_rule.toStdString()));
  m_period->setValue(betting_scheme::normalize_number_change_periods(current.number_change_periods,
                                                                     current.plan_period));
  // Called explicitly because setCurrentText sends no signal when the rule is the same as in the
  // previous scheme.
  sync_number_change_period_enabled();

  load_amount(current);
  m_prize->setValue(current.odds_prize.to_double());
  set_prize_source_hint(QStringLiteral("当前使用方案保存的返奖口径。"));
  // Needed even though the radios trigger it: if the new scheme uses the same mode as the last
  // one, no radio toggles, yet the star level may have changed what is allowed.
  on_amount_mode_changed();

  m_method_section->load(current);

  // Clamped as a 64-bit number before the cast. Cast first, a huge stored value could wrap to a
  // small one that looks valid: 4294967301 would become 5 instead of the field's maximum.
  m_max_period->setValue(static_cast<int>(std::clamp<std::int64_t>(
      current.max_period, m_max_period->minimum(), m_max_period->maximum())));
  m_max_capital->setValue(current.max_capital.to_double());
  m_stop_profit->setValue(current.stop_profit.to_double());
  m_stop_loss->setValue(current.stop_loss.to_double());
  m_max_miss->setValue(static_cast<int>(std::clamp<std::int64_t>(
      current.max_consecutive_miss, m_max_miss->minimum(), m_max_miss->maximum())));
  m_math_stop->setChecked(current.math_stop);
  m_max_period_box->setChecked(current.max_period_enabled);
  m_max_capital_box->setChecked(current.max_capital_enabled);
  m_stop_profit_box->setChecked(current.stop_profit_enabled);
  m_stop_loss_box->setChecked(current.stop_loss_enabled);
  m_miss_box->setChecked(current.max_consecutive_miss_enabled);
  sync_risk_controls_enabled();
  // Cleared before the refresh below, which would otherwise return at once. The whole load thus
  // ends in one preview and one prize request.
  m_loading = false;
  refresh_money_preview();
  Q_EMIT platform_prize_wanted();
}

// Shared by saving and previewing, so the estimate is calculated from the same values that a save
// would store. It writes into the scheme passed in and leaves the name and status untouched.
void SchemeEditor::write_money_fields(betting_scheme::BettingScheme& scheme) const {
  using namespace scheme_editor_cpp;
  const QString strategy = m_analysis_strategy->currentText();
  // Reads the combo box but stores nothing outside the accepted list.
  scheme.analysis_strategy = ANALYSIS_STRATEGIES().contains(strategy) ? strategy : kDefaultStrategy;
  scheme.number_change_rule =
      betting_scheme::normalize_number_change_rule(m_rule->currentText().toStdString());
  // Order matters: the periods are normalised with the scheme's previous plan_period, and the new
  // plan_period is then derived from the rule and these periods.
  scheme.number_change_periods =
      betting_scheme::normalize_number_change_periods(m_period->value(), scheme.plan_period);
  scheme.plan_period = betting_scheme::plan_period_for_number_change(
      scheme.number_change_rule.toStdString(), scheme.number_change_periods);
  scheme.amount_mode = collected_amount_mode();
  scheme.custom_amount = fields::decimal_of(m_custom_amount);
  scheme.odds_prize = fields::decimal_of(m_prize);
  m_method_section->collect_into(scheme);
  // Limits are stored even when their checkbox is off; the enabled flags below tell whether they
  // apply. This way a switched-off limit survives saving and loading.
  scheme.max_period = m_max_period->value();
  scheme.max_capital = fields::decimal_of(m_max_capital);
  scheme.stop_profit = fields::decimal_of(m_stop_profit);
  scheme.stop_loss = fields::decimal_of(m_stop_loss);
  scheme.max_consecutive_miss = m_max_miss->value();
  scheme.math_stop = m_math_stop->isChecked();
  scheme.max_period_enabled = m_max_period_box->isChecked();
  scheme.max_capital_enabled = m_max_capital_box->isChecked();
  scheme.stop_profit_enabled = m_stop_profit_box->isChecked();
  scheme.stop_loss_enabled = m_stop_loss_box->isChecked();
  scheme.max_consecutive_miss_enabled = m_miss_box->isChecked();
}

betting_scheme::BettingScheme SchemeEditor::collect_scheme() {
  // Without a loaded scheme a default one is created, so after this call m_current_scheme holds a
  // value. on_save_clicked depends on that when it dereferences it.
  if (!m_current_scheme) m_current_scheme.emplace();
  betting_scheme::BettingScheme& scheme = *m_current_scheme;
  const QString name = m_name->text().trimmed();
  // A name that is empty or consists of spaces is stored as "未命名", so a saved scheme has a visible
  // name.
  scheme.scheme_name = name.isEmpty() ? QStringLiteral("未命名") : name;
  write_money_fields(scheme);
  return scheme;
}

betting_scheme::BettingScheme SchemeEditor::build_preview_scheme() const {
  // Works on a copy made through the dictionary form, so unsaved edits flow into the estimate
  // without reaching the held scheme.
  betting_scheme::BettingScheme preview =
      m_current_scheme ? betting_scheme::BettingScheme::from_dict(m_current_scheme->to_dict())
                       : betting_scheme::BettingScheme{};
  write_money_fields(preview);
  return preview;
}

void SchemeEditor::refresh_money_preview() {
  if (m_loading) return;
  refresh_actual_bonus_output();
  // Cancelled before the new scheme is built. If building fails, the earlier task should not
  // replace the message below with a figure for outdated input.
  m_preview_token.请求取消();
  betting_scheme::BettingScheme preview;
  try {
    // Done here and not in the task, because it reads widgets, which Qt allows only on the GUI
    // thread.
    preview = build_preview_scheme();
  } catch (...) {
    m_summary->setText(QStringLiteral("资金预览：请检查注数、金额、奖金和倍投参数"));
    return;
  }
  // The dispatcher may read a saved table from disk and walks worst paths,
  // so the preview runs off the GUI thread; a newer refresh cancels it.
  m_preview_token = 后台任务::运行(
      this,
      [preview = std::move(preview), dispatcher = *m_strategy_dispatcher](const 取消令牌&) {
        return scheme_money_preview::compute_money_preview(preview, dispatcher);
      },
      [this](scheme_money_preview::MoneyPreview result) {
        // One result feeds both the summary in the bottom bar and the method section, so the two
        // show figures from the same calculation.
        m_summary->setText(result.summary);
        m_method_section->show_preview(result);
      });
}

// ---- saved strategies ----

void SchemeEditor::update_saved_strategies(std::vector<SavedStrategyRecord> records) {
  m_method_section->update_saved_strategies(std::move(records));
}

// The editor does not keep the callback; it is handed to the method section, which receives it
// through add_refresh_callback.
void SchemeEditor::set_refresh_strategy_callback(const std::function<void()>& callback) {
  m_method_section->add_refresh_callback(callback);
}

// ---- save and cancel ----

std::optional<QString> SchemeEditor::custom_amount_input_error(
    const betting_scheme::BettingScheme& scheme) const {
  // The minimum concerns the custom mode alone; a preset tier passes even if the disabled custom
  // field holds a smaller number.
  if (!betting_core::is_custom_amount_mode(scheme.amount_mode)) return std::nullopt;
  const std::optional<Decimal> minimum = platform_custom_minimum();
  // An amount equal to the minimum is accepted. With a minimum of 8, 8 passes and 7.5 gives the
  // message with both numbers.
  if (!minimum || scheme.custom_amount >= *minimum) return std::nullopt;
  return QStringLiteral("%1五星自定义金额最低为 %2 元，当前填写 %3 元，请修改后再保存。")
      .arg(platform_display_name(m_platform_id), scheme_editor_cpp::plain_number(*minimum),
           scheme_editor_cpp::plain_number(scheme.custom_amount));
}

void SchemeEditor::on_save_clicked() {
  betting_scheme::BettingScheme scheme = collect_scheme();
  // Each failed check shows its warning and returns with the form still in edit mode, so the user
  // can correct the input. Nothing is emitted, and the status is not set to Saved.
  if (const auto error = custom_amount_input_error(scheme)) {
    m_dialogs->warn(this, QStringLiteral("自定义金额低于设置底线"), *error);
    return;
  }
  if (const auto error = scheme_money_preview::fixed_strategy_selection_error(scheme)) {
    m_dialogs->warn(this, QStringLiteral("固定策略未选择"), *error);
    return;
  }
  // Set after both checks have passed and before the signal, so that receivers get the scheme
  // already marked as saved.
  m_current_scheme->status = betting_scheme::SchemeStatus::Saved;
  Q_EMIT save_requested(*m_current_scheme);
  // Comes after the signal, so directly connected receivers run while the form is still in edit
  // mode.
  exit_edit_mode();
}

void SchemeEditor::on_cancel_clicked() {
  // The fields are not put back here; the signal tells the listener about the cancellation.
  // Without a loaded scheme there is nothing to discard, so the form just leaves edit mode.
  if (m_current_scheme) Q_EMIT cancel_requested();
  exit_edit_mode();
}
