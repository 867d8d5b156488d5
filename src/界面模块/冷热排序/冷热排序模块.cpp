#include "界面模块/冷热排序/冷热排序模块.h"

#include "数据模块/彩票开奖配置.h"
#include "数据模块/桌面开奖查询服务.h"
#include "界面模块/主题配置.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/基础架构/页面交接接口.h"
#include "界面模块/通用组件/table_view_utils.h"
#include "界面模块/通用组件/出号框工具.h"
#include "界面模块/通用组件/号码排序页样式.h"
#include "界面模块/通用组件/外部号码文本框.h"
#include "界面模块/通用组件/彩种上下文.h"
#include "界面模块/通用组件/数字分析组件.h"
#include "网络数据平台/默认彩种配置.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString k排序任务 = QStringLiteral("冷热排序");
const QString k排序等待上下文 = QStringLiteral("当前彩种数据同步后显示冷热排序。");
const QString k任选 = QStringLiteral("任选");
const QString k无结果 = QStringLiteral("暂无可用于生成号码的冷热排序结果");

QFrame* 内框(QWidget* parent, QVBoxLayout** layout) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QStringLiteral("innerPanel"));
  *layout = new QVBoxLayout(frame);
  (*layout)->setContentsMargins(10, 8, 10, 8);
  (*layout)->setSpacing(8);
  return frame;
}

QLabel* 小标题(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QStringLiteral("sectionLabel"));
  return label;
}

QLineEdit* 输入框(const QString& text, const QString& placeholder, QWidget* parent) {
  auto* edit = new QLineEdit(text, parent);
  edit->setPlaceholderText(placeholder);
  return edit;
}

QPushButton* 轻量按钮(const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QStringLiteral("lightToolButton"));
  return button;
}

QTableWidgetItem* 居中项(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignCenter);
  return item;
}

}  // namespace

HotColdSortingModule::HotColdSortingModule(QWidget* parent,
                                           std::shared_ptr<const 桌面开奖查询服务> 数据服务)
    : BaseModule(parent),
      当前彩种代码(默认彩种代码()),
      当前彩种名称(默认彩种名称()),
      分析服务(std::make_shared<const HotColdSortingService>()),
      m_service(数据服务 ? std::move(数据服务) : std::make_shared<const 桌面开奖查询服务>()) {
  module_name = QStringLiteral("冷热排序");
}

QString HotColdSortingModule::_页面样式() const {
  return 号码排序页样式(QStringLiteral("hotColdLeftPanel"), QStringLiteral("hotColdSortingTable"));
}

