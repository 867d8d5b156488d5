#pragma once

#include "界面模块/主窗口/主窗口上下文.h"
#include "界面模块/主窗口/数据准备对话框.h"

#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>
#include <tuple>

class QMainWindow;
class QStackedWidget;
class 欢迎页视图;
class 融合顶部栏;

// The central page stack under the top bar (slot 0 the lobby, slot 1 the
// blank page, then the work-tab pages), and the driver of the
// history-preparation dialog: it feeds the dialog every state and keeps the
// final states the user confirmed, so a repeated final state does not pop up
// again until a new preparation run starts.
class 页面容器Mixin {
 public:
  // (lottery id, target, state)
  using 确认键 = std::tuple<QString, int, 历史准备阶段>;

  页面容器Mixin(窗口公共接口& 窗口, 窗口部件接口& 部件, 页面导航接口& 导航)
      : m_window(窗口), m_parts(部件), m_navigation(导航) {}

  // Puts the top bar and the page stack into the window; builds the lobby
  // and the blank page.
  void 创建页面容器(QMainWindow* 窗口, 融合顶部栏* 顶部栏);

  void 显示彩种数据准备状态(const QString& 彩种名称, int 本地数量 = 0,
                            std::optional<int> 目标期数 = 10000, double 进度 = 0,
                            const QString& 状态文本 = {}, bool 是否低频彩 = false,
                            历史准备阶段 状态 = 历史准备阶段::准备中);
  void _remember_data_preparation_ack();

  // Slot 0 (the lobby), the preparation dialog out of the way.
  void 显示大厅();
  // Slot 1, the blank page (a lottery chosen, no tab open).
  void 显示空白页();

  QStackedWidget* content_stack() const { return m_stack; }
  欢迎页视图* welcome_page() const { return m_welcome; }
  QWidget* blank_page() const { return m_blank; }
  DataPreparationDialog* 数据准备对话框() const { return m_dialog.data(); }

 private:
  QString 确认彩种标识(const QString& 彩种名称) const;

  窗口公共接口& m_window;
  窗口部件接口& m_parts;
  页面导航接口& m_navigation;
  QStackedWidget* m_stack = nullptr;
  欢迎页视图* m_welcome = nullptr;
  QWidget* m_blank = nullptr;
  QPointer<DataPreparationDialog> m_dialog;
  QSet<确认键> m_ack_keys;
  std::optional<确认键> m_current_ack_key;
};

size_t qHash(const 页面容器Mixin::确认键& key, size_t seed = 0);
