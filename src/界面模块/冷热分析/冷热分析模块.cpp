#include "界面模块/冷热分析/冷热分析模块.h"

#include "数据模块/彩票开奖配置.h"
#include "数据模块/桌面开奖查询服务.h"
#include "界面模块/主题配置.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/通用组件/table_view_utils.h"
#include "界面模块/通用组件/彩种上下文.h"
#include "界面模块/通用组件/数字分析工具条.h"
#include "界面模块/通用组件/数字分析组件.h"
#include "界面模块/通用组件/数字柱状图组件.h"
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

#include <cmath>

namespace {

const QString k冷热任务 = QStringLiteral("冷热分析");
const QString k冷热等待上下文 = QStringLiteral("当前彩种数据同步后显示冷热分析。");

QString 号码列表文本(const std::vector<int>& digits) {
  QStringList parts;
  for (int d : digits) {
    parts << QString::number(d);
  }
  return parts.isEmpty() ? QStringLiteral("-") : parts.join(QStringLiteral("、"));
}

}  // namespace

QString HotColdAnalysisModule::等级颜色(const QString& 等级) {
  if (等级 == QStringLiteral("明显偏热")) return 主题配置::错误色;
  if (等级 == QStringLiteral("偏热")) return 主题配置::警告色;
  if (等级 == QStringLiteral("正常") || 等级 == QStringLiteral("偏冷")) return 主题配置::主色浅;
  if (等级 == QStringLiteral("明显偏冷")) return QStringLiteral("#7d8cff");
  return 主题配置::文本色;
}

QStringList HotColdAnalysisModule::明细文本(const 冷热数字明细& d) {
  QString deviation = QString::number(d.冷热偏差, 'f', 1);
  if (!deviation.startsWith(QLatin1Char('-'))) {
    deviation.prepend(QLatin1Char('+'));
  }
  const long long percent = std::llround(d.偏差率 * 100.0);
  const QString rate = (percent >= 0 ? QStringLiteral("+") : QString()) + QString::number(percent) +
                       QStringLiteral("%");
  return {QString::number(d.号码),
          QString::number(d.出现次数),
          QString::number(d.理论次数, 'f', 1),
          deviation,
          rate,
          QString::number(d.当前遗漏),
          d.冷热等级};
}

HotColdAnalysisModule::HotColdAnalysisModule(QWidget* parent,
                                             std::shared_ptr<const 桌面开奖查询服务> 数据服务)
    : BaseModule(parent),
      当前彩种代码(默认彩种代码()),
      当前彩种名称(默认彩种名称()),
      分析服务(std::make_shared<const 冷热遗漏分析服务>()),
      m_service(数据服务 ? std::move(数据服务) : std::make_shared<const 桌面开奖查询服务>()) {
  module_name = QStringLiteral("冷热分析");
}

