/*
 * Judges the labels of one bet against a drawn number. judge_hit looks up the play template first
 * and then takes one of two paths: position-fixed plays are compared digit by digit and can pay
 * several units, while other plays get the draw's labels from the number pool generator and pay
 * one unit however many match. On a miss hit_text carries the drawn labels where there are some,
 * and template_found tells a miss from a bet that was not judged.
 */
#include "数据模块/betting_hit_judge.h"

#include "数据模块/计划号码池生成器.h"
#include "数据模块/计划玩法模板.h"

#include <QRegularExpression>

#include <algorithm>

namespace betting_hit_judge {

namespace betting_hit_judge_detail {

const QString& prefix() {
  static const QString text = QString::fromUtf16(计划号码::胆码前缀);
  return text;
}

// Separators drop out, so "3,7,5" becomes "375" and a digit's index is its position.
QString drawn_digits(const QString& draw_number) {
  QString digits;
  for (const QChar c : draw_number) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      digits.append(c);
    }
  }
  return digits;
}

QStringList split_labels(const QString& labels) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  return labels.trimmed().split(blanks, Qt::SkipEmptyParts);
}

// With labels 胆码37, positions 0, 1, 2 and draw 37512, the drawn labels are 胆码3, 胆码7 and 胆码5; two
// match, so the bet pays 2 units.
HitJudgement judge_position_fixed(const JudgeContext& context, const QString& labels,
                                  const QString& draw_number) {
  HitJudgement result;
  result.template_found = true;
  const std::set<QString> wanted = position_fixed_label_set(labels);
  const QString digits = drawn_digits(draw_number);
  if (wanted.empty() || digits.isEmpty()) {
    return result;
  }
  std::set<QString> matched;
  std::set<QString> drawn;
  int units = 0;
  for (const int position : position_fixed_position_indices(context.position_index_list)) {
    // A draw with fewer digits than the position needs contributes nothing there.
    if (position >= digits.size()) {
      continue;
    }
    const QString label = prefix() + digits[position];
    drawn.insert(label);
    if (wanted.count(label) > 0) {
      matched.insert(label);
      // Units count positions while matched holds distinct labels: a 3 drawn at two chosen
      // positions pays 2 units but is listed once.
      ++units;
    }
  }
  if (units == 0) {
    // The set sorts the labels and drops repeats, so the text does not follow the order of
    // positions.
    result.hit_text = QStringList(drawn.begin(), drawn.end()).join(QLatin1Char(' '));
    return result;
  }
  result.is_hit = true;
  result.payout_units = units;
  result.hit_text = QStringList(matched.begin(), matched.end()).join(QLatin1Char(' '));
  if (units > 1) {
    result.hit_text = QStringLiteral("命中%1注：").arg(units) + result.hit_text;
  }
  return result;
}

}  // namespace betting_hit_judge_detail

namespace detail = betting_hit_judge_detail;

std::set<QString> position_fixed_label_set(const QString& labels) {
  std::set<QString> result;
  for (const QString& part : detail::split_labels(labels)) {
    if (!part.startsWith(detail::prefix())) {
      continue;
    }
    const QString rest = part.mid(detail::prefix().size());
    // A part with anything but digits after the prefix is dropped whole, so 胆码3a does not count as
    // 胆码3.
    if (rest.isEmpty() || detail::drawn_digits(rest) != rest) {
      continue;
    }
    for (const QChar digit : rest) {
      result.insert(detail::prefix() + digit);
    }
  }
  return result;
}

// The result is never empty, so a position-fixed bet has at least one position to judge: {7, 2, 2,
// -1} gives {2}, and {9} gives {0}.
std::vector<int> position_fixed_position_indices(const std::vector<int>& positions) {
  std::vector<int> result;
  for (const int position : positions) {
    if (position >= 0 && position <= 4 &&
        std::find(result.begin(), result.end(), position) == result.end()) {
      result.push_back(position);
    }
  }
  if (result.empty()) {
    result.push_back(0);
  }
  return result;
}

HitJudgement judge_hit(const JudgeContext& context, const QString& labels,
                       const QString& draw_number) {
  const std::optional<计划玩法模板> plan_template =
      查找计划玩法模板(context.template_id, std::max(1, context.star_level));
  if (!plan_template) {
    // The default result has template_found false, which marks the bet as not judged rather than
    // missed.
    return {};
  }
  if (plan_template->候选种类() == 计划候选类型::定位胆) {
    return detail::judge_position_fixed(context, labels, draw_number);
  }
  HitJudgement result;
  result.template_found = true;
  QStringList drawn;
  try {
    drawn = 计划号码池生成器().计算开奖命中标签列表(*plan_template, draw_number,
                                                    context.position_indices);
  } catch (const std::exception&) {
    return result;
  }
  if (drawn.isEmpty()) {
    return result;
  }
  const QStringList wanted = detail::split_labels(labels);
  QStringList matched;
  for (const QString& label : drawn) {
    // This compares whole labels, not substrings, so a label 1 does not match a wanted 12.
    if (wanted.contains(label)) {
      matched.append(label);
    }
  }
  if (matched.isEmpty()) {
    result.hit_text = drawn.join(QLatin1Char(' '));
    return result;
  }
  result.is_hit = true;
  result.payout_units = 1;
  result.hit_text = matched.join(QLatin1Char(' '));
  return result;
}

}  // namespace betting_hit_judge
