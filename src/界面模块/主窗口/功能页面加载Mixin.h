#pragma once

#include "数据模块/开奖数据行.h"
#include "界面模块/主窗口/主窗口上下文.h"
#include "界面模块/基础架构/module_manager.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

// The fixed, ordered list of function pages and how their pages are had: the
// page framework builds them on demand, one per work tab; nothing is built
// at start-up.
class 功能页面加载Mixin {
 public:
  static inline const QStringList 功能页面顺序 = {
      QStringLiteral("图表分析"), QStringLiteral("指标分析"),    QStringLiteral("随机同屏"),
      QStringLiteral("黄金分割"), QStringLiteral("胆组排序"),    QStringLiteral("遗漏排序"),
      QStringLiteral("冷热排序"), QStringLiteral("脚本分析"),    QStringLiteral("冷热分析"),
      QStringLiteral("遗漏分析"), QStringLiteral("计划追号"),    QStringLiteral("实用工具"),
      QStringLiteral("智能投注"), QStringLiteral("数据服务状态")};
  static constexpr int 功能页面起始索引 = 2;
  static constexpr bool 功能页面懒加载启用 = true;
  static inline const QString 开奖数据下载提示 =
      QStringLiteral("开奖记录已改为选择彩种后自动同步，客户端不再提供手动下载入口。");

  功能页面加载Mixin(窗口公共接口& 窗口, 窗口部件接口& 部件) : m_window(窗口), m_parts(部件) {}

  void 初始化功能页面();
  void 初始化模块管理器();
  void 加载单个功能页面(const QString& 名称);
  void 添加占位页面(const QString& 名称, const QString& 文本 = {});
  // Hands a smart betting page the draw reader and the current lottery.
  void _inject_smart_betting_draw_callback(BaseModule* 页面);

  ModuleManager* module_manager() const { return m_manager.get(); }
  const QStringList& 功能页面列表() const { return m_pages; }
  // The shared instance loaded for a page name, or nullptr.
  BaseModule* 固定功能页面(const QString& 名称) const { return m_fixed.value(名称).data(); }

 private:
  窗口公共接口& m_window;
  窗口部件接口& m_parts;
  std::unique_ptr<ModuleManager> m_manager;
  QStringList m_pages = 功能页面顺序;
  QMap<QString, QPointer<BaseModule>> m_fixed;
};

// The smart betting page's draw reader: newest first, cache bypassed; an
// empty code means `默认彩种代码`; an empty list when no lottery is known or
// on error. Reads the database: background threads only.
开奖数据行列表 读取智能投注开奖数据(const std::shared_ptr<DataManager>& 数据管理器,
                                    const QString& 默认彩种代码, const QString& 彩种代码,
                                    int 条数 = 5);

// The page unit a page name is registered under ("界面模块.{name}").
QString 功能页面单元(const QString& 页面名称);
// Registers the placeholder page for every listed page that has no page
// class yet; a page registered before keeps its own class.
void 注册占位功能页面();
