/*
 * Keeps the pages of the main window by name and takes them from creation to removal. A unit path
 * is resolved to a factory in the page registry; a registered page is then connected, put into the
 * stacked container and entered in the name map, while an independent instance is connected and
 * handed to the caller. Work that may throw runs inside one wrapper that returns the error as text
 * for the log and, where a page is concerned, for module_error. Discovery on disk, the refresh
 * timer and the final cleanup reuse the same load, refresh and unload calls.
 */
#include "界面模块/基础架构/module_manager.h"

#include "common/错误类型.h"
#include "runtime_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStackedWidget>
#include <QTimer>

#include <exception>
#include <functional>

namespace module_manager {

// The interface package the page units live in.
const QString& 模块基础路径() {
  static const QString path = QStringLiteral("界面模块");
  return path;
}

// Runs an operation and gives the text of what it threw, if anything.
std::optional<QString> 失败文本(const std::function<void()>& operation) {
  // An empty optional means success. Test the optional and not the text, since what() may be an
  // empty string.
  try {
    operation();
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  } catch (...) {
    return QStringLiteral("未知错误");
  }
  return std::nullopt;
}

// Thrown when no factory is found for a unit; the surrounding wrapper turns it into the message
// that is reported.
class 找不到类错误 : public 系统错误 {
 public:
  explicit 找不到类错误(const QString& name)
      : 系统错误(QStringLiteral("在模块中找不到类: ") + name, 错误类别::组件加载失败) {}
};

}  // namespace module_manager

using module_manager::失败文本;
using module_manager::找不到类错误;
using module_manager::模块基础路径;

ModuleManager::ModuleManager(QObject* parent)
    : QObject(parent),
      m_auto_refresh_timer(new QTimer(this)),
      m_discovery_root(runtime_paths::get_source_project_root() + QLatin1Char('/') +
                       模块基础路径()),
      m_logger(获取日志器("ModuleManager")) {
  // A tick does nothing before the first switch. If the current name is no longer registered,
  // refresh_module() logs a warning and returns.
  connect(m_auto_refresh_timer, &QTimer::timeout, this, [this] {
    if (m_current_module) {
      refresh_module(*m_current_module);
    }
  });
}

ModuleManager::~ModuleManager() { cleanup(); }

// Pages registered earlier are not added afterwards, so set the container before loading pages.
void ModuleManager::set_container(QStackedWidget* container) {
  m_container = container;
  m_logger->info("模块容器已设置");
}

void ModuleManager::report(const QString& name, const QString& message) {
  m_logger->error("{}", message);
  Q_EMIT module_error(name, message);
}

std::optional<页面工厂> ModuleManager::resolve(const QString& name, const QString& unit) const {
  const QString normalised = 规范化单元路径(unit);
  // The path as given has priority; the shortened form below is tried only when this finds
  // nothing.
  if (auto factory = 页面注册表::instance().查找(normalised, name)) {
    return factory;
  }
  // A package's main unit ("界面模块.X.X模块", as discovery names it) is
  // the page unit the package registers ("界面模块.X").
  QStringList parts = normalised.split(QLatin1Char('.'));
  // "界面模块.图表分析.图表分析模块" has three parts and its last is the second plus "模块", so the lookup uses
  // "界面模块.图表分析".
  if (parts.size() >= 3 && parts.last() == parts.at(parts.size() - 2) + QStringLiteral("模块")) {
    parts.removeLast();
    return 页面注册表::instance().查找(parts.join(QLatin1Char('.')), name);
  }
  return std::nullopt;
}

// The name is captured by value, so data and errors keep the name given here. The manager is the
// context object, which ends the connections with it.
void ModuleManager::connect_module_signals(BaseModule* page, const QString& name) {
  connect(page, &BaseModule::data_updated, this,
          [this, name](const 页面数据更新& data) { share_data(name, data); });
  connect(page, &BaseModule::error_occurred, this,
          [this, name](const QString& message) { Q_EMIT module_error(name, message); });
}

