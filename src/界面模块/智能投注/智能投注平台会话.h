#pragma once

#include "界面模块/智能投注/智能投注外围接口.h"
#include "界面模块/智能投注/智能投注平台会话上下文.h"
#include "界面模块/智能投注/智能投注平台刷新.h"
#include "界面模块/智能投注/智能投注平台登录.h"
#include "界面模块/智能投注/智能投注平台线路选择.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QWidget;
class SmartBettingPageContext;
class SmartBettingPlatformPanel;
class SmartBettingSettings;

// Every part left empty is the program's own.
SmartBettingPlatformSources complete_platform_sources(SmartBettingPlatformSources given = {});

// The page's timers the session drives.
struct SmartBettingPlatformTimers {
  QTimer* balance = nullptr;
  QTimer* balance_event = nullptr;
  QTimer* line_latency = nullptr;
  QTimer* order_status = nullptr;
};

// The page's platform session: the login (智能投注平台登录), the lines with
// their measurement and the automatic move of a login to a clearly faster
// line (智能投注平台线路选择), the account page and the read-only refresh
// (智能投注平台刷新), and the runtime generation that voids every platform
// result started before a login, logout, platform change or line move. The
// session owns the generation and the page's listener and gives each part
// the faces it uses. The platform tasks run on the shared task pool; results
// come back to the GUI thread and are applied only while their stamp is
// current.
class SmartBettingPlatformConcern : public QObject,
                                    public SmartBettingPlatformSession,
                                    public SmartBettingPlatformAccess,
                                    public SmartBettingPlatformSessionState {
 public:
  using LiveListener = SmartBettingPlatformLiveListener;

  SmartBettingPlatformConcern(SmartBettingPageContext& page, SmartBettingPlatformPanel& panel,
                              const SmartBettingSettings& settings,
                              SmartBettingPlatformTimers timers,
                              std::function<QString()> current_lottery,
                              SmartBettingPlatformSources sources = {});
  ~SmartBettingPlatformConcern() override;

  // SmartBettingPlatformSession.
  SmartBettingPlatformAccess* 平台访问() override { return this; }
  bool 已登录() const override { return m_login.已登录(); }
  QString 选中平台() const override;
  void 清空执行快照缓存() override { m_refresh.清空执行快照缓存(); }
  void 安排只读刷新(bool 含账户摘要) override;
  void 工作页签活动变化(bool 在前台) override { m_refresh.工作页签活动变化(在前台); }
  void 推进运行代次() override;
  void 停止后台工作() override;
  void 请求线路故障切换(std::function<void(bool switched)> done) override;
  bool 开始故障换线测速() override { return m_lines.开始故障换线测速(); }
  bool 线路测速进行中() const override { return m_lines.测速进行中(); }
  void 同步开奖脉冲(bool 立即, const QString& 原因) override {
    if (m_live.同步开奖脉冲) m_live.同步开奖脉冲(立即, 原因);
  }

  // The page's issue, draw and readiness side.
  void 设置实时监听(LiveListener listener) { m_live = std::move(listener); }

  // SmartBettingPlatformAccess.
  SmartBettingPlatformSnapshot 当前快照() const override;
  std::shared_ptr<PlatformAdapter> 适配器() const override;
  PlatformRequestScheduler& 请求调度() const override { return *m_sources.scheduler; }
  std::shared_ptr<const PlatformAccountSummary> 账户摘要() const override;
  QString 扣款钱包() const override;
  QString 计价单位() const override;
  QString 登录账号() const override { return m_login.登录账户(); }
  std::optional<PlatformIssueSnapshot> 最新期号快照() const override;
  std::optional<qint64> 当前期剩余秒() const override;

  // SmartBettingPlatformSessionState.
  const QString& 登录平台() const override { return m_login.登录平台(); }
  const QString& 登录线路() const override { return m_login.登录线路(); }
  const QString& 登录账户() const override { return m_login.登录账户(); }
  QString 当前彩种() const override;
  quint64 运行代次() const override { return m_generation; }
  bool 释放中() const override { return m_disposing; }
  void 迁移登录线路(const QString& line_id) override { m_login.迁移线路(line_id); }
  const LiveListener& 实时监听() const override { return m_live; }

  // The parts, for the panel's controls and the page's tests.
  SmartBettingPlatformLogin& 登录部分() { return m_login; }
  SmartBettingPlatformLineChoice& 线路部分() { return m_lines; }
  SmartBettingPlatformRefresh& 刷新部分() { return m_refresh; }

 private:
  SmartBettingPlatformPanel& m_panel;
  std::function<QString()> m_current_lottery;
  SmartBettingPlatformSources m_sources;
  bool m_disposing = false;
  quint64 m_generation = 0;
  LiveListener m_live;
  // Built in this order: each part takes the faces of the ones before.
  SmartBettingPlatformRefresh m_refresh;
  SmartBettingPlatformLineChoice m_lines;
  SmartBettingPlatformLogin m_login;
};
