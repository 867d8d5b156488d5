#include "界面模块/主窗口/工作页签控制Mixin.h"

#include "common/用户提示转换器.h"
#include "数据模块/开奖统计服务.h"
#include "界面模块/主窗口/工作页签资源接口.h"
#include "界面模块/通用组件/消息弹窗.h"
#include "界面模块/顶部栏/融合顶部栏.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <exception>

namespace {

日志器 页签日志() { return 获取日志器("主窗口.工作页签"); }

}  // namespace

QVariantList 交接位置索引列表(const QList<int>& 服务位置列表, int 号码位数) {
  QVariantList result;
  for (int position : 服务位置列表) {
    const int handed = 服务位置转交接位置(position, 号码位数);
    if (handed >= 0) {
      result << handed;
    }
  }
  return result;
}

void 工作页签控制Mixin::尝试(const char* 失败日志, const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    页签日志()->error("{}：{}", 失败日志, error.what());
  }
}

void 工作页签控制Mixin::记录动作(const QString& 动作, int 位置) {
  const int index = 位置 >= 0 && 位置 < open_work_tabs.size() ? open_work_tabs[位置] : -1;
  页签日志()->info("{}：{}", 动作, _获取功能页签显示名称(index));
}

QString 工作页签控制Mixin::_获取功能页面名称(int 页面索引) const {
  if (页面索引 < 0 || 页面索引 >= 功能页面列表.size()) {
    return QStringLiteral("未知页签") + QString::number(页面索引);
  }
  return 功能页面列表[页面索引];
}

QString 工作页签控制Mixin::_获取功能页签显示名称(int 页面索引) const {
  if (integrated_header != nullptr && 页面索引 >= 0 &&
      页面索引 < integrated_header->top_tab_bar->标签名称列表.size()) {
    return integrated_header->top_tab_bar->标签名称列表[页面索引];
  }
  const QString name = _获取功能页面名称(页面索引);
  return name == QStringLiteral("指标分析") ? QStringLiteral("趋势分析") : name;
}

BaseModule* 工作页签控制Mixin::_获取当前工作页签页面控件() const {
  return _获取工作页签页面控件(current_work_tab_index);
}

BaseModule* 工作页签控制Mixin::_获取工作页签页面控件(int 位置) const {
  if (位置 < 0 || 位置 >= open_work_tab_widgets.size()) {
    return nullptr;
  }
  return open_work_tab_widgets[位置].data();
}

bool 工作页签控制Mixin::_当前彩种历史数据允许打开功能(int 页面索引) {
  const QString name = _获取功能页面名称(页面索引);
  if (name == QStringLiteral("数据服务状态") || name == QStringLiteral("实用工具")) {
    return true;
  }
  const QString code = data_manager ? data_manager->current_lottery.trimmed() : QString();
  if (!已选择彩种 || code.isEmpty()) {
    显示状态消息(QStringLiteral("请先选择彩种，系统会自动准备历史开奖数据"), 4000);
    return false;
  }
  const int target = 自动同步默认期数();
  const qint64 local = _读取本地开奖记录数量(code);
  const auto state = 彩种历史数据准备状态(code);
  const QString lottery_name = 彩种显示名称(code);
  if (彩种历史数据是否可用(code, target)) {
    if (local > 0 && local < target) {
      显示状态消息(state && !state->说明.isEmpty()
                       ? state->说明
                       : QStringLiteral("%1历史开奖数据不足：当前仅加载本地已有%2期，目标最近%3期；"
                                        "分析结果仅供参考，后台会继续自动同步")
                             .arg(lottery_name)
                             .arg(local)
                             .arg(target),
                   6000);
    }
    return true;
  }
  显示状态消息(
      state && !state->说明.isEmpty()
          ? state->说明
          : lottery_name +
                QStringLiteral("历史开奖数据暂不可用：本地还没有开奖记录，请等待系统自动同步"),
      5000);
  return false;
}

BaseModule* 工作页签控制Mixin::_创建工作页签页面(int 页面索引) {
  if (页面索引 < 0 || 页面索引 >= 功能页面列表.size() || !module_manager) {
    return nullptr;
  }
  const QString name = 功能页面列表[页面索引];
  BaseModule* page = module_manager->create_module_instance(name);
  bool independent = true;
  if (page == nullptr) {
    page = _固定功能页面控件映射.value(name).data();
    if (page == nullptr) {
      return nullptr;
    }
    page->重置为新工作页签();
    independent = false;
  }
  page->setProperty("_工作页签模块索引", 页面索引);
  page->setProperty("_工作页签模块名称", name);
  page->setProperty("_工作页签独立实例", independent);
  if (name == QStringLiteral("智能投注")) {
    _inject_smart_betting_draw_callback(page);
  }
  if (content_stack != nullptr && content_stack->indexOf(page) < 0) {
    content_stack->addWidget(page);
  }
  return page;
}

