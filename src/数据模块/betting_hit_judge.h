#pragma once

#include <QString>

#include <set>
#include <vector>

// Hit or miss of one bet record against a draw, with the play template, star
// and positions frozen when it was placed. A record whose template cannot be
// found is not judged at all: guessing by substring would settle real money
// on a wrong rule.
namespace betting_hit_judge {

struct HitJudgement {
  bool template_found = false;
  bool is_hit = false;
  QString hit_text;
  int payout_units = 0;  // units of the single bonus a hit pays
};

struct JudgeContext {
  QString template_id;  // else the play name
  int star_level = 1;
  std::vector<int> position_indices;     // the state's positions
  std::vector<int> position_index_list;  // the scheme's positions (position-fixed plays)
};

HitJudgement judge_hit(const JudgeContext& context, const QString& labels,
                       const QString& draw_number);

// "胆码37" gives 胆码3 and 胆码7; parts that are not 胆码 followed by digits are ignored.
std::set<QString> position_fixed_label_set(const QString& labels);
// The entries within 0..4, in order, each once; position 0 alone when none.
std::vector<int> position_fixed_position_indices(const std::vector<int>& positions);

}  // namespace betting_hit_judge
