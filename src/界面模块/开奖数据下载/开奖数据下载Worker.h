#pragma once

#include "网络数据平台/开奖数据下载服务.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

// Runs one draw download on a worker thread and reports by queued signals.
// It touches no widget; the service (with its network source and database
// connections) is made on the worker's thread unless one is handed in.

struct 开奖数据下载任务参数 {
  开奖数据下载请求 请求{.期数 = 10000};
  开奖数据下载选项 选项{};
  QString 任务来源 = QStringLiteral("自动同步");

  bool operator==(const 开奖数据下载任务参数&) const = default;
};

// What a finished download hands back across threads.
struct 开奖数据下载任务结果 {
  开奖数据下载结果 结果;
  QString 任务来源;

  bool operator==(const 开奖数据下载任务结果&) const = default;
};

using 开奖数据下载服务工厂 = std::function<std::shared_ptr<开奖数据下载服务>()>;

class LotteryDownloadWorker : public QObject {
  Q_OBJECT

 public:
  explicit LotteryDownloadWorker(开奖数据下载任务参数 参数,
                                 std::shared_ptr<开奖数据下载服务> 下载服务 = nullptr,
                                 开奖数据下载服务工厂 下载服务工厂 = {}, QObject* parent = nullptr);

  const 开奖数据下载任务参数& 参数() const { return m_params; }
  // From any thread. A running download completes; only its signals are dropped.
  void request_stop() { m_stop.store(true); }
  bool is_stop_requested() const { return m_stop.load(); }

 public Q_SLOTS:
  void run();

 Q_SIGNALS:
  void jin_du_bian_hua(int percent, const QString& text);
  void xia_zai_wan_cheng(const 开奖数据下载任务结果& result);
  void xia_zai_shi_bai(const QString& message);

 private:
  QString mode_description() const;

  开奖数据下载任务参数 m_params;
  std::shared_ptr<开奖数据下载服务> m_service;
  开奖数据下载服务工厂 m_factory;
  std::atomic<bool> m_stop{false};
};

using 开奖数据下载Worker = LotteryDownloadWorker;
using LotteryDownloadTaskParams = 开奖数据下载任务参数;
using LotteryDownloadTaskResult = 开奖数据下载任务结果;
Q_DECLARE_METATYPE(开奖数据下载任务结果)
