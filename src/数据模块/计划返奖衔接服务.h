#pragma once

#include "数据模块/计划单模型.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

struct 待接入执行号码 {
  std::optional<QStringList> 执行号码列表;
  QString 执行号码文本;
  std::optional<long long> 执行注数;
};

// The pending-plan inbox: a JSON list in the runtime cache, newest first, one
// entry per plan id, with the older second file merged in on reading.
class 计划返奖衔接服务 {
 public:
  explicit 计划返奖衔接服务(const QString& 缓存路径 = {});

  // Puts the sheet first in the inbox and returns the file's path. Refuses a
  // sheet not allowed in ("该计划单未允许进入智能投注观察。", 无效值错误) and
  // a failed write (系统错误); the sheet is marked handed over only once the
  // list is on disk.
  QString 加入智能投注(标准计划单& 计划单, const 待接入执行号码& 执行 = {});
  QString 加入返奖统计(标准计划单& 计划单, const 待接入执行号码& 执行 = {}) {
    return 加入智能投注(计划单, 执行);
  }
  std::vector<nlohmann::ordered_json> 读取待接入计划() const;
  void 清空待接入计划() const;

  const QString& 当前文件() const { return m_current; }
  const QString& 旧版文件() const { return m_legacy; }

 private:
  QString m_current;
  QString m_legacy;
};
