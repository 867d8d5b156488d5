/*
 * Turns a click on an operation button into a trend output, either a rule name with its labels or
 * a same-screen view, and asks for a redraw. _选择操作区项目 sends the same-screen names to their own
 * methods and looks the rest up in _解析操作区分类, whose answer depends on the star. A path that draws
 * stores the new output and clears the chart scope map before it shows the canvas and refreshes,
 * because the refresh reads the stored selection. A refused click shows a warning and returns
 * before the output is replaced.
 */
#include "界面模块/指标分析/页面/趋势操作分类控制Mixin.h"

#include "界面模块/指标分析/画布/趋势K线画布.h"
#include "界面模块/指标分析/页面/趋势顶部控制区Mixin.h"

#include <algorithm>
#include <set>

namespace {

QStringList 分类文本列表(std::initializer_list<const char16_t*> items) {
  QStringList out;
  for (const char16_t* item : items) out << QString::fromUtf16(item);
  return out;
}

QStringList 数字标签() {
  QStringList out;
  for (int i = 0; i <= 9; ++i) out << QString::number(i);
  return out;
}

QStringList 路标签() { return 分类文本列表({u"0路", u"1路", u"2路"}); }

}  // namespace

QStringList 趋势操作分类控制Mixin::_生成二元比例分类列表(const QString& 第一类名称,
                                                         const QString& 第二类名称, int 星级) {
  // A star below 1 counts as 1, so the list has at least two labels. Star 3 with 大 and 小 gives
  // 3大0小, 2大1小, 1大2小, 0大3小.
  const int k = std::max(1, 星级);
  QStringList labels;
  for (int i = k; i >= 0; --i) {
    labels << QString::number(i) + 第一类名称 + QString::number(k - i) + 第二类名称;
  }
  return labels;
}

QStringList 趋势操作分类控制Mixin::_生成连号形态分类列表(int 星级) {
  // Runs start at 2: star 4 gives 无连, 2连, 3连, 4连, and star 1 gives 无连 alone.
  QStringList labels{QStringLiteral("无连")};
  for (int run = 2; run <= 星级; ++run) labels << QString::number(run) + QStringLiteral("连");
  return labels;
}

std::vector<std::pair<QString, std::vector<int>>> 趋势操作分类控制Mixin::_生成对码映射() {
  std::vector<std::pair<QString, std::vector<int>>> pairs;
  // Each digit is paired with the one five above it, 0-5 up to 4-9, so the five sets cover the ten
  // digits without overlap.
  for (int d = 0; d < 5; ++d) {
    pairs.emplace_back(QStringLiteral("%1-%2").arg(d).arg(d + 5), std::vector<int>{d, d + 5});
  }
  return pairs;
}

const QStringList& 趋势操作分类控制Mixin::_获取一星全形态列表() {
  static const QStringList forms =
      分类文本列表({u"大", u"小", u"单", u"双", u"质", u"合", u"阴", u"阳", u"曲", u"直"});
  return forms;
}

