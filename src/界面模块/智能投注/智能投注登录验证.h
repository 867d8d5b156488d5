#pragma once

#include "数据模块/betting_platforms/platform_records.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QLineEdit;

// The second login step the platform asked for. A challenge without inputs,
// or one whose message is only a success word, is no challenge: the login
// failed (the platform said "success" but handed no usable login).

// Trimmed, lower-cased, every run of white space one blank.
QString normalize_login_challenge_message(const QString& message);
bool is_invalid_login_verification_challenge(
    const std::optional<PlatformLoginChallenge>& challenge);

// Field name -> the user's answer, for the one retry only.
using LoginVerificationValues = std::vector<std::pair<QString, QString>>;

class PlatformLoginVerificationDialog : public QDialog {
 public:
  explicit PlatformLoginVerificationDialog(PlatformLoginChallenge challenge,
                                           QWidget* parent = nullptr);

  LoginVerificationValues values() const;
  // "确认验证": closes as accepted unless a required input is blank; then
  // a warning "请填写：…" and the dialog stays open.
  void accept_if_valid();
  // The warning's text when the last accept_if_valid refused; empty otherwise.
  const QString& last_refusal() const { return m_refusal; }
  void set_warning_box_enabled(bool shown) { m_show_warning_box = shown; }

 private:
  static QString caption_of(const PlatformLoginChallengeField& field);

  PlatformLoginChallenge m_challenge;
  QComboBox* m_question_combo = nullptr;
  std::vector<QLineEdit*> m_inputs;
  QString m_refusal;
  bool m_show_warning_box = true;
};
