#pragma once

#include "界面模块/基础架构/base_module.h"
#include "界面模块/基础架构/page_registry.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class QStackedWidget;
class QTimer;

// Finds page classes by page name (页面注册表), creates one independent page
// per work tab, keeps a registry of shared pages and relays their data and
// error signals. No operation throws: failures are logged and emitted as
// module_error(name, message).
class ModuleManager : public QObject {
  Q_OBJECT

 public:
  explicit ModuleManager(QObject* parent = nullptr);
  ~ModuleManager() override;

  void set_container(QStackedWidget* container);

  // A new, initialised page for one work tab, or nullptr (and module_error
  // "独立模块实例创建失败: name - reason"). Not registered, not added to the
  // container: the caller owns it.
  BaseModule* create_module_instance(const QString& name,
                                     const std::optional<QString>& unit_path = std::nullopt);
  void load_module(const QString& name, const std::optional<QString>& unit_path = std::nullopt);
  void load_module_from_path(const QString& name, const QString& unit_path);
  // Every dependency must already be registered, else module_error
  // "模块注册失败: name - 模块依赖检查失败: name" (configuration and
  // dependencies stay stored).
  bool register_module(const QString& name, const 页面工厂& factory,
                       const std::optional<页面配置>& config = std::nullopt,
                       const std::optional<QStringList>& dependencies = std::nullopt);
  // What a registration stored for the name (kept when it failed).
  std::optional<页面配置> module_config(const QString& name) const;
  QStringList module_dependencies(const QString& name) const;
  BaseModule* get_module(const QString& name) const;
  QMap<QString, BaseModule*> get_all_modules() const;
  bool switch_to_module(const QString& name);
  void unload_module(const QString& name);
  // Keeps the latest data of each sender and emits data_shared.
  void share_data(const QString& sender, const 页面数据更新& data);
  QMap<QString, 页面数据更新> get_shared_data() const;
  std::optional<页面数据更新> get_shared_data(const QString& sender) const;
  void refresh_module(const QString& name, const 页面刷新上下文& context = {});
  void refresh_all_modules(const 页面刷新上下文& context = {});
  // Each tick refreshes the current page.
  void start_auto_refresh(int interval_ms = 60000);
  void stop_auto_refresh();
  bool auto_refresh_active() const;
  void auto_discover_modules();
  // Folder scanned by auto_discover_modules: the interface package folder
  // under the project root.
  const QString& discovery_root() const { return m_discovery_root; }
  void set_discovery_root(const QString& root) { m_discovery_root = root; }
  // Name of the page shown; written by the main window.
  const std::optional<QString>& current_module() const { return m_current_module; }
  void set_current_module(const std::optional<QString>& name) { m_current_module = name; }
  // Page names that are never loaded, created or discovered.
  const QSet<QString>& customer_hidden_modules() const { return m_customer_hidden_modules; }
  struct 页面状态 {
    bool initialized = false;
    bool loading = false;
    bool has_data = false;  // it has had a refresh since its last cleanup
    页面配置 config{};
  };
  // Every registered page by name.
  QMap<QString, 页面状态> get_module_status() const;
  void cleanup();

 Q_SIGNALS:
  void module_loaded(const QString& name);
  void module_unloaded(const QString& name);
  void module_error(const QString& name, const QString& message);
  void all_modules_loaded();
  void data_shared(const QString& sender, const PageDataUpdate& data);

 private:
  void connect_module_signals(BaseModule* page, const QString& name);
  // Runs the factory, names and connects the page; throws when it fails.
  BaseModule* 构造页面(const 页面工厂& factory, const QString& name);
  std::optional<页面工厂> resolve(const QString& name, const QString& unit) const;
  void report(const QString& name, const QString& message);
  bool 执行刷新(const QString& name, BaseModule* page, const 页面刷新上下文& context);

  // Registered (shared) pages; the manager owns them.
  QMap<QString, QPointer<BaseModule>> m_modules;
  // A registration without configuration leaves the pages' own.
  QMap<QString, std::optional<页面配置>> m_module_configs;
  QMap<QString, QStringList> m_module_dependencies;
  QPointer<QStackedWidget> m_container;
  std::optional<QString> m_current_module;
  QMap<QString, 页面数据更新> m_shared_data;
  QTimer* m_auto_refresh_timer = nullptr;
  QSet<QString> m_customer_hidden_modules{QStringLiteral("开奖数据下载")};
  QString m_discovery_root;
  日志器 m_logger;
};
