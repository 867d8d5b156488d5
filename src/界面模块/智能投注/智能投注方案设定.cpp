/*
 * Runs the scheme settings tab: a list and an editor side by side, backed by stored schemes.
 * Changes arrive as signals, are refused while locked, are written to the store under `guarded`,
 * and then go through `show_edit`, which updates the rows at once and starts a background read of
 * what is stored. m_shown keeps the rows last shown and is the base of the next update. `build`
 * has to run first and `build_editor` after it; until the editor exists, selection, lock and
 * strategy refresh skip it.
 */
#include "界面模块/智能投注/智能投注方案设定.h"

#include "common/后台任务.h"
#include "common/错误类型.h"
#include "界面模块/基础架构/页面交接接口.h"
#include "界面模块/智能投注/scheme_editor.h"
#include "界面模块/智能投注/scheme_list_panel.h"
#include "界面模块/智能投注/智能投注页面上下文.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QRegularExpression>
#include <QSplitter>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <set>

namespace 智能投注方案设定_文件 {

QString error_text(const std::exception& error) { return QString::fromUtf8(error.what()); }

}  // namespace 智能投注方案设定_文件

SmartBettingStrategyTab::SmartBettingStrategyTab(SmartBettingPageContext& page,
                                                 std::optional<QString> scheme_root,
                                                 std::optional<QString> strategy_root,
                                                 SchemeListRead read)
    : m_page(page),
      m_store(scheme_root),
      m_strategy_root(std::move(strategy_root)),
      m_read(std::move(read)) {
  if (!m_read) {
    // A new store is opened on the root for each read, so the background work does not share
    // m_store with the handlers.
    m_read = [](const QString& root) { return scheme_store::SchemeStore(root).list_schemes(); };
  }
}

// The callbacks of both reads capture `this`, so reads still under way are cancelled before the
// members go.
SmartBettingStrategyTab::~SmartBettingStrategyTab() {
  m_reload.请求取消();
  m_strategies_reload.请求取消();
}

// The returned function holds copies of the reader and the root instead of `this`, so it does not
// depend on this object's lifetime. It reads when called, not now, and therefore sees the schemes
// stored at that time.
SmartBettingStrategyTab::EnabledSchemesRead SmartBettingStrategyTab::enabled_schemes_read() const {
  return [read = m_read, root = m_store.root()] {
    std::vector<betting_scheme::BettingScheme> enabled;
    for (auto& scheme : read(root)) {
      if (scheme.taken_by_runs()) enabled.push_back(std::move(scheme));
    }
    return enabled;
  };
}

QWidget* SmartBettingStrategyTab::build(QWidget* parent) {
  auto* tab = new QWidget(parent);
  auto* layout = new QHBoxLayout(tab);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_splitter = new QSplitter(Qt::Horizontal, tab);
  m_splitter->setObjectName(QStringLiteral("schemeStrategySplitter"));
  // Neither side can be dragged down to nothing, so the list and the editor both stay reachable.
  m_splitter->setChildrenCollapsible(false);
  m_list = new SchemeListPanel(m_splitter);
  m_splitter->addWidget(m_list);
  m_splitter->setStretchFactor(0, 3);
  // Sized by fit_splitter once shown: sizing it now would measure both
  // parts a turn before anyone sees them.
  layout->addWidget(m_splitter);
  // Qt emits this when the handle is dragged, not for setSizes, so fit_splitter does not mistake
  // its own sizing for the user's. After the first drag it leaves the sizes alone.
  QObject::connect(m_splitter, &QSplitter::splitterMoved, tab, [this] { m_user_sized = true; });

  // `tab` is the context of these connections, so they end when the tab widget is deleted.
  QObject::connect(m_list, &SchemeListPanel::scheme_selected, tab,
                   [this](const QString& id) { on_selected(id); });
  QObject::connect(m_list, &SchemeListPanel::scheme_edit_requested, tab,
                   [this](const QString& id) { on_edit_requested(id); });
  QObject::connect(m_list, &SchemeListPanel::scheme_enabled_changed, tab,
                   [this](const QString& id, bool enabled) { on_enabled_changed(id, enabled); });
  QObject::connect(m_list, &SchemeListPanel::scheme_copy_requested, tab,
                   [this](const QString& id) { on_copy(id); });
  QObject::connect(m_list, &SchemeListPanel::scheme_delete_requested, tab,
                   [this](const QString& id) { on_delete(id); });
  QObject::connect(m_list, &SchemeListPanel::schemes_clear_requested, tab, [this] { on_clear(); });
  // The lock may have been set before the list existed, when set_locked could only store it.
  m_list->set_configuration_locked(m_locked);
  return tab;
}

