// The history channel of the draw sync: retries, repeated requests, the
// queue of waiting requests and how the preparation is shown.
#include "界面模块/主窗口/开奖数据自动同步Mixin.h"

#include "界面模块/主窗口/开奖同步分阶段夹具.h"

namespace 开奖同步分阶段测试_文件 {

// Plain-number issues: no watchdog beside the scripted history channel.
const QString k台湾 = QStringLiteral("tw_5fc");

struct 历史剧本 {
  std::mutex mutex;
  QStringList sources;  // 任务来源 of each history-channel task, in order
  std::function<开奖数据下载结果(const 开奖数据下载任务参数&)> answer;
};

class 开奖历史通道Test : public 开奖同步分阶段Test {
 protected:
  void SetUp() override {
    central = true;
    history = [plan = plan](const 开奖数据下载任务参数& params, const 取消令牌&) {
      {
        std::lock_guard lock(plan->mutex);
        plan->sources << params.任务来源;
      }
      if (params.请求.下载模式 == 开奖下载模式::服务器最新检测) {
        开奖数据下载结果 none;
        none.运行状态 = 下载运行状态::已是最新;
        return none;
      }
      return plan->answer(params);
    };
    开奖同步分阶段Test::SetUp();
  }
  int historyTasks() {
    std::lock_guard lock(plan->mutex);
    return static_cast<int>(plan->sources.count(QStringLiteral("彩种切换自动同步")));
  }
  // Runs the channel: deliveries and due shots, until it is idle.
  void settle(qint64 ms) {
    for (qint64 step = 0; step < ms; step += 100) {
      deliver();
      time.推进(100);
    }
    deliver();
  }
  QString state() {
    const auto record = window->彩种切换().彩种历史数据准备状态(k台湾);
    return record ? 历史准备阶段文本(record->状态) : QString();
  }
  static 开奖数据下载结果 已是最新() {
    开奖数据下载结果 r;
    r.运行状态 = 下载运行状态::已是最新;
    return r;
  }
  // A forced history request for 台湾5分彩 with 5000 draws stored, marked "首个".
  void 首个历史请求() {
    source->设置(QStringLiteral("115000001"), 5000);
    sync().启动彩种开奖自动同步(k台湾, {}, true, 10000, QStringLiteral("最近期数"),
                                QStringLiteral("首个"));
  }

