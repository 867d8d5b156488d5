#pragma once

class 图表标签;
struct 号码包出图参数;

// What the input tabs (独胆, 胆拖, 复式 and the number box) do for the rest
// of the trend page: its concerns call these on star switches, resets, new
// draws, the number box's buttons and canvas clicks. The input tab group
// implements it; a page built on this one without the tabs has none.
class 趋势输入操作 {
 public:
  virtual ~趋势输入操作() = default;

  // 独胆 tab: untick the dan digits and re-derive the pairing buttons.
  virtual void 释放独胆胆码() = 0;
  // 独胆 and 复式 tabs: the star-1 look (pairing row, output titles).
  virtual void 同步星级卡片显示(bool 是否一星) = 0;
  // 复式 tab: re-lay its rows for the current positions.
  virtual void 同步复式位置行显示() = 0;
  // 复式 tab: compound digit statistics (refreshed after new draws).
  virtual void 刷新复式数字统计() = 0;
  // The new-tab reset of their temporary choices (multi-base mapping,
  // condition package, digit and pair buttons, 胆拖 and 复式 choices).
  virtual void 清空输入控件() = 0;
  // The number box's buttons.
  virtual void 清空号码输入() = 0;
  virtual void 多底出图() = 0;
  virtual void 号码输入出图() = 0;
  // A package chart from another page becomes the selection.
  virtual void 设置号码包出图状态(const 号码包出图参数& 参数) = 0;
  // A chart-label click on the canvas.
  virtual void 同步点击胆码图选中状态(const 图表标签& 标签) = 0;
};
