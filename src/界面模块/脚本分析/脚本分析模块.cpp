/*
 * Joins a script package store, background script runs and an embedded trend chart on one page.
 * Store work and runs start on a worker from values copied out of the page and come back through a
 * completion method that updates the widgets. Two flags, m_store_busy and m_running, hold each
 * kind of work to one at a time and are tested before it starts. The last finished run is kept in
 * m_last_result, so a mode click can redraw it without computing again. init_ui has to come before
 * the page's actions, since it creates the panels and fills in absent services.
 */
#include "界面模块/脚本分析/脚本分析模块.h"

#include "数据模块/桌面开奖查询服务.h"
#include "界面模块/主题配置.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/指标分析/指标分析模块.h"
#include "界面模块/脚本分析/脚本分析样式.h"
#include "界面模块/脚本分析/脚本分析规则.h"
#include "界面模块/脚本分析/脚本列表面板.h"
#include "界面模块/脚本分析/脚本运行参数面板.h"
#include "网络数据平台/默认彩种配置.h"
#include "脚本宿主/script_host.h"

#include <QClipboard>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace 脚本分析模块_文件 {

const QString 运行任务 = QStringLiteral("脚本运行");
const QString 脚本库任务 = QStringLiteral("脚本库");

// A store failure without a message of its own still tells the user what to check.
QString 失败消息(const std::exception& error, const QString& 默认) {
  // The text is trimmed first, so a message of blanks alone also falls back to the default.
  const QString text = QString::fromUtf8(error.what()).trimmed();
  return text.isEmpty() ? 默认 : text;
}

}  // namespace 脚本分析模块_文件

// m_deps is declared before the three pointers, so it is already filled when they copy from it.
// They may still be null until init_ui supplies the defaults.
ScriptAnalysisModule::ScriptAnalysisModule(QWidget* parent, 脚本分析页面依赖 依赖)
    : BaseModule(parent),
      m_deps(std::move(依赖)),
      m_service(m_deps.数据服务),
      m_runner(m_deps.运行器),
      m_dialogs(m_deps.对话框) {}

void ScriptAnalysisModule::init_ui() {
  set_module_name(模块标题);
  m_code = 默认彩种代码();
  m_name = 默认彩种名称();
  // Defaults are made only for what the caller left null, so injected services, runners and
  // dialogs stay in use.
  if (!m_service) m_service = std::make_shared<const 桌面开奖查询服务>();
  if (!m_runner) m_runner = std::make_shared<PythonScriptHost>();
  if (!m_dialogs) m_dialogs = std::make_shared<模态脚本分析对话框>();

  status_label()->hide();
  progress_bar()->hide();
  setStyleSheet(
      QStringLiteral("ScriptAnalysisModule { background-color: %1; }").arg(主题配置::背景色));
  setAttribute(Qt::WA_StyledBackground, true);
  main_layout->setContentsMargins(0, 0, 0, 0);
  main_layout->setSpacing(0);

  auto* toolbar = new QFrame(this);
  toolbar->setObjectName(QStringLiteral("scriptToolbar"));
  // Exactly as high as the trend page's own top area, which it replaces.
  toolbar->setFixedHeight(趋势顶部控制区Mixin::TREND_TOP_CONTROL_HEIGHT);
  toolbar->setStyleSheet(脚本分析样式::工具栏样式());
  auto* row = new QHBoxLayout(toolbar);
  row->setContentsMargins(6, 6, 6, 6);
  row->setSpacing(6);
  m_list = new ScriptListPanel(toolbar);
  m_panel = new ScriptRunPanel(toolbar);
  row->addWidget(m_list);
  row->addWidget(m_panel, 1);
  main_layout->addWidget(toolbar);

  趋势页面依赖 trend = m_deps.趋势页依赖;
  // The trend view gets the page's own service, replacing the one in its dependencies, so the
  // cache clearing in update_data covers both.
  trend.数据服务 = m_service;
  m_trend = BaseModule::create<TrendAnalysisModule>(this, std::move(trend));
  m_trend->setObjectName(QStringLiteral("embeddedTrendView"));
  if (QFrame* top = m_trend->顶部控制区().顶部控制区框()) top->hide();
  m_trend->status_label()->hide();
  m_trend->progress_bar()->hide();
  main_layout->addWidget(m_trend, 1);

  connect(m_list, &ScriptListPanel::import_clicked, this, &ScriptAnalysisModule::导入脚本);
  connect(m_list, &ScriptListPanel::refresh_clicked, this, &ScriptAnalysisModule::刷新脚本列表);
  connect(m_list, &ScriptListPanel::delete_clicked, this, &ScriptAnalysisModule::删除脚本);
  connect(m_list, &ScriptListPanel::run_clicked, this, &ScriptAnalysisModule::运行脚本);
  connect(m_list, &ScriptListPanel::script_changed, this, &ScriptAnalysisModule::选中脚本变化);
  connect(m_panel, &ScriptRunPanel::status_text, this, &ScriptAnalysisModule::update_status);
  connect(m_panel, &ScriptRunPanel::mode_clicked, this, &ScriptAnalysisModule::模式点击后);

  // The panel starts without a script. The listing runs in the background, and a selection made
  // from it reaches the panel later through script_changed.
  m_panel->设置脚本(nullptr, 脚本分析规则::号码位数(m_code));
  刷新脚本列表();
}

