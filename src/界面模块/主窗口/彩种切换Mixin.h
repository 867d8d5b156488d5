#pragma once

#include "界面模块/主窗口/主窗口上下文.h"

#include <QMap>
#include <QString>

#include <optional>

class VelquaAI运行调度Mixin;
class 后台任务组;
class 工作页签控制Mixin;
class 开奖数据自动同步Mixin;
class 页面容器Mixin;
class 顶部栏控制Mixin;
struct 彩种切换读取结果;

// Making a lottery current and preparing its history before its pages open.
// It owns the chosen-lottery flag and the preparation states; the local
// count is read off the GUI thread, and an answer for a lottery that is no
// longer current is dropped.
class 彩种切换Mixin : public 历史准备接口 {
 public:
  // The window's parts a switch touches; the reads run in the window's task
  // group, which the window cancels before these go away.
  struct 协作者 {
    页面容器Mixin& 页面容器;
    工作页签控制Mixin& 工作页签;
    顶部栏控制Mixin& 顶部栏;
    VelquaAI运行调度Mixin& 运行调度;
    开奖数据自动同步Mixin& 开奖同步;
    后台任务组& 读取;
  };

  彩种切换Mixin(窗口公共接口& 窗口, 窗口部件接口& 部件, 协作者 协作);

  void 切换彩种(const QString& 彩种代码);
  // New draws of the lottery were stored: without a central service the
  // state is judged again from the local count.
  void 开奖已到达(const QString& 彩种代码);
  bool 已选择彩种() const { return m_chosen; }
  // The preparation note for a lottery without draws when no data service is set.
  static QString 数据服务未配置说明();

  // ---- 历史准备接口 ----
  void 设置已选择彩种(bool 已选择) override { m_chosen = 已选择; }
  int 自动同步默认期数() const override { return 10000; }
  std::optional<彩种历史准备记录> 彩种历史数据准备状态(const QString& 彩种代码) const override;
  void 记录彩种历史数据准备状态(const QString& 彩种代码, const 彩种历史准备记录& 状态) override;
  bool 彩种历史数据是否可用(const QString& 彩种代码, int 目标期数, qint64 本地数量) const override;
  // False without a central service: the local draws are all there is.
  bool 启动彩种历史准备(const QString& 彩种代码, int 目标期数, qint64 本地数量) override;

 private:
  void 完成彩种切换(const QString& 彩种代码, int 目标期数, const 彩种切换读取结果& 读取);
  // The preparation state from the local draws alone (no history sync runs).
  void 按本地开奖判定准备状态(const QString& 彩种代码, int 目标期数, qint64 本地数量);
  // Log, status bar and the critical box, all with the same failure text.
  void 报告切换彩种失败(const QString& 原因, const QString& 提示);

  窗口公共接口& m_window;
  窗口部件接口& m_parts;
  协作者 m_with;
  bool m_chosen = false;
  QMap<QString, 彩种历史准备记录> m_states;
};
