/*
 * Builds the text of a plan's group message: header, recent history, status, the current plan with
 * its numbers, and footer. The settings are first resolved to a set with defaults filled in, and
 * the line builders read that set. Pieces are appended to one output string, so long number lists
 * are not copied through temporary lists. Each field of a history row or plan has an order of
 * fallbacks, and the first usable value is shown. A separate function cuts a finished text to a
 * length limit.
 */
#include "数据模块/plan_push_message.h"

#include "common/utf8.h"
#include "数据模块/plan_issue_display.h"
#include "数据模块/计划候选类型.h"
#include "数据模块/计划玩法模板.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>

namespace plan_push_message_cpp {

using plan_push_message::群发历史行;
using plan_push_message::群发文本模板;

struct Template {
  QString header;
  QString footer;
  QString nickname;
  QString success;
  QString failure;
  QString separator;
};

// Fills in defaults once, so later code can rely on the success and failure words being non-empty;
// result_word tests them with startsWith, which an empty word would always pass. Header, footer
// and nickname are trimmed, the two words and the separator are kept as given.
Template resolve(const 群发文本模板& settings) {
  Template out;
  out.header = settings.header.trimmed();
  if (out.header.isEmpty()) out.header = QStringLiteral("善意提醒：仅做数据观察，理性参考");
  out.footer = settings.footer.trimmed();
  if (out.footer.isEmpty())
    out.footer = QStringLiteral("VelquaAI分析系统，致力于打造专业计划分析工具。");
  out.nickname = settings.nickname.trimmed();
  out.success = settings.success_text.isEmpty() ? QStringLiteral("中") : settings.success_text;
  out.failure = settings.failure_text.isEmpty() ? QStringLiteral("挂") : settings.failure_text;
  // The default applies when the separator is unset; one set to an empty text is kept and joins
  // the numbers without a gap.
  out.separator = settings.separator.value_or(QStringLiteral(" "));
  return out;
}

QString without_spaces(QString text) { return text.remove(QLatin1Char(' ')); }

// Keeps the digits and puts a blank between them: "01,23" becomes "0 1 2 3".
QString digits_of(const QString& text) {
  QStringList digits;
  for (const QChar c : text) {
    if (c.isDigit()) digits << QString(c);
  }
  return digits.join(QLatin1Char(' '));
}

QStringList cleaned(const QStringList& values) {
  QStringList out;
  for (const QString& value : values) {
    if (const QString trimmed = value.trimmed(); !trimmed.isEmpty()) out << trimmed;
  }
  return out;
}

inline QStringView trimmed_view(const QString& value) {
  // The view points into value's own buffer, so value must outlive it and stay unchanged.
  const QStringView view(value);
  // Most values have no blank at either end and are their own trimmed form.
  if (!view.isEmpty() && !view.front().isSpace() && !view.back().isSpace()) return view;
  return view.trimmed();
}

// Short texts (a number, a blank) copied as two words that may overlap,
// each read and written within the text, rather than through a library call
// or a step per character.
inline QChar* put(QChar* to, QStringView text) {
  const qsizetype size = text.size();
  const QChar* from = text.data();
  // Width is the word's size in characters. The head word covers the first characters and the tail
  // word the last, and both are read before either is written.
  const auto two = [&]<typename Word>(Word, qsizetype width) {
    Word head;
    Word tail;
    std::memcpy(&head, from, sizeof(Word));
    std::memcpy(&tail, from + size - width, sizeof(Word));
    std::memcpy(static_cast<void*>(to), &head, sizeof(Word));
    std::memcpy(static_cast<void*>(to + size - width), &tail, sizeof(Word));
  };
  if (size > 8) return std::copy(from, from + size, to);
  if (size >= 4) {
    // Four to eight characters fit two four-character words: for size 5 they cover 0 to 3 and 1 to
    // 4.
    two(std::uint64_t{}, 4);
  } else if (size >= 2) {
    // Two or three characters: for size 3 the words cover 0 to 1 and 1 to 2.
    two(std::uint32_t{}, 2);
  } else if (size == 1) {
    *to = *from;
  }
  return to + size;
}

// The room cleaned(values).join(separator) is guessed to take, from the
// first value: numbers of a plan are mostly of one length.
qsizetype cleaned_room(const QStringList& values, QStringView separator) {
  if (values.isEmpty()) return 0;
  // Counts a separator per value, one more than the join needs: three values of three characters
  // with a one-character separator give 12, while the text takes 11.
  return values.size() * (separator.size() + trimmed_view(values.front()).size());
}

// `prefix` and cleaned(values).join(separator) appended to `out` in one
// pass, nothing when no value is left: a plan of fifty thousand numbers
// builds no list and no text of its own. Whether anything was appended.
bool append_cleaned(QString& out, const QStringList& values, QStringView separator,
                    QStringView prefix = {}) {
  if (values.isEmpty()) return false;
  const qsizetype start = out.size();
  // Room as guessed, grown when the guess falls short.
  out.resize(start + prefix.size() + cleaned_room(values, separator));
  QChar* to = out.data() + start;
  bool first = true;
  for (const QString& value : values) {
    const QStringView trimmed = trimmed_view(value);
    if (trimmed.isEmpty()) continue;
    // The prefix goes before the first value kept and the separator before later ones, so skipped
    // blank values leave no stray separator.
    const QStringView before = first ? prefix : separator;
    first = false;
    // The position is kept as an offset because the resize below may move the buffer; the write
    // pointer is then taken again from the new one.
    const qsizetype at = to - out.constData();
    if (out.size() - at < before.size() + trimmed.size()) {
      // At least doubling the size keeps the number of regrowths low when values are longer than
      // the first one.
      out.resize(std::max(2 * out.size(), at + before.size() + trimmed.size()));
      to = out.data() + at;
    }
    to = put(to, before);
    to = put(to, trimmed);
  }
  // Cuts off the room not written. If no value was left, this also restores the original length,
  // so the caller's text is unchanged.
  out.resize(to - out.constData());
  return !first;
}

// The dan kind a stored plan's template id names: the two dan templates' ids
// are their candidate words.
std::optional<计划候选类型> template_dan_kind(const QString& template_id) {
  // The old position-fixed ids are tested first; a new-style id counts only when it parses to one
  // of the two dan kinds.
  if (是旧定位胆模板编号(template_id)) return 计划候选类型::定位胆;
  const std::optional<计划候选类型> kind = 解析计划候选类型(template_id.trimmed());
  if (kind == 计划候选类型::定位胆 || kind == 计划候选类型::不定位胆) return kind;
  return std::nullopt;
}

// Either sign is enough: the template id or the play type.
bool is_dan_plan(const QString& template_id, const QString& play_type) {
  return template_dan_kind(template_id) || 玩法名称的胆码种类(play_type);
}

bool is_position_fixed(const QString& template_id, const QString& play_type) {
  return template_dan_kind(template_id) == 计划候选类型::定位胆 ||
         玩法名称的胆码种类(play_type) == 计划候选类型::定位胆;
}

// "胆码1胆码3胆码7": each distinct dan digit with its own prefix, ascending.
QString dan_text(const QStringList& values, const QString& fallback) {
  QStringList source = values;
  // The fallback text is read just when the list has no entries, not when its entries lack digits.
  if (source.isEmpty() && !fallback.trimmed().isEmpty()) source << fallback;
  std::set<QChar> digits;
  for (const QString& raw : source) {
    QString value = raw.trimmed();
    if (value.isEmpty()) continue;
    // Text up to and including the first "胆码" is dropped, so digits before it are not counted:
    // "5位胆码3" gives 3.
    if (const qsizetype at = value.indexOf(QStringLiteral("胆码")); at >= 0)
      value = value.mid(at + 2);
    for (const QChar c : value) {
      // Digits of other scripts are mapped to 0 to 9, so the set merges them with the plain ones
      // and sorts them by value.
      if (c.isDigit()) digits.insert(QChar(u'0' + c.digitValue()));
    }
  }
  QString out;
  for (const QChar digit : digits) out += QStringLiteral("胆码") + digit;
  return out;
}

// "第", digits and "期", blanks allowed between.
std::optional<QString> period_number(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("第\\s*(\\d+)\\s*期"));
  const QRegularExpressionMatch match = pattern.match(text);
  if (!match.hasMatch()) return std::nullopt;
  return match.captured(1);
}

