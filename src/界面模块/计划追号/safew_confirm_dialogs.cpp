/*
 * Builds the two modal questions asked before plan push sends anything: one previews a message
 * with its images, the other asks whether the automatic queue may resume. Both constructors lay
 * out framed panels from the same helpers, with one style sheet whose object names the helpers set
 * on the widgets. The choice comes back only as the dialog's accepted or rejected result. The send
 * dialog also keeps the list of images that already have a file, which callers read through
 * attachments().
 */
#include "界面模块/计划追号/safew_confirm_dialogs.h"

#include "数据模块/plan_push_message.h"
#include "界面模块/主题配置.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace safew_confirm_dialogs_cpp {

// The literals are UTF-8, so they are decoded explicitly here instead of relying on an implicit
// conversion.
QString dlg_text(const char* utf8) { return QString::fromUtf8(utf8); }

// The theme fills its own %…% placeholders first, then BUTTON is replaced in that filled part
// only, not in the outer frame style. The match is case-sensitive, so the QPushButton selectors
// stay intact: sheet(90) yields "min-width: 90px".
QString sheet(int button_width) {
  return 主题配置::弹窗外框样式() +
         主题配置::填充样式(QStringLiteral(R"(
QDialog { font-family: %字体%; }
QFrame#safewPanel { background: %输入框色%; border: 1px solid %边框色%; border-radius: 8px; }
QLabel#safewTitle { color: %文本色%; font-size: 17px; font-weight: bold; background: transparent; border: none; }
QLabel#safewTarget { color: %主色浅%; font-size: 14px; font-weight: bold; background: transparent; border: none; }
QLabel#safewNote { color: %次要文本色%; font-size: 12px; background: transparent; border: none; }
QLabel#safewValue { color: %文本色%; font-size: 13px; background: transparent; border: none; }
QLabel#safewThumb { color: %次要文本色%; background: %背景色%; border: 1px solid %边框色%; border-radius: 6px; }
QLabel#safewWarning { color: %警告色%; background: %顶部栏色%; border: 1px solid %边框色%;
  border-radius: 6px; padding: 8px; font-size: 12px; }
QPlainTextEdit#safewPreview { color: %文本色%; background: %背景色%; border: 1px solid %边框色%;
  border-radius: 6px; font-size: 13px; }
QPushButton { color: %文本色%; background: %按钮默认色%; border: 1px solid %边框色%;
  border-radius: 6px; min-height: 34px; min-width: BUTTONpx; padding: 0px 14px; }
QPushButton:hover { background: %按钮悬停色%; }
QPushButton#safewConfirm { background: %主色深%; border: 1px solid %主色%; font-weight: bold; }
)"))
             .replace(QStringLiteral("BUTTON"), QString::number(button_width));
}

// Hands back two things: the frame, which the caller must put into an outer layout, and through
// `layout` the inner layout that takes the content. The frame owns that layout, and `parent` owns
// the frame.
QFrame* panel(QWidget* parent, QVBoxLayout*& layout) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QStringLiteral("safewPanel"));
  layout = new QVBoxLayout(frame);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->setSpacing(8);
  return frame;
}

// `name` must match a selector in sheet(), or the label loses its colours and font. Plain text
// format keeps a chat name or image label containing tags from being rendered as rich text.
QLabel* label(const QString& text, const char* name, QWidget* parent, bool wrap = false) {
  auto* widget = new QLabel(text, parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setWordWrap(wrap);
  widget->setTextFormat(Qt::PlainText);
  return widget;
}

// Returns a row without a parent; the caller's addLayout() takes it over, while the buttons
// already belong to the dialog.
QHBoxLayout* buttons(QDialog* dialog, const QString& confirm, const QString& cancel) {
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  auto* yes = new QPushButton(confirm, dialog);
  yes->setObjectName(QStringLiteral("safewConfirm"));
  yes->setDefault(true);
  auto* no = new QPushButton(cancel, dialog);
  no->setObjectName(QStringLiteral("safewCancel"));
  // An auto-default button becomes the default while it has focus. Switching that off keeps the
  // confirm button as the dialog's default.
  no->setAutoDefault(false);
  QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
  row->addWidget(yes);
  row->addWidget(no);
  return row;
}

// A name of spaces only counts as unnamed too, so the target line never ends in nothing.
QString target_or_unnamed(const QString& target) {
  const QString trimmed = target.trimmed();
  return trimmed.isEmpty() ? dlg_text("未命名会话") : trimmed;
}

}  // namespace safew_confirm_dialogs_cpp

