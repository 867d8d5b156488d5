/*
 * Decides whether a platform's login challenge really asks for something, and shows the modal
 * dialog that collects the answers. The check rejects a challenge without fields, or one whose
 * message amounts to nothing but a success notice. The dialog builds one input per challenge field
 * and keeps the inputs in field order; validation and the reading of answers both rely on that
 * shared order. Confirming goes through the required-field check before the dialog is accepted,
 * and the answers then come out as name and value pairs, with the chosen security question sent
 * separately or joined to the first answer.
 */
#include "界面模块/智能投注/智能投注登录验证.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace 智能投注登录验证_文件 {

// Entries are lower case with single spaces, so they match only text that has been through
// normalize_login_challenge_message.
const QStringList& success_words() {
  static const QStringList words = {
      QStringLiteral("成功"),     QStringLiteral("登录成功"),  QStringLiteral("登錄成功"),
      QStringLiteral("登陆成功"), QStringLiteral("logged in"), QStringLiteral("login success"),
      QStringLiteral("ok"),       QStringLiteral("true"),      QStringLiteral("success")};
  return words;
}

// Drops spaces and punctuation but keeps Chinese characters, which Qt counts as letters: "login
// success!" becomes "loginsuccess".
QString letters_and_digits(const QString& text) {
  QString out;
  for (const QChar c : text) {
    if (c.isLetterOrNumber()) out.append(c);
  }
  return out;
}

// Expects a normalized message and tries three matches in turn: the whole text, each
// space-separated piece, then the text without punctuation or spaces. A success word inside a
// longer sentence is not enough, so a prompt that merely mentions success still counts as a
// prompt.
bool only_success_words(const QString& message) {
  if (success_words().contains(message)) return true;
  static const QString strip = QStringLiteral(".,;:!?，。；：！？");
  QStringList pieces;
  // Pieces are copied because punctuation is trimmed from both ends; marks inside a piece stay.
  // "ok 成功!" gives "ok" and "成功", which both match.
  for (QString piece : message.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    while (!piece.isEmpty() && strip.contains(piece.front())) piece.remove(0, 1);
    while (!piece.isEmpty() && strip.contains(piece.back())) piece.chop(1);
    if (!piece.isEmpty()) pieces << piece;
  }
  // The emptiness test matters because all_of is true for an empty list, so a message of
  // punctuation alone would otherwise pass as success.
  if (!pieces.isEmpty() && std::all_of(pieces.begin(), pieces.end(), [](const QString& p) {
        return success_words().contains(p);
      })) {
    return true;
  }
  // Catches phrases that the split breaks up: "login success!" fails by pieces, since "login" is
  // not in the list, but matches here as "loginsuccess".
  const QString bare = letters_and_digits(message);
  return std::any_of(success_words().begin(), success_words().end(), [&](const QString& w) {
    return !bare.isEmpty() && letters_and_digits(w) == bare;
  });
}

}  // namespace 智能投注登录验证_文件

QString normalize_login_challenge_message(const QString& message) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  return message.trimmed().toLower().replace(blanks, QStringLiteral(" "));
}

// An empty message does not invalidate a challenge that has fields, since the dialog supplies its
// own default text.
bool is_invalid_login_verification_challenge(
    const std::optional<PlatformLoginChallenge>& challenge) {
  if (!challenge || challenge->fields.empty()) return true;
  const QString message = normalize_login_challenge_message(challenge->message);
  return !message.isEmpty() && 智能投注登录验证_文件::only_success_words(message);
}

// Falls back from label to field name to a generic caption, so the form and the missing-field
// warning name an input alike and never with a blank.
QString PlatformLoginVerificationDialog::caption_of(const PlatformLoginChallengeField& field) {
  if (!field.label.trimmed().isEmpty()) return field.label.trimmed();
  if (!field.field_name.trimmed().isEmpty()) return field.field_name.trimmed();
  return QStringLiteral("验证信息");
}