bool 工作页签控制Mixin::_打开功能工作页签(int 页面索引) {
  if (!_当前彩种历史数据允许打开功能(页面索引)) {
    return false;
  }
  BaseModule* page = nullptr;
  try {
    page = _创建工作页签页面(页面索引);
  } catch (const std::exception& error) {
    页签日志()->error("创建{}页面失败：{}", _获取功能页面名称(页面索引), error.what());
  }
  if (page == nullptr) {
    显示状态消息(_获取功能页签显示名称(页面索引) + QStringLiteral("页面暂时无法打开"), 3000);
    return false;
  }
  open_work_tabs << 页面索引;
  open_work_tab_widgets << QPointer<BaseModule>(page);
  current_work_tab_index = static_cast<int>(open_work_tabs.size()) - 1;
  _刷新工作页签栏();
  _显示工作页签(current_work_tab_index);
  return true;
}

void 工作页签控制Mixin::_显示工作页签(int 位置) {
  BaseModule* page = _获取工作页签页面控件(位置);
  if (page == nullptr) {
    return;
  }
  for (int i = 0; i < open_work_tab_widgets.size(); ++i) {
    if (BaseModule* other = open_work_tab_widgets[i].data()) {
      try {
        other->set_work_tab_active(i == 位置);
      } catch (const std::exception& error) {
        页签日志()->debug("切换页签活动状态失败：{}", error.what());
      }
    }
  }
  if (content_stack != nullptr) {
    content_stack->setCurrentWidget(page);
  }
  _当前工作页签页面控件 = page;
  _记录当前功能模块(open_work_tabs[位置]);
  _按需同步工作页签页面数据(page);
  QPointer<BaseModule> held(page);
  QTimer::singleShot(计划页签补刷新毫秒, 窗口控件(), [this, held] {
    if (held != nullptr) {
      _补刷新待开奖计划页签(held.data());
    }
  });
}

void 工作页签控制Mixin::_刷新工作页签栏() {
  m_刷新栏已排队 = false;
  if (integrated_header == nullptr) {
    return;
  }
  QStringList titles;
  for (int index : open_work_tabs) {
    titles << _获取功能页签显示名称(index);
  }
  integrated_header->top_tab_bar->设置工作页签(titles, current_work_tab_index);
  for (QPushButton* button : integrated_header->tab_buttons) {
    button->setChecked(false);
  }
  current_tab_index = -1;
}

void 工作页签控制Mixin::_延迟刷新工作页签栏() {
  if (m_刷新栏已排队) {
    return;
  }
  m_刷新栏已排队 = true;
  // The top area shrinks when the last tab closes; the fixed entry that then
  // lies under the pointer must not take the same click.
  QTimer::singleShot(0, 窗口控件(), [this] { _刷新工作页签栏(); });
}

void 工作页签控制Mixin::on_tab_clicked(int index) {
  尝试("处理标签点击事件出错", [&] {
    if (index < 0 || index >= 融合顶部栏::固定标签名称.size() || index >= 功能页面列表.size()) {
      return;
    }
    if (_打开功能工作页签(index)) {
      记录动作(QStringLiteral("打开工作页签"), current_work_tab_index);
    }
  });
}

void 工作页签控制Mixin::on_tab_changed(int index) {
  尝试("切换标签出错", [&] {
    if (index < 0 || index >= 功能页面列表.size()) {
      页签日志()->warn("无效的标签索引：{}", index);
      return;
    }
    if (_打开功能工作页签(index)) {
      页签日志()->info("通过旧标签入口打开：{}", _获取功能页签显示名称(index));
    }
  });
}

void 工作页签控制Mixin::on_work_tab_clicked(int index) {
  尝试("切换工作页签出错", [&] {
    if (index < 0 || index >= open_work_tabs.size() || index == current_work_tab_index) {
      return;
    }
    current_work_tab_index = index;
    _刷新工作页签栏();
    _显示工作页签(index);
  });
}

void 工作页签控制Mixin::move_current_work_tab_left() {
  尝试("左移工作页签出错", [&] {
    const int p = current_work_tab_index;
    if (p <= 0 || p >= open_work_tabs.size()) {
      return;
    }
    open_work_tabs.swapItemsAt(p, p - 1);
    open_work_tab_widgets.swapItemsAt(p, p - 1);
    current_work_tab_index = p - 1;
    _刷新工作页签栏();
  });
}