// Shared by registration and independent instances. A missing factory and one that returns null
// both end in the exception. What a page emits while its factory runs comes before the connections
// and is not forwarded.
BaseModule* ModuleManager::构造页面(const 页面工厂& factory, const QString& name) {
  BaseModule* page = factory ? factory() : nullptr;
  if (page == nullptr) {
    throw 系统错误(QStringLiteral("页面工厂没有返回页面: ") + name);
  }
  page->set_module_name(name);
  connect_module_signals(page, name);
  return page;
}

// The page is not entered in the name map, so it cannot be switched to, refreshed or unloaded by
// name, and cleanup() leaves it to the caller. Its data and errors still arrive under the given
// name. A hidden name returns null without module_error, a failure returns null with it.
BaseModule* ModuleManager::create_module_instance(const QString& name,
                                                  const std::optional<QString>& unit_path) {
  if (m_customer_hidden_modules.contains(name)) {
    m_logger->info("客户侧隐藏模块不创建独立实例: {}", name);
    return nullptr;
  }
  BaseModule* page = nullptr;
  const auto failure = 失败文本([&] {
    const QString unit = unit_path.value_or(模块基础路径() + QLatin1Char('.') + name);
    const auto factory = resolve(name, unit);
    if (!factory) {
      throw 找不到类错误(name);
    }
    page = 构造页面(*factory, name);
  });
  if (failure) {
    report(name, QStringLiteral("独立模块实例创建失败: %1 - %2").arg(name, *failure));
    return nullptr;
  }
  // A name that was never registered and one registered without a configuration both give an empty
  // optional, and the page keeps its own configuration.
  if (const auto config = m_module_configs.value(name)) {
    page->set_config(*config);
  }
  m_logger->info("独立模块实例创建成功: {}", name);
  return page;
}

void ModuleManager::load_module(const QString& name, const std::optional<QString>& unit_path) {
  if (m_customer_hidden_modules.contains(name)) {
    m_logger->info("客户侧隐藏模块已跳过加载: {}", name);
    return;
  }
  // Without a path the unit is the base package plus the name, such as "界面模块.图表分析".
  load_module_from_path(name, unit_path.value_or(模块基础路径() + QLatin1Char('.') + name));
}

void ModuleManager::load_module_from_path(const QString& name, const QString& unit_path) {
  if (m_customer_hidden_modules.contains(name)) {
    m_logger->info("客户侧隐藏模块已跳过路径加载: {}", name);
    return;
  }
  const auto failure = 失败文本([&] {
    const auto factory = resolve(name, unit_path);
    if (!factory) {
      throw 找不到类错误(name);
    }
    // The result can be ignored because register_module() reports its own failures.
    register_module(name, *factory);
  });
  if (failure) {
    report(name, QStringLiteral("从路径加载模块失败: %1 - %2").arg(name, *failure));
  }
}

bool ModuleManager::register_module(const QString& name, const 页面工厂& factory,
                                    const std::optional<页面配置>& config,
                                    const std::optional<QStringList>& dependencies) {
  // Stored before the page is made: the dependency check below reads the list back, and both
  // entries stay even if the registration fails.
  m_module_configs.insert(name, config);
  m_module_dependencies.insert(name, dependencies.value_or(QStringList()));
  BaseModule* page = nullptr;
  const auto failure = 失败文本([&] {
    for (const QString& dependency : m_module_dependencies.value(name)) {
      // Dependencies must be registered beforehand; none is loaded on demand, so the order of
      // registration matters.
      if (!m_modules.contains(dependency) || m_modules.value(dependency) == nullptr) {
        throw 系统错误(QStringLiteral("模块依赖检查失败: ") + name);
      }
    }
    page = 构造页面(factory, name);
  });
  if (failure) {
    report(name, QStringLiteral("模块注册失败: %1 - %2").arg(name, *failure));
    return false;
  }
  if (config) {
    page->set_config(*config);
  }
  if (m_container != nullptr) {
    m_container->addWidget(page);
  }
  // A second registration under the same name replaces the entry.
  if (BaseModule* previous = m_modules.value(name); previous != nullptr && previous != page) {
    if (m_container != nullptr) {
      m_container->removeWidget(previous);
    }
    // The deferred delete lets the old page run its own cleanup from the event loop. No
    // module_unloaded is emitted for a replaced page.
    previous->deleteLater();
  }
  m_modules.insert(name, page);
  m_logger->info("模块注册成功: {}", name);
  Q_EMIT module_loaded(name);
  return true;
}