PlatformLoginVerificationDialog::PlatformLoginVerificationDialog(PlatformLoginChallenge challenge,
                                                                 QWidget* parent)
    : QDialog(parent), m_challenge(std::move(challenge)) {
  setModal(true);
  setMinimumWidth(430);
  setWindowTitle(m_challenge.title.trimmed().isEmpty() ? QStringLiteral("平台登录验证")
                                                       : m_challenge.title.trimmed());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(18, 16, 18, 16);
  layout->setSpacing(12);
  auto* message = new QLabel(m_challenge.message.trimmed().isEmpty()
                                 ? QStringLiteral("平台要求完成额外登录验证。")
                                 : m_challenge.message.trimmed(),
                             this);
  message->setWordWrap(true);
  layout->addWidget(message);
  auto* note = new QLabel(
      QStringLiteral("这项验证信息只用于本次登录重试，不会保存到本地文件或日志。"), this);
  note->setObjectName(QStringLiteral("platformLoginVerificationSafetyNote"));
  note->setWordWrap(true);
  layout->addWidget(note);

  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(8);
  int row = 0;
  // One question is shown as plain text, several as a choice. With none, a hint appears only for
  // the security_question type; other types get no question row.
  const auto& questions = m_challenge.questions;
  QWidget* question_value = nullptr;
  if (questions.size() == 1) {
    question_value = new QLabel(questions[0].question_text.trimmed().isEmpty()
                                    ? QStringLiteral("平台没有返回具体密保问题")
                                    : questions[0].question_text,
                                this);
  } else if (questions.size() > 1) {
    m_question_combo = new QComboBox(this);
    for (const auto& q : questions) {
      const QString text =
          q.question_text.trimmed().isEmpty() ? QStringLiteral("未命名密保问题") : q.question_text;
      // The item data holds the question's id, or its text when the id is blank; values() reads
      // this data, not the visible caption.
      m_question_combo->addItem(
          text, q.question_id.trimmed().isEmpty() ? q.question_text : q.question_id);
    }
    question_value = m_question_combo;
  } else if (m_challenge.challenge_type == QStringLiteral("security_question")) {
    auto* hint = new QLabel(QStringLiteral("平台本次只提示需要密保验证，但没有返回具体问题；"
                                           "请以平台网页登录页显示的问题为准。"),
                            this);
    hint->setWordWrap(true);
    question_value = hint;
  }
  if (question_value != nullptr) {
    grid->addWidget(new QLabel(QStringLiteral("密保问题"), this), row, 0);
    grid->addWidget(question_value, row++, 1);
  }
  // Each field adds exactly one input, even an optional one, so m_inputs[i] always belongs to
  // m_challenge.fields[i]. Skipping a field here would shift the answers onto the wrong names.
  for (const PlatformLoginChallengeField& field : m_challenge.fields) {
    auto* input = new QLineEdit(this);
    input->setObjectName(QStringLiteral("verificationInput_%1").arg(field.field_name));
    input->setPlaceholderText(
        field.input_hint.trimmed().isEmpty()
            ? QStringLiteral("请输入平台提示的验证信息，中文、英文、数字都可以")
            : field.input_hint);
    if (field.secret) input->setEchoMode(QLineEdit::Password);
    grid->addWidget(new QLabel(caption_of(field), this), row, 0);
    grid->addWidget(input, row++, 1);
    m_inputs.push_back(input);
  }
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  auto* confirm = new QPushButton(QStringLiteral("确认验证"), this);
  confirm->setObjectName(QStringLiteral("verificationConfirmButton"));
  confirm->setDefault(true);
  buttons->addWidget(cancel);
  buttons->addWidget(confirm);
  layout->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Goes through the check rather than straight to accept(), so missing required answers keep the
  // dialog open.
  connect(confirm, &QPushButton::clicked, this, [this] { accept_if_valid(); });
}

// Whitespace alone counts as missing. The refusal text is stored even when the warning box is
// turned off, and is cleared once the input passes.
void PlatformLoginVerificationDialog::accept_if_valid() {
  QStringList missing;
  for (std::size_t i = 0; i < m_inputs.size(); ++i) {
    const PlatformLoginChallengeField& field = m_challenge.fields[i];
    if (field.required && m_inputs[i]->text().trimmed().isEmpty()) missing << caption_of(field);
  }
  if (missing.isEmpty()) {
    m_refusal.clear();
    accept();
    return;
  }
  m_refusal = QStringLiteral("请填写：") + missing.join(QStringLiteral("、"));
  if (m_show_warning_box) QMessageBox::warning(this, QStringLiteral("请补全验证信息"), m_refusal);
}

// Returns the trimmed answers in field order, including empty optional ones, and leaves the inputs
// unchanged.
LoginVerificationValues PlatformLoginVerificationDialog::values() const {
  LoginVerificationValues out;
  for (std::size_t i = 0; i < m_inputs.size(); ++i) {
    out.emplace_back(m_challenge.fields[i].field_name, m_inputs[i]->text().trimmed());
  }
  const auto& questions = m_challenge.questions;
  QString question_value;
  // The question is identified by its id, or by its text if the id is blank, both for a choice and
  // for a single question.
  if (m_question_combo != nullptr) {
    question_value = m_question_combo->currentData().toString().trimmed();
  } else if (questions.size() == 1) {
    question_value = questions[0].question_id.trimmed().isEmpty()
                         ? questions[0].question_text.trimmed()
                         : questions[0].question_id.trimmed();
  }
  const QString field_name = m_challenge.question_field_name.trimmed();
  // A chosen question travels as its own pair when the challenge names a field for it.
  if (m_question_combo != nullptr && !field_name.isEmpty()) {
    out.emplace_back(field_name, question_value);
  }
  const QString separator = m_challenge.question_answer_separator;
  // Without such a field name, the question is put before the first answer: id "q1", separator "|"
  // and answer "abc" give "q1|abc". An empty question or answer leaves the first value as typed,
  // so no dangling separator is sent.
  if (!separator.isEmpty() && !questions.empty() && !out.empty() && field_name.isEmpty()) {
    QString& answer = out.front().second;
    if (!answer.isEmpty() && !question_value.isEmpty())
      answer = question_value + separator + answer;
  }
  return out;
}