  std::shared_ptr<历史剧本> plan = std::make_shared<历史剧本>();
};

// While "准备中" a temporary error is retried twice, 2500 ms apart; the third
// failure ends in "失败" with the text the user sees. Other errors fail at once.
TEST_F(开奖历史通道Test, 临时网络错误重试两次后失败) {
  struct 用例 {
    const char* error;
    int attempts;
  };
  for (const 用例 c : {用例{"中央数据服务连接超时", 3}, 用例{"授权失败：请求超时", 1}}) {
    plan->answer =
        [error = QString::fromUtf8(c.error)](const 开奖数据下载任务参数&) -> 开奖数据下载结果 {
      // As the central source raises the service's own failure text.
      throw 中央数据服务错误(error, 中央服务应答故障类别(error));
    };
    {
      std::lock_guard lock(plan->mutex);
      plan->sources.clear();
    }
    source->设置(QStringLiteral("115000001"), 5000);
    status->重新开始();
    window->switch_lottery(k台湾);
    settle(2000);
    EXPECT_EQ(historyTasks(), 1) << c.error;
    settle(6000);
    EXPECT_EQ(historyTasks(), c.attempts) << c.error;
    EXPECT_EQ(state(), QStringLiteral("失败")) << c.error;
    EXPECT_TRUE(shown(QStringLiteral("台湾5分彩历史开奖数据未准备完成：") + c.error))
        << c.error << " " << status->说明();
    EXPECT_FALSE(window->彩种切换().彩种历史数据是否可用(k台湾, 10000, 5000));
  }
}

// "不足" is not a dead end: the window asks again, twice, on its own.
TEST_F(开奖历史通道Test, 不足时自动再请求) {
  plan->answer = [](const 开奖数据下载任务参数&) {
    开奖数据下载结果 r;
    r.运行状态 = 下载运行状态::部分成功;
    r.请求条数 = 10000;
    r.返回条数 = 5000;
    r.新增条数 = 0;
    return r;
  };
  source->设置(QStringLiteral("115000001"), 5000);
  window->switch_lottery(k台湾);
  settle(1000);
  EXPECT_EQ(state(), QStringLiteral("不足"));
  EXPECT_EQ(historyTasks(), 1);
  settle(8000);
  EXPECT_EQ(historyTasks(), 3);
  EXPECT_EQ(state(), QStringLiteral("不足"));
  EXPECT_EQ(window->彩种切换().彩种历史数据准备状态(k台湾)->说明,
            QStringLiteral("台湾5分彩历史开奖数据未通过权威复核：服务器本次返回5000期，目标最近"
                           "10000期；本地旧历史不会作为完成依据"));
}

// Tasks asked for while one runs wait in order: a newest-draw check goes
// first, a history request replaces the other waiting requests, and a second
// small request for a lottery already waiting is dropped.
TEST_F(开奖历史通道Test, 运行中请求的排队顺序) {
  std::atomic<bool> release{false};
  plan->answer = [&release](const 开奖数据下载任务参数&) {
    while (!release.load()) {
      QThread::msleep(5);
    }
    return 已是最新();
  };
  首个历史请求();
  ASSERT_TRUE(sync().有运行中任务());
  status->重新开始();
  const QString fc3d = QStringLiteral("fc3d");
  const QString pl3 = QStringLiteral("pl3");
  sync().启动彩种开奖自动同步(fc3d, {}, true, 50, QStringLiteral("最近期数"),
                              QStringLiteral("小1"));
  sync().启动彩种开奖自动同步(fc3d, {}, true, 30, QStringLiteral("最近期数"),
                              QStringLiteral("小2"));
  sync().启动彩种开奖自动同步(pl3, {}, true, 50, QStringLiteral("服务器最新检测"),
                              QStringLiteral("最新"));
  EXPECT_TRUE(status->显示过([](const QString& text) {
    return text.startsWith(QStringLiteral("台湾5分彩正在同步，稍后优先检测")) &&
           text.endsWith(QStringLiteral("最新开奖"));
  })) << status->说明();
  EXPECT_EQ(sync().待启动任务数(), 2);
  sync().启动彩种开奖自动同步(fc3d, {}, true, 10000, QStringLiteral("最近期数"),
                              QStringLiteral("历史"));
  EXPECT_EQ(sync().待启动任务数(), 2);  // the newest-draw check and the history request
  sync().启动彩种开奖自动同步(k台湾, {}, true, 10000, QStringLiteral("最近期数"),
                              QStringLiteral("重复"));
  EXPECT_TRUE(shown(QStringLiteral("台湾5分彩历史样本正在同步中，已避免重复请求服务器")))
      << status->说明();
  release = true;
  settle(2000);
  QStringList order;
  {
    std::lock_guard lock(plan->mutex);
    for (const QString& each : plan->sources) {
      if (each == QStringLiteral("首个") || each == QStringLiteral("小1") ||
          each == QStringLiteral("小2") || each == QStringLiteral("最新") ||
          each == QStringLiteral("历史") || each == QStringLiteral("重复")) {
        order << each;
      }
    }
  }
  EXPECT_EQ(order,
            (QStringList{QStringLiteral("首个"), QStringLiteral("最新"), QStringLiteral("历史")}));
}

// An unforced history request within 600 s of the last one for the lottery
// fetches nothing; a high-frequency lottery below the target then waits for
// the server check, saying so. After 600 s it fetches again.
TEST_F(开奖历史通道Test, 历史请求六百秒内不重复) {
  plan->answer = [](const 开奖数据下载任务参数&) { return 已是最新(); };
  首个历史请求();
  settle(1000);
  const auto tasks = [&] {
    std::lock_guard lock(plan->mutex);
    return static_cast<int>(plan->sources.count(QStringLiteral("再次")));
  };
  status->重新开始();
  time.推进(100000);  // 100 s later
  sync().启动彩种开奖自动同步(k台湾, {}, false, 10000, QStringLiteral("最近期数"),
                              QStringLiteral("再次"));
  settle(500);
  EXPECT_EQ(tasks(), 0);
  const QString waiting = QStringLiteral(
      "台湾5分彩高频彩历史开奖等待服务器复核：本地已有5000期，仍必须完成最近10000期服务器校验后"
      "才能分析");
  EXPECT_TRUE(shown(waiting)) << status->说明();
  ASSERT_TRUE(window->彩种切换().彩种历史数据准备状态(k台湾));
  EXPECT_EQ(window->彩种切换().彩种历史数据准备状态(k台湾)->状态, 历史准备阶段::不足);
  EXPECT_EQ(window->彩种切换().彩种历史数据准备状态(k台湾)->说明, waiting);
  time.推进(500000);
  sync().启动彩种开奖自动同步(k台湾, {}, false, 10000, QStringLiteral("最近期数"),
                              QStringLiteral("再次"));
  settle(500);
  EXPECT_EQ(tasks(), 1);
}

// With the full window stored, the switch first fills the newest gap: the
// lottery is ready at once, and the whole window is then checked against the
// server in the background while the user may already analyse.
TEST_F(开奖历史通道Test, 本地窗口已满时先补缺再后台复核) {
  std::atomic<bool> hold_check{true};
  plan->answer = [&hold_check](const 开奖数据下载任务参数& params) {
    if (params.任务来源 == QStringLiteral("彩种切换后台复核")) {
      while (hold_check.load()) {
        QThread::msleep(5);
      }
    }
    return 已是最新();
  };
  source->设置(QStringLiteral("115000001"), 10000);
  status->重新开始();
  window->switch_lottery(k台湾);
  // As settle() does, but the held check may stay in flight: time moves on
  // only once the work in flight before the deliveries has ended.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const bool idle = !window->有待完成读取() && 后台任务::活动任务数() == 0;
        QCoreApplication::processEvents();
        {
          std::lock_guard lock(plan->mutex);
          if (plan->sources.contains(QStringLiteral("彩种切换后台复核"))) return true;
        }
        if (idle) time.推进(100);
        return false;
      },
      60000));
  EXPECT_EQ(state(), QStringLiteral("已完成"));
  EXPECT_TRUE(window->彩种切换().彩种历史数据是否可用(k台湾, 10000, 10000));
  EXPECT_TRUE(
      shown(QStringLiteral("台湾5分彩最新开奖缺口已补齐，本地历史样本已就绪；确认后即可进入"
                           "分析，后台继续复核完整历史窗口")))
      << status->说明();
  ASSERT_NE(window->页面容器().数据准备对话框(), nullptr);
  EXPECT_EQ(window->页面容器().数据准备对话框()->progress_bar()->value(), 100);
  hold_check = false;
  settle(1000);
  std::lock_guard lock(plan->mutex);
  EXPECT_EQ(plan->sources,
            (QStringList{QStringLiteral("彩种切换加载补缺"), QStringLiteral("彩种切换后台复核")}));
}

