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

// The work page "遗漏分析": how long each digit has been missing on the
// chosen positions, against the theoretical cycle. Every value change
// recomputes; the read and the walk run in the background and a newer
// request makes an older one stale, so typing never blocks the window.
class OmissionAnalysisModule : public BaseModule {
  Q_OBJECT

 public:
  static inline const std::vector<int> 期数预设{30, 50, 100, 300, 500};
  static inline const QStringList 排序选项{
      QStringLiteral("按遗漏排序"), QStringLiteral("按风险排序"), QStringLiteral("按最大遗漏排序"),
      QStringLiteral("按号码排序")};
  static constexpr int DETAIL_VISIBLE_ROWS = 10;
  static constexpr int DETAIL_ROW_HEIGHT = 28;
  static constexpr int DETAIL_HEADER_HEIGHT = 34;
  static constexpr int CHART_MIN_HEIGHT = 200;
  static inline const QStringList 明细表头{QStringLiteral("号码"),     QStringLiteral("当前遗漏"),
                                           QStringLiteral("平均遗漏"), QStringLiteral("最大遗漏"),
                                           QStringLiteral("理论周期"), QStringLiteral("遗漏倍率"),
                                           QStringLiteral("出现期数"), QStringLiteral("状态")};
  static QString 等级颜色(const QString& 等级);
  // The eight texts of a detail row, as the table and the copy show them.
  static QStringList 明细文本(const 遗漏数字明细& 明细);

  explicit OmissionAnalysisModule(QWidget* parent = nullptr,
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
  std::optional<遗漏分析结果> 最近分析结果;

  QLabel* 范围标签 = nullptr;
  QSpinBox* 期数输入框 = nullptr;
  QSpinBox* 延迟输入框 = nullptr;
  QComboBox* 排序选择 = nullptr;
  QPushButton* 刷新按钮 = nullptr;
  QPushButton* 复制按钮 = nullptr;
  QLabel* 摘要值 = nullptr;
  QLabel* 高位值 = nullptr;
  QLabel* 风险值 = nullptr;
  QLabel* 周期值 = nullptr;
  DigitBarChart* 柱状图 = nullptr;
  QTableWidget* 明细表格 = nullptr;

 protected:
  void init_ui() override;

 private:
  void _重建位置按钮();
  std::vector<int> _读取位置索引列表() const;
  void _显示分析结果(const 遗漏分析结果& 结果);
  void _填充明细表格(const 遗漏分析结果& 结果);
  void _显示空状态(const QString& text);

  std::shared_ptr<const 桌面开奖查询服务> m_service;
  QWidget* m_position_box = nullptr;
};

using 遗漏分析模块 = OmissionAnalysisModule;

void 注册遗漏分析页面();
