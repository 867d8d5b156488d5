/*
 * Exercises the installer download against a loopback HTTP server: address encoding, the file name
 * chosen on disk, progress reports, digest checking, cancelling and the HTTPS rule. Tests that
 * need a server build a 安装包服务 around a generated body, set its public switches where needed, then
 * call the download with a digest and a fresh folder. The server's handler records what it was
 * asked, and the tests read those records once the download has returned. Failure cases also look
 * into the folder, because a failed download must leave no file there.
 */
#include "网络数据平台/软件更新下载.h"

#include "common/错误类型.h"

#include "fakes/回环服务器.h"
#include "support/test_runtime.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Serves one installer body, with or without its size.
class 安装包服务 {
 public:
  // The handler captures this and runs on the server's threads, so the object must stay in place
  // until the destructor has joined.
  explicit 安装包服务(std::string body) : m_body(std::move(body)) {
    m_port = 启动回环服务器(
        m_server, m_thread, "installer",
        [this](const httplib::Request& request, httplib::Response& response) {
          // The count is atomic because it is written on a server thread and read by the test; the
          // plain fields are read or set between requests.
          ++requests;
          targets.push_back(request.target);
          user_agent = request.get_header_value("User-Agent");
          if (status != 200) {
            response.status = status;
            return;
          }
          // A chunked answer carries no Content-Length, so the client cannot know the total
          // beforehand.
          if (chunked) {
            response.set_chunked_content_provider(
                "application/octet-stream", [this](size_t offset, httplib::DataSink& sink) {
                  if (offset < m_body.size()) {
                    // A 300000-byte body leaves as four pieces of 70000 and one of 20000; the call
                    // after that finds the offset at the end and closes the stream.
                    const size_t n = std::min<size_t>(70000, m_body.size() - offset);
                    sink.write(m_body.data() + offset, n);
                  } else {
                    sink.done();
                  }
                  return true;
                });
          } else {
            response.set_content(m_body, "application/octet-stream");
          }
        });
  }
  ~安装包服务() {
    // Stopping comes first: the join waits for the listening thread, which does not return while
    // the server runs.
    m_server.stop();
    m_thread.join();
  }
  QString 地址(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
  }

  std::atomic<int> requests{0};
  std::vector<std::string> targets;
  std::string user_agent;
  bool chunked = false;
  int status = 200;

 private:
  std::string m_body;
  httplib::Server m_server;
  std::thread m_thread;
  int m_port = 0;
};

QString sha256_of(const std::string& data) {
  return QString::fromLatin1(
      QCryptographicHash::hash(QByteArray::fromStdString(data), QCryptographicHash::Sha256)
          .toHex());
}

std::string installer_bytes() {
  std::string body(300000, '\0');
  // The pattern repeats every 251 bytes and 70000 is no multiple of 251, so swapped pieces would
  // change the content. It also covers null bytes and values above 127.
  for (size_t i = 0; i < body.size(); ++i) {
    body[i] = static_cast<char>(i * 31 % 251);
  }
  return body;
}

}  // namespace

TEST(升级下载地址, 路径与查询重新编码) {
  struct Case {
    QString in, out;
  };
  // Escapes already present are not escaped again, raw Chinese becomes UTF-8 escapes and a space
  // becomes %20. The port, the query separators and the fragment stay as given.
  const Case cases[] = {
      {"https://dl.example/a/%E5%AE%89%E8%A3%85.exe",
       "https://dl.example/a/%E5%AE%89%E8%A3%85.exe"},
      {"https://dl.example/a/安装 包.exe",
       "https://dl.example/a/%E5%AE%89%E8%A3%85%20%E5%8C%85.exe"},
      {"https://dl.example:8443/get?file=新版&v=2#top",
       "https://dl.example:8443/get?file=%E6%96%B0%E7%89%88&v=2#top"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quote_url_for_request(c.in), c.out) << c.in.toStdString();
  }
}

