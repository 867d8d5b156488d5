/*
 * Builds the table of plan templates once and answers lookups on it. Some rows are spelled out in
 * full, while the pattern rows are derived from a name and two opposite characters. The finished
 * table is sorted by display order, and both the star filter and the search by id or name walk it
 * and hand out copies.
 */
#include "数据模块/计划玩法模板.h"

#include <algorithm>

namespace 计划玩法模板_cpp {

计划玩法模板 模板(int order, const char16_t* id, const char16_t* name, const char16_t* category,
                  std::vector<int> stars, std::map<int, int> defaults, const char16_t* type,
                  bool trend, const char16_t* format, const char16_t* rule,
                  const char16_t* payout_rule, const char16_t* note) {
  计划玩法模板 t;
  t.模板编号 = QString::fromUtf16(id);
  t.名称 = QString::fromUtf16(name);
  t.分类 = QString::fromUtf16(category);
  t.允许星级列表 = std::move(stars);
  t.默认输出注数 = std::move(defaults);
  t.号码格式 = QString::fromUtf16(format);
  t.候选类型 = QString::fromUtf16(type);
  t.命中规则 = QString::fromUtf16(rule);
  t.返奖统计规则 = QString::fromUtf16(payout_rule);
  t.说明 = QString::fromUtf16(note);
  t.是否趋势模板 = trend;
  t.排序 = order;
  return t;
}

// The name serves as id, display name and candidate type at once, so changing it also changes what
// lookups match. For 大小形态 with 大 and 小, kind becomes 大小, pair 大小 and reverse 小大, which gives the
// format text "按位置输出大小形态，例如 大小、小大".
计划玩法模板 形态模板(int order, const char16_t* name, const char16_t* a, const char16_t* b) {
  const QString n = QString::fromUtf16(name);
  const QString pair = QString::fromUtf16(a) + QString::fromUtf16(b);
  const QString reverse = QString::fromUtf16(b) + QString::fromUtf16(a);
  const QString kind = n.left(2);
  // The four texts passed empty are the ones composed from kind, pair and n just below.
  计划玩法模板 t = 模板(order, name, name, u"形态计划", {1, 2, 3, 4, 5},
                        {{1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, 4}}, name, true, u"", u"", u"", u"");
  t.号码格式 = QStringLiteral("按位置输出") + kind + QStringLiteral("形态，例如 ") + pair +
               QStringLiteral("、") + reverse;
  t.命中规则 = QStringLiteral("开奖对应位置逐位") + kind + QStringLiteral("形态匹配推荐形态即算中");
  t.返奖统计规则 = n + QStringLiteral("命中");
  t.说明 = QStringLiteral("把趋势分析里的") + n + QStringLiteral("图转成计划。");
  return t;
}

std::vector<计划玩法模板> 建表() {
  std::vector<计划玩法模板> all;
  // Star 1 belongs to this template and stars 2 to 5 to the next one; the alias 胆码计划 relies on
  // that split to pick between them.
  all.push_back(模板(1, u"定位胆胆码", u"定位胆", u"胆码计划", {1}, {{1, 5}}, u"定位胆胆码", false,
                     u"胆码0-9，按所选位置直接作为定位胆胆码", u"开奖对应位置出现推荐胆码即算中",
                     u"定位胆胆码命中",
                     u"定位胆胆码计划；支持全位置、万、千、百、十、个，计划结果只输出胆码，"
                     u"不展开为单式号码。"));
  all.push_back(模板(5, u"不定位胆胆码", u"不定位胆", u"胆码计划", {2, 3, 4, 5},
                     {{2, 5}, {3, 5}, {4, 5}, {5, 5}}, u"不定位胆胆码", false,
                     u"胆码0-9，结果展开为对应星级单式号码",
                     u"开奖对应位置任意一位出现推荐胆码即算中", u"不定位胆胆码命中",
                     u"按二星、三星、四星、五星生成不定位胆胆码计划；计划标签是胆码，"
                     u"右侧结果展开为单式号码。"));
  all.push_back(模板(10, u"直选大底", u"直选大底", u"单式计划", {1, 2, 3, 4, 5},
                     {{1, 5}, {2, 50}, {3, 500}, {4, 3000}, {5, 10000}}, u"直选组合", false,
                     u"按位置顺序输出，例如 0、01、123、01234",
                     u"开奖对应位置完整顺序匹配推荐组合即算中", u"直选大底命中",
                     u"支持一星到五星；按所选位置顺序输出直选号码，多星按位置顺序完整匹配。"));
  const std::map<int, int> one = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}};
  all.push_back(模板(100, u"和值大小", u"和值大小", u"形态计划", {2, 3, 4, 5}, one, u"和值大小",
                     true, u"大 或 小", u"开奖对应位置和值达到大区间算大，否则算小",
                     u"和值大小命中",
                     u"把趋势分析里的和值大小图转成计划，例如二星万千推荐大或小。"));
  all.push_back(模板(110, u"和值单双", u"和值单双", u"形态计划", {2, 3, 4, 5}, one, u"和值单双",
                     true, u"单 或 双", u"开奖对应位置和值为单数命中单，为双数命中双",
                     u"和值单双命中", u"把和值单双趋势图转成计划。"));
  all.push_back(形态模板(150, u"大小形态", u"大", u"小"));
  all.push_back(形态模板(160, u"奇偶形态", u"奇", u"偶"));
  all.push_back(形态模板(170, u"质合形态", u"质", u"合"));
  all.push_back(形态模板(180, u"阴阳形态", u"阴", u"阳"));
  all.push_back(形态模板(190, u"曲直形态", u"曲", u"直"));
  // Rows with equal order keep the sequence they were pushed in. The rows above are already
  // ascending, so the sort matters once a row is added out of place.
  std::stable_sort(all.begin(), all.end(),
                   [](const 计划玩法模板& a, const 计划玩法模板& b) { return a.排序 < b.排序; });
  return all;
}

}  // namespace 计划玩法模板_cpp

