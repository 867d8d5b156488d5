#pragma once

// The draw sync's rules driven on virtual time: every single shot of the sync
// goes through the injected delay, the monotonic clock and the performance
// guard read the same virtual clock, and the network tasks are scripted.
#include "界面模块/主窗口/开奖数据自动同步Mixin.h"

#include "common/时钟工具.h"
#include "数据模块/彩票开奖配置.h"
#include "数据模块/数据管理器.h"
#include "界面模块/主窗口/PerformanceGuardMixin.h"
#include "界面模块/主窗口/主窗口.h"
#include "界面模块/主窗口/数据准备对话框.h"
#include "界面模块/主窗口/状态栏文字记录.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/顶部栏/融合顶部栏.h"
#include "网络数据平台/issue_sequence.h"
#include "网络数据平台/realtime_draw_schedule.h"
#include "网络数据平台/中央数据HTTP来源.h"
#include "网络数据平台/开奖数据下载任务参数.h"
#include "网络数据平台/数据模型.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>

namespace 开奖同步分阶段测试_文件 {

// A daily lottery: no watchdog runs beside the scripted tasks.
const QString k彩种 = QStringLiteral("fc3d");

// The sync's single shots on a clock the test moves.
class 虚拟时间 {
 public:
  虚拟时间() : m_clock([this] { return 秒(); }) {}
  开奖同步延时器 延时器() {
    return [this](int ms, std::function<void()> action) {
      m_shots.push_back({m_ms + std::max(0, ms), m_seq++, std::move(action)});
    };
  }
  double 秒() const { return 5000.0 + static_cast<double>(m_ms) / 1000.0; }
  qint64 毫秒() const { return m_ms; }
  // Runs every shot due within `ms`, each at its own time, in order.
  void 推进(qint64 ms) {
    const qint64 end = m_ms + ms;
    for (;;) {
      auto next = m_shots.end();
      for (auto it = m_shots.begin(); it != m_shots.end(); ++it) {
        if (it->due <= end && (next == m_shots.end() || it->due < next->due ||
                               (it->due == next->due && it->seq < next->seq))) {
          next = it;
        }
      }
      if (next == m_shots.end()) {
        break;
      }
      m_ms = next->due;
      std::function<void()> action = std::move(next->action);
      m_shots.erase(next);
      action();
      if (after_shot) {
        after_shot();
      }
    }
    m_ms = end;
  }
  std::function<void()> after_shot;

 private:
  struct 单次 {
    qint64 due;
    quint64 seq;
    std::function<void()> action;
  };
  std::vector<单次> m_shots;
  qint64 m_ms = 0;
  quint64 m_seq = 0;
  时钟::测试单调时钟 m_clock;
};

// Local draws: a count and the newest issue, settable by the test.
class 分阶段读取源 final : public 开奖记录读取源 {
 public:
  std::vector<标准开奖记录> 读取最新开奖记录(const QString& code, int) const override {
    std::lock_guard lock(mutex);
    if (newest.isEmpty()) {
      return {};
    }
    return {标准开奖记录(code, newest, QStringLiteral("1,2,3,4,5"), {}, {}, {}, {}, {}, {},
                         QStringLiteral("正式"), {})};
  }
  std::vector<标准开奖记录> 读取历史窗口开奖记录(const QString& code, int n) const override {
    return 读取最新开奖记录(code, n);
  }
  std::optional<qint64> 统计开奖记录数量(const QString&) const override {
    std::lock_guard lock(mutex);
    return count;
  }
  void 设置(const QString& issue, qint64 n = 10000) {
    std::lock_guard lock(mutex);
    newest = issue;
    count = n;
  }

  mutable std::mutex mutex;
  QString newest;
  qint64 count = 10000;
};

虚拟时间* g_time = nullptr;

class 分阶段页面 : public BaseModule {
 public:
  QList<qint64> times;
  QList<页面刷新上下文> updates;
  void update_data(const 页面刷新上下文& context) override {
    times << g_time->毫秒();
    updates << context;
  }