void HotColdSortingModule::init_ui() {
  status_label->hide();
  progress_bar->hide();
  main_layout->setContentsMargins(0, 0, 0, 0);
  setStyleSheet(主题配置::页面背景样式() + 数字分析组件::数字分析控件样式() + _页面样式());
  auto* row = new QHBoxLayout();
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  auto* left = new QFrame(this);
  left->setObjectName(QStringLiteral("hotColdLeftPanel"));
  left->setFixedWidth(330);
  auto* column = new QVBoxLayout(left);
  column->setContentsMargins(10, 10, 10, 10);
  column->setSpacing(10);
  auto* title = new QLabel(QStringLiteral("冷热排序"), left);
  title->setObjectName(QStringLiteral("panelTitle"));
  column->addWidget(title);

  QVBoxLayout* positions = nullptr;
  QFrame* position_panel = 内框(left, &positions);
  auto* position_header = new QHBoxLayout();
  position_header->addWidget(小标题(QStringLiteral("位置选择"), position_panel));
  position_header->addStretch(1);
  全选按钮 = new QPushButton(QStringLiteral("全选"), position_panel);
  全清按钮 = new QPushButton(QStringLiteral("全清"), position_panel);
  for (QPushButton* button : {全选按钮, 全清按钮}) {
    button->setObjectName(QStringLiteral("compactButton"));
    button->setFixedSize(46, 24);
    position_header->addWidget(button);
  }
  positions->addLayout(position_header);
  m_position_grid = new QGridLayout();
  m_position_grid->setHorizontalSpacing(8);
  m_position_grid->setVerticalSpacing(6);
  positions->addLayout(m_position_grid);
  任选复选框 = new QCheckBox(k任选, position_panel);
  任选复选框->setToolTip(QStringLiteral("按所有位置口径的出现次数合计排序生成号码。"));
  positions->addWidget(任选复选框);
  column->addWidget(position_panel);

  QVBoxLayout* params = nullptr;
  QFrame* param_panel = 内框(left, &params);
  auto* period_row = new QHBoxLayout();
  period_row->setSpacing(8);
  period_row->addWidget(小标题(QStringLiteral("统计期数"), param_panel));
  期数输入框 = 输入框(QStringLiteral("5000"), QStringLiteral("例如：500"), param_panel);
  period_row->addWidget(期数输入框, 1);
  params->addLayout(period_row);
  auto* count_row = new QHBoxLayout();
  count_row->setSpacing(8);
  数量模式按钮 = new QRadioButton(QStringLiteral("按号码开出的数量值选择"), param_panel);
  数量模式按钮->setChecked(true);
  数量范围输入框 = 输入框(默认数量范围, QStringLiteral("例如：4-6"), param_panel);
  count_row->addWidget(数量模式按钮);
  count_row->addWidget(数量范围输入框, 1);
  params->addLayout(count_row);
  auto* rank_row = new QHBoxLayout();
  rank_row->setSpacing(8);
  序号模式按钮 = new QRadioButton(QStringLiteral("按号码冷热排序序号选择"), param_panel);
  序号范围输入框 = 输入框(QStringLiteral("0-499"), QStringLiteral("例如：0-499"), param_panel);
  rank_row->addWidget(序号模式按钮);
  rank_row->addWidget(序号范围输入框, 1);
  params->addLayout(rank_row);
  auto* modes = new QButtonGroup(this);
  modes->setExclusive(true);
  modes->addButton(数量模式按钮);
  modes->addButton(序号模式按钮);
  auto* action_row = new QHBoxLayout();
  action_row->setSpacing(8);
  生成按钮 = 轻量按钮(QStringLiteral("号码生成"), param_panel);
  生成按钮->setFixedHeight(32);
  自动生成复选框 = new QCheckBox(QStringLiteral("开奖后自动生成号码"), param_panel);
  数量标签 = new QLabel(QStringLiteral("0注"), param_panel);
  数量标签->setObjectName(QStringLiteral("countLabel"));
  数量标签->setFixedWidth(52);
  数量标签->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  action_row->addWidget(生成按钮);
  action_row->addWidget(自动生成复选框, 1);
  action_row->addWidget(数量标签);
  params->addLayout(action_row);
  column->addWidget(param_panel);

  号码框 = new ExternalNumberTextEdit(left);
  号码框->setObjectName(QStringLiteral("externalNumberHandleBox"));
  号码框->setAccessibleName(QStringLiteral("冷热排序外接取号号码区"));
  号码框->setPlaceholderText(QStringLiteral("生成后的号码会显示在这里"));
  号码框->setLineWrapMode(QPlainTextEdit::NoWrap);
  column->addWidget(号码框, 1);
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(8);
  复制按钮 = 轻量按钮(QStringLiteral("复制号码"), left);
  清空按钮 = 轻量按钮(QStringLiteral("清空"), left);
  出图按钮 = 轻量按钮(QStringLiteral("图"), left);
  出图按钮->setToolTip(QStringLiteral("按出号框里的号码打开趋势分析图。"));
  buttons->addWidget(复制按钮);
  buttons->addWidget(清空按钮);
  buttons->addWidget(出图按钮);
  column->addLayout(buttons);
  row->addWidget(left);

  auto* right = new QVBoxLayout();
  right->setContentsMargins(10, 10, 10, 10);
  right->setSpacing(8);
  auto* stars = new QHBoxLayout();
  stars->setSpacing(12);
  auto* star_group = new QButtonGroup(this);
  star_group->setExclusive(true);
  for (auto it = 星级名称.constBegin(); it != 星级名称.constEnd(); ++it) {
    auto* button = new QPushButton(it.value(), this);
    button->setCheckable(true);
    button->setFixedSize(76, 30);
    button->setStyleSheet(数字分析组件::排序星级按钮样式());
    const int level = it.key();
    connect(button, &QPushButton::clicked, this, [this, level] { change_star_level(level); });
    star_group->addButton(button);
    星级按钮映射.insert(level, button);
    stars->addWidget(button);
  }
  stars->addStretch(1);
  right->addLayout(stars);
  排序表格 = new QTableWidget(0, 1, this);
  排序表格->setObjectName(QStringLiteral("hotColdSortingTable"));
  排序表格->verticalHeader()->hide();
  排序表格->setEditTriggers(QAbstractItemView::NoEditTriggers);
  排序表格->setSelectionBehavior(QAbstractItemView::SelectRows);
  排序表格->setSelectionMode(QAbstractItemView::SingleSelection);
  排序表格->setAlternatingRowColors(false);
  排序表格->verticalHeader()->setDefaultSectionSize(表格行高);
  排序表格->verticalHeader()->setMinimumSectionSize(表格行高);
  排序表格->horizontalHeader()->setFixedHeight(30);
  排序表格->horizontalHeader()->setSectionsClickable(true);
  排序表格->horizontalHeader()->setSortIndicatorShown(true);
  排序表格->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  排序表格->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  connect(排序表格->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { handle_header_clicked(column); });
  enable_whole_row_display(排序表格, 表格行高);
  right->addWidget(排序表格, 1);
  row->addLayout(right, 1);
  main_layout->addLayout(row);

  connect(期数输入框, &QLineEdit::editingFinished, this, [this] { refresh_analysis(); });
  connect(数量范围输入框, &QLineEdit::textEdited, this, [this] { update_auto_output(); });
  connect(序号范围输入框, &QLineEdit::textEdited, this, [this] { update_auto_output(); });
  connect(数量模式按钮, &QRadioButton::toggled, this, [this] { refresh_mode_input_state(); });
  connect(任选复选框, &QCheckBox::toggled, this,
          [this](bool checked) { _位置选择变化(k任选, checked); });
  connect(全选按钮, &QPushButton::clicked, this, [this] { select_all_positions(); });
  connect(全清按钮, &QPushButton::clicked, this, [this] { clear_position_selection(); });
  connect(生成按钮, &QPushButton::clicked, this, [this] { generate_numbers(); });
  connect(自动生成复选框, &QCheckBox::toggled, this, [this] { update_auto_output(); });
  connect(复制按钮, &QPushButton::clicked, this, [this] { copy_output(); });
  connect(清空按钮, &QPushButton::clicked, this, [this] { clear_output(); });
  connect(出图按钮, &QPushButton::clicked, this, [this] { open_trend_chart(); });

  _重建星级按钮状态();
  _重建位置选择();
  refresh_mode_input_state();
  _显示空状态(k排序等待上下文);
}

