#pragma once

#include "common/取消令牌.h"
#include "网络数据平台/中央数据服务状态.h"
#include "网络数据平台/开奖数据下载服务.h"

#include <QMetaType>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// What one status check found: the central service's health and the local
// sync states and last download records. It crosses from the check's thread
// to the page as it is.
struct DataServiceStatusReport {
  中央数据服务状态结果 服务;
  std::vector<本地同步状态记录> 本地同步状态列表;
  std::vector<开奖数据下载记录项> 最近下载记录列表;
};
using 数据服务状态报告 = DataServiceStatusReport;
Q_DECLARE_METATYPE(DataServiceStatusReport)

// One status check off the GUI thread: the health request, then the local
// sync states and the last download records. Construction does no I/O: the
// default checker and download service are made inside the check, on the
// thread that runs it.
class DataServiceStatusWorker : public QObject {
  Q_OBJECT

 public:
  explicit DataServiceStatusWorker(std::shared_ptr<const 中央数据服务状态检查器> checker = nullptr,
                                   std::shared_ptr<开奖数据下载服务> service = nullptr,
                                   QObject* parent = nullptr);

  using 进度函数 = std::function<void(int percent, const QString& text)>;

  // The check itself, on the calling thread; throws what the parts throw,
  // 任务已取消 once the token is cancelled.
  数据服务状态报告 检查(const 取消令牌& token, const 进度函数& progress) const;

 public Q_SLOTS:
  // The check reported by the three signals.
  void run();

 Q_SIGNALS:
  void jin_du_bian_hua(int percent, const QString& text);
  void jian_cha_wan_cheng(const DataServiceStatusReport& status);
  void jian_cha_shi_bai(const QString& message);

 private:
  std::shared_ptr<const 中央数据服务状态检查器> m_checker;
  std::shared_ptr<开奖数据下载服务> m_service;
};

using 数据服务状态Worker = DataServiceStatusWorker;
