#include "界面模块/胆组排序/胆组排序模块.h"

#include "common/软件设置.h"
#include "数据模块/号码位置.h"
#include "数据模块/号码排序公共.h"
#include "数据模块/彩票开奖配置.h"
#include "数据模块/桌面开奖查询服务.h"
#include "界面模块/主题配置.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/通用组件/出号框工具.h"
#include "界面模块/通用组件/出号框操作.h"
#include "界面模块/通用组件/号码排序页组件.h"
#include "界面模块/通用组件/外部号码文本框.h"
#include "界面模块/通用组件/彩种上下文.h"
#include "界面模块/通用组件/数字分析组件.h"
#include "网络数据平台/默认彩种配置.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace 胆组排序模块_detail {

const QString k分析任务 = QStringLiteral("dan-group-analysis");
const QString k出号任务 = QStringLiteral("dan-group-five-star-output");
const QString k等待上下文 = QStringLiteral("当前彩种数据同步后显示胆组排序。");
const QString k无位置 = QStringLiteral("请先选择一个分析位置。");

QString 趋势分析位置名称(const std::vector<int>& 位置索引列表) {
  // The trend page names positions by index, whatever this lottery calls them.
  QString names;
  int kept = 0;
  for (int index : 位置索引列表) {
    if (index >= 0 && index < 号码位置数) {
      names += 位置简称(index);
      ++kept;
    }
  }
  return kept == 1 ? names + QStringLiteral("位") : names;
}

}  // namespace 胆组排序模块_detail

using namespace 胆组排序模块_detail;

DanGroupSortingModule::DanGroupSortingModule(QWidget* parent,
                                             std::shared_ptr<const 桌面开奖查询服务> 数据服务)
    : BaseModule(parent),
      m_lottery_code(默认彩种代码()),
      m_lottery_name(默认彩种名称()),
      m_analysis_service(std::make_shared<const 胆组排序分析服务>()),
      m_service(数据服务 ? std::move(数据服务) : std::make_shared<const 桌面开奖查询服务>()),
      m_analysis(分析防抖毫秒, this, [this] { start_analysis_worker(); }),
      m_output(出号防抖毫秒, this, [this] { start_output_worker(); }) {
  set_module_name(QStringLiteral("胆组排序"));
}

DanGroupSortingModule::~DanGroupSortingModule() = default;

void DanGroupSortingModule::init_ui() {
  status_label()->hide();
  progress_bar()->hide();
  main_layout->setContentsMargins(0, 0, 0, 0);
  main_layout->setSpacing(0);
  setStyleSheet(主题配置::页面背景样式() + 数字分析组件::数字分析控件样式() +
                主题配置::输入框样式() + 胆组排序视图::页面样式());
  m_view = std::make_unique<胆组排序视图>(*this, *main_layout);
  const 胆组排序视图& view = *m_view;

  for (auto it = 胆组排序视图::星级名称.constBegin(); it != 胆组排序视图::星级名称.constEnd();
       ++it) {
    const int level = it.key();
    connect(view.星级按钮(level), &QPushButton::clicked, this,
            [this, level] { change_star_level(level); });
  }
  connect(view.位置列表(), &QListWidget::itemClicked, this, [this] { change_position_option(); });
  connect(view.胆码数量列表(), &QListWidget::itemClicked, this, [this] { refresh_analysis(); });
  for (const auto& [option, button] : view.排序按钮()) {
    connect(button, &QRadioButton::toggled, this, [this] { refresh_analysis(); });
  }
  connect(view.明细().双层表头(), &QHeaderView::sectionDoubleClicked, this,
          [this](int column) { handle_table_header_double_clicked(column); });
  for (QSpinBox* box : {view.统计期数输入(), view.显示期数输入(), view.延迟期数输入()}) {
    connect(box, &QSpinBox::valueChanged, this, [this] { refresh_analysis(); });
  }
  connect(view.记重复选框(), &QCheckBox::stateChanged, this, [this] { refresh_analysis(); });
  connect(view.自动排序复选框(), &QCheckBox::stateChanged, this, [this] { refresh_analysis(); });
  // "开始排序" skips the debounce.
  connect(view.刷新按钮(), &QPushButton::clicked, this, [this] { _刷新分析(true); });
  connect(view.序号输入框(), &QLineEdit::textChanged, this, [this] { update_auto_output(); });
  connect(view.中出几组输入框(), &QLineEdit::textChanged, this, [this] { update_auto_output(); });
  connect(view.清空序号按钮(), &QPushButton::clicked, view.序号输入框(), &QLineEdit::clear);
  connect(view.清空中组按钮(), &QPushButton::clicked, view.中出几组输入框(), &QLineEdit::clear);
  connect(view.自动显示号码复选框(), &QCheckBox::stateChanged, this,
          [this] { update_auto_output(); });
  connect(view.复制输出按钮(), &QPushButton::clicked, this, [this] { copy_output(); });
  connect(view.清空输出按钮(), &QPushButton::clicked, this, [this] { clear_output(); });
  connect(view.出图按钮(), &QPushButton::clicked, this, [this] { open_trend_chart(); });

  _重建星级按钮状态();
  _重建位置按钮();
  _重建中出个数按钮();
  _显示空状态(k等待上下文);
}