void HotColdAnalysisModule::init_ui() {
  status_label->hide();
  progress_bar->hide();
  main_layout->setContentsMargins(0, 0, 0, 0);
  setStyleSheet(主题配置::页面背景样式() + 数字分析组件::数字分析控件样式());
  // The detail table always shows ten whole rows, so a short window scrolls the page instead.
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(主题配置::图表滚动区样式());
  auto* content = new QWidget(scroll);
  auto* inner = new QVBoxLayout(content);
  inner->setContentsMargins(12, 12, 12, 12);
  inner->setSpacing(12);

  auto [top, top_layout] = 数字分析组件::创建面板(content);
  auto* title = new QLabel(QStringLiteral("冷热分析"), top);
  title->setStyleSheet(主题配置::标题文字样式(20));
  范围标签 = new QLabel(QStringLiteral("等待读取当前彩种数据"), top);
  范围标签->setStyleSheet(主题配置::说明文字样式(13));
  top_layout->addWidget(title);
  top_layout->addWidget(范围标签);

  数字分析工具条 bar = 创建数字分析工具条(top, 期数预设, 排序选项);
  期数输入框 = bar.期数输入框;
  延迟输入框 = bar.延迟输入框;
  排序选择 = bar.排序选择;
  刷新按钮 = bar.刷新按钮;
  复制按钮 = bar.复制按钮;
  期数预设按钮列表 = bar.期数预设按钮列表;
  m_position_box = bar.位置区;
  for (QPushButton* button : 期数预设按钮列表) {
    const int preset = button->text().toInt();
    connect(button, &QPushButton::clicked, this, [this, preset] { apply_period_preset(preset); });
  }
  top_layout->addWidget(bar.框);
  inner->addWidget(top);

  auto* summary = new QHBoxLayout();
  summary->setSpacing(12);
  QFrame* card = nullptr;
  std::tie(card, 摘要值) =
      数字分析组件::创建摘要卡片(content, QStringLiteral("观察摘要"), QStringLiteral("暂无数据"));
  summary->addWidget(card, 4);
  std::tie(card, 热号值) = 数字分析组件::创建摘要卡片(content, QStringLiteral("热号"));
  summary->addWidget(card, 1);
  std::tie(card, 冷号值) = 数字分析组件::创建摘要卡片(content, QStringLiteral("冷号"));
  summary->addWidget(card, 1);
  std::tie(card, 样本值) = 数字分析组件::创建摘要卡片(content, QStringLiteral("样本"));
  summary->addWidget(card, 1);
  inner->addLayout(summary);

  auto [chart_panel, chart_layout] = 数字分析组件::创建面板(content);
  柱状图 = new DigitBarChart(chart_panel);
  柱状图->setMinimumHeight(CHART_MIN_HEIGHT);
  chart_layout->addWidget(柱状图);
  inner->addWidget(chart_panel, 1);

  auto [detail, detail_layout] = 数字分析组件::创建面板(content);
  detail_layout->setContentsMargins(16, 12, 16, 12);
  detail_layout->setSpacing(10);
  auto* detail_title = new QLabel(QStringLiteral("冷热明细"), detail);
  detail_title->setStyleSheet(主题配置::标题文字样式(15));
  明细表格 = new QTableWidget(0, static_cast<int>(明细表头.size()), detail);
  明细表格->setHorizontalHeaderLabels(明细表头);
  明细表格->verticalHeader()->hide();
  明细表格->setAlternatingRowColors(false);
  明细表格->setEditTriggers(QAbstractItemView::NoEditTriggers);
  明细表格->setSelectionBehavior(QAbstractItemView::SelectRows);
  明细表格->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  configure_digit_detail_table(明细表格, DETAIL_VISIBLE_ROWS, DETAIL_ROW_HEIGHT,
                               DETAIL_HEADER_HEIGHT);
  enable_whole_row_display(明细表格, DETAIL_ROW_HEIGHT);
  detail_layout->addWidget(detail_title);
  detail_layout->addWidget(明细表格);
  inner->addWidget(detail);
  scroll->setWidget(content);
  main_layout->addWidget(scroll, 1);

  connect(期数输入框, &QSpinBox::valueChanged, this, [this] {
    refresh_analysis();
    update_period_preset_buttons();
  });
  connect(延迟输入框, &QSpinBox::valueChanged, this, [this] { refresh_analysis(); });
  connect(排序选择, &QComboBox::currentTextChanged, this, [this] { refresh_analysis(); });
  connect(刷新按钮, &QPushButton::clicked, this, [this] { refresh_analysis(); });
  connect(复制按钮, &QPushButton::clicked, this, [this] { copy_detail(); });

  _重建位置按钮();
  update_period_preset_buttons();
  _显示空状态(k冷热等待上下文);
}

void HotColdAnalysisModule::_重建位置按钮() {
  重建位置分段按钮(m_position_box, 位置按钮映射,
                   分析服务->生成位置名称列表(获取彩种号码位数(当前彩种代码)),
                   [this] { refresh_analysis(); });
}

std::vector<int> HotColdAnalysisModule::_读取位置索引列表() const {
  return 读取选中位置(位置按钮映射);
}

void HotColdAnalysisModule::refresh_analysis() { _刷新分析(); }

bool HotColdAnalysisModule::刷新中() const { return worker_thread.有任务(k冷热任务); }

void HotColdAnalysisModule::_刷新分析() {
  if (!已接收彩种上下文) {
    _显示空状态(k冷热等待上下文);
    return;
  }
  const std::vector<int> positions = _读取位置索引列表();
  if (positions.empty()) {
    worker_thread.取消(k冷热任务);
    _显示空状态(QStringLiteral("请至少选择一个分析位置。"));
    return;
  }
  const int periods = 期数输入框->value();
  const int delay = 延迟输入框->value();
  worker_thread.启动(
      k冷热任务,
      [service = m_service, analysis = 分析服务, code = 当前彩种代码, periods, delay, positions,
       sort = 排序选择->currentText()](const 取消令牌&) {
        const 开奖数据行列表 rows =
            service->读取趋势历史数据(code, std::min(10000, periods + delay), 0, false);
        std::vector<宽松数值> indexes(positions.begin(), positions.end());
        return analysis->计算冷热分析(*rows, periods, delay, indexes, 获取彩种号码位数(code), sort);
      },
      [this](冷热分析结果 result) {
        最近分析结果 = result;
        _显示分析结果(*最近分析结果);
        update_status(QStringLiteral("冷热分析已刷新"));
      },
      [this](std::exception_ptr error) {
        _显示空状态(QStringLiteral("冷热分析刷新失败：") +
                    后台任务::失败文本(error, QStringLiteral("未知错误")));
      });
}

