#include "界面模块/主窗口/功能页面加载Mixin.h"

#include "common/用户提示转换器.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/通用组件/占位模块.h"
#include "界面模块/通用组件/消息弹窗.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

日志器 加载日志() { return 获取日志器("主窗口.功能页面"); }

QString 占位标题(const QString& name) {
  return name == QStringLiteral("指标分析") ? QStringLiteral("趋势分析") : name;
}

}  // namespace

QString 功能页面单元(const QString& 页面名称) { return QStringLiteral("界面模块.") + 页面名称; }

void 注册占位功能页面() {
  页面注册表& registry = 页面注册表::instance();
  for (const QString& name : 功能页面加载Mixin::功能页面顺序) {
    const QString unit = 功能页面单元(name);
    if (registry.查找(unit, name)) {
      continue;
    }
    const QString title = 占位标题(name);
    registry.注册(unit, name + QStringLiteral("模块"), [title] {
      auto* page = new 占位功能模块(title, title + QStringLiteral("功能正在整理中"));
      page->initialize();
      return static_cast<BaseModule*>(page);
    });
  }
}

void 功能页面加载Mixin::初始化模块管理器() {
  try {
    module_manager = std::make_unique<ModuleManager>();
    加载日志()->info("模块管理器初始化成功");
  } catch (const std::exception& error) {
    module_manager.reset();
    加载日志()->warn("模块管理器导入失败：{}", error.what());
  }
}

void 功能页面加载Mixin::初始化功能页面() {
  初始化模块管理器();
  功能页面列表 = 功能页面顺序;
  _固定功能页面控件映射.clear();
  if (module_manager) {
    module_manager->set_container(content_stack);
  }
  加载日志()->info("功能页面已启用按需加载，启动阶段不创建重型页面");
}

void 功能页面加载Mixin::添加占位页面(const QString& 名称, const QString& 文本) {
  if (content_stack == nullptr) {
    return;
  }
  auto* page = new QWidget();
  auto* layout = new QVBoxLayout(page);
  auto* label =
      new QLabel(文本.isEmpty() ? 名称 + QStringLiteral("功能正在开发中...") : 文本, page);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
  content_stack->addWidget(page);
}

void 功能页面加载Mixin::加载单个功能页面(const QString& 名称) {
  if (!module_manager) {
    添加占位页面(名称, QStringLiteral("模块管理器不可用，功能暂时无法使用"));
    return;
  }
  try {
    module_manager->load_module(名称);
    BaseModule* page = module_manager->get_module(名称);
    if (page == nullptr) {
      加载日志()->warn("{}模块加载失败", 名称);
      添加占位页面(名称, 名称 + QStringLiteral("模块加载失败，请检查模块文件"));
      return;
    }
    _固定功能页面控件映射.insert(名称, page);
    if (名称 == QStringLiteral("智能投注")) {
      _inject_smart_betting_draw_callback(page);
    }
    加载日志()->info("{}模块加载成功", 名称);
  } catch (const std::exception& error) {
    加载日志()->error("创建{}页面失败：{}", 名称, error.what());
    添加占位页面(名称, 生成操作失败提示(名称 + QStringLiteral("模块加载"), error));
  }
}

开奖数据行列表 功能页面加载Mixin::读取智能投注开奖数据(const QString& 彩种代码, int 条数) const {
  try {
    if (!data_manager) {
      return std::make_shared<const std::vector<开奖数据行>>();
    }
    const QString code = 彩种代码.trimmed().isEmpty() ? data_manager->current_lottery : 彩种代码;
    if (code.trimmed().isEmpty()) {
      return std::make_shared<const std::vector<开奖数据行>>();
    }
    const int limit = data_manager->_解析统计期数(条数, 5);
    return data_manager->数据服务->读取最新数据(code, limit, false);
  } catch (const std::exception& error) {
    加载日志()->debug("读取智能投注开奖数据失败：{}", error.what());
    return std::make_shared<const std::vector<开奖数据行>>();
  }
}

void 功能页面加载Mixin::_inject_smart_betting_draw_callback(BaseModule* 页面) {
  if (页面 == nullptr) {
    return;
  }
  if (!data_manager) {
    加载日志()->warn("数据管理器不可用，无法注入开奖数据查询回调");
    return;
  }
  try {
    页面->set_draw_data_callback(
        [this](const QString& code, int limit) { return 读取智能投注开奖数据(code, limit); });
    if (!data_manager->current_lottery.trimmed().isEmpty()) {
      页面->set_lottery_code(data_manager->current_lottery);
    }
    加载日志()->info("智能投注模块开奖数据回调注入成功");
  } catch (const std::exception& error) {
    加载日志()->warn("智能投注模块开奖数据回调注入失败：{}", error.what());
  }
}