using namespace safew_confirm_dialogs_cpp;

// Blank paths are skipped, but a kept path is stored as given, not trimmed. For example, ("", "x")
// and ("a.png", "") give the single entry ("a.png", "图片").
std::vector<SafeW附件> SafeWSendConfirmDialog::attachments_of(const SafeW发送确认内容& content) {
  std::vector<SafeW附件> out;
  if (content.image_attachments) {
    for (const auto& [path, name] : *content.image_attachments) {
      if (path.trimmed().isEmpty()) continue;
      out.emplace_back(path, name.isEmpty() ? dlg_text("图片") : name);
    }
  }
  // Reached both when no list was given and when every path in it was blank. One usable entry in
  // the list is enough to leave the single image out.
  if (out.empty() && !content.image_attachment_path.isEmpty()) {
    out.emplace_back(content.image_attachment_path, content.attachment_label);
  }
  return out;
}

SafeWSendConfirmDialog::SafeWSendConfirmDialog(const SafeW发送确认内容& content, QWidget* parent)
    : QDialog(parent), m_attachments(attachments_of(content)) {
  // Works on a copy, so the images still to be made are counted and named in the dialog but stay
  // out of attachments(). Their empty path makes the reader below fail, which is what brings up
  // their label.
  std::vector<SafeW附件> shown = m_attachments;
  for (const QString& later : content.later_images) shown.emplace_back(QString(), later);
  setObjectName(QStringLiteral("safewSendConfirmDialog"));
  setWindowTitle(dlg_text("确认发送 SafeW 计划"));
  setModal(true);
  setStyleSheet(sheet(90));
  // Later images count here as well, since they take up space in the image strip like the others.
  resize(shown.empty() ? QSize(620, 520) : QSize(720, 640));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(12);

  QVBoxLayout* head = nullptr;
  layout->addWidget(panel(this, head));
  head->addWidget(label(dlg_text("发送前确认"), "safewTitle", this));
  head->addWidget(
      label(dlg_text("目标会话：") + target_or_unnamed(content.target_name), "safewTarget", this));
  const QString summary =
      content.send_summary.trimmed().isEmpty() ? dlg_text("文本") : content.send_summary.trimmed();
  head->addWidget(
      label(dlg_text("确认后会立即发送到 SafeW；本次发送内容：") + summary + dlg_text("。"),
            "safewNote", this, true));

  QVBoxLayout* body = nullptr;
  QFrame* preview_panel = panel(this, body);
  layout->addWidget(preview_panel, 1);
  body->addWidget(label(dlg_text("即将发送内容"), "safewTitle", this));
  auto* preview = new QPlainTextEdit(this);
  preview->setObjectName(QStringLiteral("safewPreview"));
  preview->setReadOnly(true);
  // Only the preview's text is limited; `content` is const and its send_text stays whole.
  preview->setPlainText(plan_push_message::limit_preview_text(content.send_text));
  body->addWidget(preview, 1);

  if (!shown.empty()) {
    auto* strip = new QHBoxLayout();
    strip->setSpacing(8);
    QStringList names;
    // The names cover all images, while the loop below draws at most three thumbnails. With five
    // images the note still says 5 and lists five names.
    for (const auto& [path, name] : shown) names << name;
    for (std::size_t i = 0; i < shown.size() && i < 3; ++i) {
      const auto& [path, name] = shown[i];
      auto* thumb = label(QString(), "safewThumb", this);
      // Three thumbnails take 3 × 138 + 2 × 8 = 430 pixels, and the note beside them gets the
      // remaining width through its stretch of 1.
      thumb->setFixedSize(138, 78);
      thumb->setAlignment(Qt::AlignCenter);
      thumb->setToolTip(name);
      QImageReader reader(path);
      const QImage image = reader.read();
      // An empty path, a missing file or an unreadable format all end here, so the image is still
      // represented by its name.
      if (image.isNull()) {
        thumb->setText(name);
      } else {
        // setFixedSize() has already resized the label, so size() is 138 × 78 even before the
        // dialog is laid out. A 400 × 400 image becomes 78 × 78 and is centred.
        thumb->setPixmap(QPixmap::fromImage(
            image.scaled(thumb->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
      }
      strip->addWidget(thumb);
    }
    strip->addWidget(
        label(dlg_text("附带图片：确认后会发送 ") + QString::number(shown.size()) +
                  dlg_text(" 张图片（") + names.join(dlg_text("、")) + dlg_text("）。"),
              "safewNote", this, true),
        1);
    body->addLayout(strip);
  }
  layout->addLayout(buttons(this, dlg_text("确认发送"), dlg_text("取消")));
}

// The count is named only when it is above zero: 2 gives the line about 2 overdue tasks that may
// go out at once, while 0 or less gives the line about tasks keeping their planned times. The
// sentence on how long the permission lasts follows either one.
QString SafeWAutoResumeConfirmDialog::warning_text(int overdue_count) {
  const QString lead = overdue_count > 0 ? dlg_text("确认后，") + QString::number(overdue_count) +
                                               dlg_text(" 条已到期任务可能立即按队列顺序发送。")
                                         : dlg_text("确认后，后续任务会按原计划时间继续发送。");
  return lead + dlg_text(" 本次授权只在当前软件运行期间有效。");
}

SafeWAutoResumeConfirmDialog::SafeWAutoResumeConfirmDialog(const QString& target_name,
                                                           int pending_count, int overdue_count,
                                                           QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("safewAutoResumeConfirmDialog"));
  setWindowTitle(dlg_text("恢复 SafeW 自动群发"));
  setModal(true);
  setStyleSheet(sheet(96));
  // With the width fixed, the wrapped note and warning can only grow in height.
  setFixedWidth(520);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(12);

  QVBoxLayout* head = nullptr;
  layout->addWidget(panel(this, head));
  head->addWidget(label(dlg_text("本次启动尚未恢复自动发送"), "safewTitle", this));
  head->addWidget(
      label(dlg_text("为避免软件重启后把旧队列直接发出，自动群发每次启动都需要重新确认。"),
            "safewNote", this, true));

  QVBoxLayout* detail = nullptr;
  layout->addWidget(panel(this, detail));
  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(16);
  // Negative counts are shown as 0, and the warning gets the same clamped number as the table, so
  // the two agree.
  const int pending = std::max(0, pending_count);
  const int overdue = std::max(0, overdue_count);
  const std::pair<QString, QString> rows[] = {
      {dlg_text("目标会话"), target_or_unnamed(target_name)},
      {dlg_text("待发送队列"), QString::number(pending) + dlg_text(" 条")},
      {dlg_text("已经到期"), QString::number(overdue) + dlg_text(" 条")}};
  int row = 0;
  for (const auto& [name, value] : rows) {
    grid->addWidget(label(name, "safewNote", this), row, 0);
    grid->addWidget(label(value, "safewValue", this), row, 1);
    ++row;
  }
  // The value column takes the spare width, which keeps the names in a narrow column on the left.
  grid->setColumnStretch(1, 1);
  detail->addLayout(grid);
  layout->addWidget(label(warning_text(overdue), "safewWarning", this, true));
  layout->addLayout(buttons(this, dlg_text("确认恢复"), dlg_text("暂不恢复")));
}