void HotColdAnalysisModule::_显示分析结果(const 冷热分析结果& 结果) {
  if (结果.明细列表.empty()) {
    _显示空状态(结果.摘要);
    return;
  }
  范围标签->setText(QStringLiteral("统计数据：从 %1 到 %2，共 %3 期")
                        .arg(结果.起始期号, 结果.结束期号)
                        .arg(结果.实际期数));
  摘要值->setText(结果.摘要);
  热号值->setText(号码列表文本(结果.热号列表));
  冷号值->setText(号码列表文本(结果.冷号列表));
  样本值->setText(QString::number(结果.实际期数) + QStringLiteral("期"));
  std::vector<柱状图项> bars;
  for (const 冷热数字明细& d : 结果.明细列表) {
    bars.push_back({QString::number(d.号码), static_cast<double>(d.出现次数), d.冷热等级});
  }
  柱状图->设置数据(std::move(bars), 结果.位置文本 + QStringLiteral("冷热柱状图"), {}, 结果.理论次数,
                   QStringLiteral("暂无冷热数据"));
  _填充明细表格(结果);
}

void HotColdAnalysisModule::_填充明细表格(const 冷热分析结果& 结果) {
  明细表格->setRowCount(static_cast<int>(结果.明细列表.size()));
  for (int r = 0; r < 明细表格->rowCount(); ++r) {
    const 冷热数字明细& d = 结果.明细列表[static_cast<std::size_t>(r)];
    const QStringList texts = 明细文本(d);
    for (int c = 0; c < texts.size(); ++c) {
      auto* item = new QTableWidgetItem(texts[c]);
      item->setTextAlignment(Qt::AlignCenter);
      item->setForeground(QColor(c >= 3 && c != 5 ? 等级颜色(d.冷热等级) : 主题配置::文本色));
      明细表格->setItem(r, c, item);
    }
  }
  enable_whole_row_display(明细表格)->apply();
}

void HotColdAnalysisModule::_显示空状态(const QString& text) {
  最近分析结果.reset();
  范围标签->setText(text);
  摘要值->setText(text);
  热号值->setText(QStringLiteral("-"));
  冷号值->setText(QStringLiteral("-"));
  样本值->setText(QStringLiteral("-"));
  柱状图->设置数据({}, QStringLiteral("冷热柱状图"), {}, std::nullopt, text);
  明细表格->setRowCount(0);
  enable_whole_row_display(明细表格)->apply();
  update_status(text);
}

void HotColdAnalysisModule::apply_period_preset(int 期数) {
  期数输入框->setValue(期数);
  update_period_preset_buttons();
}

void HotColdAnalysisModule::update_period_preset_buttons() {
  同步期数预设(期数预设按钮列表, 期数输入框->value());
}

void HotColdAnalysisModule::copy_detail() {
  if (!最近分析结果 || 最近分析结果->明细列表.empty()) {
    update_status(QStringLiteral("暂无可复制的冷热明细"));
    return;
  }
  QStringList lines{明细表头.join(QLatin1Char('\t'))};
  for (const 冷热数字明细& d : 最近分析结果->明细列表) {
    lines << 明细文本(d).join(QLatin1Char('\t'));
  }
  QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
  update_status(QStringLiteral("冷热明细已复制"));
}

void HotColdAnalysisModule::update_data(const QVariantMap& context) {
  const auto read =
      读取页面彩种上下文(*this, context, 已接收彩种上下文, 当前彩种代码, 当前彩种名称, {});
  if (!read) {
    _显示空状态(k冷热等待上下文);
    return;
  }
  当前彩种代码 = read->代码;
  当前彩种名称 = read->名称;
  if (read->彩种变化) {
    _重建位置按钮();
  }
  refresh_analysis();
}

void 注册冷热分析页面() {
  注册页面类(QStringLiteral("界面模块.冷热分析"), QStringLiteral("冷热分析"),
             页面工厂Of<冷热分析模块>());
}
