/*
 * Builds the platform panel as a stack of two pages, the login form and the account status, and
 * keeps their controls as members for other classes to fill and read. The login form has to be
 * built first, because the account page asks its platform selector which platform is chosen. After
 * that show_account_page switches between the pages. The two stop amounts are the only inputs
 * connected here: they load from the settings and write each change straight back.
 */
#include "界面模块/智能投注/智能投注平台面板.h"

#include "数据模块/betting_platforms/platform_services.h"
#include "界面模块/智能投注/智能投注设置.h"

#include "界面模块/智能投注/智能投注控件工厂.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <tuple>

namespace 智能投注平台面板_文件 {

// Giving the card to the constructor installs the grid as its layout, so the card must not have
// one already.
QGridLayout* card_grid(QFrame* card) {
  auto* grid = new QGridLayout(card);
  // Tight enough that the whole login form, its button included, fits the
  // top pane a 1000×700 window leaves.
  grid->setContentsMargins(10, 6, 10, 6);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(6);
  // Only the second column grows: captions keep their width and the inputs take the rest.
  grid->setColumnStretch(1, 1);
  return grid;
}

// The one fixed width lines up the inputs of the connection card and the credential card, which
// are separate grids. A caption wider than this would be clipped.
QLabel* field_caption(const QString& text, QWidget* parent) {
  QLabel* label = smart_betting_widgets::named_label(text, "platformFieldCaption", parent);
  label->setFixedWidth(30);
  return label;
}

QPushButton* icon_button(const QString& text, const QString& tooltip, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QStringLiteral("compactIconButton"));
  button->setToolTip(tooltip);
  return button;
}

}  // namespace 智能投注平台面板_文件

// The selector shows the short name, or the display name if that is blank, without a trailing
// "平台": "甲平台" becomes "甲". The two characters chopped are exactly that suffix, so a name that is
// only "平台" ends up empty.
QString SmartBettingPlatformPanel::platform_item_text(const QString& short_name,
                                                      const QString& display_name) {
  QString text = short_name.trimmed();
  if (text.isEmpty()) text = display_name.trimmed();
  if (text.endsWith(QStringLiteral("平台"))) text.chop(2);
  return text;
}

SmartBettingPlatformPanel::SmartBettingPlatformPanel(const SmartBettingSettings& settings,
                                                     QWidget* parent)
    : QFrame(parent), m_settings(settings) {
  setObjectName(QStringLiteral("platformLoginPanel"));
  setMinimumWidth(300);
  setMaximumWidth(380);
  // Both pages share this height, so switching between them does not move what surrounds the
  // panel.
  setFixedHeight(紧凑高度);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_stack = new QStackedWidget(this);
  m_stack->setObjectName(QStringLiteral("platformPanelStack"));
  // Both pages are made inside the stack: a page made elsewhere and moved
  // in would be styled a second time. The stack shows its first page as it
  // takes it in, which styles and lays out all that page holds: the login
  // form goes in empty and is filled there.
  auto* form = new QWidget(m_stack);
  form->setObjectName(QStringLiteral("platformLoginForm"));
  m_stack->addWidget(form);
  build_login_form(form);
  // Becomes index 1, which show_account_page relies on. build_funding_row reads m_platform_combo
  // through selected_platform_id, so the pointer must already be set by build_login_form.
  m_stack->addWidget(build_account_status());
  layout->addWidget(m_stack);
}

// Replaces the standing hint in the note. A blank message leaves the label empty; it does not
// bring the hint back.
void SmartBettingPlatformPanel::set_login_feedback(const QString& message) {
  m_feedback->setText(message.trimmed());
}

void SmartBettingPlatformPanel::show_account_page(bool logged_in) {
  // Read before the switch: hiding a page makes Qt move the focus on, and afterwards it could no
  // longer be told that it was inside the stack. Focus held elsewhere is left alone.
  const QWidget* focused = QApplication::focusWidget();
  const bool focus_inside = focused != nullptr && m_stack->isAncestorOf(focused);
  m_stack->setCurrentIndex(logged_in ? 1 : 0);
  // The focus of a page that went away stays on the panel: passed on down the
  // tab chain it would land on the 止盈 field with its text selected, and the
  // next key typed would replace the amount.
  if (focus_inside) m_stack->currentWidget()->setFocus(Qt::OtherFocusReason);
}

