#include "界面模块/遗漏排序/omission_sorting_module.h"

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
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString k遗漏排序任务 = QStringLiteral("遗漏排序");
const QString k遗漏排序等待 = QStringLiteral("当前彩种数据同步后显示遗漏排序。");
const QString k遗漏任选 = QStringLiteral("任选");

QFrame* 遗漏内框(QWidget* parent, QVBoxLayout** layout) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QStringLiteral("innerPanel"));
  *layout = new QVBoxLayout(frame);
  (*layout)->setContentsMargins(10, 8, 10, 8);
  (*layout)->setSpacing(8);
  return frame;
}

QPushButton* 遗漏工具按钮(const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QStringLiteral("lightToolButton"));
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

OmissionSortingModule::OmissionSortingModule(QWidget* parent,
                                             std::shared_ptr<const 桌面开奖查询服务> 数据服务)
    : BaseModule(parent),
      当前彩种代码(默认彩种代码()),
      当前彩种名称(默认彩种名称()),
      分析服务(std::make_shared<const OmissionSortingService>()),
      m_service(数据服务 ? std::move(数据服务) : std::make_shared<const 桌面开奖查询服务>()) {
  module_name = QStringLiteral("遗漏排序");
}

QString OmissionSortingModule::_页面样式() const {
  return 号码排序页样式(QStringLiteral("omissionLeftPanel"), QStringLiteral("omissionTable"));
}