// Position-fixed plays get a name built from their positions and digits. Others use the play name
// without blanks, then position name plus play type, then a fixed text.
QString plan_play_text(const 标准计划单& plan) {
  if (is_position_fixed(plan.模板编号, plan.玩法类型)) {
    return plan_push_message::format_position_fixed_play_text(plan.位置名称, plan.位置索引列表,
                                                              plan.推荐号码列表);
  }
  if (const QString name = without_spaces(plan.玩法名称.trimmed()); !name.isEmpty()) return name;
  const QString fallback = without_spaces(plan.位置名称 + plan.玩法类型);
  return fallback.isEmpty() ? QStringLiteral("当前玩法") : fallback;
}

// A display name stored with the row wins. Otherwise the name is built as for a plan, and a row
// without any name borrows the current plan's.
QString history_play_text(const 群发历史行& row, const 标准计划单& plan) {
  if (!row.玩法显示名称.trimmed().isEmpty()) return row.玩法显示名称.trimmed();
  if (is_position_fixed(row.模板编号, row.玩法类型)) {
    return plan_push_message::format_position_fixed_play_text(row.位置名称, row.位置索引列表,
                                                              row.推荐号码列表);
  }
  if (const QString name = without_spaces(row.玩法名称.trimmed()); !name.isEmpty()) return name;
  return plan_play_text(plan);
}