// The id is kept as item data because the visible text is shortened. Without a current item the
// result is an empty string.
QString SmartBettingPlatformPanel::selected_platform_id() const {
  return m_platform_combo->currentData().toString();
}

void SmartBettingPlatformPanel::build_login_form(QWidget* form) {
  using namespace 智能投注平台面板_文件;
  auto* layout = new QVBoxLayout(form);
  layout->setContentsMargins(12, 8, 12, 10);
  layout->setSpacing(6);
  layout->setAlignment(Qt::AlignTop);

  auto* header = new QFrame(form);
  header->setObjectName(QStringLiteral("platformCardHeader"));
  header->setMinimumHeight(40);
  auto* header_row = new QHBoxLayout(header);
  header_row->setContentsMargins(0, 0, 0, 0);
  auto* titles = new QVBoxLayout();
  titles->setSpacing(2);
  titles->addWidget(
      smart_betting_widgets::named_label(QStringLiteral("平台接入"), "platformCardTitle", header));
  titles->addWidget(smart_betting_widgets::named_label(QStringLiteral("选择线路并登录投注平台账户"),
                                                       "platformCardSubtitle", header));
  header_row->addLayout(titles, 1);
  QLabel* badge = smart_betting_widgets::named_label(QStringLiteral("安全连接"),
                                                     "platformSecurityBadge", header);
  badge->setAlignment(Qt::AlignCenter);
  header_row->addWidget(badge, 0, Qt::AlignVCenter);
  layout->addWidget(header);

  auto* connection = new QFrame(form);
  connection->setObjectName(QStringLiteral("platformConnectionCard"));
  QGridLayout* grid = card_grid(connection);
  m_platform_combo = new QComboBox(connection);
  m_platform_combo->setObjectName(QStringLiteral("platformCombo"));
  m_platform_combo->setMinimumHeight(32);
  // The first item added becomes the current one, so the first service is the initial platform.
  // Nothing is connected to the selector yet, so filling it runs no change handler.
  for (const PlatformService& service : betting_platform_services()) {
    m_platform_combo->addItem(platform_item_text(service.short_name, service.display_name),
                              service.platform_id);
  }
  grid->addWidget(field_caption(QStringLiteral("平台"), connection), 0, 0);
  grid->addWidget(m_platform_combo, 0, 1);
  auto* line_bar = new QFrame(connection);
  line_bar->setObjectName(QStringLiteral("lineActionBar"));
  line_bar->setMinimumHeight(34);
  auto* line_row = new QHBoxLayout(line_bar);
  line_row->setContentsMargins(0, 0, 0, 0);
  line_row->setSpacing(5);
  m_line_combo = new QComboBox(line_bar);
  m_line_combo->setObjectName(QStringLiteral("platformLineCombo"));
  // This placeholder carries no item data, so it can't be taken for a line id; the selector also
  // stays disabled until a line list replaces it.
  m_line_combo->addItem(QStringLiteral("未检测"));
  m_line_combo->setMinimumHeight(32);
  // Its width comes from this minimum, not from the longest line name; it
  // shows "自动优选" whole.
  m_line_combo->setMinimumWidth(126);
  m_line_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_line_combo->setToolTip(QStringLiteral("当前线路：未检测"));
  m_line_combo->setEnabled(false);
  // The selector takes the spare width while the two buttons keep their natural size.
  line_row->addWidget(m_line_combo, 1);
  m_best_line_button = icon_button(
      QStringLiteral("最优"), QStringLiteral("立即重新测速并选择延迟低、稳定性高的线路"), line_bar);
  m_refresh_line_button =
      icon_button(QStringLiteral("刷新"), QStringLiteral("重新获取当前平台的线路列表"), line_bar);
  line_row->addWidget(m_best_line_button);
  line_row->addWidget(m_refresh_line_button);
  grid->addWidget(field_caption(QStringLiteral("线路"), connection), 1, 0);
  grid->addWidget(line_bar, 1, 1);
  layout->addWidget(connection);

  auto* credentials = new QFrame(form);
  credentials->setObjectName(QStringLiteral("platformCredentialCard"));
  QGridLayout* cred_grid = card_grid(credentials);
  m_account_input = new QLineEdit(credentials);
  m_account_input->setObjectName(QStringLiteral("platformCredentialInput"));
  m_account_input->setMinimumHeight(32);
  m_account_input->setPlaceholderText(QStringLiteral("请输入平台账号"));
  m_password_input = new QLineEdit(credentials);
  m_password_input->setObjectName(QStringLiteral("platformCredentialInput"));
  m_password_input->setMinimumHeight(32);
  m_password_input->setPlaceholderText(QStringLiteral("请输入密码"));
  // This masks the display only; text() still returns the password as typed.
  m_password_input->setEchoMode(QLineEdit::Password);
  cred_grid->addWidget(field_caption(QStringLiteral("账号"), credentials), 0, 0);
  cred_grid->addWidget(m_account_input, 0, 1);
  cred_grid->addWidget(field_caption(QStringLiteral("密码"), credentials), 1, 0);
  cred_grid->addWidget(m_password_input, 1, 1);
  layout->addWidget(credentials);

  auto* login_row = new QHBoxLayout();
  login_row->setSpacing(10);
  m_remember = new QCheckBox(QStringLiteral("记住账号"), form);
  // The tooltip is a promise to the user: whatever saves this choice may store the platform, the
  // line and the account name, but no password or login state.
  m_remember->setToolTip(QStringLiteral("只保存平台、线路和账号名，不保存密码或登录态。"));
  m_login_button = new QPushButton(QStringLiteral("登录平台"), form);
  m_login_button->setObjectName(QStringLiteral("loginButton"));
  m_login_button->setMinimumSize(128, 34);
  login_row->addWidget(m_remember);
  login_row->addWidget(m_login_button, 1);
  layout->addLayout(login_row);

  // Takes up the spare height, so the cards stay together at the top and the note sits at the
  // bottom edge.
  layout->addStretch(1);
  auto* note = new QFrame(form);
  note->setObjectName(QStringLiteral("platformTrustNote"));
  auto* note_layout = new QVBoxLayout(note);
  note_layout->setContentsMargins(10, 8, 10, 8);
  note_layout->setSpacing(2);
  note_layout->addWidget(smart_betting_widgets::named_label(QStringLiteral("登录与线路保护"),
                                                            "platformTrustTitle", note));
  m_feedback = smart_betting_widgets::named_label(
      QStringLiteral("自动检测线路状态 · 只记账号名，不保存密码"), "platformTrustDetail", note);
  // Messages differ in length and the panel is at most 380 wide, so long ones wrap instead of
  // being cut off.
  m_feedback->setWordWrap(true);
  note_layout->addWidget(m_feedback);
  m_line_config_button = new QPushButton(QStringLiteral("打开线路配置文件夹"), note);
  m_line_config_button->setObjectName(QStringLiteral("lineConfigFolderButton"));
  m_line_config_button->setToolTip(
      QStringLiteral("打开存放平台线路配置文件 平台线路.json 的文件夹，在其中填写线路地址。"));
  // An explicit hide() keeps the button hidden when the page itself is shown; it appears only when
  // someone shows it by name, as for a platform that has no line with an address.
  m_line_config_button->hide();
  note_layout->addWidget(m_line_config_button, 0, Qt::AlignLeft);
  layout->addWidget(note);
}

