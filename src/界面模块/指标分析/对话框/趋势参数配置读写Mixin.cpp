/*
 * Carries a setting into the dialog's widgets and builds a new setting from them. Plain fields go
 * through a table of widget and field pairs used in both directions; average rows, alignment, band
 * width and the display boxes are handled by hand, because they depend on each other or need
 * conversion. The display boxes are tied together by toggled handlers, and one flag silences these
 * handlers while they act or while a whole setting is written. The pages must have filled the
 * control table before values are moved or handlers connected.
 */
#include "界面模块/指标分析/对话框/趋势参数配置读写Mixin.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

namespace {

// False for an empty list. Writing and reading both use it, so an average counts as shown only
// when at least one of its lines is enabled.
bool 任一启用(const std::vector<均线配置项>& lines) {
  return std::any_of(lines.begin(), lines.end(), [](const auto& line) { return line.启用; });
}

// The same test on the widgets, for use while the user is still editing.
bool 任一勾选(const std::vector<均线控件行>& rows) {
  return std::any_of(rows.begin(), rows.end(),
                     [](const auto& row) { return row.启用->isChecked(); });
}

// Pairs rows and lines by position. With more rows than lines the extra rows keep their old
// content; with more lines than rows the extra lines are not shown.
void 写行(std::vector<均线控件行>& rows, const std::vector<均线配置项>& lines) {
  const std::size_t n = std::min(rows.size(), lines.size());
  for (std::size_t i = 0; i < n; ++i) {
    rows[i].启用->setChecked(lines[i].启用);
    rows[i].周期->setValue(lines[i].周期);
    rows[i].颜色->设置颜色(lines[i].颜色);
  }
}

// Returns one entry per widget row, whatever the number of slots. The row has no widget that holds
// its name, so the name comes from the slot at the same position; a row beyond the slots gets an
// empty name.
std::vector<均线配置项> 读行(const std::vector<均线控件行>& rows,
                             const std::vector<均线配置项>& slots) {
  std::vector<均线配置项> lines;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const QString name = i < slots.size() ? slots[i].名称 : QString();
    lines.push_back(
        {name, rows[i].周期->value(), rows[i].颜色->获取颜色(), rows[i].启用->isChecked()});
  }
  return lines;
}

// The blocker stops the box's toggled signal until the function returns, so the change starts no
// linkage handler.
void 静默勾选(QCheckBox* box, bool checked) {
  const QSignalBlocker blocker(box);
  box->setChecked(checked);
}

}  // namespace

// Any text other than the two tested here selects 后对齐. Checking one box is enough: the three share
// an exclusive button group, which unchecks the previous one.
void 趋势参数配置读写Mixin::_设置多周期对齐方式(const QString& 对齐方式) {
  auto& c = m_controls.K线图;
  QCheckBox* chosen = 对齐方式 == u"前对齐"       ? c.前对齐
                      : 对齐方式 == u"当前期对齐" ? c.当前期对齐
                                                  : c.后对齐;
  chosen->setChecked(true);
}

// The inverse of the setter, with the same fallback. The texts returned here must stay equal to
// the ones the setter compares with, or a saved choice would come back as 后对齐.
QString 趋势参数配置读写Mixin::_读取多周期对齐方式() const {
  const auto& c = m_controls.K线图;
  if (c.前对齐->isChecked()) return QStringLiteral("前对齐");
  if (c.当前期对齐->isChecked()) return QStringLiteral("当前期对齐");
  return QStringLiteral("后对齐");
}

namespace {

// One widget tied to one field: how it is shown and how it is read back.
// The access is a generic lambda giving the field of a const or a mutable
// setting.
template <class Access>
趋势参数配置读写Mixin::字段绑定 整数(QSpinBox* box, Access access) {
  // Both closures copy the widget pointer and the accessor, so they stay usable for as long as the
  // widget lives. The box clamps what it is given: 500 written to a box with range 1 to 300 shows
  // 300, and 300 is read back.
  return {[box, access](const 趋势K线参数配置& c) { box->setValue(access(c)); },
          [box, access](趋势K线参数配置& c) { access(c) = box->value(); }};
}

template <class Access>
趋势参数配置读写Mixin::字段绑定 颜色(颜色选择按钮* swatch, Access access) {
  return {[swatch, access](const 趋势K线参数配置& c) { swatch->设置颜色(access(c)); },
          [swatch, access](趋势K线参数配置& c) { access(c) = swatch->获取颜色(); }};
}

// Serves only switches that stand alone, such as 空心. The 显示 boxes are left out because they also
// depend on the chosen indicator names.
template <class Access>
趋势参数配置读写Mixin::字段绑定 开关(QCheckBox* box, Access access) {
  return {[box, access](const 趋势K线参数配置& c) { box->setChecked(access(c)); },
          [box, access](趋势K线参数配置& c) { access(c) = box->isChecked(); }};
}

}  // namespace

