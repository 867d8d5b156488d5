/*
 * Builds the title bar and the tab pages of the dialog, and stores each editable widget in the
 * shared control table. A tab page starts as a bare content widget with one or more titled
 * sections, is then wrapped with an optional explanation panel and a scroll area, and is finally
 * added to the tab widget. Widgets are created without a parent and get one when their layout or
 * container is placed, so a returned widget belongs to the caller until then. The inputs hold only
 * starting values here; a setting has to be written into them afterwards.
 */
#include "界面模块/指标分析/对话框/趋势参数页面创建Mixin.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace 趋势参数页面创建Mixin_文件 {

// The object name selects the label's rule in the style sheet; without one only the general label
// rules apply.
QLabel* 标签(const QString& text, const QString& name = QString()) {
  auto* label = new QLabel(text);
  if (!name.isEmpty()) label->setObjectName(name);
  return label;
}

// Wrapping lets a long note follow the page width instead of forcing the page to be as wide as its
// text.
QLabel* 说明(const QString& text) {
  auto* label = 标签(text, QStringLiteral("说明文本"));
  label->setWordWrap(true);
  return label;
}

// Black is only a starting value, replaced when a setting is written to the widgets.
颜色选择按钮* 色块() { return new 颜色选择按钮(QStringLiteral("#000000")); }

QCheckBox* 显示框() { return new QCheckBox(QStringLiteral("显示")); }

// A page's content column without margins.
std::pair<QWidget*, QVBoxLayout*> 内容列(int 间距 = -1) {
  // A negative 间距 keeps the style's own spacing. The margins are zero because the outer page made
  // by _创建带说明页 already has a margin of 14.
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  if (间距 >= 0) column->setSpacing(间距);
  return {page, column};
}

// A page whose content is one section with a form, then a stretch.
struct 表单页 {
  QWidget* 页;
  QFormLayout* 表单;
};

// The caller adds its rows to the returned form, which already sits inside the section, so rows
// appear in the order they are added.
表单页 创建表单参数页(const QString& 分区标题) {
  auto [page, column] = 内容列();
  auto [section, layout] = 趋势参数页面创建Mixin::_创建参数分区(分区标题);
  auto* form = new QFormLayout;
  form->setContentsMargins(8, 4, 8, 0);
  form->setHorizontalSpacing(18);
  form->setVerticalSpacing(12);
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addLayout(form);
  column->addWidget(section);
  // The stretch takes the spare height, so a short form stays at the top of the page.
  column->addStretch(1);
  return {page, form};
}

// Counts decimal digits without the sign: 0 gives 1 and 300 gives 3. It works in long long because
// the absolute value of the smallest int does not fit in an int.
int 位数(int value) {
  int digits = 1;
  for (long long v = std::llabs(static_cast<long long>(value)); v >= 10; v /= 10) ++digits;
  return digits;
}

}  // namespace 趋势参数页面创建Mixin_文件

// The box is sized from its range, so inputs with the same range line up. A value written from
// outside the range is clamped by the box.
QSpinBox* 趋势参数页面创建Mixin::_创建整数输入框(int 最小值, int 最大值) {
  using namespace 趋势参数页面创建Mixin_文件;
  auto* box = new QSpinBox;
  box->setRange(最小值, 最大值);
  box->setFixedHeight(28);
  // Takes the longer of the two bounds. A range of 1 to 300 has 3 digits, giving 48 + 30 = 78,
  // raised to 82; 1 to 999999 has 6 digits and gives 108. From 8 digits on the width stays at 128.
  const int digits = 位数(std::max(std::abs(最小值), std::abs(最大值)));
  box->setFixedWidth(std::max(82, std::min(128, 48 + 10 * digits)));
  return box;
}

