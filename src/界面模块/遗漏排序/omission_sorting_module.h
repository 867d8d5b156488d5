#pragma once

#include "数据模块/omission_sorting_service.h"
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
class QVBoxLayout;

// The work page "遗漏排序": every 1- to 3-digit number ranked by how many
// draws it has been missing per position option; numbers at chosen ranks go
// into an outside-readable number box, to copy or to chart on the trend
// page. The read and the walk run in the background (each draw recomputes);
// a newer refresh makes an older one stale.
class OmissionSortingModule : public NumberSortingPage {
  Q_OBJECT

 public:
  static inline const QMap<int, QString> 默认序号范围{
      {1, QStringLiteral("5-9")}, {2, QStringLiteral("50-99")}, {3, QStringLiteral("500-999")}};
  static constexpr int 历史上限 = 10000;

  explicit OmissionSortingModule(QWidget* parent = nullptr,
                                 std::shared_ptr<const 桌面开奖查询服务> 数据服务 = nullptr);

  void refresh_analysis() override;
  void change_star_level(int star_level) override;
  void handle_header_clicked(int column) override;
  void generate_numbers() override;
  void open_trend_chart() override;
  void select_all_positions() override;
  void clear_position_selection() override;
  void copy_detail();

  const QString& 当前排序列名() const { return m_当前排序列名; }
  QLineEdit* 序号范围输入框() const { return m_序号范围输入框; }

 protected:
  void init_ui() override;
  void _创建参数区(QFrame* 面板, QVBoxLayout* 布局) override;
  void _重建星级按钮状态() override;
  void _重建位置选择() override;
  void _清除结果() override { m_最近分析结果.reset(); }
  bool _有结果() const override { return m_最近分析结果.has_value(); }

 private:
  std::shared_ptr<const OmissionSortingService> m_分析服务;
  std::optional<OmissionSortingResult> m_最近分析结果;
  QString m_当前排序列名 = QStringLiteral("任选");
  bool m_当前排序升序 = true;
  QLineEdit* m_序号范围输入框 = nullptr;

  void _设置全部位置(bool 选中);
  void _填充表格();
  QStringList _读取生成口径列表() const;
  std::optional<OmissionPositionOption> _读取出图位置选项() const;
};

using 遗漏排序模块 = OmissionSortingModule;
using omission_sorting_module = OmissionSortingModule;

void 注册遗漏排序页面();