int HotColdSortingModule::_号码位数() const { return 获取彩种号码位数(当前彩种代码); }

int HotColdSortingModule::_读取当前星级() const {
  for (auto it = 星级按钮映射.constBegin(); it != 星级按钮映射.constEnd(); ++it) {
    if (it.value()->isChecked()) {
      return it.key();
    }
  }
  return 3;
}

void HotColdSortingModule::_重建星级按钮状态() {
  const int digits = _号码位数();
  const int top = std::min(3, digits);
  bool any_checked = false;
  for (auto it = 星级按钮映射.constBegin(); it != 星级按钮映射.constEnd(); ++it) {
    it.value()->setEnabled(it.key() <= top);
    any_checked = any_checked || it.value()->isChecked();
  }
  if (!any_checked || _读取当前星级() > digits) {
    const int preferred = std::min(3, std::max(1, digits));
    星级按钮映射.value(preferred)->setChecked(true);
    期数输入框->setText(默认统计期数.value(preferred));
    序号范围输入框->setText(默认序号范围.value(preferred));
  }
}

void HotColdSortingModule::change_star_level(int star_level) {
  const int level = std::clamp(star_level, 1, std::max(1, std::min(3, _号码位数())));
  星级按钮映射.value(level)->setChecked(true);
  期数输入框->setText(默认统计期数.value(level));
  序号范围输入框->setText(默认序号范围.value(level));
  数量范围输入框->setText(默认数量范围);
  _重建位置选择();
  refresh_analysis();
}