// The entries hold the widget pointers found on the first call, and later calls return the same
// table. If the pages were built again afterwards, the table would still point to the old widgets.
const std::vector<趋势参数配置读写Mixin::字段绑定>& 趋势参数配置读写Mixin::字段绑定表() const {
  if (!m_bindings.empty()) return m_bindings;
  const auto& w = m_controls;
  // Each accessor must return a reference, as its `-> auto&` says: reading back assigns through
  // it, and a copy would leave the setting unchanged. A new plain field needs one line here to be
  // both shown and read.
  auto& b = m_bindings;
  // clang-format off
  b = {
      颜色(w.K线图.底色, [](auto& c) -> auto& { return c.K线图.底色; }),
      颜色(w.K线图.阴柱, [](auto& c) -> auto& { return c.K线图.阴柱颜色; }),
      颜色(w.K线图.阳柱, [](auto& c) -> auto& { return c.K线图.阳柱颜色; }),
      颜色(w.K线图.虚线, [](auto& c) -> auto& { return c.K线图.虚线颜色; }),
      整数(w.K线图.最大柱宽, [](auto& c) -> auto& { return c.K线图.最大柱宽; }),
      开关(w.K线图.空心, [](auto& c) -> auto& { return c.K线图.空心; }),
      整数(w.K线图.最大统计期数, [](auto& c) -> auto& { return c.K线图.最大统计期数; }),
      整数(w.K线图.图形向左缩进, [](auto& c) -> auto& { return c.K线图.图形向左缩进; }),
      颜色(w.遗漏图.折线, [](auto& c) -> auto& { return c.遗漏图.折线颜色; }),
      颜色(w.遗漏图.最新点, [](auto& c) -> auto& { return c.遗漏图.圆点颜色; }),
      整数(w.遗漏图.最新点半径, [](auto& c) -> auto& { return c.遗漏图.圆点半径; }),
      整数(w.遗漏图.默认显示期数, [](auto& c) -> auto& { return c.遗漏图.默认显示期数; }),
      整数(w.BBI.周期[0], [](auto& c) -> auto& { return c.BBI.周期1; }),
      整数(w.BBI.周期[1], [](auto& c) -> auto& { return c.BBI.周期2; }),
      整数(w.BBI.周期[2], [](auto& c) -> auto& { return c.BBI.周期3; }),
      整数(w.BBI.周期[3], [](auto& c) -> auto& { return c.BBI.周期4; }),
      颜色(w.BBI.颜色, [](auto& c) -> auto& { return c.BBI.颜色; }),
      整数(w.BOLL.周期, [](auto& c) -> auto& { return c.BOLL.周期; }),
      颜色(w.BOLL.上轨, [](auto& c) -> auto& { return c.BOLL.上轨颜色; }),
      颜色(w.BOLL.中轨, [](auto& c) -> auto& { return c.BOLL.中轨颜色; }),
      颜色(w.BOLL.下轨, [](auto& c) -> auto& { return c.BOLL.下轨颜色; }),
      整数(w.MACD.快线, [](auto& c) -> auto& { return c.MACD.快线周期; }),
      整数(w.MACD.慢线, [](auto& c) -> auto& { return c.MACD.慢线周期; }),
      整数(w.MACD.信号, [](auto& c) -> auto& { return c.MACD.信号周期; }),
      颜色(w.MACD.DIF, [](auto& c) -> auto& { return c.MACD.DIF颜色; }),
      颜色(w.MACD.DEA, [](auto& c) -> auto& { return c.MACD.DEA颜色; }),
      颜色(w.MACD.阳柱, [](auto& c) -> auto& { return c.MACD.阳柱颜色; }),
      颜色(w.MACD.阴柱, [](auto& c) -> auto& { return c.MACD.阴柱颜色; }),
      整数(w.CCI.周期, [](auto& c) -> auto& { return c.CCI.周期; }),
      颜色(w.CCI.CCI颜色, [](auto& c) -> auto& { return c.CCI.CCI颜色; }),
      开关(w.CCI.买卖参考线, [](auto& c) -> auto& { return c.CCI.买卖参考线; }),
      颜色(w.CCI.参考线颜色, [](auto& c) -> auto& { return c.CCI.参考线颜色; }),
      整数(w.SAR.周期, [](auto& c) -> auto& { return c.SAR.周期; }),
      颜色(w.SAR.颜色, [](auto& c) -> auto& { return c.SAR.颜色; }),
      整数(w.ADX.周期, [](auto& c) -> auto& { return c.ADX.周期; }),
      颜色(w.ADX.ADX, [](auto& c) -> auto& { return c.ADX.ADX颜色; }),
      颜色(w.ADX.Up, [](auto& c) -> auto& { return c.ADX.Up颜色; }),
      颜色(w.ADX.Dn, [](auto& c) -> auto& { return c.ADX.Dn颜色; }),
      整数(w.KDJ.RSV, [](auto& c) -> auto& { return c.KDJ.RSV周期; }),
      整数(w.KDJ.K周期, [](auto& c) -> auto& { return c.KDJ.K周期; }),
      整数(w.KDJ.D周期, [](auto& c) -> auto& { return c.KDJ.D周期; }),
      颜色(w.KDJ.K, [](auto& c) -> auto& { return c.KDJ.K颜色; }),
      颜色(w.KDJ.D, [](auto& c) -> auto& { return c.KDJ.D颜色; }),
      颜色(w.KDJ.J, [](auto& c) -> auto& { return c.KDJ.J颜色; }),
      整数(w.RSI.周期[0], [](auto& c) -> auto& { return c.RSI.周期1; }),
      整数(w.RSI.周期[1], [](auto& c) -> auto& { return c.RSI.周期2; }),
      整数(w.RSI.周期[2], [](auto& c) -> auto& { return c.RSI.周期3; }),
      颜色(w.RSI.颜色[0], [](auto& c) -> auto& { return c.RSI.RSI1颜色; }),
      颜色(w.RSI.颜色[1], [](auto& c) -> auto& { return c.RSI.RSI2颜色; }),
      颜色(w.RSI.颜色[2], [](auto& c) -> auto& { return c.RSI.RSI3颜色; }),
      整数(w.RSI.超买线, [](auto& c) -> auto& { return c.RSI.超买线; }),
      整数(w.RSI.超卖线, [](auto& c) -> auto& { return c.RSI.超卖线; }),
      颜色(w.RSI.参考线颜色, [](auto& c) -> auto& { return c.RSI.参考线颜色; }),
      整数(w.BIAS.短, [](auto& c) -> auto& { return c.BIAS.短周期; }),
      整数(w.BIAS.中, [](auto& c) -> auto& { return c.BIAS.中周期; }),
      整数(w.BIAS.长, [](auto& c) -> auto& { return c.BIAS.长周期; }),
      颜色(w.BIAS.短线, [](auto& c) -> auto& { return c.BIAS.短线颜色; }),
      颜色(w.BIAS.中线, [](auto& c) -> auto& { return c.BIAS.中线颜色; }),
      颜色(w.BIAS.长线, [](auto& c) -> auto& { return c.BIAS.长线颜色; }),
  };
  // clang-format on
  return m_bindings;
}

