#pragma once

#include <QString>

#include <functional>
#include <set>
#include <utility>

// The prompt that the chosen platform does not offer the page's lottery:
// shown once per (platform, lottery) while the page lives, never while the
// page is hidden; it starts or stops nothing.
struct SmartBettingMissingLotteryHooks {
  std::function<QString()> 选中平台;
  std::function<QString()> 当前彩种;
  std::function<QString(const QString& lottery_code)> 彩种名称;
  std::function<bool()> 页面可见;
  std::function<void(const QString& text)> 写状态;
  std::function<void(const QString& title, const QString& text)> 警告;
};

class SmartBettingMissingLotteryPrompt {
 public:
  explicit SmartBettingMissingLotteryPrompt(SmartBettingMissingLotteryHooks hooks);

  // True when the prompt was shown.
  bool 需要时提示();

 private:
  SmartBettingMissingLotteryHooks m_hooks;
  std::set<std::pair<QString, QString>> m_shown;
};
using 智能投注缺彩种提示 = SmartBettingMissingLotteryPrompt;