int DanGroupSortingModule::_号码位数() const { return 获取彩种号码位数(m_lottery_code); }

void DanGroupSortingModule::_重建星级按钮状态() { m_view->限定星级(_号码位数()); }

void DanGroupSortingModule::_重建位置按钮() {
  m_view->设置位置选项(m_analysis_service->生成星级位置选项(_号码位数(), m_view->星级()));
}

void DanGroupSortingModule::_重建中出个数按钮() {
  const int top = std::max(1, std::min(m_view->星级(), _号码位数()));
  for (QPushButton* button : m_view->重建中出个数按钮(top)) {
    connect(button, &QPushButton::clicked, this, [this] { refresh_analysis(); });
  }
}

void DanGroupSortingModule::_显示分析结果(const 胆组排序结果& 结果) {
  if (结果.列明细列表.empty()) {
    _显示空状态(结果.摘要);
    return;
  }
  m_view->明细().显示分析结果(结果);
  update_auto_output();
}

void DanGroupSortingModule::_显示空状态(QString 文本) {
  m_result.reset();
  m_view->明细().显示空状态(文本);
  update_status(文本);
}

void DanGroupSortingModule::refresh_analysis() { _刷新分析(false); }

bool DanGroupSortingModule::计算中() const {
  return m_analysis.待处理() || m_analysis.运行中() || m_output.待处理() || m_output.运行中();
}

void DanGroupSortingModule::_刷新分析(bool 立即) {
  if (!m_view) {
    return;  // still being built
  }
  m_analysis.作废();
  if (!m_context_received) {
    _显示空状态(k等待上下文);
    return;
  }
  if (m_view->位置索引列表().empty()) {
    _显示空状态(k无位置);
    return;
  }
  m_analysis.排队(立即);
  update_status(QStringLiteral("胆组排序正在准备最新计算…"));
}

胆组分析请求 DanGroupSortingModule::_读取分析请求() const {
  胆组分析请求 request;
  request.lottery_code = m_lottery_code;
  request.statistics_periods = m_view->统计期数输入()->value();
  request.delay_periods = m_view->延迟期数输入()->value();
  request.history_limit = std::min(10000, request.statistics_periods + request.delay_periods);
  request.star = m_view->星级();
  request.group_size = m_view->胆码数量();
  request.positions = m_view->位置索引列表();
  request.display_periods = m_view->显示期数输入()->value();
  request.recent_periods = m_view->最近期数输入()->value();
  request.number_digits = _号码位数();
  request.hit_counts = m_view->中出个数列表();
  request.count_repeated = m_view->记重复选框()->isChecked();
  request.sort_mode =
      m_view->自动排序复选框()->isChecked() ? m_view->排序方式() : QStringLiteral("按序号排序");
  request.display_groups = m_view->显示组数输入()->value();
  return request;
}

void DanGroupSortingModule::start_analysis_worker() {
  if (!m_analysis.可开始()) {
    return;  // a running worker's end starts the waiting request
  }
  if (!m_context_received) {
    return;
  }
  if (m_view->位置索引列表().empty()) {
    m_analysis.放弃();
    _显示空状态(k无位置);
    return;
  }
  const 胆组分析请求 request = _读取分析请求();
  const int generation = m_analysis.开始();
  worker_thread.启动(
      k分析任务,
      [service = m_service, analysis = m_analysis_service, request](const 取消令牌&) {
        const 开奖数据行列表 rows =
            service->读取趋势历史数据(request.lottery_code, request.history_limit, 0, false);
        return analysis->计算胆组排序(
            *rows, {
                       .星级 = request.star,
                       .胆组大小 = request.group_size,
                       .位置索引列表 = std::vector<宽松数值>(request.positions.begin(),
                                                             request.positions.end()),
                       .统计期数 = request.statistics_periods,
                       .显示期数 = request.display_periods,
                       .最近期数 = request.recent_periods,
                       .延迟期数 = request.delay_periods,
                       .号码位数 = request.number_digits,
                       .中出个数列表 = std::vector<宽松数值>(request.hit_counts.begin(),
                                                             request.hit_counts.end()),
                       .记重 = request.count_repeated,
                       .排序方式 = request.sort_mode,
                       .显示组数 = request.display_groups,
                   });
      },
      [this, generation](胆组排序结果 result) { _处理分析结果(generation, std::move(result), {}); },
      [this, generation](std::exception_ptr error) {
        _处理分析结果(generation, std::nullopt,
                      后台任务::失败文本(error, QStringLiteral("未知错误")));
      });
}

