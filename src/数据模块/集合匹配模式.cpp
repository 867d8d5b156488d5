#include "数据模块/集合匹配模式.h"

#include <array>
#include <utility>

namespace 集合匹配模式_文件 {

// Every mode with its stored word; the first is the fallback.
const std::array<std::pair<集合匹配模式, QStringView>, 4> 词表{{
    {集合匹配模式::任一, u"任一"},
    {集合匹配模式::分组任一, u"分组任一"},
    {集合匹配模式::全含, u"全含"},
    {集合匹配模式::必含, u"必含"},
}};

}  // namespace 集合匹配模式_文件

QString 集合匹配模式文字(集合匹配模式 模式) {
  for (const auto& [每个, 文字] : 集合匹配模式_文件::词表) {
    if (每个 == 模式) return 文字.toString();
  }
  return 集合匹配模式_文件::词表.front().second.toString();
}

集合匹配模式 解析集合匹配模式(const QString& 文字) {
  for (const auto& [模式, 词] : 集合匹配模式_文件::词表) {
    if (文字 == 词) return 模式;
  }
  return 集合匹配模式::任一;
}

bool 要求全含(集合匹配模式 模式) {
  return 模式 == 集合匹配模式::全含 || 模式 == 集合匹配模式::必含;
}
