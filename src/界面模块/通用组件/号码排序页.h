#pragma once

#include "数据模块/号码排序公共.h"
#include "数据模块/桌面开奖查询服务.h"
#include "界面模块/基础架构/base_module.h"
#include "界面模块/通用组件/号码排序页组件.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QTableWidget;
class QVBoxLayout;
class ExternalNumberTextEdit;

// The work pages that rank every 1- to 3-digit number per position option
// (hot/cold, omission): a left panel of positions, the page's parameters and
// an outside-readable number box, and the star buttons over the sorting
// table. The read and the count run in the background; a newer refresh makes
// an older one stale. The status texts are made from the page name
// ("{名}已刷新", "{名}号码已复制").
class NumberSortingPage : public BaseModule {
 public:
  static inline const QMap<int, QString> 星级名称{
      {1, QStringLiteral("一星")}, {2, QStringLiteral("二星")}, {3, QStringLiteral("三星")}};
  static constexpr int 表格行高 = 26;

  void update_data(const 页面刷新上下文& context = {}) override;
  virtual void refresh_analysis() = 0;
  virtual void change_star_level(int star_level) = 0;
  virtual void handle_header_clicked(int column) = 0;
  virtual void generate_numbers() = 0;
  virtual void open_trend_chart() = 0;
  virtual void select_all_positions() = 0;
  virtual void clear_position_selection() = 0;
  // Picks numbers when "开奖后自动生成号码" is checked and a result exists.
  void update_auto_output();
  void copy_output();
  void clear_output();
  bool 刷新中() const;

  const QMap<int, QPushButton*>& 星级按钮映射() const { return m_星级按钮映射; }
  const 位置复选框列表& 位置复选框映射() const { return m_位置复选框映射; }
  const QStringList& 最近出号号码列表() const { return m_最近出号号码列表; }
  QCheckBox* 任选复选框() const { return m_任选复选框; }
  QCheckBox* 自动生成复选框() const { return m_自动生成复选框; }
  QLabel* 数量标签() const { return m_数量标签; }
  ExternalNumberTextEdit* 号码框() const { return m_号码框; }
  QTableWidget* 排序表格() const { return m_排序表格; }

 protected:
  QString m_当前彩种代码;
  QString m_当前彩种名称;
  bool m_已接收彩种上下文 = false;
  QMap<int, QPushButton*> m_星级按钮映射;
  位置复选框列表 m_位置复选框映射;
  QStringList m_最近出号号码列表;
  QCheckBox* m_任选复选框 = nullptr;
  QPushButton* m_全选按钮 = nullptr;
  QPushButton* m_全清按钮 = nullptr;
  QPushButton* m_生成按钮 = nullptr;
  QCheckBox* m_自动生成复选框 = nullptr;
  QLabel* m_数量标签 = nullptr;
  ExternalNumberTextEdit* m_号码框 = nullptr;
  QPushButton* m_复制按钮 = nullptr;
  QPushButton* m_清空按钮 = nullptr;
  QPushButton* m_出图按钮 = nullptr;
  QTableWidget* m_排序表格 = nullptr;

  NumberSortingPage(QWidget* parent, std::shared_ptr<const 桌面开奖查询服务> 数据服务,
                    号码排序页外观 外观);

  void init_ui() override;
  // The page's parameter section, above the generate row in 面板.
  virtual void _创建参数区(QFrame* 面板, QVBoxLayout* 布局) = 0;
  virtual void _重建星级按钮状态() = 0;
  virtual void _重建位置选择() = 0;
  virtual void _清除结果() = 0;
  virtual bool _有结果() const = 0;

  // Runs `计算(draw service)` in the background. A result without details
  // gives the empty state with its summary, any other goes to `接收`; then
  // automatic output runs and the status says the page was refreshed.
  template <typename Compute, typename Take>
  void 运行排序计算(Compute 计算, Take 接收) {
    worker_thread.启动(
        m_look.标题,
        [service = m_service, 计算 = std::move(计算)](const 取消令牌&) { return 计算(*service); },
        [this, 接收 = std::move(接收)](auto result) {
          if (result.detail_list.empty()) {
            _显示空状态(result.summary);
          } else {
            接收(std::move(result));
          }
          update_auto_output();
          update_status(m_look.标题 + QStringLiteral("已刷新"));
        },
        [this](std::exception_ptr error) { _显示失败(error); });
  }

  // "序号", "号码", the option names, "任选".
  static QStringList _排序表头(const std::vector<号码排序::PositionOption>& 选项列表);
  void _设置出号结果(const QStringList& 号码列表);
  void _显示空状态(const QString& text);
  QString _等待文本() const;
  int _读取当前星级() const;
  int _号码位数() const;
  QGridLayout* 位置网格() const { return m_position_grid; }

 private:
  void _显示失败(std::exception_ptr error);

  号码排序页外观 m_look;
  std::shared_ptr<const 桌面开奖查询服务> m_service;
  QGridLayout* m_position_grid = nullptr;
};

using 号码排序页 = NumberSortingPage;
