/*
 * Lets the user edit the SafeW channel, the formats and the text template of a mass send, with a
 * live preview, and hands the result back as a MassSendSettings. The constructor builds four
 * sections from the input, then connects the template fields so that an edit redraws the text and,
 * when ticked, the image card. The widgets hold the edited state: channel_config() reads them both
 * for saving and for the three network actions, so a test uses what is on screen even before it is
 * saved. Those actions share run_action(), which disables their buttons while a task runs. The
 * caller reads get_settings() once the dialog is accepted.
 */
#include "界面模块/计划追号/mass_send_settings_dialog.h"

#include "数据模块/safew_bot_client.h"
#include "界面模块/主题配置.h"
#include "界面模块/计划追号/plan_image_card.h"
#include "界面模块/计划追号/plan_tracking_style.h"
#include "界面模块/通用组件/dialog_screen_fit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

namespace mass_send_settings_dialog_cpp {

using mass_send_records::SafeWChannelConfig;
using mass_send_service::MassSendService;
using mass_send_service::SafeWRecentChat;

// Decodes explicitly as UTF-8, so the Chinese literals do not depend on the compiler's or the
// system's default encoding.
QString set_text(const char* utf8) { return QString::fromUtf8(utf8); }

// The %name% marks are filled from the theme first. CHECK is not such a mark, so it is replaced
// afterwards, in the filled text only and not in the frame style before it. The replacement is
// case-sensitive, which leaves the QCheckBox selectors alone; another upper-case CHECK in this
// sheet would be replaced too.
QString sheet() {
  return 主题配置::弹窗外框样式() + 主题配置::填充样式(QStringLiteral(R"(
QDialog { font-family: %字体%; }
QScrollArea, QWidget#safewSettingsBody { background: %面板色%; border: none; }
QGroupBox { color: %文本色%; font-size: 14px; font-weight: bold; border: 1px solid %边框色%;
  border-radius: 8px; margin-top: 12px; padding: 12px 10px 10px 10px; background: %输入框色%; }
QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0px 4px; }
QLabel { color: %次要文本色%; font-size: 12px; background: transparent; }
QLabel#safewStatus { color: %主色浅%; font-size: 13px; }
QLabel#safewCardThumb { color: %次要文本色%; background: %背景色%; border: 1px solid %边框色%;
  border-radius: 6px; }
QLineEdit, QTextEdit, QComboBox, QSpinBox { color: %文本色%; background: %背景色%;
  border: 1px solid %边框色%; border-radius: 5px; min-height: 26px; padding: 0px 6px; }
QTextEdit#safewPreview { font-family: "Consolas", %字体%; font-size: 13px; }
QCheckBox { color: %文本色%; font-size: 13px; background: transparent; spacing: 6px; }
QCheckBox::indicator { width: 14px; height: 14px; border: 1px solid %边框亮色%; border-radius: 3px;
  background: %背景色%; }
QCheckBox::indicator:checked { background: %主色深%; border-color: %主色%; image: url(CHECK); }
QPushButton { color: %文本色%; background: %按钮默认色%; border: 1px solid %边框色%;
  border-radius: 6px; min-height: 32px; padding: 0px 14px; }
QPushButton:hover { background: %按钮悬停色%; }
QPushButton:disabled { color: %次要文本色%; }
QPushButton#safewSave { background: %主色深%; border: 1px solid %主色%; font-weight: bold; }
)"))
                                        .replace(QStringLiteral("CHECK"), 主题配置::勾选图标);
}

QLineEdit* line_edit(QWidget* parent, const QString& text, const QString& placeholder = {}) {
  auto* edit = new QLineEdit(text, parent);
  edit->setPlaceholderText(placeholder);
  install_chinese_text_context_menu(edit);
  return edit;
}

