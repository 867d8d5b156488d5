/*
 * Maps page names to kinds and back through one table, and answers from the kind which pages need
 * history or carry trend parts.
 */
#include "界面模块/主窗口/功能页面种类.h"

#include <array>
#include <utility>

namespace 功能页面种类_文件 {
namespace {

// 其他 has no row, so its name lookup falls through to an empty string. A new kind needs a row here
// and a larger array size.
constexpr std::array<std::pair<功能页面种类, const char16_t*>, 14> kNames{{
    {功能页面种类::图表分析, u"图表分析"},
    {功能页面种类::指标分析, u"指标分析"},
    {功能页面种类::随机同屏, u"随机同屏"},
    {功能页面种类::黄金分割, u"黄金分割"},
    {功能页面种类::胆组排序, u"胆组排序"},
    {功能页面种类::遗漏排序, u"遗漏排序"},
    {功能页面种类::冷热排序, u"冷热排序"},
    {功能页面种类::脚本分析, u"脚本分析"},
    {功能页面种类::冷热分析, u"冷热分析"},
    {功能页面种类::遗漏分析, u"遗漏分析"},
    {功能页面种类::计划追号, u"计划追号"},
    {功能页面种类::实用工具, u"实用工具"},
    {功能页面种类::智能投注, u"智能投注"},
    {功能页面种类::数据服务状态, u"数据服务状态"},
}};

const QString& 趋势分析() {
  static const QString name = QStringLiteral("趋势分析");
  return name;
}

}  // namespace
}  // namespace 功能页面种类_文件

using namespace 功能页面种类_文件;

QString 功能页面名称文字(功能页面种类 种类) {
  for (const auto& [kind, name] : kNames) {
    if (kind == 种类) {
      return QString::fromUtf16(name);
    }
  }
  return {};
}

功能页面种类 功能页面种类从名称(const QString& 名称) {
  // The shown name is not in the table, so it is matched first. "趋势分析" becomes 指标分析, whose name
  // text is "指标分析": the round trip yields the registered name.
  if (名称 == 趋势分析()) {
    return 功能页面种类::指标分析;
  }
  for (const auto& [kind, name] : kNames) {
    if (名称 == QStringView(name)) {
      return kind;
    }
  }
  return 功能页面种类::其他;
}

QString 功能页面显示名称(const QString& 名称) {
  return 功能页面种类从名称(名称) == 功能页面种类::指标分析 ? 趋势分析() : 名称;
}

bool 功能页面无需开奖历史(功能页面种类 种类) {
  return 种类 == 功能页面种类::数据服务状态 || 种类 == 功能页面种类::实用工具;
}

bool 功能页面基于趋势底座(功能页面种类 种类) {
  return 种类 == 功能页面种类::指标分析 || 种类 == 功能页面种类::脚本分析;
}

bool 功能页面持有趋势画布(功能页面种类 种类) {
  return 种类 == 功能页面种类::指标分析 || 种类 == 功能页面种类::随机同屏 ||
         种类 == 功能页面种类::黄金分割;
}
