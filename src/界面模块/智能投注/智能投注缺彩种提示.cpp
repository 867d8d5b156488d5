/*
 * Decides whether the chosen platform lacks the page's current lottery and, if so, tells the user
 * through the status and warning hooks. Input and output both pass through the injected hooks; the
 * object itself keeps only the set of (platform, lottery) pairs already prompted. A pair counts as
 * offered when it is in the platform's scope and its capability can preview an order, and that
 * outcome also removes it from the set, so losing the lottery later prompts again.
 */
#include "界面模块/智能投注/智能投注缺彩种提示.h"

#include "数据模块/betting_platforms/platform_catalog.h"
#include "数据模块/betting_platforms/platform_line_config.h"
#include "数据模块/betting_platforms/platform_lottery_scope.h"

#include <QStringList>

SmartBettingMissingLotteryPrompt::SmartBettingMissingLotteryPrompt(
    SmartBettingMissingLotteryHooks hooks)
    : m_hooks(std::move(hooks)) {}

bool SmartBettingMissingLotteryPrompt::需要时提示() {
  const QString platform = m_hooks.选中平台 ? m_hooks.选中平台().trimmed() : QString();
  const QString lottery = m_hooks.当前彩种 ? m_hooks.当前彩种().trimmed() : QString();
  if (platform.isEmpty() || lottery.isEmpty()) return false;
  const auto scope = list_platform_lottery_scope(platform);
  // With no scope listed there is nothing to compare against, so the platform is not reported as
  // lacking the lottery.
  if (scope.empty()) return false;
  const std::pair<QString, QString> key{platform, lottery};
  const bool in_scope = is_platform_lottery_in_scope(platform, lottery);
  if (in_scope && get_platform_capability(platform, lottery).can_preview_order) {
    m_shown.erase(key);
    return false;
  }
  if (m_shown.contains(key)) return false;
  // Checked before the insert: a hidden page leaves the pair unmarked, and a later call on the
  // visible page still prompts.
  if (!m_hooks.页面可见 || !m_hooks.页面可见()) return false;
  m_shown.insert(key);

  QString name;
  try {
    const PlatformProfile profile = platform_profile(platform);
    name = !profile.short_name.trimmed().isEmpty() ? profile.short_name.trimmed()
                                                   : profile.display_name.trimmed();
  } catch (const std::exception&) {
  }
  if (name.isEmpty()) name = platform;
  // The suffix is two UTF-16 units long, so chop(2) removes exactly it; the sentences below add
  // their own wording after the name.
  if (name.endsWith(QStringLiteral("平台"))) name.chop(2);
  const QString lottery_name = m_hooks.彩种名称 ? m_hooks.彩种名称(lottery) : lottery;
  QStringList available;
  for (const PlatformLotteryScopeItem& item : scope) {
    if (get_platform_capability(platform, item.lottery_code).can_preview_order) {
      available << item.display_name;
    }
  }
  const QString scope_names =
      available.isEmpty() ? QStringLiteral("暂无已确认彩种") : available.join(QStringLiteral("、"));
  const QString reason =
      in_scope ? QStringLiteral("该彩种虽然在产品接入目标中，但平台当前目录未开放或尚未提供，")
               : QStringLiteral("该彩种不在当前平台智能投注范围内，");
  if (m_hooks.写状态) {
    m_hooks.写状态(name + QStringLiteral("没有当前彩种，真实投注未启动；当前只可以进行模拟投注。"));
  }
  const QStringList paragraphs{
      name + QStringLiteral("当前不能使用“") + lottery_name + QStringLiteral("”。"),
      reason + QStringLiteral("该平台当前可用彩种：") + scope_names + QStringLiteral("。"),
      QStringLiteral("当前平台或订单条件未通过真实预审，真实投注未启动，当前只可以进行模拟投注。"),
      QStringLiteral(
          "系统不会自动改为模拟投注；如需模拟，请主动勾选“模拟投注”后重新开启。您也可以返回"
          "彩种大厅，选择该平台支持的彩种。"),
  };
  if (m_hooks.警告) {
    m_hooks.警告(QStringLiteral("当前平台没有该彩种"), paragraphs.join(QStringLiteral("\n\n")));
  }
  return true;
}