void 工作页签控制Mixin::move_current_work_tab_right() {
  尝试("右移工作页签出错", [&] {
    const int p = current_work_tab_index;
    if (p < 0 || p >= open_work_tabs.size() - 1) {
      return;
    }
    open_work_tabs.swapItemsAt(p, p + 1);
    open_work_tab_widgets.swapItemsAt(p, p + 1);
    current_work_tab_index = p + 1;
    _刷新工作页签栏();
  });
}

void 工作页签控制Mixin::_释放工作页签页面(BaseModule* 页面) {
  if (页面 == nullptr || !页面->property("_工作页签独立实例").toBool()) {
    return;  // a borrowed shared page is never freed
  }
  try {
    if (工作页签资源接口* resources = 工作页签资源(页面)) {
      resources->_取消待执行趋势刷新();
    }
    释放页面重型数据(页面);
    页面->cleanup();
    if (content_stack != nullptr) {
      content_stack->removeWidget(页面);
    }
    页面->hide();
    页面->deleteLater();
  } catch (const std::exception& error) {
    页签日志()->warn("释放工作页签页面失败：{}", error.what());
  }
}

void 工作页签控制Mixin::close_work_tab_at(int index) {
  尝试("关闭指定工作页签出错", [&] {
    if (index < 0 || index >= open_work_tabs.size()) {
      return;
    }
    记录动作(QStringLiteral("关闭工作页签"), index);
    const int page_index = open_work_tabs.takeAt(index);
    QPointer<BaseModule> page = open_work_tab_widgets.takeAt(index);
    const int count = static_cast<int>(open_work_tabs.size());
    if (count == 0) {
      current_work_tab_index = -1;
      if (content_stack != nullptr && content_stack->count() > 1) {
        content_stack->setCurrentIndex(1);
      }
      if (module_manager) {
        module_manager->current_module.reset();
      }
      _当前工作页签页面控件 = nullptr;
    } else if (index < current_work_tab_index) {
      current_work_tab_index -= 1;
    } else if (index == current_work_tab_index) {
      current_work_tab_index = std::min(index, count - 1);
      _显示工作页签(current_work_tab_index);
    }
    if (count > 0) {
      current_work_tab_index = std::clamp(current_work_tab_index, 0, count - 1);
    }
    if (!open_work_tabs.contains(page_index) && module_manager) {
      const QString name = _获取功能页面名称(page_index);
      if (BaseModule* shared = module_manager->get_module(name)) {
        尝试("重置关闭工作页签页面失败", [&] {
          shared->重置为新工作页签();
          shared->setProperty("_工作页签已同步彩种上下文", QVariant());
          页签日志()->info("{}页面已恢复为新工作页签状态", name);
        });
      }
    }
    _释放工作页签页面(page.data());
    _延迟刷新工作页签栏();
  });
}

void 工作页签控制Mixin::close_current_work_tab() {
  尝试("关闭工作页签出错", [&] { close_work_tab_at(current_work_tab_index); });
}

void 工作页签控制Mixin::_清空工作页签状态() {
  for (const QPointer<BaseModule>& page : open_work_tab_widgets) {
    _释放工作页签页面(page.data());
  }
  open_work_tabs.clear();
  open_work_tab_widgets.clear();
  current_work_tab_index = -1;
  current_tab_index = -1;
  if (integrated_header != nullptr) {
    for (QPushButton* button : integrated_header->tab_buttons) {
      button->setChecked(false);
    }
    integrated_header->top_tab_bar->设置工作页签({}, -1);
  }
  if (module_manager) {
    module_manager->current_module.reset();
  }
  _当前工作页签页面控件 = nullptr;
  _清除工作页签页面同步标记();
}

void 工作页签控制Mixin::return_to_hall() {
  try {
    已选择彩种 = false;
    显示大厅();
    if (integrated_header != nullptr) {
      integrated_header->numbers_widget->清空开奖信息();
      integrated_header->设置标签栏可见(false);
    }
    _清空工作页签状态();
    显示状态消息(QStringLiteral("已返回大厅，请选择彩种"), 3000);
  } catch (const std::exception& error) {
    页签日志()->error("返回大厅失败：{}", error.what());
    show_styled_message(窗口控件(), QStringLiteral("错误"),
                        生成操作失败提示(QStringLiteral("返回大厅"), error),
                        QStringLiteral("critical"));
  }
}

void 工作页签控制Mixin::打开指定功能工作页签(const QString& 名称) {
  尝试("打开指定功能工作页签出错", [&] {
    if (module_manager && module_manager->customer_hidden_modules.contains(名称)) {
      显示状态消息(开奖数据下载提示, 4000);
      return;
    }
    int index = static_cast<int>(功能页面列表.indexOf(名称));
    if (index < 0 && integrated_header != nullptr) {
      index = static_cast<int>(integrated_header->top_tab_bar->标签名称列表.indexOf(名称));
    }
    if (index < 0) {
      显示状态消息(名称 + QStringLiteral("页面暂时不可用"), 3000);
      return;
    }
    if (_打开功能工作页签(index)) {
      记录动作(QStringLiteral("打开工作页签"), current_work_tab_index);
    }
  });
}