void OmissionSortingModule::init_ui() {
  status_label->hide();
  progress_bar->hide();
  main_layout->setContentsMargins(0, 0, 0, 0);
  main_layout->setSpacing(0);
  setStyleSheet(主题配置::页面背景样式() + 数字分析组件::数字分析控件样式() + _页面样式());
  auto* row = new QHBoxLayout();
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  auto* left = new QFrame(this);
  left->setObjectName(QStringLiteral("omissionLeftPanel"));
  left->setFixedWidth(330);
  auto* column = new QVBoxLayout(left);
  column->setContentsMargins(10, 10, 10, 10);
  column->setSpacing(10);
  auto* title = new QLabel(QStringLiteral("遗漏排序"), left);
  title->setObjectName(QStringLiteral("panelTitle"));
  column->addWidget(title);

  QVBoxLayout* positions = nullptr;
  QFrame* position_panel = 遗漏内框(left, &positions);
  auto* head = new QHBoxLayout();
  head->setSpacing(6);
  auto* section = new QLabel(QStringLiteral("位置选择"), position_panel);
  section->setObjectName(QStringLiteral("sectionLabel"));
  head->addWidget(section);
  head->addStretch(1);
  全选按钮 = new QPushButton(QStringLiteral("全选"), position_panel);
  全清按钮 = new QPushButton(QStringLiteral("全清"), position_panel);
  for (QPushButton* button : {全选按钮, 全清按钮}) {
    button->setObjectName(QStringLiteral("compactButton"));
    button->setFixedSize(46, 24);
    button->setCursor(Qt::PointingHandCursor);
    head->addWidget(button);
  }
  positions->addLayout(head);
  m_position_grid = new QGridLayout();
  m_position_grid->setHorizontalSpacing(8);
  m_position_grid->setVerticalSpacing(6);
  positions->addLayout(m_position_grid);
  任选复选框 = new QCheckBox(k遗漏任选, position_panel);
  任选复选框->setChecked(true);
  任选复选框->setToolTip(QStringLiteral("按所有位置口径里的最小遗漏值排序生成号码。"));
  positions->addWidget(任选复选框);
  column->addWidget(position_panel);

  QVBoxLayout* ranks = nullptr;
  QFrame* rank_panel = 遗漏内框(left, &ranks);
  auto* rank_label = new QLabel(QStringLiteral("要选择号码的序号（按遗漏最小排序）"), rank_panel);
  rank_label->setObjectName(QStringLiteral("sectionLabel"));
  ranks->addWidget(rank_label);
  序号范围输入框 = new QLineEdit(QStringLiteral("500-999"), rank_panel);
  序号范围输入框->setPlaceholderText(QStringLiteral("例如：500-999"));
  ranks->addWidget(序号范围输入框);
  auto* action_row = new QHBoxLayout();
  action_row->setSpacing(8);
  生成按钮 = 遗漏工具按钮(QStringLiteral("号码生成"), rank_panel);
  生成按钮->setFixedHeight(32);
  自动生成复选框 = new QCheckBox(QStringLiteral("开奖后自动生成号码"), rank_panel);
  数量标签 = new QLabel(QStringLiteral("0注"), rank_panel);
  数量标签->setObjectName(QStringLiteral("countLabel"));
  数量标签->setFixedWidth(52);
  数量标签->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  action_row->addWidget(生成按钮);
  action_row->addWidget(自动生成复选框, 1);
  action_row->addWidget(数量标签);
  ranks->addLayout(action_row);
  column->addWidget(rank_panel);

  号码框 = new ExternalNumberTextEdit(left);
  号码框->setObjectName(QStringLiteral("externalNumberHandleBox"));
  号码框->setAccessibleName(QStringLiteral("遗漏排序外接取号号码区"));
  号码框->setPlaceholderText(QStringLiteral("生成后的号码会显示在这里"));
  号码框->setLineWrapMode(QPlainTextEdit::NoWrap);
  column->addWidget(号码框, 1);
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(8);
  复制按钮 = 遗漏工具按钮(QStringLiteral("复制号码"), left);
  清空按钮 = 遗漏工具按钮(QStringLiteral("清空"), left);
  出图按钮 = 遗漏工具按钮(QStringLiteral("图"), left);
  出图按钮->setToolTip(QStringLiteral("按出号框里的号码打开趋势分析图。"));
  for (QPushButton* button : {复制按钮, 清空按钮, 出图按钮}) {
    buttons->addWidget(button);
  }
  column->addLayout(buttons);
  row->addWidget(left);

  auto* work = new QWidget(this);
  work->setStyleSheet(QStringLiteral("background: transparent;"));
  auto* right = new QVBoxLayout(work);
  right->setContentsMargins(10, 10, 10, 10);
  right->setSpacing(8);
  auto* stars = new QHBoxLayout();
  stars->setSpacing(12);
  auto* star_group = new QButtonGroup(this);
  star_group->setExclusive(true);
  for (auto it = 星级名称.constBegin(); it != 星级名称.constEnd(); ++it) {
    auto* button = new QPushButton(it.value(), work);
    button->setCheckable(true);
    button->setFixedSize(76, 30);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(数字分析组件::排序星级按钮样式());
    const int level = it.key();
    connect(button, &QPushButton::clicked, this, [this, level] { change_star_level(level); });
    star_group->addButton(button, level);
    星级按钮映射.insert(level, button);
    stars->addWidget(button);
  }
  stars->addStretch(1);
  right->addLayout(stars);
  排序表格 = new QTableWidget(0, 1, work);
  排序表格->setObjectName(QStringLiteral("omissionTable"));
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
  row->addWidget(work, 1);
  main_layout->addLayout(row);

  connect(序号范围输入框, &QLineEdit::textChanged, this, [this] { update_auto_output(); });
  connect(任选复选框, &QCheckBox::toggled, this, [this] { update_auto_output(); });
  connect(全选按钮, &QPushButton::clicked, this, [this] { select_all_positions(); });
  connect(全清按钮, &QPushButton::clicked, this, [this] { clear_position_selection(); });
  connect(生成按钮, &QPushButton::clicked, this, [this] { generate_numbers(); });
  connect(自动生成复选框, &QCheckBox::toggled, this, [this] { update_auto_output(); });
  connect(复制按钮, &QPushButton::clicked, this, [this] { copy_output(); });
  connect(清空按钮, &QPushButton::clicked, this, [this] { clear_output(); });
  connect(出图按钮, &QPushButton::clicked, this, [this] { open_trend_chart(); });

  _重建星级按钮状态();
  _重建位置选择();
  _显示空状态(k遗漏排序等待);
}

int OmissionSortingModule::_号码位数() const { return 获取彩种号码位数(当前彩种代码); }

int OmissionSortingModule::_读取当前星级() const {
  for (auto it = 星级按钮映射.constBegin(); it != 星级按钮映射.constEnd(); ++it) {
    if (it.value()->isChecked()) {
      return it.key();
    }
  }
  return 3;
}

