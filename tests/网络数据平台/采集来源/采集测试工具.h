#pragma once

#include "fakes/公开开奖来源仿真.h"
#include "网络数据平台/ssl_context_utils.h"
#include "网络数据平台/采集异常.h"

#include <gtest/gtest.h>

#include <functional>

// Collectors build their HTTP client per read, so the test CA is trusted by
// pointing the shipped bundle at it for the duration of a test.
class 采集来源测试 : public ::testing::Test {
 protected:
  void SetUp() override {
    ssl_context_utils::设置CA证书包路径覆盖(公开开奖来源仿真::测试根证书路径());
  }
  void TearDown() override { ssl_context_utils::设置CA证书包路径覆盖(std::nullopt); }
};

// The collection error that `action` raises (a failed expectation when none).
inline 采集异常 捕获采集异常(const std::function<void()>& action) {
  try {
    action();
  } catch (const 采集异常& error) {
    return error;
  }
  ADD_FAILURE() << "no collection error";
  return 采集异常(采集错误种类::未知异常, QStringLiteral("无"));
}

inline QString 消息(const 采集异常& error) { return QString::fromUtf8(error.what()); }
