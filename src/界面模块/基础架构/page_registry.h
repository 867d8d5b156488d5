#pragma once

#include "界面模块/基础架构/base_module.h"

#include <QMutex>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Where page classes are found by name. Each page unit registers its class
// under its unit name ("界面模块.图表分析") and class name ("图表分析Module",
// "图表分析模块" or the page name itself). The factory returns a page that is
// already initialised (BaseModule::create), or throws.
//
// Registration is explicit (a static registrar in a static library would be
// dropped by the linker): the application registers its pages at start-up.
using 页面工厂 = std::function<BaseModule*()>;

class 页面注册表 {
 public:
  static 页面注册表& instance();

  void 注册(const QString& unit, const QString& class_name, 页面工厂 factory);
  void 移除(const QString& unit, const QString& class_name);
  // The page class of a page name in a unit: the first registered of
  // name + "Module", name + "模块", name.
  std::optional<页面工厂> 查找(const QString& unit, const QString& page_name) const;
  bool 有单元(const QString& unit) const;
  // For tests: forget every registration.
  void reset_for_tests();

 private:
  struct Entry {
    QString unit;
    QString class_name;
    页面工厂 factory;
  };
  std::optional<页面工厂> 精确查找(const QString& unit, const QString& class_name) const;

  mutable QMutex m_mutex;
  std::vector<Entry> m_entries;
};

// A unit path as the manager is given it: a dotted name that is not an
// existing file stays as it is; otherwise folder separators become dots and
// a trailing source extension is dropped.
QString 规范化单元路径(const QString& path);

// Registers the page class of a page name unless one is registered for that
// name already (a test's stand-in stays in place).
void 注册页面类(const QString& unit, const QString& page_name, 页面工厂 factory);

template <typename Page>
页面工厂 页面工厂Of() {
  return [] { return static_cast<BaseModule*>(BaseModule::create<Page>()); };
}

using PageRegistry = 页面注册表;
