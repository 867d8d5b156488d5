/*
 * Lays out the golden page at several sizes and checks the geometry of its top strip. The fixture
 * fills a store with 300 generated draws, builds the page on it and loads the data; each test then
 * resizes that one page through 显示 before it reads a position, since positions count only after
 * the event loop has run. One test looks for hidden, clipped or squeezed controls, the other for
 * the grid of rule buttons and its switch between two arrangements.
 */
#include "界面模块/黄金分割/黄金分割面板布局.h"

#include "界面模块/图表分析/分析页测试库.h"
#include "界面模块/指标分析/页面/趋势页测试依赖.h"
#include "界面模块/通用组件/外部号码文本框.h"
#include "界面模块/黄金分割/黄金分割模块.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <set>

namespace 黄金分割面板布局_test {

// Takes the larger of the two because a widget may state its need through its size hint or through
// an explicit minimum; a hint of -1, meaning none, loses to a minimum of 0 or more.
int 最小宽度(const QWidget* widget) {
  return std::max(widget->minimumSizeHint().width(), widget->minimumWidth());
}

// Labels a failed check: the object name, or the class name where none is set, plus the button
// text, since unnamed buttons would otherwise read alike.
std::string 名称(const QWidget* widget) {
  const QString text = widget->objectName().isEmpty()
                           ? QString::fromLatin1(widget->metaObject()->className())
                           : widget->objectName();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    return (text + u' ' + button->text()).toStdString();
  }
  return text.toStdString();
}

class 黄金页面布局 : public ::testing::Test {
 protected:
  void SetUp() override {
    store.写入("pl3", 生成开奖号码(300, 3));
    page.reset(
        BaseModule::create<黄金分割模块>(nullptr, 测试趋势页依赖(store.查询服务(), dialogs)));
    page->update_data({.lottery_type = "pl3", .lottery_name = "pl3"});
  }
  void TearDown() override { page->cleanup(); }

  // The page area of a window of that size, below the main window's top bar.
  void 显示(QSize size) {
    page->resize(size);
    page->show();
    // Handling one layout event can post another, so several passes let nested layouts settle
    // before positions are read.
    for (int pass = 0; pass < 4; ++pass) QApplication::processEvents();
  }

  QWidget* 顶部() const { return page->顶部控制区().顶部控制区框(); }

  // Every control of the golden panels a user works with.
  std::vector<QWidget*> 黄金控件() const {
    std::vector<QWidget*> controls;
    for (const auto& [n, m] : 黄金分割规则列表()) {
      controls.push_back(page->分割规则().规则按钮(QStringLiteral("%1中%2").arg(n).arg(m)));
    }
    for (const char* move : {"<", ">", "|<"}) {
      controls.push_back(page->分割规则().起点按钮(QString::fromLatin1(move)));
    }
    controls.insert(
        controls.end(),
        {page->分割规则().反集勾选框(), page->分割规则().自动优选起点勾选框(),
         page->分割规则().号码提取框(), page->大底().大底注数标签(), page->大底().大底输入框(),
         page->大底().最热大底按钮(), page->大底().胆码大底按钮(), page->大底().搜索注数输入(),
         page->大底().胆码输入框()});
    for (QPushButton* button : 顶部()->findChildren<QPushButton*>()) {
      if (button->text() == QStringLiteral("粘贴大底") ||
          button->text() == QStringLiteral("清空大底")) {
        controls.push_back(button);
      }
    }
    for (QLabel* label : 顶部()->findChildren<QLabel*>()) {
      if (label->text() == QStringLiteral("注数:") || label->text() == QStringLiteral("胆码:")) {
        controls.push_back(label);
      }
    }
    return controls;
  }

  // Rows and columns the rule buttons take.
  std::pair<size_t, size_t> 规则行列() const {
    // Counts distinct y and x positions: nine buttons filling five columns sit at 2 heights and 5
    // offsets, giving {2, 5}.
    std::set<int> rows;
    std::set<int> columns;
    for (const auto& [n, m] : 黄金分割规则列表()) {
      const QPushButton* button = page->分割规则().规则按钮(QStringLiteral("%1中%2").arg(n).arg(m));
      rows.insert(button->y());
      columns.insert(button->x());
    }
    return {rows.size(), columns.size()};
  }