// Returns the frame to be placed and its layout to be filled; the title is already the first item.
// The frame's object name gives it the bordered panel look from the style sheet.
std::pair<QFrame*, QVBoxLayout*> 趋势参数页面创建Mixin::_创建参数分区(const QString& 标题) {
  using namespace 趋势参数页面创建Mixin_文件;
  auto* frame = new QFrame;
  frame->setObjectName(QStringLiteral("参数分区"));
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(16, 14, 16, 14);
  layout->setSpacing(10);
  layout->addWidget(标签(标题, QStringLiteral("小节标题")));
  return {frame, layout};
}

QFrame* 趋势参数页面创建Mixin::_创建分隔线() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  // The fixed height keeps a layout from stretching the line.
  line->setFixedHeight(1);
  return line;
}

// Puts nothing in the control table, so a page made here takes no part in writing or reading a
// setting.
QWidget* 趋势参数页面创建Mixin::_创建占位页() {
  using namespace 趋势参数页面创建Mixin_文件;
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  auto [section, layout] = _创建参数分区(QStringLiteral("待接入设置"));
  auto* note = 说明(QStringLiteral("该页先保留入口，后续确认真实规则后再接入可保存参数。"));
  note->setAlignment(Qt::AlignCenter);
  layout->addWidget(note);
  column->addWidget(section);
  column->addStretch(1);
  return page;
}

