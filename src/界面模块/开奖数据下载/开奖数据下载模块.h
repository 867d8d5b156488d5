#pragma once

#include "界面模块/基础架构/base_module.h"
#include "界面模块/基础架构/页面交接接口.h"
#include "界面模块/基础架构/页面任务线程.h"
#include "网络数据平台/开奖数据下载服务.h"

#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QThread;
class LotteryDownloadWorker;
using 开奖数据下载Worker = LotteryDownloadWorker;

// The internal maintenance page "开奖记录同步维护": one manual draw download
// and the local sync states and recent download records. Customers never
// see it (the page manager hides the page name "开奖数据下载").
class LotteryDownloadModule : public BaseModule, public NewWorkTabResettable {
  Q_OBJECT

 public:
  static inline const QString 模块标题 = QStringLiteral("开奖记录同步维护");
  // (title, message, kind "warning" / "information"); tests replace the modal box.
  using 消息框函数 = std::function<void(QWidget*, const QString&, const QString&, const QString&)>;

  explicit LotteryDownloadModule(QWidget* parent = nullptr,
                                 std::shared_ptr<开奖数据下载服务> 下载服务 = nullptr);

  void update_data(const QVariantMap& context = {}) override;
  bool 重置为新工作页签() override;
  void cleanup() override;

  void 刷新状态();
  void 开始下载();
  bool 请求停止下载线程(int 等待毫秒 = 0);
  bool 下载进行中() const;

  消息框函数 消息框;
  int 清理等待毫秒 = 12000;
  QComboBox* 彩种选择 = nullptr;
  QComboBox* 模式选择 = nullptr;
  QSpinBox* 期数输入 = nullptr;
  QLineEdit* 起始期号输入 = nullptr;
  QLineEdit* 结束期号输入 = nullptr;
  QPushButton* 刷新按钮 = nullptr;
  QPushButton* 开始按钮 = nullptr;
  QTableWidget* 同步状态表 = nullptr;
  QTableWidget* 下载记录表 = nullptr;

 protected:
  void init_ui() override;

 private:
  std::shared_ptr<开奖数据下载服务> 服务();
  qint64 incremental_start_cursor(const QString& lottery);
  void on_finished(const QVariantMap& payload);
  void on_failed(const QString& message);

  std::shared_ptr<开奖数据下载服务> m_service;
  页面任务线程 m_task{this};
};

// Registers the page with the page registry under its page name (the page
// manager still refuses it on customer builds).
void 注册开奖数据下载页面();

using 开奖数据下载模块 = LotteryDownloadModule;
