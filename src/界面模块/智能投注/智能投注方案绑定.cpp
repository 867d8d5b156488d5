/*
 * Turns a list of schemes into copies that run under one target lottery, or into an error text
 * without copies. For a known target, the schemes are checked in order for play family, digit
 * count and position indexes, and the first mismatch ends the whole call. Copies gather in a local
 * list and reach the result after the last scheme has passed, so a caller gets no partial binding.
 */
#include "界面模块/智能投注/智能投注方案绑定.h"

#include "common/金额文本.h"
#include "数据模块/betting_platforms/execution_gates.h"
#include "数据模块/betting_platforms/platform_catalog.h"
#include "日志模块/日志工具.h"

namespace 智能投注方案绑定_文件 {

QString display_name(const StandardLotteryDefinition& lottery) {
  return lottery.display_name.isEmpty() ? lottery.lottery_code : lottery.display_name;
}

}  // namespace 智能投注方案绑定_文件

SchemeBindingResult bind_schemes_to_runtime_lottery(
    const std::vector<betting_scheme::BettingScheme>& schemes, const QString& lottery_code,
    SchemeBindingPurpose purpose) {
  using namespace 智能投注方案绑定_文件;
  SchemeBindingResult result;
  const QString action = purpose == SchemeBindingPurpose::复盘验证 ? QStringLiteral("开始复盘验证")
                                                                   : QStringLiteral("开启自动投注");
  const QString code = lottery_code.trimmed();
  const QString incomplete =
      QStringLiteral("当前彩种资料不完整，请重新选择彩种后再%1。").arg(action);
  if (code.isEmpty()) {
    result.error = incomplete;
    return result;
  }
  const std::optional<StandardLotteryDefinition> target = get_standard_lottery(code);
  if (!target) {
    // A code without a standard definition is still accepted when every scheme already carries it.
    // There is nothing to check against then, so the copies keep their draw frequency. An empty
    // list fails here, while with a known code it succeeds with no copies.
    const bool all_own =
        !schemes.empty() && std::all_of(schemes.begin(), schemes.end(), [&](const auto& scheme) {
          return scheme.lottery_code.trimmed() == code;
        });
    if (!all_own) {
      result.error = incomplete;
      return result;
    }
    for (betting_scheme::BettingScheme copy : schemes) {
      copy.lottery_code = code;
      result.copies.push_back(std::move(copy));
    }
    return result;
  }
  const QString target_name = display_name(*target);
  std::vector<betting_scheme::BettingScheme> copies;
  int rebound = 0;
  for (const betting_scheme::BettingScheme& scheme : schemes) {
    QString name = scheme.scheme_name.trimmed();
    if (name.isEmpty()) name = scheme.scheme_id.trimmed();
    if (name.isEmpty()) name = QStringLiteral("未命名方案");
    const QString own = scheme.lottery_code.trimmed();
    // A scheme without a code of its own skips the family check and is not counted as rebound; its
    // star level and positions are still checked below.
    if (!own.isEmpty() && own != code) {
      const std::optional<StandardLotteryDefinition> source = get_standard_lottery(own);
      if (!source) {
        result.error =
            QStringLiteral("方案“%1”的来源彩种资料已失效，无法确认是否能用于%2；请重新生成该方案。")
                .arg(name, target_name);
        return result;
      }
      // Unknown has to be refused separately, because two unknown families would compare equal.
      if (source->play_family == PlayFamily::Unknown ||
          source->play_family != target->play_family) {
        result.error =
            QStringLiteral("方案“%1”来源于%2，其号码结构与当前%3不兼容；请为当前彩种重新生成方案。")
                .arg(name, display_name(*source), target_name);
        return result;
      }
      ++rebound;
    }
    const int star = scheme.star_level;
    if (star <= 0 || star > target->digit_count) {
      result.error = QStringLiteral("方案“%1”需要 %2 位号码，但当前%3只有 %4 位，不能安全套用。")
                         .arg(name)
                         .arg(std::max(0, star))
                         .arg(target_name)
                         .arg(target->digit_count);
      return result;
    }
    // Positions count from zero: with a 5-digit target, 0 to 4 pass and 5 is refused, while star
    // levels 1 to 5 pass.
    for (const int position : scheme.position_index_list) {
      if (position < 0 || position >= target->digit_count) {
        result.error = QStringLiteral("方案“%1”包含超出%2号码位数的位置，请重新选择位置后再%3。")
                           .arg(name, target_name, action);
        return result;
      }
    }
    betting_scheme::BettingScheme copy = scheme;
    copy.lottery_code = code;
    copy.draw_frequency_seconds = std::max(0, target->frequency_seconds);
    copies.push_back(std::move(copy));
  }
  if (rebound > 0) {
    获取日志器("智能投注")
        ->info("智能投注方案已套用到当前彩种：lottery={} rebound={}", code, rebound);
  }
  result.copies = std::move(copies);
  result.rebound_count = rebound;
  return result;
}

QString auto_betting_start_preview(int scheme_count, const Decimal& first_issue_amount,
                                   const QString& pricing_label) {
  return QStringLiteral("已启用方案 %1 个，下一期预计投注 %2 %3。")
      .arg(scheme_count)
      .arg(金额文本(first_issue_amount), pricing_label);
}
