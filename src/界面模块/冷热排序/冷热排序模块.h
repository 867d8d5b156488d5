#pragma once

#include "数据模块/hot_cold_sorting_service.h"
#include "界面模块/通用组件/出号框工具.h"
#include "界面模块/通用组件/号码排序页.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QFrame;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;

// The work page "冷热排序": every 1- to 3-digit number ranked by how often it
// came up per position option over the last N draws; numbers picked by count
// or rank go into an outside-readable number box, to copy or to chart on the
// trend page. The read and the count run in the background; a newer refresh
// makes an older one stale.
class HotColdSortingModule : public NumberSortingPage {
  Q_OBJECT

 public:
  static inline const QMap<int, QString> 默认统计期数{
      {1, QStringLiteral("50")}, {2, QStringLiteral("500")}, {3, QStringLiteral("5000")}};
  static inline const QString 默认数量范围 = QStringLiteral("4-6");
  static inline const QMap<int, QString> 默认序号范围{
      {1, QStringLiteral("0-4")}, {2, QStringLiteral("0-49")}, {3, QStringLiteral("0-499")}};
  static constexpr int 历史读取上限 = 100000;
  static constexpr int 表格显示上限 = 20000;

  explicit HotColdSortingModule(QWidget* parent = nullptr,
                                std::shared_ptr<const 桌面开奖查询服务> 数据服务 = nullptr);

  void refresh_analysis() override;
  void refresh_mode_input_state();
  void change_star_level(int star_level) override;
  void handle_header_clicked(int column) override;
  void generate_numbers() override;
  void open_trend_chart() override;
  void select_all_positions() override;
  void clear_position_selection() override;

  // The number box text as numbers of exactly 星级 digits (repeats dropped).
  static 出图号码读取结果 读取出图号码(const QString& 文本, int 星级);
  // 10 numbers a line, single spaces, lines joined by "\n".
  static QString 格式化出号文本(const QStringList& 号码列表);
  static QString _生成趋势分析位置名称(const HotColdPositionOption& 选项);

  const std::optional<HotColdSortingResult>& 最近分析结果() const { return m_最近分析结果; }
  const QString& 当前排序列名() const { return m_当前排序列名; }
  QLineEdit* 期数输入框() const { return m_期数输入框; }
  QRadioButton* 数量模式按钮() const { return m_数量模式按钮; }
  QLineEdit* 数量范围输入框() const { return m_数量范围输入框; }
  QRadioButton* 序号模式按钮() const { return m_序号模式按钮; }
  QLineEdit* 序号范围输入框() const { return m_序号范围输入框; }

 protected:
  void init_ui() override;
  void _创建参数区(QFrame* 面板, QVBoxLayout* 布局) override;
  void _重建星级按钮状态() override;
  void _重建位置选择() override;
  void _清除结果() override { m_最近分析结果.reset(); }
  bool _有结果() const override { return m_最近分析结果.has_value(); }

 private:
  std::shared_ptr<const HotColdSortingService> m_分析服务;
  std::optional<HotColdSortingResult> m_最近分析结果;
  QString m_当前排序列名 = QStringLiteral("前三");
  bool m_当前排序降序 = true;
  bool m_正在重建位置 = false;
  QLineEdit* m_期数输入框 = nullptr;
  QRadioButton* m_数量模式按钮 = nullptr;
  QLineEdit* m_数量范围输入框 = nullptr;
  QRadioButton* m_序号模式按钮 = nullptr;
  QLineEdit* m_序号范围输入框 = nullptr;

  void _位置选择变化(const QString& 名称, bool 选中);
  void _设置全部位置(bool 选中);
  int _读取统计期数();
  void _填充表格();
  QStringList _读取生成口径列表() const;
  std::optional<HotColdPositionOption> _读取出图位置选项() const;
};

using 冷热排序模块 = HotColdSortingModule;
using hot_cold_sorting_module = HotColdSortingModule;

void 注册冷热排序页面();