// The pause is tested first, so a paused channel reports the pause even when a target is bound. A
// bound target is shown by its name, or by its chat_id when the name is blank: an id of "42" with
// an empty name shows "42".
QString initial_status(const SafeWChannelConfig& config) {
  if (config.send_paused) {
    return set_text("SafeW 群发已暂停；关闭暂停后才能发送测试、计划或重试。");
  }
  const QString id = config.target_chat_id.trimmed();
  if (!id.isEmpty()) {
    const QString name = config.target_chat_name.trimmed();
    return set_text("已绑定目标：") + (name.isEmpty() ? id : name) +
           set_text("；可发送测试或保存设置。");
  }
  return set_text("尚未绑定目标群；请获取最近会话或填写 chat_id。");
}

// Rethrows the stored exception to sort it by type, so the pointer must not be null. The text of a
// standard exception is read as UTF-8, and anything that is neither of the two known types gets a
// fixed text.
QString error_text(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const 系统错误& failure) {
    return failure.消息();
  } catch (const std::exception& failure) {
    return QString::fromUtf8(failure.what());
  } catch (...) {
    return set_text("未知错误");
  }
}

}  // namespace mass_send_settings_dialog_cpp

using namespace mass_send_settings_dialog_cpp;

// Works on a copy, so the stored channel keeps its own flag while both trend keys are written with
// the value of trend_enabled. The object keeps insertion order: "channel" comes first, then the
// config's keys, then the three added here. update() and the assignments overwrite a key that
// already exists.
nlohmann::ordered_json MassSendSettings::to_json() const {
  SafeWChannelConfig stored = channel;
  stored.text_trend_enabled = stored.trend_enabled;
  nlohmann::ordered_json keys = {{"channel", "safew"}};
  keys.update(mass_send_records::config_to_json(stored));
  keys["plan_period"] = plan_period;
  keys["image_card_path"] = image_card_path.toStdString();
  keys["trend_snapshot_path"] = trend_snapshot_path.toStdString();
  return keys;
}

// The card path is read from m_input because input has already been moved from. This relies on
// m_input being declared before m_card_path in the class, since members are initialised in
// declaration order.
MassSendSettingsDialog::MassSendSettingsDialog(MassSendSettingsInput input, QWidget* parent,
                                               MassSendSettingsDependencies dependencies)
    : QDialog(parent),
      m_input(std::move(input)),
      m_dependencies(std::move(dependencies)),
      m_card_path(m_input.initial_image_card_path) {
  // Without a supplied factory, each action gets a new service of its own. A caller can pass
  // another factory to replace the service used by all three actions.
  if (!m_dependencies.service) {
    m_dependencies.service = [] { return std::make_shared<const MassSendService>(); };
  }
  // These three values have no field in the dialog, so they are bounded here before being passed
  // through on save. A period of 0 becomes 1, an interval of 50 ms becomes 100 and a delay of -5 s
  // becomes 0.
  m_input.plan_period = std::max(1, m_input.plan_period);
  m_input.initial.interval_ms = std::max<qint64>(100, m_input.initial.interval_ms);
  m_input.initial.publish_delay_sec = std::max<qint64>(0, m_input.initial.publish_delay_sec);
  setObjectName(QStringLiteral("massSendSettingsDialog"));
  setWindowTitle(set_text("计划追号（SafeW群发设置）"));
  setModal(true);
  setStyleSheet(sheet());
  // The body scrolls, so a screen smaller than the usual size still shows
  // the whole window with its buttons.
  fit_dialog_to_screen(*this, parent, QSize(1040, 820), QSize(960, 720));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(14, 14, 14, 12);
  outer->setSpacing(10);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget(scroll);
  body->setObjectName(QStringLiteral("safewSettingsBody"));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 6, 0);
  column->setSpacing(10);
  // The sections create the member widgets that the rest of the constructor uses. They must all
  // exist before set_status() and refresh_preview() run below, because the preview reads the
  // template fields, the image box and the preview widgets together.
  column->addWidget(build_channel_section());
  auto* middle = new QHBoxLayout();
  middle->setSpacing(10);
  middle->addWidget(build_format_section());
  middle->addWidget(build_template_section(), 1);
  column->addLayout(middle);
  column->addWidget(build_preview_section(), 1);
  scroll->setWidget(body);
  outer->addWidget(scroll, 1);

  auto* footer = new QHBoxLayout();
  auto* hint = new QLabel(set_text("关闭自动群发时，可在外侧手动发送；开启后当前计划进入自动队列。"
                                   "软件重启后会先锁定发送，需点击“恢复自动”确认。"),
                          this);
  hint->setWordWrap(true);
  footer->addWidget(hint, 1);
  auto* save_button = new QPushButton(set_text("保存设置"), this);
  save_button->setObjectName(QStringLiteral("safewSave"));
  auto* cancel_button = new QPushButton(set_text("取消"), this);
  // This button and the action buttons give up auto-default, which leaves the save button as the
  // one that Enter triggers from a line edit.
  cancel_button->setAutoDefault(false);
  connect(save_button, &QPushButton::clicked, this, [this] { save(); });
  connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
  footer->addWidget(save_button);
  footer->addWidget(cancel_button);
  outer->addLayout(footer);

  set_status(initial_status(m_input.initial));
  // Connected only after the fields have received their stored values, so filling them does not
  // redraw the preview once per field. The single call below draws the first state.
  for (QLineEdit* edit : {m_nickname, m_separator, m_success, m_failure, m_header}) {
    connect(edit, &QLineEdit::textChanged, this, [this] { refresh_preview(); });
  }
  connect(m_footer, &QTextEdit::textChanged, this, [this] { refresh_preview(); });
  connect(m_image, &QCheckBox::toggled, this, [this] { refresh_card(); });
  refresh_preview();
  // With a plan and the image box ticked, refresh_preview() has already drawn the card, so calling
  // again would build the image twice. The unticked case is not handled there and needs this call
  // to hide the card panel.
  if (!m_image->isChecked()) refresh_card();
}