趋势操作分类控制Mixin::分类 趋势操作分类控制Mixin::_解析操作区分类(const QString& 项目名称,
                                                                   int 星级) {
  QString text = 项目名称;
  // With 同屏 removed, a same-screen title parses like its plain button: 大同屏 becomes 大.
  text.remove(QStringLiteral("同屏"));
  if (text.isEmpty() || text == QStringLiteral("胆码") || text == QStringLiteral("对码")) {
    return {};
  }
  static const std::set<QString> multi_star{
      QStringLiteral("跨度"),      QStringLiteral("单双比"),   QStringLiteral("大小比"),
      QStringLiteral("曲直比"),    QStringLiteral("质合比"),   QStringLiteral("阴阳比"),
      QStringLiteral("和值012路"), QStringLiteral("和值单双"), QStringLiteral("和值大小"),
      QStringLiteral("和尾012路"), QStringLiteral("和尾号码"), QStringLiteral("和尾大小"),
      QStringLiteral("和尾曲直"),  QStringLiteral("和尾质合"), QStringLiteral("和尾阴阳"),
      QStringLiteral("跨度012路"), QStringLiteral("连号形态")};
  // An empty name at one star makes the caller show its warning about switching to two stars or
  // more.
  if (星级 <= 1 && multi_star.contains(text)) return {};

  // Fixed label lists of the multi-star rules; the ratio and run rules follow the star.
  static const std::vector<std::pair<QString, QStringList>> fixed{
      {QStringLiteral("和值大小"), 分类文本列表({u"大", u"小"})},
      {QStringLiteral("和值单双"), 分类文本列表({u"单", u"双"})},
      {QStringLiteral("和值012路"), 路标签()},
      {QStringLiteral("和尾大小"), 分类文本列表({u"大", u"小"})},
      {QStringLiteral("和尾012路"), 路标签()},
      {QStringLiteral("和尾号码"), 数字标签()},
      {QStringLiteral("和尾质合"), 分类文本列表({u"质", u"合"})},
      {QStringLiteral("和尾阴阳"), 分类文本列表({u"阴", u"阳"})},
      {QStringLiteral("和尾曲直"), 分类文本列表({u"曲", u"直"})},
      {QStringLiteral("跨度"), 数字标签()},
      {QStringLiteral("跨度012路"), 路标签()}};
  // These rules return their own name with the complete label list. The form rules further down
  // return only the pressed label, from two stars on under a shared group name.
  if (星级 >= 2) {
    for (const auto& [name, labels] : fixed) {
      if (text == name) return {name, labels};
    }
    static const std::vector<std::pair<QString, std::pair<QString, QString>>> ratios{
        {QStringLiteral("大小比"), {QStringLiteral("大"), QStringLiteral("小")}},
        {QStringLiteral("单双比"), {QStringLiteral("单"), QStringLiteral("双")}},
        {QStringLiteral("质合比"), {QStringLiteral("质"), QStringLiteral("合")}},
        {QStringLiteral("阴阳比"), {QStringLiteral("阴"), QStringLiteral("阳")}},
        {QStringLiteral("曲直比"), {QStringLiteral("曲"), QStringLiteral("直")}}};
    for (const auto& [name, parts] : ratios) {
      // Built per call because the labels follow the star: 大小比 at star 2 gives 2大0小, 1大1小, 0大2小.
      if (text == name) return {name, _生成二元比例分类列表(parts.first, parts.second, 星级)};
    }
    if (text == QStringLiteral("连号形态")) return {text, _生成连号形态分类列表(星级)};
  }
  if (_获取一星全形态列表().contains(text)) return {text, {text}};
  static const QStringList two_star =
      分类文本列表({u"和",   u"虎",   u"龙",   u"单单", u"单双", u"双单", u"双双", u"合合",
                    u"合质", u"大小", u"小大", u"小小", u"曲曲", u"曲直", u"直曲", u"直直",
                    u"质合", u"质质", u"阳阳", u"阳阴", u"阴阳", u"阴阴", u"大大"});
  // The comparison is exact, so the form 大小 is not mixed up with the ratio 大小比 handled above.
  if (two_star.contains(text)) return {QStringLiteral("二星形态"), {text}};
  // 豹子 means a different rule at each star: the table order decides.
  if (星级 == 3 && 分类文本列表({u"组三", u"组六", u"豹子"}).contains(text)) {
    return {QStringLiteral("三星形态"), {text}};
  }
  if (星级 == 4) {
    // Button text on the left, chart label on the right: 组24 yields the label 组选24.
    static const std::vector<std::pair<QString, QString>> four{
        {QStringLiteral("组24"), QStringLiteral("组选24")},
        {QStringLiteral("组12"), QStringLiteral("组选12")},
        {QStringLiteral("组6"), QStringLiteral("组选6")},
        {QStringLiteral("组4"), QStringLiteral("组选4")},
        {QStringLiteral("豹子"), QStringLiteral("豹子")}};
    for (const auto& [button, label] : four) {
      if (text == button) return {QStringLiteral("四星组选"), {label}};
    }
  }
  if (星级 == 5) {
    if (text == QStringLiteral("豹子")) return {QStringLiteral("五星组选"), {text}};
    // Both spellings are accepted here: 组120 and 组选120 give the same label 组选120.
    for (const char* n : {"120", "60", "30", "20", "10", "5"}) {
      const QString number = QString::fromLatin1(n);
      if (text == QStringLiteral("组") + number || text == QStringLiteral("组选") + number) {
        return {QStringLiteral("五星组选"), {QStringLiteral("组选") + number}};
      }
    }
  }
  return {};
}

