#include "网络数据平台/请求地址.h"

#include "fakes/fake_central_service.h"
#include "网络数据平台/HTTP客户端.h"
#include "网络数据平台/central_data_status.h"
#include "网络数据平台/中央数据HTTP来源.h"
#include "网络数据平台/开奖数据下载服务.h"
#include "网络数据平台/用户数据服务配置.h"
#include "网络数据平台/软件更新客户端.h"
#include "网络数据平台/采集来源/奇趣统计采集器.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Spellings of this machine and of look-alikes, read the way libcurl reads
// them. Numeric IPv4 forms are normalised by libcurl and so reach 127.0.0.1;
// "127.0.0B1" is a DNS name to libcurl although other parsers see 127.0.0.1.
struct 拼写 {
  const char* 主机;  // between "http://" and ":<port>"
  bool 可用;
};
const 拼写 kSpellings[] = {
    {"127.0.0.1", true},
    {"127.1", true},
    {"2130706433", true},
    {"0x7f.0.0.1", true},
    {"0177.0.0.1", true},
    {"0x7f000001", true},
    {"127.000.000.001", true},
    {"localhost", true},
    {"LOCALHOST", true},
    {"127.0.0B1", false},
    {"127.0.0.1.", false},
    {"127.0.0.1%2e", false},
    // Percent-encoded hosts: decoded first, then read as libcurl connects.
    {"%32130706433", true},
    {"127.0.0.%31", true},
    {"%31%32%37.1", true},
    {"%31%30.0.0.1", false},
    {"%37f.0.0.1", false},
    {"localhost.", false},
    {"0", false},
    {"0.0.0.0", false},
    {"u:p@127.0.0.1", false},
    {"@127.0.0.1", false},
    {"user@localhost", false},
    {"[::ffff:127.0.0.1]", false},
    {"127.0.0.1.evil.example", false},
    {"127.0.0.256", false},
    {"10.0.0.1", false},
};