// Gives back the existing editor on a repeated call, and null when `build` has not run, so calling
// it twice makes no second editor.
SchemeEditor* SmartBettingStrategyTab::build_editor() {
  if (m_editor != nullptr || m_splitter == nullptr) return m_editor;
  QWidget* tab = m_splitter->parentWidget();
  m_editor = new SchemeEditor(m_splitter, m_strategy_root);
  // Hidden, the splitter does not measure it as it takes it in: measuring
  // would style the whole editor in this turn.
  m_editor->hide();
  m_splitter->addWidget(m_editor);
  m_splitter->setStretchFactor(1, 2);
  QObject::connect(m_editor, &SchemeEditor::save_requested, tab,
                   [this](const betting_scheme::BettingScheme& scheme) { on_save(scheme); });
  QObject::connect(m_editor, &SchemeEditor::cancel_requested, tab, [this] { on_cancel(); });
  QObject::connect(m_editor, &SchemeEditor::open_betting_tool_requested, tab,
                   [this](const QString& method) { open_betting_calculator(method); });
  m_editor->set_refresh_strategy_callback([this] { refresh_saved_strategies(true); });
  m_editor->set_platform_id(m_page.平台会话().选中平台());
  // Locked from the first show on, not only once the rows are read.
  set_locked(m_locked);
  // The rows may be back already: they skipped the editor.
  refresh_saved_strategies(false);
  if (const QString id = m_list->get_selected_scheme_id(); !id.isEmpty()) on_selected(id);
  return m_editor;
}

// Applies the style while the editor can still be hidden, so that this cost does not fall into the
// turn that shows it.
void SmartBettingStrategyTab::polish_editor() {
  if (m_editor != nullptr) m_editor->ensurePolished();
}

void SmartBettingStrategyTab::show_editor() {
  if (m_editor != nullptr) m_editor->show();
}

// Asks for 720 and 520 pixels when at least 1240 are free beside the handle. Below that the list
// gets its minimum width and the editor the rest: 1000 free with a list minimum of 400 gives 400
// and 600. The editor's share stops at 0 when the list alone needs more.
void SmartBettingStrategyTab::fit_splitter() {
  if (m_splitter == nullptr || m_user_sized) return;
  const int total = m_splitter->width() - m_splitter->handleWidth();
  const int list_width = m_list->minimumSizeHint().width();
  if (total >= 720 + 520) {
    m_splitter->setSizes({720, 520});
  } else {
    m_splitter->setSizes({list_width, std::max(0, total - list_width)});
  }
}

// Finds the smallest free number from 1 up: 方案1 and 方案3 give 方案2. Names of another form take no
// number, and 方案02 takes 2. The limit of nine digits keeps the conversion within range.
QString SmartBettingStrategyTab::copy_name(
    const std::vector<betting_scheme::BettingScheme>& schemes) {
  static const QRegularExpression numbered(QStringLiteral("^方案(\\d{1,9})$"));
  std::set<long long> taken;
  for (const auto& scheme : schemes) {
    const auto match = numbered.match(scheme.scheme_name.trimmed());
    if (match.hasMatch()) taken.insert(match.captured(1).toLongLong());
  }
  long long n = 1;
  while (taken.count(n) > 0) ++n;
  return QStringLiteral("方案%1").arg(n);
}

// Runs a store operation and turns a standard exception into a status text. The return value is
// the sole sign of failure, so callers must test it before they report success or use what the
// operation filled in.
bool SmartBettingStrategyTab::guarded(const QString& failure_prefix,
                                      const std::function<void()>& operation) {
  try {
    operation();
    return true;
  } catch (const std::exception& error) {
    m_page.写状态(failure_prefix + 智能投注方案设定_文件::error_text(error));
  }
  return false;
}

