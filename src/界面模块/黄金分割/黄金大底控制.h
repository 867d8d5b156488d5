#pragma once

#include "界面模块/黄金分割/黄金大底搜索任务.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ExternalNumberTextEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class 后台任务组;
class 桌面开奖查询服务;
class 趋势页面数据接口;
class 趋势页面部件接口;
struct 黄金面板部件;

// What the base box and its searches need of the golden page.
class 黄金大底页面接口 {
 public:
  virtual ~黄金大底页面接口() = default;

  // The split's digits: the chosen positions, else the star.
  virtual int _当前黄金位置数量() const = 0;
  // False, with the status said, when no two-to-five-star position is chosen.
  virtual bool _确保黄金出图位置() = 0;
  // The box's numbers changed: a split drawn from the old ones goes.
  virtual void 黄金大底已变化() = 0;
  virtual std::shared_ptr<const 桌面开奖查询服务> 黄金数据服务() const = 0;
};

// The golden page's base box ("大底") and the hottest / bankers searches
// that fill it. The box owns its source name; a search runs in the page's
// background group, and a result whose number is stale is dropped.
class 黄金大底控制 {
 public:
  黄金大底控制(黄金大底页面接口& 页面, 趋势页面数据接口& 数据, 趋势页面部件接口& 部件,
               后台任务组& 后台)
      : m_page(页面), m_data(数据), m_widgets(部件), m_background(后台) {}

  // The box and search panels; the page lays them out.
  QFrame* 创建大底面板(黄金面板部件& 面板部件);
  QFrame* 创建搜索面板(黄金面板部件& 面板部件);

  // The box.
  void 设置大底文本(const QStringList& 号码列表, std::optional<long long> 注数,
                    const QString& 来源名称);
  void 粘贴大底();
  void 清空大底();
  // The count label; no count given: the box's numbers for the current digits.
  void 刷新大底注数(std::optional<long long> 注数 = std::nullopt);
  // The box's numbers of 位置数量 digits; empty without a box.
  QStringList 大底号码包(int 位置数量) const;
  QString 大底文本() const;
  const QString& 来源名称() const { return m_来源; }
  void 设置来源名称(const QString& 名称) { m_来源 = 名称; }

  // The searches.
  void 启动搜索大底任务(bool 使用胆码);
  int 读取搜索注数();
  // The default count for the digits, unless the user typed one (强制: anyway).
  void 同步默认搜索注数(bool 强制 = false);
  void 作废搜索任务();
  bool 搜索运行中() const { return m_搜索运行中; }

  // Back to a fresh page: source "大底", no search, the box empty (signals blocked).
  void 重置();

  QLabel* 大底注数标签() const { return m_注数标签; }
  ExternalNumberTextEdit* 大底输入框() const { return m_大底框; }
  QPushButton* 最热大底按钮() const { return m_最热按钮; }
  QPushButton* 胆码大底按钮() const { return m_胆码按钮; }
  QLineEdit* 搜索注数输入() const { return m_注数输入; }
  QLineEdit* 胆码输入框() const { return m_胆码输入; }

 private:
  void 处理大底文本变化();
  void 处理搜索完成(const 黄金大底搜索结果& 结果);
  void 处理搜索失败(long long 任务编号, const QString& 文本);
  void 设置搜索忙碌状态(bool 忙碌);

  黄金大底页面接口& m_page;
  趋势页面数据接口& m_data;
  趋势页面部件接口& m_widgets;
  后台任务组& m_background;

  QString m_来源 = QStringLiteral("大底");
  long long m_搜索任务编号 = 0;
  bool m_搜索运行中 = false;
  bool m_搜索注数用户已修改 = false;

  QLabel* m_注数标签 = nullptr;
  ExternalNumberTextEdit* m_大底框 = nullptr;
  QPushButton* m_最热按钮 = nullptr;
  QPushButton* m_胆码按钮 = nullptr;
  QLineEdit* m_注数输入 = nullptr;
  QLineEdit* m_胆码输入 = nullptr;
};

namespace 黄金分割页 {
// 10^k: the k-digit number space.
long long 空间大小(int k);
bool 全为数字(const QString& text);
}  // namespace 黄金分割页