void HotColdSortingModule::_重建位置选择() {
  _正在重建位置 = true;
  for (const auto& [name, box] : 位置复选框映射) {
    delete box;
  }
  位置复选框映射.clear();
  const int star = _读取当前星级();
  const std::vector<HotColdPositionOption> options =
      分析服务->generate_position_options(_号码位数(), star);
  const QString preferred = star == 1   ? QStringLiteral("千")
                            : star == 2 ? QStringLiteral("后二")
                                        : QStringLiteral("前三");
  QString chosen = options.empty() ? QString() : options.front().name;
  for (const HotColdPositionOption& option : options) {
    if (option.name == preferred) {
      chosen = preferred;
    }
  }
  _当前排序列名 = chosen;
  _当前排序降序 = true;
  QWidget* parent = 任选复选框->parentWidget();
  for (std::size_t i = 0; i < options.size(); ++i) {
    const QString name = options[i].name;
    auto* box = new QCheckBox(name, parent);
    box->setToolTip(QStringLiteral("按%1位置冷热排序生成号码。").arg(name));
    box->setChecked(name == chosen);
    connect(box, &QCheckBox::toggled, this,
            [this, name](bool checked) { _位置选择变化(name, checked); });
    m_position_grid->addWidget(box, static_cast<int>(i / 2), static_cast<int>(i % 2));
    位置复选框映射.emplace_back(name, box);
  }
  任选复选框->setChecked(false);
  _正在重建位置 = false;
}

void HotColdSortingModule::_位置选择变化(const QString& 名称, bool 选中) {
  if (_正在重建位置) {
    return;
  }
  if (选中) {
    _当前排序列名 = 名称;
    _当前排序降序 = true;
  }
  _填充表格();
  update_auto_output();
}

void HotColdSortingModule::refresh_mode_input_state() {
  const bool by_count = 数量模式按钮->isChecked();
  数量范围输入框->setEnabled(by_count);
  序号范围输入框->setEnabled(!by_count);
  update_auto_output();
}

int HotColdSortingModule::_读取统计期数() {
  const QString text = 期数输入框->text().trimmed();
  static const QRegularExpression digits_only(QStringLiteral("^[0-9]+$"));
  QString used = text;
  if (!digits_only.match(text).hasMatch()) {
    used = 默认统计期数.value(_读取当前星级(), QStringLiteral("500"));
    期数输入框->setText(used);
  }
  bool ok = false;
  const qlonglong value = used.toLongLong(&ok);
  if (!ok) {
    return 历史读取上限;  // more digits than a whole number holds
  }
  return static_cast<int>(std::clamp<qlonglong>(value, 1, 历史读取上限));
}

void HotColdSortingModule::refresh_analysis() { _刷新分析(); }

bool HotColdSortingModule::刷新中() const { return worker_thread.有任务(k排序任务); }

void HotColdSortingModule::_刷新分析() {
  if (!已接收彩种上下文) {
    _显示空状态(k排序等待上下文);
    return;
  }
  const int periods = _读取统计期数();
  const int star = _读取当前星级();
  worker_thread.启动(
      k排序任务,
      [service = m_service, analysis = 分析服务, code = 当前彩种代码, periods,
       star](const 取消令牌&) {
        const 开奖数据行列表 rows = service->读取趋势历史数据(code, periods, 0, false);
        return analysis->calculate_hot_cold_sorting(*rows, star, 获取彩种号码位数(code), periods);
      },
      [this](HotColdSortingResult result) {
        if (result.detail_list.empty()) {
          _显示空状态(result.summary);
        } else {
          最近分析结果 = std::move(result);
          _填充表格();
        }
        update_auto_output();
        update_status(QStringLiteral("冷热排序已刷新"));
      },
      [this](std::exception_ptr error) {
        _显示空状态(QStringLiteral("冷热排序刷新失败：") +
                    后台任务::失败文本(error, QStringLiteral("未知错误")));
      });
}