void append_plan_numbers(QString& out, const 标准计划单& plan, const Template& settings) {
  if (is_dan_plan(plan.模板编号, plan.玩法类型)) {
    // A dan plan without any digit in its numbers falls through to the plain list below.
    if (const QString dan = dan_text(cleaned(plan.推荐号码列表), plan.推荐号码文本);
        !dan.isEmpty()) {
      out += dan;
      return;
    }
  }
  append_cleaned(out, plan.推荐号码列表, settings.separator);
}

// A blank and the cycle's numbers, nothing when it has none.
void append_history_numbers(QString& out, const 群发历史行& row, const Template& settings) {
  const QChar blank(u' ');
  if (is_dan_plan(row.模板编号, row.玩法类型)) {
    // This text matters to dan_text when the cleaned number list is empty.
    const QString fallback =
        row.推荐号码文本.trimmed().isEmpty() ? row.当前推荐号 : row.推荐号码文本;
    if (const QString dan = dan_text(cleaned(row.推荐号码列表), fallback); !dan.isEmpty()) {
      out += blank + dan;
      return;
    }
  }
  // For rows not already written as dan digits, the stored display text comes before the number
  // list, and the plain number text is the last resort.
  if (const QString shown = row.展示号码文本.trimmed(); !shown.isEmpty()) {
    out += blank + shown;
    return;
  }
  if (append_cleaned(out, row.推荐号码列表, settings.separator, QStringView(&blank, 1))) return;
  if (const QString text = row.推荐号码文本.trimmed(); !text.isEmpty()) out += blank + text;
}

QString period_text(const 群发历史行& row) {
  QString period = row.计划期间.trimmed();
  if (period.isEmpty()) return QStringLiteral("-");
  // Just dashes with blanks around them are replaced, and one closing "期" is dropped: "0106 -
  // 0108期" becomes "0106-0108".
  for (const QString& dash : {QStringLiteral(" - "), QStringLiteral(" — "), QStringLiteral(" – ")})
    period.replace(dash, QStringLiteral("-"));
  if (period.endsWith(QChar(u'期'))) period.chop(1);
  return period;
}

// Works in two steps: it first settles a source text, from the hit flag if set and otherwise from
// the stored result, then maps that text to the configured words. A hit in period 2 first gives
// "中（第2期）" and ends as the success word followed by " 第2期".
QString result_word(const 群发历史行& row, const Template& settings) {
  QString source;
  if (row.是否命中) {
    if (!*row.是否命中) {
      source = QStringLiteral("挂");
    } else if (row.命中期次 && *row.命中期次 > 0) {
      // The period number is written in the form period_number reads back, so the second step can
      // find it again.
      source = QStringLiteral("中（第") + QString::number(*row.命中期次) + QStringLiteral("期）");
    } else if (const std::optional<QString> n = period_number(row.计划结果)) {
      source = QStringLiteral("中（第") + *n + QStringLiteral("期）");
    } else {
      source = QStringLiteral("中");
    }
  } else {
    source = row.计划结果;
  }
  source = source.trimmed();
  if (source.isEmpty()) return QStringLiteral("-");
  // Success is tested before failure, so a text that fits both counts as success. Text that fits
  // neither, such as a waiting note, is returned as it stands.
  const bool success = source == QStringLiteral("中") || source == QStringLiteral("命中") ||
                       source == QStringLiteral("成功") || source == settings.success ||
                       source.startsWith(QStringLiteral("中")) ||
                       source.startsWith(settings.success);
  if (success) {
    const std::optional<QString> n = period_number(source);
    return n ? settings.success + QStringLiteral(" 第") + *n + QStringLiteral("期")
             : settings.success;
  }
  const bool failure = source == QStringLiteral("挂") || source == QStringLiteral("未中") ||
                       source == QStringLiteral("失败") || source == settings.failure ||
                       source.startsWith(QStringLiteral("挂")) ||
                       source.startsWith(settings.failure);
  return failure ? settings.failure : source;
}

