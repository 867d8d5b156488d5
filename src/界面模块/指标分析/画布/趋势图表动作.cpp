/*
 * A single table of action and word pairs serves both directions of the conversion. Both scan it
 * in order; an action without an entry yields an empty string.
 */
#include "界面模块/指标分析/画布/趋势图表动作.h"

#include <utility>

namespace 趋势图表动作_文件 {
namespace {

// The size is fixed at 5, so another action needs a larger size too.
constexpr std::array<std::pair<趋势图表动作, const char16_t*>, 5> kWords{{
    {趋势图表动作::提取直选号码, u"提取号码（直选）"},
    {趋势图表动作::提取组选号码, u"提取号码（组选）"},
    {趋势图表动作::反集, u"反集"},
    {趋势图表动作::黄金分割, u"黄金分割"},
    {趋势图表动作::统计分析, u"统计分析"},
}};

}  // namespace
}  // namespace 趋势图表动作_文件

QString 趋势图表动作文字(趋势图表动作 动作) {
  for (const auto& [action, word] : 趋势图表动作_文件::kWords) {
    if (action == 动作) return QString::fromUtf16(word);
  }
  return {};
}

std::optional<趋势图表动作> 解析趋势图表动作(const QString& 文字) {
  for (const auto& [action, word] : 趋势图表动作_文件::kWords) {
    if (文字 == QStringView(word)) return action;
  }
  return std::nullopt;
}
