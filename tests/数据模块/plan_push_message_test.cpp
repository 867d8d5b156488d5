/*
 * Fixes, character for character, the text sent out for a plan: header, review of past cycles,
 * optional status, current plan and footer. build_mass_send_preview puts these parts together, and
 * format_history_line and the other helpers are also tested alone on their edge cases. Many tests
 * split the text at line breaks and check a line by its index, so an added or removed line shifts
 * their expectations. The last tests cover long number lists, where the text must equal a simple
 * line-by-line join.
 */
#include "数据模块/plan_push_message.h"

#include "support/test_literals.h"
#include "数据模块/plan_issue_display.h"

#include <gtest/gtest.h>

namespace plan_push_message_test {

using namespace plan_push_message;

标准计划单 example_plan() {
  标准计划单 plan;
  plan.彩种名称 = q("波场分分彩");
  plan.起始期号 = QStringLiteral("202606240106");
  plan.截止期号 = QStringLiteral("202606240108");
  plan.模板编号 = q("定位胆胆码");
  plan.位置名称 = q("万位");
  plan.位置索引列表 = {0};
  plan.推荐号码列表 = {q("胆码1"), q("胆码4"), q("胆码7")};
  return plan;
}

// Fills only what a positional row needs. The pointers are turned into QStrings at once, so they
// have to live only for the call.
群发历史行 row(const char* period, QStringList labels, bool hit, qint64 hit_period,
               const char* draw) {
  群发历史行 value;
  value.计划期间 = q(period);
  value.模板编号 = q("定位胆胆码");
  value.位置名称 = q("万位");
  value.位置索引列表 = {0};
  value.推荐号码列表 = std::move(labels);
  value.是否命中 = hit;
  value.命中期次 = hit_period;
  value.开奖号码 = q(draw);
  return value;
}

// Compares the complete text, blank lines included, so any change of wording or layout shows up
// here first.
TEST(计划群发文本, 示例逐字一致) {
  const 标准计划单 plan = example_plan();
  const std::vector<群发历史行> rows = {
      row("0101 - 0103期", {q("胆码2"), q("胆码5")}, true, 2, "25831"),
      row("0104 - 0105期", {q("胆码4"), q("胆码8")}, false, 0, "90316")};
  const QString text =
      build_mass_send_preview(&plan, rows, {},
                              q("已完成2个周期，正确率50.00%"
                                "，错误1个，最大连对1个，当前连对0个，最大连错1个，当前连错1个"));
  EXPECT_EQ(text, q("善意提醒：仅做数据观察，理性参考\n"
                    "\n"
                    "近期回看：\n"
                    "0101-0103｜万位定位胆二码 胆码2胆码5｜开奖号 2 5 8 3 1｜中 第2期\n"
                    "0104-0105｜万位定位胆二码 胆码4胆码8｜开奖号 9 0 3 1 6｜挂\n"
                    "\n"
                    "当前计划状态：\n"
                    "已完成2个周期，正确率50.00%，错误1个\n"
                    "最大连对1个，当前连对0个，最大连错1个，当前连错1个\n"
                    "\n"
                    "本期计划：\n"
                    "波场分分彩｜0106-0108期\n"
                    "万位定位胆三码｜胆码1胆码4胆码7\n"
                    "\n"
                    "VelquaAI分析系统，致力于打造专业计划分析工具。"));
}

TEST(计划群发文本, 回看行数和标题) {
  const 标准计划单 plan = example_plan();
  // Without a plan the text is one fixed sentence, and the rows are not needed.
  EXPECT_EQ(build_mass_send_preview(nullptr, {}), q("当前暂无计划，请先生成计划。"));
  std::vector<群发历史行> rows;
  for (int i = 1; i <= 7; ++i) {
    rows.push_back(
        row(QStringLiteral("%1期").arg(i).toUtf8().constData(), {q("胆码1")}, false, 0, "1"));
  }
  QStringList lines = build_mass_send_preview(&plan, rows).split('\n');
  // Seven rows are more than are shown. The last five remain in their given order, so the review
  // starts with 3 and ends with 7.
  EXPECT_EQ(lines[2], q("近5期回看："));
  EXPECT_TRUE(lines[3].startsWith(QStringLiteral("3｜")));
  EXPECT_TRUE(lines[7].startsWith(QStringLiteral("7｜")));
  EXPECT_EQ(lines[8], QString());  // no status: the empty line before the plan follows directly
  EXPECT_EQ(lines[9], q("本期计划："));

  rows.resize(3);
  // With three rows the title loses its number, since five cycles cannot be promised.
  EXPECT_EQ(build_mass_send_preview(&plan, rows).split('\n')[2], q("近期回看："));
  // A status made of blanks counts as none, so its heading is left out too. An empty history still
  // takes one line, which keeps the plan heading at index 5.
  lines = build_mass_send_preview(&plan, {}, {}, QStringLiteral("   ")).split('\n');
  EXPECT_EQ(lines[2], q("近期回看："));
  EXPECT_EQ(lines[3], q("暂无最近5期历史，等待自动判定。"));
  EXPECT_EQ(lines[5], q("本期计划："));
}

TEST(计划群发文本, 模板的昵称分隔符和结果词) {
  // Has no issue numbers, so the range is shown as "-". The blanks inside the play name and around
  // the number 1 must disappear, and so must the blank number.
  标准计划单 plan;
  plan.彩种名称 = q("波场分分彩");
  plan.玩法名称 = q("前 三 直选");
  plan.推荐号码列表 = {QStringLiteral("0"), QStringLiteral(" 1 "), QString(), QStringLiteral("2")};
  struct Case {
    群发文本模板 settings;
    const char* name_line;
    const char* numbers_line;
  };
  // An unset separator and an empty one are different: unset means a single blank, empty means
  // that the numbers are joined directly.
  auto with = [](const QString& nickname, std::optional<QString> separator) {
    群发文本模板 settings;
    settings.nickname = nickname;
    settings.separator = std::move(separator);
    return settings;
  };
  const Case cases[] = {
      {{}, "波场分分彩｜-", "前三直选｜0 1 2"},
      {with(QStringLiteral("VelquaAI"), std::nullopt), "波场分分彩｜-", "前三直选｜0 1 2"},
      {with(q("测试"), QString()), "测试 波场分分彩｜-", "前三直选｜012"},
      {with(QString(), QStringLiteral(",")), "波场分分彩｜-", "前三直选｜0,1,2"},
  };
  for (const Case& c : cases) {
    const QStringList lines = build_mass_send_preview(&plan, {}, c.settings).split('\n');
    // Without history or status the lines are header, blank, title, placeholder, blank and plan
    // heading, so the lottery line is at 6 and the numbers at 7.
    EXPECT_EQ(lines[6], q(c.name_line));
    EXPECT_EQ(lines[7], q(c.numbers_line));
  }
  群发文本模板 blank;
  // A header of blanks falls back to the default one.
  blank.header = QStringLiteral("  ");
  EXPECT_EQ(build_mass_send_preview(&plan, {}, blank).split('\n')[0],
            q("善意提醒：仅做数据观察，理性参考"));

  // With no hit period set, the 3 is taken from the result text. The template's word replaces 中
  // but leaves the period in place.
  群发历史行 hit;
  hit.是否命中 = true;
  hit.计划结果 = q("中（第3期）");
  群发文本模板 words;
  words.success_text = q("对");
  EXPECT_TRUE(format_history_line(hit, plan, words).endsWith(q("｜对 第3期")));
}

TEST(计划群发文本, 历史行的结果和开奖号) {
  const 标准计划单 plan = example_plan();
  struct Case {
    群发历史行 row;
    const char* tail;
  };
  // Each row checks which field wins. A period of 0 is looked up in the result text (a), an
  // explicit miss overrides a text that claims a hit (b), and without a verdict the text is shown
  // as it is (c) or as "-" (d).
  群发历史行 a;
  a.是否命中 = true;
  a.命中期次 = 0;
  a.计划结果 = q("中（第2期）");
  群发历史行 b;
  b.是否命中 = false;
  b.计划结果 = q("中（第2期）");
  群发历史行 c;
  c.计划结果 = q("待开奖");
  群发历史行 d;
  群发历史行 e;
  // The draw number has priority over the closing text. If it holds no digits the closing text is
  // used: whole when it has no draw either (f), or only its five digits when it does (g).
  e.开奖号码 = QStringLiteral("12345");
  e.最终截止 = q("第2期 - 202606240108 - 9 9 9 9 9");
  群发历史行 f;
  f.开奖号码 = q("待更新");
  f.最终截止 = q("第2期 - 202606240108 - 待更新");
  群发历史行 g;
  g.最终截止 = q("第3期 - 202606240108 - 1 2 3 4 5");
  const Case cases[] = {
      {a, "｜-｜中 第2期"},         {b, "｜-｜挂"},
      {c, "｜-｜待开奖"},           {d, "｜-｜-"},
      {e, "｜开奖号 1 2 3 4 5｜-"}, {f, "｜第2期 - 202606240108 - 待更新｜-"},
      {g, "｜开奖号 1 2 3 4 5｜-"},
  };
  for (const Case& item : cases) {
    const QString line = format_history_line(item.row, plan, {});
    EXPECT_TRUE(line.endsWith(q(item.tail))) << line.toStdString();
  }
}

// The count is of distinct digits, so 1, 1 and 3 make 二码. The position is left out when all five
// are covered or the name says so, and an empty name becomes 指定位置.
TEST(计划群发文本, 定位胆玩法文本) {
  struct Case {
    const char* position;
    std::vector<int> indices;
    QStringList values;
    const char* text;
  };
  const Case cases[] = {
      {"万位", {0, 1, 2, 3, 4}, {q("胆码1")}, "定位胆一码"},
      {"万位", {0}, {q("胆码1"), q("胆码2")}, "万位定位胆二码"},
      {"", {0}, {q("胆码1")}, "指定位置定位胆一码"},
      {"五星全位", {0}, {q("胆码1"), q("胆码1"), q("胆码3")}, "定位胆二码"},
      {"千 位",
       {1},
       {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
       "千位定位胆三码"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_position_fixed_play_text(q(c.position), c.indices, c.values), q(c.text));
  }
  // Twelve has no Chinese numeral in this text and is written in figures.
  QStringList twelve;
  for (int i = 0; i < 12; ++i) twelve << QString::number(i);
  EXPECT_EQ(format_position_fixed_play_text(q("万位"), {0}, twelve), q("万位定位胆12码"));
}

TEST(计划群发文本, 胆码去重排序且不用分隔符) {
  标准计划单 plan;
  plan.模板编号 = q("不定位胆胆码");
  plan.玩法名称 = q("不定位胆");
  plan.推荐号码列表 = {q("胆码3"), q("胆码1"), q("胆码3")};
  // Digits are sorted, a repeat is dropped, and they are joined without a separator, unlike
  // ordinary numbers.
  EXPECT_EQ(build_mass_send_preview(&plan, {}).split('\n')[7], q("不定位胆｜胆码1胆码3"));
  plan.推荐号码列表.clear();
  // With an empty list the digits are read from the text field and sorted in the same way.
  plan.推荐号码文本 = q("胆码7 胆码2");
  EXPECT_EQ(build_mass_send_preview(&plan, {}).split('\n')[7], q("不定位胆｜胆码2胆码7"));
}

// What the template id and the play type make of a stored plan: older plans
// carry "定位胆码" for the positional dan template.
TEST(计划群发文本, 模板编号与玩法类型决定胆码写法) {
  // The id must match as a whole after trimming: 定位胆码计划 only starts like a known id and is treated
  // as ordinary numbers. 三星不定位胆 contains the characters 定位胆 yet must keep its play name, so the
  // 不定位 form has to be told apart first.
  struct Case {
    const char* template_id;
    const char* play_type;
    const char* line;
  };
  const Case cases[] = {
      {"定位胆码", "", "万位定位胆二码｜胆码1胆码3"},
      {" 定位胆胆码 ", "", "万位定位胆二码｜胆码1胆码3"},
      {"不定位胆胆码", "", "三星不定位｜胆码1胆码3"},
      {"直选大底", "万位定位胆", "万位定位胆二码｜胆码1胆码3"},
      {"直选大底", "三星不定位胆", "三星不定位｜胆码1胆码3"},
      {"直选大底", "直选", "三星不定位｜胆码3 胆码1"},
      {"定位胆码计划", "", "三星不定位｜胆码3 胆码1"},
  };
  for (const Case& c : cases) {
    标准计划单 plan;
    plan.模板编号 = q(c.template_id);
    plan.玩法类型 = q(c.play_type);
    plan.玩法名称 = q("三星不定位");
    plan.位置名称 = q("万位");
    plan.位置索引列表 = {0};
    plan.推荐号码列表 = {q("胆码3"), q("胆码1")};
    EXPECT_EQ(build_mass_send_preview(&plan, {}).split('\n')[7], q(c.line)) << c.template_id;
  }
}

TEST(计划群发文本, 期号缩短和预览截断) {
  using namespace plan_issue_display;
  // Eight leading digits are taken as the date and dropped, so 12 digits leave four and 11 leave
  // three. Short issues and those with a letter are returned unchanged.
  EXPECT_EQ(format_plan_issue_for_display(q("202606240106期")), QStringLiteral("0106"));
  EXPECT_EQ(format_plan_issue_for_display(QStringLiteral("20260624001")), QStringLiteral("001"));
  EXPECT_EQ(format_plan_issue_for_display(QStringLiteral("12345")), QStringLiteral("12345"));
  EXPECT_EQ(format_plan_issue_for_display(QStringLiteral("2026062401a")),
            QStringLiteral("2026062401a"));
  // Equal ends are written once, a missing start leaves the end alone, and with neither the range
  // is "-". The last case crosses midnight and still shows only the short numbers.
  EXPECT_EQ(format_plan_issue_range_for_display(QStringLiteral("202606240106"),
                                                QStringLiteral("202606240106")),
            q("0106期"));
  EXPECT_EQ(format_plan_issue_range_for_display(QString(), QStringLiteral("202606240108")),
            q("0108期"));
  EXPECT_EQ(format_plan_issue_range_for_display(QString(), QString()), QStringLiteral("-"));
  EXPECT_EQ(format_plan_issue_range_for_display(QStringLiteral("202606240288"),
                                                QStringLiteral("202606250002")),
            q("0288-0002期"));

  const QString exact(900, QChar(u'字'));
  EXPECT_EQ(limit_preview_text(exact), exact);
  // This is 901 characters long. The cut at 900 would end in a blank, which is removed before the
  // dots are added.
  const QString longer = QString(899, QChar(u'字')) + QStringLiteral(" x");
  EXPECT_EQ(limit_preview_text(longer), QString(899, QChar(u'字')) + QStringLiteral("\n..."));
  const QString emoji = QString::fromUcs4(U"😀😀😀");
  // The limit counts code points. Each emoji takes two UTF-16 units, so counting units would keep
  // one emoji where two are expected.
  EXPECT_EQ(limit_preview_text(emoji, 2), QString::fromUcs4(U"😀😀") + QStringLiteral("\n..."));
}

TEST(计划群发文本, 状态文本在错误数后换行) {
  // The line break in the input is dropped, but the blank after it stays, which is why the
  // expected text has one behind the comma.
  EXPECT_EQ(format_status_text(
                q("  已完成12个周期，正确率66.67%，错误4个，最大连对3个，\n 当前连对1个  ")),
            q("已完成12个周期，正确率66.67%，错误4个\n最大连对3个， 当前连对1个"));
  // Without an error count there is no place to break, and the text stays as it is.
  EXPECT_EQ(format_status_text(q("暂无")), q("暂无"));
}

// The numbers of the plan and of a cycle: each trimmed (Unicode blanks too),
// blank ones left out, the rest joined by the separator, whatever their
// lengths and however the first one compares with the rest; a cycle whose
// list holds no number falls back to its text.
TEST(计划群发文本, 号码逐个去空白后以分隔符连接) {
  struct Case {
    QStringList numbers;
    std::optional<QString> separator;
    const char* joined;  // "" for no number at all
  };
  const QString long_number = QStringLiteral("123456789012345678");
  const Case cases[] = {
      {{q("1"), q("22"), long_number, q(" 4"), long_number + q("\u3000")},
       std::nullopt,
       "1 22 123456789012345678 4 123456789012345678"},
      {{QString(), q("  "), q("\u300001\u3000"), q("\t02\n"), q("𝟘𝟙")}, q("，"), "01，02，𝟘𝟙"},
      {{q("3"), q("45678901")}, q(" | "), "3 | 45678901"},
      // Every short length, each copied whole and nothing past it.
      {{q("123456789"), q("1234"), q("12345678"), q("123"), q("1234567"), q("12"), q("123456"),
        q("12345"), q("1"), q("𝟘")},
       q("、"),
       "123456789、1234、12345678、123、1234567、12、123456、12345、1、𝟘"},
      {{q("1"), q("2")}, QString(), "12"},
      {{q(" "), QString(), q("\u3000")}, std::nullopt, ""},
      {{}, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    标准计划单 plan;
    plan.彩种名称 = q("波场分分彩");
    plan.玩法名称 = q("五星直选");
    plan.推荐号码列表 = c.numbers;
    群发历史行 cycle;
    cycle.计划期间 = q("0101期");
    cycle.玩法名称 = q("五星直选");
    cycle.推荐号码列表 = c.numbers;
    // Only the cycle gets a spare text, so with no usable number its line shows 备用 while the
    // plan's line ends after the bar.
    cycle.推荐号码文本 = q(" 备用 ");
    群发文本模板 settings;
    settings.separator = c.separator;
    const QStringList lines = build_mass_send_preview(&plan, {cycle}, settings).split('\n');
    const QString joined = q(c.joined);
    EXPECT_EQ(lines[7], q("五星直选｜") + joined) << c.joined;
    EXPECT_EQ(lines[3],
              q("0101｜五星直选 ") + (joined.isEmpty() ? q("备用") : joined) + q("｜-｜-"))
        << c.joined;
    // A line formatted alone must equal the one in the full text, so that the two paths cannot
    // drift apart.
    EXPECT_EQ(format_history_line(cycle, plan, settings), lines[3]);
  }
}

// A text of many long lists, the one buffer regrown or not, is the same
// text as the lines written one by one and joined: the lists far longer than
// a guess from their first number, shorter, or given no separator; more
// cycles than are shown.
TEST(计划群发文本, 大计划的文本与逐行拼接一致) {
  // Makes repeatable lists; count must be at least 1 for front(). Even lists have five digits
  // each, padded with zeros. Ragged ones vary in length, carry an ideographic space on each 97th
  // entry and start with "7", so an estimate from the first number falls far short.
  const auto numbers = [](int count, int offset, bool ragged) {
    QStringList out;
    for (int i = 0; i < count; ++i) {
      const int value = (i * 7919 + offset) % 100000;
      out << (ragged ? QString::number(value) + (i % 97 == 0 ? q("\u3000") : QString())
                     : QStringLiteral("%1").arg(value, 5, 10, QLatin1Char('0')));
    }
    if (ragged) out.front() = q("7");
    return out;
  };
  struct Case {
    int count;
    bool ragged;
    std::optional<QString> separator;
  };
  const Case cases[] = {{20000, false, std::nullopt},
                        {20000, true, std::nullopt},
                        {3000, true, q("，")},
                        {3000, false, QString()}};
  for (const Case& c : cases) {
    标准计划单 plan;
    plan.彩种名称 = q("腾讯分分彩");
    plan.玩法名称 = q("五星 直选");
    plan.起始期号 = QStringLiteral("20260624-0106");
    plan.截止期号 = QStringLiteral("20260624-0108");
    plan.推荐号码列表 = numbers(c.count, 0, c.ragged);
    std::vector<群发历史行> rows;
    // Two cycles more than are shown, each 1000 numbers longer than the one before, so the lists
    // differ in length as well as content.
    for (int cycle = 0; cycle < 7; ++cycle) {
      群发历史行 value;
      value.计划期间 = QStringLiteral("%1 - %2期").arg(100 + cycle * 3).arg(102 + cycle * 3);
      value.玩法名称 = q("五星直选");
      value.推荐号码列表 = numbers(c.count + cycle * 1000, cycle + 1, c.ragged);
      value.是否命中 = cycle % 2 == 0;
      value.开奖号码 = QStringLiteral("1,2,3,4,%1").arg(cycle);
      rows.push_back(std::move(value));
    }
    群发文本模板 settings;
    settings.separator = c.separator;
    const QString separator = c.separator.value_or(q(" "));
    // The plain reference version: trim, drop blanks, join. It is kept simple so that it can stand
    // as the expected answer.
    const auto joined = [&separator](const QStringList& values) {
      QStringList kept;
      for (const QString& value : values) {
        if (!value.trimmed().isEmpty()) kept << value.trimmed();
      }
      return kept.join(separator);
    };
    QStringList lines = {q("善意提醒：仅做数据观察，理性参考"), QString(), q("近5期回看：")};
    // Starts at 2 because only the last five of the seven cycles are shown. The index is also the
    // last drawn digit and, when even, a hit, matching how the rows were filled.
    for (std::size_t i = 2; i < rows.size(); ++i) {
      // "106 - 108期" loses its blanks and then its last character, which leaves 106-108.
      lines << QString(rows[i].计划期间).remove(' ').chopped(1) + q("｜五星直选 ") +
                   joined(rows[i].推荐号码列表) + q("｜开奖号 1 2 3 4 ") + QString::number(i) +
                   (i % 2 == 0 ? q("｜中") : q("｜挂"));
    }
    lines << QString() << q("当前计划状态：") << q("等待开奖") << QString() << q("本期计划：")
          << q("腾讯分分彩｜") + plan_issue_display::format_plan_issue_range_for_display(
                                     plan.起始期号, plan.截止期号)
          << q("五星直选｜") + joined(plan.推荐号码列表) << QString()
          << q("VelquaAI分析系统，致力于打造专业计划分析工具。");
    const QString text = build_mass_send_preview(&plan, rows, settings, q("等待开奖"));
    // The lengths are compared first, so a mismatch prints two numbers; the check below uses
    // EXPECT_TRUE and does not print the huge texts.
    EXPECT_EQ(text.size(), lines.join('\n').size()) << c.count << c.ragged;
    EXPECT_TRUE(text == lines.join('\n')) << c.count << c.ragged;
  }
}

}  // namespace plan_push_message_test
