/*
 * Ranks numbers by omission and picks those at chosen ranks. refresh_analysis computes a result
 * for the current lottery and star level; the table, the number picking and the chart all read
 * that stored result and do nothing useful without one. Header clicks re-sort the table alone,
 * while changes to the rank range or the position boxes pick numbers again. A star change resets
 * range, sorting and position boxes before it recomputes.
 */
#include "界面模块/遗漏排序/omission_sorting_module.h"

#include "数据模块/彩票开奖配置.h"
#include "数据模块/桌面开奖查询服务.h"
#include "界面模块/主题配置.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/通用组件/出号框工具.h"
#include "界面模块/通用组件/出号框操作.h"
#include "界面模块/通用组件/号码排序页.h"
#include "界面模块/通用组件/号码排序页组件.h"
#include "界面模块/通用组件/外部号码文本框.h"
#include "界面模块/通用组件/数字分析组件.h"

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

// Serves as both table column name and picking key; m_当前排序列名 starts with the same text and has to
// match it.
const QString k遗漏任选 = QStringLiteral("任选");

const 号码排序页外观& 遗漏排序外观() {
  static const 号码排序页外观 look{
      .左栏名 = QStringLiteral("omissionLeftPanel"),
      .标题 = QStringLiteral("遗漏排序"),
      .表格名 = QStringLiteral("omissionTable"),
      .号码框名称 = QStringLiteral("遗漏排序外接取号号码区"),
      .手形光标 = true,
      .位置头间距 = 6,
      .任选选中 = true,
      .任选提示 = QStringLiteral("按所有位置口径里的最小遗漏值排序生成号码。"),
      .透明工作区 = true};
  return look;
}

}  // namespace

OmissionSortingModule::OmissionSortingModule(QWidget* parent,
                                             std::shared_ptr<const 桌面开奖查询服务> 数据服务)
    : NumberSortingPage(parent, std::move(数据服务), 遗漏排序外观()),
      m_分析服务(std::make_shared<const OmissionSortingService>()) {}

void OmissionSortingModule::_创建参数区(QFrame* 面板, QVBoxLayout* 布局) {
  auto* rank_label = new QLabel(QStringLiteral("要选择号码的序号（按遗漏最小排序）"), 面板);
  rank_label->setObjectName(QStringLiteral("sectionLabel"));
  布局->addWidget(rank_label);
  // The same range as the three-digit entry of 默认序号范围.
  m_序号范围输入框 = new QLineEdit(QStringLiteral("500-999"), 面板);
  m_序号范围输入框->setPlaceholderText(QStringLiteral("例如：500-999"));
  布局->addWidget(m_序号范围输入框);
}

void OmissionSortingModule::init_ui() {
  // The base set-up comes first because the range box connected below exists only after _创建参数区 has
  // run.
  NumberSortingPage::init_ui();
  connect(m_序号范围输入框, &QLineEdit::textChanged, this, [this] { update_auto_output(); });
  connect(m_任选复选框, &QCheckBox::toggled, this, [this] { update_auto_output(); });
}

void OmissionSortingModule::_重建星级按钮状态() {
  // A lottery with 5 digits allows levels 1 to 3; one with 2 digits disables level 3.
  const int top = std::min(3, _号码位数());
  bool any_checked = false;
  for (auto it = m_星级按钮映射.constBegin(); it != m_星级按钮映射.constEnd(); ++it) {
    it.value()->setEnabled(it.key() <= top);
    any_checked = any_checked || it.value()->isChecked();
  }
  const int preferred = std::max(1, top);
  // With level 3 checked, a change to a two-digit lottery moves to level 2 and range "50-99". A
  // level that still fits keeps the range the user typed.
  if (!any_checked || _读取当前星级() > preferred) {
    m_星级按钮映射.value(preferred)->setChecked(true);
    m_序号范围输入框->setText(默认序号范围.value(preferred, QStringLiteral("0-9")));
  }
}