void OmissionSortingModule::_重建星级按钮状态() {
  const int top = std::min(3, _号码位数());
  bool any_checked = false;
  for (auto it = 星级按钮映射.constBegin(); it != 星级按钮映射.constEnd(); ++it) {
    it.value()->setEnabled(it.key() <= top);
    any_checked = any_checked || it.value()->isChecked();
  }
  const int preferred = std::max(1, top);
  if (!any_checked || _读取当前星级() > preferred) {
    星级按钮映射.value(preferred)->setChecked(true);
    序号范围输入框->setText(默认序号范围.value(preferred, QStringLiteral("0-9")));
  }
}

void OmissionSortingModule::change_star_level(int star_level) {
  const int level = std::clamp(star_level, 1, 3);
  星级按钮映射.value(level)->setChecked(true);
  _当前排序列名 = k遗漏任选;
  _当前排序升序 = true;
  {
    // One generation for the whole switch, after the recompute.
    const QSignalBlocker block_rank(序号范围输入框);
    const QSignalBlocker block_any(任选复选框);
    序号范围输入框->setText(默认序号范围.value(level, QStringLiteral("0-9")));
    任选复选框->setChecked(true);
  }
  _重建位置选择();
  refresh_analysis();
}

void OmissionSortingModule::_重建位置选择() {
  for (const auto& [name, box] : 位置复选框映射) {
    delete box;
  }
  位置复选框映射.clear();
  const std::vector<OmissionPositionOption> options =
      分析服务->generate_position_options(_号码位数(), _读取当前星级());
  QWidget* parent = 任选复选框->parentWidget();
  for (std::size_t i = 0; i < options.size(); ++i) {
    const QString name = options[i].name;
    auto* box = new QCheckBox(name, parent);
    box->setToolTip(QStringLiteral("按%1位置遗漏排序生成号码。").arg(name));
    // Checking a box only changes what is picked; the table keeps its order.
    connect(box, &QCheckBox::toggled, this, [this] { update_auto_output(); });
    m_position_grid->addWidget(box, static_cast<int>(i / 2), static_cast<int>(i % 2));
    位置复选框映射.emplace_back(name, box);
  }
}

bool OmissionSortingModule::刷新中() const { return worker_thread.有任务(k遗漏排序任务); }

void OmissionSortingModule::refresh_analysis() {
  if (!已接收彩种上下文) {
    _显示空状态(k遗漏排序等待);
    return;
  }
  const int star = _读取当前星级();
  worker_thread.启动(
      k遗漏排序任务,
      [service = m_service, analysis = 分析服务, code = 当前彩种代码, star](const 取消令牌&) {
        const 开奖数据行列表 rows = service->读取趋势历史数据(code, 历史上限, 0, false);
        return analysis->calculate_omission_sorting(*rows, star, 获取彩种号码位数(code), 历史上限);
      },
      [this](OmissionSortingResult result) {
        if (result.detail_list.empty()) {
          _显示空状态(result.summary);
        } else {
          最近分析结果 = std::move(result);
          _填充表格();
        }
        update_auto_output();
        update_status(QStringLiteral("遗漏排序已刷新"));
      },
      [this](std::exception_ptr error) {
        _显示空状态(QStringLiteral("遗漏排序刷新失败：") +
                    后台任务::失败文本(error, QStringLiteral("未知错误")));
      });
}

