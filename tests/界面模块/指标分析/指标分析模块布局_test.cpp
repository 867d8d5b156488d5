// The trend page's geometry at the window sizes a user has, and the period line.
#include "界面模块/指标分析/指标分析模块测试夹具.h"

namespace {

using namespace 指标分析模块测试;

// The page's area of a window: the window less the title bar (35), the tab
// rows (76) and the status bar (36).
struct 趋势窗口尺寸 {
  int 宽;
  int 高;
  QSize 页面() const { return {宽, 高 - 35 - 76 - 36}; }
};
constexpr 趋势窗口尺寸 k窗口尺寸[] = {{1000, 700}, {1280, 800}};

// At the smallest window and at 1280×800 the canvas's visible part lies
// inside its black frame in both modes, and in "K线图" every chart, one or
// ten, keeps a main plot of 60 px and panes of 42 px each inside its cell:
// where the page cannot give ten charts that room, the grid scrolls inside
// the page, never sideways.
TEST_F(趋势页, 最小窗口下每个副图都在图格内可见) {
  int charts = 1;
  page->数据生成().设置计算函数(
      [&charts](long long, const 趋势刷新快照& snap, const 取消令牌&, const 趋势刷新回调&) {
        return 多图结果(snap, charts, 300);
      });
  page->show();
  page->顶部控制区().星级按钮(1)->click();
  for (const 趋势窗口尺寸& size : k窗口尺寸) {
    for (const int n : {1, 10}) {
      SCOPED_TRACE(
          QStringLiteral("%1x%2, %3 charts").arg(size.宽).arg(size.高).arg(n).toStdString());
      charts = n;
      page->resize(size.页面());
      点击操作("大");
      page->图形工作区().图形模式().K线图按钮()->click();
      QApplication::processEvents();
      NumberKLineGridChart* canvas = page->部件().画布();
      ASSERT_TRUE(canvas->isVisible());
      QFrame* frame = page->findChild<QFrame*>("黑色画布");
      auto* scroll = page->findChild<QScrollArea*>("画布滚动区");
      ASSERT_NE(scroll, nullptr);
      const QRect shown(scroll->mapTo(frame, QPoint(0, 0)), scroll->size());
      EXPECT_TRUE(frame->rect().contains(shown));
      EXPECT_TRUE(
          page->rect().contains(QRect(frame->mapTo(page.get(), QPoint(0, 0)), frame->size())));
      EXPECT_EQ(canvas->width(), scroll->viewport()->width());
      EXPECT_GE(canvas->height(), scroll->viewport()->height());
      EXPECT_EQ(scroll->verticalScrollBar()->isVisible(),
                canvas->height() > scroll->viewport()->height());
      const auto areas = canvas->图表区域列表();
      ASSERT_EQ(areas.size(), static_cast<std::size_t>(n));
      for (const auto& area : areas) {
        EXPECT_TRUE(QRectF(canvas->rect()).contains(area.单元));
        EXPECT_GE(area.主图.height(), 60.0);
        EXPECT_TRUE(area.单元.contains(area.主图));
        ASSERT_EQ(area.副图.size(), 2u);  // MACD and ADX, on by default
        double previous_bottom = area.主图.bottom();
        for (const QRectF& pane : area.副图) {
          EXPECT_GE(pane.height(), 42.0);
          EXPECT_GT(pane.width(), 0.0);
          EXPECT_TRUE(area.单元.contains(pane));
          EXPECT_LE(previous_bottom, pane.top());
          previous_bottom = pane.bottom();
        }
      }
      // The last row is reachable: scrolled to the end, it is in view.
      scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
      QApplication::processEvents();
      const QRectF last = areas.back().单元;
      const QRect last_in_view(canvas->mapTo(scroll->viewport(), last.topLeft().toPoint()),
                               last.size().toSize());
      EXPECT_TRUE(scroll->viewport()->rect().adjusted(0, 0, 1, 1).contains(last_in_view));
      scroll->verticalScrollBar()->setValue(0);

      page->图形工作区().图形模式().遗漏图按钮()->click();
      QApplication::processEvents();
      EXPECT_TRUE(
          frame->rect().contains(QRect(scroll->mapTo(frame, QPoint(0, 0)), scroll->size())));
      for (const auto& area : canvas->图表区域列表()) EXPECT_GE(area.单元.height(), 180.0);
    }
  }
}

// The period line follows the view: back to "K线图" after "遗漏图", a wheel
// zoom, and a star change that empties the chart.
TEST_F(趋势页, 周期信息栏跟随视图且不留旧文本) {
  page->数据生成().设置计算函数([](long long, const 趋势刷新快照& snap, const 取消令牌&,
                                   const 趋势刷新回调&) { return 小结果(snap, 300); });
  page->resize(k窗口尺寸[1].页面());
  page->show();
  page->顶部控制区().星级按钮(1)->click();
  点击操作("大");
  NumberKLineGridChart* canvas = page->部件().画布();
  const auto 显示期数 = [&] {
    return page->摘要检查().周期信息标签()->完整文本().contains(
        QStringLiteral("显示期数 %1/300").arg(canvas->画面().显示范围()._当前显示数量()));
  };
  EXPECT_TRUE(显示期数());
  page->图形工作区().图形模式().遗漏图按钮()->click();
  EXPECT_TRUE(page->摘要检查().周期信息标签()->完整文本().contains("显示期数 120/300"));
  page->图形工作区().图形模式().K线图按钮()->click();
  EXPECT_EQ(canvas->画面().显示范围()._当前显示数量(), 300);
  EXPECT_TRUE(显示期数());

  const QPointF at = QRectF(canvas->rect()).center();
  QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(canvas, &wheel);
  EXPECT_LT(canvas->画面().显示范围()._当前显示数量(), 300);
  EXPECT_TRUE(显示期数());

  page->顶部控制区().星级按钮(2)->click();
  EXPECT_FALSE(r().有图表());
  EXPECT_EQ(page->摘要检查().周期信息标签()->text(), "选择走势后显示理论周期、注数和遗漏信息");
}

// The selection area beside the tabs holds the star column and the position
// list at their sizes inside its margins, at the smallest window and at
// 1280×800.
TEST_F(趋势页, 星级和位置列表在选择区边距之内) {
  page->show();
  QWidget* area = page->findChild<QWidget*>(QStringLiteral("趋势顶部选择区"));
  ASSERT_NE(area, nullptr);
  for (const 趋势窗口尺寸& size : k窗口尺寸) {
    SCOPED_TRACE(size.宽);
    page->resize(size.页面());
    QApplication::processEvents();
    EXPECT_GE(area->width(), area->sizeHint().width());
    EXPECT_GE(area->height(), area->sizeHint().height());
    const QRect inside = area->rect().marginsRemoved(area->layout()->contentsMargins());
    std::vector<QWidget*> parts{page->顶部控制区().位置列表()};
    for (QAbstractButton* button : page->顶部控制区().星级按钮组()->buttons()) {
      parts.push_back(button);
    }
    for (QWidget* part : parts) {
      const QRect rect(part->mapTo(area, QPoint(0, 0)), part->size());
      EXPECT_TRUE(inside.contains(rect)) << part->metaObject()->className();
    }
  }
}

// The 胆拖 and 大底 tabs at the smallest window and at 1280×800: the page
// keeps the window's width, and every control of the tab lies whole inside
// the tab page, inside the parameter area; a wrapped label has the height
// of its lines.
TEST_F(趋势页, 胆拖和大底选项卡的控件不被裁切) {
  page->show();
  page->顶部控制区().星级按钮(2)->click();
  QTabWidget* tabs = page->顶部控制区().分析选项卡();
  QWidget* area = page->顶部控制区().顶部参数区();
  for (const 趋势窗口尺寸& size : k窗口尺寸) {
    for (const char* name : {"胆拖", "大底"}) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(size.宽).arg(name).toStdString());
      page->resize(size.页面());
      tabs->setCurrentIndex(page->顶部控制区().分析选项卡索引(QString::fromUtf8(name)));
      QApplication::processEvents();
      EXPECT_EQ(page->width(), size.宽);
      EXPECT_TRUE(
          page->rect().contains(QRect(area->mapTo(page.get(), QPoint(0, 0)), area->size())));
      QWidget* tab = tabs->currentWidget();
      EXPECT_TRUE(area->rect().contains(QRect(tab->mapTo(area, QPoint(0, 0)), tab->size())));
      int controls = 0;
      for (QWidget* control : tab->findChildren<QWidget*>()) {
        const bool shown_control = control->inherits("QAbstractButton") ||
                                   control->inherits("QLabel") || control->inherits("QLineEdit") ||
                                   control->inherits("QPlainTextEdit");
        if (!control->isVisible() || !shown_control) continue;
        ++controls;
        const QRect rect(control->mapTo(tab, QPoint(0, 0)), control->size());
        EXPECT_TRUE(tab->rect().contains(rect)) << control->metaObject()->className();
        if (auto* label = qobject_cast<QLabel*>(control); label != nullptr && label->wordWrap()) {
          EXPECT_LE(label->heightForWidth(label->width()), label->height());
        }
      }
      EXPECT_GT(controls, 4);
      // Where the row has room, the custom panel keeps its 286 px.
      if (size.宽 == 1280 && tab->findChild<QLineEdit*>() != nullptr) {
        EXPECT_EQ(tab->findChild<QLineEdit*>()->parentWidget()->width(), 286);
      }
    }
  }
}