// The caption gets the value's parent as its own, so the value must already have a parent when it
// is passed in. The caption is returned for callers that need to reach it later.
QLabel* SmartBettingPlatformPanel::add_account_grid_row(QGridLayout* grid, int row,
                                                        const QString& caption, QWidget* value) {
  QLabel* label =
      smart_betting_widgets::named_label(caption, "accountInfoLabel", value->parentWidget());
  label->setFixedWidth(48);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  value->setMinimumHeight(26);
  // Only the horizontal policy changes, so that the value fills its column; the vertical one stays
  // as the widget had it.
  value->setSizePolicy(QSizePolicy::Expanding, value->sizePolicy().verticalPolicy());
  grid->addWidget(label, row, 0);
  grid->addWidget(value, row, 1);
  return label;
}

QWidget* SmartBettingPlatformPanel::build_account_status() {
  using namespace 智能投注平台面板_文件;
  auto* page = new QWidget(m_stack);
  page->setObjectName(QStringLiteral("platformAccountStatus"));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(12, 10, 12, 10);
  layout->setSpacing(6);
  auto* header = new QFrame(page);
  header->setObjectName(QStringLiteral("platformCardHeader"));
  header->setMinimumHeight(34);
  auto* header_row = new QHBoxLayout(header);
  header_row->setContentsMargins(0, 0, 0, 0);
  header_row->addWidget(
      smart_betting_widgets::named_label(QStringLiteral("账户概览"), "platformCardTitle", header));
  header_row->addStretch(1);
  QLabel* badge = smart_betting_widgets::named_label(QStringLiteral("已连接"),
                                                     "platformConnectedBadge", header);
  badge->setAlignment(Qt::AlignCenter);
  header_row->addWidget(badge);
  layout->addWidget(header);

  auto* summary = new QFrame(page);
  summary->setObjectName(QStringLiteral("accountSummaryCard"));
  auto* grid = new QGridLayout(summary);
  grid->setContentsMargins(8, 6, 8, 6);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(4);
  grid->setColumnStretch(1, 1);
  const struct {
    const char* caption;
    const char* name;
    const char* text;
    const char* tooltip;
  } rows[] = {{"账号：", "accountInfoValue", "--", ""},
              {"余额：", "accountBalanceValue", "0.000", ""},
              {"期号：", "accountInfoValue", "未读取", "当前登录平台返回的可投注期号"},
              {"封盘：", "accountInfoValue", "--", "当前期号封盘剩余时间，只作只读参考"}};
  int index = 0;
  // Runs parallel to rows: the same position in both describes one label. A row added or moved in
  // only one of them would put a label in the wrong member, or read past the end of this array.
  QLabel** targets[] = {&m_account_name, &m_account_balance, &m_issue, &m_deadline};
  for (const auto& row : rows) {
    QLabel* value =
        smart_betting_widgets::named_label(QString::fromUtf8(row.text), row.name, summary);
    value->setToolTip(QString::fromUtf8(row.tooltip));
    *targets[index] = value;
    // index is both the slot in targets and the grid row, so it advances only here, after the slot
    // above has been filled.
    add_account_grid_row(grid, index++, QString::fromUtf8(row.caption), value);
  }
  layout->addWidget(summary);
  layout->addWidget(build_funding_row(page));
  layout->addStretch(1);
  auto* actions = new QHBoxLayout();
  actions->setSpacing(6);
  // Each entry names the member it fills, so the order here decides only the order on screen. The
  // first button's text and tooltip are a starting state: 显示账户名 rewrites both as the account is
  // shown or hidden, so the wording there and here should stay the same.
  const std::tuple<const char*, const char*, QPushButton**> buttons[] = {
      {"隐藏", "隐藏会员账号和余额信息，期号与风控设置继续保留", &m_hide_button},
      {"刷新", "立即只读刷新账号余额；提交和结算完成后也会自动合并刷新", &m_balance_refresh_button},
      {"退出登录", "", &m_logout_button}};
  for (const auto& [text, tooltip, target] : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(text), page);
    button->setObjectName(QStringLiteral("accountActionButton"));
    button->setMinimumHeight(30);
    button->setToolTip(QString::fromUtf8(tooltip));
    actions->addWidget(button);
    *target = button;
  }
  layout->addLayout(actions);

  // The stop inputs belong to the panel and not to this page, and no layout here takes them in, so
  // switching pages does not hide or show them.
  m_profit_stop =
      build_stop_input(SmartBettingSettings::ACCOUNT_PROFIT_STOP,
                       QStringLiteral("整轮挂机累计盈利达到该值后，自动停止整轮自动投注。"));
  m_loss_stop =
      build_stop_input(SmartBettingSettings::ACCOUNT_LOSS_STOP,
                       QStringLiteral("整轮挂机累计亏损达到该值后，自动停止整轮自动投注。"));
  return page;
}

