#pragma once

#include "数据模块/胆组排序分析服务.h"
#include "界面模块/基础架构/base_module.h"
#include "界面模块/胆组排序/胆组并组出号.h"
#include "界面模块/胆组排序/胆组排序视图.h"
#include "界面模块/胆组排序/胆组计算排程.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class 桌面开奖查询服务;

// What the matrix computation sees of the page, taken on the GUI thread.
struct 胆组分析请求 {
  QString lottery_code;
  int history_limit = 0;
  int star = 1;
  int group_size = 1;
  std::vector<int> positions;
  int statistics_periods = 100;
  int display_periods = 50;
  int recent_periods = 50;
  int delay_periods = 0;
  int number_digits = 5;
  std::vector<int> hit_counts;
  bool count_repeated = true;
  QString sort_mode;
  int display_groups = 80;
};

// The work page "胆组排序": for every group of N digits, hit or miss draw by
// draw on the chosen positions, with run lengths and four statistics rows;
// columns picked by their header index feed a merge output of full numbers,
// which the trend page can chart. The matrix (160 ms after the last change)
// and the merge output (180 ms) run in the background, one of each kind at a
// time; a request made while one runs waits and starts as soon as it ends,
// and a result whose generation is no longer the newest is dropped.
class DanGroupSortingModule : public BaseModule {
  Q_OBJECT

 public:
  static constexpr int 分析防抖毫秒 = 160;
  static constexpr int 出号防抖毫秒 = 180;

  explicit DanGroupSortingModule(QWidget* parent = nullptr,
                                 std::shared_ptr<const 桌面开奖查询服务> 数据服务 = nullptr);
  ~DanGroupSortingModule() override;

  void update_data(const 页面刷新上下文& context = {}) override;
  void refresh_analysis();
  void change_star_level(int star_level);
  void change_position_option();
  void start_analysis_worker();
  void handle_table_header_double_clicked(int column);
  void update_auto_output();
  void start_output_worker();
  void copy_output();
  void clear_output();
  void open_trend_chart();
  void copy_detail();
  // A computation of either kind waits or runs.
  bool 计算中() const;

  // What the page shows and computes, for whoever drives it as a user would.
  const 胆组排序视图& 视图() const { return *m_view; }
  const 胆组计算排程& 矩阵计算() const { return m_analysis; }
  const 胆组计算排程& 出号计算() const { return m_output; }
  const std::optional<胆组排序结果>& 最近分析结果() const { return m_result; }
  const QStringList& 最近出号号码列表() const { return m_output_numbers; }

 protected:
  void init_ui() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void _刷新分析(bool 立即 = false);
  胆组分析请求 _读取分析请求() const;
  void _处理分析结果(int 代次, std::optional<胆组排序结果> 结果, const QString& 错误);
  void _处理出号结果(int 代次, std::optional<std::pair<QStringList, QString>> 结果,
                     const QString& 错误);
  void _显示分析结果(const 胆组排序结果& 结果);
  // By value: the text may be the summary of the result it drops.
  void _显示空状态(QString 文本);
  void _加入并组序号(int 序号);
  std::vector<const 胆组列明细*> _读取选中列明细() const;
  std::vector<int> _读取命中组数列表(int 选中组数) const;
  void _设置出号结果(const QStringList& 号码列表);
  void _更新出号注数(int 注数);
  void _重建星级按钮状态();
  void _重建位置按钮();
  void _重建中出个数按钮();
  int _号码位数() const;

  QString m_lottery_code;
  QString m_lottery_name;
  bool m_context_received = false;
  std::shared_ptr<const 胆组排序分析服务> m_analysis_service;
  std::shared_ptr<const 桌面开奖查询服务> m_service;
  std::unique_ptr<胆组排序视图> m_view;
  胆组计算排程 m_analysis;
  胆组计算排程 m_output;
  std::optional<胆组排序结果> m_result;
  QStringList m_output_numbers;
};

using 胆组排序模块 = DanGroupSortingModule;

void 注册胆组排序页面();
