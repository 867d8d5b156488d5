/*
 * Builds the row of indicator buttons and turns clicks into changes of the shared K-line settings
 * record. A click edits the record in _处理指标工具按钮; _应用指标配置并刷新 then updates the mirrors, saves, marks
 * the buttons from the record and hands it to the canvas. The parameter dialog takes a path of its
 * own, since it also has to check the saved file and may need a full chart refresh. The record is
 * the source of truth, and the button marks are derived from it.
 */
#include "界面模块/指标分析/页面/趋势指标工具条.h"

#include "日志模块/日志工具.h"
#include "界面模块/主题配置.h"
#include "界面模块/指标分析/对话框/趋势K线参数设置窗口.h"
#include "界面模块/指标分析/画布/趋势K线画布.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>

#include <algorithm>

namespace {

bool 任一均线启用(const std::vector<均线配置项>& lines) {
  return std::any_of(lines.begin(), lines.end(), [](const 均线配置项& l) { return l.启用; });
}

const QStringList& 技术指标名称() {
  static const QStringList names = {QStringLiteral("CCI"), QStringLiteral("ADX"),
                                    QStringLiteral("KDJ"), QStringLiteral("RSI"),
                                    QStringLiteral("BIAS")};
  return names;
}

// Returns a pointer into c, valid as long as that record lives. The loops over 技术指标名称 dereference
// it directly, so a name added to that list needs a branch here too.
bool* 技术指标启用(趋势K线参数配置& c, const QString& name) {
  if (name == QStringLiteral("CCI")) return &c.CCI.启用;
  if (name == QStringLiteral("ADX")) return &c.ADX.启用;
  if (name == QStringLiteral("KDJ")) return &c.KDJ.启用;
  if (name == QStringLiteral("RSI")) return &c.RSI.启用;
  if (name == QStringLiteral("BIAS")) return &c.BIAS.启用;
  return nullptr;
}

}  // namespace

趋势指标工具条::趋势指标工具条(趋势指标工具条页面接口& 页面)
    : m_page(页面), m_配置(std::make_shared<趋势K线参数配置>(获取默认趋势K线参数配置())) {
  m_运行参数对话框 = [](TrendParameterDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
  };
  // Fills the mirrors from the defaults, so the getters agree with the record before one from the
  // settings file is adopted.
  _更新指标镜像();
}

// 配置 must not be null, as the mirrors are read from it at once. The button marks and the canvas do
// not follow here; _同步指标工具按钮 has to run for the marks.
void 趋势指标工具条::采用K线参数配置(std::shared_ptr<趋势K线参数配置> 配置) {
  m_配置 = std::move(配置);
  _更新指标镜像();
}

void 趋势指标工具条::设置按钮可用(bool 可用) {
  for (const auto& [name, button] : m_按钮) {
    // The map holds QPointers, so a button destroyed together with its bar reads as null here.
    if (button) button->setEnabled(可用);
  }
}

void 趋势指标工具条::设置参数对话框运行器(std::function<bool(TrendParameterDialog&)> 运行器) {
  m_运行参数对话框 = std::move(运行器);
}

const QStringList& 趋势指标工具条::按钮名称列表() {
  static const QStringList names = {
      QStringLiteral("恢复默认"), QStringLiteral("MA"),      QStringLiteral("EMA"),
      QStringLiteral("BBI"),      QStringLiteral("SAR"),     QStringLiteral("BOLL"),
      QStringLiteral("MACD"),     QStringLiteral("CCI"),     QStringLiteral("ADX"),
      QStringLiteral("KDJ"),      QStringLiteral("RSI"),     QStringLiteral("BIAS"),
      QStringLiteral("无指标"),   QStringLiteral("参数设置")};
  return names;
}

