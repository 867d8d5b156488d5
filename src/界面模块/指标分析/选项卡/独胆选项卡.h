#pragma once

#include "界面模块/指标分析/选项卡/趋势输入页面接口.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPushButton;

// Most bases the multi-base output draws.
inline constexpr int 大底集合最大图数 = 9;

using 多底号码包映射 = std::vector<std::pair<QString, QStringList>>;

// The page's package output: the numbers (repeats dropped) or per-position
// records become the selection; false after the refusal.
struct 号码包出图参数 {
  QStringList 号码包列表;
  QString 趋势类型;
  QString 对象类型;
  std::vector<同屏位置项> 同屏位置列表;
  std::vector<按位置号码集合项> 按位置号码集合列表;
  QString 图表显示标签;
  QString 图表显示对象类型;
};
bool 设置号码包出图状态(趋势输入页面接口& 页面, const 号码包出图参数& 参数);

// The 独胆 tab: one dan digit shown alone, dan with pairing digits as one
// 胆配 chart, and the multi-base hand-off.
class 独胆选项卡 : public QWidget {
 public:
  // Runs the multi-base dialog: (initial text, number length, chart limit)
  // → the accepted map, nullopt when closed without one.
  using 多底对话框运行器 = std::function<std::optional<多底号码包映射>(const QString&, int, int)>;

  explicit 独胆选项卡(趋势输入页面接口& 页面, QWidget* parent = nullptr);

  const QList<QPushButton*>& 数字按钮列表() const { return m_胆码按钮; }
  const QList<QPushButton*>& 配码按钮列表() const { return m_配码按钮; }
  QWidget* 配码行部件() const { return m_配码行; }
  QPushButton* 胆配出图按钮() const { return m_胆配出图按钮; }

  std::vector<int> 已选胆码() const;
  std::vector<int> 已选配码() const;

  void 切换胆码选择(int 数字);
  void 清除胆码选择();
  void 切换配码选择(int 数字);
  void 清除配码选择();
  void 胆配出图();
  void 设置胆码单选(int 数字);
  // Releases the dan digits (the operation buttons and outputs do this).
  void 释放胆码();
  void 同步配码可选状态();
  // At star 1 the pairing row and 胆配 button are hidden and released.
  void 同步星级显示(int 星级);
  // The canvas's chart-click callback.
  void 同步点击胆码图选中状态(const QString& 图表标签);
  // The page's new-tab reset.
  void 重置();

  void 多底出图(const QString& 初始文本);
  void 应用多底号码包映射出图(const 多底号码包映射& 映射);
  void 设置多底对话框运行器(多底对话框运行器 运行器) { m_多底运行器 = std::move(运行器); }

 private:
  趋势输入页面接口& m_页面;
  QList<QPushButton*> m_胆码按钮;
  QList<QPushButton*> m_配码按钮;
  QWidget* m_配码行 = nullptr;
  QPushButton* m_胆配出图按钮 = nullptr;
  多底对话框运行器 m_多底运行器;
};
