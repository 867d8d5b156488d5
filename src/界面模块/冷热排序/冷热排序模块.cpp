/*
 * Ranks numbers by how often they came up and picks some of them by count range or by rank range.
 * Star level and period choose what refresh_analysis counts; its result feeds the table, the
 * number box and the trend chart. The checked position boxes decide which keys are used for
 * picking, while a separate sort column and direction decide the table order. A change of star
 * level must rebuild the positions before the analysis is started again, because the new options
 * depend on the level.
 */
#include "界面模块/冷热排序/冷热排序模块.h"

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

#include <QButtonGroup>
#include <QCheckBox>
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

const QString k任选 = QStringLiteral("任选");
const QString k无结果 = QStringLiteral("暂无可用于生成号码的冷热排序结果");

// The static object is built on the first call and lives until the process ends, so the returned
// reference stays valid.
const 号码排序页外观& 冷热排序外观() {
  static const 号码排序页外观 look{
      .左栏名 = QStringLiteral("hotColdLeftPanel"),
      .标题 = QStringLiteral("冷热排序"),
      .表格名 = QStringLiteral("hotColdSortingTable"),
      .号码框名称 = QStringLiteral("冷热排序外接取号号码区"),
      .任选提示 = QStringLiteral("按所有位置口径的出现次数合计排序生成号码。")};
  return look;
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

}  // namespace

HotColdSortingModule::HotColdSortingModule(QWidget* parent,
                                           std::shared_ptr<const 桌面开奖查询服务> 数据服务)
    : NumberSortingPage(parent, std::move(数据服务), 冷热排序外观()),
      m_分析服务(std::make_shared<const HotColdSortingService>()) {}

void HotColdSortingModule::_创建参数区(QFrame* 面板, QVBoxLayout* 布局) {
  auto* period_row = new QHBoxLayout();
  period_row->setSpacing(8);
  period_row->addWidget(小标题(QStringLiteral("统计期数"), 面板));
  m_期数输入框 = 输入框(QStringLiteral("5000"), QStringLiteral("例如：500"), 面板);
  period_row->addWidget(m_期数输入框, 1);
  布局->addLayout(period_row);
  auto* count_row = new QHBoxLayout();
  count_row->setSpacing(8);
  m_数量模式按钮 = new QRadioButton(QStringLiteral("按号码开出的数量值选择"), 面板);
  m_数量模式按钮->setChecked(true);
  m_数量范围输入框 = 输入框(默认数量范围, QStringLiteral("例如：4-6"), 面板);
  count_row->addWidget(m_数量模式按钮);
  count_row->addWidget(m_数量范围输入框, 1);
  布局->addLayout(count_row);
  auto* rank_row = new QHBoxLayout();
  rank_row->setSpacing(8);
  m_序号模式按钮 = new QRadioButton(QStringLiteral("按号码冷热排序序号选择"), 面板);
  m_序号范围输入框 = 输入框(QStringLiteral("0-499"), QStringLiteral("例如：0-499"), 面板);
  rank_row->addWidget(m_序号模式按钮);
  rank_row->addWidget(m_序号范围输入框, 1);
  布局->addLayout(rank_row);
  // The group makes the two modes exclusive, so checking one unchecks the other and
  // generate_numbers needs to test only the count button.
  auto* modes = new QButtonGroup(this);
  modes->setExclusive(true);
  modes->addButton(m_数量模式按钮);
  modes->addButton(m_序号模式按钮);
}

// The base call comes first because the inputs and boxes connected here must already exist. The
// range fields use textEdited, which setText does not emit, so filling in defaults from code does
// not trigger output. One toggled connection is enough for both modes, as the exclusive group
// flips the count button on each switch.
void HotColdSortingModule::init_ui() {
  NumberSortingPage::init_ui();
  connect(m_期数输入框, &QLineEdit::editingFinished, this, [this] { refresh_analysis(); });
  connect(m_数量范围输入框, &QLineEdit::textEdited, this, [this] { update_auto_output(); });
  connect(m_序号范围输入框, &QLineEdit::textEdited, this, [this] { update_auto_output(); });
  connect(m_数量模式按钮, &QRadioButton::toggled, this, [this] { refresh_mode_input_state(); });
  connect(m_任选复选框, &QCheckBox::toggled, this,
          [this](bool checked) { _位置选择变化(k任选, checked); });
  refresh_mode_input_state();
}