void DanGroupSortingModule::_处理分析结果(int 代次, std::optional<胆组排序结果> 结果,
                                          const QString& 错误) {
  // Every message ends the running worker, a stale one too.
  if (m_analysis.结束(代次)) {
    if (!错误.isEmpty() || !结果) {
      _显示空状态(QStringLiteral("胆组排序刷新失败：") + 错误);
    } else {
      m_result = std::move(*结果);
      _显示分析结果(*m_result);
      update_status(QStringLiteral("胆组排序已刷新"));
    }
  }
}

void DanGroupSortingModule::resizeEvent(QResizeEvent* event) {
  BaseModule::resizeEvent(event);
  if (m_view) {
    // After the layout has given the matrix area its new size.
    QTimer::singleShot(0, this, [this] { m_view->明细().应用整行显示高度(); });
  }
}

void DanGroupSortingModule::handle_table_header_double_clicked(int column) {
  if (column <= 0 || !m_result || column > static_cast<int>(m_result->列明细列表.size())) {
    return;
  }
  _加入并组序号(m_result->列明细列表[static_cast<std::size_t>(column - 1)].序号);
  m_view->明细().选中整列(column);
}

void DanGroupSortingModule::_加入并组序号(int 序号) {
  std::vector<int> indexes = 胆组序号::解析序号输入(m_view->序号输入框()->text());
  const bool added = std::find(indexes.begin(), indexes.end(), 序号) == indexes.end();
  if (added) {
    indexes.push_back(序号);
  }
  const QString text = 胆组序号::格式化序号列表文本(indexes);
  if (text != m_view->序号输入框()->text()) {
    m_view->序号输入框()->setText(text);  // the change requests an output
  } else {
    update_auto_output();
  }
  m_view->序号输入框()->setFocus();
  m_view->序号输入框()->setCursorPosition(static_cast<int>(text.size()));
  update_status(added ? QStringLiteral("已加入第%1组，当前序号：%2").arg(序号).arg(text)
                      : QStringLiteral("第%1组已在序号框中，当前序号：%2").arg(序号).arg(text));
}

std::vector<const 胆组列明细*> DanGroupSortingModule::_读取选中列明细() const {
  std::vector<const 胆组列明细*> out;
  if (!m_result) {
    return out;
  }
  for (int index : 胆组序号::解析序号输入(m_view->序号输入框()->text())) {
    for (const 胆组列明细& column : m_result->列明细列表) {
      if (column.序号 == index) {
        out.push_back(&column);
        break;
      }
    }
  }
  return out;
}

std::vector<int> DanGroupSortingModule::_读取命中组数列表(int 选中组数) const {
  const QString text = m_view->中出几组输入框()->text().trimmed();
  if (text.isEmpty()) {
    return {选中组数};
  }
  std::vector<int> counts = 胆组序号::解析序号输入(text, 选中组数);
  std::sort(counts.begin(), counts.end());
  return counts;
}

void DanGroupSortingModule::_更新出号注数(int 注数) {
  m_view->提取注数标签()->setText(QString::number(std::max(0, 注数)) + QStringLiteral("注"));
}

void DanGroupSortingModule::_设置出号结果(const QStringList& 号码列表) {
  m_output_numbers = 设置出号框号码(*m_view->提取结果框(), *m_view->提取注数标签(), 号码列表, 20);
}

void DanGroupSortingModule::update_auto_output() {
  if (!m_view) {
    return;
  }
  m_output.作废();
  if (!m_view->自动显示号码复选框()->isChecked()) {
    return;
  }
  m_output.排队();
  update_status(QStringLiteral("正在准备最新自动出号…"));
}

