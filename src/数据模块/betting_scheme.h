#pragma once

#include "common/decimal.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <vector>

// One smart-betting scheme: what to bet, how much, how to chase and when to
// stop. to_dict is the content of a scheme file; from_dict reads it back with
// defaults and the older keys; from_plan_dict builds a new scheme from a plan
// sheet handed over by the plan tracking page.
namespace betting_scheme {

using json = nlohmann::ordered_json;

inline constexpr int MAX_BETTING_PERIOD_COUNT = 500;
inline const QString DEFAULT_NUMBER_CHANGE_RULE = QStringLiteral("中后或挂N期换号");
// The nine rules, in the order the editor offers them.
const QStringList& NUMBER_CHANGE_RULE_OPTIONS();
// The six rules that use N.
const QStringList& NUMBER_CHANGE_RULES_REQUIRING_PERIOD();

QString normalize_number_change_rule(const json& value);
int normalize_number_change_periods(const json& value, std::int64_t fallback = 3);
int plan_period_for_number_change(const json& rule, const json& periods);

// Where a scheme stands: "待配置" when it is made from a plan, copied or
// imported, "已保存" once the editor saves it, "已启用" or "已暂停" as the
// list's check box switches it. Unknown is a stored word none of these (a
// later version's, edited by hand): the scheme keeps it and writes it back as
// it was. ASCII names: moc reads this header through the scheme's widgets.
enum class SchemeStatus { Unconfigured, Saved, Enabled, Paused, Unknown };
// The stored and shown word; empty for Unknown.
QString scheme_status_text(SchemeStatus status);
// The status whose word the text is, exactly as stored; nothing for any other text.
std::optional<SchemeStatus> scheme_status_from_text(const QString& text);

// A scheme file whose numbers do not convert.
class SchemeValueError : public 无效值错误 {
 public:
  using 无效值错误::无效值错误;
};

struct BettingScheme {
  QString scheme_id;
  QString scheme_name;
  QString source_plan_id;
  QString lottery_code;
  QString created_at;
  QString updated_at;
  QString play_name;
  int star_level = 3;
  std::int64_t bet_count = 1;
  std::int64_t calculation_bet_count = 0;
  int plan_period = 3;
  QString number_change_rule = DEFAULT_NUMBER_CHANGE_RULE;
  int number_change_periods = 3;
  QString template_id;
  QString recommended_numbers;
  QString execution_numbers;
  std::vector<int> position_index_list;
  QString position_name;
  std::int64_t output_count = 1;
  QString analysis_strategy = QStringLiteral("多窗均衡");
  QString risk_mode = QStringLiteral("均衡");
  std::int64_t reference_period_count = 100;
  std::int64_t draw_frequency_seconds = 0;
  QString formula_weight_profile = QStringLiteral("正式评分");
  QString runtime_annealing_mode = QStringLiteral("关闭");
  bool plan_generation_realtime = false;
  QString amount_mode = QStringLiteral("2角");
  Decimal custom_amount = Decimal::parse("0.2");
  Decimal odds_prize = Decimal(1980);
  QString betting_method = QStringLiteral("中挂倍投");
  json betting_params = json::object();
  QString saved_strategy_id;
  std::int64_t saved_strategy_version = 0;
  QString saved_strategy_hash;
  std::int64_t max_period = 20;
  Decimal max_capital = Decimal(500);
  Decimal stop_profit = Decimal(0);
  Decimal stop_loss = Decimal(300);
  std::int64_t max_consecutive_miss = 5;
  bool math_stop = false;
  bool max_period_enabled = false;
  bool max_capital_enabled = false;
  bool stop_profit_enabled = false;
  bool stop_loss_enabled = false;
  bool max_consecutive_miss_enabled = false;
  SchemeStatus status = SchemeStatus::Unconfigured;
  // The stored word of a status Unknown; ignored under any other status.
  QString foreign_status_word;
  bool enabled = false;

  // The status of a stored word; a word of none keeps itself under Unknown.
  void set_status_from_word(const QString& word);
  // The status as the file keeps it and the editor shows it.
  QString status_word() const;
  // A run or a replay takes the scheme: switched on, and enabled in the list
  // or saved in the editor.
  bool taken_by_runs() const;

  // The frozen bet count every stake formula uses.
  std::int64_t formula_bet_count() const;
  json to_dict() const;
  // Throws SchemeValueError when a number field holds something that is no number.
  static BettingScheme from_dict(const json& data);
  static BettingScheme from_plan_dict(const json& plan, const QString& scheme_name = {});
};

// The names of the scheme's fields, in declaration order.
const std::vector<const char*>& field_names();

// Parsers the scheme uses for plan sheets (exposed for their tests).
int parse_star_level(const std::vector<json>& candidates);
std::vector<int> normalize_position_index_list(const json& value);
// The 定位胆 注数 of a plan's numbers on its positions; 0 for any other play.
int position_fixed_plan_bet_count(const QString& template_id, const QString& play_name,
                                  const QString& recommended_text, const QString& execution_text,
                                  const std::vector<int>& positions);

// A new random id: 32 lowercase hexadecimal digits.
QString new_scheme_id();

}  // namespace betting_scheme
