/*
 * Translates candidate types to their stored words and back, and sorts types by play name or form.
 * Both directions scan one table, so a word written from a type parses back to that type.
 */
#include "数据模块/计划候选类型.h"

#include <array>
#include <utility>

namespace 计划候选类型_文件 {

// The size is fixed at 19: a new enum value needs a row here, or its text comes out empty and its
// word does not parse.
constexpr std::array<std::pair<计划候选类型, const char16_t*>, 19> 词表{{
    {计划候选类型::单码, u"单码"},
    {计划候选类型::定位胆, u"定位胆胆码"},
    {计划候选类型::不定位胆, u"不定位胆胆码"},
    {计划候选类型::直选, u"直选组合"},
    {计划候选类型::组选, u"组选组合"},
    {计划候选类型::和值大小, u"和值大小"},
    {计划候选类型::和值单双, u"和值单双"},
    {计划候选类型::和值, u"和值"},
    {计划候选类型::和尾, u"和尾"},
    {计划候选类型::跨度, u"跨度"},
    {计划候选类型::大小形态, u"大小形态"},
    {计划候选类型::奇偶形态, u"奇偶形态"},
    {计划候选类型::质合形态, u"质合形态"},
    {计划候选类型::阴阳形态, u"阴阳形态"},
    {计划候选类型::曲直形态, u"曲直形态"},
    {计划候选类型::二星形态, u"二星形态"},
    {计划候选类型::三星形态, u"三星形态"},
    {计划候选类型::组选形态, u"组选形态"},
    {计划候选类型::路数012, u"012路个数"},
}};

}  // namespace 计划候选类型_文件

QString 计划候选类型文本(计划候选类型 type) {
  for (const auto& [value, word] : 计划候选类型_文件::词表) {
    if (value == type) {
      return QString::fromUtf16(word);
    }
  }
  return {};
}

std::optional<计划候选类型> 玩法名称的胆码种类(const QString& play_name) {
  // The longer word has to be tested first, because "不定位胆" contains "定位胆": the other way round,
  // "三星不定位胆" would come back as 定位胆.
  if (play_name.contains(QStringLiteral("不定位胆"))) return 计划候选类型::不定位胆;
  if (play_name.contains(QStringLiteral("定位胆"))) return 计划候选类型::定位胆;
  return std::nullopt;
}

std::optional<计划候选类型> 解析计划候选类型(const QString& text) {
  for (const auto& [value, word] : 计划候选类型_文件::词表) {
    // compared as a view: no string is made for each word
    if (text == QStringView(word)) {
      return value;
    }
  }
  return std::nullopt;
}

bool 是逐位形态(计划候选类型 type) {
  switch (type) {
    case 计划候选类型::大小形态:
    case 计划候选类型::奇偶形态:
    case 计划候选类型::质合形态:
    case 计划候选类型::阴阳形态:
    case 计划候选类型::曲直形态:
      return true;
    default:
      return false;
  }
}
