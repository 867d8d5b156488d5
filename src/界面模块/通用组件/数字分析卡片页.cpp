/*
 * Builds one scrollable page of tool bar, summary cards, bar chart and detail table, and drives
 * its recomputation. update_data takes the host's context and passes on to refresh_analysis, which
 * gathers the controls' values into a request for the subclass's _开始计算. Results come back through
 * _显示内容; waiting, failure and empty results end in _显示空状态. m_rows holds the table's text for
 * copy_detail and is emptied together with the table. init_ui must have created the widgets before
 * a refresh, display or copy call, since those use the member pointers.
 */
#include "界面模块/通用组件/数字分析卡片页.h"

#include "数据模块/彩票开奖配置.h"
#include "界面模块/主题配置.h"
#include "界面模块/通用组件/table_view_utils.h"
#include "界面模块/通用组件/图表滚动区.h"
#include "界面模块/通用组件/彩种上下文.h"
#include "界面模块/通用组件/数字分析工具条.h"
#include "界面模块/通用组件/数字分析组件.h"
#include "网络数据平台/默认彩种配置.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

DigitAnalysisCardPage::DigitAnalysisCardPage(QWidget* parent,
                                             std::shared_ptr<const 桌面开奖查询服务> 数据服务,
                                             数字分析卡片页设置 设置)
    : BaseModule(parent),
      m_当前彩种代码(默认彩种代码()),
      m_当前彩种名称(默认彩种名称()),
      m_分析服务(std::make_shared<const 冷热遗漏分析服务>()),
      m_settings(std::move(设置)),
      m_service(数据服务 ? std::move(数据服务) : std::make_shared<const 桌面开奖查询服务>()) {
  // Takes the name from m_settings, because 设置 was moved from in the initialiser list.
  set_module_name(m_settings.页面名);
}

QString DigitAnalysisCardPage::数字列表文本(const std::vector<int>& 数字) {
  QStringList parts;
  for (int d : 数字) {
    parts << QString::number(d);
  }
  return parts.isEmpty() ? QStringLiteral("-") : parts.join(QStringLiteral("、"));
}

QString DigitAnalysisCardPage::_等待文本() const {
  return QStringLiteral("当前彩种数据同步后显示") + m_settings.页面名 + QStringLiteral("。");
}