 protected:
  void init_ui() override {}
};

// Trend pages here show the issue the test puts on them.
class 分阶段开奖同步面 : public 主窗口开奖同步面 {
 public:
  using 主窗口开奖同步面::主窗口开奖同步面;
  QString 页面显示最新期号(BaseModule* page) const override {
    return page->property("shown_issue").toString();
  }
  // What the preparation dialog was given, in order.
  struct 准备显示 {
    int 进度;
    QString 文本;
    历史准备阶段 状态;
  };
  QList<准备显示> preparation;
  void 显示彩种数据准备状态(const QString& name, qint64 local, int target, int progress,
                            const QString& text, bool low, 历史准备阶段 state) override {
    preparation << 准备显示{progress, text, state};
    主窗口开奖同步面::显示彩种数据准备状态(name, local, target, progress, text, low, state);
  }
};

// A fast-lane result with the given status, counts and newest issue.
inline 快车道结果 车道结果(const char* status, int added = 0, int same = 0,
                           const char* latest = "") {
  快车道结果 result;
  result.运行状态 = QString::fromUtf8(status);
  result.新增条数 = added;
  result.相同条数 = same;
  result.最新本地期号 = QString::fromUtf8(latest);
  return result;
}

// What the fast lane's scripted task does: answer, fail or hang.
struct 快车道剧本 {
  std::mutex mutex;
  QList<std::function<快车道结果(const 取消令牌&)>> answers;
  std::atomic<int> started{0};
  快车道结果 下一个(const 取消令牌& token) {
    ++started;
    std::function<快车道结果(const 取消令牌&)> answer;
    {
      std::lock_guard lock(mutex);
      if (!answers.isEmpty()) {
        answer = answers.takeFirst();
      }
    }
    return answer ? answer(token) : 车道结果("无数据");
  }
  void 加入(std::function<快车道结果(const 取消令牌&)> answer) {
    std::lock_guard lock(mutex);
    answers << std::move(answer);
  }
};

// A scripted answer that hangs until `release` is set, then gives `payload`.
std::function<快车道结果(const 取消令牌&)> 挂起直到(std::atomic<bool>& release,
                                                    快车道结果 payload) {
  return [&release, payload = std::move(payload)](const 取消令牌&) {
    while (!release.load()) {
      QThread::msleep(5);
    }
    return payload;
  };
}

class 开奖同步分阶段Test : public ::testing::Test {
 protected:
  void SetUp() override {
    g_time = &time;
    页面注册表::instance().reset_for_tests();
    for (const QString& name : 功能页面加载Mixin::功能页面顺序) {
      页面注册表::instance().注册(功能页面单元(name), name + QStringLiteral("模块"),
                                  页面工厂Of<分阶段页面>());
    }
    source = std::make_shared<分阶段读取源>();
    MainWindow::可替换部件 parts;
    parts.窗口控制.结束程序 = [] {};
    parts.窗口控制.读取关闭记忆 = [] { return QStringLiteral("exit"); };
    parts.开奖同步.延时器 = time.延时器();
    parts.开奖同步.中央服务已配置 = [this] { return central; };
    parts.开奖同步.历史样本准备最短展示毫秒 = hold_ms;
    parts.开奖同步.开奖最新同步执行 = [script = script](const 开奖数据下载任务参数&,
                                                        const 取消令牌& token) {
      return script->下一个(token);
    };
    parts.开奖同步.开奖自动同步执行 = [this](const 开奖数据下载任务参数& params,
                                             const 取消令牌& token) {
      return history(params, token);
    };
    parts.开奖同步面 = [this](窗口公共接口& w, 窗口部件接口& p, 主窗口开奖同步面::协作者 with) {
      auto made = std::make_unique<分阶段开奖同步面>(w, p, with);
      face = made.get();
      return made;
    };
    window = std::make_unique<MainWindow>(
        std::make_unique<DataManager>(std::make_shared<桌面开奖查询服务>(source, 彩票配置())),
        nullptr, std::move(parts));
    window->性能保护()->set_clock_for_tests([this] { return time.秒(); });
    status = std::make_unique<状态栏文字记录>(window->statusBar());
    sync().界面刷新().设置VelquaAI钩子({[this](const QString&) { ai_refreshes << time.毫秒(); },
                                        [this](const QString&) { baselines << time.毫秒(); }});
    window->show();
  }
  void TearDown() override {
    status.reset();
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    页面注册表::instance().reset_for_tests();
    g_time = nullptr;
  }
  开奖数据自动同步Mixin& sync() { return window->开奖数据自动同步(); }
  开奖界面刷新Mixin& refresh() { return sync().界面刷新(); }
  开奖最新快车道Mixin& lane() { return sync().快车道(); }
  工作页签控制Mixin& tabs() { return window->工作页签控制(); }
  分阶段页面* page(int position) { return dynamic_cast<分阶段页面*>(tabs().状态().页面(position)); }
  void waitReads() {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !window->有待完成读取() && 后台任务::活动任务数() == 0; }, 5000));
  }
  // The lottery chosen with its history in place; the switch's own fast-lane
  // check has answered.
  void chooseReady() {
    source->设置(QStringLiteral("2026300"));
    window->switch_lottery(k彩种);
    waitReads();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lane().运行中(); }, 5000));
    if (window->页面容器().数据准备对话框() != nullptr) {
      window->页面容器().数据准备对话框()->hide();
    }
  }
  void open(int index) {
    tabs().on_tab_clicked(index);
    waitReads();
  }
  // The status texts shown since the last restart of the record.
  bool shown(const QString& text) { return status->显示过(text); }
  bool topShows(const QString& issue) {
    for (const QLabel* label : window->顶部栏()->findChildren<QLabel*>()) {
      if (label->text().contains(issue)) {
        return true;
      }
    }
    return false;
  }
  static 桌面开奖记录行 row(const QString& issue) {
    桌面开奖记录行 r;
    r.期号 = issue;
    r.开奖号码 = QStringLiteral("1 2 3 4 5");
    return r;
  }
  // Pumps the queued deliveries of finished tasks.
  void deliver() {
    waitReads();
    QCoreApplication::processEvents();
  }

  虚拟时间 time;
  std::shared_ptr<分阶段读取源> source;
  std::shared_ptr<快车道剧本> script = std::make_shared<快车道剧本>();
  std::function<开奖数据下载结果(const 开奖数据下载任务参数&, const 取消令牌&)> history =
      [](const 开奖数据下载任务参数&, const 取消令牌&) { return 开奖数据下载结果{}; };
  bool central = false;
  std::optional<int> hold_ms;
  std::unique_ptr<MainWindow> window;
  分阶段开奖同步面* face = nullptr;
  std::unique_ptr<状态栏文字记录> status;
  QList<qint64> ai_refreshes;
  QList<qint64> baselines;
};

}  // namespace 开奖同步分阶段测试_文件
