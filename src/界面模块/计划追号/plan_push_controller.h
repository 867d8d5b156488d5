#pragma once

#include "common/后台任务.h"
#include "数据模块/mass_send_records.h"
#include "数据模块/mass_send_service.h"
#include "界面模块/计划追号/plan_push_faces.h"
#include "界面模块/计划追号/plan_push_worker.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;
class PlanPushAutoQueue;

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

// Plan push on the plan page: the manual send of the current plan (text,
// image card, trend K-line, after a confirmed preview), the settings and
// records roads, the media retry, the runtime bar and the send button.
// The automatic queue is its own concern beside it. Every store and SafeW
// call runs on the background-task pool; the GUI thread paints the images.
class PlanPushController : public QObject, public PlanPushQueueHost {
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
  void refresh_runtime_hint() override;

  PlanPushAutoQueue& auto_queue() { return *m_queue; }
  bool session_confirmed() const override { return m_confirmed; }
  void set_session_confirmed(bool confirmed) override { m_confirmed = confirmed; }
  // A manual job (K-line preparation or send) runs.
  bool manual_busy() const;
  bool busy() const;

  // The stored channel as last read, with the tab's own choices over it.
  mass_send_records::SafeWChannelConfig merged_settings(const 计划页签* tab) const override;
  const std::optional<mass_send_records::SafeWChannelConfig>& known_config() const {
    return m_stored;
  }
  void remember(const plan_push_worker::队列概况& state) override;
  void remember(const mass_send_records::SafeWChannelConfig& config) override;
  // Redraws the bar and the button from what was last read.
  void redraw() override;
  // The clean-up is due (every 600 s at most), and is now stamped.
  bool grant_cleanup() override;

  计划群发页面& page() override { return m_page; }
  const plan_push_worker::通道& channel() const override { return m_channel; }
  计划群发对话框& dialogs() override { return *m_dialogs; }
  const 计划群发依赖& dependencies() const override { return m_dependencies; }
  后台任务组& tasks() override { return m_tasks; }

 private:
  struct 手动发送;
  void continue_manual_send(std::shared_ptr<手动发送> send, plan_push_worker::手动发送前提 before);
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
