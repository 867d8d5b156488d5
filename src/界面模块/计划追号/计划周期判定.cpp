/*
 * Judges the rounds of a plan against drawn numbers and moves the tab from round to round until
 * the plan hits or its period ends. Catching up goes through the stored draws from oldest to
 * newest and passes each planned issue to the judgement of one round, which updates the round, the
 * tab's state and the list of judged issues. A hit or a missed last round archives the cycle, and
 * the archive judges the stored rounds again instead of relying on the result it was given. The
 * rounds live in the tab and are built from the plan when they are missing.
 */
#include "界面模块/计划追号/计划周期判定.h"

#include "common/py_math.h"
#include "数据模块/计划号码池生成器.h"
#include "数据模块/计划玩法模板.h"
#include "日志模块/日志工具.h"
#include "界面模块/计划追号/计划结果显示.h"
#include "网络数据平台/issue_sequence.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace 计划追号周期判定_cpp {

using ordered_json = nlohmann::ordered_json;

日志器 日志() { return 获取日志器("计划追号"); }

std::string 文(const QString& text) { return text.toStdString(); }

ordered_json 位置列表(const std::vector<int>& positions) {
  using namespace 计划追号周期判定_cpp;
  ordered_json list = ordered_json::array();
  for (int p : positions) list.push_back(p);
  return list;
}

ordered_json 文本列表(const QStringList& items) {
  using namespace 计划追号周期判定_cpp;
  ordered_json list = ordered_json::array();
  for (const QString& item : items) list.push_back(文(item));
  return list;
}

// Keeps the digits and puts two spaces between them, dropping separators: "1,2,3" becomes "1  2
// 3".
QString 格式化开奖号码(const QString& numbers) {
  using namespace 计划追号周期判定_cpp;
  QStringList digits;
  for (const QChar c : numbers) {
    if (c.isDigit()) digits << QString(c);
  }
  return digits.join(QStringLiteral("  "));
}

int 计划组号数量(const 标准计划单& plan) {
  using namespace 计划追号周期判定_cpp;
  // Without a positive output count, the number of recommended labels stands in for it.
  return plan.输出注数 > 0 ? plan.输出注数 : static_cast<int>(plan.推荐号码列表.size());
}

// Yearly issue ("YYYY" + 3 digits) of a daily lottery, advanced across the
// year's end by the draw calendar.
std::optional<QString> 跨年递增(const QString& code, const QString& issue, int increment,
                                std::optional<QDate> base_date) {
  using namespace 计划追号周期判定_cpp;
  // An empty result here means that the year's end is not crossed or cannot be worked out, and the
  // caller goes on with the ordinary increment.
  if (!base_date || !base_date->isValid() || increment <= 0 ||
      !issue_sequence::is_yearly_period_lottery_code(code)) {
    return std::nullopt;
  }
  const auto parsed = issue_sequence::parse_yearly_period_issue(code, issue);
  if (!parsed) return std::nullopt;
  const QDate target = base_date->addDays(increment);
  if (target.year() <= parsed->year) return std::nullopt;
  // The period is the day of the year of the target date. From 2024-12-30, an increment of 3 gives
  // 2025-01-02, one day after January 1, so the period is 1 + 1 = 2 and the issue is 2025002.
  const int period = static_cast<int>(QDate(target.year(), 1, 1).daysTo(target)) + 1;
  return QString::number(target.year()) +
         QString::number(period).rightJustified(parsed->period_width, u'0');
}

// (year, period) order of two yearly issues; none when either is not one.
std::optional<bool> 年期号在前(const QString& code, const QString& a, const QString& b) {
  using namespace 计划追号周期判定_cpp;
  const auto x = issue_sequence::parse_yearly_period_issue(code, a);
  const auto y = issue_sequence::parse_yearly_period_issue(code, b);
  if (!x || !y) return std::nullopt;
  // The year is compared first, so 2024366 comes before 2025001 although its period is larger.
  return std::pair(x->year, x->period) < std::pair(y->year, y->period);
}

// The fields an archived and a running cycle row both take from the plan.
// An empty `numbers` is built from the plan (an empty plan's is empty too).
QString 取号文本(const 标准计划单& plan, const QString& numbers) {
  return numbers.isEmpty() ? plan.取号文本() : numbers;
}

