#pragma once

#include "common/取消令牌.h"
#include "数据模块/betting_scheme.h"
#include "数据模块/betting_strategy_store.h"
#include "数据模块/scheme_store.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSplitter;
class QWidget;
class SchemeEditor;
class SchemeListPanel;
class SmartBettingPageContext;

// The strategy tab ("方案设定"): the scheme list beside the scheme editor,
// wired to the scheme store. Selecting previews, editing and saving write
// back, the enable box decides what a start picks up; copy, delete and clear
// manage the set. Read-only while a run goes. Every store failure is shown
// and leaves the list as it was.
class SmartBettingStrategyTab {
 public:
  // Reads the scheme folder for the list, off the GUI thread.
  using SchemeListRead =
      std::function<std::vector<betting_scheme::BettingScheme>(const QString& root)>;

  // Optional folders: the stores' default folders when none; no read: the
  // store's list.
  SmartBettingStrategyTab(SmartBettingPageContext& page, std::optional<QString> scheme_root,
                          std::optional<QString> strategy_root, SchemeListRead read = {});
  ~SmartBettingStrategyTab();

  // Builds the tab once, when the page first shows it, with the list; the
  // splitter is the tab's only child. The editor beside the list is made by
  // build_editor, in a turn of its own: the two together held the window up
  // longer than a click may. The editor stays hidden, unstyled and unmeasured
  // until show_editor: styling it is a turn's work of its own (polish_editor).
  QWidget* build(QWidget* parent);
  SchemeEditor* build_editor();
  void polish_editor();
  void show_editor();
  // Null until then; the refreshes and the lock wait for them.
  SchemeListPanel* list() const { return m_list; }
  SchemeEditor* editor() const { return m_editor; }
  scheme_store::SchemeStore& store() { return m_store; }
  const scheme_store::SchemeStore& store() const { return m_store; }

  // Below the splitter's initial 720 + 520 px the list keeps its minimum and
  // the editor takes the rest, until the user moves the handle.
  void fit_splitter();

  // Re-reads every scheme on the pool; the list keeps its rows until the
  // read is back, then shows them with the saved strategies and the lock. A
  // newer refresh, or an edit made here, drops an older one's rows.
  void refresh_scheme_list();
  // The page's saved-strategy refresh, read on the pool; with status it
  // reports the count or the failure. A newer refresh drops an older one's.
  void refresh_saved_strategies(bool update_status);
  // Reads the schemes a run or a replay takes (`taken_by_runs`, in store
  // order): on the pool only.
  using EnabledSchemesRead = std::function<std::vector<betting_scheme::BettingScheme>()>;
  EnabledSchemesRead enabled_schemes_read() const;
  void set_locked(bool locked);
  bool locked() const { return m_locked; }
  // Where a dropped scheme goes: the run's scheme cache.
  void set_runtime_cache_drop(std::function<void(const QString& scheme_id)> drop) {
    m_drop_cached = std::move(drop);
  }

  // The handlers of the list's and editor's signals.
  void on_selected(const QString& scheme_id);
  void on_edit_requested(const QString& scheme_id);
  void on_enabled_changed(const QString& scheme_id, bool enabled);
  void on_copy(const QString& scheme_id);
  void on_delete(const QString& scheme_id);
  void on_clear();
  void on_save(const betting_scheme::BettingScheme& scheme);
  void on_cancel();
  void open_betting_calculator(const QString& method);

  // "方案{n}" with the smallest n no stored scheme is named with.
  static QString copy_name(const std::vector<betting_scheme::BettingScheme>& schemes);

 private:
  // After an edit made here: the list shows what this tab just wrote in this
  // turn, no read begun before it may fill the list afterwards, and a read
  // begun now confirms it.
  void show_edit(const std::function<void(std::vector<betting_scheme::BettingScheme>&)>& edit);
  void show_schemes(const std::vector<betting_scheme::BettingScheme>& schemes);
  bool refuse_when_locked();
  void drop_cached(const QString& scheme_id);
  // Runs a store operation; a failure is shown as "{prefix}{error}".
  bool guarded(const QString& failure_prefix, const std::function<void()>& operation);

  SmartBettingPageContext& m_page;
  scheme_store::SchemeStore m_store;
  std::optional<QString> m_strategy_root;
  SchemeListRead m_read;
  取消令牌 m_reload;
  取消令牌 m_strategies_reload;
  // What the list shows: the last read, with the edits made here since.
  std::vector<betting_scheme::BettingScheme> m_shown;
  SchemeListPanel* m_list = nullptr;
  SchemeEditor* m_editor = nullptr;
  QSplitter* m_splitter = nullptr;
  bool m_locked = false;
  bool m_user_sized = false;
  std::function<void(const QString&)> m_drop_cached;
};
using 智能投注方案设定 = SmartBettingStrategyTab;
