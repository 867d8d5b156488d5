#pragma once

#include "数据模块/冷热遗漏分析服务.h"
#include "数据模块/桌面开奖查询服务.h"
#include "界面模块/基础架构/base_module.h"
#include "界面模块/通用组件/数字柱状图组件.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

// What tells the digit card pages (hot/cold, omission) apart: their words,
// their columns and how the detail cells are coloured. The status texts are
// made from the page name ("{页面名}已刷新") and the detail title
// ("{明细标题}已复制").
struct 数字分析卡片页设置 {
  QString 页面名;    // title, page name and task kind
  QString 明细标题;  // the detail panel's title
  QString 图表名;    // the chart title after the position names
  QStringList 排序选项;
  QStringList 明细表头;
  std::array<QString, 3> 卡片标题;  // the three small cards after "观察摘要"
  // Title and range label in a column of their own with this spacing; none
  // puts them straight into the top panel.
  std::optional<int> 标题间距;
  std::vector<int> 着色列;  // detail columns that take the row's level colour
};

// One computed result as the cards, the chart and the table show it.
struct 数字分析卡片内容 {
  QString 起始期号;
  QString 结束期号;
  int 实际期数 = 0;
  QString 摘要;
  std::array<QString, 3> 卡片值;
  QString 位置文本;
  std::vector<柱状图项> 柱列表;
  double 参考值 = 0.0;
  QString 空图文本;
  std::vector<QStringList> 行文本;  // in the result's order, as the copy takes them
  std::vector<QString> 行颜色;      // each row's level colour
};

// The inputs of one computation, read on the GUI thread.
struct 数字分析卡片请求 {
  QString 彩种代码;
  int 期数 = 0;
  int 延迟 = 0;
  std::vector<int> 位置;
  int 号码位数 = 5;
  QString 排序;
};

// The work pages that show the ten digits of the chosen positions as four
// summary cards, a bar chart and a ten-row detail table over a tool bar of
// period, delay, sort and positions. Every value change recomputes in the
// background; a newer request makes an older one stale. A page gives its
// words and turns its typed result into 数字分析卡片内容.
class DigitAnalysisCardPage : public BaseModule {
 public:
  static inline const std::vector<int> 期数预设{30, 50, 100, 300, 500};
  static constexpr int DETAIL_VISIBLE_ROWS = 10;
  static constexpr int DETAIL_ROW_HEIGHT = 28;
  static constexpr int DETAIL_HEADER_HEIGHT = 34;
  static constexpr int CHART_MIN_HEIGHT = 200;

  void update_data(const 页面刷新上下文& context = {}) override;
  void refresh_analysis();
  void apply_period_preset(int 期数);
  void update_period_preset_buttons();
  void copy_detail();
  bool 刷新中() const;

  const QMap<int, QPushButton*>& 位置按钮映射() const { return m_位置按钮映射; }
  const std::vector<QPushButton*>& 期数预设按钮列表() const { return m_期数预设按钮列表; }
  QLabel* 范围标签() const { return m_范围标签; }
  QSpinBox* 期数输入框() const { return m_期数输入框; }
  QSpinBox* 延迟输入框() const { return m_延迟输入框; }
  QComboBox* 排序选择() const { return m_排序选择; }
  QLabel* 摘要值() const { return m_摘要值; }
  DigitBarChart* 柱状图() const { return m_柱状图; }
  QTableWidget* 明细表格() const { return m_明细表格; }

 protected:
  QString m_当前彩种代码;
  QString m_当前彩种名称;
  bool m_已接收彩种上下文 = false;
  std::shared_ptr<const 冷热遗漏分析服务> m_分析服务;
  QMap<int, QPushButton*> m_位置按钮映射;
  std::vector<QPushButton*> m_期数预设按钮列表;
  QLabel* m_范围标签 = nullptr;
  QSpinBox* m_期数输入框 = nullptr;
  QSpinBox* m_延迟输入框 = nullptr;
  QComboBox* m_排序选择 = nullptr;
  QPushButton* m_刷新按钮 = nullptr;
  QPushButton* m_复制按钮 = nullptr;
  QLabel* m_摘要值 = nullptr;
  DigitBarChart* m_柱状图 = nullptr;
  QTableWidget* m_明细表格 = nullptr;

  DigitAnalysisCardPage(QWidget* parent, std::shared_ptr<const 桌面开奖查询服务> 数据服务,
                        数字分析卡片页设置 设置);

  void init_ui() override;
  // Starts the page's computation, normally through 运行计算.
  virtual void _开始计算(const 数字分析卡片请求& 请求) = 0;
  // Drops the page's typed result (empty and waiting states).
  virtual void _清除结果() = 0;

  // Reads the draws of the request and computes `计算(rows, 请求)` in the
  // background; `显示(result)` gets the result on the GUI thread, then the
  // status says the page was refreshed. A failure shows the empty state.
  template <typename Compute, typename Show>
  void 运行计算(const 数字分析卡片请求& 请求, Compute 计算, Show 显示) {
    worker_thread.启动(
        m_settings.页面名,
        [service = m_service, 请求, 计算 = std::move(计算)](const 取消令牌&) {
          const 开奖数据行列表 rows = service->读取趋势历史数据(
              请求.彩种代码, std::min(10000, 请求.期数 + 请求.延迟), 0, false);
          return 计算(rows, 请求);
        },
        [this, 显示 = std::move(显示)](auto result) {
          显示(std::move(result));
          update_status(m_settings.页面名 + QStringLiteral("已刷新"));
        },
        [this](std::exception_ptr error) { _显示失败(error); });
  }

  // Shows a result; one without rows gives the empty state with its summary.
  void _显示内容(const 数字分析卡片内容& 内容);
  void _显示空状态(const QString& text);
  // Digits joined by "、", or "-" for none (the cards' digit lists).
  static QString 数字列表文本(const std::vector<int>& 数字);
  // The three small cards, for the page's own names.
  const std::array<QLabel*, 3>& 卡片值() const { return m_cards; }

 private:
  void _重建位置按钮();
  void _显示失败(std::exception_ptr error);
  QString _等待文本() const;

  数字分析卡片页设置 m_settings;
  std::shared_ptr<const 桌面开奖查询服务> m_service;
  QWidget* m_position_box = nullptr;
  std::array<QLabel*, 3> m_cards{};
  std::vector<QStringList> m_rows;  // what copy_detail copies
};

using 数字分析卡片页 = DigitAnalysisCardPage;
