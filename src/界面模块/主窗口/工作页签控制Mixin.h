#pragma once

#include "界面模块/主窗口/功能页面加载Mixin.h"
#include "界面模块/主窗口/工作页签数据同步Mixin.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// Work tabs: one independent page per tab, opened from the fixed entries or
// by name, moved, closed and freed; the history gate; the return to the
// lobby; and the navigation calls that hand a payload to a new tab's page.
//
// Position indices in navigation payloads (位置索引列表) count 0 = 万 ...
// 4 = 个 whatever the lottery's digit count; senders convert their service
// positions with 交接位置索引列表 before handing them over.
class 工作页签控制Mixin : public 功能页面加载Mixin, public 工作页签数据同步Mixin {
 public:
  void on_tab_clicked(int index);
  void on_tab_changed(int index);
  void on_work_tab_clicked(int index);
  void move_current_work_tab_left();
  void move_current_work_tab_right();
  void close_work_tab_at(int index);
  void close_current_work_tab();
  void 打开指定功能工作页签(const QString& 名称);
  void return_to_hall();
  void _清空工作页签状态();

  BaseModule* _获取当前工作页签页面控件() const;
  BaseModule* _获取工作页签页面控件(int 位置) const;
  QString _获取功能页面名称(int 页面索引) const override;
  QString _获取功能页签显示名称(int 页面索引) const;

  void 打开趋势分析并接收胆组位置(const QVariantMap& 数据包);
  void 打开计划趋势分析并接收计划结果(const QVariantMap& 数据包);
  void 打开黄金分割并接收画布数据(const QVariantMap& 数据包);

  // Opens a new tab for page index i; false when refused or not creatable.
  bool _打开功能工作页签(int 页面索引);
  bool _当前彩种历史数据允许打开功能(int 页面索引);

 protected:
  // The way back to the lobby also needs the window's own parts.
  virtual void 显示大厅() = 0;

 private:
  BaseModule* _创建工作页签页面(int 页面索引);
  void _显示工作页签(int 位置);
  void _刷新工作页签栏();
  void _延迟刷新工作页签栏();
  void _释放工作页签页面(BaseModule* 页面);
  int _趋势页面索引() const;
  void 记录动作(const QString& 动作, int 位置);
  void 尝试(const char* 失败日志, const std::function<void()>& action);

  bool m_刷新栏已排队 = false;
};

// Service positions (counted from the left of the drawn digits) as the
// 万-based positions a navigation payload carries; positions that do not
// exist for the digit count are dropped.
QVariantList 交接位置索引列表(const QList<int>& 服务位置列表, int 号码位数);
