#pragma once

#include "网络数据平台/中央数据服务状态.h"
#include "网络数据平台/开奖数据下载服务.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

// One status check off the GUI thread: the health request, then the local
// sync states and the last download records.
class DataServiceStatusWorker : public QObject {
  Q_OBJECT

 public:
  // Missing parts are made now, on the constructing (GUI) thread; building
  // the default download service can fail on a malformed address.
  explicit DataServiceStatusWorker(std::shared_ptr<const 中央数据服务状态检查器> checker = nullptr,
                                   std::shared_ptr<开奖数据下载服务> service = nullptr,
                                   QObject* parent = nullptr);

 public Q_SLOTS:
  void run();

 Q_SIGNALS:
  void jin_du_bian_hua(int percent, const QString& text);
  void jian_cha_wan_cheng(const QVariantMap& status);
  void jian_cha_shi_bai(const QString& message);

 private:
  std::shared_ptr<const 中央数据服务状态检查器> m_checker;
  std::shared_ptr<开奖数据下载服务> m_service;
};

using 数据服务状态Worker = DataServiceStatusWorker;