QString draw_text(const 群发历史行& row) {
  // The first field that holds any digit is used; a field with text but no digits is passed over.
  for (const QString* value : {&row.开奖号码, &row.开奖号, &row.中奖号码}) {
    if (const QString digits = digits_of(*value); !digits.isEmpty())
      return QStringLiteral("开奖号 ") + digits;
  }
  const QString closing = row.最终截止.trimmed();
  // Spaced dashes are tried before bare ones, and the search takes the last occurrence: "0108期 -
  // 12345" gives the digits 1 to 5 after the dash.
  for (const QString& dash : {QStringLiteral(" - "), QStringLiteral(" — "), QStringLiteral(" – "),
                              QStringLiteral("-"), QStringLiteral("—"), QStringLiteral("–")}) {
    const qsizetype at = closing.lastIndexOf(dash);
    if (at < 0) continue;
    if (const QString digits = digits_of(closing.mid(at + dash.size()).trimmed());
        !digits.isEmpty()) {
      return QStringLiteral("开奖号 ") + digits;
    }
    // The first kind of dash found decides. If no digits follow it, the other kinds are not tried
    // and the closing text is shown whole.
    break;
  }
  return closing.isEmpty() ? QStringLiteral("-") : closing;
}

}  // namespace plan_push_message_cpp

