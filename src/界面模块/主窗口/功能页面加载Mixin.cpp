/*
 * Sets up the page framework and loads function pages by name, with placeholders standing in when
 * that fails. 初始化功能页面 has to run first, since it creates the manager and gives it the window's
 * stack. 加载单个功能页面 then asks the manager for a page, remembers it as the shared instance and, for
 * smart betting, hands it a draw reader. Failures caught here end in a log line and a label or an
 * empty list rather than an exception.
 */
#include "界面模块/主窗口/功能页面加载Mixin.h"
#include "界面模块/主窗口/功能页面种类.h"

#include "common/用户提示转换器.h"
#include "数据模块/数据管理器.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/基础架构/页面交接接口.h"
#include "界面模块/通用组件/占位模块.h"
#include "界面模块/通用组件/消息弹窗.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

日志器 加载日志() { return 获取日志器("主窗口.功能页面"); }

QString 占位标题(const QString& name) { return 功能页面显示名称(name); }

}  // namespace

QString 功能页面单元(const QString& 页面名称) { return QStringLiteral("界面模块.") + 页面名称; }

void 注册占位功能页面() {
  页面注册表& registry = 页面注册表::instance();
  for (const QString& name : 功能页面加载Mixin::功能页面顺序) {
    const QString unit = 功能页面单元(name);
    // The lookup comes before registering so that a real page class already entered under the same
    // unit and name is not replaced by the placeholder.
    if (registry.查找(unit, name)) {
      continue;
    }
    const QString title = 占位标题(name);
    // The title is captured by value because the factory runs after this loop's variables are
    // gone.
    registry.注册(unit, name + QStringLiteral("模块"), [title] {
      auto* page = new 占位功能模块(title, title + QStringLiteral("功能正在整理中"));
      page->initialize();
      return static_cast<BaseModule*>(page);
    });
  }
}

void 功能页面加载Mixin::初始化模块管理器() {
  try {
    m_manager = std::make_unique<ModuleManager>();
    加载日志()->info("模块管理器初始化成功");
  } catch (const std::exception& error) {
    // A null manager is the mark of failure that the other methods test for.
    m_manager.reset();
    加载日志()->warn("模块管理器导入失败：{}", error.what());
  }
}

void 功能页面加载Mixin::初始化功能页面() {
  初始化模块管理器();
  m_pages = 功能页面顺序;
  m_fixed.clear();
  if (m_manager) {
    m_manager->set_container(m_parts.页面栈());
  }
  加载日志()->info("功能页面已启用按需加载，启动阶段不创建重型页面");
}

void 功能页面加载Mixin::添加占位页面(const QString& 名称, const QString& 文本) {
  QStackedWidget* stack = m_parts.页面栈();
  if (stack == nullptr) {
    return;
  }
  auto* page = new QWidget();
  auto* layout = new QVBoxLayout(page);
  auto* label =
      new QLabel(文本.isEmpty() ? 名称 + QStringLiteral("功能正在开发中...") : 文本, page);
  // The text may carry an error message, so markup characters in it are shown literally.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
  stack->addWidget(page);
}

void 功能页面加载Mixin::加载单个功能页面(const QString& 名称) {
  if (!m_manager) {
    添加占位页面(名称, QStringLiteral("模块管理器不可用，功能暂时无法使用"));
    return;
  }
  try {
    m_manager->load_module(名称);
    BaseModule* page = m_manager->get_module(名称);
    // A load can fail without throwing; a null page is then treated as a failure as well.
    if (page == nullptr) {
      加载日志()->warn("{}模块加载失败", 名称);
      添加占位页面(名称, 名称 + QStringLiteral("模块加载失败，请检查模块文件"));
      return;
    }
    // Stored as a QPointer, so 固定功能页面 returns nullptr once the page is destroyed.
    m_fixed.insert(名称, page);
    if (功能页面种类从名称(名称) == 功能页面种类::智能投注) {
      _inject_smart_betting_draw_callback(page);
    }
    加载日志()->info("{}模块加载成功", 名称);
  } catch (const std::exception& error) {
    加载日志()->error("创建{}页面失败：{}", 名称, error.what());
    添加占位页面(名称, 生成操作失败提示(名称 + QStringLiteral("模块加载"), error));
  }
}

开奖数据行列表 读取智能投注开奖数据(const std::shared_ptr<DataManager>& 数据管理器,
                                    const QString& 默认彩种代码, const QString& 彩种代码,
                                    int 条数) {
  try {
    // A code of blanks only counts as empty: with "  " and a default of "abc", "abc" is read.
    const QString code = 彩种代码.trimmed().isEmpty() ? 默认彩种代码 : 彩种代码;
    if (!数据管理器 || code.trimmed().isEmpty()) {
      return std::make_shared<const std::vector<开奖数据行>>();
    }
    const int limit = 数据管理器->_解析统计期数(条数, 5);
    return 数据管理器->数据服务()->读取最新数据(code, limit, false);
  } catch (const std::exception& error) {
    加载日志()->debug("读取智能投注开奖数据失败：{}", error.what());
    return std::make_shared<const std::vector<开奖数据行>>();
  }
}

void 功能页面加载Mixin::_inject_smart_betting_draw_callback(BaseModule* 页面) {
  // Pages that don't implement the receiver interface are left untouched.
  auto* receiver = 页面接口<开奖数据读取接收者>(页面);
  if (receiver == nullptr) {
    return;
  }
  const std::shared_ptr<DataManager> manager = m_window.数据管理器();
  if (!manager) {
    加载日志()->warn("数据管理器不可用，无法注入开奖数据查询回调");
    return;
  }
  try {
    // The reader runs on the page's background threads, so it keeps its own
    // copy of the lottery: a lottery switch closes every tab and the next
    // page is handed the new one.
    const QString current = m_window.当前彩种代码();
    // The lambda shares ownership of the data manager, so a read still running keeps it alive.
    receiver->set_draw_data_callback([manager, current](const QString& code, int limit) {
      return 读取智能投注开奖数据(manager, current, code, limit);
    });
    // With no lottery chosen, the page's own code is not overwritten with an empty one.
    if (!current.isEmpty()) {
      receiver->set_lottery_code(current);
    }
    加载日志()->info("智能投注模块开奖数据回调注入成功");
  } catch (const std::exception& error) {
    加载日志()->warn("智能投注模块开奖数据回调注入失败：{}", error.what());
  }
}
