#pragma once

#include "界面模块/指标分析/选项卡/趋势输入页面接口.h"
#include "界面模块/指标分析/页面/趋势输入操作.h"
#include "界面模块/指标分析/页面/趋势页面上下文.h"
#include "界面模块/指标分析/页面/趋势顶部控制区Mixin.h"

#include <memory>

class 桌面开奖查询服务;
class 独胆选项卡;
class 胆拖选项卡;
class 复式选项卡;
class 趋势输入筛选控制;
class QPlainTextEdit;

// Puts the 独胆, 胆拖 and 复式 tabs and the number box handlers into the
// trend page: builds each into its empty tab page when the page is first
// shown or first needed (an open page builds none of them), and answers the
// page's input operations; an operation on a tab not built yet has nothing
// to change, and a tab built later starts from the page's current star.
class 趋势输入选项卡组 : public 趋势输入页面接口, public 趋势输入操作 {
 public:
  // The tabs go into `页` (pages without a layout stay empty).
  趋势输入选项卡组(趋势页面上下文 页面, std::shared_ptr<const 桌面开奖查询服务> 数据服务,
                   const 趋势输入选项卡页& 页);
  ~趋势输入选项卡组() override;

  // Each tab, built now when it was not yet.
  独胆选项卡* 独胆();
  胆拖选项卡* 胆拖();
  复式选项卡* 复式();
  bool 已建(const QWidget* 选项卡页) const;
  趋势输入筛选控制& 号码输入() { return *m_号码输入; }

  int 当前星级() const override;
  std::vector<int> 当前位置索引列表() const override;
  QString 当前位置名称() const override;
  int 彩种位数() const override;
  int 统计期数() const override;
  bool 确保已选位置() override;
  void 恢复默认单位置() override;
  void 退出画布单图聚焦() override;
  void 设置画布聚焦标签(const QString& 标签) override;
  趋势选择 当前选择() const override;
  void 设置选择(const 趋势选择& 选择) override;
  void 清除图表口径映射() override;
  void 显示画布并刷新() override;
  void 请求刷新() override;
  void 刷新K线周期信息栏() override;
  void 选择操作区项目(const QString& 文本) override;
  void 更新状态(const QString& 文本) override;
  void 显示警告(const QString& 标题, const QString& 文本) override;
  QWidget* 对话框父窗口() override;
  void 读取最新号码(int 条数, std::function<void(std::optional<QStringList>)> 回调) override;

  // 趋势输入操作.
  void 释放独胆胆码() override;
  void 同步星级卡片显示(bool 是否一星) override;
  void 同步复式位置行显示() override;
  void 刷新复式数字统计() override;
  void 清空输入控件() override;
  void 清空号码输入() override;
  void 多底出图() override;
  void 号码输入出图() override;
  void 设置号码包出图状态(const 号码包出图参数& 参数) override;
  void 同步点击胆码图选中状态(const 图表标签& 标签) override;

 private:
  void 页面显示(int 索引);

  趋势页面上下文 m_页面;
  趋势输入选项卡页 m_页;
  std::shared_ptr<const 桌面开奖查询服务> m_数据服务;
  独胆选项卡* m_独胆 = nullptr;
  胆拖选项卡* m_胆拖 = nullptr;
  复式选项卡* m_复式 = nullptr;
  std::unique_ptr<趋势输入筛选控制> m_号码输入;
  QPlainTextEdit* m_号码输入框 = nullptr;
};
