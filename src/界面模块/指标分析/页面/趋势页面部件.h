#pragma once

#include "界面模块/指标分析/页面/趋势页面上下文.h"

#include <QString>

#include <memory>

class BaseModule;
class 桌面开奖查询服务;
class 趋势图形工作区;
class 趋势输入选项卡组;

// The trend page's widgets as its concerns reach them: the page itself
// (parent of boxes and timers, where status texts go), the top area, the
// canvas, the input tabs and the dialog presenter. It is the page's widget
// face and owns the input tabs and the presenter.
class 趋势页面部件 final : public 趋势页面部件接口 {
 public:
  趋势页面部件(BaseModule& 页面, 趋势顶部控制区Mixin& 顶部, 趋势图形工作区& 工作区,
               std::shared_ptr<趋势对话框呈现器> 对话框);
  ~趋势页面部件() override;

  // The 独胆, 胆拖 and 复式 tabs in the top area's tab pages, which become
  // the input side.
  void 建立输入选项卡(趋势页面上下文 上下文, std::shared_ptr<const 桌面开奖查询服务> 数据服务);
  趋势输入选项卡组* 输入选项卡() const { return m_inputs.get(); }
  // Where the concerns send input-tab work: the page's own tabs once built;
  // another implementation, or nullptr for none.
  void 设置输入操作(趋势输入操作* 操作) { m_输入操作 = 操作; }
  // The compound counts after new draws; a realtime draw's wait 900 ms and
  // only the newest runs.
  void 刷新复式数字统计(bool 实时开奖);

  // 趋势页面部件接口.
  趋势顶部控制区Mixin& 顶部控制区() override { return m_顶部; }
  NumberKLineGridChart* 画布() const override;
  void 显示画布(bool 可见) override;
  趋势输入操作* 输入操作() override { return m_输入操作; }
  QWidget* 页面() override;
  趋势对话框呈现器& 对话框() override { return *m_对话框; }
  void 更新状态文本(const QString& 文本) override;
  void 显示警告(const QString& 标题, const QString& 文本) override;

 private:
  BaseModule& m_页面;
  趋势顶部控制区Mixin& m_顶部;
  趋势图形工作区& m_工作区;
  std::shared_ptr<趋势对话框呈现器> m_对话框;
  std::unique_ptr<趋势输入选项卡组> m_inputs;
  趋势输入操作* m_输入操作 = nullptr;
  int m_复式统计延迟编号 = 0;
};