bool 计划玩法模板::支持星级(int star) const {
  return std::find(允许星级列表.begin(), 允许星级列表.end(), star) != 允许星级列表.end();
}

int 计划玩法模板::取默认输出注数(int star, long long total_candidates) const {
  const auto found = 默认输出注数.find(star);
  const long long wanted = found == 默认输出注数.end() ? 1 : found->second;
  // The lower bound is applied last, so an empty pool still yields 1. For 直选大底 at star 4 the entry
  // is 3000: a pool of 10000 gives 3000, a pool of 200 gives 200. The cast cannot overflow, since
  // the wanted count comes from an int.
  return static_cast<int>(std::max<long long>(1, std::min(total_candidates, wanted)));
}

const std::vector<计划玩法模板>& 获取全部计划玩法模板() {
  // Built on the first call, with the language guarding against concurrent initialisation; the
  // returned reference stays valid until the program shuts down.
  static const std::vector<计划玩法模板> table = 计划玩法模板_cpp::建表();
  return table;
}

std::vector<计划玩法模板> 获取星级可用模板列表(int star) {
  std::vector<计划玩法模板> out;
  for (const auto& t : 获取全部计划玩法模板()) {
    if (t.支持星级(star)) out.push_back(t);
  }
  return out;
}

bool 是旧定位胆模板编号(const QString& template_id) { return template_id.trimmed() == u"定位胆码"; }

std::optional<计划玩法模板> 查找计划玩法模板(const QString& name_or_id, std::optional<int> star) {
  QString text = name_or_id.trimmed();
  // Ends the search before any alias or table row is tried.
  if (text == u"AI推荐") return std::nullopt;
  if (text == u"胆码计划") {
    // A missing star counts as 0 and so resolves to 不定位胆胆码, as every star other than 1 does.
    text = star.value_or(0) == 1 ? QStringLiteral("定位胆胆码") : QStringLiteral("不定位胆胆码");
  } else if (text == u"定位胆" || text == u"定位胆计划" || 是旧定位胆模板编号(text)) {
    text = QStringLiteral("定位胆胆码");
  } else if (text == u"单式大底" || text == u"组选大底") {
    text = QStringLiteral("直选大底");
  }
  for (const auto& t : 获取全部计划玩法模板()) {
    if (t.模板编号 != text && t.名称 != text) continue;
    // Aliases are replaced before this check, so 定位胆 with star 3 becomes 定位胆胆码, fails here and
    // ends as no result. Without a star, the first row matching by id or name wins.
    if (star && !t.支持星级(*star)) continue;
    return t;
  }
  return std::nullopt;
}
