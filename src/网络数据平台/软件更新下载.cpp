/*
 * Turns a download address into a checked installer on disk. The address is judged by 解析请求地址, then
 * re-encoded for the request, and the response is written and hashed block by block in one pass.
 * The bytes sit under a temporary name until their SHA-256 equals the expected value, and only
 * then take the final name. The small helpers supply file names, folders and the arguments for
 * starting the installer.
 */
#include "网络数据平台/软件更新下载.h"

#include "common/用户提示转换器.h"
#include "common/错误类型.h"
#include "网络数据平台/HTTP客户端.h"
#include "网络数据平台/请求地址.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <openssl/evp.h>

#include <memory>

namespace {

// Frees the digest context on each way out of 下载升级安装包, the throws included.
struct md_ctx_deleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

QString 校验失败提示() { return QStringLiteral("安装包校验失败，请稍后重新升级或联系官方客服"); }

QString 临时目录下(const QString& name) {
  return QDir(QDir::tempPath()).filePath(QStringLiteral("VelquaAI/") + name);
}

}  // namespace

// Path and query are decoded and encoded again, so "/a b.exe" and "/a%20b.exe" both come out as
// "/a%20b.exe".
QString quote_url_for_request(const QString& url) {
  QUrl parsed(url.trimmed(), QUrl::TolerantMode);
  // Decoded first, so an already escaped address is not escaped twice.
  const QString path = QUrl::fromPercentEncoding(parsed.path(QUrl::FullyEncoded).toUtf8());
  QString out = parsed.scheme() + QStringLiteral("://") + parsed.authority(QUrl::FullyEncoded);
  out += QString::fromLatin1(QUrl::toPercentEncoding(path, "/%"));
  if (parsed.hasQuery()) {
    const QString query = QUrl::fromPercentEncoding(parsed.query(QUrl::FullyEncoded).toUtf8());
    out += QLatin1Char('?') + QString::fromLatin1(QUrl::toPercentEncoding(query, "=&?/%"));
  }
  if (parsed.hasFragment()) {
    out += QLatin1Char('#') + parsed.fragment(QUrl::FullyEncoded);
  }
  return out;
}

namespace {

// A base name that stays a plain file in the updates folder: no
// separators, no "..", no drive colon, no control characters, not a
// reserved device name, and an ".exe".
bool 安全安装包文件名(const QString& name) {
  if (!name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive) || name.size() <= 4 ||
      name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name.contains(QLatin1Char(':')) || name.contains(QStringLiteral("..")) ||
      name.startsWith(QLatin1Char('.')) || name.trimmed() != name) {
    return false;
  }
  for (const QChar c : name) {
    if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
        QStringLiteral("<>\"|?*").contains(c)) {
      return false;
    }
  }
  static const QRegularExpression reserved(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])$"),
                                           QRegularExpression::CaseInsensitiveOption);
  // Only the part before the first dot is tested, because Windows reserves device names whatever
  // extension follows: "con.setup.exe" yields "con" and is refused.
  return !reserved.match(name.section(QLatin1Char('.'), 0, 0)).hasMatch();
}

}  // namespace

QString 升级安装包文件名(const QString& download_url, const QString& latest_version) {
  const QUrl parsed(download_url.trimmed(), QUrl::TolerantMode);
  // Decoding comes before the split, so an escaped slash separates too: "/a%2Fb.exe" gives
  // "b.exe".
  const QString path = QUrl::fromPercentEncoding(parsed.path(QUrl::FullyEncoded).toUtf8());
  const QString name = path.section(QLatin1Char('/'), -1);
  if (安全安装包文件名(name)) {
    return name;
  }
  QString version = latest_version.trimmed();
  if (version.isEmpty()) {
    version = QStringLiteral("latest");
  }
  // Characters outside the list become "_", then double dots do: "1.2/3" gives "1.2_3" and "1..2"
  // gives "1_2". No path separator from the version can reach the file name.
  version.replace(QRegularExpression(QStringLiteral(R"([^0-9A-Za-z._-])")), QStringLiteral("_"));
  version.replace(QStringLiteral(".."), QStringLiteral("_"));
  return QStringLiteral("velqua-ai-desktop-%1-setup.exe").arg(version);
}

QString 升级下载目录() { return 临时目录下(QStringLiteral("updates")); }
QString 升级启动器目录() { return 临时目录下(QStringLiteral("setup-launcher")); }

