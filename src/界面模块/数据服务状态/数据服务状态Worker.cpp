/*
 * Runs one status check in a fixed order, health request first, then local sync states and the
 * last 10 download records, reporting progress along the way. It can be called directly, where
 * errors and cancellation reach the caller as exceptions, or through run, which turns the outcome
 * into signals.
 */
#include "界面模块/数据服务状态/数据服务状态Worker.h"

#include "网络数据平台/中央数据HTTP来源.h"

namespace {

void 检查取消(const 取消令牌& token) {
  if (token.已取消()) {
    throw 任务已取消();
  }
}

}  // namespace

DataServiceStatusWorker::DataServiceStatusWorker(
    std::shared_ptr<const 中央数据服务状态检查器> checker,
    std::shared_ptr<开奖数据下载服务> service, QObject* parent)
    : QObject(parent), m_checker(std::move(checker)), m_service(std::move(service)) {}

数据服务状态报告 数据服务状态Worker::检查(const 取消令牌& token, const 进度函数& progress) const {
  progress(15, QStringLiteral("正在连接官方数据服务..."));
  const auto checker = m_checker ? m_checker : std::make_shared<const 中央数据服务状态检查器>();
  数据服务状态报告 report;
  report.服务 = checker->检查();
  // The token is looked at only between steps, so a health request already under way finishes
  // before a cancel takes effect.
  检查取消(token);
  progress(60, QStringLiteral("正在读取本地同步状态..."));
  const auto service = m_service ? m_service : 创建默认开奖数据下载服务();
  report.本地同步状态列表 = service->读取同步状态();
  report.最近下载记录列表 = service->读取最近下载记录(10);
  检查取消(token);
  progress(100, QStringLiteral("数据服务状态检查完成"));
  return report;
}

void 数据服务状态Worker::run() {
  QString failure;
  try {
    const 数据服务状态报告 report =
        检查(取消令牌::永不取消(),
             [this](int percent, const QString& text) { Q_EMIT jin_du_bian_hua(percent, text); });
    Q_EMIT jian_cha_wan_cheng(report);
    return;
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what()).trimmed();
  } catch (...) {
  }
  // Reached only after an exception; one without usable text, or not derived from std::exception,
  // gets the general message.
  Q_EMIT jian_cha_shi_bai(failure.isEmpty() ? QStringLiteral("数据服务状态检查失败") : failure);
}