void DigitAnalysisCardPage::init_ui() {
  status_label()->hide();
  progress_bar()->hide();
  main_layout->setContentsMargins(0, 0, 0, 0);
  main_layout->setSpacing(0);
  setStyleSheet(主题配置::页面背景样式() + 数字分析组件::数字分析控件样式());
  // The detail table always shows ten whole rows, so a short window scrolls the page instead.
  auto* scroll = 创建图表滚动区(this);
  auto* content = new QWidget(scroll);
  auto* inner = new QVBoxLayout(content);
  inner->setContentsMargins(12, 12, 12, 12);
  inner->setSpacing(12);

  auto [top, top_layout] = 数字分析组件::创建面板(content);
  auto* title = new QLabel(m_settings.页面名, top);
  title->setStyleSheet(主题配置::标题文字样式(20));
  m_范围标签 = new QLabel(QStringLiteral("等待读取当前彩种数据"), top);
  m_范围标签->setStyleSheet(主题配置::说明文字样式(13));
  if (m_settings.标题间距) {
    auto* heading = new QVBoxLayout();
    heading->setSpacing(*m_settings.标题间距);
    heading->addWidget(title);
    heading->addWidget(m_范围标签);
    top_layout->addLayout(heading);
  } else {
    top_layout->addWidget(title);
    top_layout->addWidget(m_范围标签);
  }

  数字分析工具条 bar = 创建数字分析工具条(top, 期数预设, m_settings.排序选项);
  m_期数输入框 = bar.期数输入框;
  m_延迟输入框 = bar.延迟输入框;
  m_排序选择 = bar.排序选择;
  m_刷新按钮 = bar.刷新按钮;
  m_复制按钮 = bar.复制按钮;
  m_期数预设按钮列表 = bar.期数预设按钮列表;
  m_position_box = bar.位置区;
  for (QPushButton* button : m_期数预设按钮列表) {
    // The number comes from the button's text, so that text has to stay a plain integer; with a
    // suffix toInt would return 0.
    const int preset = button->text().toInt();
    connect(button, &QPushButton::clicked, this, [this, preset] { apply_period_preset(preset); });
  }
  top_layout->addWidget(bar.框);
  inner->addWidget(top);

  auto* summary = new QHBoxLayout();
  summary->setSpacing(12);
  QFrame* card = nullptr;
  // std::tie is needed because a structured binding cannot assign to an existing member; card is a
  // scratch pointer that the loop below reuses.
  std::tie(card, m_摘要值) =
      数字分析组件::创建摘要卡片(content, QStringLiteral("观察摘要"), QStringLiteral("暂无数据"));
  summary->addWidget(card, 4);
  for (std::size_t i = 0; i < m_cards.size(); ++i) {
    std::tie(card, m_cards[i]) = 数字分析组件::创建摘要卡片(content, m_settings.卡片标题[i]);
    summary->addWidget(card, 1);
  }
  inner->addLayout(summary);

  auto [chart_panel, chart_layout] = 数字分析组件::创建面板(content);
  m_柱状图 = new DigitBarChart(chart_panel);
  m_柱状图->setMinimumHeight(CHART_MIN_HEIGHT);
  chart_layout->addWidget(m_柱状图);
  inner->addWidget(chart_panel, 1);

  auto [detail, detail_layout] = 数字分析组件::创建面板(content);
  detail_layout->setContentsMargins(16, 12, 16, 12);
  detail_layout->setSpacing(10);
  auto* detail_title = new QLabel(m_settings.明细标题, detail);
  detail_title->setStyleSheet(主题配置::标题文字样式(15));
  m_明细表格 = new QTableWidget(0, static_cast<int>(m_settings.明细表头.size()), detail);
  m_明细表格->setHorizontalHeaderLabels(m_settings.明细表头);
  m_明细表格->verticalHeader()->hide();
  m_明细表格->setAlternatingRowColors(false);
  m_明细表格->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_明细表格->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_明细表格->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  configure_digit_detail_table(m_明细表格, DETAIL_VISIBLE_ROWS, DETAIL_ROW_HEIGHT,
                               DETAIL_HEADER_HEIGHT);
  enable_whole_row_display(m_明细表格, DETAIL_ROW_HEIGHT);
  detail_layout->addWidget(detail_title);
  detail_layout->addWidget(m_明细表格);
  inner->addWidget(detail);
  scroll->setWidget(content);
  main_layout->addWidget(scroll, 1);

  // Connected after the tool bar has set its starting values, so building the page starts no
  // computation.
  connect(m_期数输入框, &QSpinBox::valueChanged, this, [this] {
    refresh_analysis();
    update_period_preset_buttons();
  });
  connect(m_延迟输入框, &QSpinBox::valueChanged, this, [this] { refresh_analysis(); });
  connect(m_排序选择, &QComboBox::currentTextChanged, this, [this] { refresh_analysis(); });
  connect(m_刷新按钮, &QPushButton::clicked, this, [this] { refresh_analysis(); });
  connect(m_复制按钮, &QPushButton::clicked, this, [this] { copy_detail(); });

  // _显示空状态 calls the pure virtual _清除结果, so init_ui must not run from this class's constructor,
  // where the subclass's override is not reachable yet.
  _重建位置按钮();
  update_period_preset_buttons();
  _显示空状态(_等待文本());
}

void DigitAnalysisCardPage::_重建位置按钮() {
  // The number of buttons follows the digit count of the current code. A rebuild drops the user's
  // choice and leaves the first position checked.
  重建位置分段按钮(m_position_box, m_位置按钮映射,
                   m_分析服务->生成位置名称列表(获取彩种号码位数(m_当前彩种代码)),
                   [this] { refresh_analysis(); });
}

bool DigitAnalysisCardPage::刷新中() const { return worker_thread.有任务(m_settings.页面名); }

// Both guards come before the request is filled, so _开始计算 gets at least one position and a code
// confirmed by a received context.
void DigitAnalysisCardPage::refresh_analysis() {
  if (!m_已接收彩种上下文) {
    _显示空状态(_等待文本());
    return;
  }
  数字分析卡片请求 request;
  request.位置 = 读取选中位置(m_位置按钮映射);
  if (request.位置.empty()) {
    // Uses the same task kind that 运行计算 starts with, so that an earlier computation does not put
    // its result over the message below.
    worker_thread.取消(m_settings.页面名);
    _显示空状态(QStringLiteral("请至少选择一个分析位置。"));
    return;
  }
  request.彩种代码 = m_当前彩种代码;
  // 运行计算 reads 期数 plus 延迟 draws, capped at 10000: 100 and 20 ask for 120 draws, 9000 and 2000 for
  // 10000.
  request.期数 = m_期数输入框->value();
  request.延迟 = m_延迟输入框->value();
  request.号码位数 = 获取彩种号码位数(m_当前彩种代码);
  request.排序 = m_排序选择->currentText();
  // Starting a task of the same kind makes the previous one stale, so a burst
  // of typed digits shows only the last value's result.
  _开始计算(request);
}

