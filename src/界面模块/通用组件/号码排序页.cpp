/*
 * Builds the shared frame of the sorting pages and keeps table, number box and status in step,
 * leaving the ranking itself to subclasses through virtual hooks. init_ui assembles the panels,
 * connects the controls and ends in the empty state. After that, update_data takes in the lottery
 * context, rebuilds the choices if the lottery changed and calls refresh_analysis. m_look supplies
 * the page name used in the texts, the object names and the key of the background task.
 */
#include "界面模块/通用组件/号码排序页.h"

#include "数据模块/彩票开奖配置.h"
#include "界面模块/主题配置.h"
#include "界面模块/通用组件/出号框操作.h"
#include "界面模块/通用组件/号码排序页样式.h"
#include "界面模块/通用组件/外部号码文本框.h"
#include "界面模块/通用组件/彩种上下文.h"
#include "界面模块/通用组件/数字分析组件.h"
#include "网络数据平台/默认彩种配置.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

NumberSortingPage::NumberSortingPage(QWidget* parent,
                                     std::shared_ptr<const 桌面开奖查询服务> 数据服务,
                                     号码排序页外观 外观)
    : BaseModule(parent),
      m_当前彩种代码(默认彩种代码()),
      m_当前彩种名称(默认彩种名称()),
      m_look(std::move(外观)),
      m_service(数据服务 ? std::move(数据服务) : std::make_shared<const 桌面开奖查询服务>()) {
  // Reads the title from m_look because the parameter has already been moved from.
  set_module_name(m_look.标题);
}

void NumberSortingPage::init_ui() {
  status_label()->hide();
  progress_bar()->hide();
  main_layout->setContentsMargins(0, 0, 0, 0);
  main_layout->setSpacing(0);
  setStyleSheet(主题配置::页面背景样式() + 数字分析组件::数字分析控件样式() +
                号码排序页样式(m_look.左栏名, m_look.表格名));
  auto* row = new QHBoxLayout();
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  const 号码排序左栏 left = 创建号码排序左栏(this, m_look);
  m_全选按钮 = left.全选按钮;
  m_全清按钮 = left.全清按钮;
  m_position_grid = left.位置网格;
  m_任选复选框 = left.任选复选框;

  QVBoxLayout* params = nullptr;
  QFrame* param_panel = 创建排序内框(left.框, &params);
  // The subclass adds its controls before the generate row is appended, so they stand above it.
  // The generate button, number box, star buttons and table do not exist yet, so the hook must not
  // touch them.
  _创建参数区(param_panel, params);
  const 出号动作行 actions = 创建出号动作行(param_panel, m_look);
  m_生成按钮 = actions.生成按钮;
  m_自动生成复选框 = actions.自动生成复选框;
  m_数量标签 = actions.数量标签;
  params->addLayout(actions.行);
  left.列->addWidget(param_panel);

  const 出号区 output = 添加出号区(left, m_look);
  m_号码框 = output.号码框;
  m_复制按钮 = output.复制按钮;
  m_清空按钮 = output.清空按钮;
  m_出图按钮 = output.出图按钮;
  row->addWidget(left.框);

  QWidget* work = this;
  if (m_look.透明工作区) {
    work = new QWidget(this);
    work->setStyleSheet(QStringLiteral("background: transparent;"));
  }
  // Given work as parent, the layout installs itself on that widget. Otherwise it must start
  // without a parent, because row adopts it below.
  auto* right = m_look.透明工作区 ? new QVBoxLayout(work) : new QVBoxLayout();
  right->setContentsMargins(10, 10, 10, 10);
  right->setSpacing(8);
  right->addLayout(创建星级按钮行(work, 星级名称, m_星级按钮映射, m_look.手形光标,
                                  [this](int level) { change_star_level(level); }));
  m_排序表格 = 创建号码排序表格(work, m_look.表格名, 表格行高);
  connect(m_排序表格->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { handle_header_clicked(column); });
  right->addWidget(m_排序表格, 1);
  if (m_look.透明工作区) {
    row->addWidget(work, 1);
  } else {
    row->addLayout(right, 1);
  }
  main_layout->addLayout(row);

  connect(m_全选按钮, &QPushButton::clicked, this, [this] { select_all_positions(); });
  connect(m_全清按钮, &QPushButton::clicked, this, [this] { clear_position_selection(); });
  connect(m_生成按钮, &QPushButton::clicked, this, [this] { generate_numbers(); });
  connect(m_自动生成复选框, &QCheckBox::toggled, this, [this] { update_auto_output(); });
  connect(m_复制按钮, &QPushButton::clicked, this, [this] { copy_output(); });
  connect(m_清空按钮, &QPushButton::clicked, this, [this] { clear_output(); });
  connect(m_出图按钮, &QPushButton::clicked, this, [this] { open_trend_chart(); });

  // These calls come last because they work on the widgets made above; the empty state alone
  // writes to the table, the number box and the count label.
  _重建星级按钮状态();
  _重建位置选择();
  _显示空状态(_等待文本());
}