TEST(请求地址, 以libcurl的读法判定) {
  struct 用例 {
    const char* 地址;
    地址判定 期望;
  } cases[] = {
      {"https://central.example/api", 地址判定::可用},
      {"HTTPS://central.example", 地址判定::可用},
      {"https://u:p@central.example", 地址判定::含用户信息},
      {"https://:p@central.example", 地址判定::含用户信息},
      {"http://[::1]:80/", 地址判定::可用},
      {"http://[0:0:0:0:0:0:0:1]/", 地址判定::可用},
      {"http://[::2]/", 地址判定::明文非本机},
      {"http://127.0.0.1\\@evil.example/", 地址判定::含用户信息},
      {"http://central.example", 地址判定::明文非本机},
      {"ftp://127.0.0.1/", 地址判定::协议不支持},
      {"foo://127.0.0.1/", 地址判定::协议不支持},
      {"127.0.0.1:8080", 地址判定::无效},
      {"central.example", 地址判定::无效},
      {"", 地址判定::无效},
      {"http://127.0.0.1:99999/", 地址判定::无效},
  };
  for (const 用例& c : cases) {
    EXPECT_EQ(判定请求地址(QString::fromUtf8(c.地址)), c.期望) << c.地址;
  }
  for (const 拼写& s : kSpellings) {
    const QString address =
        QStringLiteral("http://") + QString::fromUtf8(s.主机) + QStringLiteral(":8080/x");
    EXPECT_EQ(是否可用请求地址(address), s.可用) << s.主机;
  }
  const auto normalised = 解析请求地址(QStringLiteral("http://0x7f.1:8/a"));
  ASSERT_TRUE(normalised);
  EXPECT_EQ(normalised->主机, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(normalised->规范文本, QStringLiteral("http://127.0.0.1:8/a"));
  const auto decoded = 解析请求地址(QStringLiteral("http://%32130706433:9/"));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->主机, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(decoded->规范文本, QStringLiteral("http://127.0.0.1:9/"));
}

// An address asked again, after others in between, is read as the first
// time: the same verdict and the same text for the connection, and a client
// request with it still goes where that reading leads. The rounds differ in
// the path's case only; the second pass reads what the first let go.
TEST(请求地址, 再次读取同一地址得到同一读法) {
  中央数据服务仿真 fake{中央数据服务仿真::证书模式::明文HTTP};
  const QString port = QString::number(fake.端口());
  for (int pass = 0; pass < 2; ++pass) {
    for (const 拼写& s : kSpellings) {
      for (int round = 0; round < 4; ++round) {
        const QString path =
            round % 2 == 0 ? QStringLiteral("/api/v1/health") : QStringLiteral("/api/v1/HEALTH");
        const QString address =
            QStringLiteral("http://") + QString::fromUtf8(s.主机) + QLatin1Char(':') + port + path;
        EXPECT_EQ(是否可用请求地址(address), s.可用) << s.主机 << " round " << round;
        const auto reading = 解析请求地址(address);
        if (s.可用) {
          ASSERT_TRUE(reading) << s.主机;
          EXPECT_TRUE(reading->规范文本.endsWith(QLatin1Char(':') + port + path)) << s.主机;
        }
        fake.清空请求记录();
        HTTP请求 request;
        request.地址 = address;
        request.超时秒 = 5;
        try {
          HTTP客户端().执行(request);
        } catch (const std::exception&) {
          // a refused spelling: only what reached the fake counts
        }
        const auto seen = fake.请求记录();
        ASSERT_EQ(seen.size(), s.可用 ? 1u : 0u) << s.主机 << " round " << round;
        if (s.可用) {
          EXPECT_EQ(seen[0].原始目标, path.toStdString()) << s.主机;
        }
      }
    }
  }
}

// Every client entry point, asked with each spelling of a plain-http
// loopback fake: an allowed spelling reaches the fake, a refused one never
// opens a connection (not even to send a request without a credential).
class 入口地址检查 : public ::testing::Test {
 protected:
  QString spelled(const 拼写& s) const {
    // Joined, not QString::arg: "%2e" is part of one spelling.
    return QStringLiteral("http://") + QString::fromUtf8(s.主机) + QLatin1Char(':') +
           QString::number(fake.端口());
  }
  void 对每种拼写(const char* 入口, const std::function<void(const QString&)>& call) {
    for (const 拼写& s : kSpellings) {
      fake.清空请求记录();
      try {
        call(spelled(s));
      } catch (const std::exception&) {
        // Refusals and the fake's unscripted answers alike: only what
        // reached the listener counts.
      }
      EXPECT_EQ(!fake.请求记录().empty(), s.可用) << 入口 << " " << s.主机;
    }
  }
  用户数据服务配置 user_config(const QString& address) const {
    用户数据服务配置 config;
    config.服务器地址 = address;
    config.访问密钥 = QStringLiteral("secret-key");
    config.请求超时秒 = 5;
    return config;
  }
  中央数据HTTP来源配置 source_config(const QString& address) const {
    中央数据HTTP来源配置 config;
    config.服务器地址 = address;
    config.访问密钥 = QStringLiteral("secret-key");
    config.请求超时秒 = 5;
    config.历史请求超时秒 = 5;
    config.请求重试次数 = 0;
    return config;
  }

  中央数据服务仿真 fake{中央数据服务仿真::证书模式::明文HTTP};
};

TEST_F(入口地址检查, 状态检查) {
  对每种拼写("status", [&](const QString& address) {
    const auto result = 中央数据服务状态检查器(user_config(address)).检查();
    if (!是否可用请求地址(address)) {
      EXPECT_EQ(result.服务状态, QStringLiteral("连接失败"));
      EXPECT_EQ(result.用户提示, *中央服务地址问题(address));
    }
  });
}

TEST_F(入口地址检查, 下载与服务器最新检测) {
  对每种拼写("download", [&](const QString& address) {
    中央数据HTTP来源 source(source_config(address));
    开奖数据下载请求 request;
    request.彩种代码 = QStringLiteral("fc3d");
    request.期数 = 5;
    source.下载开奖记录(request);
  });
  对每种拼写("latest detection", [&](const QString& address) {
    中央数据HTTP来源(source_config(address)).读取服务器最新期号(QStringLiteral("fc3d"));
  });
}

TEST_F(入口地址检查, 快车道的服务器通道从环境读取地址) {
  对每种拼写("fast lane", [&](const QString& address) {
    qputenv("VELQUA_CENTRAL_API_URL", address.toUtf8());
    qputenv("VELQUA_CENTRAL_API_KEY", "secret-key");
    struct 还原 {
      ~还原() {
        qunsetenv("VELQUA_CENTRAL_API_URL");
        qunsetenv("VELQUA_CENTRAL_API_KEY");
      }
    } restore;
    中央数据HTTP来源(快车道来源配置()).读取服务器最新期号(QStringLiteral("trx_ffc"));
  });
}

TEST_F(入口地址检查, 软件更新检查) {
  对每种拼写("update check", [&](const QString& address) {
    软件更新客户端({address, QStringLiteral("v1"), 5.0, 1}, [](double) {
    }).检查软件更新(QStringLiteral("1.0.0"), QStringLiteral("windows"));
  });
}

TEST_F(入口地址检查, HTTP客户端对带凭证和不带凭证的请求都一样) {
  for (const bool credential : {true, false}) {
    对每种拼写(credential ? "client with key" : "client", [&](const QString& address) {
      HTTP请求 request;
      request.地址 = address + QStringLiteral("/api/v1/health");
      request.超时秒 = 5;
      if (credential) {
        request.请求头 = {{"X-API-Key", "secret-key"}};
        request.携带凭证 = true;
      }
      HTTP客户端().执行(request);
    });
  }
}

TEST_F(入口地址检查, 在线人数统计的线路池) {
  对每种拼写("online-count lines", [&](const QString& address) {
    奇趣统计配置 config;
    config.主线路 = address;
    config.备用线路 = QStringLiteral("https://127.0.0.1:1");  // refuses at once
    config.额外线路 = {};
    config.请求超时秒 = 5;
    const 奇趣统计采集器 collector(config);
    EXPECT_EQ(collector.线路池().contains(address), 是否可用请求地址(address))
        << address.toStdString();
    collector.读取最新开奖响应(QStringLiteral("qiqu_tx_ffc"), 1, 取消令牌());
  });
}

TEST(中央服务地址问题, 用户看到的拒绝原因) {
  EXPECT_FALSE(中央服务地址问题(QStringLiteral("https://central.example")));
  EXPECT_FALSE(中央服务地址问题(QStringLiteral("http://127.0.0.1:8080")));
  EXPECT_EQ(中央服务地址问题(QStringLiteral("ftp://x")),
            QStringLiteral("中央数据 API 地址必须以 http:// 或 https:// 开头"));
  EXPECT_EQ(中央服务地址问题(QStringLiteral("http://127.0.0B1")),
            QStringLiteral("中央数据 API 地址必须使用 https://，只有本机测试地址可以使用 http://"));
  EXPECT_EQ(中央服务地址问题(QStringLiteral("https://user:pass@central.example")),
            QStringLiteral("中央数据 API 地址不能包含用户名或密码"));
}

}  // namespace
