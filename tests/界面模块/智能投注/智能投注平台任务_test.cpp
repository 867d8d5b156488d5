/*
 * Checks how the platform task functions report work that could not be done: a login that waits
 * too long for its turn, tasks without an adapter, and a refresh with no lottery or no mapping for
 * it. The functions are called directly with an input and a pair of adapter and scheduler, and the
 * reason comes back in the result. The login tests also check that the caller's secrets are wiped
 * on these early exits.
 */
#include "界面模块/智能投注/智能投注平台任务.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace 智能投注平台任务_test {

// Every look at the clock is five seconds later, so a queued request gives up at once.
class 跳跃时钟 final : public SchedulerClock {
 public:
  // fetch_add returns the old value, so adding 5 again gives the new one: 5, 10, 15 and so on. It
  // is atomic because the worker thread reads the clock too.
  double now() const override { return m_now.fetch_add(5.0) + 5.0; }
  void wait(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
            double) const override {
    // Ignores the asked-for time and sleeps about a millisecond, so a queued request soon looks at
    // the clock again and finds its time used up.
    condition.wait_for(lock, std::chrono::milliseconds(1));
  }

 private:
  mutable std::atomic<double> m_now{0.0};
};

PlatformProfile profile() {
  PlatformProfile p;
  p.platform_id = QStringLiteral("blueprint");
  p.display_name = QStringLiteral("蓝图平台");
  return p;
}

TEST(PlatformTasks, 登录排队超时是无结果且密码已清零) {
  PlatformRequestScheduler scheduler({}, std::make_shared<跳跃时钟>());
  PlatformAdapter adapter(profile());
  SmartBettingLoginInput input;
  input.stamp = {7, 3, QStringLiteral("blueprint"), QStringLiteral("l0")};
  input.account = QStringLiteral("player01");
  input.password = PlatformSecret(QStringLiteral("pw-Secret-77"));
  input.verification_values.emplace_back(QStringLiteral("valid"),
                                         PlatformSecret(QStringLiteral("2##小明")));
  SmartBettingLoginResult result;
  {
    // A submit holds the platform's only turn meanwhile.
    auto busy = scheduler.lease(QStringLiteral("blueprint"), PlatformRequestLane::Submit);
    // The login runs on a second thread while this one keeps the lease. Joining inside the block
    // makes sure busy is still held when the login gives up.
    std::thread worker([&] { result = run_platform_login(input, {&adapter, &scheduler}); });
    worker.join();
  }
  EXPECT_EQ(result.stamp, input.stamp);
  EXPECT_FALSE(result.login_result.has_value());
  EXPECT_EQ(result.failure, SmartBettingTaskFailure::队列超时);
  EXPECT_EQ(smart_betting_task_failure_word(result.failure),
            QStringLiteral("PlatformRequestQueueTimeout"));
  EXPECT_TRUE(input.password.empty());
  EXPECT_TRUE(input.verification_values.empty());
}

TEST(PlatformTasks, 缺少适配器的任务各自记下) {
  SmartBettingLoginInput login;
  login.password = PlatformSecret(QStringLiteral("pw"));
  const SmartBettingLoginResult l = run_platform_login(login, {});
  EXPECT_EQ(l.failure, SmartBettingTaskFailure::适配器缺失);
  EXPECT_EQ(smart_betting_task_failure_word(l.failure), QStringLiteral("AdapterMissing"));
  // The password is wiped even though no login was tried.
  EXPECT_TRUE(login.password.empty());
  EXPECT_TRUE(run_platform_readonly_refresh({}, {}).adapter_missing);
  EXPECT_TRUE(run_platform_line_measurement({}, {}).adapter_missing);
}

TEST(PlatformTasks, 只读刷新没有彩种或映射时不读期号) {
  PlatformRequestScheduler scheduler;
  PlatformAdapter adapter(profile());
  SmartBettingReadonlyInput input;
  input.stamp.platform_id = QStringLiteral("blueprint");
  // Leaves the account part out, so the skip reason for the issue is what the test looks at.
  input.include_account = false;
  EXPECT_EQ(run_platform_readonly_refresh(input, {&adapter, &scheduler}).issue_skip,
            SmartBettingIssueSkip::缺少彩种);
  input.lottery_code = QStringLiteral("cqssc");
  const SmartBettingReadonlyResult unmapped =
      run_platform_readonly_refresh(input, {&adapter, &scheduler});
  EXPECT_EQ(unmapped.issue_skip, SmartBettingIssueSkip::无映射);
  EXPECT_FALSE(unmapped.issue_snapshot.has_value());
}

}  // namespace 智能投注平台任务_test
