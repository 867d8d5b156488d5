#include "界面模块/智能投注/智能投注引擎宿主.h"

#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>

namespace 智能投注引擎宿主_test {

// Holds the engine thread at one move of a read's result (they come after
// the read and before the answer is posted back) until the test lets go.
struct Gate {
  explicit Gate(int at) : hold_at(at) {}
  const int hold_at;
  std::atomic<int> moves{0};
  std::atomic<bool> reached{false};
  std::latch release{1};
};

struct HeldResult {
  explicit HeldResult(std::shared_ptr<Gate> g) : gate(std::move(g)) {}
  HeldResult(const HeldResult&) = default;
  HeldResult(HeldResult&& other) noexcept : gate(std::move(other.gate)) {
    if (gate != nullptr && ++gate->moves == gate->hold_at) {
      gate->reached = true;
      gate->release.wait();
    }
  }
  std::shared_ptr<Gate> gate;
};

class SmartBettingEngineHostRead : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override {
    host.reset();
    ASSERT_TRUE(QTest::qWaitFor([] { return SmartBettingEngineHost::活动线程数() == 0; }, 20000));
  }
  std::unique_ptr<SmartBettingEngineHost> host =
      std::make_unique<SmartBettingEngineHost>(betting_engine_persistence::PersistenceOptions{});
};

// The page closes while the engine thread is handing a read back, at each
// step of the hand-over: the answer is dropped, and nothing reaches the
// deleted page.
TEST_P(SmartBettingEngineHostRead, 接收者在交回途中删掉时丢弃结果) {
  auto gate = std::make_shared<Gate>(GetParam());
  auto* receiver = new QObject();
  bool delivered = false;
  host->读取<HeldResult>(
      receiver, [gate](BettingEngine&) { return HeldResult(gate); },
      [&delivered](HeldResult) { delivered = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return gate->reached.load(); }, 20000));
  delete receiver;
  gate->release.count_down();

  // A later read to a live receiver comes back after whatever the first posted.
  QObject alive;
  bool later = false;
  host->读取<int>(
      &alive, [](BettingEngine&) { return 1; }, [&later](int) { later = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return later; }, 20000));
  EXPECT_FALSE(delivered);
}

INSTANTIATE_TEST_SUITE_P(交回的第几步, SmartBettingEngineHostRead, ::testing::Values(1, 2));

}  // namespace 智能投注引擎宿主_test
