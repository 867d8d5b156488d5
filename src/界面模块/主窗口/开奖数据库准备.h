#pragma once

#include "数据模块/桌面开奖查询服务.h"

#include <functional>
#include <memory>
#include <mutex>

class DataManager;

// The local draw reader, made on first use. Making the real reader creates
// or upgrades the draw database (a write that may wait on another
// connection's lock), so the window's DataManager sits on this and start-up
// makes it on a background task; the GUI thread only ever builds the
// wrapper. Reads wait for that first making; they run on background tasks.
class 延迟开奖记录读取源 final : public 开奖记录读取源 {
 public:
  using 工厂 = std::function<std::shared_ptr<const 开奖记录读取源>()>;

  // Without a factory the local database reader is made.
  explicit 延迟开奖记录读取源(工厂 factory = {});

  // Makes the reader now (start-up's background task); a failure is thrown
  // and the next use tries again.
  void 准备() const;

  std::vector<标准开奖记录> 读取最新开奖记录(const QString& 彩种代码, int 限制条数) const override;
  std::vector<标准开奖记录> 读取历史窗口开奖记录(const QString& 彩种代码,
                                                 int 限制条数) const override;
  std::optional<qint64> 统计开奖记录数量(const QString& 彩种代码) const override;
  std::optional<qint64> 裁剪彩种开奖记录(const QString& 彩种代码, qint64 保留期数) const override;

 private:
  const 开奖记录读取源& 源() const;

  工厂 m_factory;
  mutable std::mutex m_mutex;
  mutable std::shared_ptr<const 开奖记录读取源> m_source;
};

// A DataManager over that reader: cheap to build on the GUI thread.
std::shared_ptr<DataManager> 创建延迟数据管理器(std::shared_ptr<延迟开奖记录读取源> 读取源);
