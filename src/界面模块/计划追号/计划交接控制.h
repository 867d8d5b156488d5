#pragma once

#include "数据模块/计划智能投注交接.h"
#include "数据模块/计划追号外接取号缓存.h"
#include "界面模块/计划追号/plan_push_controller.h"
#include "界面模块/计划追号/计划追号交接.h"
#include "界面模块/计划追号/计划追号页面上下文.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// Where the visible plan goes beyond the page: 添加至智能投注 (a scheme in the
// scheme store, the smart betting pages told to reload), the trend page
// ("图"), plan push (SafeW), and the outside-tool files beside the number
// box. It owns the push controller and the cache with its queued writes.
class 计划交接控制 : public QObject, public 计划交接操作 {
 public:
  计划交接控制(计划页面数据接口& 数据, 计划页面部件接口& 部件, 计划页面协作接口& 协作,
               计划页面后台接口& 后台);
  ~计划交接控制() override;

  void 连接控件();
  // The push controller, made again with new dependencies.
  void 设置群发依赖(计划群发依赖 dependencies);
  PlanPushController& 群发控制() { return *m_push; }
  void 停止群发();
  void 刷新发送按钮() override;
  void 重绘群发() override;
  // A formal plan of the tab goes to the automatic push queue a moment
  // later, once the page has shown it.
  void 排队自动群发(const QString& 页签编号) override;

  void add_current_plan_to_reward();
  void open_current_plan_trend_chart();
  // The scheme store 添加至智能投注 writes to (its default folder unless set).
  void 设置方案存储目录(std::optional<QString> root) { m_scheme_root = std::move(root); }
  // Asks for the scheme's name; the default shows SchemeNameDialog.
  void 设置方案命名(方案命名函数 ask) { m_ask_scheme_name = std::move(ask); }

  // The outside-tool files in the folder (the runtime cache's by default);
  // the visible plan is written there next.
  void 设置缓存目录(const QString& folder);
  // Rewrites the outside-tool files when their content changed, on the
  // trace worker (writes land in call order); none: no plan.
  void 写入外接取号缓存(const 标准计划单* sheet) override;
  const 计划追号外接取号缓存& 外接取号缓存() const { return *m_cache; }
  // Cache writes on the trace worker that have not reported back yet.
  int 外接取号缓存待写入数() const { return m_cache_writes_pending; }

 private:
  class 群发宿主;

  计划追号交接::趋势数据包结果 创建当前计划趋势数据包();
  void 后台写入外接取号缓存(const 标准计划单* sheet, std::shared_ptr<const 计划出号展示> display);
  // Asks the window to have its smart betting pages reload their schemes;
  // how many it told (none without such a window).
  int 通知智能投注刷新();

  计划页面数据接口& m_数据;
  计划页面部件接口& m_部件;
  计划页面协作接口& m_协作;
  计划页面后台接口& m_后台;
  std::unique_ptr<群发宿主> m_push_host;
  std::unique_ptr<PlanPushController> m_push;
  std::shared_ptr<计划追号外接取号缓存> m_cache;
  // Cache writes handed to the trace worker and not back yet: later writes
  // queue behind them, so an older content never lands last.
  int m_cache_writes_pending = 0;
  quint64 m_cache_epoch = 0;
  std::optional<QString> m_scheme_root;
  方案命名函数 m_ask_scheme_name;
};