void 填写计划字段(计划周期记录& row, const 标准计划单& plan, const QString& numbers) {
  using namespace 计划追号周期判定_cpp;
  row.计划期间 = 格式化计划期间(plan);
  row.当前推荐号 = 取号文本(plan, numbers);
  row.推荐号码列表 = plan.推荐号码列表;
  // This falls back on 当前推荐号, so that field has to be filled first.
  row.推荐号码文本 = plan.推荐号码文本.isEmpty() ? row.当前推荐号 : plan.推荐号码文本;
  row.组号数量 = 计划组号数量(plan);
  row.命中规则 = plan.命中规则;
  row.计划编号 = plan.计划编号;
  row.计划周期 = plan.计划周期;
  row.星级数字 = 计划结果显示::计划星级数字(plan);
  row.位置名称 = plan.位置名称;
  row.位置索引列表 = plan.位置索引列表;
  row.彩种代码 = plan.彩种代码;
  row.彩种名称 = plan.彩种名称;
  row.玩法名称 = plan.玩法名称;
  row.玩法类型 = plan.玩法类型;
  row.模板编号 = plan.模板编号;
}

}  // namespace 计划追号周期判定_cpp

bool 轮次已开奖(const 追号轮次& round) {
  using namespace 计划追号周期判定_cpp;
  const QString text = round.开奖号码.trimmed();
  // A round closed because its issue was never drawn holds the 未开出 text and does not count as
  // drawn, which keeps it out of the review.
  return !text.isEmpty() && text != u"待开奖" && text != 未开出开奖文本;
}

bool 轮次待判定(const 追号轮次& round) {
  using namespace 计划追号周期判定_cpp;
  const QString issue = round.计划期号.trimmed();
  // A round stopped after an earlier hit still has the result 待开奖, so the state has to be checked
  // as well. A round without a real issue cannot be matched to a draw.
  return round.命中结果 == 轮次命中结果::待开奖 && round.追号状态 != 轮次追号状态::已停止 &&
         !issue.isEmpty() && issue != u"待开奖";
}

nlohmann::ordered_json 轮次字典(const 追号轮次& round) {
  using namespace 计划追号周期判定_cpp;
  // ordered_json keeps the order of insertion, so the order of these assignments is the order of
  // the fields in the output.
  ordered_json map = ordered_json::object();
  map["序号"] = round.序号;
  map["计划期号"] = 文(round.计划期号);
  map["计划号码"] = 文(round.计划号码);
  map["开奖号码"] = 文(round.开奖号码);
  map["命中结果"] = 文(命中结果文本(round.命中结果));
  map["追号状态"] = 文(追号状态文本(round.追号状态));
  map["剩余期数"] = round.剩余期数;
  map["计划质量"] = 文(round.计划质量);
  map["风险"] = 文(round.风险);
  map["说明"] = 文(round.说明);
  map["命中规则"] = 文(round.命中规则);
  return map;
}

nlohmann::ordered_json 周期档案字典(const 计划周期记录& row) {
  using namespace 计划追号周期判定_cpp;
  ordered_json map = ordered_json::object();
  map["计划期间"] = 文(row.计划期间);
  map["最终截止"] = 文(row.最终截止);
  map["计划结果"] = 文(row.计划结果);
  map["是否命中"] = row.是否命中;
  map["命中期次"] = row.命中期次;
  map["开奖号码"] = 文(row.开奖号码);
  map["复核口径版本"] = 文(QString::fromUtf16(计划周期记录::复核口径版本号));
  ordered_json details = ordered_json::array();
  for (const 周期复核明细& d : row.复核明细列表) {
    details.push_back({{"序号", d.序号},
                       {"计划期号", 文(d.计划期号)},
                       {"开奖号码", 文(d.开奖号码)},
                       {"是否命中", d.是否命中},
                       {"开奖命中标签", 文(d.开奖命中标签)}});
  }
  map["复核明细列表"] = std::move(details);
  map["当前推荐号"] = 文(row.当前推荐号);
  map["推荐号码列表"] = 文本列表(row.推荐号码列表);
  map["推荐号码文本"] = 文(row.推荐号码文本);
  map["展示号码文本"] = 文(row.展示号码文本);
  // The list is written empty; the display numbers are carried by the joined text.
  map["展示号码列表"] = ordered_json::array();
  map["组号数量"] = row.组号数量;
  map["运行说明"] = 文(row.运行说明);
  map["命中规则"] = 文(row.命中规则);
  map["计划编号"] = 文(row.计划编号);
  map["计划周期"] = row.计划周期;
  map["是否当前"] = row.是否当前;
  map["星级数字"] = row.星级数字;
  map["位置名称"] = 文(row.位置名称);
  map["位置索引列表"] = 位置列表(row.位置索引列表);
  map["彩种代码"] = 文(row.彩种代码);
  map["彩种名称"] = 文(row.彩种名称);
  map["玩法名称"] = 文(row.玩法名称);
  map["玩法类型"] = 文(row.玩法类型);
  map["模板编号"] = 文(row.模板编号);
  return map;
}