void HotColdSortingModule::_填充表格() {
  if (!最近分析结果) {
    return;
  }
  const HotColdSortingResult& result = *最近分析结果;
  QStringList headers{QStringLiteral("序号"), QStringLiteral("号码")};
  for (const HotColdPositionOption& option : result.position_options) {
    headers << option.name;
  }
  headers << k任选;
  const QString key =
      headers.contains(_当前排序列名) && _当前排序列名 != headers[0] ? _当前排序列名 : k任选;
  const std::vector<HotColdNumberDetail> sorted =
      分析服务->sort_details(result.detail_list, key, _当前排序降序);
  const int shown = std::min<int>(static_cast<int>(sorted.size()), 表格显示上限);

  排序表格->setUpdatesEnabled(false);
  排序表格->setRowCount(0);
  排序表格->setColumnCount(static_cast<int>(headers.size()));
  排序表格->setHorizontalHeaderLabels(headers);
  QHeaderView* header = 排序表格->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  for (int c = 0; c < headers.size(); ++c) {
    const QString& name = headers[c];
    const int width = name == QStringLiteral("序号")   ? 48
                      : name == QStringLiteral("号码") ? 76
                      : name == k任选                  ? 72
                                      : std::max(72, 18 * static_cast<int>(name.size()) + 18);
    排序表格->setColumnWidth(c, width);
  }
  排序表格->setRowCount(shown);
  const QColor rank_background(QStringLiteral("#29331a"));
  const QColor rank_text(主题配置::强调色);
  const QColor number_text(主题配置::主色浅);
  const int options = static_cast<int>(result.position_options.size());
  for (int r = 0; r < shown; ++r) {
    const HotColdNumberDetail& detail = sorted[static_cast<std::size_t>(r)];
    排序表格->setRowHeight(r, 表格行高);
    QTableWidgetItem* rank = 居中项(QString::number(r));
    rank->setBackground(rank_background);
    rank->setForeground(rank_text);
    排序表格->setItem(r, 0, rank);
    QTableWidgetItem* number = 居中项(detail.number);
    number->setForeground(number_text);
    排序表格->setItem(r, 1, number);
    for (int o = 0; o <= options; ++o) {
      const int value = o < options
                            ? (o < static_cast<int>(detail.count_by_position.values.size())
                                   ? detail.count_by_position.values[static_cast<std::size_t>(o)]
                                   : 0)
                            : detail.optional_count;
      QTableWidgetItem* item = 居中项(QString::number(value));
      item->setData(Qt::UserRole, value);
      排序表格->setItem(r, 2 + o, item);
    }
  }
  int indicator = static_cast<int>(headers.indexOf(key));
  if (indicator < 0) {
    indicator = 0;
  }
  header->setSortIndicator(indicator, _当前排序降序 ? Qt::DescendingOrder : Qt::AscendingOrder);
  排序表格->setUpdatesEnabled(true);
  enable_whole_row_display(排序表格)->apply();
}

void HotColdSortingModule::handle_header_clicked(int column) {
  if (!最近分析结果 || column < 0 || column >= 排序表格->columnCount()) {
    return;
  }
  const QTableWidgetItem* header = 排序表格->horizontalHeaderItem(column);
  const QString name = header == nullptr ? QString() : header->text();
  if (name.isEmpty() || name == QStringLiteral("序号")) {
    return;
  }
  if (name == _当前排序列名) {
    _当前排序降序 = !_当前排序降序;
  } else {
    _当前排序列名 = name;
    _当前排序降序 = name != QStringLiteral("号码");
  }
  _填充表格();
}

QStringList HotColdSortingModule::_读取生成口径列表() const {
  QStringList keys;
  for (const auto& [name, box] : 位置复选框映射) {
    if (box->isChecked()) {
      keys << name;
    }
  }
  if (任选复选框->isChecked()) {
    keys << k任选;
  }
  return keys;
}

void HotColdSortingModule::generate_numbers() {
  if (!最近分析结果) {
    _设置出号结果({});
    update_status(k无结果);
    return;
  }
  const QStringList keys = _读取生成口径列表();
  const 取号结果 picked =
      数量模式按钮->isChecked()
          ? 分析服务->select_numbers_by_count_range(*最近分析结果, 数量范围输入框->text(), keys)
          : 分析服务->select_numbers_by_rank(*最近分析结果, 序号范围输入框->text(), keys, true);
  _设置出号结果(picked.first);
  update_status(picked.second);
}

void HotColdSortingModule::update_auto_output() {
  if (自动生成复选框->isChecked() && 最近分析结果) {
    generate_numbers();
  }
}

QString HotColdSortingModule::格式化出号文本(const QStringList& 号码列表) {
  return 格式化号码行(号码列表, 10);
}

void HotColdSortingModule::_设置出号结果(const QStringList& 号码列表) {
  最近出号号码列表 = 去除重复号码(号码列表);
  号码框->setPlainText(格式化出号文本(最近出号号码列表));
  数量标签->setText(QString::number(最近出号号码列表.size()) + QStringLiteral("注"));
}

void HotColdSortingModule::copy_output() {
  const QString text = 号码框->toPlainText().trimmed();
  if (text.isEmpty()) {
    update_status(QStringLiteral("暂无可复制的冷热排序号码"));
    return;
  }
  QApplication::clipboard()->setText(text);
  update_status(QStringLiteral("冷热排序号码已复制"));
}

void HotColdSortingModule::clear_output() {
  _设置出号结果({});
  update_status(QStringLiteral("已清空冷热排序号码"));
}