void OmissionSortingModule::_填充表格() {
  if (!最近分析结果) {
    return;
  }
  const OmissionSortingResult& result = *最近分析结果;
  QStringList headers{QStringLiteral("序号"), QStringLiteral("号码")};
  for (const OmissionPositionOption& option : result.position_options) {
    headers << option.name;
  }
  headers << k遗漏任选;
  const QString key =
      headers.contains(_当前排序列名) && _当前排序列名 != headers[0] ? _当前排序列名 : k遗漏任选;
  const std::vector<OmissionNumberDetail> sorted =
      分析服务->sort_details(result.detail_list, key, _当前排序升序);

  排序表格->setUpdatesEnabled(false);
  排序表格->setRowCount(0);
  排序表格->setColumnCount(static_cast<int>(headers.size()));
  排序表格->setHorizontalHeaderLabels(headers);
  QHeaderView* header = 排序表格->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  for (int c = 0; c < headers.size(); ++c) {
    const QString& name = headers[c];
    const int width = c == 0   ? 48
                      : c == 1 ? 70
                      : c == headers.size() - 1
                          ? 72
                          : std::max(72, 18 * static_cast<int>(name.size()) + 18);
    排序表格->setColumnWidth(c, width);
  }
  const int rows = static_cast<int>(sorted.size());
  排序表格->setRowCount(rows);
  const QColor rank_background(QStringLiteral("#29331a"));
  const QColor rank_text(主题配置::强调色);
  const QColor number_text(主题配置::主色浅);
  const int options = static_cast<int>(result.position_options.size());
  for (int r = 0; r < rows; ++r) {
    const OmissionNumberDetail& detail = sorted[static_cast<std::size_t>(r)];
    排序表格->setRowHeight(r, 表格行高);
    auto* rank = new QTableWidgetItem(QString::number(r));
    rank->setTextAlignment(Qt::AlignCenter);
    rank->setBackground(rank_background);
    rank->setForeground(rank_text);
    排序表格->setItem(r, 0, rank);
    auto* number = new QTableWidgetItem(detail.number);
    number->setTextAlignment(Qt::AlignCenter);
    number->setForeground(number_text);
    排序表格->setItem(r, 1, number);
    const std::vector<int>& values = detail.omission_by_position.values;
    for (int o = 0; o <= options; ++o) {
      const int value =
          o < options
              ? (o < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(o)] : 0)
              : detail.optional_omission;
      auto* item = new QTableWidgetItem(QString::number(value));
      item->setTextAlignment(Qt::AlignCenter);
      item->setData(Qt::UserRole, value);
      排序表格->setItem(r, 2 + o, item);
    }
  }
  const int indicator = std::max(0, static_cast<int>(headers.indexOf(key)));
  header->setSortIndicator(indicator, _当前排序升序 ? Qt::AscendingOrder : Qt::DescendingOrder);
  排序表格->setUpdatesEnabled(true);
  enable_whole_row_display(排序表格)->apply();
}

void OmissionSortingModule::handle_header_clicked(int column) {
  if (!最近分析结果 || column <= 0 || column >= 排序表格->columnCount()) {
    return;
  }
  const QTableWidgetItem* header = 排序表格->horizontalHeaderItem(column);
  const QString name = header == nullptr ? QString() : header->text();
  if (name.isEmpty()) {
    return;
  }
  if (name == _当前排序列名) {
    _当前排序升序 = !_当前排序升序;
  } else {
    _当前排序列名 = name;
    _当前排序升序 = true;
  }
  _填充表格();
}

QStringList OmissionSortingModule::_读取生成口径列表() const {
  if (任选复选框->isChecked()) {
    return {k遗漏任选};
  }
  QStringList keys;
  for (const auto& [name, box] : 位置复选框映射) {
    if (box->isChecked()) {
      keys << name;
    }
  }
  return keys;
}

void OmissionSortingModule::generate_numbers() {
  if (!最近分析结果) {
    _设置出号结果({});
    update_status(QStringLiteral("暂无可用于生成号码的遗漏排序结果"));
    return;
  }
  const 取号结果 picked =
      分析服务->select_numbers_by_rank(*最近分析结果, 序号范围输入框->text(), _读取生成口径列表());
  _设置出号结果(picked.first);
  update_status(picked.second);
}

void OmissionSortingModule::update_auto_output() {
  if (自动生成复选框->isChecked() && 最近分析结果) {
    generate_numbers();
  }
}

void OmissionSortingModule::_设置出号结果(const QStringList& 号码列表) {
  最近出号号码列表 = 去除重复号码(号码列表);
  号码框->setPlainText(格式化号码行(最近出号号码列表, 10));
  数量标签->setText(QString::number(最近出号号码列表.size()) + QStringLiteral("注"));
}

void OmissionSortingModule::copy_output() {
  const QString text = 号码框->toPlainText().trimmed();
  if (text.isEmpty()) {
    update_status(QStringLiteral("暂无可复制的遗漏排序号码"));
    return;
  }
  QApplication::clipboard()->setText(text);
  update_status(QStringLiteral("遗漏排序号码已复制"));
}

void OmissionSortingModule::clear_output() {
  _设置出号结果({});
  update_status(QStringLiteral("已清空遗漏排序号码"));
}