void DanGroupSortingModule::start_output_worker() {
  if (!m_output.可开始() || !m_result) {
    return;  // waits for the running worker or the next matrix result
  }
  const int star = static_cast<int>(m_view->位置索引列表().size());
  const std::vector<const 胆组列明细*> picked = _读取选中列明细();
  if (star == 0 || picked.empty()) {
    m_output.放弃();
    _设置出号结果({});
    update_status(QStringLiteral("请先输入或双击选择并组序号"));
    return;
  }
  const std::vector<int> matched = _读取命中组数列表(static_cast<int>(picked.size()));
  if (matched.empty()) {
    m_output.放弃();
    _设置出号结果({});
    update_status(QStringLiteral("命中几组不能超过已选并组数量"));
    return;
  }
  std::vector<std::vector<int>> groups;
  for (const 胆组列明细* column : picked) {
    groups.push_back(column->胆组数字);
  }
  const std::vector<int> hits = m_view->中出个数列表();
  const bool repeated = m_view->记重复选框()->isChecked();
  const int generation = m_output.开始();
  worker_thread.启动(
      k出号任务,
      [star, groups, hits, matched, repeated](const 取消令牌&) {
        QStringList numbers =
            calculate_combined_group_numbers(star, groups, hits, matched, repeated);
        QStringList condition;
        for (int count : matched) {
          condition << QString::number(count);
        }
        const QString status = QStringLiteral("已按%1个并组自动出号：命中%2组，共%3注")
                                   .arg(groups.size())
                                   .arg(condition.join(QLatin1Char(',')))
                                   .arg(numbers.size());
        return std::pair<QStringList, QString>(std::move(numbers), status);
      },
      [this, generation](std::pair<QStringList, QString> result) {
        _处理出号结果(generation, std::move(result), {});
      },
      [this, generation](std::exception_ptr error) {
        _处理出号结果(generation, std::nullopt,
                      后台任务::失败文本(error, QStringLiteral("未知错误")));
      });
}

void DanGroupSortingModule::_处理出号结果(int 代次,
                                          std::optional<std::pair<QStringList, QString>> 结果,
                                          const QString& 错误) {
  if (m_output.结束(代次)) {
    if (!错误.isEmpty() || !结果) {
      update_status(QStringLiteral("自动出号失败：") + 错误);
    } else {
      _设置出号结果(结果->first);
      if (!结果->second.isEmpty()) {
        update_status(结果->second);
      }
    }
  }
}

void DanGroupSortingModule::copy_output() {
  复制出号框文本(*this, *m_view->提取结果框(), QStringLiteral("暂无可复制的出号结果"),
                 QStringLiteral("出号结果已复制"));
}

void DanGroupSortingModule::clear_output() {
  m_output_numbers.clear();
  m_view->提取结果框()->clear();
  _更新出号注数(0);
  update_status(QStringLiteral("已清空出号框"));
}

void DanGroupSortingModule::open_trend_chart() {
  const std::vector<int> positions = m_view->位置索引列表();
  if (positions.empty()) {
    update_status(QStringLiteral("请先选择一个分析位置，再点击图"));
    return;
  }
  const QString position = 趋势分析位置名称(positions);
  if (position.isEmpty()) {
    update_status(QStringLiteral("当前分析位置暂时无法出图"));
    return;
  }
  打开号码包趋势图(*this, m_view->提取结果框()->toPlainText(),
                   {QStringLiteral("胆组排序"), static_cast<int>(positions.size()), position,
                    positions, QStringLiteral("出号框只支持纯号码列表，不能带组号、冒号或说明文字"),
                    m_lottery_code, m_lottery_name});
}

void DanGroupSortingModule::copy_detail() {
  if (m_view->明细().明细表格()->rowCount() == 0) {
    update_status(QStringLiteral("暂无可复制的胆组排序表格"));
    return;
  }
  QApplication::clipboard()->setText(表格制表文本(*m_view->明细().明细表格()));
  update_status(QStringLiteral("胆组排序表格已复制"));
}

void DanGroupSortingModule::update_data(const 页面刷新上下文& context) {
  记录刷新上下文(context);
  const auto read =
      读取页面彩种上下文(context, m_context_received, m_lottery_code, m_lottery_name, {});
  if (!read) {
    _显示空状态(k等待上下文);
    return;
  }
  if (read->彩种变化) {
    _重建星级按钮状态();
    _重建位置按钮();
    _重建中出个数按钮();
  }
  _刷新分析(false);
}

void DanGroupSortingModule::change_star_level(int star_level) {
  if (QPushButton* button = m_view->星级按钮(star_level);
      button != nullptr && button->isEnabled()) {
    button->setChecked(true);
  }
  _重建位置按钮();
  _重建中出个数按钮();
  refresh_analysis();
}

void DanGroupSortingModule::change_position_option() {
  _重建中出个数按钮();
  refresh_analysis();
}

void 注册胆组排序页面() {
  注册页面类(QStringLiteral("界面模块.胆组排序"), QStringLiteral("胆组排序"),
             页面工厂Of<胆组排序模块>());
}
