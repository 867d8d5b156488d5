#include "界面模块/遗漏分析/遗漏分析模块.h"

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

namespace {

const QString k遗漏任务 = QStringLiteral("遗漏分析");
const QString k遗漏等待上下文 = QStringLiteral("当前彩种数据同步后显示遗漏分析。");

QString 数字列表文本(const std::vector<int>& digits) {
  QStringList parts;
  for (int d : digits) {
    parts << QString::number(d);
  }
  return parts.isEmpty() ? QStringLiteral("-") : parts.join(QStringLiteral("、"));
}

}  // namespace

QString OmissionAnalysisModule::等级颜色(const QString& 等级) {
  if (等级 == QStringLiteral("刚开出")) return 主题配置::成功色;
  if (等级 == QStringLiteral("正常")) return 主题配置::主色浅;
  if (等级 == QStringLiteral("可关注")) return 主题配置::主色;
  if (等级 == QStringLiteral("高位")) return 主题配置::警告色;
  if (等级 == QStringLiteral("过高风险")) return 主题配置::错误色;
  return 主题配置::文本色;
}

QStringList OmissionAnalysisModule::明细文本(const 遗漏数字明细& d) {
  return {QString::number(d.号码),
          QString::number(d.当前遗漏),
          QString::number(d.平均遗漏, 'f', 1),
          QString::number(d.最大遗漏),
          QString::number(d.理论周期, 'f', 1),
          QString::number(d.遗漏倍率, 'f', 2),
          QString::number(d.出现期数),
          d.遗漏等级};
}

OmissionAnalysisModule::OmissionAnalysisModule(QWidget* parent,
                                               std::shared_ptr<const 桌面开奖查询服务> 数据服务)
    : BaseModule(parent),
      当前彩种代码(默认彩种代码()),
      当前彩种名称(默认彩种名称()),
      分析服务(std::make_shared<const 冷热遗漏分析服务>()),
      m_service(数据服务 ? std::move(数据服务) : std::make_shared<const 桌面开奖查询服务>()) {
  module_name = QStringLiteral("遗漏分析");
}

void OmissionAnalysisModule::init_ui() {
  status_label->hide();
  progress_bar->hide();
  main_layout->setContentsMargins(0, 0, 0, 0);
  main_layout->setSpacing(0);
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
  auto* heading = new QVBoxLayout();
  heading->setSpacing(4);
  auto* title = new QLabel(QStringLiteral("遗漏分析"), top);
  title->setStyleSheet(主题配置::标题文字样式(20));
  范围标签 = new QLabel(QStringLiteral("等待读取当前彩种数据"), top);
  范围标签->setStyleSheet(主题配置::说明文字样式(13));
  heading->addWidget(title);
  heading->addWidget(范围标签);
  top_layout->addLayout(heading);
  数字分析工具条 bar = 创建数字分析工具条(top, 期数预设, 排序选项);
  期数输入框 = bar.期数输入框;
  延迟输入框 = bar.延迟输入框;
  排序选择 = bar.排序选择;
  刷新按钮 = bar.刷新按钮;
  复制按钮 = bar.复制按钮;
  期数预设按钮列表 = bar.期数预设按钮列表;
  m_position_box = bar.位置区;
  top_layout->addWidget(bar.框);
  inner->addWidget(top);

  auto* summary = new QHBoxLayout();
  summary->setSpacing(12);
  QFrame* card = nullptr;
  std::tie(card, 摘要值) =
      数字分析组件::创建摘要卡片(content, QStringLiteral("观察摘要"), QStringLiteral("暂无数据"));
  summary->addWidget(card, 4);
  std::tie(card, 高位值) = 数字分析组件::创建摘要卡片(content, QStringLiteral("高位号码"));
  summary->addWidget(card, 1);
  std::tie(card, 风险值) = 数字分析组件::创建摘要卡片(content, QStringLiteral("风险号码"));
  summary->addWidget(card, 1);
  std::tie(card, 周期值) = 数字分析组件::创建摘要卡片(content, QStringLiteral("理论周期"));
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
  auto* detail_title = new QLabel(QStringLiteral("遗漏明细"), detail);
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

  for (QPushButton* button : 期数预设按钮列表) {
    const int preset = button->text().toInt();
    connect(button, &QPushButton::clicked, this, [this, preset] { apply_period_preset(preset); });
  }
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
  _显示空状态(k遗漏等待上下文);
}

void OmissionAnalysisModule::_重建位置按钮() {
  重建位置分段按钮(m_position_box, 位置按钮映射,
                   分析服务->生成位置名称列表(获取彩种号码位数(当前彩种代码)),
                   [this] { refresh_analysis(); });
}

std::vector<int> OmissionAnalysisModule::_读取位置索引列表() const {
  return 读取选中位置(位置按钮映射);
}

bool OmissionAnalysisModule::刷新中() const { return worker_thread.有任务(k遗漏任务); }

