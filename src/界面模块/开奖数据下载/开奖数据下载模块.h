#pragma once

#include "界面模块/基础架构/base_module.h"
#include "界面模块/基础架构/页面交接接口.h"
#include "界面模块/开奖数据下载/开奖数据下载Worker.h"
#include "界面模块/通用组件/消息弹窗.h"
#include "网络数据平台/开奖数据下载服务.h"

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

// The internal maintenance page "开奖记录同步维护": one manual draw download
// and the local sync states and recent download records. Customers never
// see it (the page manager hides the page name "开奖数据下载"). Reads and
// the download run as the page's background tasks; closing the page cancels
// them (the transfer is aborted) and returns at once.
class LotteryDownloadModule : public BaseModule, public NewWorkTabResettable {
  Q_OBJECT

 public:
  static inline const QString 模块标题 = QStringLiteral("开奖记录同步维护");
  // (title, message, kind); tests replace the modal box.
  using 消息框函数 = std::function<void(QWidget*, const QString&, const QString&, 消息类型)>;

  explicit LotteryDownloadModule(QWidget* parent = nullptr,
                                 std::shared_ptr<开奖数据下载服务> 下载服务 = nullptr);

  void update_data(const 页面刷新上下文& context = {}) override;
  bool 重置为新工作页签() override;
  void cleanup() override;

  // Reloads both tables in the background.
  void 刷新状态();
  void 开始下载();
  // Cancels a running download: its transfer is aborted and it ends by
  // itself, reporting nothing. Never waits (the time is kept for callers);
  // true: no download runs for the page any more.
  bool 请求停止下载线程(int 等待毫秒 = 0);
  bool 下载进行中() const;
  // Replaces the modal box (tests record what it would show).
  void 设置消息框(消息框函数 函数) { m_消息框 = std::move(函数); }

  QComboBox* 彩种选择() const { return m_彩种选择; }
  QComboBox* 模式选择() const { return m_模式选择; }
  QSpinBox* 期数输入() const { return m_期数输入; }
  QLineEdit* 起始期号输入() const { return m_起始期号输入; }
  QLineEdit* 结束期号输入() const { return m_结束期号输入; }
  QPushButton* 开始按钮() const { return m_开始按钮; }
  QTableWidget* 同步状态表() const { return m_同步状态表; }
  QTableWidget* 下载记录表() const { return m_下载记录表; }

 protected:
  void init_ui() override;

 private:
  消息框函数 m_消息框;
  QComboBox* m_彩种选择 = nullptr;
  QComboBox* m_模式选择 = nullptr;
  QSpinBox* m_期数输入 = nullptr;
  QLineEdit* m_起始期号输入 = nullptr;
  QLineEdit* m_结束期号输入 = nullptr;
  QPushButton* m_刷新按钮 = nullptr;
  QPushButton* m_开始按钮 = nullptr;
  QTableWidget* m_同步状态表 = nullptr;
  QTableWidget* m_下载记录表 = nullptr;

  class 按需服务;
  struct 状态快照;

  void on_refreshed(const 状态快照& snapshot);
  void on_finished(const 开奖数据下载任务结果& result);
  void on_failed(const QString& message);

  // The page's download service, made once, by the first task that needs it.
  std::shared_ptr<按需服务> m_service;
};

// Registers the page with the page registry under its page name (the page
// manager still refuses it on customer builds).
void 注册开奖数据下载页面();

using 开奖数据下载模块 = LotteryDownloadModule;