// Builds a new store value on each call, so a background task can own its copy and need not reach
// into the page.
ScriptPackageStore ScriptAnalysisModule::新脚本库() const {
  return ScriptPackageStore(m_deps.脚本目录, m_deps.信任密钥);
}

QString ScriptAnalysisModule::当前脚本编号() const {
  const ScriptManifest* script = m_list->当前脚本();
  return script != nullptr ? script->script_id : QString();
}

// Takes over the lottery from the context; an empty code keeps the current one, or the default if
// there is none yet. The caches are cleared before the trend view updates, because it queries
// through the same service.
void ScriptAnalysisModule::update_data(const 页面刷新上下文& context) {
  记录刷新上下文(context);
  const QString previous = m_code;
  if (!context.lottery_type.isEmpty()) {
    m_code = context.lottery_type;
  } else if (m_code.isEmpty()) {
    m_code = 默认彩种代码();
  }
  if (!context.lottery_name.isEmpty()) {
    m_name = context.lottery_name;
  } else if (m_name.isEmpty()) {
    m_name = m_code;
  }
  // Both the lottery being left and the one being entered lose their cached draws; an update for
  // the same lottery keeps them.
  if (m_code != previous) {
    m_service->清理缓存(previous);
    m_service->清理缓存(m_code);
  }
  m_trend->update_data(context);
  m_panel->应用星级可用性(脚本分析规则::号码位数(m_code));
}

void ScriptAnalysisModule::cleanup() {
  // A running script is never interrupted: its pool thread finishes it and
  // the result, its record included, is dropped with the cancelled token.
  worker_thread.取消全部();
  // m_trend stays null until init_ui has run, hence the test. The embedded view is cleaned up
  // before the base class does its part.
  if (m_trend != nullptr) m_trend->cleanup();
  BaseModule::cleanup();
}

void ScriptAnalysisModule::_取消待执行趋势刷新() {
  // The call goes through the WorkTabResources interface, and virtual dispatch still picks the
  // trend view's implementation.
  if (m_trend != nullptr) static_cast<WorkTabResources&>(*m_trend)._取消待执行趋势刷新();
}

void ScriptAnalysisModule::释放工作页签重型数据() {
  if (m_trend != nullptr) m_trend->释放工作页签重型数据();
}

// ---- The store: listing, import and deletion in the background.

void ScriptAnalysisModule::刷新脚本列表() {
  // A refresh asked for while store work is going is dropped, not queued. A running script does
  // not block it, unlike import and deletion.
  if (m_store_busy) return;
  启动脚本库任务(脚本库操作::刷新, {}, 当前脚本编号());
}

void ScriptAnalysisModule::导入脚本() {
  const std::optional<QString> path = m_dialogs->选择脚本包(
      this, QStringLiteral("导入Velqua脚本包"), QStringLiteral("Velqua脚本包 (*.vqscript)"));
  if (!path) return;
  // Tested after the file dialog, not before: the dialog spins its own event loop, so a run may
  // have started or ended while it was open.
  if (m_running) {
    update_status(QStringLiteral("脚本正在分析中，请等待当前任务完成后再导入。"));
    return;
  }
  if (m_store_busy) return;
  启动脚本库任务(脚本库操作::导入, *path, 当前脚本编号());
}

