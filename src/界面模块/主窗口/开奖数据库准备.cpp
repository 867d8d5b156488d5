/*
 * Puts off making the local draw reader until it is first needed, then passes reads, counts and
 * trims on to it.
 */
#include "界面模块/主窗口/开奖数据库准备.h"

#include "数据模块/彩票开奖配置.h"
#include "数据模块/数据管理器.h"

延迟开奖记录读取源::延迟开奖记录读取源(工厂 factory) : m_factory(std::move(factory)) {
  if (!m_factory) {
    m_factory = 创建本地开奖记录读取源;
  }
}

const 开奖记录读取源& 延迟开奖记录读取源::源() const {
  // The lock is held while the factory runs, so threads arriving together wait and share one
  // reader. If the factory throws, m_source stays empty for the next try. Once set it is not
  // replaced, so the returned reference outlives the lock.
  const std::lock_guard lock(m_mutex);
  if (!m_source) {
    m_source = m_factory();
  }
  return *m_source;
}

void 延迟开奖记录读取源::准备() const { 源(); }

std::vector<标准开奖记录> 延迟开奖记录读取源::读取最新开奖记录(const QString& 彩种代码,
                                                               int 限制条数) const {
  return 源().读取最新开奖记录(彩种代码, 限制条数);
}

std::vector<标准开奖记录> 延迟开奖记录读取源::读取历史窗口开奖记录(const QString& 彩种代码,
                                                                   int 限制条数) const {
  return 源().读取历史窗口开奖记录(彩种代码, 限制条数);
}

std::optional<qint64> 延迟开奖记录读取源::统计开奖记录数量(const QString& 彩种代码) const {
  return 源().统计开奖记录数量(彩种代码);
}

std::optional<qint64> 延迟开奖记录读取源::裁剪彩种开奖记录(const QString& 彩种代码,
                                                           qint64 保留期数) const {
  return 源().裁剪彩种开奖记录(彩种代码, 保留期数);
}

std::shared_ptr<DataManager> 创建延迟数据管理器(std::shared_ptr<延迟开奖记录读取源> 读取源) {
  return std::make_shared<DataManager>(
      std::make_shared<桌面开奖查询服务>(std::move(读取源), 彩票配置()));
}