QString 下载升级安装包(const QString& download_url, const QString& expected_sha256,
                       const QString& latest_version, const 升级下载进度& progress,
                       const 取消令牌& cancel, const QString& folder) {
  const QString url = download_url.trimmed();
  const QString expected = expected_sha256.trimmed().toLower();
  if (url.isEmpty()) {
    throw 无效值错误(QStringLiteral("服务器暂未提供可直接下载的安装包地址"));
  }
  if (expected.isEmpty()) {
    throw 无效值错误(校验失败提示());
  }
  const std::optional<请求地址> target = 解析请求地址(url);
  const bool https = target && target->是否HTTPS();
  // One sentence answers an unreadable address, another scheme, embedded user data and plain http
  // to another host. Plain http to this machine passes, with https false.
  if (!target || target->判定() != 地址判定::可用) {
    throw 无效值错误(QStringLiteral("升级安装包只能通过 HTTPS 下载"));
  }
  if (!QDir().mkpath(folder)) {
    throw 系统错误(QStringLiteral("无法创建升级下载目录：%1").arg(folder));
  }
  const QString final_path = QDir(folder).filePath(升级安装包文件名(url, latest_version));
  if (QFileInfo(final_path).absolutePath() != QFileInfo(folder).absoluteFilePath()) {
    throw 无效值错误(校验失败提示());  // never outside the updates folder
  }
  const QString temp_path = final_path + QStringLiteral(".download");
  QFile::remove(temp_path);
  QFile file(temp_path);
  if (!file.open(QIODevice::WriteOnly)) {
    throw 系统错误(QStringLiteral("无法写入升级安装包：%1").arg(file.errorString()));
  }
  std::unique_ptr<EVP_MD_CTX, md_ctx_deleter> digest(EVP_MD_CTX_new());
  if (!digest || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1) {
    throw 系统错误(QStringLiteral("无法计算安装包指纹"));
  }
  qint64 received = 0;
  qint64 total = 0;
  // Set before the receiver returns false, so the catch block can report a disk failure instead of
  // whatever the client threw.
  bool write_failed = false;
  HTTP请求 request;
  request.地址 = quote_url_for_request(url);
  request.超时秒 = 升级下载超时秒;
  request.接受压缩 = false;
  // Redirects stay on https (a loopback test server excepted).
  request.跟随重定向 = true;
  request.仅HTTPS重定向 = https;
  request.用户代理 = "VelquaAI-Desktop-Updater";
  request.取消标志 = cancel.标志();
  long status = 0;
  // Runs during 执行 below, which is why it may hold references to the locals here. A block is
  // hashed only after it was written in full, and progress is told last, so it counts written
  // bytes only.
  request.正文接收 = [&](const char* data, std::size_t size, qint64 announced) {
    total = announced;
    if (file.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size)) {
      write_failed = true;
      return false;
    }
    EVP_DigestUpdate(digest.get(), data, size);
    received += static_cast<qint64>(size);
    if (progress) {
      progress(received, total);
    }
    return true;
  };
  try {
    status = HTTP客户端().执行(request).状态码;
  } catch (...) {
    // The file is closed first because Windows does not delete a file that is still open.
    file.close();
    QFile::remove(temp_path);
    // Cancellation is asked before the write failure, so a cancelled download is reported as
    // cancelled even when both happened. Other errors go on to the caller unchanged.
    if (cancel.已取消()) {
      throw 任务已取消();
    }
    if (write_failed) {
      throw 系统错误(QStringLiteral("写入升级安装包失败：%1").arg(file.errorString()));
    }
    throw;
  }
  file.close();
  // The status is known here only after the body was received, so an error page may already be in
  // the temporary file and is removed with it.
  if (status >= 400) {
    QFile::remove(temp_path);
    throw 系统错误(QStringLiteral("下载服务器返回 HTTP 状态码 %1").arg(status));
  }
  unsigned char hash[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(digest.get(), hash, &length);
  const QString actual = QString::fromLatin1(
      QByteArray(reinterpret_cast<const char*>(hash), static_cast<qsizetype>(length)).toHex());
  // toHex() writes lower case and the expected text was lowered above, so a hash given in capitals
  // matches as well.
  if (actual != expected) {
    QFile::remove(temp_path);
    throw 无效值错误(校验失败提示());
  }
  // QFile::rename does not replace an existing file, so an installer from an earlier download has
  // to go first.
  QFile::remove(final_path);
  if (!QFile::rename(temp_path, final_path)) {
    QFile::remove(temp_path);
    throw 系统错误(QStringLiteral("无法保存升级安装包：%1").arg(final_path));
  }
  return final_path;
}

QStringList 升级安装程序参数(qint64 pid) {
  return {QStringLiteral("--online-upgrade"), QStringLiteral("--wait-parent-pid"),
          QString::number(pid)};
}
