#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
namespace platform {
class instance_lock;
}

// One running program per runtime folder. The first start holds a lock file
// in that folder and listens for later starts; a later start asks it to show
// its window and ends. Two programs on one database and one log would both
// sync and interleave their lines.
class SingleInstanceGuard : public QObject {
  Q_OBJECT

 public:
  enum class 启动结果 {
    首个实例,  // this process runs the program
    已在运行,  // another process holds the runtime folder
  };

  // `运行目录`: the runtime folder (created when missing).
  explicit SingleInstanceGuard(QString 运行目录, QObject* parent = nullptr);
  ~SingleInstanceGuard() override;

  // Takes the lock (no application object needed yet).
  启动结果 取得锁();
  // The first instance, once the application object exists: later starts
  // can knock from now on.
  void 开始监听();
  // What the first instance does when a later start knocks.
  void 设置唤醒动作(std::function<void()> 动作) { m_wake = std::move(动作); }

  // A later start: asks the running instance to show its window. `完成`
  // runs on the event loop with whether the request got through (false
  // after 2 s without an answer).
  void 唤醒已运行实例(std::function<void(bool 已唤醒)> 完成);

  QString 锁文件路径() const;
  QString 唤醒地址() const;

  static inline const QString 已在运行提示 =
      QStringLiteral("VelquaAI数字分析系统已在运行，请在已打开的窗口或系统通知栏中继续使用。");

 private:
  void 接受连接();

  QString m_folder;
  std::unique_ptr<platform::instance_lock> m_lock;
  QLocalServer* m_server = nullptr;
  std::function<void()> m_wake;
};

using 单实例守护 = SingleInstanceGuard;