void OmissionSortingModule::change_star_level(int star_level) {
  // The button map is read without a null check, so the level is brought into 1 to 3 first: 5
  // becomes 3.
  const int level = std::clamp(star_level, 1, 3);
  m_星级按钮映射.value(level)->setChecked(true);
  // The old sort column may not exist among the new level's position options.
  m_当前排序列名 = k遗漏任选;
  m_当前排序升序 = true;
  {
    // One generation for the whole switch, after the recompute.
    const QSignalBlocker block_rank(m_序号范围输入框);
    const QSignalBlocker block_any(m_任选复选框);
    m_序号范围输入框->setText(默认序号范围.value(level, QStringLiteral("0-9")));
    m_任选复选框->setChecked(true);
  }
  _重建位置选择();
  refresh_analysis();
}

void OmissionSortingModule::_重建位置选择() {
  for (const auto& [name, box] : m_位置复选框映射) {
    // Deleting a box also takes it out of the grid and drops its connections. The map is cleared
    // right after, so no dangling pointer stays behind.
    delete box;
  }
  m_位置复选框映射.clear();
  const std::vector<OmissionPositionOption> options =
      m_分析服务->generate_position_options(_号码位数(), _读取当前星级());
  QWidget* parent = m_任选复选框->parentWidget();
  for (std::size_t i = 0; i < options.size(); ++i) {
    const QString name = options[i].name;
    auto* box = new QCheckBox(name, parent);
    box->setToolTip(QStringLiteral("按%1位置遗漏排序生成号码。").arg(name));
    // Checking a box only changes what is picked; the table keeps its order.
    connect(box, &QCheckBox::toggled, this, [this] { update_auto_output(); });
    // Two boxes per line: the option at index 5 goes to row 2, column 1.
    位置网格()->addWidget(box, static_cast<int>(i / 2), static_cast<int>(i % 2));
    m_位置复选框映射.emplace_back(name, box);
  }
}

void OmissionSortingModule::refresh_analysis() {
  if (!m_已接收彩种上下文) {
    _显示空状态(_等待文本());
    return;
  }
  const int star = _读取当前星级();
  // Lottery code and star level are captured by value, so changing them on the page during the run
  // can't mix two settings in one result.
  运行排序计算(
      [analysis = m_分析服务, code = m_当前彩种代码, star](const 桌面开奖查询服务& service) {
        const 开奖数据行列表 rows = service.读取趋势历史数据(code, 历史上限, 0, false);
        return analysis->calculate_omission_sorting(*rows, star, 获取彩种号码位数(code), 历史上限);
      },
      [this](OmissionSortingResult result) {
        m_最近分析结果 = std::move(result);
        _填充表格();
      });
}

void OmissionSortingModule::_填充表格() {
  if (!m_最近分析结果) {
    return;
  }
  const OmissionSortingResult& result = *m_最近分析结果;
  const QStringList headers = _排序表头(result.position_options);
  // Falls back to 任选 when the remembered column is missing from this result, or is the first one,
  // which holds the numbers themselves.
  const QString key =
      headers.contains(m_当前排序列名) && m_当前排序列名 != headers[0] ? m_当前排序列名 : k遗漏任选;
  // Sorting yields a separate list. generate_numbers passes on the stored result, so the table's
  // order doesn't shift its ranks.
  const std::vector<OmissionNumberDetail> sorted =
      m_分析服务->sort_details(result.detail_list, key, m_当前排序升序);

  // The rows point into sorted, which must stay alive and unchanged until the table is filled.
  std::vector<号码排序行> rows;
  rows.reserve(sorted.size());
  for (const OmissionNumberDetail& detail : sorted) {
    rows.push_back({&detail.number, &detail.omission_by_position.values, detail.optional_omission});
  }
  填充号码排序表格(*m_排序表格,
                   {headers, 70, 表格行高, static_cast<int>(headers.indexOf(key)),
                    m_当前排序升序 ? Qt::AscendingOrder : Qt::DescendingOrder},
                   rows);
}

