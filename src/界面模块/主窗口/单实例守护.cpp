/*
 * Uses a lock file to decide which process is first and a local socket to let later ones knock.
 * 取得锁 must succeed before 开始监听 does anything; a process that fails to get the lock calls 唤醒已运行实例
 * instead. Both sides derive the socket address from the same folder path, so they meet without
 * exchanging it.
 */
#include "界面模块/主窗口/单实例守护.h"

#include "platform/instance_lock.h"
#include "日志模块/日志工具.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

namespace 单实例守护_内部 {

日志器 守护日志() { return 获取日志器("主程序.单实例"); }

const QByteArray 唤醒请求 = QByteArrayLiteral("show\n");
constexpr int 唤醒等待毫秒 = 2000;

}  // namespace 单实例守护_内部

// Normalised to a clean absolute path, so "data" and "data/../data" hash to the same address.
SingleInstanceGuard::SingleInstanceGuard(QString 运行目录, QObject* parent)
    : QObject(parent), m_folder(QDir::cleanPath(QDir(运行目录).absolutePath())) {}

SingleInstanceGuard::~SingleInstanceGuard() = default;

QString SingleInstanceGuard::锁文件路径() const {
  return QDir(m_folder).filePath(QStringLiteral("velqua-ai.instance.lock"));
}

QString SingleInstanceGuard::唤醒地址() const {
  // Local socket names are short and folder-free; the folder's hash keeps
  // two runtime folders apart.
  const QByteArray hash =
      QCryptographicHash::hash(m_folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return QStringLiteral("velqua-ai-") + QString::fromLatin1(hash);
}

SingleInstanceGuard::启动结果 SingleInstanceGuard::取得锁() {
  // The folder has to exist before the lock file can be created in it.
  QDir().mkpath(m_folder);
  m_lock = platform::instance_lock::try_acquire(锁文件路径().toStdString());
  return m_lock ? 启动结果::首个实例 : 启动结果::已在运行;
}

void SingleInstanceGuard::开始监听() {
  // Without the lock, going on would remove the address of the instance that is running.
  if (!m_lock || m_server != nullptr) {
    return;
  }
  m_server = new QLocalServer(this);
  // Must be set before listen; it limits the socket to the same user.
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  // The lock is ours, so an address left behind by a crashed run is stale.
  QLocalServer::removeServer(唤醒地址());
  if (!m_server->listen(唤醒地址())) {
    单实例守护_内部::守护日志()->warn("单实例唤醒地址无法监听：{}", m_server->errorString());
  }
  connect(m_server, &QLocalServer::newConnection, this, [this] { 接受连接(); });
}

void SingleInstanceGuard::接受连接() {
  // One signal may stand for several waiting connections, so the queue is drained.
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->readAll().contains(单实例守护_内部::唤醒请求.trimmed())) {
        return;
      }
      单实例守护_内部::守护日志()->info("再次启动的程序请求显示窗口");
      if (m_wake) {
        m_wake();
      }
      // Closing triggers the disconnected handler above, which deletes the socket.
      socket->disconnectFromServer();
    });
  }
}

void SingleInstanceGuard::唤醒已运行实例(std::function<void(bool)> 完成) {
  auto* socket = new QLocalSocket(this);
  auto finished = std::make_shared<bool>(false);
  // Write, error and timeout can each call this, so its copies share one flag and the first result
  // stands. An error after a successful write, such as the peer closing, is ignored.
  auto finish = [socket, finished, 完成 = std::move(完成)](bool woken) {
    if (*finished) {
      return;
    }
    *finished = true;
    socket->deleteLater();
    完成(woken);
  };
  connect(socket, &QLocalSocket::connected, this, [socket] {
    socket->write(单实例守护_内部::唤醒请求);
    socket->flush();
  });
  // Success means the request was written; no reply is read.
  connect(socket, &QLocalSocket::bytesWritten, this, [finish] { finish(true); });
  connect(socket, &QLocalSocket::errorOccurred, this, [finish] { finish(false); });
  // With the socket as context, the timer is dropped when the socket is deleted.
  QTimer::singleShot(单实例守护_内部::唤醒等待毫秒, socket, [finish] { finish(false); });
  // Connecting comes last so that an immediate error already finds its handler.
  socket->connectToServer(唤醒地址());
}