// Wraps a finished content page for use as a tab. The explanation panel stays above the scroll
// area, so it remains visible while the parameters scroll.
QWidget* 趋势参数页面创建Mixin::_创建带说明页(QWidget* 内容页, const QString& 标题,
                                              const QString& 说明文本) {
  using namespace 趋势参数页面创建Mixin_文件;
  auto* outer = new QWidget;
  outer->setObjectName(QStringLiteral("参数外页"));
  auto* column = new QVBoxLayout(outer);
  column->setContentsMargins(14, 14, 14, 14);
  column->setSpacing(10);
  // An empty title leaves out the whole panel, including any explanation text; the K线图 tab uses
  // this.
  if (!标题.isEmpty()) {
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("指标说明面板"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(4);
    layout->addWidget(标签(标题, QStringLiteral("指标标题")));
    auto* text = 标签(说明文本, QStringLiteral("指标说明"));
    text->setWordWrap(true);
    layout->addWidget(text);
    column->addWidget(panel);
  }
  // Replaces any object name the content page had. The style sheet uses this name to make the page
  // transparent.
  内容页->setObjectName(QStringLiteral("参数内容页"));
  auto* scroll = new QScrollArea;
  // Lets the content follow the width of the visible area; without it the page would keep its own
  // size and its stretches would have no effect.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // The scroll area takes ownership of the content page, whose layout is already in place.
  scroll->setWidget(内容页);
  // The stretch factor gives the remaining height to the scroll area and leaves the panel at its
  // natural height.
  column->addWidget(scroll, 1);
  return outer;
}

QFrame* 趋势参数页面创建Mixin::_创建标题栏() {
  using namespace 趋势参数页面创建Mixin_文件;
  auto* bar = new QFrame;
  bar->setObjectName(QStringLiteral("参数窗口标题栏"));
  bar->setFixedHeight(64);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(18, 10, 18, 10);
  row->setSpacing(12);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(3);
  titles->addWidget(标签(QStringLiteral("趋势参数设置"), QStringLiteral("窗口主标题")));
  titles->addWidget(
      标签(QStringLiteral("统一管理画布显示、指标周期和颜色参数"), QStringLiteral("窗口副标题")));
  // The titles take the spare width, while the hint keeps at least 360 pixels and wraps within the
  // bar's fixed height.
  row->addLayout(titles, 1);
  auto* hint =
      标签(QStringLiteral("本软件采用Velqua AI 分析引擎进行规则评分与历史回测，推荐使用默认参数。"),
           QStringLiteral("窗口提示"));
  hint->setWordWrap(true);
  hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  hint->setMinimumWidth(360);
  row->addWidget(hint);
  return bar;
}

// Run this once per control table. The average pages append to their row lists, so a second run
// would leave the old rows in front of the new ones.
QTabWidget* 趋势参数页面创建Mixin::_创建页签() {
  auto* tabs = new QTabWidget;
  tabs->setDocumentMode(true);
  // With neither scroll buttons nor shortened names, the tab bar needs enough width for all names
  // at once.
  tabs->setUsesScrollButtons(false);
  tabs->setElideMode(Qt::ElideNone);
  struct 页 {
    QString 名称, 标题, 说明;
    QWidget* 内容;
  };
  // The page functions run while this list is being built, so the control table is filled by the
  // end of the statement. The order of the entries is the order of the tabs. A new page needs an
  // entry here, and its widgets need matching code for writing and reading.
  const std::vector<页> pages{
      {QStringLiteral("K线图"), QString(), QString(), K线图页()},
      {QStringLiteral("MA"), QStringLiteral("MA（Moving Average）移动平均线"),
       QStringLiteral("MA 简称均线，原本意思是移动平均。均线理论是常用技术指标之一，用于显示历史数"
                      "据的平均节奏。"),
       均线矩阵页(QStringLiteral("MA"), m_controls.显示MA, m_controls.MA控件列表)},
      {QStringLiteral("EMA"), QStringLiteral("EMA（Exponential Moving Average）指数平均线指标"),
       QStringLiteral("EMA 是指数平均指标，更重视近期数据，能更快反映近期走势的波动情况。"),
       均线矩阵页(QStringLiteral("EMA"), m_controls.显示EMA, m_controls.EMA控件列表)},
      {QStringLiteral("BBI"), QStringLiteral("BBI（多空艾指标）"),
       QStringLiteral("BBI 是将不同周期移动平均线加权平均后的综合指标，常用参数为 3、6、12、24。"),
       BBI页()},
      {QStringLiteral("BOLL"), QStringLiteral("BOLL（布林线指标）"),
       QStringLiteral("布林线可用于观察走势的高低值区间；当波动变小时，后续可能出现方向选择。"),
       BOLL页()},
      {QStringLiteral("MACD"), QStringLiteral("MACD指标"),
       QStringLiteral("DIF 为短期与长期指数平均线的差；DEA 为 DIF 的平均线；MACD 柱为二者差值的 2 "
                      "倍。"),
       MACD页()},
      {QStringLiteral("CCI"), QStringLiteral("顺势指标（CCI）"),
       QStringLiteral("CCI 用于观察当前走势偏离常态的程度，常见参考线为 ±100。"), CCI页()},
      {QStringLiteral("SAR"), QStringLiteral("抛物线指标或停损转向操作点指标（SAR）"),
       QStringLiteral("SAR 以点状方式辅助观察趋势切换位置，周期一般为 4。"), SAR页()},
      {QStringLiteral("ADX"), QStringLiteral("平均趋向指数指标（ADX）"),
       QStringLiteral("ADX 指数用于反映走势变化程度，常用周期为 14。"), ADX页()},
      {QStringLiteral("KDJ"), QStringLiteral("随机指标（KDJ）"),
       QStringLiteral("KDJ 使用 K、D、J 三条线观察短期强弱，参考参数一般为 9、3、3。"), KDJ页()},
      {QStringLiteral("RSI"), QStringLiteral("相对强弱指标（RSI）"),
       QStringLiteral("RSI 在 0-100 之间分布，用于观察相对强弱，常见周期为 6、12、24。"), RSI页()},
      {QStringLiteral("BIAS"), QStringLiteral("BIAS（乖离率）"),
       QStringLiteral("BIAS 用百分比表示当前值与均线之间的偏离程度，常见周期为 10、20、30。"),
       BIAS页()},
      {QStringLiteral("遗漏图"), QStringLiteral("遗漏图"),
       QStringLiteral("遗漏图用于观察当前走势项目的遗漏深度；保存后会立即影响遗漏图折线、均线和最新"
                      "标记。"),
       遗漏图页()},
  };
  // Adding the page hands the wrapper, and with it the content, to the tab widget.
  for (const auto& page : pages) {
    tabs->addTab(_创建带说明页(page.内容, page.标题, page.说明), page.名称);
  }
  return tabs;
}

// Builds two sections: colours and bar shape, then history range and alignment.
QWidget* 趋势参数页面创建Mixin::K线图页() {
  using namespace 趋势参数页面创建Mixin_文件;
  auto& c = m_controls.K线图;
  auto [page, column] = 内容列(12);

  auto [colours, colourLayout] = _创建参数分区(QStringLiteral("颜色与柱形"));
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(10);
  // The swatches must exist before the loop below, which copies their pointers.
  c.底色 = 色块();
  c.阴柱 = 色块();
  c.阳柱 = 色块();
  c.虚线 = 色块();
  // Label and swatch take turns, so the four pairs fill columns 0 to 7 of the first row.
  int col = 0;
  for (auto [text, swatch] : {std::pair{"底色", c.底色}, std::pair{"阴柱", c.阴柱},
                              std::pair{"阳柱", c.阳柱}, std::pair{"虚线", c.虚线}}) {
    grid->addWidget(标签(QString::fromUtf8(text)), 0, col++);
    grid->addWidget(swatch, 0, col++);
  }
  c.最大柱宽 = _创建整数输入框(1, 100);
  c.空心 = new QCheckBox(QStringLiteral("空心"));
  grid->addWidget(标签(QStringLiteral("最大柱宽")), 1, 0);
  grid->addWidget(c.最大柱宽, 1, 1);
  // Spans columns 2 and 3, so the text of the box does not widen a single label column.
  grid->addWidget(c.空心, 1, 2, 1, 2);
  // Column 8 is empty and takes the spare width, which keeps the inputs together on the left.
  grid->setColumnStretch(8, 1);
  colourLayout->addLayout(grid);
  column->addWidget(colours);

  auto [history, historyLayout] = _创建参数分区(QStringLiteral("历史范围与多周期"));
  auto* range = new QGridLayout;
  // The long upper bound makes this box 108 pixels wide, while the indent box beside it has the
  // smallest width, 82.
  c.最大统计期数 = _创建整数输入框(1, 999999);
  c.图形向左缩进 = _创建整数输入框(0, 999);
  range->addWidget(标签(QStringLiteral("最大统计期数")), 0, 0);
  range->addWidget(c.最大统计期数, 0, 1);
  range->addWidget(标签(QStringLiteral("图形向左缩进")), 0, 2);
  range->addWidget(c.图形向左缩进, 0, 3);
  range->addWidget(标签(QStringLiteral("像素")), 0, 4);
  range->setColumnStretch(5, 1);
  historyLayout->addLayout(range);
  auto* alignRow = new QHBoxLayout;
  alignRow->setContentsMargins(0, 4, 0, 0);
  alignRow->setSpacing(20);
  c.前对齐 = new QCheckBox(QStringLiteral("前对齐"));
  c.后对齐 = new QCheckBox(QStringLiteral("后对齐"));
  c.当前期对齐 = new QCheckBox(QStringLiteral("以开奖号当前为基准对齐"));
  // The group makes the three check boxes behave like radio buttons; _设置多周期对齐方式 relies on this and
  // only ever checks a box. The page owns the group, so both go away together.
  auto* group = new QButtonGroup(page);
  group->setExclusive(true);
  for (auto* box : {c.前对齐, c.后对齐, c.当前期对齐}) {
    group->addButton(box);
    alignRow->addWidget(box);
  }
  alignRow->addStretch(1);
  // An exclusive group may start with nothing checked. Checking one box here means that exactly
  // one is checked from the start.
  c.后对齐->setChecked(true);
  historyLayout->addLayout(alignRow);
  historyLayout->addWidget(
      说明(QStringLiteral("多期合并时，后对齐更适合观察最新一期附近的节奏。")));
  column->addWidget(history);
  column->addStretch(1);
  return page;
}

// Serves MA and EMA alike. The two reference parameters are members of the control table: the main
// box is assigned, and eight rows are appended to the list.
QWidget* 趋势参数页面创建Mixin::均线矩阵页(const QString& 名称, QCheckBox*& 总开关,
                                           std::vector<均线控件行>& 行) {
  using namespace 趋势参数页面创建Mixin_文件;
  auto [page, column] = 内容列();
  auto [section, layout] = _创建参数分区(名称 + QStringLiteral(" 显示与周期"));
  总开关 = new QCheckBox(QStringLiteral("显示 %1 均线").arg(名称));
  layout->addWidget(总开关);
  auto* grid = new QGridLayout;
  grid->setContentsMargins(0, 4, 0, 0);
  grid->setHorizontalSpacing(14);
  grid->setVerticalSpacing(12);
  // Gives row names such as 均线1 for MA and EMA1 for EMA. These are only labels; the names stored
  // in a setting come from the defaults.
  const QString prefix = 名称 == u"MA" ? QStringLiteral("均线") : QStringLiteral("EMA");
  const QStringList headers{QStringLiteral("启用"), QStringLiteral("名称"), QStringLiteral("周期"),
                            QStringLiteral("颜色")};
  // The eight rows stand in two blocks side by side. Each block has four columns, and a step of 5
  // leaves one column between them, so the headers sit in columns 0 to 3 and 5 to 8.
  for (int block = 0; block < 2; ++block) {
    const int base = block * 5;
    for (int h = 0; h < headers.size(); ++h) grid->addWidget(标签(headers[h], "表头"), 0, base + h);
  }
  // Column 4 holds no widget; its minimum width is the gap between the two blocks.
  grid->setColumnMinimumWidth(4, 18);
  // For i = 5 the block is 5 / 4 = 1, so base is 5, and the row is 5 % 4 + 1 = 2: the sixth line
  // stands second in the right block. Row 0 holds the headers.
  for (int i = 0; i < 8; ++i) {
    const int base = (i / 4) * 5;
    const int row = i % 4 + 1;
    均线控件行 line{new QCheckBox, _创建整数输入框(1, 300), 色块()};
    auto* name = 标签(prefix + QString::number(i + 1));
    name->setMinimumWidth(54);
    grid->addWidget(line.启用, row, base);
    grid->addWidget(name, row, base + 1);
    grid->addWidget(line.周期, row, base + 2);
    grid->addWidget(line.颜色, row, base + 3);
    // The position in this list ties the row to a line of the setting: 写行 and 读行 both match by
    // index, so the order must stay that of the stored lines.
    行.push_back(line);
  }
  grid->setColumnStretch(9, 1);
  layout->addLayout(grid);
  layout->addWidget(
      说明(QStringLiteral("勾选“显示 %1 均线”后，保存会立即把 %1 周期和颜色应用到趋势图主图。")
               .arg(名称)));
  column->addWidget(section);
  column->addStretch(1);
  return page;
}

// Builds two sections: chart kind with its markers, then four average lines.
QWidget* 趋势参数页面创建Mixin::遗漏图页() {
  using namespace 趋势参数页面创建Mixin_文件;
  auto& c = m_controls.遗漏图;
  auto [page, column] = 内容列(12);

  auto [kind, kindLayout] = _创建参数分区(QStringLiteral("图表类型与标记"));
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(18);
  grid->setVerticalSpacing(12);
  // A label and not an input, because there is only one kind. Writing and reading a setting both
  // use the same fixed text for it.
  c.显示方式 = 标签(QStringLiteral("出次分段统计图"), QStringLiteral("固定参数标签"));
  grid->addWidget(标签(QStringLiteral("显示方式")), 0, 0);
  grid->addWidget(c.显示方式, 0, 1, 1, 2);
  c.折线 = 色块();
  c.最新点 = 色块();
  // Values below 2 or above 24 in a setting are shown, and so read back, as the nearest bound.
  c.最新点半径 = _创建整数输入框(2, 24);
  grid->addWidget(标签(QStringLiteral("折线颜色")), 1, 0);
  grid->addWidget(c.折线, 1, 1);
  grid->addWidget(标签(QStringLiteral("最新点颜色")), 1, 2);
  grid->addWidget(c.最新点, 1, 3);
  grid->addWidget(标签(QStringLiteral("最新点半径")), 1, 4);
  grid->addWidget(c.最新点半径, 1, 5);
  c.默认显示期数 = _创建整数输入框(30, 400);
  grid->addWidget(标签(QStringLiteral("默认显示期数")), 2, 0);
  grid->addWidget(c.默认显示期数, 2, 1);
  // The note fills columns 2 to 5 beside the input, and column 6 takes the spare width.
  grid->addWidget(
      说明(QStringLiteral("统计仍按 K 线图最大统计期数读取，画布只截取最近一段方便阅读。")), 2, 2,
      1, 4);
  grid->setColumnStretch(6, 1);
  kindLayout->addLayout(grid);
  column->addWidget(kind);

  auto [lines, linesLayout] = _创建参数分区(QStringLiteral("遗漏图均线"));
  auto* matrix = new QGridLayout;
  matrix->setHorizontalSpacing(16);
  matrix->setVerticalSpacing(12);
  int h = 0;
  for (const char* header : {"启用", "名称", "周期", "颜色"})
    matrix->addWidget(标签(QString::fromUtf8(header), QStringLiteral("表头")), 0, h++);
  // One block of four rows is enough here, so i + 1 is the grid row below the headers. The rows go
  // to their own list in the control table and not into the 遗漏图 record with the other widgets of
  // this page.
  for (int i = 0; i < 4; ++i) {
    均线控件行 line{new QCheckBox, _创建整数输入框(1, 300), 色块()};
    matrix->addWidget(line.启用, i + 1, 0);
    matrix->addWidget(标签(QStringLiteral("遗漏均线%1").arg(i + 1)), i + 1, 1);
    matrix->addWidget(line.周期, i + 1, 2);
    matrix->addWidget(line.颜色, i + 1, 3);
    m_controls.遗漏图控件列表.push_back(line);
  }
  matrix->setColumnStretch(4, 1);
  linesLayout->addLayout(matrix);
  linesLayout->addWidget(
      说明(QStringLiteral("保存后切换到左侧“遗漏图”模式即可看到折线颜色、均线和最新点标记变化。")));
  column->addWidget(lines);
  column->addStretch(1);
  return page;
}

// The form pages from here on share one pattern: each row assigns the new widget to the control
// table and passes the same pointer to the form. The 显示 box of this page takes part in the linkage
// with MA and EMA.
QWidget* 趋势参数页面创建Mixin::BBI页() {
  using namespace 趋势参数页面创建Mixin_文件;
  auto& c = m_controls.BBI;
  auto [page, form] = 创建表单参数页(QStringLiteral("BBI 参数"));
  form->addRow(QStringLiteral("启用"), c.显示 = 显示框());
  // Array positions 0 to 3 are labelled 周期1 to 周期4 and are bound to the fields with those numbers.
  for (int i = 0; i < 4; ++i)
    form->addRow(QStringLiteral("周期%1").arg(i + 1),
                 c.周期[static_cast<std::size_t>(i)] = _创建整数输入框(1, 300));
  form->addRow(QStringLiteral("颜色"), c.颜色 = 色块());
  return page;
}

// The 显示 box is outside the linkage, so the bands can be shown together with any main average.
QWidget* 趋势参数页面创建Mixin::BOLL页() {
  using namespace 趋势参数页面创建Mixin_文件;
  auto& c = m_controls.BOLL;
  auto [page, form] = 创建表单参数页(QStringLiteral("BOLL 参数"));
  form->addRow(QStringLiteral("启用"), c.显示 = 显示框());
  // The range starts at 2, where the periods of the other indicators start at 1, so a stored 1
  // would be shown as 2.
  form->addRow(QStringLiteral("标准差周期"), c.周期 = _创建整数输入框(2, 300));
  // Two decimals match the rounding done when the width is written. The arrows move by 0.1, but
  // finer values such as 2.05 can be typed.
  c.宽度 = new QDoubleSpinBox;
  c.宽度->setRange(0.1, 10.0);
  c.宽度->setSingleStep(0.1);
  c.宽度->setDecimals(2);
  form->addRow(QStringLiteral("轨道宽度"), c.宽度);
  form->addRow(QStringLiteral("上轨颜色"), c.上轨 = 色块());
  form->addRow(QStringLiteral("中轨颜色"), c.中轨 = 色块());
  form->addRow(QStringLiteral("下轨颜色"), c.下轨 = 色块());
  return page;
}

// MACD is not one of the five linked technical panes and can be on beside one of them. Its two bar
// colours are separate from those on the K线图 page.
QWidget* 趋势参数页面创建Mixin::MACD页() {
  using namespace 趋势参数页面创建Mixin_文件;
  auto& c = m_controls.MACD;
  auto [page, form] = 创建表单参数页(QStringLiteral("MACD 参数"));
  form->addRow(QStringLiteral("启用"), c.显示 = 显示框());
  form->addRow(QStringLiteral("快速移动平均"), c.快线 = _创建整数输入框(1, 300));
  form->addRow(QStringLiteral("慢速移动平均"), c.慢线 = _创建整数输入框(1, 300));
  form->addRow(QStringLiteral("移动平均"), c.信号 = _创建整数输入框(1, 300));
  form->addRow(QStringLiteral("DIF颜色"), c.DIF = 色块());
  form->addRow(QStringLiteral("DEA颜色"), c.DEA = 色块());
  form->addRow(QStringLiteral("阳柱颜色"), c.阳柱 = 色块());
  form->addRow(QStringLiteral("阴柱颜色"), c.阴柱 = 色块());
  return page;
}

// One of the five technical panes: checking its 显示 box unchecks the other four.
QWidget* 趋势参数页面创建Mixin::CCI页() {
  using namespace 趋势参数页面创建Mixin_文件;
  auto& c = m_controls.CCI;
  auto [page, form] = 创建表单参数页(QStringLiteral("CCI 参数"));
  form->addRow(QStringLiteral("启用"), c.显示 = 显示框());
  form->addRow(QStringLiteral("周期"), c.周期 = _创建整数输入框(1, 300));
  form->addRow(QStringLiteral("CCI颜色"), c.CCI颜色 = 色块());
  // This switch is a plain field, copied through the binding table and untouched by the linkage.
  form->addRow(QStringLiteral("参考线"),
               c.买卖参考线 = new QCheckBox(QStringLiteral("显示买卖参考线")));
  form->addRow(QStringLiteral("参考线颜色"), c.参考线颜色 = 色块());
  return page;
}

// Shown independently of the main average and the technical panes, as its 显示 box has no handler.
QWidget* 趋势参数页面创建Mixin::SAR页() {
  using namespace 趋势参数页面创建Mixin_文件;
  auto& c = m_controls.SAR;
  auto [page, form] = 创建表单参数页(QStringLiteral("SAR 参数"));
  form->addRow(QStringLiteral("启用"), c.显示 = 显示框());
  form->addRow(QStringLiteral("周期"), c.周期 = _创建整数输入框(1, 300));
  form->addRow(QStringLiteral("颜色"), c.颜色 = 色块());
  return page;
}

// Belongs to the technical panes. The three swatches are separate fields, each with its own line
// in the binding table.
QWidget* 趋势参数页面创建Mixin::ADX页() {
  using namespace 趋势参数页面创建Mixin_文件;
  auto& c = m_controls.ADX;
  auto [page, form] = 创建表单参数页(QStringLiteral("ADX 参数"));
  form->addRow(QStringLiteral("启用"), c.显示 = 显示框());
  form->addRow(QStringLiteral("周期"), c.周期 = _创建整数输入框(1, 300));
  form->addRow(QStringLiteral("ADX颜色"), c.ADX = 色块());
  form->addRow(QStringLiteral("Up颜色"), c.Up = 色块());
  form->addRow(QStringLiteral("Dn颜色"), c.Dn = 色块());
  return page;
}

// Belongs to the technical panes. K周期 and D周期 hold the period boxes, while K, D and J hold the
// colour swatches, so the members must not be mixed up when binding them.
QWidget* 趋势参数页面创建Mixin::KDJ页() {
  using namespace 趋势参数页面创建Mixin_文件;
  auto& c = m_controls.KDJ;
  auto [page, form] = 创建表单参数页(QStringLiteral("KDJ 参数"));
  form->addRow(QStringLiteral("启用"), c.显示 = 显示框());
  form->addRow(QStringLiteral("RSV周期"), c.RSV = _创建整数输入框(1, 300));
  form->addRow(QStringLiteral("K周期"), c.K周期 = _创建整数输入框(1, 300));
  form->addRow(QStringLiteral("D周期"), c.D周期 = _创建整数输入框(1, 300));
  form->addRow(QStringLiteral("K颜色"), c.K = 色块());
  form->addRow(QStringLiteral("D颜色"), c.D = 色块());
  form->addRow(QStringLiteral("J颜色"), c.J = 色块());
  return page;
}

QWidget* 趋势参数页面创建Mixin::RSI页() {
  using namespace 趋势参数页面创建Mixin_文件;
  auto& c = m_controls.RSI;
  auto [page, form] = 创建表单参数页(QStringLiteral("RSI 参数"));
  form->addRow(QStringLiteral("启用"), c.显示 = 显示框());
  // The three periods come first and the three colours after them, and index i in both arrays
  // means the same line: position 0 is 周期1 with RSI1颜色.
  for (std::size_t i = 0; i < 3; ++i)
    form->addRow(QStringLiteral("周期%1").arg(i + 1), c.周期[i] = _创建整数输入框(1, 300));
  for (std::size_t i = 0; i < 3; ++i)
    form->addRow(QStringLiteral("RSI%1颜色").arg(i + 1), c.颜色[i] = 色块());
  // The upper level may go up to 100, the lower one only to 99; both start at 1.
  form->addRow(QStringLiteral("超买线"), c.超买线 = _创建整数输入框(1, 100));
  form->addRow(QStringLiteral("超卖线"), c.超卖线 = _创建整数输入框(1, 99));
  form->addRow(QStringLiteral("参考线颜色"), c.参考线颜色 = 色块());
  return page;
}

// Belongs to the technical panes. The short, middle and long periods are three independent inputs,
// each with a line colour of its own.
QWidget* 趋势参数页面创建Mixin::BIAS页() {
  using namespace 趋势参数页面创建Mixin_文件;
  auto& c = m_controls.BIAS;
  auto [page, form] = 创建表单参数页(QStringLiteral("BIAS 参数"));
  form->addRow(QStringLiteral("启用"), c.显示 = 显示框());
  form->addRow(QStringLiteral("短周期"), c.短 = _创建整数输入框(1, 300));
  form->addRow(QStringLiteral("中周期"), c.中 = _创建整数输入框(1, 300));
  form->addRow(QStringLiteral("长周期"), c.长 = _创建整数输入框(1, 300));
  form->addRow(QStringLiteral("短线颜色"), c.短线 = 色块());
  form->addRow(QStringLiteral("中线颜色"), c.中线 = 色块());
  form->addRow(QStringLiteral("长线颜色"), c.长线 = 色块());
  return page;
}
