#pragma once

#include "数据模块/mass_send_records.h"
#include "界面模块/计划追号/plan_push_worker.h"

#include <QObject>
#include <QString>

#include <vector>

class PlanPushQueueHost;

// The automatic road of plan push: each new plan of a tab that sends
// automatically becomes up to three queue items (text, image card, trend
// K-line) due at the publish delay and one interval apart; the images are
// prepared in the background and painted here; a single-shot timer on the
// injectable clock hands due items to a worker, which sends them in order
// and skips the expired. After every start nothing is sent until the user
// confirms once for the run.
class PlanPushAutoQueue : public QObject {
  Q_OBJECT

 public:
  PlanPushAutoQueue(PlanPushQueueHost& controller, QObject* parent);
  ~PlanPushAutoQueue() override;

  // The tab's new plan into the queue (in the background); refusals are
  // status messages. The same plan queued again finds its items.
  void enqueue(const QString& 页签编号);
  // As enqueue, for the visible tab.
  void enqueue_current_plan();
  // The timer's slot: hands due items to the worker.
  void process(int max_items = 1);
  // Rereads configuration and queue and sets the timer.
  void refresh_schedule();
  // The once-per-run confirmation; calls back with whether sending is now allowed.
  void confirm_for_session(bool require_confirmation = true);

  bool worker_busy() const { return m_busy; }
  bool preparing() const { return m_preparing; }
  bool timer_running() const { return m_timer_generation != 0 && m_timer_armed; }
  // The delay of the armed timer (tests).
  int timer_delay_ms() const { return m_timer_delay_ms; }

 private:
  void start_worker(int max_items);
  // A pass asked for while one ran: the running one may have looked at the
  // queue before the ask's items were due or ready, so it runs next.
  void run_wanted_pass();
  // Whether a preparation runs or was just started (the caller waits).
  bool start_prepare(const std::vector<mass_send_records::MassSendQueueItem>& preparing);
  void prepare_from_store();
  void finish_prepare(plan_push_worker::绘制批次 batch, const QString& request_id);
  void schedule(int delay_ms, bool restart);
  void stop_timer();
  void after_refresh(const plan_push_worker::队列概况& state);

  PlanPushQueueHost& m_controller;
  bool m_busy = false;
  int m_wanted_items = 0;
  bool m_preparing = false;
  bool m_timer_armed = false;
  quint64 m_timer_generation = 0;
  int m_timer_delay_ms = 0;
};