void SmartBettingStrategyTab::refresh_scheme_list() {
  if (m_list == nullptr) return;
  // The read under way is cancelled and given up with its token before a new one starts, so an
  // older list does not replace a newer one. The new token is needed because the old one stays
  // cancelled.
  m_reload.请求取消();
  m_reload = 取消令牌();
  后台任务::运行(
      m_list, [read = m_read, root = m_store.root()](const 取消令牌&) { return read(root); },
      [this](const std::vector<betting_scheme::BettingScheme>& schemes) { show_schemes(schemes); },
      [this](std::exception_ptr error) {
        m_page.写状态(QStringLiteral("读取方案失败：") +
                      后台任务::失败文本(error, QStringLiteral("未知错误")));
      },
      m_reload);
}

void SmartBettingStrategyTab::show_edit(
    const std::function<void(std::vector<betting_scheme::BettingScheme>&)>& edit) {
  if (m_list == nullptr) return;
  // The edit works on a copy, which show_schemes then makes the new m_shown. A second edit
  // therefore builds on the first even when the read has not come back yet.
  std::vector<betting_scheme::BettingScheme> schemes = m_shown;
  edit(schemes);
  show_schemes(schemes);
  // What a read begun before the edit brings is older than what is on disk now.
  refresh_scheme_list();
}

void SmartBettingStrategyTab::show_schemes(
    const std::vector<betting_scheme::BettingScheme>& schemes) {
  m_shown = schemes;
  m_list->refresh_schemes(schemes);
  refresh_saved_strategies(false);
  // Applied again after the refill, so that the lock covers the new rows as well.
  set_locked(m_locked);
  // Run states are updated last, once the rows they belong to are in the list.
  for (const auto& scheme : schemes) m_page.运行视图().更新方案运行态(scheme.scheme_id);
}

void SmartBettingStrategyTab::refresh_saved_strategies(bool update_status) {
  // Nothing shows them before the editor is made; its making reads them.
  if (m_editor == nullptr) return;
  // As with the scheme list, a newer request cancels the older one, so two quick refreshes do not
  // both fill the editor.
  m_strategies_reload.请求取消();
  m_strategies_reload = 取消令牌();
  后台任务::运行(
      m_editor,
      [root = m_strategy_root](const 取消令牌&) {
        return saved_strategy_records(
            betting_strategy_store::BettingStrategyStore(root).list_strategies());
      },
      [this, update_status](std::vector<SavedStrategyRecord> records) {
        // Counted before the move, since the vector's content is not to be relied on afterwards.
        const auto count = records.size();
        m_editor->update_saved_strategies(std::move(records));
        if (update_status) {
          m_page.写状态(QStringLiteral("已刷新已保存倍投策略，共 %1 个").arg(count));
        }
      },
      [this, update_status](std::exception_ptr error) {
        // A failed read empties the choices instead of leaving old ones to pick from, even when no
        // status text is wanted.
        m_editor->update_saved_strategies({});
        if (update_status) {
          m_page.写状态(QStringLiteral("读取已保存倍投策略失败：") +
                        后台任务::失败文本(error, QStringLiteral("未知错误")));
        }
      },
      m_strategies_reload);
}

// The value is stored even while neither widget exists; build and build_editor apply it once they
// have made theirs.
void SmartBettingStrategyTab::set_locked(bool locked) {
  m_locked = locked;
  if (m_list != nullptr) m_list->set_configuration_locked(locked);
  if (m_editor != nullptr) m_editor->set_auto_betting_locked(locked);
}

// True tells the caller to stop, with the warning already shown. Handlers that edit or write call
// it first, before they touch the store.
bool SmartBettingStrategyTab::refuse_when_locked() {
  if (!m_locked) return false;
  m_page.对话框().警告(
      m_page.页面(), QStringLiteral("方案设定已锁定"),
      QStringLiteral(
          "自动投注正在运行中，参与运行的方案设定已切换为只读。\n\n为避免投注金额、倍投轮次"
          "和盈亏计算发生错账，请先在「自动投注」页面关闭自动投注，再修改方案、启用状态或倍投"
          "参数。"));
  return true;
}

void SmartBettingStrategyTab::drop_cached(const QString& scheme_id) {
  // on_copy and on_clear pass an empty id, so the callback has to accept one.
  if (m_drop_cached) m_drop_cached(scheme_id);
}

void SmartBettingStrategyTab::on_selected(const QString& scheme_id) {
  // Rows back before the editor is made: it loads the selection itself.
  if (m_editor == nullptr) return;
  std::optional<betting_scheme::BettingScheme> scheme;
  if (!guarded(QStringLiteral("读取方案失败："), [&] { scheme = m_store.get_scheme(scheme_id); }) ||
      !scheme) {
    return;
  }
  const auto& current = m_editor->current_scheme();
  // Selecting the scheme being edited again, as happens when the list is refilled, must not reload
  // it: unsaved input would be lost. Selecting a different scheme does load it and leaves edit
  // mode.
  if (m_editor->is_editing() && current && current->scheme_id == scheme_id) return;
  m_editor->load_scheme(*scheme);
  m_editor->exit_edit_mode();
}