namespace plan_push_message {

using namespace plan_push_message_cpp;

// Names a position-fixed play by position and number of digits: "万位" with "胆码1", "胆码3" and a
// second "胆码3" has two distinct digits and gives "万位定位胆二码".
QString format_position_fixed_play_text(const QString& position_name,
                                        const std::vector<int>& indices,
                                        const QStringList& values) {
  std::set<int> dan_digits;
  for (const QString& raw : values) {
    const QString value = raw.trimmed();
    if (!value.startsWith(QStringLiteral("胆码"))) continue;
    const QString rest = value.mid(2);
    bool ok = !rest.isEmpty() &&
              std::all_of(rest.begin(), rest.end(), [](QChar c) { return c.isDigit(); });
    // A number too large for int clears ok, so that entry is not counted.
    const int number = ok ? rest.toInt(&ok) : 0;
    if (ok) dan_digits.insert(std::clamp(number, 0, 9));
  }
  // Without any readable "胆码" entry, the number of values is used instead. The minimum of 1 keeps
  // the index count - 1 into the words valid for an empty list.
  const int count = dan_digits.empty() ? std::max<int>(1, static_cast<int>(values.size()))
                                       : static_cast<int>(dan_digits.size());
  static const QStringList words = {
      QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
      QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("七"), QStringLiteral("八"),
      QStringLiteral("九"), QStringLiteral("十")};
  const QString word = count <= 10 ? words[count - 1] : QString::number(count);
  const QString position = without_spaces(position_name.trimmed());
  // Repeated indices count once, so five entries with a duplicate do not make the play cover all
  // positions.
  const std::set<int> distinct(indices.begin(), indices.end());
  const bool all_positions = distinct.size() >= 5 || position == QStringLiteral("全位") ||
                             position == QStringLiteral("五星全位") ||
                             position == QStringLiteral("定位胆");
  const QString prefix =
      all_positions
          ? QStringLiteral("定位胆")
          : (position.isEmpty() ? QStringLiteral("指定位置") : position) + QStringLiteral("定位胆");
  return prefix + word + QStringLiteral("码");
}

QString format_status_text(const QString& summary) {
  // Line breaks are collapsed here, before the one below is put in; the other order would remove
  // it again.
  QString text = summary.simplified();
  static const QRegularExpression pattern(QStringLiteral("错误\\d+个(，)"));
  const QRegularExpressionMatch match = pattern.match(text);
  // Replaces just the captured comma after the first error count: "错误2个，待定1个" is split into two
  // lines there.
  if (match.hasMatch()) text.replace(match.capturedStart(1), 1, QLatin1Char('\n'));
  return text;
}

// Writes period, play with numbers, draw and result, parted by bars. The numbers bring their own
// leading blank, so a row without numbers leaves none behind the play name.
void append_history_line(QString& out, const 群发历史行& row, const 标准计划单& plan,
                         const Template& resolved) {
  const QChar bar(u'｜');
  out += period_text(row) + bar + history_play_text(row, plan);
  append_history_numbers(out, row, resolved);
  out += bar + draw_text(row) + bar + result_word(row, resolved);
}

QString format_history_line(const 群发历史行& row, const 标准计划单& plan,
                            const 群发文本模板& settings) {
  QString out;
  append_history_line(out, row, plan, resolve(settings));
  return out;
}

QString build_mass_send_preview(const 标准计划单* plan, const std::vector<群发历史行>& history_rows,
                                const 群发文本模板& settings, const QString& current_status_text) {
  // The plan is dereferenced from here on, so a null one has to end with the fixed text first.
  if (plan == nullptr) return QStringLiteral("当前暂无计划，请先生成计划。");
  const Template resolved = resolve(settings);
  const QChar bar(u'｜');
  // The lines written one after another into the one text, each after a line feed but the first,
  // into room taken once for all the numbers: regrowing a text of megabytes copies it each time.
  const std::size_t first = history_rows.size() > static_cast<std::size_t>(MASS_SEND_HISTORY_LIMIT)
                                ? history_rows.size() - MASS_SEND_HISTORY_LIMIT
                                : 0;
  // The fixed amounts here and per row are allowances for the short texts around the numbers. The
  // room is an estimate; a longer text still fits, at the cost of another growth.
  qsizetype room = 1024 + resolved.header.size() + resolved.footer.size() +
                   current_status_text.size() +
                   cleaned_room(plan->推荐号码列表, resolved.separator);
  for (std::size_t i = first; i < history_rows.size(); ++i) {
    room += 256 + cleaned_room(history_rows[i].推荐号码列表, resolved.separator);
  }
  QString out;
  out.reserve(room);
  out += resolved.header;
  // Starts a new line and hands back the output, so a caller can go on appending to that same
  // line. Called without text it leaves an empty line when another call follows.
  const auto line = [&out](QStringView text = {}) -> QString& {
    out += QLatin1Char('\n');
    out += text;
    return out;
  };
  line();
  const std::size_t written = history_rows.size() - first;
  // The heading names a count when the history reaches the limit; with fewer rows it stays
  // general.
  line(written == static_cast<std::size_t>(MASS_SEND_HISTORY_LIMIT)
           ? QStringLiteral("近%1期回看：").arg(MASS_SEND_HISTORY_LIMIT)
           : QStringLiteral("近期回看："));
  if (written == 0) {
    line(u"暂无最近5期历史，等待自动判定。");
  } else {
    // Starts at the last rows within the limit and keeps their order, so older rows at the front
    // are left out.
    for (std::size_t i = first; i < history_rows.size(); ++i) {
      append_history_line(line(), history_rows[i], *plan, resolved);
    }
  }
  if (const QString status = format_status_text(current_status_text); !status.isEmpty()) {
    line();
    line(u"当前计划状态：");
    line(status);
  }
  QString name = plan->彩种名称.trimmed();
  if (name.isEmpty()) name = QStringLiteral("当前计划");
  // The nickname goes before the lottery name unless it is empty or still the default one.
  if (!resolved.nickname.isEmpty() && resolved.nickname != DEFAULT_NICKNAME) {
    name = resolved.nickname + QLatin1Char(' ') + name;
  }
  line();
  line(u"本期计划：");
  // The joined text is made into a QString so that the view taken by line has a real buffer, which
  // lives until the call ends.
  line(QString(
      name + bar +
      plan_issue_display::format_plan_issue_range_for_display(plan->起始期号, plan->截止期号)));
  line(QString(plan_play_text(*plan) + bar));
  // No new line is started here, so the numbers follow the bar on the play's line.
  append_plan_numbers(out, *plan, resolved);
  line();
  line(resolved.footer);
  return out;
}

QString limit_preview_text(const QString& text, int max_length) {
  const QString trimmed = text.trimmed();
  // Length is counted in code points, not in QChar units, so a character stored as two units
  // counts once and the cut does not split it.
  if (utf8::code_point_count(trimmed) <= max_length) return trimmed;
  QString cut = utf8::left_code_points(trimmed, std::max(0, max_length));
  while (!cut.isEmpty() && cut.back().isSpace()) cut.chop(1);
  // The marker is added after the cut, so a shortened text can be up to four characters longer
  // than max_length. A limit of zero or less leaves the marker alone, unless the text is empty and
  // the limit is zero.
  return cut + QStringLiteral("\n...");
}

}  // namespace plan_push_message