MassSendSettingsDialog::~MassSendSettingsDialog() = default;

// Builds the connection fields, the send switches, the status line and the action buttons. It also
// fills m_actions, which set_actions_enabled() later walks.
QWidget* MassSendSettingsDialog::build_channel_section() {
  const SafeWChannelConfig& c = m_input.initial;
  auto* box = new QGroupBox(set_text("SafeW通道"), this);
  box->setMinimumHeight(235);
  auto* grid = new QGridLayout(box);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(8);
  m_channel = new QComboBox(box);
  m_channel->addItem(set_text("SafeW Bot API"), QStringLiteral("safew"));
  m_api_root = line_edit(box, c.api_root);
  m_path_style = new QComboBox(box);
  m_path_style->addItem(set_text("SafeW路径 / bot<token>"),
                        QString::fromLatin1(safew_bot_client::TOKEN_PATH_STYLE_BOT_PREFIX));
  m_path_style->addItem(set_text("兼容路径 / <token>"),
                        QString::fromLatin1(safew_bot_client::TOKEN_PATH_STYLE_DIRECT));
  // findData() returns -1 for a stored style that is not listed, and the maximum turns that into
  // row 0, the bot-prefix style. Saving then stores that style in place of the unknown one.
  m_path_style->setCurrentIndex(std::max(0, m_path_style->findData(c.token_path_style)));
  m_token = line_edit(box, c.bot_token, set_text("从 SafeW BotFather 获取"));
  m_token->setEchoMode(QLineEdit::Password);
  m_token->setObjectName(QStringLiteral("safewToken"));
  m_chat_name = line_edit(box, c.target_chat_name, set_text("例如：测试计划群"));
  m_chat_id = line_edit(box, c.target_chat_id, set_text("通过 getUpdates 获取"));
  m_recent = new QComboBox(box);
  const QString saved_id = c.target_chat_id.trimmed();
  const QString saved_name = c.target_chat_name.trimmed();
  // The item data is an index into m_chats, and -1 marks a row that stands for no fetched chat.
  // The saved target is only displayed this way, since its name and id are already in their own
  // fields.
  m_recent->addItem(saved_id.isEmpty()
                        ? set_text("点击“获取最近会话”后选择")
                        : set_text("当前目标 · ") +
                              (saved_name.isEmpty() ? set_text("未命名会话") : saved_name) +
                              set_text(" · ") + saved_id,
                    -1);
  // Connected after the first row is added, because adding a row to an empty combo box moves the
  // current index from -1 to 0 and would already call the slot, before m_status exists.
  connect(m_recent, &QComboBox::currentIndexChanged, this,
          [this](int index) { chat_chosen(index); });
  m_auto = new QCheckBox(set_text("自动群发"), box);
  m_auto->setChecked(c.auto_send_enabled);
  m_auto->setToolTip(
      set_text("开启后当前计划会进入 SafeW 自动队列；软件每次重新启动后仍需确认一次，"
               "才会恢复实际发送"));
  m_paused = new QCheckBox(set_text("暂停群发"), box);
  m_paused->setChecked(c.send_paused);
  m_paused->setToolTip(set_text("开启后会暂停发送计划、发送测试和失败重试，用于异常时一键刹车"));
  m_retry = new QSpinBox(box);
  m_retry->setRange(0, 20);
  // Clamped while still 64 bits wide, so the cast to int cannot cut off a large stored value. A
  // stored 500 becomes 20 and -3 becomes 0.
  m_retry->setValue(static_cast<int>(std::clamp<qint64>(c.max_retry_count, 0, 20)));
  m_retry->setToolTip(set_text("同一条失败记录最多允许重试几次；0 表示不允许重试"));

  // Places a label and its field side by side, so col is 0 or 2 and the fields land in columns 1
  // and 3, the two that are given stretch below.
  const auto add = [&](int row, int col, const char* name, QWidget* field) {
    grid->addWidget(new QLabel(set_text(name), box), row, col);
    grid->addWidget(field, row, col + 1);
  };
  add(0, 0, "发送渠道", m_channel);
  add(0, 2, "接口地址", m_api_root);
  add(1, 0, "接口兼容", m_path_style);
  add(1, 2, "Bot Token", m_token);
  add(2, 0, "目标群名称", m_chat_name);
  add(2, 2, "目标 chat_id", m_chat_id);
  add(3, 0, "最近会话", m_recent);
  auto* switches = new QHBoxLayout();
  switches->addWidget(m_auto);
  switches->addWidget(m_paused);
  switches->addWidget(new QLabel(set_text("最多重试"), box));
  switches->addWidget(m_retry);
  switches->addStretch(1);
  grid->addLayout(switches, 3, 2, 1, 2);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 2);

  auto* actions = new QHBoxLayout();
  m_status = new QLabel(box);
  m_status->setObjectName(QStringLiteral("safewStatus"));
  m_status->setWordWrap(true);
  // The status can contain chat titles and error messages. Plain text keeps QLabel from guessing
  // that such a string is rich text and rendering its markup.
  m_status->setTextFormat(Qt::PlainText);
  actions->addWidget(m_status, 1);
  // Each row pairs a caption with the member function it starts. A new action added here is
  // connected, laid out and disabled during a running task along with the others, provided it goes
  // through run_action().
  const std::pair<const char*, void (MassSendSettingsDialog::*)()> buttons[] = {
      {"测试连接", &MassSendSettingsDialog::test_connection},
      {"获取最近会话", &MassSendSettingsDialog::fetch_chats},
      {"发送测试", &MassSendSettingsDialog::send_test}};
  for (const auto& [name, action] : buttons) {
    auto* button = new QPushButton(set_text(name), box);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, action);
    actions->addWidget(button);
    m_actions.push_back(button);
  }
  grid->addLayout(actions, 4, 0, 1, 4);
  return box;
}