// At 1280 px and at 1000 px the line ends inside the toolbar: segments that
// do not fit give way to "…", whole, and the tooltip keeps the whole line.
TEST_F(趋势页, 周期信息栏右端不被截断) {
  page->数据生成().设置计算函数([](long long, const 趋势刷新快照& snap, const 取消令牌&,
                                   const 趋势刷新回调&) { return 小结果(snap, 300); });
  page->show();
  page->顶部控制区().星级按钮(1)->click();
  点击操作("大");
  TrendPeriodInfoLabel* label = page->摘要检查().周期信息标签();
  QFrame* bar = page->findChild<QFrame*>("K线周期工具条");
  for (const 趋势窗口尺寸& size : k窗口尺寸) {
    SCOPED_TRACE(size.宽);
    page->resize(size.页面());
    QApplication::processEvents();
    const QRect in_bar(label->mapTo(bar, QPoint(0, 0)), label->size());
    EXPECT_LE(in_bar.right(), bar->rect().right());
    EXPECT_LE(label->sizeHint().width(), label->width());
    EXPECT_TRUE(label->完整文本().contains("当前遗漏"));
    EXPECT_EQ(label->toolTip(), label->完整文本());
    QString shown = QTextDocumentFragment::fromHtml(label->text()).toPlainText();
    if (shown.endsWith(QChar(0x2026))) shown.chop(1);
    // Rich text shows the ideographic separators as plain spaces.
    EXPECT_TRUE(label->完整文本().simplified().startsWith(shown.simplified()))
        << shown.toStdString() << "\n"
        << label->完整文本().toStdString();
  }
}

// A first segment wider than the row: its start stays, cut with "…", the
// line fits its row and both its ends show.
TEST(趋势周期信息标签, 首段过长时保留开头并以省略号结束) {
  QWidget row;
  auto* layout = new QHBoxLayout(&row);
  auto* label = new TrendPeriodInfoLabel(QString());
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(label);
  row.resize(220, 30);
  row.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
  const QString first =
      QStringLiteral("胆码:0123456789 单期 [万位千位百位十位个位] 理论周期:10.000");
  label->设置片段({QStringLiteral("<span style='color:#ffd166'>%1</span>").arg(first),
                   QStringLiteral("当前遗漏:3期")});
  QApplication::processEvents();
  const QString shown = label->text();
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(first.startsWith(shown.chopped(1))) << shown.toStdString();
  EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
  EXPECT_EQ(label->toolTip(), label->完整文本());
}

}  // namespace