// An empty result can mean an unknown name or a page registered without a configuration.
std::optional<页面配置> ModuleManager::module_config(const QString& name) const {
  return m_module_configs.value(name);
}

QStringList ModuleManager::module_dependencies(const QString& name) const {
  return m_module_dependencies.value(name);
}

BaseModule* ModuleManager::get_module(const QString& name) const { return m_modules.value(name); }

// Returns a copy without null entries, so callers can walk it while the map itself changes.
QMap<QString, BaseModule*> ModuleManager::get_all_modules() const {
  QMap<QString, BaseModule*> copy;
  for (auto it = m_modules.constBegin(); it != m_modules.constEnd(); ++it) {
    if (it.value() != nullptr) {
      copy.insert(it.key(), it.value());
    }
  }
  return copy;
}

bool ModuleManager::switch_to_module(const QString& name) {
  BaseModule* page = get_module(name);
  if (page == nullptr) {
    m_logger->error("模块不存在: {}", name);
    return false;
  }
  if (m_container == nullptr) {
    m_logger->error("模块容器未设置");
    return false;
  }
  const auto failure = 失败文本([&] {
    m_container->setCurrentWidget(page);
    // Set before the refresh: if update_data() throws, the call returns false but the page stays
    // in front and remains the one the timer refreshes.
    m_current_module = name;
    page->update_data({});
  });
  if (failure) {
    report(name, QStringLiteral("切换模块失败: %1 - %2").arg(name, *failure));
    return false;
  }
  m_logger->info("已切换到模块: {}", name);
  return true;
}

void ModuleManager::unload_module(const QString& name) {
  if (!m_modules.contains(name)) {
    m_logger->warn("要卸载的模块不存在: {}", name);
    return;
  }
  const auto failure = 失败文本([&] {
    // Calling cleanup() runs the page's own code, so a QPointer is used and checked again before
    // the delete.
    QPointer<BaseModule> page = m_modules.value(name);
    if (page != nullptr) {
      if (m_container != nullptr) {
        m_container->removeWidget(page);
      }
      // The page's own cleanup has to run here, because the plain delete below would reach only
      // the base version.
      page->cleanup();
    }
    // The entries go before the page does, so a lookup made during its destruction no longer finds
    // it.
    m_modules.remove(name);
    m_module_configs.remove(name);
    m_module_dependencies.remove(name);
    if (page != nullptr) {
      // removeWidget() leaves the container as the parent, so the page is detached here before it
      // is deleted.
      page->setParent(nullptr);
      delete page.data();
    }
  });
  if (failure) {
    report(name, QStringLiteral("模块卸载失败: %1 - %2").arg(name, *failure));
    return;
  }
  m_logger->info("模块卸载成功: {}", name);
  Q_EMIT module_unloaded(name);
}

void ModuleManager::share_data(const QString& sender, const 页面数据更新& data) {
  // Stored before the signal, so a receiver that asks for the shared data already gets this
  // update. Only the latest one per sender is kept, and it outlasts the sender's unloading until
  // cleanup().
  m_shared_data.insert(sender, data);
  Q_EMIT data_shared(sender, data);
  m_logger->debug("数据已共享: {} -> 模块={}, 服务状态={}", sender, data.模块, data.服务状态);
}

QMap<QString, 页面数据更新> ModuleManager::get_shared_data() const { return m_shared_data; }

std::optional<页面数据更新> ModuleManager::get_shared_data(const QString& sender) const {
  const auto it = m_shared_data.constFind(sender);
  if (it == m_shared_data.constEnd()) {
    return std::nullopt;
  }
  return it.value();
}

// Catches the exception for each page separately, so in a refresh of all pages one failure is
// reported and the rest still run.
bool ModuleManager::执行刷新(const QString& name, BaseModule* page, const 页面刷新上下文& context) {
  const auto failure = 失败文本([&] { page->update_data(context); });
  if (failure) {
    report(name, QStringLiteral("模块刷新失败: %1 - %2").arg(name, *failure));
    return false;
  }
  m_logger->debug("模块刷新完成: {}", name);
  return true;
}