void 趋势参数配置读写Mixin::_写入控件值(const 趋势K线参数配置& 配置) {
  auto& w = m_controls;
  const QString& main = 配置.主图均线指标;
  const QString& sub = 配置.技术副图指标;
  // A main average needs both its name in 主图均线指标 and an enabled line. With the name "MA" and no MA
  // line enabled, the box stays unchecked. As one name is compared, at most one of MA, EMA and BBI
  // is checked.
  w.显示MA->setChecked(main == u"MA" && 任一启用(配置.MA均线列表));
  w.显示EMA->setChecked(main == u"EMA" && 任一启用(配置.EMA均线列表));
  w.BBI.显示->setChecked(main == u"BBI" && 配置.BBI.启用);
  // BOLL, SAR and MACD follow their own switch alone and can be shown together with the others.
  w.BOLL.显示->setChecked(配置.BOLL.启用);
  w.SAR.显示->setChecked(配置.SAR.启用);
  w.MACD.显示->setChecked(配置.MACD.启用);
  // The five technical panes need both the name and the switch, so at most one of them is checked.
  w.CCI.显示->setChecked(sub == u"CCI" && 配置.CCI.启用);
  w.ADX.显示->setChecked(sub == u"ADX" && 配置.ADX.启用);
  w.KDJ.显示->setChecked(sub == u"KDJ" && 配置.KDJ.启用);
  w.RSI.显示->setChecked(sub == u"RSI" && 配置.RSI.启用);
  w.BIAS.显示->setChecked(sub == u"BIAS" && 配置.BIAS.启用);
  for (const auto& binding : 字段绑定表()) binding.写入(配置);
  _设置多周期对齐方式(配置.K线图.多周期对齐方式);
  w.遗漏图.显示方式->setText(QStringLiteral("出次分段统计图"));
  // Rounds to the two decimals the box shows: 2.126 becomes 212.6, then 213, then 2.13.
  w.BOLL.宽度->setValue(std::round(配置.BOLL.宽度 * 100) / 100);
  写行(w.MA控件列表, 配置.MA均线列表);
  写行(w.EMA控件列表, 配置.EMA均线列表);
  写行(w.遗漏图控件列表, 配置.遗漏图.均线列表);
}

