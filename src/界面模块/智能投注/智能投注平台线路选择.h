#pragma once

#include "界面模块/智能投注/智能投注平台会话上下文.h"
#include "界面模块/智能投注/智能投注平台线路.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QTimer;
class SmartBettingPageContext;
class SmartBettingPlatformPanel;

// The session's lines: the line list of the chosen platform and its scope
// tip, the measurements in the background, and the moves of a login to a
// clearly faster line (automatic) or to a healthy one (failover). A move
// is a new generation: the login's results started before it are void.
class SmartBettingPlatformLineChoice : public QObject, public SmartBettingPlatformLineFace {
 public:
  static constexpr qint64 自动切换最小提升毫秒 = 80;
  static constexpr double 自动切换最小提升比例 = 0.25;

  SmartBettingPlatformLineChoice(SmartBettingPageContext& page, SmartBettingPlatformPanel& panel,
                                 const SmartBettingPlatformSources& sources,
                                 SmartBettingPlatformSessionState& state,
                                 SmartBettingPlatformRefreshFace& refresh, QTimer* line_latency);

  // SmartBettingPlatformLineFace.
  QString 选中线路() const override;
  void 选中线路ById(const QString& line_id) override;
  void 刷新线路列表(bool silent) override;
  void 更新平台范围提示() override;
  void 同步线路测速计时器() override;

  // The panel's platform and line controls and the measurement timer.
  void 连接控件();
  void 选择最优线路();
  void 开始线路测速(SmartBettingLineReason reason, bool force_allow_session_switch = false);
  // The stop policies' failover (see SmartBettingPlatformSession).
  void 请求线路故障切换(std::function<void(bool switched)> done);
  bool 开始故障换线测速();
  // The generation moved: a failover queued behind a measurement is void.
  void 代次已推进();
  void 停止();

  bool 测速进行中() const { return !m_tasks.empty(); }
  bool 线路由用户固定() const { return m_fixed_by_user; }
  const QString& 自动切换候选() const { return m_candidate.线路(); }
  int 候选连续次数() const { return m_candidate.连续次数(); }
  bool 自动切换安全() const;
  static QString 平台范围提示(const QString& platform_id);

 private:
  void 平台已变化();
  void 用户选择线路(int index);
  void 更新线路提示(const QString& text);
  // The line file's place and its button while the platform has no line with an address.
  void 更新线路配置提示(const PlatformAdapter* adapter);
  void 打开线路配置文件夹();

  void 测速完成(SmartBettingLineResult result);
  void 测速结束清理(quint64 request_id);
  void 应用已切换线路(const SmartBettingLineResult& result, bool keep_confirmation);
  void 记录自动切换样本(const SmartBettingLineResult& result);
  void 重置自动切换候选();
  void 故障切换结束(SmartBettingLineReason reason, bool switched);

  SmartBettingPageContext& m_page;
  SmartBettingPlatformPanel& m_panel;
  const SmartBettingPlatformSources& m_sources;
  SmartBettingPlatformSessionState& m_state;
  SmartBettingPlatformRefreshFace& m_refresh;
  QTimer* m_timer;

  QString m_config_path;  // of the chosen platform's lines
  quint64 m_request = 0;
  std::map<quint64, SmartBettingPlatformTaskPool::任务句柄> m_tasks;
  bool m_fixed_by_user = false;
  SmartBettingAutoLineCandidate m_candidate;
  std::optional<double> m_last_auto_switch;
  std::vector<std::function<void(bool)>> m_failover_waiters;
  // The measurement that ends: its reason word, whether the login moved.
  std::optional<std::pair<SmartBettingLineReason, bool>> m_ended;
  bool m_failover_queued = false;
};