// Enables the levels the lottery's digit count allows, at most 3, and replaces the choice only if
// nothing is checked or the current level is too high. With 2 digits and level 3 checked, level 2
// is chosen and the fields become "500" and "0-49"; a level that still fits keeps its typed
// values.
void HotColdSortingModule::_重建星级按钮状态() {
  const int digits = _号码位数();
  const int top = std::min(3, digits);
  bool any_checked = false;
  for (auto it = m_星级按钮映射.constBegin(); it != m_星级按钮映射.constEnd(); ++it) {
    it.value()->setEnabled(it.key() <= top);
    any_checked = any_checked || it.value()->isChecked();
  }
  if (!any_checked || _读取当前星级() > digits) {
    const int preferred = std::min(3, std::max(1, digits));
    m_星级按钮映射.value(preferred)->setChecked(true);
    m_期数输入框->setText(默认统计期数.value(preferred));
    m_序号范围输入框->setText(默认序号范围.value(preferred));
  }
}

void HotColdSortingModule::change_star_level(int star_level) {
  // The inner max keeps the upper bound at 1 or more, since std::clamp needs low <= high even when
  // the digit count is 0. Level 5 with 3 digits becomes 3.
  const int level = std::clamp(star_level, 1, std::max(1, std::min(3, _号码位数())));
  // The button is set before the positions are rebuilt because _重建位置选择 reads the level back from
  // the buttons, and the period is set before refresh_analysis reads it.
  m_星级按钮映射.value(level)->setChecked(true);
  m_期数输入框->setText(默认统计期数.value(level));
  m_序号范围输入框->setText(默认序号范围.value(level));
  m_数量范围输入框->setText(默认数量范围);
  _重建位置选择();
  refresh_analysis();
}

void HotColdSortingModule::_重建位置选择() {
  // While this flag is set, _位置选择变化 returns at once, so unchecking 任选 below does not redraw the
  // table or pick numbers from half-built boxes.
  m_正在重建位置 = true;
  for (const auto& [name, box] : m_位置复选框映射) {
    delete box;
  }
  m_位置复选框映射.clear();
  const int star = _读取当前星级();
  const std::vector<HotColdPositionOption> options =
      m_分析服务->generate_position_options(_号码位数(), star);
  const QString preferred = star == 1   ? QStringLiteral("千")
                            : star == 2 ? QStringLiteral("后二")
                                        : QStringLiteral("前三");
  // Falls back to the first option, or to an empty name if there are none, when the preferred
  // position of this level is not offered.
  QString chosen = options.empty() ? QString() : options.front().name;
  for (const HotColdPositionOption& option : options) {
    if (option.name == preferred) {
      chosen = preferred;
    }
  }
  m_当前排序列名 = chosen;
  m_当前排序降序 = true;
  QWidget* parent = m_任选复选框->parentWidget();
  for (std::size_t i = 0; i < options.size(); ++i) {
    const QString name = options[i].name;
    auto* box = new QCheckBox(name, parent);
    box->setToolTip(QStringLiteral("按%1位置冷热排序生成号码。").arg(name));
    // Checked before the signal is connected, so the initial choice does not count as a user's
    // change.
    box->setChecked(name == chosen);
    connect(box, &QCheckBox::toggled, this,
            [this, name](bool checked) { _位置选择变化(name, checked); });
    // Two boxes to a row: index 3 goes to row 1, column 1.
    位置网格()->addWidget(box, static_cast<int>(i / 2), static_cast<int>(i % 2));
    m_位置复选框映射.emplace_back(name, box);
  }
  m_任选复选框->setChecked(false);
  m_正在重建位置 = false;
}

// Checking a box also makes it the sort column, highest counts first. Unchecking leaves the sort
// as it was, but the output is still updated because the set of keys has changed.
void HotColdSortingModule::_位置选择变化(const QString& 名称, bool 选中) {
  if (m_正在重建位置) {
    return;
  }
  if (选中) {
    m_当前排序列名 = 名称;
    m_当前排序降序 = true;
  }
  _填充表格();
  update_auto_output();
}

