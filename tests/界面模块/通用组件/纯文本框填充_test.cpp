#include "界面模块/通用组件/纯文本框填充.h"

#include "common/后台任务.h"

#include <QCoreApplication>
#include <QFont>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace 纯文本框填充测试_文件 {

// `count` lines of five-digit numbers from `first` on.
QString 号码行(int count, int first = 0) {
  QStringList lines;
  for (int i = 0; i < count; ++i) lines << QStringLiteral("%1").arg(first + i, 5, 10, QChar(u'0'));
  return lines.join(u'\n');
}

bool 等到填完(const QPlainTextEdit& box) {
  return QTest::qWaitFor([&] { return !纯文本框填充中(box) && 后台任务::活动任务数() == 0; },
                         20000);
}

}  // namespace 纯文本框填充测试_文件

using namespace 纯文本框填充测试_文件;

// A short text goes in at once; a long one arrives later with the box's
// own document settings, and the box takes typing again afterwards.
TEST(纯文本框填充, 长文本带着号码框的文档设置稍后到达) {
  QPlainTextEdit box;
  QFont font(QStringLiteral("Monospace"), 17);
  box.setFont(font);
  box.setTabStopDistance(33);
  box.document()->setDocumentMargin(9);
  int done = 0;
  填充纯文本框(box, QStringLiteral("12 34"), [&] { ++done; });
  EXPECT_EQ(box.toPlainText(), "12 34");
  EXPECT_EQ(done, 1);

  const QString text = 号码行(30000);
  填充纯文本框(box, text, [&] { ++done; });
  EXPECT_TRUE(纯文本框填充中(box));
  EXPECT_TRUE(box.isReadOnly());
  ASSERT_TRUE(等到填完(box));
  EXPECT_EQ(done, 2);
  EXPECT_EQ(box.toPlainText(), text);
  EXPECT_EQ(box.document()->blockCount(), 30000);
  EXPECT_EQ(box.document()->defaultFont(), box.font());
  EXPECT_EQ(box.document()->defaultTextOption().tabStopDistance(), 33);
  EXPECT_EQ(box.document()->documentMargin(), 9);
  EXPECT_FALSE(box.isReadOnly());
  box.moveCursor(QTextCursor::End);
  QTest::keyClicks(&box, QStringLiteral("x"));
  EXPECT_EQ(box.toPlainText(), text + u'x');
}

// What comes later wins over a fill still being made: another fill, short
// or long, or the box's own change; a read-only box stays read-only.
TEST(纯文本框填充, 后来的改动胜过未完成的填充) {
  const QString first = 号码行(30000);
  const QString second = 号码行(25000, 50000);
  struct Case {
    const char* name;
    std::function<void(QPlainTextEdit&, int& done)> later;
    QString expected;
    int done;
  };
  const std::vector<Case> cases{
      {"another long fill",
       [&](QPlainTextEdit& box, int& done) { 填充纯文本框(box, second, [&done] { done += 10; }); },
       second, 10},
      {"a short fill", [](QPlainTextEdit& box, int&) { 填充纯文本框(box, QStringLiteral("7")); },
       QStringLiteral("7"), 0},
      {"a clear", [](QPlainTextEdit& box, int&) { box.clear(); }, QString(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool read_only : {false, true}) {
      QPlainTextEdit box;
      box.setPlainText(QStringLiteral("12345"));
      box.setReadOnly(read_only);
      int done = 0;
      填充纯文本框(box, first, [&] { ++done; });
      c.later(box, done);
      ASSERT_TRUE(等到填完(box));
      QCoreApplication::sendPostedEvents();
      EXPECT_EQ(box.toPlainText(), c.expected);
      EXPECT_EQ(done, c.done);
      EXPECT_EQ(box.isReadOnly(), read_only);
    }
  }
}