// A name without a branch, the empty one included, gives the plain look. 无指标 differs from it in
// the checked text colour alone.
QString 趋势指标工具条::_生成指标工具按钮样式(const QString& 指标名称) {
  using T = 主题配置;
  QString text = T::次要文本色, border = T::边框色, hover_text = T::文本色, hover_border = T::主色;
  QString checked_text = T::文本色;
  if (指标名称 == QStringLiteral("恢复默认")) {
    text = QStringLiteral("#ffd54f");
    border = QStringLiteral("#7a6322");
    hover_text = QStringLiteral("#ffffff");
    hover_border = QStringLiteral("#ffd54f");
  } else if (指标名称 == QStringLiteral("参数设置")) {
    text = QStringLiteral("#7fd6ff");
    border = QStringLiteral("#25d7ff");
    hover_text = QStringLiteral("#ffffff");
    hover_border = QStringLiteral("#7fd6ff");
  } else if (指标名称 == QStringLiteral("无指标")) {
    checked_text = QStringLiteral("#ff8aa0");
  }
  return QStringLiteral(
             "QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 3px;"
             " font-size: 11px; font-weight: bold; padding: 0px; }"
             "QPushButton:hover { color: %4; background: %5; border-color: %6; }"
             "QPushButton:checked { color: %7; background: %8; border-color: %9; }")
      .arg(text, T::按钮默认色, border, hover_text, T::按钮悬停色, hover_border, checked_text,
           T::按钮选中色, T::按钮选中边框色);
}

QPushButton* 趋势指标工具条::_创建指标工具按钮(const QString& 指标名称, QWidget* 父部件) {
  auto* button = new QPushButton(指标名称, 父部件);
  const bool plain =
      指标名称 == QStringLiteral("恢复默认") || 指标名称 == QStringLiteral("参数设置");
  // The two commands hold no state, so they cannot stay pressed; their clicks arrive with checked
  // false.
  button->setCheckable(!plain);
  button->setFixedSize(plain ? 70 : 48, 22);
  button->setCursor(Qt::PointingHandCursor);
  // Its look comes from the bar's one sheet (the coloured ones by name).
  button->setObjectName(QStringLiteral("副图指标按钮") + 指标名称);
  QObject::connect(button, &QPushButton::clicked, button,
                   [this, 指标名称](bool checked) { _处理指标工具按钮(指标名称, checked); });
  return button;
}

QFrame* 趋势指标工具条::_创建副图指标栏(QWidget* 父部件) {
  auto* bar = new QFrame(父部件);
  bar->setObjectName(QStringLiteral("副图指标栏"));
  bar->setFixedHeight(30);
  // One sheet for the bar and its buttons, parsed once rather than per
  // button: the plain look for all, the coloured ones by object name (their
  // rules outrank the plain ones as their own sheets did).
  QString sheet = QStringLiteral(
                      "QFrame#副图指标栏 { background: %1; border: none;"
                      " border-top: 1px solid %2; border-bottom: 1px solid %3; }")
                      .arg(主题配置::顶部栏色, 主题配置::按钮选中边框色, 主题配置::边框色);
  sheet += _生成指标工具按钮样式(QString());
  static const QStringList coloured{QStringLiteral("恢复默认"), QStringLiteral("参数设置"),
                                    QStringLiteral("无指标")};
  for (const QString& name : coloured) {
    // The replacement reaches all three selectors of the sheet, so the hover rule, for one,
    // becomes QPushButton#副图指标按钮无指标:hover and the states stay bound to that button.
    sheet += _生成指标工具按钮样式(name).replace(QStringLiteral("QPushButton"),
                                                 QStringLiteral("QPushButton#副图指标按钮") + name);
  }
  bar->setStyleSheet(sheet);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(2);
  for (const QString& name : 按钮名称列表()) {
    QPushButton* button = _创建指标工具按钮(name, bar);
    m_按钮[name] = button;
    row->addWidget(button);
  }
  row->addStretch(1);
  _同步指标工具按钮();
  return bar;
}

