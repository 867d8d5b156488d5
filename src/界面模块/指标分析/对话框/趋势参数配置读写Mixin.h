#pragma once

#include "数据模块/趋势K线参数配置.h"
#include "界面模块/指标分析/对话框/趋势参数页面创建Mixin.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

// Moves a setting into the dialog's widgets and back, keeps the display
// boxes consistent (one main average, one technical pane) and summarises a
// setting in one line.
class 趋势参数配置读写Mixin {
 public:
  explicit 趋势参数配置读写Mixin(趋势参数控件表& 控件) : m_controls(控件) {}

  void _写入控件值(const 趋势K线参数配置& 配置);
  // Writes with the display linkage quiet, so a whole record (the defaults)
  // shows as it is.
  void _静默写入控件值(const 趋势K线参数配置& 配置);
  趋势K线参数配置 _读取控件配置() const;
  // Connects once; `上下文` owns the connections.
  void _绑定显示联动(QObject* 上下文);
  void _设置多周期对齐方式(const QString& 对齐方式);
  QString _读取多周期对齐方式() const;
  static QString 生成配置摘要(const 趋势K线参数配置& 配置);

  // A widget and its field: shown by 写入, read back by 读取.
  struct 字段绑定 {
    std::function<void(const 趋势K线参数配置&)> 写入;
    std::function<void(趋势K线参数配置&)> 读取;
  };

 private:
  void 选中均线(bool 是MA);
  void 均线行变化(bool 是MA);
  void 选中技术指标(QCheckBox* 选中);

  // The plain fields (periods, colours, levels); built on first use, once
  // the pages exist.
  const std::vector<字段绑定>& 字段绑定表() const;

  趋势参数控件表& m_controls;
  bool m_正在同步显示联动 = false;
  bool m_显示联动已绑定 = false;
  mutable std::vector<字段绑定> m_bindings;
};