int 工作页签控制Mixin::_趋势页面索引() const {
  const auto index = 功能页面列表.indexOf(QStringLiteral("指标分析"));
  return static_cast<int>(index >= 0 ? index : 功能页面列表.indexOf(QStringLiteral("趋势分析")));
}

void 工作页签控制Mixin::打开趋势分析并接收胆组位置(const QVariantMap& 数据包) {
  try {
    const int trend = _趋势页面索引();
    if (trend < 0) {
      显示状态消息(QStringLiteral("趋势分析页面暂时不可用"), 3000);
      return;
    }
    if (!_打开功能工作页签(trend)) {
      return;
    }
    BaseModule* page = _获取当前工作页签页面控件();
    if (page == nullptr || !page->接收胆组排序出图数据(数据包)) {
      显示状态消息(QStringLiteral("趋势分析页面暂时无法接收胆组排序出号"), 3000);
      return;
    }
    记录动作(QStringLiteral("胆组排序出图"), current_work_tab_index);
  } catch (const std::exception& error) {
    页签日志()->error("胆组排序打开趋势分析失败：{}", error.what());
    显示状态消息(生成操作失败提示(QStringLiteral("打开趋势分析"), error), 5000);
  }
}

void 工作页签控制Mixin::打开计划趋势分析并接收计划结果(const QVariantMap& 数据包) {
  try {
    const int trend = _趋势页面索引();
    if (trend < 0) {
      显示状态消息(QStringLiteral("趋势分析页面暂时不可用"), 3000);
      return;
    }
    int position = -1;
    for (int i = 0; i < open_work_tabs.size(); ++i) {
      BaseModule* page = open_work_tab_widgets[i].data();
      if (open_work_tabs[i] == trend && page != nullptr &&
          page->property("_计划结果趋势页签").toBool()) {
        position = i;
        break;
      }
    }
    if (position >= 0) {
      current_work_tab_index = position;
      _刷新工作页签栏();
      _显示工作页签(position);
    } else if (current_work_tab_index >= 0 && current_work_tab_index < open_work_tabs.size() &&
               open_work_tabs[current_work_tab_index] == trend &&
               _获取当前工作页签页面控件() != nullptr) {
      position = current_work_tab_index;
    } else {
      if (!_打开功能工作页签(trend)) {
        return;
      }
      position = current_work_tab_index;
    }
    if (position < 0 || position >= open_work_tabs.size() || open_work_tabs[position] != trend) {
      显示状态消息(QStringLiteral("趋势分析页面暂时无法打开，请稍后再试"), 3000);
      return;
    }
    BaseModule* page = _获取当前工作页签页面控件();
    if (page == nullptr) {
      显示状态消息(QStringLiteral("趋势分析页面暂时无法打开"), 3000);
      return;
    }
    page->setProperty("_计划结果趋势页签", true);
    page->setProperty("plan_result_trend_tab", true);
    if (!page->接收计划追号出图数据(数据包) && !page->接收胆组排序出图数据(数据包)) {
      显示状态消息(QStringLiteral("趋势分析页面暂时无法接收计划结果"), 3000);
      return;
    }
    记录动作(QStringLiteral("计划结果出图"), current_work_tab_index);
  } catch (const std::exception& error) {
    页签日志()->error("计划追号打开趋势分析失败：{}", error.what());
    显示状态消息(生成操作失败提示(QStringLiteral("打开趋势分析"), error), 5000);
  }
}

void 工作页签控制Mixin::打开黄金分割并接收画布数据(const QVariantMap& 数据包) {
  try {
    const int golden = static_cast<int>(功能页面列表.indexOf(QStringLiteral("黄金分割")));
    if (golden < 0) {
      显示状态消息(QStringLiteral("黄金分割页面暂时不可用"), 3000);
      return;
    }
    if (!_打开功能工作页签(golden)) {
      return;
    }
    BaseModule* page = _获取当前工作页签页面控件();
    if (page == nullptr || !page->接收画布黄金分割数据(数据包)) {
      显示状态消息(QStringLiteral("黄金分割页面暂时无法接收画布数据"), 3000);
      return;
    }
    记录动作(QStringLiteral("右键打开黄金分割"), current_work_tab_index);
  } catch (const std::exception& error) {
    页签日志()->error("右键打开黄金分割失败：{}", error.what());
    显示状态消息(生成操作失败提示(QStringLiteral("打开黄金分割"), error), 5000);
  }
}
