/*
 * Checks which CA certificates a new TLS context uses: those of a bundle file when it loads, the
 * system store when the file is missing or broken. The tests steer this through a path override
 * that the fixture clears after each one. The two fallbacks differ only in logging, so a ring
 * buffer sink is attached to the module's logger to tell them apart.
 */
#include "网络数据平台/ssl_context_utils.h"

#include "fakes/fake_central_service.h"
#include "runtime_paths.h"
#include "support/test_runtime.h"

#include <QFile>

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "日志模块/日志工具.h"

namespace {

class 证书包覆盖 : public ::testing::Test {
 protected:
  void TearDown() override { ssl_context_utils::设置CA证书包路径覆盖(std::nullopt); }
};

TEST_F(证书包覆盖, 程序自带证书包存在且可加载) {
  // The source tree holds the bundle that the packaged build copies beside the program.
  runtime_paths::set_packaged_override_for_tests(false);
  // A failed ASSERT returns from the test at once; restoring in a destructor keeps the override
  // from leaking into later tests.
  struct restore {
    ~restore() { runtime_paths::set_packaged_override_for_tests(std::nullopt); }
  } restore_kind;
  const QString path = 读取内置CA证书包路径();
  ASSERT_FALSE(path.isEmpty());
  const auto context = 创建内置CA证书SSL上下文();
  EXPECT_FALSE(context->使用系统证书库());
  EXPECT_EQ(context->证书包路径, path);
}

TEST_F(证书包覆盖, 缺失的证书包回退系统证书库且不告警) {
  ssl_context_utils::设置CA证书包路径覆盖(test_runtime::fresh_dir("certs") + "/missing.pem");
  EXPECT_TRUE(读取内置CA证书包路径().isEmpty());
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
  auto logger = 获取日志器("网络数据平台.ssl_context_utils");
  // The logger is shared, so the sink is attached around this one call only; pop_back() relies on
  // it still being the last sink.
  logger->sinks().push_back(sink);
  EXPECT_TRUE(创建内置CA证书SSL上下文()->使用系统证书库());
  logger->sinks().pop_back();
  EXPECT_TRUE(sink->last_formatted().empty());
}

TEST_F(证书包覆盖, 损坏的证书包告警并回退系统证书库) {
  const QString path = test_runtime::fresh_dir("certs") + "/broken.pem";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The PEM markers are present but the body is not base64. The path lookup still returns this
  // file, so the failure appears only when the context is built.
  file.write("-----BEGIN CERTIFICATE-----\nnot base64 at all\n-----END CERTIFICATE-----\n");
  file.close();
  ssl_context_utils::设置CA证书包路径覆盖(path);
  EXPECT_EQ(读取内置CA证书包路径(), path);
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
  auto logger = 获取日志器("网络数据平台.ssl_context_utils");
  logger->sinks().push_back(sink);
  EXPECT_TRUE(创建内置CA证书SSL上下文()->使用系统证书库());
  logger->sinks().pop_back();
  const auto lines = sink->last_formatted();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("内置 CA 证书包加载失败，回退系统证书库：路径="), std::string::npos);
}

TEST_F(证书包覆盖, 测试根证书可作为自带证书包) {
  ssl_context_utils::设置CA证书包路径覆盖(中央数据服务仿真::测试根证书路径());
  const auto context = 创建内置CA证书SSL上下文();
  EXPECT_FALSE(context->使用系统证书库());
  EXPECT_TRUE(context->信任根证书PEM.contains("BEGIN CERTIFICATE"));
}

}  // namespace
