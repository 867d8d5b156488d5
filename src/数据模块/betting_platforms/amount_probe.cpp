/*
 * Runs sample bets through the order preview of a platform and reports which of them fit a loss
 * limit and the observed minimum amounts. Candidates come from a fixed sample list or from the
 * acceptance tasks still open; each becomes a betting scheme, then a preview, then a result that
 * joins the draft's amount with the matching constraint and task. The summary sorts these results
 * into groups and words the outcome for the user. The code here builds previews and calls no
 * submit.
 */
#include "数据模块/betting_platforms/amount_probe.h"

#include "数据模块/betting_core.h"
#include "数据模块/betting_platforms/amount_constraints.h"
#include "数据模块/betting_platforms/ledger_amounts.h"
#include "数据模块/betting_platforms/mapping.h"
#include "数据模块/betting_platforms/order_preview.h"
#include "数据模块/betting_platforms/platform_adapter.h"
#include "数据模块/betting_scheme.h"

#include <QRegularExpression>

#include <algorithm>

namespace amount_probe {

// Blanks and commas both separate, in any run: "12345, 23456" gives two tokens and empty text
// gives none. A position text such as "0-0---" stays one token.
QStringList tokens(const QString& numbers) {
  static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
  return numbers.split(separators, Qt::SkipEmptyParts);
}

// Accepts only 0 to 9, whereas QChar::isDigit() also takes digits of other scripts. Empty text is
// not a number.
bool all_digits(const QString& text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Tries the strictest reading first. "12345 23456" at star level 5 is two whole numbers, so 2;
// "0----" is not all digits and goes to the position count; anything else counts its tokens. The
// result is at least 1, even for empty text.
qint64 single_number_count(const QString& numbers, int star_level) {
  const QStringList parts = tokens(numbers);
  const bool singles =
      !parts.isEmpty() && std::all_of(parts.begin(), parts.end(), [&](const QString& t) {
        return all_digits(t) && t.size() == star_level;
      });
  if (singles) return parts.size();
  if (const qint64 fixed = calculate_position_fixed_bet_count(numbers); fixed > 0) return fixed;
  return std::max<qint64>(1, parts.size());
}

// The play name is looked at before the shape of the numbers, because the same digits mean
// different things: "1 2" is two codes in a 不定位 play, but would not fit star level 5 as whole
// numbers.
QString number_summary(const QString& play_name, const QString& numbers, int star_level) {
  const QStringList parts = tokens(numbers);
  QStringList digits;
  for (const QString& t : parts) {
    if (all_digits(t)) digits << t;
  }
  if (play_name.contains(QStringLiteral("不定位"))) {
    // Counts digits, not tokens, so "12" and "1 2" both give 2.
    qint64 count = 0;
    for (const QString& t : digits) count += t.size();
    return count > 0 ? QStringLiteral("%1 个不定位胆码").arg(count)
                     : QStringLiteral("不定位胆码待识别");
  }
  if (play_name.contains(QStringLiteral("复式"))) {
    // One digit group per position: "12 3 45" at star level 3 fits. Tokens that are not all digits
    // were dropped above and do not count as a group.
    return digits.size() == star_level ? QStringLiteral("1 注 %1 位复式位置号码").arg(star_level)
                                       : QStringLiteral("复式号码格式待复核");
  }
  if (!parts.isEmpty() && std::all_of(parts.begin(), parts.end(), [&](const QString& t) {
        return all_digits(t) && t.size() == star_level;
      })) {
    return QStringLiteral("%1 组 %2 位单式号码").arg(parts.size()).arg(star_level);
  }
  if (const qint64 fixed = calculate_position_fixed_bet_count(numbers); fixed > 0) {
    return QStringLiteral("%1 注定位胆位置号码").arg(fixed);
  }
  return QStringLiteral("号码格式待识别");
}

// Names the first five at most, to keep the summary line short; the rest are left out without a
// mark.
QString names_of(const std::vector<const PlatformAmountProbeResult*>& results) {
  QStringList names;
  for (const auto* r : results) {
    if (names.size() >= 5) break;
    names << r->title;
  }
  return names.join(QStringLiteral("、"));
}

}  // namespace amount_probe

betting_scheme::BettingScheme PlatformAmountProbeCandidate::to_scheme() const {
  betting_scheme::BettingScheme scheme;
  scheme.scheme_id = candidate_id;
  scheme.scheme_name = title;
  scheme.lottery_code = lottery_code;
  scheme.play_name = play_name;
  scheme.star_level = star_level;
  // A bet_count of 0 means "count it from the numbers"; a positive one is taken as given.
  scheme.bet_count =
      bet_count > 0 ? bet_count : amount_probe::single_number_count(numbers, star_level);
  // The same numbers go into both fields, so the preview sees no difference between recommended
  // and executed numbers.
  scheme.recommended_numbers = numbers;
  scheme.execution_numbers = numbers;
  scheme.amount_mode = amount_mode;
  scheme.custom_amount = custom_amount;
  scheme.enabled = true;
  return scheme;
}

QString PlatformAmountProbeResult::amount_text() const { return decimal_plain_text(amount); }

PlatformJson PlatformAmountProbeResult::to_safe_dict() const {
  PlatformJson list = PlatformJson::array();
  for (const QString& m : messages) list.push_back(m.toStdString());
  return {{"candidate_id", candidate_id.toStdString()},
          {"title", title.toStdString()},
          {"play_name", play_name.toStdString()},
          {"number_summary", number_summary.toStdString()},
          {"rule_id", rule_id.toStdString()},
          {"zhushu", zhushu},
          {"amount_text", decimal_plain_text(amount, false).toStdString()},
          {"amount_mode", amount_mode.toStdString()},
          {"multiple", multiple},
          {"preview_ok", preview_ok},
          {"within_max_loss", within_max_loss},
          {"meets_observed_min_amount", meets_observed_min_amount},
          {"observed_min_amount_text", observed_min_amount > Decimal(0)
                                           ? decimal_plain_text(observed_min_amount).toStdString()
                                           : std::string()},
          {"messages", list},
          {"amount_acceptance_status", amount_acceptance_status.toStdString()},
          {"amount_acceptance_action", amount_acceptance_action.toStdString()},
          {"note", note.toStdString()}};
}

std::vector<PlatformAmountProbeCandidate> default_platform_amount_probe_candidates(
    const QString& lottery_code) {
  QStringList fifty;
  // Fifty different five-digit numbers, "00000" to "00049"; the zero padding gives each the length
  // that star level 5 asks for.
  for (int i = 0; i < 50; ++i) fifty << QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
  // Sets neither amount mode nor custom amount, so candidates start with the defaults of the
  // struct.
  auto make = [&](const char* id, const char* title, const char* play, int star,
                  const QString& numbers, const char* note) {
    PlatformAmountProbeCandidate c;
    c.candidate_id = QLatin1String(id);
    c.title = QString::fromUtf8(title);
    c.lottery_code = lottery_code;
    c.play_name = QString::fromUtf8(play);
    c.star_level = star;
    c.numbers = numbers;
    c.note = QString::fromUtf8(note);
    return c;
  };
  // In the position texts four dashes part five positions: "0----" fills the first only, "0-0---"
  // the first two, "0-0-0-0-0" all five.
  std::vector<PlatformAmountProbeCandidate> out = {
      make("star5_single_1_2jiao", "五星直选单式 1 注 2角", "五星直选单式", 5, "12345",
           "用于确认五星单式预设金额档位草稿。"),
      make("star5_single_2_2jiao", "五星直选单式 2 注 2角", "五星直选单式", 5, "12345 23456",
           "用于确认五星单式预设金额档位低额订单草稿。"),
      make("star5_single_50_2jiao", "五星直选单式 50 注 2角", "五星直选单式", 5,
           fifty.join(QLatin1Char(' ')), "总金额为 10，用于验证五星单式预设金额多注订单草稿。"),
      make("star5_single_1_custom10", "五星直选单式 1 注 自定义10", "五星直选单式", 5, "12345",
           "用于对照五星直选单式自定义金额单个订单总额 10 口径；未登记平台仍只作预览候选。"),
      make("dingwei_wan_0_2jiao", "一星定位胆 万位 0 2角", "一星定位胆", 1, "0----",
           "定位胆单位置候选，金额最低。"),
      make("dingwei_wan_qian_0_2jiao", "一星定位胆 万千位 0 2角", "一星定位胆", 1, "0-0---",
           "定位胆两位置候选，对应 0.4 金额上限。"),
      make("dingwei_all_0_2jiao", "一星定位胆 全位置 0 2角", "一星定位胆", 1, "0-0-0-0-0",
           "Tovren提出的全位置口径，金额会按 5 注复算。"),
  };
  // Tied to the position in the list above: the fourth entry is the custom-amount one. Inserting
  // or moving entries before it means changing this index.
  out[3].amount_mode = QStringLiteral("自定义金额");
  out[3].custom_amount = Decimal(10);
  // Takes precedence over the registered minimum of whatever platform is probed, so this candidate
  // is measured against 10 everywhere.
  out[3].observed_min_submit_amount = Decimal(10);
  return out;
}

// The samples do not depend on the platform; it comes in only with the adapter passed to
// build_amount_probe_results().
std::vector<PlatformAmountProbeCandidate> default_blueprint_amount_probe_candidates(
    const QString& lottery_code) {
  return default_platform_amount_probe_candidates(lottery_code);
}

// Turns open acceptance tasks into candidates by looking up a prepared sample for the play key.
// The order of the tasks is kept, and several tasks may share one sample, for instance the same
// play on two lotteries.
std::vector<PlatformAmountProbeCandidate> amount_acceptance_probe_candidates(
    const std::vector<PlatformAmountAcceptanceTask>& tasks) {
  struct Row {
    const char* play_key;
    const char* candidate_id;
    const char* title;
    int star;
    const char* numbers;
    bool custom10;
  };
  static constexpr Row rows[] = {
      {"wuxing_zhixuan_danshi", "accept_1078_wuxing_danshi_12345_custom10",
       "待验收 五星直选单式 12345 自定义10", 5, "12345", true},
      {"qianer_zhixuan_danshi", "accept_1029_qianer_danshi_12_2jiao", "待验收 前二直选单式 12 2角",
       2, "12", false},
      {"houer_zhixuan_danshi", "accept_1033_houer_danshi_12_2jiao", "待验收 后二直选单式 12 2角", 2,
       "12", false},
      {"qiansan_zhixuan_danshi", "accept_1015_qiansan_danshi_123_2jiao",
       "待验收 前三直选单式 123 2角", 3, "123", false},
      {"zhongsan_zhixuan_danshi", "accept_1093_zhongsan_danshi_123_2jiao",
       "待验收 中三直选单式 123 2角", 3, "123", false},
      {"housan_zhixuan_danshi", "accept_1001_housan_danshi_123_2jiao",
       "待验收 后三直选单式 123 2角", 3, "123", false},
      {"housi_zhixuan_danshi", "accept_1065_housi_danshi_1234_2jiao",
       "待验收 四星直选单式 1234 2角", 4, "1234", false},
      {"budingwei_wuxing_yima", "accept_1124_budingwei_yima_1_2jiao", "待验收 五星一码不定位 1 2角",
       5, "1", false},
      {"budingwei_wuxing_erma", "accept_1125_budingwei_erma_12_2jiao",
       "待验收 五星二码不定位 12 2角", 5, "1 2", false},
  };
  std::vector<PlatformAmountProbeCandidate> out;
  for (const PlatformAmountAcceptanceTask& task : tasks) {
    // Asks registered() rather than the status, so a task marked Registered without a positive
    // minimum is still probed.
    if (task.registered()) continue;
    const auto row = std::find_if(std::begin(rows), std::end(rows), [&](const Row& r) {
      return task.play_key.trimmed() == QLatin1String(r.play_key);
    });
    // A play without a prepared sample is dropped silently; a new pending play needs an entry in
    // `rows` to show up.
    if (row == std::end(rows)) continue;
    PlatformAmountProbeCandidate c;
    c.candidate_id = QLatin1String(row->candidate_id);
    c.title = QString::fromUtf8(row->title);
    c.lottery_code = task.lottery_code;
    // The title without "待验收 " and its last two words (numbers and amount).
    QStringList words = c.title.mid(QStringLiteral("待验收 ").size()).split(QLatin1Char(' '));
    // "五星直选单式 12345 自定义10" splits into three words and keeps the first. This works only while
    // numbers and amount in a title contain no blank of their own. The max() keeps the size from
    // going negative for a title that is too short.
    words.resize(std::max<qsizetype>(0, words.size() - 2));
    // The name also selects the branch in number_summary(), so it has to keep words such as 不定位.
    c.play_name =
        task.display_name.trimmed().isEmpty() ? words.join(QLatin1Char(' ')) : task.display_name;
    c.star_level = row->star;
    c.numbers = QString::fromUtf8(row->numbers);
    // Set by hand because a count from the text can mislead: "1 2" is two tokens, but this sample
    // stands for one bet.
    c.bet_count = 1;
    if (row->custom10) {
      c.amount_mode = QStringLiteral("自定义金额");
      c.custom_amount = Decimal(10);
    }
    c.note = task.next_action.trimmed().isEmpty() ? QStringLiteral("待完成平台最低额受控验收。")
                                                  : task.next_action;
    out.push_back(std::move(c));
  }
  return out;
}

// Asks for pending tasks only, so the result is empty when none are listed.
std::vector<PlatformAmountProbeCandidate> default_platform_amount_acceptance_probe_candidates(
    const QString& platform_id, const QString& lottery_code) {
  return amount_acceptance_probe_candidates(
      list_platform_amount_acceptance_tasks(platform_id, lottery_code, false, true));
}

std::vector<PlatformAmountProbeCandidate> default_blueprint_amount_acceptance_probe_candidates(
    const QString& lottery_code) {
  return default_platform_amount_acceptance_probe_candidates(QStringLiteral("blueprint"),
                                                             lottery_code);
}

// Gives one result per candidate, in the same order, also for a preview that failed; preview_ok
// and the messages then tell why. Nothing is kept between candidates.
std::vector<PlatformAmountProbeResult> build_amount_probe_results(
    const PlatformAdapter& adapter, const std::vector<PlatformAmountProbeCandidate>& candidates,
    const AmountProbeOptions& options) {
  std::vector<PlatformAmountProbeResult> out;
  for (const PlatformAmountProbeCandidate& c : candidates) {
    OrderPreviewRequest request;
    request.issue_snapshot = options.issue_snapshot;
    request.rule_catalog = options.rule_catalog;
    // A multiple of 0 or less is previewed as 1, and the result reports this corrected value, not
    // the candidate's.
    request.multiple = std::max<qint64>(1, c.multiple);
    request.min_remaining_seconds = std::max<qint64>(0, options.min_remaining_seconds);
    const PlatformOrderPreviewSnapshot preview =
        build_order_preview_snapshot(adapter, c.to_scheme(), request);
    PlatformAmountProbeResult r;
    r.candidate_id = c.candidate_id;
    r.title = c.title;
    r.play_name = c.play_name;
    r.number_summary = amount_probe::number_summary(c.play_name, c.numbers, c.star_level);
    r.amount = preview.draft.allbetmoney;
    r.zhushu = preview.draft.allzhushu;
    r.amount_mode = c.amount_mode;
    r.multiple = request.multiple;
    r.note = c.note;
    r.preview_ok = preview.ok();
    // Rule id and single stake are taken from the first draft item alone. Without items the rule
    // id is empty and the stake 0, so any positive single-bet minimum is missed.
    const PlatformOrderItemDraft* first =
        preview.draft.items.empty() ? nullptr : &preview.draft.items.front();
    r.rule_id = first ? first->rule_id : QString();
    const Decimal unit = first ? first->unit_stake : Decimal(0);
    RealExecutionPlayQuery play;
    play.rule_id = r.rule_id;
    play.play_name = c.play_name;
    std::optional<PlatformAmountConstraintRecord> constraint =
        get_platform_amount_constraint(adapter.platform_id(), c.lottery_code, play);
    // The minimum of a custom-only play says nothing about preset amounts, so it is dropped for
    // them. On blueprint the five-star sample with a preset amount is therefore not measured
    // against 10, while a custom amount is.
    if (constraint && constraint->requires_custom_amount &&
        !betting_core::is_custom_amount_mode(c.amount_mode)) {
      constraint.reset();
    }
    std::optional<PlatformAmountAcceptanceTask> task;
    // An empty rule id would match a task that has none either, so no task is looked for.
    if (!r.rule_id.isEmpty()) {
      for (const auto& t :
           list_platform_amount_acceptance_tasks(adapter.platform_id(), c.lottery_code)) {
        if (t.rule_id == r.rule_id) {
          task = t;
          break;
        }
      }
    }
    // The candidate's own figure comes first, then the registered one; 0 stands for "no minimum
    // known" and lets any amount pass below.
    r.observed_min_amount = !c.observed_min_submit_amount.is_zero() ? c.observed_min_submit_amount
                            : constraint                            ? constraint->min_total_amount
                                                                    : Decimal(0);
    const Decimal min_unit = constraint ? constraint->min_unit_stake : Decimal(0);
    bool meets_amount = r.observed_min_amount <= Decimal(0) || r.amount >= r.observed_min_amount;
    const bool pending = task && !task->registered();
    // An open task means the true minimum is not yet known, so the amount may not count as
    // sufficient, however large it is.
    if (pending) meets_amount = false;
    const bool meets_unit = min_unit <= Decimal(0) || unit >= min_unit;
    // Order total and single stake have to pass together.
    r.meets_observed_min_amount = meets_amount && meets_unit;
    // A limit of 0 or less fits no candidate; it does not mean "unlimited". The limit itself still
    // fits: 0.4 against 0.4 is within.
    r.within_max_loss = options.max_loss > Decimal(0) && r.amount <= options.max_loss;
    r.messages = preview.messages;
    if (pending) {
      r.messages << QStringLiteral(
          "该玩法仍在最低额验收清单中，未登记平台最低额，只能做只读预览或受控验收。");
    }
    if (task) {
      // Stays empty when no task was found, which the summary reads as "not pending".
      r.amount_acceptance_status = amount_acceptance_status_word(task->status);
      r.amount_acceptance_action = task->next_action;
    }
    out.push_back(r);
  }
  return out;
}

// Reports the best group that has entries. Ready and pending candidates are named together; only
// when both are missing does it explain the nearest miss, first the platform minimum, then the
// preview, and last the loss limit. There is always at least one line.
QStringList summarize_amount_probe_results(const std::vector<PlatformAmountProbeResult>& results,
                                           const Decimal& max_loss) {
  namespace ap = amount_probe;
  const QString limit = decimal_plain_text(max_loss, false);
  // Pointers into `results`, used only until this function returns. The groups overlap: a pending
  // candidate from build_amount_probe_results() is also in `below`, since its minimum counts as
  // unmet.
  std::vector<const PlatformAmountProbeResult*> ready, pending, below, within;
  for (const auto& r : results) {
    // Looks at the amount alone; the groups below also need a preview that passed.
    if (r.within_max_loss) within.push_back(&r);
    if (!r.preview_ok || !r.within_max_loss) continue;
    if (r.meets_observed_min_amount) ready.push_back(&r);
    if (!r.amount_acceptance_status.isEmpty() && r.amount_acceptance_status != "registered") {
      pending.push_back(&r);
    }
    if (!r.meets_observed_min_amount) below.push_back(&r);
  }
  QStringList lines;
  if (!ready.empty()) {
    lines << QStringLiteral("当前 %1 上限内，金额和预审都可继续观察的候选为：%2。")
                 .arg(limit, ap::names_of(ready));
  }
  if (!pending.empty()) {
    lines
        << QStringLiteral("当前 %1 上限内可用于最低额验收预览的候选为：%2。")
               .arg(limit, ap::names_of(pending))
        << QStringLiteral(
               "这些候选尚未登记平台最低额，只能做只读预览或受控小额验收，不能直接放行真实提交。");
  }
  // Leaves out the explanations of misses as soon as one candidate can be used.
  if (!lines.isEmpty()) return lines;
  if (!below.empty()) {
    return {QStringLiteral("当前 %1 上限内有本地金额合适的候选，但低于已观察到的平台最低金额：%2。")
                .arg(limit, ap::names_of(below)),
            QStringLiteral("这些候选只能用于草稿和字段口径校验，不能直接作为真实提交候选。")};
  }
  // Reached only if each candidate within the limit failed its preview, because one that passed
  // would be in `ready` or `below`.
  if (!within.empty()) {
    return {QStringLiteral("当前 %1 上限内存在金额合适的候选，但现场期号或规则预审暂未通过：%2。")
                .arg(limit, ap::names_of(within))};
  }
  return {QStringLiteral("当前 %1 上限内没有候选满足金额条件，不能进入真实提交。").arg(limit)};
}