void ModuleManager::refresh_module(const QString& name, const 页面刷新上下文& context) {
  BaseModule* page = get_module(name);
  if (page == nullptr) {
    m_logger->warn("要刷新的模块不存在: {}", name);
    return;
  }
  执行刷新(name, page, context);
}

void ModuleManager::refresh_all_modules(const 页面刷新上下文& context) {
  // The loop walks a copy, so a page registered during the round is not refreshed in it.
  const auto pages = get_all_modules();
  for (auto it = pages.constBegin(); it != pages.constEnd(); ++it) {
    执行刷新(it.key(), it.value(), context);
  }
}

void ModuleManager::start_auto_refresh(int interval_ms) {
  // Starting a running timer restarts it with the new interval.
  m_auto_refresh_timer->start(interval_ms);
  m_logger->info("自动刷新已启动，间隔: {}ms", interval_ms);
}

void ModuleManager::stop_auto_refresh() {
  m_auto_refresh_timer->stop();
  m_logger->info("自动刷新已停止");
}

bool ModuleManager::auto_refresh_active() const { return m_auto_refresh_timer->isActive(); }

void ModuleManager::auto_discover_modules() {
  const auto failure = 失败文本([&] {
    const QDir base(m_discovery_root);
    if (!base.exists()) {
      m_logger->warn("模块基础路径不存在: {}", m_discovery_root);
      // Leaves only the lambda: a missing folder counts as no failure, and all_modules_loaded is
      // not emitted.
      return;
    }
    // Sorting by name fixes the order in which pages are loaded.
    const QStringList folders = base.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& folder : folders) {
      if (m_customer_hidden_modules.contains(folder)) {
        m_logger->info("自动发现跳过客户侧隐藏模块: {}", folder);
        continue;
      }
      // This folder holds the base classes and the manager, not a page.
      if (folder == QStringLiteral("基础架构")) {
        continue;
      }
      const QString main_unit = folder + QStringLiteral("模块");
      const QDir dir(base.filePath(folder));
      // One of the two files is enough. They only show that the folder has a main unit; the page
      // itself comes from the registry.
      const bool has_unit = dir.exists(main_unit + QStringLiteral(".h")) ||
                            dir.exists(main_unit + QStringLiteral(".cpp"));
      if (!has_unit) {
        m_logger->warn("模块主文件不存在: {}", dir.filePath(main_unit + QStringLiteral(".h")));
        continue;
      }
      // The three-part path built here is the form that resolve() shortens to the registered unit.
      load_module(folder,
                  模块基础路径() + QLatin1Char('.') + folder + QLatin1Char('.') + main_unit);
    }
    m_logger->info("模块自动发现完成");
    // Emitted even when single pages failed, since load_module() reports those itself and does not
    // stop the loop.
    Q_EMIT all_modules_loaded();
  });
  if (failure) {
    m_logger->error("模块自动发现失败: {}", *failure);
  }
}

QMap<QString, ModuleManager::页面状态> ModuleManager::get_module_status() const {
  QMap<QString, 页面状态> status;
  const auto pages = get_all_modules();
  for (auto it = pages.constBegin(); it != pages.constEnd(); ++it) {
    const BaseModule* page = it.value();
    status.insert(it.key(), 页面状态{page->is_initialized(), page->is_loading(),
                                     page->get_data().has_value(), page->get_config()});
  }
  return status;
}

void ModuleManager::cleanup() {
  const auto failure = 失败文本([&] {
    // The timer stops first so that no tick refreshes a page during the unloading.
    m_auto_refresh_timer->stop();
    // The names are copied because each unload removes its entry from the map.
    const QStringList names = m_modules.keys();
    for (const QString& name : names) {
      unload_module(name);
    }
    // Cleared after the pages are gone, so updates they publish while cleaning up are dropped as
    // well.
    m_shared_data.clear();
  });
  if (failure) {
    m_logger->error("模块管理器资源清理失败: {}", *failure);
    return;
  }
  m_logger->info("模块管理器资源清理完成");
}
