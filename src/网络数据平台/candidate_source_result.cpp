/*
 * Gives the display text of a check's verdict; an unlisted value reads as failed.
 */
#include "网络数据平台/candidate_source_result.h"

QString 候选验收状态文本(候选验收状态 状态) {
  switch (状态) {
    case 候选验收状态::通过:
      return QStringLiteral("候选通过");
    case 候选验收状态::跳过:
      return QStringLiteral("候选跳过");
    case 候选验收状态::失败:
      break;
  }
  return QStringLiteral("候选失败");
}
