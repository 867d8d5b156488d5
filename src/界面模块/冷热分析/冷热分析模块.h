#pragma once

#include "数据模块/冷热遗漏分析服务.h"
#include "界面模块/基础架构/base_module.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class DigitBarChart;
class 桌面开奖查询服务;

// The work page "冷热分析": how often each digit came up on the chosen
// positions in the last N draws (optionally ending D draws back), against
// the theoretical count. The read and the counting run in the background;
// a newer refresh makes an older one stale.
class HotColdAnalysisModule : public BaseModule {
  Q_OBJECT

 public:
  static inline const std::vector<int> 期数预设{30, 50, 100, 300, 500};
  static inline const QStringList 排序选项{
      QStringLiteral("按号码排序"), QStringLiteral("按热度排序"), QStringLiteral("按冷度排序"),
      QStringLiteral("按出现次数排序")};
  static constexpr int DETAIL_VISIBLE_ROWS = 10;
  static constexpr int DETAIL_ROW_HEIGHT = 28;
  static constexpr int DETAIL_HEADER_HEIGHT = 34;
  static constexpr int CHART_MIN_HEIGHT = 200;
  static inline const QStringList 明细表头{QStringLiteral("号码"),     QStringLiteral("出现次数"),
                                           QStringLiteral("理论次数"), QStringLiteral("冷热偏差"),
                                           QStringLiteral("偏差率"),   QStringLiteral("当前遗漏"),
                                           QStringLiteral("等级")};
  static QString 等级颜色(const QString& 等级);
  // The seven texts of a detail row, as the table and the copy show them.
  static QStringList 明细文本(const 冷热数字明细& 明细);

  explicit HotColdAnalysisModule(QWidget* parent = nullptr,
                                 std::shared_ptr<const 桌面开奖查询服务> 数据服务 = nullptr);

  void update_data(const QVariantMap& context = {}) override;
  void refresh_analysis();
  void apply_period_preset(int 期数);
  void update_period_preset_buttons();
  void copy_detail();
  bool 刷新中() const;

  QString 当前彩种代码;
  QString 当前彩种名称;
  bool 已接收彩种上下文 = false;
  std::shared_ptr<const 冷热遗漏分析服务> 分析服务;
  QMap<int, QPushButton*> 位置按钮映射;
  std::vector<QPushButton*> 期数预设按钮列表;
  std::optional<冷热分析结果> 最近分析结果;

  QLabel* 范围标签 = nullptr;
  QSpinBox* 期数输入框 = nullptr;
  QSpinBox* 延迟输入框 = nullptr;
  QComboBox* 排序选择 = nullptr;
  QPushButton* 刷新按钮 = nullptr;
  QPushButton* 复制按钮 = nullptr;
  QLabel* 摘要值 = nullptr;
  QLabel* 热号值 = nullptr;
  QLabel* 冷号值 = nullptr;
  QLabel* 样本值 = nullptr;
  DigitBarChart* 柱状图 = nullptr;
  QTableWidget* 明细表格 = nullptr;

 protected:
  void init_ui() override;

 private:
  void _重建位置按钮();
  std::vector<int> _读取位置索引列表() const;
  void _刷新分析();
  void _显示分析结果(const 冷热分析结果& 结果);
  void _填充明细表格(const 冷热分析结果& 结果);
  void _显示空状态(const QString& text);

  std::shared_ptr<const 桌面开奖查询服务> m_service;
  QWidget* m_position_box = nullptr;
};

using 冷热分析模块 = HotColdAnalysisModule;

void 注册冷热分析页面();