QWidget* MassSendSettingsDialog::build_format_section() {
  const SafeWChannelConfig& c = m_input.initial;
  auto* box = new QGroupBox(set_text("群发格式"), this);
  box->setMinimumWidth(300);
  box->setMaximumWidth(340);
  auto* layout = new QVBoxLayout(box);
  m_text = new QCheckBox(set_text("使用文本格式群发计划"), box);
  m_text->setChecked(c.text_enabled);
  m_image = new QCheckBox(set_text("使用图片格式群发计划"), box);
  m_image->setChecked(c.image_enabled);
  m_image->setToolTip(set_text("生成图片计划卡片，并在手动确认后发送到 SafeW 群"));
  m_trend = new QCheckBox(set_text("使用趋势格式群发计划"), box);
  // One box stands for two stored flags, and either of them ticks it. With trend_enabled false and
  // text_trend_enabled true the box starts ticked, and channel_config() then writes both as true
  // unless the user clears it.
  m_trend->setChecked(c.trend_enabled || c.text_trend_enabled);
  m_trend->setToolTip(set_text("发送当前号码对应的真实趋势K线图"));
  layout->addWidget(m_text);
  layout->addWidget(m_image);
  layout->addWidget(m_trend);
  layout->addStretch(1);
  return box;
}

// The starting texts come from the stored config without trimming. Trimming happens when
// template_values() reads the fields back.
QWidget* MassSendSettingsDialog::build_template_section() {
  const SafeWChannelConfig& c = m_input.initial;
  auto* box = new QGroupBox(set_text("文本模板"), this);
  auto* grid = new QGridLayout(box);
  m_nickname = line_edit(box, c.nickname);
  m_separator = line_edit(box, c.separator);
  m_success = line_edit(box, c.success_text);
  m_failure = line_edit(box, c.failure_text);
  for (QLineEdit* narrow : {m_separator, m_success, m_failure}) narrow->setMaximumWidth(100);
  m_header = line_edit(box, c.header);
  m_footer = new QTextEdit(box);
  // Pasted formatting is dropped, so the footer holds the same plain text that toPlainText() later
  // returns.
  m_footer->setAcceptRichText(false);
  m_footer->setPlainText(c.footer);
  m_footer->setMinimumHeight(48);
  m_footer->setMaximumHeight(60);
  install_chinese_text_context_menu(m_footer);
  grid->addWidget(new QLabel(set_text("计划昵称"), box), 0, 0);
  grid->addWidget(m_nickname, 0, 1);
  grid->addWidget(new QLabel(set_text("间隔字符"), box), 0, 2);
  grid->addWidget(m_separator, 0, 3);
  grid->addWidget(new QLabel(set_text("计划正确"), box), 1, 0);
  grid->addWidget(m_success, 1, 1, Qt::AlignLeft);
  grid->addWidget(new QLabel(set_text("计划错误"), box), 1, 2);
  grid->addWidget(m_failure, 1, 3);
  grid->addWidget(new QLabel(set_text("头部标题"), box), 2, 0);
  grid->addWidget(m_header, 2, 1, 1, 3);
  grid->addWidget(new QLabel(set_text("尾部提示"), box), 3, 0);
  grid->addWidget(m_footer, 3, 1, 1, 3);
  grid->setColumnStretch(1, 1);
  return box;
}

