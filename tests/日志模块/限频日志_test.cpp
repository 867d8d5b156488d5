#include "日志模块/限频日志.h"

#include "common/时钟工具.h"

#include <spdlog/sinks/ringbuffer_sink.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(限频日志, RepeatsWithinTheIntervalAreCountedOnTheNextLine) {
  double now = 1000.0;
  const 时钟::测试单调时钟 clock([&now] { return now; });
  const auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
  sink->set_pattern("%v");
  const 日志器 logger = std::make_shared<spdlog::logger>("限频测试", sink);
  限频日志 limiter(60.0);

  // A service down for 106 s, asked twice a second.
  int written = 0;
  for (int tick = 0; tick < 212; ++tick) {
    written += limiter.警告(logger, "中央数据服务连接失败：{}", "连接被拒绝") ? 1 : 0;
    now += 0.5;
  }
  // Another text is a kind of its own and is not held back.
  EXPECT_TRUE(limiter.警告(logger, std::string("另一种警告")));

  std::vector<std::string> lines = sink->last_formatted();
  for (std::string& line : lines) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
      line.pop_back();
    }
  }
  EXPECT_EQ(written, 2);
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[0], "中央数据服务连接失败：连接被拒绝");
  EXPECT_EQ(lines[1],
            "中央数据服务连接失败：连接被拒绝（此前60秒内同样的警告另有119次未重复记录）");
  EXPECT_EQ(lines[2], "另一种警告");
}