void 趋势操作分类控制Mixin::_退出画布单图聚焦() {
  if (NumberKLineGridChart* canvas = m_部件.画布()) canvas->清除图表聚焦();
}

void 趋势操作分类控制Mixin::取消独胆胆码勾选() {
  if (趋势输入操作* 输入 = m_部件.输入操作()) 输入->释放独胆胆码();
}

void 趋势操作分类控制Mixin::_选择操作区项目(const QString& 项目名称) {
  _退出画布单图聚焦();
  // The same-screen names must be caught before the parser runs. It would strip 同屏 from 胆码同屏, find
  // no classification for 胆码 and end in the warning below.
  if (项目名称 == QStringLiteral("独胆同屏") || 项目名称 == QStringLiteral("胆码同屏")) {
    _select_danma_same_screen();
    return;
  }
  if (项目名称 == QStringLiteral("对码同屏")) {
    _选择对码同屏();
    return;
  }
  if (项目名称 == QStringLiteral("全位置同屏")) {
    _选择全位置同屏();
    return;
  }
  if (项目名称 == QStringLiteral("全形态同屏")) {
    _选择全形态同屏();
    return;
  }
  const 分类 rule = _解析操作区分类(项目名称);
  if (rule.名称.isEmpty()) {
    m_部件.显示警告(QStringLiteral("趋势分析"),
                    QStringLiteral("当前星级不支持这个趋势入口，请切换到二星及以上再使用。"));
    return;
  }
  // Starting from a new output keeps same-screen positions and digit sets of the previous view out
  // of this one.
  趋势选择 output =
      趋势选择::新输出(项目名称.isEmpty() ? 趋势出图方式文字(趋势出图方式::频率K线) : 项目名称);
  output.分类名称 = rule.名称;
  output.分类列表 = rule.标签;
  m_数据.选择().设置输出(std::move(output));
  m_数据.出图结果().清空图表口径映射();
  取消独胆胆码勾选();
  const int star = m_数据.选择().星级();
  // One and two stars go back to a single default position, while higher stars keep the chosen
  // ones. If the position name is still empty afterwards, the output stays stored but nothing is
  // drawn.
  if (star == 1 || star == 2) m_选择操作._恢复默认单位置();
  if (!m_数据.选择().位置名称().isEmpty()) {
    m_部件.显示画布(true);
    m_刷新._刷新趋势图();
  }
}

void 趋势操作分类控制Mixin::_select_danma_same_screen() {
  // The default position is restored before the test, so the warning appears only if that leaves
  // the name empty too.
  m_选择操作._恢复默认单位置();
  if (m_数据.选择().位置名称().isEmpty()) {
    m_部件.显示警告(QStringLiteral("趋势分析"),
                    QStringLiteral("请先选择星级和位置，再查看胆码同屏"));
    return;
  }
  m_数据.选择().开始输出(QStringLiteral("胆码同屏"));
  m_数据.出图结果().清空图表口径映射();
  取消独胆胆码勾选();
  m_部件.显示画布(true);
  m_刷新._刷新趋势图();
}