void OmissionSortingModule::handle_header_clicked(int column) {
  // Column 0 holds the numbers and can't be sorted by.
  if (!m_最近分析结果 || column <= 0 || column >= m_排序表格->columnCount()) {
    return;
  }
  const QTableWidgetItem* header = m_排序表格->horizontalHeaderItem(column);
  const QString name = header == nullptr ? QString() : header->text();
  if (name.isEmpty()) {
    return;
  }
  // A second click on the same column flips the direction; a new column starts ascending. As 任选
  // ascending is the default, a first click on it gives descending.
  if (name == m_当前排序列名) {
    m_当前排序升序 = !m_当前排序升序;
  } else {
    m_当前排序列名 = name;
    m_当前排序升序 = true;
  }
  _填充表格();
}

QStringList OmissionSortingModule::_读取生成口径列表() const {
  // 任选 overrides the single positions, whatever boxes are checked. With nothing checked the list
  // is empty and goes to the service as such.
  if (m_任选复选框->isChecked()) {
    return {k遗漏任选};
  }
  QStringList keys;
  for (const auto& [name, box] : m_位置复选框映射) {
    if (box->isChecked()) {
      keys << name;
    }
  }
  return keys;
}

void OmissionSortingModule::generate_numbers() {
  if (!m_最近分析结果) {
    // Emptied so that numbers from an earlier result don't stay beside the new status.
    _设置出号结果({});
    update_status(QStringLiteral("暂无可用于生成号码的遗漏排序结果"));
    return;
  }
  const 取号结果 picked = m_分析服务->select_numbers_by_rank(
      *m_最近分析结果, m_序号范围输入框->text(), _读取生成口径列表());
  // The pair holds the picked numbers first, then the status text about them.
  _设置出号结果(picked.first);
  update_status(picked.second);
}

void OmissionSortingModule::copy_detail() {
  if (m_排序表格->rowCount() == 0 || !m_最近分析结果) {
    update_status(QStringLiteral("暂无可复制的遗漏排序表格"));
    return;
  }
  // Taken from the table widget, so the copy follows the sorting on display.
  QApplication::clipboard()->setText(表格制表文本(*m_排序表格));
  update_status(QStringLiteral("遗漏排序表格已复制"));
}

void OmissionSortingModule::_设置全部位置(bool 选中) {
  设置全部位置(m_位置复选框映射, m_任选复选框, 选中);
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
  // Reads the result without a check; the caller must have made sure there is one.
  return 读取出图位置选项(m_最近分析结果->position_options, m_当前排序列名, m_位置复选框映射);
}

void OmissionSortingModule::open_trend_chart() {
  if (!m_最近分析结果) {
    update_status(QStringLiteral("请先生成遗漏排序结果，再点击图"));
    return;
  }
  const std::optional<OmissionPositionOption> option = _读取出图位置选项();
  if (!option) {
    update_status(QStringLiteral("请先生成遗漏排序结果，再点击图"));
    return;
  }
  // An option covering a single position gets 位 after its name; a combined one keeps its name as
  // it is.
  const QString position =
      option->indices.size() == 1 ? option->name + QStringLiteral("位") : option->name;
  // The numbers are the box's present text, while star level and positions come from the stored
  // result rather than the buttons.
  打开号码包趋势图(
      *this, m_号码框->toPlainText(),
      {QStringLiteral("遗漏排序"), m_最近分析结果->star_level, position, option->indices,
       QStringLiteral("出号框只支持纯号码列表，不能带说明文字"), m_当前彩种代码, m_当前彩种名称});
}

void 注册遗漏排序页面() {
  注册页面类(QStringLiteral("界面模块.遗漏排序"), QStringLiteral("遗漏排序"),
             页面工厂Of<遗漏排序模块>());
}