void ScriptAnalysisModule::删除脚本() {
  const ScriptManifest* script = m_list->当前脚本();
  if (script == nullptr) {
    update_status(QStringLiteral("请先选择要删除的脚本。"));
    return;
  }
  if (m_running) {
    update_status(QStringLiteral("脚本正在分析中，请等待当前任务完成后再删除。"));
    return;
  }
  if (m_store_busy) return;
  // Id and name are copied now, because the list may be refilled while the question box is open
  // and the manifest pointer must not be used after it.
  const QString id = script->script_id;
  const QString name = script->name;
  if (!m_dialogs->询问(this, QStringLiteral("删除脚本"),
                       QStringLiteral("确定删除脚本“") + name +
                           QStringLiteral("”吗？删除后需要重新导入才能使用。"))) {
    return;
  }
  // The box waited in its own loop: a run may have started meanwhile.
  if (m_running || m_store_busy) return;
  启动脚本库任务(脚本库操作::删除, id, name);
}

// 参数 is the package path for an import, the script id for a deletion and empty for a refresh.
// Callers must have checked m_store_busy, since it is set here without a test.
void ScriptAnalysisModule::启动脚本库任务(脚本库操作 操作, const QString& 参数,
                                          const QString& 选中编号) {
  using namespace 脚本分析模块_文件;
  m_store_busy = true;
  m_list->设置脚本库忙(true);
  const ScriptPackageStore store = 新脚本库();
  // Runs off the GUI thread, so it works only on captured copies and returns everything in 脚本库结果.
  // The token is ignored: store work that has begun runs to its end.
  auto task = [store, 操作, 参数](const 取消令牌&) {
    脚本库结果 out;
    try {
      if (操作 == 脚本库操作::导入) {
        out.已导入 = store.import_package(参数);
      } else if (操作 == 脚本库操作::删除) {
        store.delete_script(参数);
      }
    } catch (const std::exception& error) {
      out.失败 =
          失败消息(error, 操作 == 脚本库操作::导入
                              ? QStringLiteral("脚本导入失败，请检查磁盘空间和文件权限后重试。")
                              : QStringLiteral("脚本删除失败，请检查脚本文件是否被占用后重试。"));
      // A failed deletion returns without listing, so the page keeps the list it shows. A failed
      // import goes on to the listing below.
      if (操作 == 脚本库操作::删除) return out;
    }
    try {
      out.脚本 = store.list_scripts();
      out.错误 = store.list_script_load_errors();
    } catch (const std::exception& error) {
      // Kept apart from 失败, so an import that worked is not reported as failed when only the
      // listing after it goes wrong.
      out.列出失败 = 失败消息(error, QStringLiteral("无法读取已安装脚本目录。"));
    }
    // Means that a listing was attempted, not that it succeeded; 列出失败 tells the two apart.
    out.已列出 = true;
    return out;
  };
  // For a deletion the name rides along for the status; the list keeps the
  // selection only for a refresh.
  const QString name = 操作 == 脚本库操作::删除 ? 选中编号 : QString();
  const QString keep = 操作 == 脚本库操作::删除 ? QString() : 选中编号;
  worker_thread.启动(脚本库任务, std::move(task),
                     [this, 操作, name, keep](const 脚本库结果& result) {
                       脚本库任务完成(操作, name, keep, result);
                     });
}