void HotColdSortingModule::refresh_mode_input_state() {
  const bool by_count = m_数量模式按钮->isChecked();
  m_数量范围输入框->setEnabled(by_count);
  m_序号范围输入框->setEnabled(!by_count);
  update_auto_output();
}

// Returns a period between 1 and 历史读取上限. Empty or non-digit text is replaced by the level's
// default, which is also written back to the field; "0" counts as 1 and "200000" as 100000, with
// the field left as typed.
int HotColdSortingModule::_读取统计期数() {
  const QString text = m_期数输入框->text().trimmed();
  static const QRegularExpression digits_only(QStringLiteral("^[0-9]+$"));
  QString used = text;
  if (!digits_only.match(text).hasMatch()) {
    used = 默认统计期数.value(_读取当前星级(), QStringLiteral("500"));
    m_期数输入框->setText(used);
  }
  bool ok = false;
  const qlonglong value = used.toLongLong(&ok);
  if (!ok) {
    return 历史读取上限;  // more digits than a whole number holds
  }
  return static_cast<int>(std::clamp<qlonglong>(value, 1, 历史读取上限));
}

void HotColdSortingModule::refresh_analysis() {
  if (!m_已接收彩种上下文) {
    _显示空状态(_等待文本());
    return;
  }
  // The inputs are read here and captured by value, so the background function works on a fixed
  // set of values and touches no widget.
  const int periods = _读取统计期数();
  const int star = _读取当前星级();
  运行排序计算(
      [analysis = m_分析服务, code = m_当前彩种代码, periods,
       star](const 桌面开奖查询服务& service) {
        const 开奖数据行列表 rows = service.读取趋势历史数据(code, periods, 0, false);
        return analysis->calculate_hot_cold_sorting(*rows, star, 获取彩种号码位数(code), periods);
      },
      [this](HotColdSortingResult result) {
        m_最近分析结果 = std::move(result);
        _填充表格();
      });
}

void HotColdSortingModule::_填充表格() {
  if (!m_最近分析结果) {
    return;
  }
  const HotColdSortingResult& result = *m_最近分析结果;
  const QStringList headers = _排序表头(result.position_options);
  // The sort column may be missing from this result's headers, for instance after a change of
  // level, or may name the first header; both cases sort by 任选 instead. The member itself is not
  // changed.
  const QString key =
      headers.contains(m_当前排序列名) && m_当前排序列名 != headers[0] ? m_当前排序列名 : k任选;
  const std::vector<HotColdNumberDetail> sorted =
      m_分析服务->sort_details(result.detail_list, key, m_当前排序降序);
  const int shown = std::min<int>(static_cast<int>(sorted.size()), 表格显示上限);
  std::vector<号码排序行> rows;
  rows.reserve(static_cast<std::size_t>(shown));
  for (int r = 0; r < shown; ++r) {
    const HotColdNumberDetail& detail = sorted[static_cast<std::size_t>(r)];
    // The rows hold pointers into sorted, not copies. sorted must therefore stay alive and
    // unmodified until the table has been filled.
    rows.push_back({&detail.number, &detail.count_by_position.values, detail.optional_count});
  }
  填充号码排序表格(*m_排序表格,
                   {headers, 76, 表格行高, static_cast<int>(headers.indexOf(key)),
                    m_当前排序降序 ? Qt::DescendingOrder : Qt::AscendingOrder},
                   rows);
}

void HotColdSortingModule::handle_header_clicked(int column) {
  if (!m_最近分析结果 || column < 0 || column >= m_排序表格->columnCount()) {
    return;
  }
  const QTableWidgetItem* header = m_排序表格->horizontalHeaderItem(column);
  const QString name = header == nullptr ? QString() : header->text();
  // A rank is only the place in the current order, so there is nothing to sort by in that column.
  if (name.isEmpty() || name == QStringLiteral("序号")) {
    return;
  }
  // A second click on the same column reverses the order. A new column starts with the highest
  // counts first, except 号码, which starts ascending.
  if (name == m_当前排序列名) {
    m_当前排序降序 = !m_当前排序降序;
  } else {
    m_当前排序列名 = name;
    m_当前排序降序 = name != QStringLiteral("号码");
  }
  _填充表格();
}

