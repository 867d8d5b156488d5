#pragma once

#include "数据模块/胆组排序分析服务.h"
#include "界面模块/基础架构/base_module.h"

#include <QHeaderView>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QTimer;
class ExternalNumberTextEdit;
class 桌面开奖查询服务;

// Every number of `star` digits (zero-padded, ascending) for which the count
// of groups it hits lies in matched_group_counts. A group is hit when the
// number's digits in it (every position with count_repeated_digits, every
// different digit once without) count one of hit_counts. Pure: any thread.
QStringList calculate_combined_group_numbers(int star,
                                             const std::vector<std::vector<int>>& group_digits,
                                             const std::vector<int>& hit_counts,
                                             const std::vector<int>& matched_group_counts,
                                             bool count_repeated_digits);

// The matrix header: group index over group digits, one column highlighted.
class DanGroupHeader : public QHeaderView {
 public:
  static constexpr int 表头高度 = 52;

  explicit DanGroupHeader(QWidget* parent = nullptr);

  void 设置表头文本(const QStringList& 顶部文本列表, const QStringList& 底部文本列表);
  void 设置选中逻辑列(int logical_index);
  QSize sizeHint() const override;

  QStringList 顶部文本列表;
  QStringList 底部文本列表;
  int 选中逻辑列 = -1;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
using 胆组双层表头 = DanGroupHeader;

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
  static inline const QMap<int, QString> 星级名称{{1, QStringLiteral("一星")},
                                                  {2, QStringLiteral("二星")},
                                                  {3, QStringLiteral("三星")},
                                                  {4, QStringLiteral("四星")},
                                                  {5, QStringLiteral("五星")}};
  static inline const QString 中单元格背景 = QStringLiteral("#2f2146");
  static inline const QString 中单元格前景 = QStringLiteral("#ffb8e8");
  static inline const QString 挂单元格背景 = QStringLiteral("#0f4053");
  static inline const QString 挂单元格前景 = QStringLiteral("#8eeaff");
  static inline const QString 统计行背景 = QStringLiteral("#10263b");
  // The largest index a column can carry (the service shows at most 300
  // groups): typed ranges are expanded no further.
  static constexpr int 序号上限 = 300;
  static constexpr int 分析防抖毫秒 = 160;
  static constexpr int 出号防抖毫秒 = 180;

  explicit DanGroupSortingModule(QWidget* parent = nullptr,
                                 std::shared_ptr<const 桌面开奖查询服务> 数据服务 = nullptr);

  void update_data(const QVariantMap& context = {}) override;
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

  // Index texts: parts split at "，" "," ";" "；" "|", white space and the
  // display separator; "a-b" an inclusive range; each number once, in order
  // of first appearance, none above 上限.
  static std::vector<int> _解析序号输入(const QString& 文本, int 上限 = 序号上限);
  static QString _读取序号显示分隔符();
  static QString _格式化序号列表文本(std::vector<int> 序号列表);
  static QString _生成趋势分析位置名称(const std::vector<int>& 位置索引列表);
  static QString _格式化出号号码文本(const QStringList& 号码列表);

  QString 当前彩种代码;
  QString 当前彩种名称;
  bool 已接收彩种上下文 = false;
  std::shared_ptr<const 胆组排序分析服务> 分析服务;
  QMap<int, QPushButton*> 星级按钮映射;
  QMap<int, QPushButton*> 中出个数按钮映射;
  std::vector<std::pair<QString, QRadioButton*>> 排序按钮映射;
  std::optional<胆组排序结果> 最近分析结果;
  QStringList 最近出号号码列表;

  int _分析请求代次 = 0;
  bool _分析线程运行中 = false;
  bool _分析存在待处理请求 = false;
  int _出号请求代次 = 0;
  bool _出号线程运行中 = false;
  bool _出号存在待处理请求 = false;
  QTimer* _分析防抖定时器 = nullptr;
  QTimer* _出号防抖定时器 = nullptr;

  QLabel* 范围标签 = nullptr;
  QLabel* 摘要标签 = nullptr;
  QLabel* 连中标签 = nullptr;
  QLabel* 连挂标签 = nullptr;
  QLabel* 组数标签 = nullptr;
  QButtonGroup* 星级按钮组 = nullptr;
  QListWidget* 位置列表控件 = nullptr;
  QListWidget* 胆码数量列表控件 = nullptr;
  QSpinBox* 统计期数输入 = nullptr;
  QSpinBox* 显示期数输入 = nullptr;
  QSpinBox* 延迟期数输入 = nullptr;
  QSpinBox* 最近期数输入 = nullptr;
  QSpinBox* 显示组数输入 = nullptr;
  QCheckBox* 记重复选框 = nullptr;
  QCheckBox* 自动排序复选框 = nullptr;
  QButtonGroup* 排序按钮组 = nullptr;
  QPushButton* 刷新按钮 = nullptr;
  QLineEdit* 序号输入框 = nullptr;
  QLineEdit* 中出几组输入框 = nullptr;
  QPushButton* 清空序号按钮 = nullptr;
  QPushButton* 清空中组按钮 = nullptr;
  QCheckBox* 自动显示号码复选框 = nullptr;
  ExternalNumberTextEdit* 提取结果框 = nullptr;
  QLabel* 提取注数标签 = nullptr;
  QPushButton* 复制输出按钮 = nullptr;
  QPushButton* 清空输出按钮 = nullptr;
  QPushButton* 出图按钮 = nullptr;
  QTableWidget* 明细表格 = nullptr;
  DanGroupHeader* 双层表头 = nullptr;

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
  void _显示空状态(const QString& 文本);
  void _填充表格(const 胆组排序结果& 结果);
  void _设置双层表头(const QStringList& 顶部, const QStringList& 底部);
  void _应用表格整行显示边距();
  void _选中胆组整列(int 列号);
  void _加入并组序号(int 序号);
  std::vector<const 胆组列明细*> _读取选中列明细() const;
  std::vector<int> _读取命中组数列表(int 选中组数) const;
  void _设置出号结果(const QStringList& 号码列表);
  void _更新出号注数(int 注数);

  void _重建星级按钮状态();
  void _重建位置按钮();
  void _重建中出个数按钮();
  int _读取星级() const;
  int _读取胆码数量() const;
  std::vector<int> _读取位置索引列表() const;
  std::vector<int> _读取中出个数列表() const;
  QString _读取排序方式() const;
  int _号码位数() const;
  QString _页面样式() const;

  std::shared_ptr<const 桌面开奖查询服务> m_service;
  QHBoxLayout* m_hit_count_layout = nullptr;
  bool _正在应用表格整行边距 = false;
};

using 胆组排序模块 = DanGroupSortingModule;

void 注册胆组排序页面();
