#include "界面模块/遗漏排序/omission_sorting_module.h"

#include "数据模块/彩票开奖配置.h"
#include "数据模块/桌面开奖查询服务.h"
#include "界面模块/主题配置.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/通用组件/出号框工具.h"
#include "界面模块/通用组件/出号框操作.h"
#include "界面模块/通用组件/号码排序页样式.h"
#include "界面模块/通用组件/号码排序页组件.h"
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

const 号码排序页外观& 遗漏排序外观() {
  static const 号码排序页外观 look{QStringLiteral("omissionLeftPanel"),
                                   QStringLiteral("遗漏排序"),
                                   QStringLiteral("遗漏排序外接取号号码区"),
                                   true,
                                   6,
                                   true,
                                   QStringLiteral("按所有位置口径里的最小遗漏值排序生成号码。")};
  return look;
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

  const 号码排序左栏 left = 创建号码排序左栏(this, 遗漏排序外观());
  全选按钮 = left.全选按钮;
  全清按钮 = left.全清按钮;
  m_position_grid = left.位置网格;
  任选复选框 = left.任选复选框;

  QVBoxLayout* ranks = nullptr;
  QFrame* rank_panel = 创建排序内框(left.框, &ranks);
  auto* rank_label = new QLabel(QStringLiteral("要选择号码的序号（按遗漏最小排序）"), rank_panel);
  rank_label->setObjectName(QStringLiteral("sectionLabel"));
  ranks->addWidget(rank_label);
  序号范围输入框 = new QLineEdit(QStringLiteral("500-999"), rank_panel);
  序号范围输入框->setPlaceholderText(QStringLiteral("例如：500-999"));
  ranks->addWidget(序号范围输入框);
  const 出号动作行 actions = 创建出号动作行(rank_panel, 遗漏排序外观());
  生成按钮 = actions.生成按钮;
  自动生成复选框 = actions.自动生成复选框;
  数量标签 = actions.数量标签;
  ranks->addLayout(actions.行);
  left.列->addWidget(rank_panel);

  const 出号区 output = 添加出号区(left, 遗漏排序外观());
  号码框 = output.号码框;
  复制按钮 = output.复制按钮;
  清空按钮 = output.清空按钮;
  出图按钮 = output.出图按钮;
  row->addWidget(left.框);

  auto* work = new QWidget(this);
  work->setStyleSheet(QStringLiteral("background: transparent;"));
  auto* right = new QVBoxLayout(work);
  right->setContentsMargins(10, 10, 10, 10);
  right->setSpacing(8);
  right->addLayout(创建星级按钮行(work, 星级名称, 星级按钮映射, true,
                                  [this](int level) { change_star_level(level); }));
  排序表格 = 创建号码排序表格(work, QStringLiteral("omissionTable"), 表格行高);
  connect(排序表格->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { handle_header_clicked(column); });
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

int OmissionSortingModule::_读取当前星级() const { return 读取选中星级(星级按钮映射, 3); }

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

  std::vector<号码排序行> rows;
  rows.reserve(sorted.size());
  for (const OmissionNumberDetail& detail : sorted) {
    rows.push_back({&detail.number, &detail.omission_by_position.values, detail.optional_omission});
  }
  填充号码排序表格(*排序表格,
                   {headers, 70, 表格行高, static_cast<int>(headers.indexOf(key)),
                    _当前排序升序 ? Qt::AscendingOrder : Qt::DescendingOrder},
                   rows);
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
  最近出号号码列表 = 设置出号框号码(*号码框, *数量标签, 号码列表, 10);
}

void OmissionSortingModule::copy_output() {
  复制出号框文本(*this, *号码框, QStringLiteral("暂无可复制的遗漏排序号码"),
                 QStringLiteral("遗漏排序号码已复制"));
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
  QApplication::clipboard()->setText(表格制表文本(*排序表格));
  update_status(QStringLiteral("遗漏排序表格已复制"));
}

void OmissionSortingModule::_设置全部位置(bool 选中) {
  设置全部位置(位置复选框映射, 任选复选框, 选中);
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
  return 读取出图位置选项(最近分析结果->position_options, _当前排序列名, 位置复选框映射);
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
  const QString position =
      option->indices.size() == 1 ? option->name + QStringLiteral("位") : option->name;
  打开号码包趋势图(
      *this, 号码框->toPlainText(),
      {QStringLiteral("遗漏排序"), 最近分析结果->star_level, position, option->indices,
       QStringLiteral("出号框只支持纯号码列表，不能带说明文字"), 当前彩种代码, 当前彩种名称});
}

void OmissionSortingModule::_显示空状态(const QString& text) {
  最近分析结果.reset();
  显示号码排序空表(*排序表格);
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
