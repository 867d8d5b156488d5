#include "网络数据平台/user_data_service_config.h"

#include "support/test_runtime.h"

#include <gtest/gtest.h>

namespace {

// Every case starts from a clean environment for the four variables.
class 配置环境 : public ::testing::Test {
 protected:
  ScopedEnv url{"VELQUA_CENTRAL_API_URL", QString()};
  ScopedEnv old_url{"Velqua中央数据API地址", QString()};
  ScopedEnv key{"VELQUA_CENTRAL_API_KEY", QString()};
  ScopedEnv old_key{"Velqua中央数据API密钥", QString()};
};

TEST_F(配置环境, 只有旧地址变量时取它且来源为开发环境变量) {
  qputenv("Velqua中央数据API地址", "https://old.example");
  const auto config = 读取用户数据服务配置();
  EXPECT_EQ(config.服务器地址, QStringLiteral("https://old.example"));
  EXPECT_EQ(config.配置来源, QStringLiteral("开发环境变量"));
}

TEST_F(配置环境, 空白的新地址变量让位给旧变量) {
  qputenv("VELQUA_CENTRAL_API_URL", "   ");
  qputenv("Velqua中央数据API地址", "https://old.example");
  EXPECT_EQ(读取用户数据服务配置().服务器地址, QStringLiteral("https://old.example"));
}

TEST_F(配置环境, 新变量优先且密钥去掉空白) {
  qputenv("VELQUA_CENTRAL_API_URL", " https://new.example ");
  qputenv("Velqua中央数据API地址", "https://old.example");
  qputenv("VELQUA_CENTRAL_API_KEY", "  k-123  ");
  qputenv("Velqua中央数据API密钥", "old-key");
  const auto config = 读取用户数据服务配置();
  EXPECT_EQ(config.服务器地址, QStringLiteral("https://new.example"));
  EXPECT_EQ(config.访问密钥, QStringLiteral("k-123"));
  EXPECT_TRUE(config.是否可下载());
  EXPECT_TRUE(是否具备中央数据下载配置());
}

TEST_F(配置环境, 没有地址时用内置常量) {
  const auto config = 读取用户数据服务配置();
  EXPECT_EQ(config.服务器地址, QString::fromUtf8(内置官方中央数据API地址));
  if (config.服务器地址.isEmpty()) {
    EXPECT_EQ(config.配置来源, QStringLiteral("未内置官方服务"));
  } else {
    EXPECT_EQ(config.配置来源, QStringLiteral("内置官方服务"));
  }
  EXPECT_FALSE(config.是否可下载());
  EXPECT_EQ(config.接口版本, QStringLiteral("v1"));
  EXPECT_DOUBLE_EQ(config.请求超时秒, 35.0);
}

TEST_F(配置环境, 有地址没有凭证不可下载) {
  qputenv("VELQUA_CENTRAL_API_URL", "https://new.example");
  const auto config = 读取用户数据服务配置();
  EXPECT_TRUE(config.是否有服务器地址());
  EXPECT_FALSE(config.是否有访问凭证());
  EXPECT_FALSE(config.是否可下载());
  EXPECT_FALSE(是否具备中央数据下载配置());
}

TEST_F(配置环境, 只有密钥不算可用配置) {
  qputenv("VELQUA_CENTRAL_API_KEY", "k");
  if (QString::fromUtf8(内置官方中央数据API地址).isEmpty()) {
    EXPECT_FALSE(是否具备中央数据下载配置());
  }
}

}  // namespace
