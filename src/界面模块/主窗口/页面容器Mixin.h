#pragma once

#include "界面模块/主窗口/主窗口上下文.h"

#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>
#include <tuple>

#include "界面模块/主窗口/数据准备对话框.h"

// Drives the history-preparation dialog: feeds it every state and keeps the
// final states the user confirmed, so a repeated final state does not pop up
// again until a new preparation run starts.
class 页面容器Mixin : public virtual 主窗口上下文 {
 public:
  // (lottery id, target, state)
  using 确认键 = std::tuple<QString, int, QString>;

  void 显示彩种数据准备状态(const QString& 彩种名称, int 本地数量 = 0,
                            std::optional<int> 目标期数 = 10000, double 进度 = 0,
                            const QString& 状态文本 = {}, bool 是否低频彩 = false,
                            const QString& 状态 = QStringLiteral("准备中"));
  void _remember_data_preparation_ack();
  DataPreparationDialog* 数据准备对话框() const { return _data_preparation_dialog.data(); }

  // The user left a preparation that cannot finish (the dialog's "返回大厅").
  virtual void return_to_hall() = 0;

 protected:
  QPointer<DataPreparationDialog> _data_preparation_dialog;
  QSet<确认键> _data_preparation_ack_keys;
  std::optional<确认键> _data_preparation_current_ack_key;

 private:
  QString 确认彩种标识(const QString& 彩种名称) const;
};

size_t qHash(const 页面容器Mixin::确认键& key, size_t seed = 0);