void SmartBettingStrategyTab::on_edit_requested(const QString& scheme_id) {
  if (refuse_when_locked()) return;
  std::optional<betting_scheme::BettingScheme> scheme;
  if (!guarded(QStringLiteral("读取方案失败："), [&] { scheme = m_store.get_scheme(scheme_id); }) ||
      !scheme) {
    return;
  }
  // Loaded from the store and not from m_shown, so editing starts from what is stored even if the
  // rows are older.
  m_editor->load_scheme(*scheme);
  m_editor->enter_edit_mode();
}

void SmartBettingStrategyTab::on_enabled_changed(const QString& scheme_id, bool enabled) {
  const auto keep = [](std::vector<betting_scheme::BettingScheme>&) {};
  if (refuse_when_locked()) {
    // The box has already changed on screen by the time the lock refuses it; showing the unchanged
    // rows again turns it back.
    show_edit(keep);
    if (m_list != nullptr) m_list->select_scheme_by_id(scheme_id);
    return;
  }
  // One patch serves both the stored scheme and the shown row, so `enabled` and `status` change
  // together in both places.
  const scheme_store::SchemeStore::SchemePatch patch =
      [enabled](betting_scheme::BettingScheme& stored) {
        stored.enabled = enabled;
        stored.status =
            enabled ? betting_scheme::SchemeStatus::Enabled : betting_scheme::SchemeStatus::Paused;
      };
  const bool stored = guarded(QStringLiteral("更新方案启用状态失败："),
                              [&] { m_store.update_scheme(scheme_id, patch); });
  if (stored) {
    drop_cached(scheme_id);
    show_edit([&](std::vector<betting_scheme::BettingScheme>& schemes) {
      for (auto& scheme : schemes) {
        if (scheme.scheme_id == scheme_id) patch(scheme);
      }
    });
  } else {
    // A failed write still refills the list, which puts the box back.
    show_edit(keep);
  }
  // The selection is set again after the refill, whether or not the write succeeded.
  if (m_list != nullptr) m_list->select_scheme_by_id(scheme_id);
}

void SmartBettingStrategyTab::on_copy(const QString& scheme_id) {
  if (refuse_when_locked()) return;
  std::optional<betting_scheme::BettingScheme> copy;
  // The number is chosen from the rows shown, without another read of the store.
  const QString new_name = copy_name(m_shown);
  const bool copied = guarded(QStringLiteral("复制方案失败："),
                              [&] { copy = m_store.duplicate_scheme(scheme_id, new_name); });
  // A store that throws nothing but returns no copy also ends here, without a success text.
  if (!copied || !copy) return;
  drop_cached({});
  // The store orders by creation time: the copy is the newest.
  show_edit([&](std::vector<betting_scheme::BettingScheme>& schemes) { schemes.push_back(*copy); });
  m_list->select_scheme_by_id(copy->scheme_id);
  m_page.写状态(QStringLiteral("已复制方案，新方案名称：") + new_name);
}

void SmartBettingStrategyTab::on_delete(const QString& scheme_id) {
  if (refuse_when_locked()) return;
  std::optional<betting_scheme::BettingScheme> scheme;
  // This read is just for the name in the question, so its result is ignored: if it fails or finds
  // nothing, the first eight characters of the id are shown and the deletion can still go on.
  guarded(QStringLiteral("读取方案失败："), [&] { scheme = m_store.get_scheme(scheme_id); });
  const QString name = scheme ? scheme->scheme_name : scheme_id.left(8);
  if (!m_page.对话框().询问(m_page.页面(), QStringLiteral("删除方案"),
                            QStringLiteral("确定删除方案「%1」吗？删除后无法恢复。").arg(name))) {
    return;
  }
  if (!guarded(QStringLiteral("删除方案失败："), [&] { m_store.delete_scheme(scheme_id); })) {
    return;
  }
  drop_cached(scheme_id);
  show_edit([&](std::vector<betting_scheme::BettingScheme>& schemes) {
    std::erase_if(schemes, [&](const auto& shown) { return shown.scheme_id == scheme_id; });
  });
  m_page.写状态(QStringLiteral("已删除方案"));
}