void 趋势操作分类控制Mixin::_选择对码同屏() {
  趋势选择 output = 趋势选择::新输出(QStringLiteral("对码同屏"));
  // The same-screen positions have to be copied from the old output before 设置输出 replaces it; a new
  // output does not carry them over.
  output.同屏位置列表 = m_数据.选择().输出().同屏位置列表;
  output.号码集合映射 = _生成对码映射();
  output.号码集合对象类型 = QStringLiteral("对码");
  output.号码集合匹配模式 = 集合匹配模式::任一;
  m_数据.选择().设置输出(std::move(output));
  m_数据.出图结果().清空图表口径映射();
  if (m_数据.选择().位置索引列表().empty()) m_选择操作._恢复默认单位置();
  if (!m_数据.选择().位置名称().isEmpty()) {
    m_部件.显示画布(true);
    m_刷新._刷新趋势图();
  }
}

std::vector<同屏位置项> 趋势操作分类控制Mixin::_获取星级全位置列表(int 星级) const {
  const int digits = m_数据._获取当前彩种最大星级();
  std::vector<同屏位置项> out;
  for (const QString& name : 趋势位置::星级位置列表(星级)) {
    std::vector<int> indexes = 趋势位置::解析位置索引列表(name);
    if (static_cast<int>(indexes.size()) != 星级) continue;
    // Indexes count from 0: with three digits, 0 to 2 fit, and a position that uses index 3 is
    // left out.
    if (std::ranges::any_of(indexes, [digits](int i) { return i >= digits; })) continue;
    out.push_back({name, std::move(indexes)});
  }
  return out;
}

// Tells whether the current output can be repeated over the positions of a star. The optional
// label list is tested for presence and content, so _获取全位置同屏分类 may read its first entry after a
// true answer.
bool 趋势操作分类控制Mixin::_当前分类适合全位置同屏(int 星级) const {
  const 趋势选择& s = m_数据.选择().输出();
  if (s.分类名称.isEmpty() || !s.分类列表 || s.分类列表->isEmpty()) return false;
  switch (星级) {
    case 1:
      // At one star the rule name is the form itself, so each form is listed. From two to four
      // stars the forms share one group name and a single comparison is enough.
      return 分类文本列表({u"单", u"双", u"合", u"大", u"小", u"曲", u"直", u"质", u"阳", u"阴"})
          .contains(s.分类名称);
    case 2:
      return s.分类名称 == QStringLiteral("二星形态");
    case 3:
      return s.分类名称 == QStringLiteral("三星形态");
    case 4:
      return s.分类名称 == QStringLiteral("四星组选");
    default:
      return false;
  }
}

趋势操作分类控制Mixin::全位置分类 趋势操作分类控制Mixin::_获取全位置同屏分类(int 星级) const {
  const 趋势选择& s = m_数据.选择().输出();
  if (_当前分类适合全位置同屏(星级)) {
    QString display = s.趋势类型.isEmpty() ? s.分类列表->first() : s.趋势类型;
    // The suffix is five characters long. Without the cut, pressing the button again on 大大全位置同屏
    // would append the suffix a second time.
    if (display.endsWith(QStringLiteral("全位置同屏"))) display.chop(5);
    return {display, {s.分类名称, *s.分类列表}};
  }
  static const std::map<int, QString> defaults{{1, QStringLiteral("大")},
                                               {2, QStringLiteral("大大")},
                                               {3, QStringLiteral("组六")},
                                               {4, QStringLiteral("组24")}};
  // The defaults are button texts and go through the same parser: at star 4 组24 is displayed, with
  // rule 四星组选 and label 组选24.
  const auto it = defaults.find(星级);
  if (it == defaults.end()) return {};
  return {it->second, _解析操作区分类(it->second, 星级)};
}