// With the linkage active, ticking an MA row would make MA the main average even if the setting
// names EMA. Here the boxes end up exactly as _写入控件值 sets them.
void 趋势参数配置读写Mixin::_静默写入控件值(const 趋势K线参数配置& 配置) {
  // The linkage gets its previous state back however writing ends.
  struct 暂停联动 {
    bool& flag;
    bool previous;
    ~暂停联动() { flag = previous; }
  } pause{m_正在同步显示联动, m_正在同步显示联动};
  // Must come after `pause` is built, which has by then copied the old value. In the other order
  // it would remember true and the linkage would stay silent. If the flag was already true, it
  // stays true afterwards.
  m_正在同步显示联动 = true;
  _写入控件值(配置);
}

趋势K线参数配置 趋势参数配置读写Mixin::_读取控件配置() const {
  const auto& w = m_controls;
  // Starting from the defaults gives a value to fields that have no widget and supplies the names
  // of the average lines.
  const 趋势K线参数配置 slots = 获取默认趋势K线参数配置();
  趋势K线参数配置 c = slots;
  for (const auto& binding : 字段绑定表()) binding.读取(c);
  c.K线图.多周期对齐方式 = _读取多周期对齐方式();
  c.遗漏图.图表类型 = QStringLiteral("出次分段统计图");
  c.BOLL.宽度 = w.BOLL.宽度->value();
  c.MA均线列表 = 读行(w.MA控件列表, slots.MA均线列表);
  c.EMA均线列表 = 读行(w.EMA控件列表, slots.EMA均线列表);
  c.遗漏图.均线列表 = 读行(w.遗漏图控件列表, slots.遗漏图.均线列表);
  // Needs the line lists read just above. MA comes before EMA and EMA before BBI; a checked MA box
  // without an enabled line falls through to the next test.
  if (w.显示MA->isChecked() && 任一启用(c.MA均线列表))
    c.主图均线指标 = QStringLiteral("MA");
  else if (w.显示EMA->isChecked() && 任一启用(c.EMA均线列表))
    c.主图均线指标 = QStringLiteral("EMA");
  else if (w.BBI.显示->isChecked())
    c.主图均线指标 = QStringLiteral("BBI");
  else
    c.主图均线指标.clear();
  // Clears the name that came with the defaults, so that no checked box means no technical pane.
  // Otherwise the first checked box in this order gives the name.
  c.技术副图指标.clear();
  for (auto [box, name] :
       {std::pair{w.CCI.显示, "CCI"}, std::pair{w.ADX.显示, "ADX"}, std::pair{w.KDJ.显示, "KDJ"},
        std::pair{w.RSI.显示, "RSI"}, std::pair{w.BIAS.显示, "BIAS"}}) {
    if (box->isChecked()) {
      c.技术副图指标 = QString::fromUtf8(name);
      break;
    }
  }
  // Each record's switch is its page's "显示"; the linkage left at most one
  // of BBI and of the five technical panes checked.
  c.BBI.启用 = w.BBI.显示->isChecked();
  c.BOLL.启用 = w.BOLL.显示->isChecked();
  c.SAR.启用 = w.SAR.显示->isChecked();
  c.MACD.启用 = w.MACD.显示->isChecked();
  c.CCI.启用 = w.CCI.显示->isChecked();
  c.ADX.启用 = w.ADX.显示->isChecked();
  c.KDJ.启用 = w.KDJ.显示->isChecked();
  c.RSI.启用 = w.RSI.显示->isChecked();
  c.BIAS.启用 = w.BIAS.显示->isChecked();
  // Derived from the two choices above: with RSI and MACD both checked it is "RSI", with MACD
  // alone "MACD", with neither empty.
  c.副图指标 = !c.技术副图指标.isEmpty() ? c.技术副图指标
               : c.MACD.启用             ? QStringLiteral("MACD")
                                         : QString();
  return c;
}

