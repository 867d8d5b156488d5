#pragma once

#include "common/后台任务.h"
#include "数据模块/开奖数据行.h"
#include "日志模块/日志工具.h"

#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QEvent;
class QLabel;
class QProgressBar;
class QVBoxLayout;

// Why a page is told to reload: a new draw arrived (the page may reuse what
// it computed for the previous draw), or anything else (a lottery switch, a
// tab coming to the front, a manager refresh).
enum class 页面刷新原因 { 常规刷新, 实时开奖刷新 };

// What update_data receives. An empty lottery code or name means "not given":
// the page keeps its current one. Every member has an initialiser, so a
// caller names only what it sets.
struct 页面刷新上下文 {
  QString lottery_type{};
  QString lottery_name{};
  页面刷新原因 reason = 页面刷新原因::常规刷新;
  // Only with a new-draw refresh.
  bool reuse_previous_backtest = false;
  // The plan tracking page reads the draws now and plans later.
  bool defer_plan_processing = false;

  bool realtime_draw_refresh() const { return reason == 页面刷新原因::实时开奖刷新; }
  friend bool operator==(const 页面刷新上下文&, const 页面刷新上下文&) = default;
};

// The page's configuration; these are the defaults init_config restores.
struct 页面配置 {
  bool auto_refresh = true;
  int refresh_interval = 60;
  bool cache_enabled = true;
  int max_cache_size = 1000;
  friend bool operator==(const 页面配置&, const 页面配置&) = default;
};

// What a page publishes to the page manager: its name and the state of the
// service it watches. moc reads the signals: hence the ASCII name.
struct PageDataUpdate {
  QString 模块{};
  QString 服务状态{};
  friend bool operator==(const PageDataUpdate&, const PageDataUpdate&) = default;
};
using 页面数据更新 = PageDataUpdate;
Q_DECLARE_METATYPE(PageDataUpdate)

// Base of every function page: a fixed initialisation order, a status line,
// a progress bar, a small configuration and four signals.
//
// Two-phase initialisation: the constructor builds the base fields and widgets
// only; initialize() then runs init_ui, init_config and init_threads, so a
// page's own members exist before its hooks run. Create pages with
// BaseModule::create<Page>(...) (or a registered factory), which does both.
//
// Release a page with deleteLater() or call cleanup() before deleting it:
// deleteLater runs the page's own cleanup first; a plain delete can only run
// the base cleanup (a destructor cannot reach the subclass).
// What the window's work tabs keep about a page they hold: written by the
// window when the page goes into a tab and as it refreshes it, read by the
// window's concerns. The page itself only marks that it shows a plan result.
struct 工作页签记账 {
  int 模块索引 = -1;
  QString 模块名称;         // the function the tab was opened for
  bool 独立实例 = false;    // made for this tab and freed with it
  bool 状态已转发 = false;  // its status texts reach the window
  bool 计划结果趋势页签 = false;
  QStringList 已同步彩种上下文;  // what the last refresh was made for
  bool 欠开奖刷新 = false;       // new draws arrived while it was in the back
  QString 欠刷新彩种;            // empty: the current lottery
  bool 同步已排队 = false;       // a sync waits for a busy window to close
};

// While one lives, the next page BaseModule::create makes is put inside
// `place` before it builds its widgets: a page built on its own and then put
// into the window's page stack would have every widget styled a second time.
// Pages that page makes meanwhile are not affected. GUI thread only.
class 页面构造所在 {
 public:
  explicit 页面构造所在(QWidget* place);
  ~页面构造所在();
  页面构造所在(const 页面构造所在&) = delete;
  页面构造所在& operator=(const 页面构造所在&) = delete;

  // The place for the page about to be made, once; null when none is set.
  static QWidget* 取出();

 private:
  QPointer<QWidget> m_previous;
};

class BaseModule : public QWidget {
  Q_OBJECT

 public:
  explicit BaseModule(QWidget* parent = nullptr);
  ~BaseModule() override;

  template <typename Page, typename... Args>
  static Page* create(Args&&... args) {
    // Taken before the page exists: one its constructor makes gets none.
    QWidget* place = 页面构造所在::取出();
    auto* page = new Page(std::forward<Args>(args)...);
    if (place != nullptr && page->parentWidget() == nullptr) page->setParent(place);
    page->initialize();
    return page;
  }

  // Runs the three hooks once; failures are reported (error_occurred, status
  // line, log) and leave is_initialized false. Never throws.
  void initialize();

  const QString& module_name() const { return m_module_name; }
  // The page manager names a page after the page it serves.
  void set_module_name(const QString& name) { m_module_name = name; }
  const QString& module_version() const { return m_module_version; }
  const 工作页签记账& 工作页签() const { return m_work_tab; }
  void 设置工作页签(const 工作页签记账& 记账) { m_work_tab = 记账; }
  void 标记计划结果趋势页签() { m_work_tab.计划结果趋势页签 = true; }
  bool is_initialized() const { return m_initialized; }
  bool is_loading() const { return m_loading; }
  QLabel* status_label() const { return m_status_label; }
  QProgressBar* progress_bar() const { return m_progress_bar; }

  // Reloads the page for a lottery; a page ignores what it does not use.
  virtual void update_data(const 页面刷新上下文& context = {}) = 0;
  // The refreshes received so far, merged (no value before the first).
  virtual std::optional<页面刷新上下文> get_data() const;
  virtual void set_config(const 页面配置& config);
  virtual 页面配置 get_config() const;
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
  void data_updated(const PageDataUpdate& data);
  void error_occurred(const QString& message);
  void progress_changed(int value);
  void status_changed(const QString& status);

 protected:
  virtual void init_ui() = 0;
  // Restores the default configuration.
  virtual void init_config();
  virtual void init_threads();
  void set_module_version(const QString& version) { m_module_version = version; }
  // Merges a refresh into the page data: a lottery given replaces the one
  // kept, the reason and flags are the latest.
  void 记录刷新上下文(const 页面刷新上下文& context);

  bool event(QEvent* event) override;

  // The page's background work: its tasks run through the one background
  // mechanism and report back here, on the GUI thread. cleanup cancels them
  // and returns at once; a task still running ends by itself and its result
  // is dropped.
  后台任务组 worker_thread{this};
  日志器 logger;
  QVBoxLayout* main_layout = nullptr;

 private:
  void 停止工作();

  工作页签记账 m_work_tab;
  QString m_module_name = QStringLiteral("基础模块");
  QString m_module_version = QStringLiteral("1.0.0");
  bool m_initialized = false;
  bool m_loading = false;
  std::optional<页面刷新上下文> m_data;
  页面配置 m_config;
  QLabel* m_status_label = nullptr;
  QProgressBar* m_progress_bar = nullptr;
  bool m_initialize_called = false;
  // Closing a tab, the page manager and the deletion each clean up: the
  // line goes to the log once, and again only when there was work to stop.
  bool m_cleaned_once = false;
};