void 趋势指标工具条::_处理指标工具按钮(const QString& 指标名称, bool 选中) {
  // c refers to the record held on entry. The 恢复默认 branch swaps that record out and may free it,
  // so code after the swap has to go through m_配置.
  趋势K线参数配置& c = *m_配置;
  if (指标名称 == QStringLiteral("恢复默认")) {
    m_配置 = std::make_shared<趋势K线参数配置>(获取默认趋势K线参数配置());
  } else if (指标名称 == QStringLiteral("参数设置")) {
    _打开K线参数设置();
    // Leaves before the common apply step: the dialog path updates the mirrors, buttons and canvas
    // itself, and a cancelled dialog must change nothing.
    return;
  } else if (指标名称 == QStringLiteral("无指标")) {
    _关闭全部指标();
  } else if (指标名称 == QStringLiteral("MA") || 指标名称 == QStringLiteral("EMA") ||
             指标名称 == QStringLiteral("BBI")) {
    _切换主图工具指标(指标名称, 选中);
  } else if (指标名称 == QStringLiteral("SAR")) {
    c.SAR.启用 = 选中;
  } else if (指标名称 == QStringLiteral("BOLL")) {
    c.BOLL.启用 = 选中;
  } else if (指标名称 == QStringLiteral("MACD")) {
    c.MACD.启用 = 选中;
    // MACD and the technical indicators share 副图指标, and a chosen technical indicator keeps it.
    // With KDJ chosen, switching MACD on sets its switch but leaves 副图指标 at KDJ. Switching MACD
    // off while it holds the place hands it to 技术副图指标, which may be empty.
    if (选中 && c.技术副图指标.isEmpty()) {
      c.副图指标 = QStringLiteral("MACD");
    } else if (!选中 && c.副图指标 == QStringLiteral("MACD")) {
      c.副图指标 = c.技术副图指标;
    }
  } else if (技术指标名称().contains(指标名称)) {
    _切换技术副图工具指标(指标名称, 选中);
  }
  _应用指标配置并刷新(QStringLiteral("指标已切换：") + 指标名称);
}

// MA, EMA and BBI exclude one another through the single name 主图均线指标. Going from BBI to MA stores
// MA and turns BBI.启用 off in the same step.
void 趋势指标工具条::_切换主图工具指标(const QString& 指标名称, bool 选中) {
  趋势K线参数配置& c = *m_配置;
  if (选中) {
    c.主图均线指标 = 指标名称;
    c.BBI.启用 = 指标名称 == QStringLiteral("BBI");
    _确保工具条均线可见(指标名称);
    return;
  }
  // The name is cleared only if it is this indicator's, so switching one off cannot remove
  // another's choice.
  if (c.主图均线指标 == 指标名称) c.主图均线指标.clear();
  if (指标名称 == QStringLiteral("BBI")) c.BBI.启用 = false;
}

// Makes sure that choosing MA or EMA draws something: if each of its lines is off, the default
// switches are restored. Without this the button would lose its mark at once, because _同步指标工具按钮
// also asks for an enabled line.
void 趋势指标工具条::_确保工具条均线可见(const QString& 指标名称) {
  const bool ma = 指标名称 == QStringLiteral("MA");
  if (!ma && 指标名称 != QStringLiteral("EMA")) return;
  auto& lines = ma ? m_配置->MA均线列表 : m_配置->EMA均线列表;
  if (任一均线启用(lines)) return;
  const 趋势K线参数配置 defaults = 获取默认趋势K线参数配置();
  const auto& given = ma ? defaults.MA均线列表 : defaults.EMA均线列表;
  // Switches are copied by position, and lines beyond the defaults go off: with five lines and
  // three defaults, the last two are disabled.
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i].启用 = i < given.size() && given[i].启用;
  // The defaults may leave each line off as well; then the first one is turned on. An empty list
  // stays empty.
  if (!任一均线启用(lines) && !lines.empty()) lines.front().启用 = true;
}

void 趋势指标工具条::_切换技术副图工具指标(const QString& 指标名称, bool 选中) {
  趋势K线参数配置& c = *m_配置;
  // Clearing the switches first leaves at most one technical indicator enabled.
  for (const QString& name : 技术指标名称()) *技术指标启用(c, name) = false;
  if (选中) {
    c.技术副图指标 = c.副图指标 = 指标名称;
    *技术指标启用(c, 指标名称) = true;
    return;
  }
  if (c.技术副图指标 == 指标名称) c.技术副图指标.clear();
  // The freed sub-chart goes back to MACD if that is still on, otherwise it is left empty.
  c.副图指标 = c.MACD.启用 ? QStringLiteral("MACD") : QString();
}

// The switches of the single MA and EMA lines are kept, so choosing MA or EMA later brings back
// the same lines.
void 趋势指标工具条::_关闭全部指标() {
  趋势K线参数配置& c = *m_配置;
  c.主图均线指标.clear();
  c.技术副图指标.clear();
  c.副图指标.clear();
  c.BBI.启用 = c.SAR.启用 = c.BOLL.启用 = c.MACD.启用 = false;
  for (const QString& name : 技术指标名称()) *技术指标启用(c, name) = false;
}