QWidget* MassSendSettingsDialog::build_preview_section() {
  auto* box = new QGroupBox(set_text("群发内容预览"), this);
  box->setMinimumHeight(230);
  auto* row = new QHBoxLayout(box);
  m_preview = new QTextEdit(box);
  m_preview->setObjectName(QStringLiteral("safewPreview"));
  m_preview->setReadOnly(true);
  m_preview->setAcceptRichText(false);
  m_preview->setMinimumHeight(150);
  install_chinese_text_context_menu(m_preview);
  row->addWidget(m_preview, 1);
  // The thumbnail and its status line share one panel, so refresh_card() can hide both at once and
  // leave the width to the text preview.
  m_card_panel = new QWidget(box);
  m_card_panel->setMinimumWidth(320);
  m_card_panel->setMaximumWidth(380);
  m_card_panel->setMaximumHeight(184);
  auto* card = new QVBoxLayout(m_card_panel);
  card->setContentsMargins(0, 0, 0, 0);
  m_card_thumb = new QLabel(m_card_panel);
  m_card_thumb->setObjectName(QStringLiteral("safewCardThumb"));
  m_card_thumb->setAlignment(Qt::AlignCenter);
  m_card_thumb->setMinimumSize(286, 120);
  m_card_thumb->setMaximumHeight(130);
  m_card_status = new QLabel(m_card_panel);
  m_card_status->setWordWrap(true);
  card->addWidget(m_card_thumb);
  card->addWidget(m_card_status);
  row->addWidget(m_card_panel, 0, Qt::AlignTop);
  return box;
}