void OmissionAnalysisModule::refresh_analysis() {
  if (!已接收彩种上下文) {
    _显示空状态(k遗漏等待上下文);
    return;
  }
  const std::vector<int> positions = _读取位置索引列表();
  if (positions.empty()) {
    worker_thread.取消(k遗漏任务);
    _显示空状态(QStringLiteral("请至少选择一个分析位置。"));
    return;
  }
  const int periods = 期数输入框->value();
  const int delay = 延迟输入框->value();
  // Starting a task of the same kind makes the previous one stale, so a burst
  // of typed digits shows only the last value's result.
  worker_thread.启动(
      k遗漏任务,
      [service = m_service, analysis = 分析服务, code = 当前彩种代码, periods, delay, positions,
       sort = 排序选择->currentText()](const 取消令牌&) {
        const 开奖数据行列表 rows =
            service->读取趋势历史数据(code, std::min(10000, periods + delay), 0, false);
        const std::vector<宽松数值> indexes(positions.begin(), positions.end());
        return analysis->计算遗漏分析(*rows, periods, delay, indexes, 获取彩种号码位数(code), sort);
      },
      [this](遗漏分析结果 result) {
        最近分析结果 = std::move(result);
        _显示分析结果(*最近分析结果);
        update_status(QStringLiteral("遗漏分析已刷新"));
      },
      [this](std::exception_ptr error) {
        _显示空状态(QStringLiteral("遗漏分析刷新失败：") +
                    后台任务::失败文本(error, QStringLiteral("未知错误")));
      });
}

void OmissionAnalysisModule::_显示分析结果(const 遗漏分析结果& 结果) {
  if (结果.明细列表.empty()) {
    _显示空状态(结果.摘要);
    return;
  }
  范围标签->setText(QStringLiteral("统计数据：从 %1 到 %2，共 %3 期")
                        .arg(结果.起始期号, 结果.结束期号)
                        .arg(结果.实际期数));
  摘要值->setText(结果.摘要);
  高位值->setText(数字列表文本(结果.高位号码列表));
  风险值->setText(数字列表文本(结果.风险号码列表));
  周期值->setText(QString::number(结果.理论周期, 'f', 1) + QStringLiteral("期"));
  std::vector<柱状图项> bars;
  for (const 遗漏数字明细& d : 结果.明细列表) {
    bars.push_back({QString::number(d.号码), static_cast<double>(d.当前遗漏), d.遗漏等级});
  }
  柱状图->设置数据(std::move(bars), 结果.位置文本 + QStringLiteral("遗漏柱状图"), {}, 结果.理论周期,
                   QStringLiteral("暂无遗漏数据"));
  _填充明细表格(结果);
}

void OmissionAnalysisModule::_填充明细表格(const 遗漏分析结果& 结果) {
  明细表格->setRowCount(static_cast<int>(结果.明细列表.size()));
  for (int r = 0; r < 明细表格->rowCount(); ++r) {
    const 遗漏数字明细& d = 结果.明细列表[static_cast<std::size_t>(r)];
    const QStringList texts = 明细文本(d);
    for (int c = 0; c < texts.size(); ++c) {
      auto* item = new QTableWidgetItem(texts[c]);
      item->setTextAlignment(Qt::AlignCenter);
      // 当前遗漏, 遗漏倍率 and 状态 carry the level's colour.
      const bool coloured = c == 1 || c == 5 || c == 7;
      item->setForeground(QColor(coloured ? 等级颜色(d.遗漏等级) : 主题配置::文本色));
      明细表格->setItem(r, c, item);
    }
  }
  enable_whole_row_display(明细表格)->apply();
}

void OmissionAnalysisModule::_显示空状态(const QString& text) {
  最近分析结果.reset();
  范围标签->setText(text);
  摘要值->setText(text);
  高位值->setText(QStringLiteral("-"));
  风险值->setText(QStringLiteral("-"));
  周期值->setText(QStringLiteral("-"));
  柱状图->设置数据({}, QStringLiteral("遗漏柱状图"), {}, std::nullopt, text);
  明细表格->setRowCount(0);
  enable_whole_row_display(明细表格)->apply();
  update_status(text);
}

void OmissionAnalysisModule::apply_period_preset(int 期数) {
  期数输入框->setValue(期数);
  update_period_preset_buttons();
}

void OmissionAnalysisModule::update_period_preset_buttons() {
  同步期数预设(期数预设按钮列表, 期数输入框->value());
}

void OmissionAnalysisModule::copy_detail() {
  if (!最近分析结果 || 最近分析结果->明细列表.empty()) {
    update_status(QStringLiteral("暂无可复制的遗漏明细"));
    return;
  }
  QStringList lines{明细表头.join(QLatin1Char('\t'))};
  for (const 遗漏数字明细& d : 最近分析结果->明细列表) {
    lines << 明细文本(d).join(QLatin1Char('\t'));
  }
  QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
  update_status(QStringLiteral("遗漏明细已复制"));
}

void OmissionAnalysisModule::update_data(const QVariantMap& context) {
  const auto read =
      读取页面彩种上下文(*this, context, 已接收彩种上下文, 当前彩种代码, 当前彩种名称, {});
  if (!read) {
    _显示空状态(k遗漏等待上下文);
    return;
  }
  当前彩种代码 = read->代码;
  当前彩种名称 = read->名称;
  if (read->彩种变化) {
    _重建位置按钮();
  }
  refresh_analysis();
}

void 注册遗漏分析页面() {
  注册页面类(QStringLiteral("界面模块.遗漏分析"), QStringLiteral("遗漏分析"),
             页面工厂Of<遗漏分析模块>());
}
