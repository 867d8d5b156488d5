/*
 * Holds page factories in a mutex-guarded list keyed by unit and class name, and finds them by
 * trying several spellings of a page name. Pages are registered first, usually through 注册页面类;
 * lookups then hand back a copy of the factory, so it runs outside the lock.
 */
#include "界面模块/基础架构/page_registry.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>

页面注册表& 页面注册表::instance() {
  static 页面注册表 registry;
  return registry;
}

void 页面注册表::注册(const QString& unit, const QString& class_name, 页面工厂 factory) {
  QMutexLocker lock(&m_mutex);
  for (Entry& entry : m_entries) {
    if (entry.unit == unit && entry.class_name == class_name) {
      // Replacing in place keeps one entry per unit and class name, so the latest registration
      // wins.
      entry.factory = std::move(factory);
      return;
    }
  }
  m_entries.push_back({unit, class_name, std::move(factory)});
}

void 页面注册表::移除(const QString& unit, const QString& class_name) {
  QMutexLocker lock(&m_mutex);
  std::erase_if(m_entries, [&](const Entry& entry) {
    return entry.unit == unit && entry.class_name == class_name;
  });
}

// Takes no lock: the caller must already hold m_mutex, and locking it again here would deadlock.
std::optional<页面工厂> 页面注册表::精确查找(const QString& unit, const QString& class_name) const {
  for (const Entry& entry : m_entries) {
    if (entry.unit == unit && entry.class_name == class_name) {
      return entry.factory;
    }
  }
  return std::nullopt;
}

std::optional<页面工厂> 页面注册表::查找(const QString& unit, const QString& page_name) const {
  QMutexLocker lock(&m_mutex);
  for (const QString& class_name :
       {page_name + QStringLiteral("Module"), page_name + QStringLiteral("模块"), page_name}) {
    if (auto factory = 精确查找(unit, class_name)) {
      return factory;
    }
  }
  return std::nullopt;
}

bool 页面注册表::有单元(const QString& unit) const {
  QMutexLocker lock(&m_mutex);
  for (const Entry& entry : m_entries) {
    if (entry.unit == unit) {
      return true;
    }
  }
  return false;
}

void 页面注册表::reset_for_tests() {
  QMutexLocker lock(&m_mutex);
  m_entries.clear();
}

QString 规范化单元路径(const QString& path) {
  if (path.contains(QLatin1Char('.')) && !QFileInfo::exists(path)) {
    return path;
  }
  QString unit = path;
  static const QRegularExpression source_extension(QStringLiteral("\\.(py|h|cpp)$"));
  // The extension goes before separators become dots; the other way round, "tools/h" would turn
  // into "tools.h" and lose its last part. As ordered it gives "tools.h".
  unit.remove(source_extension);
  unit.replace(QLatin1Char('\\'), QLatin1Char('/'));
  unit.replace(QLatin1Char('/'), QLatin1Char('.'));
  return unit;
}

void 注册页面类(const QString& unit, const QString& page_name, 页面工厂 factory) {
  页面注册表& registry = 页面注册表::instance();
  // 查找 tries all the spellings, so a class registered as name + "Module" or as the bare name also
  // blocks this one.
  if (!registry.查找(unit, page_name)) {
    registry.注册(unit, page_name + QStringLiteral("模块"), std::move(factory));
  }
}