// Makes one average family the main one and unchecks the other and BBI, without signals. The rows
// of the other family keep their ticks.
void 趋势参数配置读写Mixin::选中均线(bool 是MA) {
  auto& w = m_controls;
  auto* self = 是MA ? w.显示MA : w.显示EMA;
  auto* other = 是MA ? w.显示EMA : w.显示MA;
  auto& rows = 是MA ? w.MA控件列表 : w.EMA控件列表;
  静默勾选(self, true);
  静默勾选(other, false);
  静默勾选(w.BBI.显示, false);
  // Ticks the first row if none is ticked, since reading would otherwise not count this family as
  // shown. The empty test protects front().
  if (!任一勾选(rows) && !rows.empty()) 静默勾选(rows.front().启用, true);
}

// Runs on ticking and on unticking. While a ticked row remains, its family becomes the main
// average, so unticking one of two MA rows while EMA is shown switches to MA. Unticking the last
// row only clears the family's own box.
void 趋势参数配置读写Mixin::均线行变化(bool 是MA) {
  auto& rows = 是MA ? m_controls.MA控件列表 : m_controls.EMA控件列表;
  if (任一勾选(rows))
    选中均线(是MA);
  else
    静默勾选(是MA ? m_controls.显示MA : m_controls.显示EMA, false);
}

// Leaves the given box alone, as it is the one the user has just checked.
void 趋势参数配置读写Mixin::选中技术指标(QCheckBox* 选中) {
  auto& w = m_controls;
  for (auto* box : {w.CCI.显示, w.ADX.显示, w.KDJ.显示, w.RSI.显示, w.BIAS.显示}) {
    if (box != 选中) 静默勾选(box, false);
  }
}

void 趋势参数配置读写Mixin::_绑定显示联动(QObject* 上下文) {
  // A second call changes nothing, even with another context object, so no handler is connected
  // twice.
  if (m_显示联动已绑定) return;
  m_显示联动已绑定 = true;
  auto& w = m_controls;
  // Every handler runs under the guard, so its own changes trigger nothing.
  const auto guarded = [this](auto&& action) {
    // The returned handler keeps `this`, so this object must outlive the connections. It ignores
    // toggles while the flag is set, which covers both nested changes and a silent write.
    return [this, action](bool checked) {
      if (m_正在同步显示联动) return;
      m_正在同步显示联动 = true;
      action(checked);
      m_正在同步显示联动 = false;
    };
  };
  // Only checking is acted on. Unchecking the box leaves the rows ticked and no main average
  // selected.
  QObject::connect(w.显示MA, &QCheckBox::toggled, 上下文, guarded([this](bool on) {
                     if (on) 选中均线(true);
                   }));
  QObject::connect(w.显示EMA, &QCheckBox::toggled, 上下文, guarded([this](bool on) {
                     if (on) 选中均线(false);
                   }));
  QObject::connect(w.BBI.显示, &QCheckBox::toggled, 上下文, guarded([this](bool on) {
                     if (!on) return;
                     静默勾选(m_controls.显示MA, false);
                     静默勾选(m_controls.显示EMA, false);
                   }));
  for (const auto& row : w.MA控件列表)
    QObject::connect(row.启用, &QCheckBox::toggled, 上下文,
                     guarded([this](bool) { 均线行变化(true); }));
  for (const auto& row : w.EMA控件列表)
    QObject::connect(row.启用, &QCheckBox::toggled, 上下文,
                     guarded([this](bool) { 均线行变化(false); }));
  // Each handler keeps its own box by value, so it knows which pane was chosen after the loop has
  // ended.
  for (auto* box : {w.CCI.显示, w.ADX.显示, w.KDJ.显示, w.RSI.显示, w.BIAS.显示}) {
    QObject::connect(box, &QCheckBox::toggled, 上下文, guarded([this, box](bool on) {
                       if (on) 选中技术指标(box);
                     }));
  }
}

// Works on the setting alone, not on the widgets. The order is fixed: main average, BOLL, SAR,
// MACD, technical pane, giving for example "MA + BOLL + RSI".
QString 趋势参数配置读写Mixin::生成配置摘要(const 趋势K线参数配置& 配置) {
  QStringList items;
  if (!配置.主图均线指标.isEmpty()) items << 配置.主图均线指标;
  if (配置.BOLL.启用) items << QStringLiteral("BOLL");
  if (配置.SAR.启用) items << QStringLiteral("SAR");
  if (配置.MACD.启用) items << QStringLiteral("MACD");
  if (!配置.技术副图指标.isEmpty()) items << 配置.技术副图指标;
  return items.isEmpty() ? QStringLiteral("无指标") : items.join(QStringLiteral(" + "));
}