void DigitAnalysisCardPage::_显示失败(std::exception_ptr error) {
  _显示空状态(m_settings.页面名 + QStringLiteral("刷新失败：") +
              后台任务::失败文本(error, QStringLiteral("未知错误")));
}

void DigitAnalysisCardPage::_显示内容(const 数字分析卡片内容& 内容) {
  if (内容.行文本.empty()) {
    _显示空状态(内容.摘要);
    return;
  }
  m_范围标签->setText(QStringLiteral("统计数据：从 %1 到 %2，共 %3 期")
                          .arg(内容.起始期号, 内容.结束期号)
                          .arg(内容.实际期数));
  m_摘要值->setText(内容.摘要);
  for (std::size_t i = 0; i < m_cards.size(); ++i) {
    m_cards[i]->setText(内容.卡片值[i]);
  }
  m_柱状图->设置数据(内容.柱列表, 内容.位置文本 + m_settings.图表名, {}, 内容.参考值,
                     内容.空图文本);

  // Kept for copy_detail. 行颜色 is indexed in step with these rows, so a result must bring at least
  // one colour per row.
  m_rows = 内容.行文本;
  m_明细表格->setRowCount(static_cast<int>(m_rows.size()));
  for (int r = 0; r < m_明细表格->rowCount(); ++r) {
    const QStringList& texts = m_rows[static_cast<std::size_t>(r)];
    const QString& level_colour = 内容.行颜色[static_cast<std::size_t>(r)];
    for (int c = 0; c < texts.size(); ++c) {
      // setItem hands the item to the table, which deletes the one it replaces, so nothing here
      // frees items.
      auto* item = new QTableWidgetItem(texts[c]);
      item->setTextAlignment(Qt::AlignCenter);
      // With 着色列 {2}, column 2 takes the row's level colour and the other columns the normal text
      // colour.
      const bool coloured = std::find(m_settings.着色列.begin(), m_settings.着色列.end(), c) !=
                            m_settings.着色列.end();
      item->setForeground(QColor(coloured ? level_colour : 主题配置::文本色));
      m_明细表格->setItem(r, c, item);
    }
  }
  enable_whole_row_display(m_明细表格)->apply();
}

// Drops the subclass's result and m_rows along with the visible values, so copy_detail cannot copy
// rows that are no longer on screen.
void DigitAnalysisCardPage::_显示空状态(const QString& text) {
  _清除结果();
  m_rows.clear();
  m_范围标签->setText(text);
  m_摘要值->setText(text);
  for (QLabel* value : m_cards) {
    value->setText(QStringLiteral("-"));
  }
  // Without a reference value the chart draws no dashed line, and without items it shows the text
  // in the plot area.
  m_柱状图->设置数据({}, m_settings.图表名, {}, std::nullopt, text);
  m_明细表格->setRowCount(0);
  enable_whole_row_display(m_明细表格)->apply();
  update_status(text);
}

// The explicit sync matters when the value does not change. With 100 in the box, a click on "100"
// unchecks that checkable button, and setValue(100) emits no valueChanged; the sync checks it
// again.
void DigitAnalysisCardPage::apply_period_preset(int 期数) {
  m_期数输入框->setValue(期数);
  update_period_preset_buttons();
}

void DigitAnalysisCardPage::update_period_preset_buttons() {
  同步期数预设(m_期数预设按钮列表, m_期数输入框->value());
}

void DigitAnalysisCardPage::copy_detail() {
  if (m_rows.empty()) {
    update_status(QStringLiteral("暂无可复制的") + m_settings.明细标题);
    return;
  }
  // The column headings form the first line; tabs between cells and a newline between rows let a
  // spreadsheet split the pasted text into cells.
  QStringList lines{m_settings.明细表头.join(QLatin1Char('\t'))};
  for (const QStringList& row : m_rows) {
    lines << row.join(QLatin1Char('\t'));
  }
  QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
  update_status(m_settings.明细标题 + QStringLiteral("已复制"));
}

void DigitAnalysisCardPage::update_data(const 页面刷新上下文& context) {
  记录刷新上下文(context);
  const auto read =
      读取页面彩种上下文(context, m_已接收彩种上下文, m_当前彩种代码, m_当前彩种名称, {});
  if (!read) {
    _显示空状态(_等待文本());
    return;
  }
  // The rebuild precedes refresh_analysis, which reads the checked buttons. A first context that
  // carries the default code counts as unchanged, and the buttons made in init_ui already fit it;
  // an unchanged code also keeps the user's chosen positions.
  if (read->彩种变化) {
    _重建位置按钮();
  }
  refresh_analysis();
}