TEST(升级下载地址, 安装包文件名) {
  struct Case {
    QString url, version, name;
  };
  // The decoded last segment is used when it is a plain .exe name, in either letter case. A
  // backslash, a colon, the device name CON or a line break leads to a name built from the version
  // instead. That version is trimmed, an empty one becomes "latest", and "../../4" turns into
  // "____4" while the single dots of 2.1.0 stay.
  const Case cases[] = {
      {"https://dl.example/a/%E5%AE%89%E8%A3%85.EXE", "2.0", "安装.EXE"},
      {"https://dl.example/download?id=7", " 2.1.0 ", "velqua-ai-desktop-2.1.0-setup.exe"},
      {"https://dl.example/download", "", "velqua-ai-desktop-latest-setup.exe"},
      // An escaped climb leaves only its last segment: the file stays in the folder.
      {"https://dl.example/a/..%2F..%2Fevil.exe", "3", "evil.exe"},
      {"https://dl.example/a/..%5C..%5Cevil.exe", "3", "velqua-ai-desktop-3-setup.exe"},
      {"https://dl.example/a/C%3Aevil.exe", "3", "velqua-ai-desktop-3-setup.exe"},
      {"https://dl.example/a/CON.exe", "3", "velqua-ai-desktop-3-setup.exe"},
      {"https://dl.example/a/bad%0Aname.exe", "3", "velqua-ai-desktop-3-setup.exe"},
      {"https://dl.example/a/x", "../../4", "velqua-ai-desktop-____4-setup.exe"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(升级安装包文件名(c.url, c.version), c.name) << c.url.toStdString();
  }
}

TEST(升级下载, 校验通过后才改名并报告进度) {
  const std::string body = installer_bytes();
  安装包服务 server(body);
  const QString folder = test_runtime::fresh_dir("update-ok");
  // A stale partial file already holds the temporary name; the content check below fails if the
  // new bytes are appended to it.
  QFile leftover(folder + "/VelquaAI-新版.exe.download");
  ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
  leftover.write("old");
  leftover.close();
  std::vector<std::pair<qint64, qint64>> reports;
  // The digest goes in as upper case while sha256_of gives lower case, so the comparison has to
  // ignore case.
  const QString path = 下载升级安装包(
      server.地址("/files/VelquaAI-%E6%96%B0%E7%89%88.exe"), sha256_of(body).toUpper(), "2.0",
      [&](qint64 received, qint64 total) { reports.emplace_back(received, total); }, 取消令牌(),
      folder);
  EXPECT_EQ(path, folder + "/VelquaAI-新版.exe");
  QFile stored(path);
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  EXPECT_EQ(stored.readAll().toStdString(), body);
  EXPECT_FALSE(QFile::exists(path + ".download"));
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().first, static_cast<qint64>(body.size()));
  EXPECT_EQ(reports.back().second, static_cast<qint64>(body.size()));
  EXPECT_EQ(server.user_agent, "VelquaAI-Desktop-Updater");
  // The request keeps the escaped path, although the stored file has the decoded name.
  EXPECT_EQ(server.targets[0], "/files/VelquaAI-%E6%96%B0%E7%89%88.exe");
}

TEST(升级下载, 没有大小时总数为零) {
  const std::string body = installer_bytes();
  安装包服务 server(body);
  server.chunked = true;
  std::vector<qint64> totals;
  下载升级安装包(
      server.地址("/x.exe"), sha256_of(body), "2.0",
      [&](qint64, qint64 total) { totals.push_back(total); }, 取消令牌(),
      test_runtime::fresh_dir("update-chunked"));
  ASSERT_FALSE(totals.empty());
  // Zero stands for an unknown total, so a progress display must not divide by it.
  EXPECT_EQ(totals.front(), 0);
}

TEST(升级下载, 指纹不符或缺失时不留下安装包) {
  const std::string body = installer_bytes();
  安装包服务 server(body);
  const QString folder = test_runtime::fresh_dir("update-bad");
  try {
    下载升级安装包(server.地址("/x.exe"), QString(64, QLatin1Char('0')), "2.0", {}, 取消令牌(),
                   folder);
    FAIL();
  } catch (const 无效值错误& error) {
    EXPECT_EQ(error.消息(), QStringLiteral("安装包校验失败，请稍后重新升级或联系官方客服"));
  }
  // Neither the final name nor the .download name may remain after the mismatch.
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
  // Without a digest nothing is even requested.
  const int before = server.requests;
  // A digest of blanks counts as missing, which the unchanged request count below confirms.
  EXPECT_THROW(下载升级安装包(server.地址("/x.exe"), " ", "2.0", {}, 取消令牌(), folder),
               无效值错误);
  EXPECT_EQ(server.requests, before);
  try {
    下载升级安装包(" ", sha256_of(body), "2.0", {}, 取消令牌(), folder);
    FAIL();
  } catch (const 无效值错误& error) {
    EXPECT_EQ(error.消息(), QStringLiteral("服务器暂未提供可直接下载的安装包地址"));
  }
  // An HTTP error status surfaces as 系统错误, a different type from the bad-input errors above.
  server.status = 404;
  EXPECT_THROW(
      下载升级安装包(server.地址("/x.exe"), sha256_of(body), "2.0", {}, 取消令牌(), folder),
      系统错误);
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST(升级下载, 取消后删除半截文件) {
  const std::string body = installer_bytes();
  安装包服务 server(body);
  server.chunked = true;
  const QString folder = test_runtime::fresh_dir("update-cancel");
  取消令牌 token;
  // The first progress report cancels the running download, so the cancel arrives when part of the
  // body has been received.
  EXPECT_THROW(下载升级安装包(
                   server.地址("/x.exe"), sha256_of(body), "2.0",
                   [&](qint64, qint64) { token.请求取消(); }, token, folder),
               任务已取消);
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST(升级启动器, 安装程序参数) {
  EXPECT_EQ(升级安装程序参数(4242), (QStringList{"--online-upgrade", "--wait-parent-pid", "4242"}));
}

TEST(升级下载, 只走HTTPS) {
  try {
    // Plain HTTP is refused for this host, while the other tests download over HTTP from
    // 127.0.0.1.
    下载升级安装包("http://dl.example/x.exe", QString(64, QLatin1Char('0')), "2.0", {}, 取消令牌(),
                   test_runtime::fresh_dir("update-http"));
    FAIL();
  } catch (const 无效值错误& error) {
    EXPECT_EQ(error.消息(), QStringLiteral("升级安装包只能通过 HTTPS 下载"));
  }
}
