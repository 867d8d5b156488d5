#include "界面模块/通用组件/外部号码文本框.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// What a native edit control would hold, for the box to keep in step with.
struct 镜像状态 {
  bool created = false;
  QString text;
  bool read_only = false;
  int lines = 0;
  int first = 0;
  std::vector<int> scrolls;
  int width = 0, height = 0;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> colours;  // text, background
};

class 假镜像 final : public platform::native_edit_mirror {
 public:
  explicit 假镜像(镜像状态& state) : m(state) {}
  bool create(std::uintptr_t parent, int w, int h, bool ro) override {
    m.created = parent != 0;
    m.width = w;
    m.height = h;
    m.read_only = ro;
    return m.created;
  }
  std::uintptr_t handle() const override { return 0x1234; }
  void set_text(const std::wstring& t) override { m.text = QString::fromStdWString(t); }
  std::wstring text() const override { return m.text.toStdWString(); }
  void set_colours(std::uint32_t text, std::uint32_t background) override {
    m.colours = std::pair(text, background);
  }
  void set_read_only(bool ro) override { m.read_only = ro; }
  void move_to(int w, int h) override {
    m.width = w;
    m.height = h;
  }
  int line_count() const override { return m.lines; }
  int first_visible_line() const override { return m.first; }
  void scroll_lines(int n) override {
    m.scrolls.push_back(n);
    m.first += n;
  }

 private:
  镜像状态& m;
};

}  // namespace

TEST(ExternalNumberBox, OffscreenItIsAPlainTextEdit) {
  ExternalNumberTextEdit box;
  box.show();
  EXPECT_FALSE(box.using_native_windows_edit());
  EXPECT_EQ(box.native_windows_handle(), 0u);
  box.setPlainText(QStringLiteral("01 02\n03 04"));
  EXPECT_EQ(box.toPlainText(), QStringLiteral("01 02\n03 04"));
  box.clear();
  EXPECT_TRUE(box.toPlainText().isEmpty());
}

TEST(ExternalNumberBox, KeepsTheNativeControlInStep) {
  镜像状态 state;
  ExternalNumberTextEdit box(nullptr, [&state] { return std::make_unique<假镜像>(state); });
  box.resize(300, 200);
  box.setPlainText(QStringLiteral("12\n34"));
  EXPECT_FALSE(state.created);  // made at the first show, not before
  box.show();
  ASSERT_TRUE(box.using_native_windows_edit());
  EXPECT_EQ(box.native_windows_handle(), 0x1234u);
  EXPECT_EQ(state.text, QStringLiteral("12\r\n34"));
  // Drawn in the theme's text and input colours.
  EXPECT_EQ(state.colours, std::pair(platform::colorref("#f4f8fb"), platform::colorref("#0a1b2c")));
  EXPECT_GT(state.width, 0);
  EXPECT_TRUE(box.文本同步定时器()->isActive());
  EXPECT_EQ(box.文本同步定时器()->interval(), 180);
  EXPECT_EQ(box.滚动同步定时器()->interval(), 120);

  // Typed into the native control: one change reaches the document.
  QSignalSpy changes(&box, &QTextEdit::textChanged);
  state.text = QStringLiteral("56\r\n78\r\n");
  QSignalSpy text_ticks(box.文本同步定时器(), &QTimer::timeout);
  ASSERT_TRUE(text_ticks.wait(10000));  // the next synchronisation copies it in
  EXPECT_EQ(box.document()->toPlainText(), QStringLiteral("56\n78\n"));
  EXPECT_EQ(changes.count(), 1);
  ASSERT_TRUE(text_ticks.wait(10000));  // and the one after finds nothing new
  EXPECT_EQ(box.toPlainText(), QStringLiteral("56\n78\n"));
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(state.text, QStringLiteral("56\r\n78\r\n"));  // not pushed back

  box.setReadOnly(true);
  EXPECT_TRUE(state.read_only);
  EXPECT_FALSE(box.文本同步定时器()->isActive());
  box.setReadOnly(false);
  EXPECT_TRUE(box.文本同步定时器()->isActive());

  box.clear();
  EXPECT_TRUE(state.text.isEmpty());
  EXPECT_TRUE(box.document()->toPlainText().isEmpty());
}

