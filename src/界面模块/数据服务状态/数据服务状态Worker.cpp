#include "界面模块/数据服务状态/数据服务状态Worker.h"

#include "界面模块/数据服务状态/数据状态表格.h"
#include "网络数据平台/中央数据HTTP来源.h"

#include <QJsonDocument>

DataServiceStatusWorker::DataServiceStatusWorker(
    std::shared_ptr<const 中央数据服务状态检查器> checker,
    std::shared_ptr<开奖数据下载服务> service, QObject* parent)
    : QObject(parent),
      m_checker(checker ? std::move(checker) : std::make_shared<const 中央数据服务状态检查器>()),
      m_service(service ? std::move(service) : 创建默认开奖数据下载服务()) {}

void 数据服务状态Worker::run() {
  try {
    Q_EMIT jin_du_bian_hua(15, QStringLiteral("正在连接官方数据服务..."));
    const std::string text = m_checker->检查().转字典().dump();
    QVariantMap status =
        QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())))
            .toVariant()
            .toMap();
    Q_EMIT jin_du_bian_hua(60, QStringLiteral("正在读取本地同步状态..."));
    status.insert(QStringLiteral("本地同步状态列表"),
                  数据状态表格::转变体列表(m_service->读取同步状态()));
    status.insert(QStringLiteral("最近下载记录列表"),
                  数据状态表格::转变体列表(m_service->读取最近下载记录(10)));
    Q_EMIT jin_du_bian_hua(100, QStringLiteral("数据服务状态检查完成"));
    Q_EMIT jian_cha_wan_cheng(status);
  } catch (const std::exception& error) {
    const QString message = QString::fromUtf8(error.what()).trimmed();
    Q_EMIT jian_cha_shi_bai(message.isEmpty() ? QStringLiteral("数据服务状态检查失败") : message);
  } catch (...) {
    Q_EMIT jian_cha_shi_bai(QStringLiteral("数据服务状态检查失败"));
  }
}