QString NumberSortingPage::_等待文本() const {
  return QStringLiteral("当前彩种数据同步后显示") + m_look.标题 + QStringLiteral("。");
}

int NumberSortingPage::_号码位数() const { return 获取彩种号码位数(m_当前彩种代码); }

// Falls back to 3 while no star button is checked.
int NumberSortingPage::_读取当前星级() const { return 读取选中星级(m_星级按钮映射, 3); }

// The title is also the key under which 运行排序计算 starts its task, so both must keep using the same
// text.
bool NumberSortingPage::刷新中() const { return worker_thread.有任务(m_look.标题); }

QStringList NumberSortingPage::_排序表头(const std::vector<号码排序::PositionOption>& 选项列表) {
  QStringList headers{QStringLiteral("序号"), QStringLiteral("号码")};
  for (const 号码排序::PositionOption& option : 选项列表) {
    headers << option.name;
  }
  headers << QStringLiteral("任选");
  return headers;
}

void NumberSortingPage::_显示失败(std::exception_ptr error) {
  _显示空状态(m_look.标题 + QStringLiteral("刷新失败：") +
              后台任务::失败文本(error, QStringLiteral("未知错误")));
}

// Runs when the box is toggled and again after each finished calculation, so generation happens
// whichever of the two comes last.
void NumberSortingPage::update_auto_output() {
  if (m_自动生成复选框->isChecked() && _有结果()) {
    generate_numbers();
  }
}

void NumberSortingPage::_设置出号结果(const QStringList& 号码列表) {
  // The returned list has its repeats removed, so the stored numbers match what the box and the
  // count label were just given.
  m_最近出号号码列表 = 设置出号框号码(*m_号码框, *m_数量标签, 号码列表, 10);
}

void NumberSortingPage::copy_output() {
  // Copies the text the box holds at this moment, not m_最近出号号码列表.
  复制出号框文本(*this, *m_号码框,
                 QStringLiteral("暂无可复制的") + m_look.标题 + QStringLiteral("号码"),
                 m_look.标题 + QStringLiteral("号码已复制"));
}

void NumberSortingPage::clear_output() {
  _设置出号结果({});
  update_status(QStringLiteral("已清空") + m_look.标题 + QStringLiteral("号码"));
}

void NumberSortingPage::_显示空状态(const QString& text) {
  // The subclass drops its result first, so _有结果 can no longer lead to generating numbers from
  // data the table has stopped showing.
  _清除结果();
  显示号码排序空表(*m_排序表格);
  _设置出号结果({});
  update_status(text);
}

void NumberSortingPage::update_data(const 页面刷新上下文& context) {
  记录刷新上下文(context);
  const auto read = 读取页面彩种上下文(context, m_已接收彩种上下文, m_当前彩种代码, m_当前彩种名称,
                                       默认彩种名称());
  if (!read) {
    _显示空状态(_等待文本());
    return;
  }
  // Only a changed lottery rebuilds the buttons and position boxes; an ordinary refresh leaves the
  // user's choices alone. The rebuild precedes refresh_analysis so that the analysis starts from
  // the new controls.
  if (read->彩种变化) {
    _重建星级按钮状态();
    _重建位置选择();
  }
  refresh_analysis();
}
