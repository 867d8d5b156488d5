#pragma once

#include "common/后台任务.h"
#include "数据模块/开奖数据行.h"
#include "日志模块/日志工具.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

class QEvent;
class QLabel;
class QProgressBar;
class QVBoxLayout;

// Base of every function page: a fixed initialisation order, a status line,
// a progress bar, a small configuration mapping and four signals.
//
// Two-phase initialisation: the constructor builds the base fields and widgets
// only; initialize() then runs init_ui, init_config and init_threads, so a
// page's own members exist before its hooks run. Create pages with
// BaseModule::create<Page>(...) (or a registered factory), which does both.
//
// Release a page with deleteLater() or call cleanup() before deleting it:
// deleteLater runs the page's own cleanup first; a plain delete can only run
// the base cleanup (a destructor cannot reach the subclass).
class BaseModule : public QWidget {
  Q_OBJECT

 public:
  explicit BaseModule(QWidget* parent = nullptr);
  ~BaseModule() override;

  template <typename Page, typename... Args>
  static Page* create(Args&&... args) {
    auto* page = new Page(std::forward<Args>(args)...);
    page->initialize();
    return page;
  }

  // Runs the three hooks once; failures are reported (error_occurred, status
  // line, log) and leave is_initialized false. Never throws.
  void initialize();

  QString module_name = QStringLiteral("基础模块");
  QString module_version = QStringLiteral("1.0.0");
  bool is_initialized = false;
  bool is_loading = false;
  QVariantMap module_data;
  QVariantMap config;
  // The page's background work: its tasks run through the one background
  // mechanism and report back here, on the GUI thread. cleanup cancels them
  // and returns at once; a task still running ends by itself and its result
  // is dropped.
  后台任务组 worker_thread{this};
  日志器 logger;
  QVBoxLayout* main_layout = nullptr;
  QLabel* status_label = nullptr;
  QProgressBar* progress_bar = nullptr;

  // Reloads the page for a lottery. Context keys: "lottery_type",
  // "lottery_name"; on a new-draw refresh also "realtime_draw_refresh" and
  // "reuse_previous_backtest"; plan tracking also "defer_plan_processing".
  // Unknown keys are ignored.
  virtual void update_data(const QVariantMap& context = {}) = 0;
  virtual QVariantMap get_data() const;
  // Merges the entries into config.
  virtual void set_config(const QVariantMap& entries);
  virtual QVariantMap get_config() const;
  virtual void update_status(const QString& status);
  // Above 0 shows the bar; 100 or more hides it 1000 ms later.
  virtual void update_progress(int value);
  virtual void start_loading(const QString& message = QStringLiteral("正在加载数据..."));
  virtual void stop_loading(const QString& message = QStringLiteral("加载完成"));
  virtual void handle_error(const QString& message);
  // Cancels the page's tasks without waiting, then drops the data. Safe to
  // call more than once.
  virtual void cleanup();

  // What a page offers the main window beyond this base (tab reset, payload
  // hand-offs, the draw reader) it offers through the small interfaces of
  // 页面交接接口.h.

 Q_SIGNALS:
  void data_updated(const QVariantMap& data);
  void error_occurred(const QString& message);
  void progress_changed(int value);
  void status_changed(const QString& status);

 protected:
  virtual void init_ui() = 0;
  // Replaces config with the defaults: auto_refresh, refresh_interval,
  // cache_enabled, max_cache_size.
  virtual void init_config();
  virtual void init_threads();

  bool event(QEvent* event) override;

 private:
  void 停止工作();

  bool m_initialize_called = false;
};
