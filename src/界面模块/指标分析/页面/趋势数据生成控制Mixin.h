#pragma once

#include "common/取消令牌.h"
#include "数据模块/趋势刷新计算.h"
#include "界面模块/指标分析/画布/趋势K线画布状态.h"
#include "界面模块/指标分析/页面/趋势页面上下文.h"
#include "界面模块/指标分析/页面/趋势页面依赖.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class 后台任务组;

// A computed result with what the canvas needs, converted off the GUI thread.
struct 趋势刷新应用数据 {
  趋势刷新结果 结果;
  std::shared_ptr<const 画布K线组> 画布组;
  图表映射<double> 理论周期;
  图表映射<long long> 单式注数;
  std::optional<图表标签> 推荐标签;
  图表映射<画布图表口径> 口径;
  // The light back-test key with the full K-line digest, when a back-test came.
  std::optional<nlohmann::ordered_json> 回测缓存键;
};
// Builds the canvas side of a result (any thread). A group with the same
// lists as `已显示` is given as that very group, so the canvas needs no
// comparison of its own on the GUI thread and keeps its caches.
趋势刷新应用数据 生成趋势刷新应用数据(趋势刷新结果 结果, const 趋势刷新快照& 快照,
                                      std::shared_ptr<const 画布K线组> 已显示 = nullptr);

// How the last applied result was come by (cache state, key digest, how its
// back-test ran and for how long).
struct 趋势刷新诊断 {
  QString 结果缓存状态;
  QString 缓存键摘要;
  QString 回测执行方式;
  double 回测进程耗时秒 = 0.0;
};

// The refresh engine of the trend page: every choice ends in one request;
// requests are debounced, computed one at a time off the GUI thread with
// only the newest kept, and stale results are dropped by task number.
class 趋势数据生成控制Mixin {
 public:
  static constexpr int _趋势刷新防抖延迟毫秒 = 120;
  using 计算函数 = std::function<趋势刷新结果(long long 任务编号, const 趋势刷新快照& 快照,
                                              const 取消令牌& 取消, const 趋势刷新回调& 回调)>;

  趋势数据生成控制Mixin(趋势页面数据接口& 数据, 趋势页面部件接口& 部件, 趋势页面刷新接口& 刷新,
                        趋势页面摘要接口& 摘要, 趋势刷新运行方式 运行方式);
  ~趋势数据生成控制Mixin();

  void _刷新趋势图(bool 跳过防抖, bool 实时开奖刷新, bool 复用上一期历史回测);
  void _取消待执行趋势刷新();
  趋势刷新快照 _创建趋势刷新快照(int 期数, const QString& 计算指标名称,
                                 const QString& 显示指标名称) const;
  QString _生成VelquaAI预测玩法标识() const;
  void _清空趋势出图结果(bool 隐藏画布 = false);
  // Applies a result of the current task (quick or full) to the page.
  void _应用趋势刷新结果(const 趋势刷新应用数据& 数据);
  // Page closing: cancels everything and forgets the running task.
  void 停止全部();

  void 设置后台模式(bool 后台) {
    m_运行方式 = 后台 ? 趋势刷新运行方式::后台任务 : 趋势刷新运行方式::当前线程;
  }
  bool 后台模式() const { return m_运行方式 == 趋势刷新运行方式::后台任务; }
  // The computation (tests replace it).
  void 设置计算函数(计算函数 函数) { m_计算 = std::move(函数); }

  long long 任务编号() const { return m_任务编号; }
  bool 运行中() const { return m_运行中; }
  bool 有待执行快照() const { return m_待执行快照.has_value(); }
  bool 防抖中() const { return m_防抖快照.has_value(); }
  int 已启动计算数() const { return m_已启动计算数; }
  const 趋势刷新诊断& 最近诊断() const { return m_最近诊断; }
  // The last applied result.
  趋势出图结果& 结果() { return m_结果; }
  const 趋势出图结果& 结果() const { return m_结果; }

 private:
  struct 任务结局;
  void 防抖(趋势刷新快照 快照);
  void 启动(趋势刷新快照 快照);
  void 完成(long long 任务编号, const 任务结局& 结局);
  void 快速结果(long long 任务编号, std::shared_ptr<const 趋势刷新应用数据> 数据);
  bool 可应用(long long 任务编号) const;
  后台任务组& 任务组();

  趋势页面数据接口& m_数据;
  趋势页面部件接口& m_部件;
  趋势页面刷新接口& m_刷新;
  趋势页面摘要接口& m_摘要;
  计算函数 m_计算;
  趋势刷新运行方式 m_运行方式;
  long long m_任务编号 = 0;
  bool m_运行中 = false;
  取消令牌 m_计算取消;
  std::optional<趋势刷新快照> m_待执行快照;
  int m_防抖编号 = 0;
  std::optional<趋势刷新快照> m_防抖快照;
  int m_已启动计算数 = 0;
  std::unique_ptr<后台任务组> m_任务组;
  趋势刷新诊断 m_最近诊断;
  趋势出图结果 m_结果;
};