TEST(ExternalNumberBox, QtScrollBarDrivesTheNativeFirstLine) {
  镜像状态 state;
  ExternalNumberTextEdit box(nullptr, [&state] { return std::make_unique<假镜像>(state); });
  box.resize(200, 120);
  QStringList lines;
  for (int i = 0; i < 200; ++i) lines << QString::number(i);
  box.show();
  box.setPlainText(lines.join('\n'));
  state.lines = 200;
  QScrollBar* bar = box.verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  state.scrolls.clear();
  bar->setValue(bar->maximum());
  ASSERT_FALSE(state.scrolls.empty());
  const int last = state.first;
  EXPECT_GT(last, 100);
  bar->setValue(0);
  EXPECT_EQ(state.first, 0);
  // The native side scrolled by the user: the bar follows.
  state.first = last;
  QSignalSpy scroll_ticks(box.滚动同步定时器(), &QTimer::timeout);
  ASSERT_TRUE(scroll_ticks.wait(10000));
  EXPECT_EQ(bar->value(), bar->maximum());
}

namespace {

QString 号码包(int count) {
  QStringList numbers;
  for (int i = 0; i < count; ++i) numbers << QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
  return numbers.join(u' ');
}

// Each row is one laid-out line: the rows fit the width as wrapping would.
void 每行一行(ExternalNumberTextEdit& box) {
  box.document()->size();  // finishes the lazy layout
  for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
    ASSERT_NE(block.layout(), nullptr);
    ASSERT_EQ(block.layout()->lineCount(), 1)
        << block.blockNumber() << " " << block.text().toStdString();
  }
}

}  // namespace

TEST(ExternalNumberBox, LongReadOnlyPackageIsShownAsRowsButStaysOneLine) {
  ExternalNumberTextEdit box;
  box.setReadOnly(true);
  box.resize(420, 200);
  box.show();
  const QString text = 号码包(20000);
  box.setPlainText(text);
  EXPECT_EQ(box.toPlainText(), text);
  // Copied while rows are still going in: the whole package.
  ASSERT_TRUE(box.行填充中());
  box.selectAll();
  box.copy();
  EXPECT_EQ(QApplication::clipboard()->text(), text);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !box.行填充中(); }, 30000));
  EXPECT_EQ(box.document()->toPlainText().replace(u'\n', u' '), text);
  const int rows = box.document()->blockCount();
  EXPECT_GT(rows, 20000 / 20);
  每行一行(box);
  // Every row but the last holds as many numbers as the first.
  const int per_row = box.document()->begin().text().split(u' ').size();
  EXPECT_EQ(rows, (20000 + per_row - 1) / per_row);

  // A wider box takes more numbers per row; the text is the same.
  box.resize(900, 200);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !box.行填充中(); }, 30000));
  EXPECT_LT(box.document()->blockCount(), rows);
  每行一行(box);
  EXPECT_EQ(box.toPlainText(), text);

  // A copy across rows holds the numbers as given.
  QTextCursor part = box.textCursor();
  part.setPosition(6);
  part.setPosition(6 * 300 + 5, QTextCursor::KeepAnchor);
  box.setTextCursor(part);
  box.copy();
  EXPECT_EQ(QApplication::clipboard()->text(), text.mid(6, 6 * 299 + 5));

  // A new package while the old one is still going in replaces it whole.
  box.setPlainText(号码包(30000));
  box.setPlainText(text);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !box.行填充中(); }, 30000));
  EXPECT_EQ(box.document()->toPlainText().replace(u'\n', u' '), text);
}

TEST(ExternalNumberBox, ShortOrEditableTextKeepsItsParagraphs) {
  struct Case {
    bool read_only;
    QString text;
    int blocks;
  };
  const QString big = 号码包(2000);
  for (const Case& c : std::vector<Case>{{true, QStringLiteral("01 02 03"), 1},
                                         {false, big, 1},
                                         {true, big + QStringLiteral("\n99999"), 2}}) {
    ExternalNumberTextEdit box;
    box.setReadOnly(c.read_only);
    box.resize(300, 200);
    box.setPlainText(c.text);
    EXPECT_EQ(box.document()->blockCount(), c.blocks) << c.text.left(20).toStdString();
    EXPECT_EQ(box.toPlainText(), c.text);
  }
  // Made editable, the box holds the text as it is again.
  ExternalNumberTextEdit box;
  box.setReadOnly(true);
  box.setPlainText(big);
  ASSERT_GT(box.document()->blockCount(), 1);
  box.setReadOnly(false);
  EXPECT_EQ(box.document()->blockCount(), 1);
  EXPECT_EQ(box.document()->toPlainText(), big);
}

TEST(ExternalNumberBox, NativeControlGetsTheSingleLineOfARowBox) {
  镜像状态 state;
  ExternalNumberTextEdit box(nullptr, [&state] { return std::make_unique<假镜像>(state); });
  box.setReadOnly(true);
  box.resize(300, 200);
  const QString text = 号码包(3000);
  box.setPlainText(text);
  box.show();
  ASSERT_TRUE(box.using_native_windows_edit());
  EXPECT_GT(box.document()->blockCount(), 1);
  EXPECT_EQ(state.text, text);
  EXPECT_EQ(box.toPlainText(), text);
}