QWidget* SmartBettingPlatformPanel::build_funding_row(QWidget* parent) {
  using namespace 智能投注平台面板_文件;
  auto* row = new QFrame(parent);
  row->setObjectName(QStringLiteral("accountFundingRow"));
  row->setMinimumHeight(40);
  row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(7, 4, 7, 4);
  layout->setSpacing(6);
  const auto caption = [row](const QString& text) {
    QLabel* label = smart_betting_widgets::named_label(text, "accountFundsLabel", row);
    label->setFixedWidth(30);
    return label;
  };
  const auto combo = [row] {
    auto* box = new QComboBox(row);
    // These minimums fit the narrowest panel. Of its 300 the page margins leave 276; two selectors
    // of 86, two captions of 30, four gaps of 6 and the row's margins of 14 take 270, which leaves
    // 6 for the separator.
    box->setMinimumSize(86, 26);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
  };
  m_wallet_combo = combo();
  // The data of this item and of the pricing item below equal 默认钱包键 and 币本位键 in
  // SmartBettingPlatformAccountView. They must stay equal, since that class recognises the wallet
  // placeholder by its key.
  m_wallet_combo->addItem(QStringLiteral("默认币种"), QStringLiteral("default"));
  m_pricing_combo = combo();
  m_pricing_combo->addItem(QStringLiteral("币本位"), QStringLiteral("__coin_base__"));
  // Enabled later by 应用摘要, once a summary offers more than one unit.
  m_pricing_combo->setEnabled(false);
  m_pricing_combo->setToolTip(
      QStringLiteral("金额按币本位、美金或人民币填写；真实提交前会按实时汇率换成所选钱包币种。"));
  layout->addWidget(caption(QStringLiteral("钱包")));
  layout->addWidget(m_wallet_combo, 1);
  m_pricing_separator = smart_betting_widgets::vertical_line(row);
  m_pricing_caption = caption(QStringLiteral("计价"));
  layout->addWidget(m_pricing_separator);
  layout->addWidget(m_pricing_caption);
  layout->addWidget(m_pricing_combo, 1);
  // A separate pricing choice only where the platform converts amounts.
  const bool pricing = selected_platform_id() == QStringLiteral("huizhong");
  // Sets the state for the platform chosen at construction; 同步计价可见 switches the same three widgets
  // later. They change together, as otherwise a separator or caption would stand alone.
  m_pricing_separator->setVisible(pricing);
  m_pricing_caption->setVisible(pricing);
  m_pricing_combo->setVisible(pricing);
  return row;
}