void ScriptAnalysisModule::脚本库任务完成(脚本库操作 操作, const QString& 名称,
                                          const QString& 选中编号, const 脚本库结果& 结果) {
  // Released before any branch, so every outcome unlocks the list, and the warning box below does
  // not hold it locked while open.
  m_store_busy = false;
  m_list->设置脚本库忙(false);
  if (结果.失败 && 操作 == 脚本库操作::删除) {
    update_status(*结果.失败);
    return;
  }
  if (结果.失败) {
    // A failed import still lists again: an installed copy that failed its
    // second check now shows among the load errors.
    if (结果.已列出) 应用脚本列表(结果, 选中编号);
    update_status(*结果.失败);
    m_dialogs->显示警告(this, QStringLiteral("导入失败"), *结果.失败);
    return;
  }
  switch (操作) {
    case 脚本库操作::刷新:
      应用脚本列表(结果, 选中编号);
      if (!m_ready_announced) {
        m_ready_announced = true;
        update_status(QStringLiteral("脚本分析已就绪，请导入Tovren提供的 .vqscript 脚本包。"));
      }
      break;
    case 脚本库操作::导入:
      // Without 失败 the import has stored its manifest, so 已导入 holds a value here. Its id becomes
      // the selection.
      应用脚本列表(结果, 结果.已导入->script_id);
      update_status(QStringLiteral("已导入脚本：") + 结果.已导入->display_name());
      break;
    case 脚本库操作::删除:
      // The last result goes whichever script was deleted, so a later mode click cannot redraw
      // from it.
      m_last_result.reset();
      m_last_record_path.clear();
      应用脚本列表(结果, {});
      update_status(QStringLiteral("已删除脚本：") + 名称);
      break;
  }
}

void ScriptAnalysisModule::应用脚本列表(const 脚本库结果& 结果, const QString& 选中编号) {
  // The cases are tested in order: listing failed, nothing usable, some usable. Only the last one
  // fills the list and applies the selection; the others show a placeholder entry instead.
  if (!结果.列出失败.isEmpty()) {
    m_list->显示提示项(QStringLiteral("脚本校验失败，请重新导入"));
    update_status(QStringLiteral("脚本列表刷新失败：") + 结果.列出失败);
    return;
  }
  if (结果.脚本.empty()) {
    if (结果.错误.empty()) {
      m_list->显示提示项(QStringLiteral("暂无脚本，请导入 .vqscript"));
      return;
    }
    QStringList reasons;
    // At most three reasons go into the status line: with five load errors the first three are
    // joined and the other two left out.
    for (std::size_t i = 0; i < std::min<std::size_t>(结果.错误.size(), 3); ++i) {
      reasons << 结果.错误[i].folder + QStringLiteral("：") + 结果.错误[i].message;
    }
    m_list->显示提示项(QStringLiteral("脚本校验失败，请重新导入"));
    update_status(QStringLiteral("脚本列表刷新失败：") + reasons.join(QStringLiteral("；")));
    return;
  }
  if (!结果.错误.empty()) {
    update_status(QStringLiteral("有") + QString::number(结果.错误.size()) +
                  QStringLiteral("个脚本校验失败，已隐藏异常脚本。"));
  }
  m_list->显示脚本(结果.脚本, 选中编号);
}

void ScriptAnalysisModule::选中脚本变化() {
  m_panel->设置脚本(m_list->当前脚本(), 脚本分析规则::号码位数(m_code));
}

// ---- Runs.

void ScriptAnalysisModule::运行脚本() {
  using namespace 脚本分析模块_文件;
  const ScriptManifest* script = m_list->当前脚本();
  if (script == nullptr) {
    update_status(QStringLiteral("请先导入并选择一个脚本。"));
    return;
  }
  if (m_running) {
    update_status(QStringLiteral("已有脚本正在后台分析，请稍候。"));
    return;
  }
  if (m_store_busy) return;
  // A "*" among the supported lotteries stands for all of them; otherwise the current code must be
  // listed exactly.
  if (!script->supported_lotteries.contains(QStringLiteral("*")) &&
      !script->supported_lotteries.contains(m_code)) {
    update_status(QStringLiteral("当前脚本不支持这个彩种，请切换彩种或联系脚本开发者。"));
    return;
  }
  // The request is a snapshot of the page taken on the GUI thread. The user may change lottery,
  // script or parameters during the run, and the worker must not read the widgets.
  脚本运行请求 request;
  request.脚本目录 = 新脚本库().installed_dir();
  request.信任密钥 = m_deps.信任密钥;
  request.数据服务 = m_service;
  request.运行器 = m_runner;
  ScriptRunContext& context = request.上下文;
  context.lottery_code = m_code;
  context.lottery_name = m_name;
  context.script_id = script->script_id;
  context.script_name = script->name;
  context.star = m_panel->当前星级();
  const ScriptPosition primary = m_panel->主位置();
  context.position_name = primary.position_name;
  context.position_indices = primary.position_indices;
  context.supported_stars = script->supported_stars;
  context.supported_lotteries = script->supported_lotteries;
  context.same_screen_mode = m_panel->当前模式();
  context.same_screen_positions = m_panel->同屏位置列表();
  context.script_parameters = m_panel->参数值();
  context.history_limit = 脚本分析规则::默认历史条数;

  // The number travels with the completion callback so that 运行结束 can tell which run a result
  // belongs to.
  const quint64 task = ++m_task_id;
  设置运行中(true);
  update_status(QStringLiteral("正在后台运行脚本：") + script->name);
  worker_thread.启动(
      运行任务,
      [request = std::move(request)](const 取消令牌& token) {
        return 执行脚本运行(request, token);
      },
      [this, task](const 脚本运行结果& result) { 运行结束(task, result); });
}

