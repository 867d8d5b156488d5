#pragma once

#include "界面模块/主窗口/开奖同步窗口.h"
#include "界面模块/主窗口/开奖提示音.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct 性能详情;

// The staged refresh after new draws: the top-bar draw first, the tab in
// front 90 ms later, each background plan tab after that, then the AI
// baseline; hidden trend tabs only owe a refresh. Requests within 35 ms
// merge into one pass, and each queued shot carries a sequence number so a
// newer request or pass makes the older one drop itself.
class 开奖界面刷新Mixin {
 public:
  static constexpr int draw_refresh_guard_tab_threshold = 6;
  static constexpr int draw_refresh_merge_ms = 35;
  static constexpr int draw_refresh_top_to_current_delay_ms = 90;
  static constexpr int draw_refresh_current_to_plan_delay_ms = 140;
  static constexpr int draw_refresh_plan_interval_ms = 220;
  static constexpr int draw_refresh_tail_delay_ms = 360;
  static constexpr double draw_refresh_busy_seconds = 2.0;

  // The AI scheduling's page refresh and baseline, when it is there.
  struct VelquaAI钩子 {
    std::function<void(const QString& 彩种代码)> 刷新当前功能模块;
    std::function<void(const QString& 彩种代码)> 记录基线;
  };
  using 提示音工厂 = std::function<std::unique_ptr<开奖提示音接口>()>;

  开奖界面刷新Mixin(开奖同步窗口& 窗口, 开奖同步延时器 延时器);
  ~开奖界面刷新Mixin();

  void 设置VelquaAI钩子(VelquaAI钩子 钩子) { m_ai = std::move(钩子); }
  void 设置提示音工厂(提示音工厂 工厂) { m_player_factory = std::move(工厂); }
  void 设置趋势缓存清理(std::function<void()> 清理) { m_trend_cache_clear = std::move(清理); }
  // What the top stage falls back on when no stored draw came with the
  // request (default: read the newest draw and show it).
  void 设置顶部显示后备(std::function<void(const QString& 彩种代码)> 后备) {
    m_top_fallback = std::move(后备);
  }

  // `最新开奖`: the newest stored draw when the caller already read it.
  void _刷新开奖自动同步后的当前页面(const QString& 彩种代码, bool 复用上一期回测 = false,
                                     std::optional<桌面开奖记录行> 最新开奖 = std::nullopt);
  // Shows a draw already read; false when there is none or another lottery is current.
  bool _轻量刷新开奖顶部显示(const QString& 彩种代码,
                             const std::optional<桌面开奖记录行>& 最新开奖);
  // Reads the newest stored draw off the GUI thread, then shows it.
  void 读取并刷新顶部显示(const QString& 彩种代码);
  void _播放开奖更新提示音();
  bool _should_defer_background_plan_draw_refresh() const;
  // Hidden trend-based tabs owe a refresh; the count marked.
  int _标记后台趋势页签待开奖刷新(BaseModule* 排除页面 = nullptr);
  static bool _是否趋势底座工作页签(const BaseModule* 页面);

  // The trend tab in front shows an older issue than `最新本地期号` (the
  // newest stored one, read by the caller off the GUI thread).
  bool _current_trend_tab_lags_latest_draw(const QString& 彩种代码,
                                           const QString& 最新本地期号) const;
  // Refreshes that tab 1200 ms later (2600 ms inside the busy window) when it
  // is still in front and still lags.
  void _安排当前趋势页落后补刷新(const QString& 彩种代码, const QString& 彩种名称);
  static constexpr int 趋势落后补刷新毫秒 = 1200;
  static constexpr int 趋势落后忙碌补刷新毫秒 = 2600;

  int 刷新请求序号() const { return m_request_number; }
  int 刷新序号() const { return m_pass_number; }
  开奖提示音接口* 提示音() const { return m_player.get(); }
  // The one player, made on first use (the settings dialog's trial play shares it).
  开奖提示音接口* 确保提示音();

 private:
  struct 刷新请求 {
    QString 彩种代码;
    bool 复用上一期回测 = false;
    std::optional<桌面开奖记录行> 最新开奖;
  };
  void _排队执行开奖界面刷新(刷新请求 请求);
  void _执行排队开奖界面刷新(int 请求序号);
  bool _开奖界面刷新仍有效(const QString& 彩种代码, int 刷新序号) const;
  void 顶部阶段(const 刷新请求& 请求, int 刷新序号);
  void 当前页阶段(const 刷新请求& 请求, int 刷新序号);
  void 计划页阶段(const QString& 彩种代码, int 刷新序号, int 索引);
  void 收尾阶段(const QString& 彩种代码, int 刷新序号);
  void _同步执行开奖界面刷新(const 刷新请求& 请求);
  void 标记(const QString& 阶段, const 性能详情& 详情);
  void _执行当前趋势页落后补刷新(int 序号);
  struct 趋势落后请求 {
    QString 彩种代码;
    QString 彩种名称;
    QPointer<BaseModule> 页面;
    bool 记录了页面 = false;
    QString 模块名称;
  };

  开奖同步窗口& m_window;
  开奖同步延时器 m_delay;
  VelquaAI钩子 m_ai;
  提示音工厂 m_player_factory;
  std::unique_ptr<开奖提示音接口> m_player;
  std::function<void()> m_trend_cache_clear;
  std::function<void(const QString&)> m_top_fallback;
  int m_request_number = 0;
  int m_pass_number = 0;
  std::optional<刷新请求> m_pending;
  QList<QPointer<BaseModule>> m_plan_pages;
  int m_lag_number = 0;
  std::optional<趋势落后请求> m_lag_pending;
  后台任务组 m_reads;
};
