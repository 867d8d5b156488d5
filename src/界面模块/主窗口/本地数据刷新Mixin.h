#pragma once

#include "common/后台任务.h"
#include "界面模块/主窗口/主窗口上下文.h"
#include "界面模块/通用组件/消息弹窗.h"

#include <QString>

#include <functional>

class QWidget;

// The window's reading of the local draw database for display: the newest
// draw in the top bar with its status texts, a refresh that also lets the
// AI scheduling look for new draws, and the CSV export of the latest draws.
// Reads and the export run off the GUI thread; a newer request of the same
// kind drops the older one's answer.
class 本地数据刷新Mixin {
 public:
  // What the concern asks of its surroundings; each has a default except
  // the window's own parts.
  struct 依赖 {
    // The top bar's draw: name, issue, digits without blanks.
    std::function<void(const QString&, const QString&, const QString&)> 更新顶部开奖;
    // The AI scheduling's new-draw check that refreshes no page; answers
    // whether it came back with a decision.
    std::function<void(std::function<void(bool)>)> 检查新开奖;
    // The page in view is refreshed and its now-done light task dropped.
    std::function<void(const QString& 彩种代码)> 刷新当前页面;
    // The save-file dialog (parent, title, proposed name, filter): the file, or empty.
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> 选择保存文件;
    // A styled message box (parent, title, text, kind).
    std::function<void(QWidget*, const QString&, const QString&, 消息类型)> 提示;
  };

  static constexpr int 显示读取期数 = 50;

  本地数据刷新Mixin(窗口公共接口& 窗口, 窗口部件接口& 部件, 依赖 依赖项);
  ~本地数据刷新Mixin();
  本地数据刷新Mixin(const 本地数据刷新Mixin&) = delete;
  本地数据刷新Mixin& operator=(const 本地数据刷新Mixin&) = delete;

  // The newest of the latest 50 local draws in the top bar, with the
  // reading, empty and refreshed texts in the status bar.
  void update_all_displays();
  // The status bar's delayed first display.
  void update_initial_display();
  // update_all_displays after the AI scheduling's check; the current
  // lottery's caches are cleared first when asked or when new draws came.
  void refresh_local_data(bool clear_cache = false);
  // Asks for a file and writes the current lottery's latest draws there.
  void export_data();

  // True while a read or an export is on its way (tests).
  bool 有待完成任务() const { return m_tasks.有任务(); }

 private:
  void 显示刷新失败(const QString& 操作名称, const QString& 错误, int 毫秒);

  窗口公共接口& m_window;
  窗口部件接口& m_parts;
  依赖 m_deps;
  后台任务组 m_tasks;
};
