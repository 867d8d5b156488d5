#pragma once

#include <QString>
#include <QtGlobal>

// Where a lottery's history preparation stands. The words are the ones the
// dialog, the status texts and the log show.
enum class 历史准备阶段 { 准备中, 已完成, 部分可用, 不足, 失败 };

QString 历史准备阶段文本(历史准备阶段 阶段);
// The dialog may be left in these states, and they end a preparation.
bool 历史准备已结束(历史准备阶段 阶段);

// A lottery's history preparation and what the window needs to show it.
struct 彩种历史准备记录 {
  历史准备阶段 状态 = 历史准备阶段::准备中;
  QString 彩种名称;
  int 目标期数 = 10000;
  qint64 本地数量 = 0;
  QString 说明;
  int 返回条数 = 0;
  bool 加载期补缺 = false;
  bool 加载期补缺已完成 = false;
  bool 加载期补缺后后台复核 = false;
  bool 等待补齐 = false;
  bool 后台复核中 = false;
  bool 本地底仓 = false;
  bool 客户端续采 = false;
};
