#pragma once

#include "界面模块/指标分析/画布/趋势K线显示范围Mixin.h"

#include <QString>

// The first field of a title's second line: what the chart stands for
// ("胆码:7", "反集:3", "条件:大小").
QString 生成标题对象文本(const 图表标签& label, const 画布图表口径& 口径);
// A canonical text of a chart scope: keys sorted, lists in order.
QString 标题口径签名(const 画布图表口径& 口径);

// The two title lines of a chart in "K线图" mode, built over the chart's
// whole raw list and kept in the readout text cache.
class 趋势K线图表标题 {
 public:
  explicit 趋势K线图表标题(趋势K线画布状态& 状态) : m_state(状态) {}

  QString _生成图表标题(const 图表标签& label, const K线列表指针& k线列表);

 private:
  QString _K线周期名称() const;
  bool _是否推荐图表(const 图表标签& label) const {
    return 标签文本相同(m_state.推荐图表标签, label);
  }
  QString _生成图表标题内容(const 图表标签& label, const 彩票K线列表& k线列表) const;
  static int _计算当前遗漏期数(const 彩票K线列表& k线列表);
  const 画布图表口径* 口径(const 图表标签& label) const;

  趋势K线画布状态& m_state;
};
