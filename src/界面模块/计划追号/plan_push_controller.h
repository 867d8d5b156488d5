#pragma once

#include "common/后台任务.h"
#include "数据模块/mass_send_records.h"
#include "数据模块/mass_send_service.h"
#include "数据模块/开奖数据行.h"
#include "界面模块/计划追号/mass_send_records_dialog.h"
#include "界面模块/计划追号/mass_send_settings_dialog.h"
#include "界面模块/计划追号/plan_kline_snapshot.h"
#include "界面模块/计划追号/plan_push_worker.h"
#include "界面模块/计划追号/safew_confirm_dialogs.h"
#include "界面模块/计划追号/计划追号交接.h"
#include "界面模块/计划追号/计划页签记录.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class HTTP客户端;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;
class PlanPushAutoQueue;

// The plan page as plan push sees it.
class 计划群发页面 {
 public:
  virtual ~计划群发页面() = default;
  // The visible tab's plan; nothing without one.
  virtual const 标准计划单* 当前计划() const = 0;
  virtual 计划页签* 当前页签() = 0;
  virtual 计划页签* 页签(const QString& 页签编号) = 0;
  virtual bool 任一页签自动群发() const = 0;
  // The tab's status line as the page shows it.
  virtual QString 状态摘要(const 计划页签& tab) const = 0;
  virtual 计划追号交接::趋势数据包结果 趋势数据包(const QString& 页签编号) = 0;
  virtual const std::vector<桌面开奖记录行>& 开奖记录() const = 0;
  virtual QString 最新期号() const = 0;
  virtual QString 彩种代码() const = 0;
  virtual QString 彩种名称() const = 0;
  virtual int 开奖频率秒() const = 0;
  virtual void 报告(const QString& text) = 0;
  virtual QWidget* 对话框父窗口() = 0;
};

// The controls plan push drives on the page.
struct 计划群发控件 {
  QPushButton* send = nullptr;
  QPushButton* records = nullptr;
  QPushButton* settings = nullptr;
  QFrame* bar = nullptr;
  QLabel* status = nullptr;
  QLabel* detail = nullptr;
  QPushButton* resume = nullptr;
};

// How plan push asks the user; tests answer for them.
class 计划群发对话框 {
 public:
  virtual ~计划群发对话框() = default;
  virtual bool 确认发送(QWidget* parent, const SafeW发送确认内容& content);
  virtual bool 确认恢复(QWidget* parent, const QString& target, int count, int overdue);
  virtual std::optional<MassSendSettings> 编辑设置(QWidget* parent, MassSendSettingsInput input);
  // Runs the records centre modally; the number of records it held.
  virtual int 打开记录中心(QWidget* parent, MassSendRecordsDependencies dependencies);
};

struct 计划群发依赖 {
  QString store_file;  // empty: the default document
  std::shared_ptr<const HTTP客户端> http;
  std::shared_ptr<计划群发对话框> dialogs;  // empty: the real dialogs
  plan_kline_snapshot::趋势计算 trend = plan_kline_snapshot::默认趋势计算;
  QString image_folder;  // empty: the runtime cache's
};

// Plan push on the plan page: the manual send of the current plan (text,
// image card, trend K-line, after a confirmed preview), the settings and
// records roads, the media retry, the runtime bar and the send button.
// The automatic queue is its own concern beside it. Every store and SafeW
// call runs on the background-task pool; the GUI thread paints the images.
class PlanPushController : public QObject {
  Q_OBJECT

 public:
  PlanPushController(计划群发页面& page, 计划群发控件 widgets, 计划群发依赖 dependencies = {},
                     QObject* parent = nullptr);
  ~PlanPushController() override;

  // Once the page is built: reads the store and sets the queue timer.
  void start();
  void stop();

  void send_current_plan_to_safew();
  void open_mass_send_settings();
  void open_mass_send_records();
  // The records centre's handler for a failed image record.
  void retry_mass_send_media_record(const mass_send_records::MassSendRecord& record,
                                    const QString& source_record_id, qint64 retry_index,
                                    std::function<void(媒体重发结果)> done);
  // The records centre changed the pause switch.
  void handle_queue_state_changed();
  // The shown plan changed.
  void refresh_send_button();
  // Rereads the store, then redraws the bar and the button.
  void refresh_runtime_hint();

  PlanPushAutoQueue& auto_queue() { return *m_queue; }
  bool session_confirmed() const { return m_confirmed; }
  void set_session_confirmed(bool confirmed) { m_confirmed = confirmed; }
  // A manual job (K-line preparation or send) runs.
  bool manual_busy() const;
  bool busy() const;

  // The stored channel as last read, with the tab's own choices over it.
  mass_send_records::SafeWChannelConfig merged_settings(const 计划页签* tab) const;
  const std::optional<mass_send_records::SafeWChannelConfig>& known_config() const {
    return m_stored;
  }
  void remember(const plan_push_worker::队列概况& state);
  void remember(const mass_send_records::SafeWChannelConfig& config);
  // Redraws the bar and the button from what was last read.
  void redraw();
  // The clean-up is due (every 600 s at most), and is now stamped.
  bool grant_cleanup();

  计划群发页面& page() { return m_page; }
  const plan_push_worker::通道& channel() const { return m_channel; }
  计划群发对话框& dialogs() { return *m_dialogs; }
  const 计划群发依赖& dependencies() const { return m_dependencies; }
  后台任务组& tasks() { return m_tasks; }

 private:
  struct 手动发送;
  void continue_manual_send(std::shared_ptr<手动发送> send,
                            mass_send_records::SafeWChannelConfig saved);
  void start_manual_prepare(std::shared_ptr<手动发送> send);
  void start_manual_send(std::shared_ptr<手动发送> send);
  void report_cleanup(const std::optional<plan_push_worker::清理结果>& cleanup);

  计划群发页面& m_page;
  计划群发控件 m_widgets;
  计划群发依赖 m_dependencies;
  std::shared_ptr<计划群发对话框> m_dialogs;
  plan_push_worker::通道 m_channel;
  std::unique_ptr<PlanPushAutoQueue> m_queue;
  std::optional<mass_send_records::SafeWChannelConfig> m_stored;
  plan_push_worker::队列概况 m_state;
  bool m_confirmed = false;
  bool m_manual_starting = false;  // the configuration is being saved
  bool m_manual_preparing = false;
  bool m_manual_sending = false;
  double m_last_cleanup = 0.0;
  double m_cleanup_interval = 600.0;
  后台任务组 m_tasks{this};
};

using 计划群发控制器 = PlanPushController;