void OmissionSortingModule::copy_detail() {
  if (排序表格->rowCount() == 0 || !最近分析结果) {
    update_status(QStringLiteral("暂无可复制的遗漏排序表格"));
    return;
  }
  QStringList lines;
  QStringList cells;
  for (int c = 0; c < 排序表格->columnCount(); ++c) {
    cells << 排序表格->horizontalHeaderItem(c)->text();
  }
  lines << cells.join(QLatin1Char('\t'));
  for (int r = 0; r < 排序表格->rowCount(); ++r) {
    cells.clear();
    for (int c = 0; c < 排序表格->columnCount(); ++c) {
      const QTableWidgetItem* item = 排序表格->item(r, c);
      cells << (item == nullptr ? QString() : item->text());
    }
    lines << cells.join(QLatin1Char('\t'));
  }
  QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
  update_status(QStringLiteral("遗漏排序表格已复制"));
}

void OmissionSortingModule::_设置全部位置(bool 选中) {
  for (const auto& [name, box] : 位置复选框映射) {
    const QSignalBlocker block(box);
    box->setChecked(选中);
  }
  const QSignalBlocker block(任选复选框);
  任选复选框->setChecked(选中);
}

void OmissionSortingModule::select_all_positions() {
  _设置全部位置(true);
  update_auto_output();
}

void OmissionSortingModule::clear_position_selection() {
  _设置全部位置(false);
  update_auto_output();
}

std::optional<OmissionPositionOption> OmissionSortingModule::_读取出图位置选项() const {
  const std::vector<OmissionPositionOption>& options = 最近分析结果->position_options;
  for (const OmissionPositionOption& option : options) {
    if (option.name == _当前排序列名) {
      return option;
    }
  }
  for (const auto& [name, box] : 位置复选框映射) {
    if (!box->isChecked()) {
      continue;
    }
    for (const OmissionPositionOption& option : options) {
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

void OmissionSortingModule::open_trend_chart() {
  if (!最近分析结果) {
    update_status(QStringLiteral("请先生成遗漏排序结果，再点击图"));
    return;
  }
  const std::optional<OmissionPositionOption> option = _读取出图位置选项();
  if (!option) {
    update_status(QStringLiteral("请先生成遗漏排序结果，再点击图"));
    return;
  }
  const int star = 最近分析结果->star_level;
  const 出图号码读取结果 read = 读取出图号码(
      号码框->toPlainText(), star, QStringLiteral("出号框只支持纯号码列表，不能带说明文字"));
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
  const QString position =
      option->indices.size() == 1 ? option->name + QStringLiteral("位") : option->name;
  const QVariantMap payload{{QStringLiteral("来源"), QStringLiteral("遗漏排序")},
                            {QStringLiteral("星级"), star},
                            {QStringLiteral("位置名称"), position},
                            {QStringLiteral("位置索引列表"), indexes},
                            {QStringLiteral("号码包列表"), read.号码列表},
                            {QStringLiteral("趋势类型"), QStringLiteral("遗漏排序出图")},
                            {QStringLiteral("对象类型"), QStringLiteral("遗漏排序号码包")},
                            {QStringLiteral("彩种代码"), 当前彩种代码},
                            {QStringLiteral("彩种名称"), 当前彩种名称}};
  opener->打开趋势分析并接收胆组位置(payload);
  update_status(
      QStringLiteral("已按出号框%1注号码打开%2趋势图").arg(read.号码列表.size()).arg(position));
}

void OmissionSortingModule::_显示空状态(const QString& text) {
  最近分析结果.reset();
  排序表格->setRowCount(0);
  排序表格->setColumnCount(1);
  排序表格->setHorizontalHeaderLabels({QStringLiteral("暂无数据")});
  enable_whole_row_display(排序表格)->apply();
  _设置出号结果({});
  update_status(text);
}

void OmissionSortingModule::update_data(const QVariantMap& context) {
  const auto read = 读取页面彩种上下文(*this, context, 已接收彩种上下文, 当前彩种代码, 当前彩种名称,
                                       默认彩种名称());
  if (!read) {
    _显示空状态(k遗漏排序等待);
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

void 注册遗漏排序页面() {
  注册页面类(QStringLiteral("界面模块.遗漏排序"), QStringLiteral("遗漏排序"),
             页面工厂Of<遗漏排序模块>());
}
