/*
 * Builds the two confirmation dialogs straight from sample content and reads back what a user
 * would see: window titles, sizes, label texts, thumbnails and the preview. The dialogs are shown
 * without a nested event loop, so a test can send a key or click itself and then read the result
 * code. Texts are compared as whole labels, so any change of wording in the dialogs has to be made
 * here too.
 */
#include "界面模块/计划追号/safew_confirm_dialogs.h"

#include "support/test_literals.h"
#include "support/test_runtime.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace safew_confirm_dialogs_test {

QStringList label_texts(QWidget* dialog) {
  QStringList texts;
  for (QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
  return texts;
}

// Five attachments go in and four come out: the entry whose path is only spaces is dropped, while
// the missing file is kept and gets the fallback caption 图片.
TEST(SafeW发送确认, 附件缩略图和说明) {
  const QString folder = test_runtime::fresh_dir(QStringLiteral("safew_confirm"));
  const QString image = QDir(folder).filePath(QStringLiteral("card.png"));
  QImage picture(200, 100, QImage::Format_RGB32);
  picture.fill(Qt::cyan);
  ASSERT_TRUE(picture.save(image));
  SafeW发送确认内容 content;
  // Longer than the preview shows: of these 950 characters the first 900 appear, followed by a
  // line break and three dots.
  content.send_text = QString(950, QChar(u'字'));
  content.image_attachments =
      std::vector<SafeW附件>{{image, q("图片计划")},
                             {QDir(folder).filePath(QStringLiteral("missing.png")), QString()},
                             {QStringLiteral("  "), q("空")},
                             {image, q("趋势K线图")},
                             {image, q("第四张")}};
  content.send_summary = q("文本 + 图片计划");
  SafeWSendConfirmDialog dialog(content);
  EXPECT_EQ(dialog.windowTitle(), q("确认发送 SafeW 计划"));
  EXPECT_EQ(dialog.size(), QSize(720, 640));
  ASSERT_EQ(dialog.attachments().size(), 4u);
  EXPECT_EQ(dialog.attachments()[1].second, q("图片"));
  const QStringList texts = label_texts(&dialog);
  EXPECT_TRUE(texts.contains(q("目标会话：未命名会话")));
  EXPECT_TRUE(texts.contains(q("确认后会立即发送到 SafeW；本次发送内容：文本 + 图片计划。")));
  EXPECT_TRUE(
      texts.contains(q("附带图片：确认后会发送 4 张图片（图片计划、图片、趋势K线图、第四张）。")));
  int thumbs = 0;
  for (QLabel* label : dialog.findChildren<QLabel*>(QStringLiteral("safewThumb"))) {
    ++thumbs;
    EXPECT_EQ(label->size(), QSize(138, 78));
    if (label->toolTip() == q("图片")) {
      EXPECT_EQ(label->text(), q("图片"));  // unreadable
    }
    if (label->toolTip() == q("图片计划")) {
      EXPECT_FALSE(label->pixmap().isNull());
    }
  }
  // Thumbnails stop at three although four images will be sent; the fourth is named only in the
  // sentence above.
  EXPECT_EQ(thumbs, 3);
  const QString shown = dialog.findChild<QPlainTextEdit*>()->toPlainText();
  EXPECT_EQ(shown, QString(900, QChar(u'字')) + QStringLiteral("\n..."));
}

TEST(SafeW发送确认, 确认和关闭) {
  SafeW发送确认内容 content;
  content.target_name = q("计划群");
  content.send_text = q("第1期");
  // The single-path field also yields an attachment, captioned 图片计划 by default, though no text was
  // supplied for it.
  content.image_attachment_path = QStringLiteral("/nowhere.png");
  SafeWSendConfirmDialog single(content);
  ASSERT_EQ(single.attachments().size(), 1u);
  EXPECT_EQ(single.attachments()[0].second, q("图片计划"));

  content.image_attachment_path.clear();
  SafeWSendConfirmDialog dialog(content);
  // Without attachments the dialog takes its smaller size, 620×520 instead of 720×640.
  EXPECT_EQ(dialog.size(), QSize(620, 520));
  dialog.show();
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  SafeWSendConfirmDialog again(content);
  again.show();
  for (QPushButton* button : again.findChildren<QPushButton*>()) {
    if (button->text() == q("确认发送")) {
      EXPECT_TRUE(button->isDefault());
      QTest::mouseClick(button, Qt::LeftButton);
    }
    if (button->text() == q("取消")) {
      // An auto-default button would take over the Enter key on gaining focus, so 取消 must not be
      // one.
      EXPECT_FALSE(button->autoDefault());
    }
  }
  EXPECT_EQ(again.result(), QDialog::Accepted);
}

TEST(SafeW恢复自动确认, 计数和提示) {
  SafeWAutoResumeConfirmDialog due(QString(), 5, 3);
  EXPECT_EQ(due.windowTitle(), q("恢复 SafeW 自动群发"));
  EXPECT_EQ(due.width(), 520);
  const QStringList texts = label_texts(&due);
  EXPECT_TRUE(texts.contains(q("未命名会话")));
  EXPECT_TRUE(texts.contains(q("5 条")));
  EXPECT_TRUE(texts.contains(q("3 条")));
  EXPECT_TRUE(texts.contains(
      q("确认后，3 条已到期任务可能立即按队列顺序发送。 本次授权只在当前软件运行期间有效。")));
  // With nothing due the closing sentence speaks of the planned times instead of an immediate
  // send.
  SafeWAutoResumeConfirmDialog none(q("计划群"), -2, 0);
  EXPECT_TRUE(label_texts(&none).contains(q("0 条")));
  EXPECT_TRUE(label_texts(&none).contains(
      q("确认后，后续任务会按原计划时间继续发送。 本次授权只在当前软件运行期间有效。")));
  none.show();
  QTest::keyClick(&none, Qt::Key_Escape);
  EXPECT_EQ(none.result(), QDialog::Rejected);
}

}  // namespace safew_confirm_dialogs_test
