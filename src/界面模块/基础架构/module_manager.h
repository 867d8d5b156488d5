#pragma once

#include "界面模块/基础架构/base_module.h"
#include "界面模块/基础架构/page_registry.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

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

  // Registered (shared) pages; the manager owns them.
  QMap<QString, QPointer<BaseModule>> modules;
  QMap<QString, QVariantMap> module_configs;
  QMap<QString, QStringList> module_dependencies;
  QPointer<QStackedWidget> container_widget;
  // Name of the page shown; written by the main window.
  std::optional<QString> current_module;
  QVariantMap shared_data;
  QTimer* auto_refresh_timer = nullptr;
  QString module_base_path = QStringLiteral("界面模块");
  QSet<QString> customer_hidden_modules{QStringLiteral("开奖数据下载")};
  // Folder scanned by auto_discover_modules: the interface package folder
  // under the project root.
  QString discovery_root;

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
                       const std::optional<QVariantMap>& config = std::nullopt,
                       const std::optional<QStringList>& dependencies = std::nullopt);
  BaseModule* get_module(const QString& name) const;
  QMap<QString, BaseModule*> get_all_modules() const;
  bool switch_to_module(const QString& name);
  void unload_module(const QString& name);
  // Stores each entry under "sender.key" and emits data_shared.
  void share_data(const QString& sender, const QVariantMap& data);
  QVariantMap get_shared_data() const;
  std::optional<QVariant> get_shared_data(const QString& key) const;
  void refresh_module(const QString& name, const QVariantMap& context = {});
  void refresh_all_modules(const QVariantMap& context = {});
  void start_auto_refresh(int interval_ms = 60000);
  void stop_auto_refresh();
  void auto_discover_modules();
  // name → {"initialized", "loading", "data_count", "config"}.
  QVariantMap get_module_status() const;
  void cleanup();

 Q_SIGNALS:
  void module_loaded(const QString& name);
  void module_unloaded(const QString& name);
  void module_error(const QString& name, const QString& message);
  void all_modules_loaded();
  void data_shared(const QString& sender, const QVariantMap& data);

 private:
  void connect_module_signals(BaseModule* page, const QString& name);
  // Runs the factory, names and connects the page; throws when it fails.
  BaseModule* 构造页面(const 页面工厂& factory, const QString& name);
  std::optional<页面工厂> resolve(const QString& name, const QString& unit) const;
  void report(const QString& name, const QString& message);
  bool 执行刷新(const QString& name, BaseModule* page, const QVariantMap& context);

  日志器 m_logger;
};