// The one place where the template fields are read, so the text preview, the image card and the
// saved config agree. Nickname, header and footer are trimmed. The separator and the two result
// texts are kept exactly as typed, because blanks can matter there: a separator of one space stays
// one space.
plan_push_message::群发文本模板 MassSendSettingsDialog::template_values() const {
  plan_push_message::群发文本模板 values;
  values.nickname = m_nickname->text().trimmed();
  values.header = m_header->text().trimmed();
  values.footer = m_footer->toPlainText().trimmed();
  values.success_text = m_success->text();
  values.failure_text = m_failure->text();
  values.separator = m_separator->text();
  return values;
}

// Without a plan the text given by the caller is shown unchanged and template edits have no effect
// on it. With a plan the text is rebuilt from the plan, the history and the current fields, and a
// ticked image box makes each edit rebuild the card as well.
void MassSendSettingsDialog::refresh_preview() {
  if (!m_input.plan) {
    m_preview->setPlainText(m_input.preview_text);
    return;
  }
  m_preview->setPlainText(plan_push_message::build_mass_send_preview(
      &*m_input.plan, m_input.history_rows, template_values(), m_input.current_status_text));
  if (m_image->isChecked()) refresh_card();
}

// Keeps m_card_path in step with the card: it is emptied when the box is unticked, when there is
// no plan and when building fails with 系统错误. save() and get_settings() depend on this, so a new
// early return must also decide what the path becomes.
void MassSendSettingsDialog::refresh_card() {
  if (!m_image->isChecked()) {
    m_card_path.clear();
    m_card_panel->hide();
    m_card_thumb->clear();
    m_card_thumb->setText(set_text("勾选图片格式后生成"));
    return;
  }
  m_card_panel->show();
  if (!m_input.plan) {
    m_card_path.clear();
    m_card_thumb->clear();
    m_card_thumb->setText(set_text("暂无计划"));
    m_card_status->setText(set_text("当前暂无计划，生成计划后可预览图片卡片。"));
    return;
  }
  plan_image_card::卡片输入 card;
  // The card input points at the plan inside m_input rather than holding its own. That is sound
  // for this call because m_input outlives the local card.
  card.plan = &*m_input.plan;
  card.history_rows = m_input.history_rows;
  card.settings = template_values();
  std::optional<QString> path;
  try {
    path = plan_image_card::build_plan_image_card(card, m_dependencies.card_folder);
  } catch (const 系统错误& error) {
    m_card_path.clear();
    m_card_thumb->clear();
    m_card_thumb->setText(set_text("生成失败"));
    m_card_status->setText(set_text("图片计划生成失败：") + error.消息());
    return;
  }
  // A build that returns no path leaves an empty string here, which save() refuses.
  m_card_path = path.value_or(QString());
  const QImage image = QImageReader(m_card_path).read();
  m_card_thumb->setToolTip(m_card_path);
  m_card_status->setToolTip(m_card_path);
  // A failed thumbnail does not clear m_card_path. The settings can still be saved if the file
  // exists, since save() checks for the file and not for the picture shown.
  if (image.isNull()) {
    m_card_thumb->clear();
    m_card_thumb->setText(set_text("无法读取图片"));
    m_card_status->setText(set_text("图片计划已生成，但缩略图读取失败。"));
    return;
  }
  // The label may be narrower than its minimum before the first layout, so the width is at least
  // 286. The aspect ratio is kept: a 1000 x 500 image in a 286 x 120 box is scaled by 0.24 to 240
  // x 120.
  const QSize box(std::max(286, m_card_thumb->width()), 120);
  m_card_thumb->setPixmap(
      QPixmap::fromImage(image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  m_card_status->setText(set_text("已生成本地图片计划，可随模板实时刷新。"));
}

// Closes the dialog only when at least one format is ticked and, for images, a card file exists.
// On refusal the reason goes to the status line and the dialog stays open with its fields
// untouched.
void MassSendSettingsDialog::save() {
  if (!m_text->isChecked() && !m_image->isChecked() && !m_trend->isChecked()) {
    set_status(set_text("请至少选择一种群发格式后再保存。"));
    return;
  }
  if (m_image->isChecked()) {
    // Rebuilt here so the path handed over belongs to the current fields. The file check after it
    // also catches a card that is no longer on disk.
    refresh_card();
    if (m_card_path.isEmpty() || !QFileInfo(m_card_path).isFile()) {
      set_status(set_text("图片计划尚未成功生成，请根据预览区提示处理后再保存。"));
      return;
    }
  }
  accept();
}

// Starts from a default config and not from the initial one, so a setting without a widget is kept
// only if it is copied here, as the interval and the publish delay are. A blank API address falls
// back to the default root.
SafeWChannelConfig MassSendSettingsDialog::channel_config() const {
  SafeWChannelConfig c;
  const QString root = m_api_root->text().trimmed();
  c.api_root =
      root.isEmpty() ? QString::fromLatin1(safew_bot_client::DEFAULT_SAFEW_API_ROOT) : root;
  c.token_path_style = m_path_style->currentData().toString();
  c.bot_token = m_token->text().trimmed();
  c.target_chat_name = m_chat_name->text().trimmed();
  c.target_chat_id = m_chat_id->text().trimmed();
  c.interval_ms = m_input.initial.interval_ms;
  c.publish_delay_sec = m_input.initial.publish_delay_sec;
  c.auto_send_enabled = m_auto->isChecked();
  c.send_paused = m_paused->isChecked();
  c.max_retry_count = m_retry->value();
  c.text_enabled = m_text->isChecked();
  c.image_enabled = m_image->isChecked();
  c.trend_enabled = m_trend->isChecked();
  // Both trend flags follow the single box, matching how the box was ticked from either of them.
  c.text_trend_enabled = c.trend_enabled;
  const plan_push_message::群发文本模板 values = template_values();
  c.nickname = values.nickname;
  c.success_text = values.success_text;
  c.failure_text = values.failure_text;
  // The template's separator is optional, and the dereference relies on template_values() having
  // set it. An empty field still counts as set.
  c.separator = *values.separator;
  c.header = values.header;
  c.footer = values.footer;
  return c;
}

// The braces fill the struct by position, so this must follow the order in which its members are
// declared. The trend snapshot path is left empty here.
MassSendSettings MassSendSettingsDialog::get_settings() const {
  return {channel_config(), m_input.plan_period, m_card_path, QString()};
}

QString MassSendSettingsDialog::status_text() const { return m_status->text(); }
QString MassSendSettingsDialog::preview_text() const { return m_preview->toPlainText(); }
bool MassSendSettingsDialog::action_running() const { return m_tasks.有任务(); }

void MassSendSettingsDialog::set_status(const QString& text) { m_status->setText(text); }

void MassSendSettingsDialog::set_actions_enabled(bool enabled) {
  for (QPushButton* button : m_actions) button->setEnabled(enabled);
}

// Takes the service and the config before the task starts, so the task works on its own copies and
// never reads a widget. Only the two callbacks touch the dialog. The cancel token is not passed on
// to the task.
template <typename Task, typename Done>
void MassSendSettingsDialog::run_action(Task task, Done done) {
  set_actions_enabled(false);
  set_status(set_text("正在连接 SafeW，请稍候..."));
  std::shared_ptr<const MassSendService> service = m_dependencies.service();
  const SafeWChannelConfig config = channel_config();
  m_tasks.启动(
      QStringLiteral("safew"),
      [service, config, task = std::move(task)](const 取消令牌&) { return task(*service, config); },
      [this, done = std::move(done)](auto result) {
        // The buttons come back first and the signal goes out last, in both callbacks. A listener
        // of actionFinished therefore finds the final status text and buttons that can be used
        // again.
        set_actions_enabled(true);
        done(std::move(result));
        Q_EMIT actionFinished();
      },
      [this](std::exception_ptr error) {
        set_actions_enabled(true);
        set_status(set_text("SafeW 测试失败：") + error_text(error));
        Q_EMIT actionFinished();
      });
}

void MassSendSettingsDialog::test_connection() {
  run_action([](const MassSendService& service,
                const SafeWChannelConfig& config) { return service.test_safew_connection(config); },
             [this](QString text) { set_status(text); });
}

// Asks for at most 30 chats and replaces the list in the combo box. The target name and id fields
// stay as they are until the user picks a row.
void MassSendSettingsDialog::fetch_chats() {
  run_action(
      [](const MassSendService& service, const SafeWChannelConfig& config) {
        return service.fetch_safew_recent_chats(config, 30);
      },
      [this](std::vector<SafeWRecentChat> chats) {
        m_chats = std::move(chats);
        // Needed because m_chats is already filled: clear() moves the index to -1, where
        // itemData() gives an invalid value that toInt() reads as 0. chat_chosen() would then take
        // the first chat as the target. The blocker lasts to the end of the callback, early return
        // included.
        const QSignalBlocker hold(m_recent);
        m_recent->clear();
        if (m_chats.empty()) {
          m_recent->addItem(set_text("未发现会话，请先发送 /start 或群消息"), -1);
          set_status(
              set_text("暂未发现 SafeW 会话。请先给机器人私聊发送 /start，或在目标群发送 "
                       "/start@机器人用户名；如果仍没有群聊，请检查群权限。"));
          return;
        }
        // The user picks the target: nobody is chosen for them.
        m_recent->addItem(set_text("请选择目标会话"), -1);
        // The prompt holds row 0, so rows and chats differ by one. With three chats, rows 1 to 3
        // carry the data 0 to 2, which is why chat_chosen() uses the data and not the row.
        for (std::size_t i = 0; i < m_chats.size(); ++i) {
          m_recent->addItem(m_chats[i].display_label(), static_cast<int>(i));
        }
        set_status(set_text("已获取 ") + QString::number(m_chats.size()) +
                   set_text(" 个最近会话，请在“最近会话”中选择目标。"));
      });
}

// Rows carrying -1 change nothing, and the upper bound guards the access to m_chats. For a real
// chat it only fills the two target fields, which channel_config() reads later, so nothing is
// stored until the dialog is saved.
void MassSendSettingsDialog::chat_chosen(int index) {
  const int chat = m_recent->itemData(index).toInt();
  if (chat < 0 || chat >= static_cast<int>(m_chats.size())) return;
  m_chat_name->setText(m_chats[static_cast<std::size_t>(chat)].title);
  m_chat_id->setText(m_chats[static_cast<std::size_t>(chat)].chat_id);
  set_status(set_text("已选择目标：") + m_chats[static_cast<std::size_t>(chat)].title +
             set_text("；可发送测试或保存设置。"));
}

// Sends a fixed text to the target in the fields at the moment of the click, taken from the config
// that run_action() copied. The message in the result is shown as it stands, while an exception
// goes through the error callback instead.
void MassSendSettingsDialog::send_test() {
  run_action(
      [](const MassSendService& service, const SafeWChannelConfig& config) {
        mass_send_service::MassSendTask task;
        task.plan_id = set_text("SafeW测试");
        task.content = set_text("VelquaAI SafeW 测试消息：仅用于确认机器人发送权限。");
        task.target_chat_id = config.target_chat_id;
        task.target_chat_name = config.target_chat_name;
        return service.send_safew_text(task, config, true);
      },
      [this](mass_send_service::MassSendResult result) { set_status(result.message); });
}