QString 开奖判定结果::留痕事件() const {
  using namespace 计划追号周期判定_cpp;
  if (结论 == 判定结论::命中) return QStringLiteral("本轮命中");
  if (结论 == 判定结论::周期结束未中) return QStringLiteral("周期结束未中");
  // Other conclusions leave no trace event, which the empty text stands for.
  return {};
}

// Tries the year-end crossing first, then the increment of the lottery's own numbering, then plain
// arithmetic on an all-digit issue. The text 待开奖 means that no following issue could be worked
// out, and callers test for it.
QString 递增计划期号(const QString& issue, int increment, const QString& lottery_code,
                     std::optional<QDate> base_draw_date) {
  using namespace 计划追号周期判定_cpp;
  const QString trimmed = issue.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("待开奖");
  if (auto crossed = 跨年递增(lottery_code, trimmed, increment, base_draw_date)) return *crossed;
  const QString next = issue_sequence::increment_issue_number(lottery_code, trimmed, increment);
  if (!next.isEmpty()) return next;
  static const QRegularExpression digits(QStringLiteral("^\\d+$"));
  if (digits.match(trimmed).hasMatch()) {
    // Padding to the old width keeps leading zeros: "0099" plus 1 becomes "0100".
    return QString::number(trimmed.toLongLong() + increment)
        .rightJustified(static_cast<int>(trimmed.size()), u'0');
  }
  return QStringLiteral("待开奖");
}