  // Members are destroyed in reverse order, so the page goes first, while the store and the
  // dialogs it was built on still exist.
  测试开奖库 store{QStringLiteral("golden_layout")};
  std::shared_ptr<记录趋势对话框> dialogs = std::make_shared<记录趋势对话框>();
  std::unique_ptr<黄金分割模块> page;
};

}  // namespace 黄金分割面板布局_test

using namespace 黄金分割面板布局_test;

// The page area of the 1000×700 minimum window and of a 1280×800 one: every
// control of the top strip lies whole inside its parent and the page, none
// is squeezed below what it needs, and nothing scrolls sideways.
TEST_F(黄金页面布局, 顶部每个控件在最小窗口与常用窗口都完整可见) {
  struct Case {
    QSize page;
    黄金面板布局 layout;
  };
  for (const Case& c :
       {Case{{1000, 650}, 黄金面板布局::紧凑}, Case{{1280, 750}, 黄金面板布局::宽版}}) {
    显示(c.page);
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.page.width()).arg(c.page.height()).toStdString());
    EXPECT_EQ(page->当前黄金面板布局(), c.layout);
    EXPECT_TRUE(page->rect().contains(QRect(顶部()->mapTo(page.get(), QPoint()), 顶部()->size())));
    const std::vector<QWidget*> controls = 黄金控件();
    // 9 rule buttons, 3 start buttons, 9 listed widgets, and 2 buttons and 2 labels found by text
    // make 25; a changed caption would drop its control from the list and show up here.
    EXPECT_EQ(controls.size(), 25u);
    for (QWidget* control : controls) {
      EXPECT_TRUE(control->isVisible()) << 名称(control);
    }
    // geometry() is relative to the direct parent, so each level is checked against its own
    // parent.
    for (QWidget* child : 顶部()->findChildren<QWidget*>()) {
      if (!child->isVisible()) continue;
      EXPECT_TRUE(child->parentWidget()->rect().contains(child->geometry())) << 名称(child);
    }
    for (QWidget* child : page->顶部控制区().顶部参数区()->findChildren<QWidget*>()) {
      if (!child->isVisible()) continue;
      EXPECT_GE(child->width(), 最小宽度(child)) << 名称(child);
      EXPECT_GE(child->height(), child->minimumSizeHint().height()) << 名称(child);
    }
    for (QScrollBar* bar : page->findChildren<QScrollBar*>()) {
      if (bar->orientation() == Qt::Horizontal) {
        EXPECT_FALSE(bar->isVisible()) << 名称(bar->parentWidget());
      }
    }
  }
}

// The designed five rule columns where they fit, three at the minimum
// window, and back again when the page widens.
TEST_F(黄金页面布局, 规则按钮按宽度在五列与三列之间切换) {
  struct Case {
    int width;
    std::pair<size_t, size_t> rows_columns;
    int base_box_width;
  };
  // Widths go down and up again on one page, so a switch that worked in one direction only would
  // fail. 1100 still gives three columns and 1180 five, which puts the switch between them.
  for (const Case& c : {Case{1280, {2, 5}, 172}, Case{1000, {3, 3}, 138}, Case{1280, {2, 5}, 172},
                        Case{1100, {3, 3}, 138}, Case{1180, {2, 5}, 172}}) {
    显示({c.width, 750});
    SCOPED_TRACE(c.width);
    EXPECT_EQ(规则行列(), c.rows_columns);
    EXPECT_EQ(page->大底().大底输入框()->width(), c.base_box_width);
    // Rule order runs along the rows.
    const QPushButton* first = page->分割规则().规则按钮(QStringLiteral("2中1"));
    const QPushButton* second = page->分割规则().规则按钮(QStringLiteral("3中2"));
    const QPushButton* last = page->分割规则().规则按钮(QStringLiteral("10中9"));
    EXPECT_EQ(first->y(), second->y());
    EXPECT_LT(first->x(), second->x());
    EXPECT_GT(last->y(), first->y());
  }
}