// Collects the checked positions in the order of their boxes, with 任选 last. The list is empty if
// nothing is checked.
QStringList HotColdSortingModule::_读取生成口径列表() const {
  QStringList keys;
  for (const auto& [name, box] : m_位置复选框映射) {
    if (box->isChecked()) {
      keys << name;
    }
  }
  if (m_任选复选框->isChecked()) {
    keys << k任选;
  }
  return keys;
}

void HotColdSortingModule::generate_numbers() {
  if (!m_最近分析结果) {
    // Clears the numbers of an earlier result, so the box does not keep showing them beside the
    // status that there is none.
    _设置出号结果({});
    update_status(k无结果);
    return;
  }
  const QStringList keys = _读取生成口径列表();
  // Only the range field of the checked mode is read; text in the disabled one has no effect. Both
  // calls return the numbers first and the status text second.
  const 取号结果 picked = m_数量模式按钮->isChecked()
                              ? m_分析服务->select_numbers_by_count_range(
                                    *m_最近分析结果, m_数量范围输入框->text(), keys)
                              : m_分析服务->select_numbers_by_rank(
                                    *m_最近分析结果, m_序号范围输入框->text(), keys, true);
  _设置出号结果(picked.first);
  update_status(picked.second);
}

QString HotColdSortingModule::格式化出号文本(const QStringList& 号码列表) {
  return 格式化号码行(号码列表, 10);
}

void HotColdSortingModule::_设置全部位置(bool 选中) {
  设置全部位置(m_位置复选框映射, m_任选复选框, 选中);
}

void HotColdSortingModule::select_all_positions() {
  _设置全部位置(true);
  // With everything checked no single position stands out, so the table is sorted by the total
  // over the positions. clear_position_selection keeps the current sort column instead.
  m_当前排序列名 = k任选;
  m_当前排序降序 = true;
  _填充表格();
  update_auto_output();
}

void HotColdSortingModule::clear_position_selection() {
  _设置全部位置(false);
  _填充表格();
  update_auto_output();
}

// Dereferences the latest result without a test, so the caller must make sure there is one, as
// open_trend_chart does.
std::optional<HotColdPositionOption> HotColdSortingModule::_读取出图位置选项() const {
  return 读取出图位置选项(m_最近分析结果->position_options, m_当前排序列名, m_位置复选框映射);
}

出图号码读取结果 HotColdSortingModule::读取出图号码(const QString& 文本, int 星级) {
  // The leading :: is needed: without it the name would find this member, which hides the free
  // function of the same name.
  return ::读取出图号码(文本, 星级, QStringLiteral("出号框只支持纯号码列表，不能带说明文字"));
}

QString HotColdSortingModule::_生成趋势分析位置名称(const HotColdPositionOption& 选项) {
  // An option covering one index gets the suffix, so "千" becomes "千位"; one covering several, such
  // as "后二", keeps its name.
  return 选项.indices.size() == 1 ? 选项.name + QStringLiteral("位") : 选项.name;
}

void HotColdSortingModule::open_trend_chart() {
  if (!m_最近分析结果) {
    update_status(QStringLiteral("请先生成冷热排序结果，再点击图"));
    return;
  }
  const std::optional<HotColdPositionOption> option = _读取出图位置选项();
  if (!option) {
    update_status(QStringLiteral("请先选择一个可出图的位置"));
    return;
  }
  // Star level and indexes come from the stored result and its options, not from the buttons, so
  // the chart fits the analysis on screen. The numbers are taken from the box as it stands.
  打开号码包趋势图(
      *this, m_号码框->toPlainText(),
      {QStringLiteral("冷热排序"), m_最近分析结果->star_level, _生成趋势分析位置名称(*option),
       option->indices, QStringLiteral("出号框只支持纯号码列表，不能带说明文字"), m_当前彩种代码,
       m_当前彩种名称});
}

void 注册冷热排序页面() {
  注册页面类(QStringLiteral("界面模块.冷热排序"), QStringLiteral("冷热排序"),
             页面工厂Of<冷热排序模块>());
}