void SmartBettingStrategyTab::on_clear() {
  if (refuse_when_locked()) return;
  if (!m_page.对话框().询问(m_page.页面(), QStringLiteral("清空方案"),
                            QStringLiteral("确定清空全部方案吗？删除后无法恢复。"))) {
    return;
  }
  int count = 0;
  const bool cleared =
      guarded(QStringLiteral("清空方案失败："), [&] { count = m_store.clear_all_schemes(); });
  // Done after a failure too, because some schemes may be gone by then. The rows are emptied only
  // on success; otherwise the read started by show_edit brings what is left.
  drop_cached({});
  show_edit([cleared](std::vector<betting_scheme::BettingScheme>& schemes) {
    if (cleared) schemes.clear();
  });
  if (cleared) m_page.写状态(QStringLiteral("已清空全部方案，共删除 %1 个").arg(count));
}

void SmartBettingStrategyTab::on_save(const betting_scheme::BettingScheme& scheme) {
  if (refuse_when_locked()) {
    // The lock can come on while a scheme is being edited. The editor then leaves edit mode and
    // nothing is written.
    m_editor->exit_edit_mode();
    return;
  }
  betting_scheme::BettingScheme stored = scheme;
  const bool saved = guarded(QStringLiteral("保存方案失败："), [&] {
    // An empty id marks a scheme that has not been stored yet, so it is created instead of
    // updated.
    if (!stored.scheme_id.isEmpty()) {
      // Every field becomes the editor's; the store stamps the time.
      m_store.update_scheme(stored.scheme_id, [&stored](betting_scheme::BettingScheme& on_disk) {
        on_disk = stored;
      });
    } else {
      m_store.create_scheme(stored);
    }
  });
  // After a failure the editor is left as it is, so the input is still there for another try.
  if (!saved) return;
  m_page.写状态(QStringLiteral("方案「%1」已保存").arg(stored.scheme_name));
  drop_cached(stored.scheme_id);
  show_edit([&](std::vector<betting_scheme::BettingScheme>& schemes) {
    const auto shown = std::find_if(schemes.begin(), schemes.end(), [&](const auto& scheme) {
      return scheme.scheme_id == stored.scheme_id;
    });
    // An existing scheme keeps its place in the list; one without a row, such as a new scheme,
    // goes to the end.
    if (shown != schemes.end()) {
      *shown = stored;
    } else {
      schemes.push_back(stored);
    }
  });
  m_list->select_scheme_by_id(stored.scheme_id);
}

void SmartBettingStrategyTab::on_cancel() {
  const auto& current = m_editor->current_scheme();
  // A scheme without an id has no stored state to return to, so the editor's content is left
  // alone.
  if (!current || current->scheme_id.isEmpty()) return;
  std::optional<betting_scheme::BettingScheme> scheme;
  if (!guarded(QStringLiteral("读取方案失败："),
               [&] { scheme = m_store.get_scheme(current->scheme_id); }) ||
      !scheme) {
    return;
  }
  // Loading the stored scheme over the current one is what discards the unsaved changes.
  m_editor->load_scheme(*scheme);
}

void SmartBettingStrategyTab::open_betting_calculator(const QString& method) {
  const QString target = method.trimmed();
  QPointer<QWidget> page(m_page.页面());
  // The calculator's tab arrives turns later; this page may be gone by then.
  const auto told = [this, page, target](bool opened) {
    // `this` is captured as a plain pointer, so the page has to be tested before any member is
    // used.
    if (page == nullptr) return;
    if (opened) {
      m_page.写状态(QStringLiteral("已跳转到实用工具 / 倍投计算器 / ") + target);
      return;
    }
    m_page.对话框().信息(m_page.页面(), QStringLiteral("需要先保存固定策略"),
                         QStringLiteral("请打开「实用工具 / 倍投计算器 / %1」，生成并保存策略后，"
                                        "回到智能投注方案设定中点击「刷新策略」再选择。")
                             .arg(target));
  };
  auto* opener = 页面接口<投注计算器打开者>(page->window());
  if (opener == nullptr) {
    // A window that offers no opener is answered at once through the same callback, so the user
    // gets the same hint as when the opener reports a failure.
    told(false);
    return;
  }
  opener->打开投注计算器(target, told);
}