class 准备最短展示Test : public 开奖同步分阶段Test {
 protected:
  void SetUp() override {
    hold_ms = 3000;
    开奖同步分阶段Test::SetUp();
  }
  分阶段开奖同步面::准备显示 last() const { return face->preparation.back(); }
  bool finishShown() const {
    for (const auto& shown : face->preparation) {
      if (shown.状态 == 历史准备阶段::已完成) {
        return true;
      }
    }
    return false;
  }
};

// With a minimum display time, a preparation that finishes at once keeps
// "准备中" on screen until the time is up and then shows its finish once; a
// restarted preparation drops the older finish; a forced finish is never held.
TEST_F(准备最短展示Test, 完成状态至少停留最短展示时间) {
  const QString name = 彩种显示名称(k台湾);
  const QString done = QStringLiteral("完成说明");
  source->设置(QStringLiteral("115000001"), 5000);
  sync().标记彩种历史数据准备中(k台湾, name, 5000);
  time.推进(1000);
  face->preparation.clear();
  sync()._更新彩种数据准备页面(k台湾, name, 100, done, 历史准备阶段::已完成);
  ASSERT_FALSE(face->preparation.isEmpty());
  EXPECT_EQ(last().状态, 历史准备阶段::准备中);
  EXPECT_EQ(last().进度, 99);
  EXPECT_EQ(last().文本, QStringLiteral("正在加载Velqua AI 分析引擎，历史开奖样本即将准备完成..."));
  // Asked again within the same start: still held, and finished only once.
  sync()._更新彩种数据准备页面(k台湾, name, 100, done, 历史准备阶段::已完成);
  time.推进(1999);
  EXPECT_FALSE(finishShown());
  time.推进(1);
  EXPECT_EQ(last().状态, 历史准备阶段::已完成);
  EXPECT_EQ(last().进度, 100);
  EXPECT_EQ(last().文本, done);
  time.推进(5000);
  int finishes = 0;
  for (const auto& shown : face->preparation) {
    finishes += shown.状态 == 历史准备阶段::已完成 ? 1 : 0;
  }
  EXPECT_EQ(finishes, 1);

  sync().标记彩种历史数据准备中(k台湾, name, 5000);
  time.推进(500);
  sync()._更新彩种数据准备页面(k台湾, name, 100, done, 历史准备阶段::已完成);
  time.推进(1000);
  sync().标记彩种历史数据准备中(k台湾, name, 5000);
  face->preparation.clear();
  time.推进(2500);
  EXPECT_FALSE(finishShown());

  sync()._更新彩种数据准备页面(k台湾, name, 100, done, 历史准备阶段::已完成, true);
  EXPECT_EQ(last().状态, 历史准备阶段::已完成);
}

}  // namespace 开奖同步分阶段测试_文件