std::optional<QDate> 查找开奖日期(const std::vector<桌面开奖记录行>& rows, const QString& issue) {
  using namespace 计划追号周期判定_cpp;
  const QString wanted = issue.trimmed();
  for (const 桌面开奖记录行& row : rows) {
    if (row.期号 == wanted) {
      // The date is the first ten characters of the draw time. The first row with the issue
      // decides, even when its date cannot be read.
      const QDate date = QDate::fromString(row.开奖时间.left(10), QStringLiteral("yyyy-MM-dd"));
      if (date.isValid()) return date;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Has the generator turn the drawn numbers into the labels they hit at the plan's positions, then
// looks for one of them among the recommended labels. A single shared label is a hit. When the
// template is not found, the result is a miss with no label text.
命中判定 判定计划命中(const 标准计划单& plan, const QString& drawn_numbers) {
  using namespace 计划追号周期判定_cpp;
  const int star = 计划结果显示::计划星级数字(plan);
  // The template number is preferred; a plan without one is looked up by its play type.
  const QString key = plan.模板编号.isEmpty() ? plan.玩法类型 : plan.模板编号;
  const auto found = 查找计划玩法模板(key, star);
  if (!found) return {};
  const 计划号码池生成器 generator;
  const QStringList labels =
      generator.计算开奖命中标签列表(*found, drawn_numbers, plan.位置索引列表);
  命中判定 result;
  result.开奖标签 = labels.join(u' ');
  for (const QString& label : labels) {
    if (plan.推荐号码列表.contains(label)) {
      result.命中 = true;
      break;
    }
  }
  return result;
}

// Plans one round per period, each with the same numbers. With 计划周期 3, the rounds are one, two and
// three issues after 最新期号, have 3, 2 and 1 periods left, and only the first starts as 进行中. A
// period below 1 still gives one round.
std::vector<追号轮次> 生成追号轮次(const 标准计划单& plan, const QString& lottery_code,
                                   std::optional<QDate> base_draw_date, const QString& given) {
  using namespace 计划追号周期判定_cpp;
  const QString code = plan.彩种代码.isEmpty() ? lottery_code : plan.彩种代码;
  const int period = std::max(1, plan.计划周期);
  const QString numbers = 取号文本(plan, given);
  // In the default rounding mode nearbyint takes halves to the even neighbour, so a score of 72.5
  // is shown as 72.
  const QString quality = QString::number(std::nearbyint(plan.AI评分), 'f', 0);
  std::vector<追号轮次> rounds;
  rounds.reserve(static_cast<std::size_t>(period));
  for (int index = 1; index <= period; ++index) {
    追号轮次 round;
    round.序号 = index;
    round.计划期号 = 递增计划期号(plan.最新期号, index, code, base_draw_date);
    round.计划号码 = numbers;
    round.追号状态 = index == 1 ? 轮次追号状态::进行中 : 轮次追号状态::等待;
    round.剩余期数 = std::max(0, plan.计划周期 - (index - 1));
    round.计划质量 = quality;
    round.风险 = plan.风险等级;
    round.说明 = index == 1 ? QStringLiteral("等待对应期号开奖") : QStringLiteral("等待前一期判定");
    round.命中规则 = plan.命中规则;
    rounds.push_back(std::move(round));
  }
  return rounds;
}

// Works out the start, the end and the issue of each round again from 最新期号 and reports whether
// something changed. Without a plan, a lottery code or a latest issue there is nothing to count
// from, so the tab is left as it is.
bool 修正计划期号边界(计划页签& tab, std::optional<QDate> base_draw_date) {
  using namespace 计划追号周期判定_cpp;
  if (!tab.当前计划单) return false;
  标准计划单& plan = *tab.当前计划单;
  const QString code = plan.彩种代码;
  if (code.isEmpty() || plan.最新期号.trimmed().isEmpty()) return false;
  bool changed = false;
  const auto advanced = [&](int n) {
    const QString next = 递增计划期号(plan.最新期号, n, code, base_draw_date);
    // An issue that cannot be worked out becomes empty, so the checks below keep the stored value
    // instead of overwriting it with 待开奖.
    return next == u"待开奖" ? QString() : next;
  };
  const QString start = advanced(1);
  const QString end = advanced(std::max(1, plan.计划周期));
  if (!start.isEmpty() && start != plan.起始期号) {
    plan.起始期号 = start;
    changed = true;
  }
  if (!end.isEmpty() && end != plan.截止期号) {
    plan.截止期号 = end;
    changed = true;
  }
  for (std::size_t i = 0; i < tab.追号轮次列表.size(); ++i) {
    追号轮次& round = tab.追号轮次列表[i];
    QString issue = advanced(static_cast<int>(i) + 1);
    if (issue.isEmpty()) {
      // With no issue counted from the base, the round's own issue is normalized instead.
      issue = issue_sequence::normalize_overflow_daily_period_issue(code, round.计划期号);
    }
    if (!issue.isEmpty() && issue != round.计划期号) {
      round.计划期号 = issue;
      changed = true;
    }
  }
  if (changed) {
    日志()->warn("已修正计划追号日内跨天期号：彩种={}，最新期号={}，起止={}-{}", code,
                 plan.最新期号, plan.起始期号, plan.截止期号);
  }
  return changed;
}

namespace 计划追号周期判定_cpp {

void 设置状态(计划页签& tab, 页签方案状态 status) {
  using namespace 计划追号周期判定_cpp;
  tab.方案状态 = status;
  // The plan carries the state as text, so both are set together and do not drift apart.
  if (tab.当前计划单) tab.当前计划单->计划状态 = 方案状态文本(status);
}

// One round's judgement; `never_drawn` closes a round whose issue never came.
开奖判定结果 判定轮次(计划页签& tab, const QString& issue_in, const QString& drawn_in,
                      bool user_asked, const QStringList& display_numbers, bool never_drawn,
                      const QString& numbers = {}) {
  using namespace 计划追号周期判定_cpp;
  开奖判定结果 result;
  const QString issue = issue_in.trimmed();
  const QString drawn = drawn_in.trimmed();
  result.期号 = issue;
  // An issue is judged once: a repeated draw returns 未判定 and changes nothing. An empty draw also
  // stops here, without being recorded as judged.
  if (!tab.当前计划单 || issue.isEmpty() || drawn.isEmpty() || tab.已判定期号列表.contains(issue)) {
    return result;
  }
  const 标准计划单& plan = *tab.当前计划单;
  if (tab.追号轮次列表.empty()) {
    // No draw date is known here, so these issues are counted without the crossing of the year's
    // end.
    tab.追号轮次列表 = 生成追号轮次(plan, plan.彩种代码, std::nullopt, numbers);
  }
  auto& rounds = tab.追号轮次列表;
  const auto found = std::find_if(rounds.begin(), rounds.end(),
                                  [&](const 追号轮次& r) { return r.计划期号 == issue; });
  if (found == rounds.end()) {
    // An issue outside the cycle is not recorded as judged; the report is written only when the
    // user asked.
    if (user_asked) {
      result.报告 = QStringLiteral("期号 %1 不在当前计划周期内，系统继续等待对应期号").arg(issue);
    }
    return result;
  }
  if (!轮次待判定(*found)) {
    // The round was judged or stopped before, so its issue is recorded to keep it from being
    // looked at again.
    tab.已判定期号列表 << issue;
    return result;
  }
  const auto index = static_cast<std::size_t>(found - rounds.begin());
  // A round whose issue never came is a miss without consulting the plan.
  const 命中判定 hit = never_drawn ? 命中判定{} : 判定计划命中(plan, drawn);
  const QString labels = hit.开奖标签.isEmpty() ? QStringLiteral("-") : hit.开奖标签;
  found->命中结果 = hit.命中 ? 轮次命中结果::命中 : 轮次命中结果::未中;
  if (never_drawn) {
    found->开奖号码 = 未开出开奖文本;
    found->说明 = QStringLiteral("期号未开出，已由后续期号关闭");
  } else {
    // The result and the numbers go into the round before the archiving below, because the archive
    // judges from the rounds.
    found->开奖号码 = 格式化开奖号码(drawn);
    found->说明 = hit.命中 ? QStringLiteral("开奖标签：%1；命中计划号码").arg(labels)
                           : QStringLiteral("开奖标签：%1；未落入计划号码").arg(labels);
  }
  tab.已判定期号列表 << issue;
  if (hit.命中) {
    found->追号状态 = 轮次追号状态::已命中停止;
    // Later rounds that still wait are stopped but keep the result 待开奖, so code that reads the
    // rounds has to look at the state too.
    for (auto later = found + 1; later != rounds.end(); ++later) {
      if (later->命中结果 == 轮次命中结果::待开奖) {
        later->追号状态 = 轮次追号状态::已停止;
        later->说明 = QStringLiteral("前面已命中，系统自动停止本轮");
      }
    }
    result.结论 = 判定结论::命中;
    设置状态(tab, 页签方案状态::本轮命中自动换计划);
    result.报告 = QStringLiteral("%1 自动判定命中，正在后台生成下一轮计划").arg(issue);
    归档计划周期(tab, true, display_numbers, numbers);
  } else if (index + 1 == rounds.size()) {
    // A miss in the last round ends the cycle, and the plan is archived as missed.
    found->追号状态 = 轮次追号状态::周期结束;
    result.结论 = 判定结论::周期结束未中;
    设置状态(tab, 页签方案状态::周期结束自动换计划);
    result.报告 =
        QStringLiteral("%1 自动判定未中，本轮周期结束，正在后台生成下一轮计划").arg(issue);
    归档计划周期(tab, false, display_numbers, numbers);
  } else {
    // A miss with rounds left hands over to the next round, which is started only if it has no
    // result yet.
    found->追号状态 = 轮次追号状态::已判定;
    追号轮次& next = rounds[index + 1];
    if (next.命中结果 == 轮次命中结果::待开奖) {
      next.追号状态 = 轮次追号状态::进行中;
      next.说明 = QStringLiteral("上一期未中，系统自动进入下一期");
    }
    // The index counts from 0: after a miss in the first round it is 1, the second round.
    tab.当前轮次索引 = static_cast<int>(index) + 1;
    result.结论 = 判定结论::未中进入下一期;
    设置状态(tab, 页签方案状态::追踪中);
    result.报告 = QStringLiteral("%1 自动判定未中，已进入下一期").arg(issue);
  }
  return result;
}

bool 彩种相符(const 计划页签& tab, const QString& draw_lottery_code) {
  using namespace 计划追号周期判定_cpp;
  const QString plan_code = tab.当前计划单 ? tab.当前计划单->彩种代码.trimmed() : QString();
  // A plan without a lottery code is taken to match the draws of whichever lottery is given.
  return plan_code.isEmpty() || plan_code == draw_lottery_code.trimmed();
}

}  // namespace 计划追号周期判定_cpp

开奖判定结果 判定指定开奖(计划页签& tab, const QString& issue, const QString& drawn_numbers,
                          bool user_asked, const QStringList& display_numbers) {
  using namespace 计划追号周期判定_cpp;
  return 判定轮次(tab, issue, drawn_numbers, user_asked, display_numbers, false);
}

QStringList 收集待判定期号(const 计划页签& tab) {
  using namespace 计划追号周期判定_cpp;
  QStringList issues;
  if (!tab.当前计划单) return issues;
  // The tab is not changed: when it has no rounds yet, they are built for this call and discarded.
  const auto rounds = tab.追号轮次列表.empty()
                          ? 生成追号轮次(*tab.当前计划单, tab.当前计划单->彩种代码)
                          : tab.追号轮次列表;
  for (const 追号轮次& round : rounds) {
    if (轮次待判定(round) && !tab.已判定期号列表.contains(round.计划期号)) {
      issues << round.计划期号;
    }
  }
  return issues;
}

// Judges the tab's waiting rounds against the stored draws. The rounds are built if missing and
// their issues corrected before the waiting ones are collected, because draws are matched by the
// text of the issue. 判定列表 receives the judgements that reached a conclusion, including rounds
// closed as never drawn.
补判结果 补判开奖记录(计划页签& tab, const std::vector<桌面开奖记录行>& rows,
                      const QString& draw_lottery_code, const QStringList& display_numbers,
                      const QString& numbers) {
  using namespace 计划追号周期判定_cpp;
  补判结果 result;
  if (!tab.当前计划单) {
    result.状态 = 补判状态::无计划;
    return result;
  }
  if (!彩种相符(tab, draw_lottery_code)) {
    result.状态 = 补判状态::彩种不符;
    return result;
  }
  if (rows.empty()) {
    result.状态 = 补判状态::无开奖记录;
    return result;
  }
  const QString code = tab.当前计划单->彩种代码;
  // The date of the plan's latest issue lets the increments cross the year's end; it is empty when
  // that issue is not among the rows.
  const auto base_date = 查找开奖日期(rows, tab.当前计划单->最新期号);
  if (tab.追号轮次列表.empty()) {
    tab.追号轮次列表 = 生成追号轮次(*tab.当前计划单, code, base_date, numbers);
  }
  修正计划期号边界(tab, base_date);
  const QStringList pending = 收集待判定期号(tab);
  result.待判定数 = static_cast<int>(pending.size());
  if (pending.isEmpty()) {
    result.状态 = 补判状态::无待判定;
    return result;
  }
  const QSet<QString> wanted(pending.begin(), pending.end());
  // The rows are walked from the back so that the oldest draw is judged first. The order matters,
  // as a hit stops the rounds after it and a miss starts the next one.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    const QString issue = row->期号.trimmed();
    if (issue.isEmpty() || row->开奖号码.trimmed().isEmpty()) continue;
    // A yearly numbering may end before a planned issue: once a later issue
    // is drawn, the rounds before it that never came are closed as missed.
    for (std::size_t i = 0; i < tab.追号轮次列表.size(); ++i) {
      // A copy, because the judgement writes to the rounds in the tab while it still reads this
      // issue by reference.
      const 追号轮次 round = tab.追号轮次列表[i];
      if (!tab.当前计划单 || !轮次待判定(round) || tab.已判定期号列表.contains(round.计划期号)) {
        continue;
      }
      // With planned issue 2024367 and drawn issue 2025001 of a yearly lottery, the planned round
      // is closed. Issues that are not yearly have no order here and count as not earlier.
      if (年期号在前(code, round.计划期号, issue).value_or(false)) {
        // The dash stands in for the numbers, since an empty draw would be turned away before the
        // round is closed.
        auto closed = 判定轮次(tab, round.计划期号, QStringLiteral("-"), false, display_numbers,
                               true, numbers);
        if (closed.结论 != 判定结论::未判定) result.判定列表.push_back(std::move(closed));
      }
    }
    // The set was taken before the loop, so it can still hold the issue of a round stopped by a
    // hit. Such a draw is counted as scanned, but its judgement is 未判定 and is not added.
    if (!wanted.contains(issue)) continue;
    ++result.扫描数;
    auto judged = 判定轮次(tab, issue, row->开奖号码, false, display_numbers, false, numbers);
    if (judged.结论 != 判定结论::未判定) result.判定列表.push_back(std::move(judged));
    // Once as many planned issues were found as were waiting, older plans have nothing left to
    // match in newer rows.
    if (result.扫描数 >= result.待判定数) break;
  }
  return result;
}

bool 存在已开奖待补判(const 计划页签& tab, const QSet<QString>& drawn_issues,
                      const QString& draw_lottery_code) {
  using namespace 计划追号周期判定_cpp;
  if (!彩种相符(tab, draw_lottery_code)) return false;
  // The first waiting issue among the drawn ones is enough; the rounds are neither judged nor
  // corrected here.
  for (const QString& issue : 收集待判定期号(tab)) {
    if (drawn_issues.contains(issue)) return true;
  }
  return false;
}

// Judges the drawn rounds again in their order and stops at the first hit, which becomes the
// completing round. Rounds after it do not appear in the details.
周期复核 复核计划周期(const 标准计划单& plan, const std::vector<追号轮次>& rounds) {
  using namespace 计划追号周期判定_cpp;
  周期复核 review;
  std::optional<追号轮次> last_drawn;
  for (const 追号轮次& round : rounds) {
    if (!轮次已开奖(round)) continue;
    last_drawn = round;
    const 命中判定 hit = 判定计划命中(plan, round.开奖号码);
    周期复核明细 detail;
    // A round without a number takes its place among the details: with two already listed, it
    // becomes 3.
    detail.序号 = round.序号 > 0 ? round.序号 : static_cast<int>(review.明细.size()) + 1;
    detail.计划期号 = round.计划期号;
    detail.开奖号码 = round.开奖号码;
    detail.是否命中 = hit.命中;
    detail.开奖命中标签 = hit.开奖标签;
    review.明细.push_back(detail);
    if (hit.命中) {
      review.命中 = true;
      review.完成轮次 = round;
      return review;
    }
  }
  // Without a hit, the cycle ends at the last round that was drawn, even if later ones were closed
  // as never drawn. With no drawn round at all, the round on display is used.
  review.完成轮次 = last_drawn ? last_drawn : 查找当前展示轮次(rounds);
  return review;
}

bool 归档计划周期(计划页签& tab, bool given_hit, const QStringList& display_numbers,
                  const QString& numbers) {
  using namespace 计划追号周期判定_cpp;
  if (!tab.当前计划单) return false;
  const 标准计划单& plan = *tab.当前计划单;
  for (const 计划周期记录& row : tab.计划周期统计历史列表) {
    // A plan is archived once; a second call for the same 计划编号 adds no row and returns false.
    if (row.计划编号 == plan.计划编号) return false;
  }
  const 周期复核 review = 复核计划周期(plan, tab.追号轮次列表);
  // The given result is only compared with the review and logged on a difference. The row below
  // takes the result of the review.
  if (review.命中 != given_hit) {
    日志()->warn("计划归档中挂已按当期胆码和开奖号重新校正：计划={}，原结果={}，复核={}",
                 plan.计划编号.left(12), given_hit ? "中" : "挂", review.命中 ? "中" : "挂");
  }
  const auto& done = review.完成轮次;
  const int order = done && done->序号 > 0 ? done->序号 : std::max(1, plan.计划周期);
  // The issue comes from the completing round, then from the plan's end issue, and is a dash when
  // both are empty.
  const QString issue = done && !done->计划期号.isEmpty()
                            ? done->计划期号
                            : (plan.截止期号.isEmpty() ? QStringLiteral("-") : plan.截止期号);
  const bool drawn = done && 轮次已开奖(*done);
  计划周期记录 row;
  填写计划字段(row, plan, numbers);
  row.最终截止 = QStringLiteral("第%1期 - %2").arg(order).arg(issue);
  // A drawn cycle reads like "第2期 - 2024102 - 1  2  3"; without a draw the numbers are left off.
  if (drawn) row.最终截止 += QStringLiteral(" - ") + done->开奖号码;
  row.是否命中 = review.命中;
  // 0 marks a miss, as rounds count from 1.
  row.命中期次 = review.命中 ? order : 0;
  row.计划结果 = review.命中 ? QStringLiteral("中（第%1期）").arg(order) : QStringLiteral("挂");
  row.开奖号码 = drawn ? done->开奖号码 : QString();
  row.复核明细列表 = review.明细;
  row.展示号码文本 = display_numbers.isEmpty() ? row.当前推荐号 : display_numbers.join(u' ');
  row.运行说明 = done && !done->说明.isEmpty() ? done->说明
                                               : QStringLiteral("%1 · %2组 · %3期")
                                                     .arg(plan.玩法名称)
                                                     .arg(plan.输出注数)
                                                     .arg(plan.计划周期);
  tab.归档周期(row);
  return true;
}

// Picks the round to show: the first one in progress, else the first hit, else the last one with a
// result, else the first round. The result is empty only for an empty list.
std::optional<追号轮次> 查找当前展示轮次(const std::vector<追号轮次>& rounds) {
  using namespace 计划追号周期判定_cpp;
  for (const 追号轮次& r : rounds) {
    if (r.追号状态 == 轮次追号状态::进行中) return r;
  }
  for (const 追号轮次& r : rounds) {
    if (r.命中结果 == 轮次命中结果::命中) return r;
  }
  for (auto r = rounds.rbegin(); r != rounds.rend(); ++r) {
    if (r->命中结果 != 轮次命中结果::待开奖) return *r;
  }
  if (!rounds.empty()) return rounds.front();
  return std::nullopt;
}

QString 短期号(const QString& issue) {
  using namespace 计划追号周期判定_cpp;
  const QString trimmed = issue.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("-");
  // Issues longer than four characters keep their last four, so 2024101 becomes 4101.
  return trimmed.size() > 4 ? trimmed.right(4) : trimmed;
}

QString 格式化计划期间(const 标准计划单& plan) {
  using namespace 计划追号周期判定_cpp;
  return QStringLiteral("%1 - %2期").arg(短期号(plan.起始期号), 短期号(plan.截止期号));
}

// Builds the row of the running cycle from the stored results, without judging the numbers again
// as the archive does.
计划周期记录 生成当前周期展示行(const 标准计划单& plan, const std::vector<追号轮次>& rounds,
                                const QString& numbers) {
  using namespace 计划追号周期判定_cpp;
  计划周期记录 row;
  填写计划字段(row, plan, numbers);
  row.是否当前 = true;
  const std::optional<追号轮次> shown = 查找当前展示轮次(rounds);
  const auto hit = std::find_if(rounds.begin(), rounds.end(), [](const 追号轮次& round) {
    return round.命中结果 == 轮次命中结果::命中;
  });
  const bool waiting = std::any_of(rounds.begin(), rounds.end(), [](const 追号轮次& round) {
    return round.命中结果 == 轮次命中结果::待开奖;
  });
  const bool running = std::any_of(rounds.begin(), rounds.end(), [](const 追号轮次& round) {
    return round.追号状态 == 轮次追号状态::进行中;
  });
  // The hit is tested before the waiting rounds, because rounds stopped after a hit still have the
  // result 待开奖.
  if (hit != rounds.end()) {
    row.计划结果 = QStringLiteral("中（第%1期）").arg(std::max(1, hit->序号));
  } else if (!rounds.empty() && !waiting) {
    // Every round has a result and none is a hit, so the cycle is lost. An empty list does not get
    // here and shows 待开奖.
    row.计划结果 = QStringLiteral("挂");
  } else {
    row.计划结果 = running ? QStringLiteral("进行中") : QStringLiteral("待开奖");
  }
  const QString start = plan.起始期号.isEmpty() ? QStringLiteral("-") : plan.起始期号;
  // Without a round or with a blank issue, the plan's start issue is shown, or a dash if that is
  // empty too.
  const QString issue = shown && !shown->计划期号.isEmpty() ? shown->计划期号 : start;
  row.最终截止 = QStringLiteral("第%1期 - %2").arg(shown ? shown->序号 : 1).arg(issue);
  if (shown && 轮次已开奖(*shown)) {
    row.最终截止 += QStringLiteral(" - ") + shown->开奖号码;
  } else if (row.计划结果 == QStringLiteral("进行中")) {
    row.最终截止 += QStringLiteral(" 进行中...");
  }
  // The round's own note is preferred; otherwise a summary is made from the play, the count, the
  // score and the risk.
  row.运行说明 = shown && !shown->说明.isEmpty()
                     ? shown->说明
                     : QStringLiteral("%1 · %2组 · 质量%3 · 风险%4")
                           .arg(plan.玩法名称)
                           .arg(plan.输出注数)
                           .arg(py_math::format_fixed(plan.AI评分, 0), plan.风险等级);
  return row;
}
