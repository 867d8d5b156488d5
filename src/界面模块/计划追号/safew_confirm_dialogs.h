#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QPlainTextEdit;

// The two questions plan push asks before anything reaches the SafeW chat:
// whether this send may go (with its text and images), and whether the
// automatic queue may resume in this run. They show what they are given and
// report the choice; they send, read and keep nothing.

// An image sent with a message: (file path, label).
using SafeW附件 = std::pair<QString, QString>;

struct SafeW发送确认内容 {
  QString target_name;
  QString send_text;
  QString image_attachment_path;  // used only when image_attachments gives none
  QString attachment_label = QStringLiteral("图片计划");
  std::optional<std::vector<SafeW附件>> image_attachments;
  // Labels of images made only after the confirmation (the K-line): counted
  // and named with the others, shown by their label.
  QStringList later_images;
  QString send_summary = QStringLiteral("文本");
};

class SafeWSendConfirmDialog : public QDialog {
  Q_OBJECT

 public:
  explicit SafeWSendConfirmDialog(const SafeW发送确认内容& content, QWidget* parent = nullptr);

  // Non-blank paths of `image_attachments` (empty label: "图片"), else the
  // single image.
  static std::vector<SafeW附件> attachments_of(const SafeW发送确认内容& content);
  const std::vector<SafeW附件>& attachments() const { return m_attachments; }

 private:
  std::vector<SafeW附件> m_attachments;
};

class SafeWAutoResumeConfirmDialog : public QDialog {
  Q_OBJECT

 public:
  SafeWAutoResumeConfirmDialog(const QString& target_name, int pending_count, int overdue_count,
                               QWidget* parent = nullptr);

  // The warning line for that many overdue tasks.
  static QString warning_text(int overdue_count);
};