void ScriptAnalysisModule::设置运行中(bool 运行中) {
  m_running = 运行中;
  m_list->设置运行中(运行中);
}

void ScriptAnalysisModule::运行结束(quint64 任务编号, const 脚本运行结果& 结果) {
  // Only the newest run may change the page: with m_task_id at 3, a result numbered 2 leaves here
  // before any state moves.
  if (任务编号 != m_task_id) return;
  设置运行中(false);
  switch (结果.结局) {
    case 脚本运行结局::完成: {
      m_last_result = 结果.结果;
      m_last_record_path = 结果.记录路径;
      if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(脚本分析规则::结果文本(结果.结果));
      }
      update_status(QStringLiteral("脚本分析完成，已自动复制结果并刷新下方 K 线趋势图，共") +
                    脚本分析规则::结果数量文本(结果.结果) + QStringLiteral("。"));
      出图(结果.结果);
      // An unsaved record does not undo the run. The result stays kept, copied and drawn, and this
      // text replaces the completion message.
      if (!结果.记录错误.isEmpty()) {
        update_status(QStringLiteral("脚本分析完成，但运行记录保存失败：") + 结果.记录错误);
      }
      break;
    }
    case 脚本运行结局::失败: {
      const QString text = 结果.失败文本.isEmpty()
                               ? QStringLiteral("脚本分析失败，请检查脚本包后重试。")
                               : 结果.失败文本;
      // Clearing the old result makes later mode clicks return early, so numbers from before the
      // failure are not drawn again.
      m_last_result.reset();
      m_last_record_path.clear();
      update_status(text);
      m_dialogs->显示警告(this, QStringLiteral("脚本运行失败"), text);
      break;
    }
    // These refusals only set the status text; the result of an earlier run stays available for
    // redrawing.
    case 脚本运行结局::无开奖:
    case 脚本运行结局::星级不支持:
    case 脚本运行结局::无位置:
      update_status(脚本运行拒绝文本(结果.结局));
      break;
  }
}

void ScriptAnalysisModule::出图(const ScriptRunResult& 结果) {
  m_trend->接收胆组排序出图数据(脚本分析规则::趋势出图数据包(结果, m_code, m_name));
}

void ScriptAnalysisModule::模式点击后(ScriptSameScreenMode 模式) {
  const ScriptManifest* script = m_list->当前脚本();
  // A mode click acts only when the kept result came from the script now selected; before a first
  // run, during a run or after switching scripts it does nothing here.
  if (!m_last_result || m_running || script == nullptr ||
      script->script_id != m_last_result->script_id) {
    return;
  }
  if (模式 == ScriptSameScreenMode::全位置) {
    const int wanted = static_cast<int>(m_panel->同屏位置列表().size());
    const int charts = 脚本分析规则::结果图数(*m_last_result);
    // The kept result is redrawn only if it has a chart for each wanted position. With three
    // positions, a result of three charts is redrawn, while one chart leads to a new run.
    if (wanted > 1 && charts >= wanted) {
      出图(*m_last_result);
      update_status(QStringLiteral("已恢复全位置同屏，共") + QString::number(charts) +
                    QStringLiteral("张图。"));
      return;
    }
  }
  // The new run reads its mode from the panel through 当前模式, not from this method's argument.
  运行脚本();
}

void 注册脚本分析页面() {
  注册页面类(QStringLiteral("界面模块.脚本分析"), QStringLiteral("脚本分析"),
             页面工厂Of<脚本分析模块>());
}
