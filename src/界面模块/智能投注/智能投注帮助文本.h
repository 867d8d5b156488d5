/*
 * Keeps the page's help texts in one table of key and text pairs and finds a text by its key. The
 * lookup walks the table from the front and returns the first exact match, so a duplicate key
 * further down would have no effect.
 */
#pragma once

#include <QString>

#include <utility>
#include <vector>

// The page's help texts, by control name. Three are shown as tooltips; the
// others state the rules they name.
inline const std::vector<std::pair<QString, QString>>& SMART_BETTING_HELP() {
  // Built on the first call and shared by later ones. Because the function is inline, all files
  // including this header use the same table, and the returned reference stays valid until static
  // destruction.
  static const std::vector<std::pair<QString, QString>> texts = {
      {QStringLiteral("开启自动投注"),
       QStringLiteral(
           "开启后，系统会按已启用的方案自动执行所选投注模式，并在开奖后自动判定中挂、推进"
           "倍投、统计盈亏。异常处理后也从这里继续，系统会按当前最新期号重新预审，并避免同"
           "一方案同一期重复提交。")},
      {QStringLiteral("整体盈利回头"),
       QStringLiteral("全部方案累计盈利达到本规则阈值时，全部方案统一回到倍投起点。")},
      {QStringLiteral("整体亏损回头"),
       QStringLiteral("全部方案累计亏损达到本规则阈值时，全部方案统一回到倍投起点。")},
      {QStringLiteral("方案中几回头"),
       QStringLiteral(
           "统计单期内同时中奖的方案个数。当个数「达到」设定值（例如 3）时，全部方案跳回倍"
           "投起点重新开始。")},
      {QStringLiteral("单方案盈利回头"),
       QStringLiteral("某个方案累计盈利达到本规则阈值时，只让该方案回到倍投起点。")},
      {QStringLiteral("单方案亏损回头"),
       QStringLiteral("某个方案累计亏损达到本规则阈值时，只让该方案回到倍投起点。")},
      {QStringLiteral("单期盈利回头"),
       QStringLiteral("本期全部方案合计盈利达到本规则阈值时，全部方案回到倍投起点。")},
      {QStringLiteral("单期亏损回头"),
       QStringLiteral("本期全部方案合计亏损达到本规则阈值时，全部方案回到倍投起点。")},
      {QStringLiteral("爆底回头"),
       QStringLiteral(
           "某个方案投注到最大期数或最大档位仍未中奖（俗称爆底）时，全部方案跳回倍投起点重"
           "新开始，避免在已经无法回本的路径上继续追加。")},
      {QStringLiteral("全局倍数修正"),
       QStringLiteral(
           "在每个方案自己的倍投策略算出倍数后，再统一放大或缩小最终执行倍数。只支持 × 和 "
           "÷：例如策略 3 倍、全局 ×2，则执行 6 倍；策略 5 倍、全局 ÷2，则执行 2 倍。除法"
           "向下取整，最低保持 1 倍；所有风控按修正后的执行倍数计算。")},
      {QStringLiteral("关闭清空重开"),
       QStringLiteral(
           "全部方案累计盈利达到「盈利达」或累计亏损达到「亏损达」时，清空全部投注记录并重"
           "新开始，不再保留历史倍投状态。")},
      {QStringLiteral("爆底清空重开"),
       QStringLiteral(
           "某个方案投注到最大期数仍未中奖时，清空全部投注记录并重新开始，避免历史亏损状态"
           "一直拖着新方案。")},
  };
  return texts;
}

// The text of a key; empty for a key the table lacks.
inline QString smart_betting_help(const QString& key) {
  for (const auto& [name, text] : SMART_BETTING_HELP()) {
    // The match is exact and case-sensitive. A renamed key yields an empty text, not an error, so
    // its callers must change with it.
    if (name == key) return text;
  }
  return {};
}