QDoubleSpinBox* SmartBettingPlatformPanel::build_stop_input(const QString& key,
                                                            const QString& tooltip) {
  auto* input = new QDoubleSpinBox(this);
  // The range must come before the value: a new spin box ends at 99.99, so a stored 5000 would be
  // cut down to that. A stored amount above the limit is shown as the limit.
  input->setRange(0, static_cast<double>(SmartBettingSettings::整轮停投上限));
  input->setDecimals(0);
  input->setAlignment(Qt::AlignCenter);
  input->setButtonSymbols(QAbstractSpinBox::NoButtons);
  input->setToolTip(tooltip);
  // Any key other than the profit key is treated as the loss stop. The result is copied into the
  // handler, which therefore does not depend on the key reference after this call.
  const bool profit = key == SmartBettingSettings::ACCOUNT_PROFIT_STOP;
  // Set before the connection is made, so loading the stored amount does not write it back.
  input->setValue(static_cast<double>(profit ? m_settings.整轮止盈() : m_settings.整轮止损()));
  // By default the signal also fires while the user types: entering 500 saves 5, then 50, then
  // 500. Code that reads the setting during typing can therefore meet an intermediate amount.
  connect(input, &QDoubleSpinBox::valueChanged, this, [this, profit](double value) {
    // With zero decimals the value is already whole, so the cast drops no fraction.
    const auto whole = static_cast<std::int64_t>(value);
    if (profit) {
      m_settings.保存整轮止盈(whole);
    } else {
      m_settings.保存整轮止损(whole);
    }
  });
  return input;
}
