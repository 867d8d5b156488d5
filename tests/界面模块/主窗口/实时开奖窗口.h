#pragma once

#include "fakes/fake_central_service.h"
#include "support/test_runtime.h"
#include "界面模块/主窗口/主窗口.h"
#include "界面模块/主窗口/工作页签控制Mixin.h"
#include "网络数据平台/issue_sequence.h"
#include "网络数据平台/realtime_draw_schedule.h"

#include <QStringList>
#include <QTest>

// The running program fed by the loopback central service (plain http):
// a draw database and a user-data folder of its own (the schemes, plans and
// records a run stores never meet another test's, nor a repeat's), the
// service's address and key, no public
// fast lane, and a one-minute lottery whose history ends one issue before
// the current one. History draws carry the last five digits of their issue.
class 实时开奖环境 {
 public:
  static inline const QString k彩种 = QStringLiteral("trx_ffc");

  explicit 实时开奖环境(const QString& folder, int history = 10000)
      : m_folder(test_runtime::fresh_dir(folder)),
        m_database("VELQUA_DATA_PLATFORM_DB_PATH", m_folder + "/lottery_data.sqlite3"),
        m_user_data("VELQUA_USER_DATA_DIR", m_folder + "/user_data"),
        m_url("VELQUA_CENTRAL_API_URL", m_service.地址()),
        m_key("VELQUA_CENTRAL_API_KEY", QStringLiteral("test-key")),
        m_no_public("VELQUA_DISABLE_TRX_CLIENT_FAST_LANE", QStringLiteral("yes")) {
    QString issue = realtime_draw_schedule::read_realtime_draw_state(k彩种, 60).expected_issue;
    for (int i = 0; i < history; ++i) {
      issue = issue_sequence::increment_issue_number(k彩种, issue, -1);
      m_history.prepend(issue);
    }
    for (const QString& each : m_history) 发布(each);
  }

  中央数据服务仿真& 服务() { return m_service; }
  const QStringList& 历史期号() const { return m_history; }

  // A draw on the service: the issue's own digits unless given.
  void 发布(const QString& issue, QString digits = {}) {
    if (digits.isEmpty()) digits = issue.right(5);
    QStringList parts;
    for (const QChar c : digits) parts << QString(c);
    m_service.添加记录(k彩种.toStdString(), issue.toStdString(), parts.join(',').toStdString());
  }

  // A window that neither ends the process nor asks how to close.
  static MainWindow::可替换部件 窗口部件() {
    MainWindow::可替换部件 parts;
    parts.窗口控制.结束程序 = [] {};
    parts.窗口控制.读取关闭记忆 = [] { return QStringLiteral("exit"); };
    return parts;
  }

  // Switches the window to the lottery and waits for its history to be ready.
  static bool 准备彩种(MainWindow& window) {
    window.switch_lottery(k彩种);
    return QTest::qWaitFor(
        [&] {
          const auto state = window.彩种切换().彩种历史数据准备状态(k彩种);
          return state && state->状态 == 历史准备阶段::已完成;
        },
        60000);
  }

  // The first work tab showing a page of that type.
  template <class Page>
  static Page* 页签页面(MainWindow& window) {
    for (int i = 0; i < window.页签状态().数量(); ++i) {
      if (auto* page = dynamic_cast<Page*>(window.工作页签控制().状态().页面(i))) return page;
    }
    return nullptr;
  }

 private:
  中央数据服务仿真 m_service{中央数据服务仿真::证书模式::明文HTTP};
  QString m_folder;
  ScopedEnv m_database;
  ScopedEnv m_user_data;
  ScopedEnv m_url;
  ScopedEnv m_key;
  ScopedEnv m_no_public;
  QStringList m_history;
};
