#pragma once

#include "界面模块/指标分析/选项卡/趋势输入页面接口.h"

#include <QStringList>

#include <vector>

class QPlainTextEdit;
class 独胆选项卡;

// The number box of the 大底 tab: typed or pasted text drawn as a number
// package, or as dan digits when it holds no complete number.
class 趋势输入筛选控制 {
 public:
  // 独胆 may come later (nullptr until its tab is built: no digit chosen).
  趋势输入筛选控制(趋势输入页面接口& 页面, QPlainTextEdit* 号码输入框, 独胆选项卡* 独胆);
  void 设置独胆(独胆选项卡* 独胆) { m_独胆 = 独胆; }

  // "出图" of the box.
  void 号码输入出图();
  // "清空" of the box.
  void 清空号码输入();

  QStringList 解析号码输入组合() const;
  std::vector<int> 解析号码输入数字() const;
  // The checked digits of the 独胆 tab, ascending.
  std::vector<int> 获取已选数字列表() const;

 private:
  int 号码长度() const;

  趋势输入页面接口& m_页面;
  QPlainTextEdit* m_输入框;
  独胆选项卡* m_独胆;
};