void HotColdSortingModule::_设置全部位置(bool 选中) {
  for (const auto& [name, box] : 位置复选框映射) {
    const QSignalBlocker block(box);
    box->setChecked(选中);
  }
  const QSignalBlocker block(任选复选框);
  任选复选框->setChecked(选中);
}

void HotColdSortingModule::select_all_positions() {
  _设置全部位置(true);
  _当前排序列名 = k任选;
  _当前排序降序 = true;
  _填充表格();
  update_auto_output();
}

void HotColdSortingModule::clear_position_selection() {
  _设置全部位置(false);
  _填充表格();
  update_auto_output();
}

std::optional<HotColdPositionOption> HotColdSortingModule::_读取出图位置选项() const {
  const std::vector<HotColdPositionOption>& options = 最近分析结果->position_options;
  for (const HotColdPositionOption& option : options) {
    if (option.name == _当前排序列名) {
      return option;
    }
  }
  for (const auto& [name, box] : 位置复选框映射) {
    if (!box->isChecked()) {
      continue;
    }
    for (const HotColdPositionOption& option : options) {
      if (option.name == name) {
        return option;
      }
    }
  }
  if (!options.empty()) {
    return options.front();
  }
  return std::nullopt;
}

出图号码读取结果 HotColdSortingModule::读取出图号码(const QString& 文本, int 星级) {
  return ::读取出图号码(文本, 星级, QStringLiteral("出号框只支持纯号码列表，不能带说明文字"));
}

QString HotColdSortingModule::_生成趋势分析位置名称(const HotColdPositionOption& 选项) {
  return 选项.indices.size() == 1 ? 选项.name + QStringLiteral("位") : 选项.name;
}

void HotColdSortingModule::open_trend_chart() {
  if (!最近分析结果) {
    update_status(QStringLiteral("请先生成冷热排序结果，再点击图"));
    return;
  }
  const std::optional<HotColdPositionOption> option = _读取出图位置选项();
  if (!option) {
    update_status(QStringLiteral("请先选择一个可出图的位置"));
    return;
  }
  const int star = 最近分析结果->star_level;
  const 出图号码读取结果 read = 读取出图号码(号码框->toPlainText(), star);
  if (!read.错误.isEmpty()) {
    update_status(read.错误);
    return;
  }
  auto* opener = 页面接口<趋势分析打开者>(window());
  if (opener == nullptr) {
    update_status(QStringLiteral("当前窗口暂时无法打开趋势分析图"));
    return;
  }
  QVariantList indexes;
  for (int index : option->indices) {
    indexes << index;
  }
  const QString position = _生成趋势分析位置名称(*option);
  const QVariantMap payload{{QStringLiteral("来源"), QStringLiteral("冷热排序")},
                            {QStringLiteral("星级"), star},
                            {QStringLiteral("位置名称"), position},
                            {QStringLiteral("位置索引列表"), indexes},
                            {QStringLiteral("号码包列表"), read.号码列表},
                            {QStringLiteral("趋势类型"), QStringLiteral("冷热排序出图")},
                            {QStringLiteral("对象类型"), QStringLiteral("冷热排序号码包")},
                            {QStringLiteral("彩种代码"), 当前彩种代码},
                            {QStringLiteral("彩种名称"), 当前彩种名称}};
  opener->打开趋势分析并接收胆组位置(payload);
  update_status(
      QStringLiteral("已按出号框%1注号码打开%2趋势图").arg(read.号码列表.size()).arg(position));
}

void HotColdSortingModule::_显示空状态(const QString& text) {
  最近分析结果.reset();
  排序表格->setRowCount(0);
  排序表格->setColumnCount(1);
  排序表格->setHorizontalHeaderLabels({QStringLiteral("暂无数据")});
  enable_whole_row_display(排序表格)->apply();
  _设置出号结果({});
  update_status(text);
}

void HotColdSortingModule::update_data(const QVariantMap& context) {
  const auto read = 读取页面彩种上下文(*this, context, 已接收彩种上下文, 当前彩种代码, 当前彩种名称,
                                       默认彩种名称());
  if (!read) {
    _显示空状态(k排序等待上下文);
    return;
  }
  当前彩种代码 = read->代码;
  当前彩种名称 = read->名称;
  if (read->彩种变化) {
    _重建星级按钮状态();
    _重建位置选择();
  }
  refresh_analysis();
}

void 注册冷热排序页面() {
  注册页面类(QStringLiteral("界面模块.冷热排序"), QStringLiteral("冷热排序"),
             页面工厂Of<冷热排序模块>());
}
