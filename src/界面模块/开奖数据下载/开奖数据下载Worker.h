#pragma once

#include "common/取消令牌.h"
#include "网络数据平台/开奖数据下载任务参数.h"
#include "网络数据平台/开奖数据下载服务.h"

#include <QMetaType>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// Runs one draw download off the GUI thread and hands back a typed result.
// It touches no widget; the service (with its network source and database
// connections) is made on the running thread unless one is handed in.

// What a finished download hands back across threads (moc reads only ASCII
// type names, hence the English name).
struct LotteryDownloadTaskResult {
  开奖数据下载结果 结果;
  QString 任务来源;

  bool operator==(const LotteryDownloadTaskResult&) const = default;
};
using 开奖数据下载任务结果 = LotteryDownloadTaskResult;

using 开奖数据下载服务工厂 = std::function<std::shared_ptr<开奖数据下载服务>()>;

class LotteryDownloadWorker : public QObject {
  Q_OBJECT

 public:
  using 进度函数 = std::function<void(int percent, const QString& text)>;

  explicit LotteryDownloadWorker(开奖数据下载任务参数 参数,
                                 std::shared_ptr<开奖数据下载服务> 下载服务 = nullptr,
                                 开奖数据下载服务工厂 下载服务工厂 = {}, QObject* parent = nullptr);

  const 开奖数据下载任务参数& 参数() const { return m_params; }
  // From any thread: cancels the run's token, so a transfer under way is
  // aborted and nothing more is reported.
  void request_stop() { m_stop.请求取消(); }
  bool is_stop_requested() const { return m_stop.已取消(); }

  // The run itself, on the calling thread: makes the service (when none was
  // given), downloads with `token` handed down, reports progress. Throws the
  // service's errors, and 任务已取消 once `token` (or request_stop) asked it
  // to stop.
  开奖数据下载任务结果 执行(const 取消令牌& token, const 进度函数& progress);

 public Q_SLOTS:
  // 执行 reported by the signals; a stopped run emits nothing more.
  void run();

 Q_SIGNALS:
  void jin_du_bian_hua(int percent, const QString& text);
  void xia_zai_wan_cheng(const LotteryDownloadTaskResult& result);
  void xia_zai_shi_bai(const QString& message);

 private:
  QString mode_description() const;

  开奖数据下载任务参数 m_params;
  std::shared_ptr<开奖数据下载服务> m_service;
  开奖数据下载服务工厂 m_factory;
  取消令牌 m_stop;
};

using 开奖数据下载Worker = LotteryDownloadWorker;
Q_DECLARE_METATYPE(LotteryDownloadTaskResult)