void 趋势操作分类控制Mixin::_选择全位置同屏() {
  _退出画布单图聚焦();
  const int star = m_数据.选择().星级();
  if (star < 1 || star > 4) {
    m_部件.显示警告(QStringLiteral("趋势分析"), QStringLiteral("全位置同屏只支持一星到四星形态"));
    return;
  }
  // Must be read before the new output is stored, since the choice is derived from the output on
  // screen.
  const 全位置分类 choice = _获取全位置同屏分类(star);
  std::vector<同屏位置项> positions = _获取星级全位置列表(star);
  if (positions.empty()) {
    m_部件.显示警告(QStringLiteral("趋势分析"), QStringLiteral("当前星级没有可用于同屏的位置"));
    return;
  }
  QStringList names;
  // The set merges shared indexes and sorts them: positions {0,1} and {1,2} give 0, 1, 2.
  std::set<int> union_indexes;
  for (const 同屏位置项& p : positions) {
    names << p.位置名称;
    union_indexes.insert(p.位置索引列表.begin(), p.位置索引列表.end());
  }
  m_部件.顶部控制区().选中位置(names);
  // The cut comes after names and indexes were collected. With twelve fitting positions, twelve
  // names go to the top area, but the output keeps the first ten.
  if (positions.size() > 10) positions.resize(10);
  m_数据.选择().设置位置(趋势位置::星级显示名称(star) + QStringLiteral("全位置"),
                         std::vector<int>(union_indexes.begin(), union_indexes.end()));
  趋势选择 output = 趋势选择::新输出(choice.显示名称 + QStringLiteral("全位置同屏"));
  output.同屏位置列表 = std::move(positions);
  output.分类名称 = choice.规则.名称;
  output.分类列表 = choice.规则.标签;
  m_数据.选择().设置输出(std::move(output));
  m_数据.出图结果().清空图表口径映射();
  m_部件.显示画布(true);
  m_刷新._刷新趋势图();
}

// Candidates are tried in order: the only ticked position, the default, the current one, then the
// first list entry. The first one-star name with exactly one index wins, so empty and multi-star
// names are passed over.
QString 趋势操作分类控制Mixin::_获取一星全形态当前位置名称() const {
  const 趋势页面选择& s = m_数据.选择();
  QStringList candidates;
  const QStringList selected = m_部件.顶部控制区().已选位置();
  if (selected.size() == 1) candidates << selected.first();
  candidates << s.默认位置名称() << s.位置名称();
  const QStringList items = m_部件.顶部控制区().位置列表项();
  if (!items.isEmpty()) candidates << items.first();
  const QStringList& one_star = 趋势位置::星级位置列表(1);
  for (const QString& name : candidates) {
    if (one_star.contains(name) && 趋势位置::解析位置索引列表(name).size() == 1) return name;
  }
  return {};
}

void 趋势操作分类控制Mixin::_选择全形态同屏() {
  _退出画布单图聚焦();
  if (m_数据.选择().星级() != 1) {
    m_部件.显示警告(QStringLiteral("趋势分析"), QStringLiteral("全形态同屏只支持一星单个位置"));
    return;
  }
  const QString name = _获取一星全形态当前位置名称();
  if (name.isEmpty()) {
    m_部件.显示警告(QStringLiteral("趋势分析"),
                    QStringLiteral("请先选择一个一星位置，再查看全形态同屏"));
    return;
  }
  m_选择操作._恢复单位置选择(name);
  趋势页面选择& s = m_数据.选择();
  s.设置位置(name, 趋势位置::解析位置索引列表(name));
  s.设置默认位置名称(name);
  趋势选择 output = 趋势选择::新输出(QStringLiteral("全形态同屏"));
  // This group name is not among the one-star forms that _当前分类适合全位置同屏 accepts, so a following
  // 全位置同屏 falls back to 大.
  output.分类名称 = QStringLiteral("一星形态");
  output.分类列表 = _获取一星全形态列表();
  s.设置输出(std::move(output));
  m_数据.出图结果().清空图表口径映射();
  取消独胆胆码勾选();
  m_部件.显示画布(true);
  m_刷新._刷新趋势图();
}