void 趋势指标工具条::_更新指标镜像() {
  m_主图均线指标 = m_配置->主图均线指标;
  m_技术副图指标 = m_配置->技术副图指标;
  m_Kronos默认历史期数 = m_配置->K线图.最大统计期数;
}

void 趋势指标工具条::_应用指标配置并刷新(const QString& 状态文本) {
  _更新指标镜像();
  // A failed write is logged by the settings module; the choice in memory
  // stays in force for this run.
  保存趋势K线参数配置(*m_配置);
  _同步指标工具按钮();
  // The canvas is given the record on each change because 恢复默认 has put a new object in place of
  // the one it was given before.
  if (auto* canvas = m_page.画布()) canvas->设置K线参数配置(m_配置);
  m_page.更新状态文本(状态文本);
}

// Recomputes the marks from the record, which also corrects the toggle Qt made on the click.
// setChecked does not emit clicked, so this cannot re-enter the click handler.
void 趋势指标工具条::_同步指标工具按钮() {
  if (m_按钮.empty()) return;
  const 趋势K线参数配置& c = *m_配置;
  std::map<QString, bool> checked;
  checked[QStringLiteral("MA")] =
      c.主图均线指标 == QStringLiteral("MA") && 任一均线启用(c.MA均线列表);
  checked[QStringLiteral("EMA")] =
      c.主图均线指标 == QStringLiteral("EMA") && 任一均线启用(c.EMA均线列表);
  checked[QStringLiteral("BBI")] = c.主图均线指标 == QStringLiteral("BBI") && c.BBI.启用;
  checked[QStringLiteral("SAR")] = c.SAR.启用;
  checked[QStringLiteral("BOLL")] = c.BOLL.启用;
  checked[QStringLiteral("MACD")] = c.MACD.启用;
  auto& mutable_config = *m_配置;
  for (const QString& name : 技术指标名称()) {
    // Name and switch must agree; a switch left on in the record without the matching name does
    // not mark its button.
    checked[name] = c.技术副图指标 == name && *技术指标启用(mutable_config, name);
  }
  // Has to be worked out before 无指标 enters the map, since that entry is its opposite.
  const bool any =
      std::any_of(checked.begin(), checked.end(), [](const auto& e) { return e.second; });
  checked[QStringLiteral("无指标")] = !any;
  for (const auto& [name, on] : checked) {
    if (const auto it = m_按钮.find(name); it != m_按钮.end() && it->second) {
      it->second->setChecked(on);
    }
  }
}

void 趋势指标工具条::_打开K线参数设置() {
  TrendParameterDialog dialog(*m_配置, m_page.页面());
  if (!m_运行参数对话框(dialog)) return;
  const QString summary = dialog.生成配置摘要();
  auto loaded = std::make_shared<趋势K线参数配置>(加载趋势K线参数配置());
  // The file is read back and compared with the dialog's record, so a write that failed or changed
  // a value counts as not saved.
  const bool saved = *loaded == dialog.获取配置();
  // The file does not hold what the dialog shows: keep the dialog's record
  // for this run and say that it was not saved.
  m_配置 = saved ? loaded : std::make_shared<趋势K线参数配置>(dialog.获取配置());
  _更新指标镜像();
  _同步指标工具按钮();
  auto* canvas = m_page.画布();
  if (canvas) canvas->设置K线参数配置(m_配置);
  if (!saved) {
    获取日志器("界面模块.指标分析.趋势指标工具条")
        ->warn("K线参数未写入设置文件，本次运行使用对话框中的参数");
  }
  // With a selection the charts are refreshed under the new parameters; without one there is
  // nothing to recompute, and the canvas is just repainted.
  if (m_page._有活动选择()) {
    m_page._刷新趋势图();
    m_page.更新状态文本(saved ? QStringLiteral("K线参数已保存并刷新趋势图：") + summary
                              : QStringLiteral("K线参数保存失败，已按本次参数刷新趋势图：") +
                                    summary);
    return;
  }
  if (canvas) canvas->update();
  m_page.更新状态文本(saved ? QStringLiteral("K线参数已保存：%1，下次出图自动生效").arg(summary)
                            : QStringLiteral("K线参数保存失败，本次参数仅在当前运行有效：") +
                                  summary);
}
