/*
 * Tests the picture card drawn for a plan: its text layout, file name, reuse on disk, history
 * badges and draw numbers. The file name acts as the cache key, so it has to change with the drawn
 * content and stay equal for equal input; an existing non-empty file of that name is then returned
 * without drawing. Layout is checked on the saved image by counting bright pixels inside and just
 * outside the text boxes. Each test asks for a fresh folder, which keeps files from one test out
 * of another's count.
 */
#include "界面模块/计划追号/plan_image_card.h"

#include "support/test_literals.h"
#include "support/test_runtime.h"
#include "界面模块/计划追号/plan_render_support.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace plan_image_card_test {

using namespace plan_image_card;

标准计划单 plan_of(int numbers, int digits = 3) {
  标准计划单 plan;
  plan.彩种名称 = q("腾讯分分彩");
  plan.位置名称 = q("万位");
  plan.起始期号 = QStringLiteral("20260624-0106");
  plan.截止期号 = QStringLiteral("20260624-0108");
  plan.玩法类型 = q("定位胆");
  plan.计划周期 = 3;
  for (int i = 0; i < numbers; ++i) {
    // Pads with zeros to the given width: 35 numbers of 3 digits run from 000 to 034.
    plan.推荐号码列表 << QStringLiteral("%1").arg(i, digits, 10, QChar(u'0'));
  }
  return plan;
}

群发历史行 row(std::optional<bool> hit, const char* result, const char* draw = "") {
  群发历史行 value;
  value.是否命中 = hit;
  value.计划结果 = q(result);
  value.开奖号码 = q(draw);
  value.期号 = QStringLiteral("20260624003");
  return value;
}

class 图片计划卡片 : public ::testing::Test {
 protected:
  QString folder = test_runtime::fresh_dir(QStringLiteral("plan_image_card"));
  标准计划单 plan = plan_of(35);
  // The returned value points at the fixture's plan and does not copy it, so a test that edits
  // plan changes what later calls describe.
  卡片输入 input() const {
    卡片输入 value;
    value.plan = &plan;
    value.history_rows = {row(true, "中（第2期）", "51872"), row(false, "挂")};
    return value;
  }
};

// Pixels whose brightness only text reaches on the card's dark panels.
int bright_pixels(const QImage& image, const QRect& area) {
  int count = 0;
  // QRect's bottom and right are the last row and column inside it, hence the inclusive bounds.
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (qGray(image.pixel(x, y)) > 80) ++count;
    }
  }
  return count;
}

// Every text keeps to its box: nothing is cut at a box's edge or spills
// past it, whatever the nickname; the first plan of a tab has no history.
TEST_F(图片计划卡片, 文字都在自己的框里不被截断) {
  // An empty name, one with descenders, and one too long for the title box.
  for (const QString& nickname :
       {QString(), q("qgjpy QGJPY"), q("VelquaAI 计划分析助手 qgjpy 超长昵称超长昵称超长昵称")}) {
    SCOPED_TRACE(nickname.toStdString());
    卡片输入 value = input();
    value.history_rows.clear();
    value.settings.nickname = nickname;
    const std::optional<QString> path = build_plan_image_card(value, folder);
    ASSERT_TRUE(path);
    const QImage card(*path);
    // Title (74,56,650,40), subtitle from y 100: the band between them and
    // the box's own last rows stay dark.
    EXPECT_GT(bright_pixels(card, QRect(74, 56, 650, 40)), 200);
    // The title box ends at row 95, so this strip takes its last row and the four rows of gap
    // below.
    EXPECT_EQ(bright_pixels(card, QRect(74, 95, 650, 5)), 0);
    EXPECT_EQ(bright_pixels(card, QRect(725, 56, 60, 40)), 0) << "right of the title box";
    // The empty-history text (742,440,250,80): all of it above the box's edge.
    EXPECT_GT(bright_pixels(card, QRect(742, 440, 250, 80)), 200);
    // Rows 518 and 519 are the last two of the text box; the rest of this area lies beneath it.
    EXPECT_EQ(bright_pixels(card, QRect(742, 518, 250, 40)), 0);
    EXPECT_EQ(bright_pixels(card, QRect(993, 440, 30, 80)), 0) << "right of the box";
  }
}

TEST_F(图片计划卡片, 画出的每个字段都进文件名) {
  const QString base = plan_card_file_name(input());
  EXPECT_TRUE(base.startsWith(QStringLiteral("plan-card-20260624-0106-"))) << base.toStdString();
  // Equal input must give an equal name, otherwise no card would ever be found again.
  EXPECT_EQ(plan_card_file_name(input()), base);
  const std::vector<std::function<void(卡片输入&, 标准计划单&)>> changes = {
      [](卡片输入& i, 标准计划单&) { i.settings.success_text = q("对"); },
      [](卡片输入& i, 标准计划单&) { i.settings.failure_text = q("错"); },
      [](卡片输入& i, 标准计划单&) { i.settings.nickname = q("小助手"); },
      [](卡片输入& i, 标准计划单&) { i.settings.header = q("新标题"); },
      [](卡片输入& i, 标准计划单&) { i.history_rows.back().开奖号码 = q("12345"); },
      [](卡片输入& i, 标准计划单&) {
        // With the hit flag and the result text gone, only the state is left to decide this row's
        // badge.
        i.history_rows.back().是否命中.reset();
        i.history_rows.back().计划结果.clear();
        i.history_rows.back().状态 = q("进行中");
      },
      [](卡片输入&, 标准计划单& p) { p.玩法类型 = q("复式"); },
      [](卡片输入&, 标准计划单& p) { p.截止期号 = QStringLiteral("20260624-0109"); },
      [](卡片输入&, 标准计划单& p) { p.计划周期 = 5; },
  };
  for (std::size_t n = 0; n < changes.size(); ++n) {
    标准计划单 changed_plan = plan;
    卡片输入 changed = input();
    // Points the input at the copy, so a plan edit reaches the name without altering the fixture's
    // plan for later rounds.
    changed.plan = &changed_plan;
    changes[n](changed, changed_plan);
    EXPECT_NE(plan_card_file_name(changed), base) << "change " << n;
  }
}

TEST_F(图片计划卡片, 期号里的路径字符不离开缓存目录) {
  // Dots, slashes, the backslash and the colon each become one underscore, so the leading ../../
  // turns into six.
  plan.起始期号 = QStringLiteral("../../etc/passwd\\x:y") + QString(80, QChar(u'9'));
  const QString name = plan_card_file_name(input());
  EXPECT_FALSE(name.contains(u'/'));
  EXPECT_FALSE(name.contains(u'\\'));
  EXPECT_FALSE(name.contains(QStringLiteral("..")));
  EXPECT_TRUE(name.startsWith(QStringLiteral("plan-card-______etc_passwd_x_y999")));
  // The raw issue is 100 characters long while the whole name may have at most 67, so the issue
  // part has to be cut.
  EXPECT_LE(name.size(), 10 + 40 + 1 + 12 + 4);
  // An empty issue is replaced by a fixed word, which keeps the name well formed.
  plan.起始期号.clear();
  EXPECT_TRUE(plan_card_file_name(input()).startsWith(QStringLiteral("plan-card-unknown-")));
}

TEST_F(图片计划卡片, 同样的输入只画一次) {
  // An input without a plan yields no path.
  EXPECT_FALSE(build_plan_image_card(卡片输入{}, folder));
  const std::optional<QString> path = build_plan_image_card(input(), folder);
  ASSERT_TRUE(path);
  const QImage image(*path);
  EXPECT_EQ(image.size(), QSize(CARD_WIDTH, CARD_HEIGHT));
  // Exactly one entry: the card itself, with no temporary file left beside it.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(*path).fileName()});
  // A file of that name is taken as it is.
  {
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // These bytes serve as a marker, since drawing again would replace them. The enclosing block
    // closes the file and so flushes them before the next build.
    file.write("kept");
  }
  EXPECT_EQ(build_plan_image_card(input(), folder), path);
  QFile kept(*path);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("kept"));
  // Closed before the file is truncated and redrawn, because on Windows an open handle can prevent
  // a file from being replaced.
  kept.close();
  // An empty one (a write cut short elsewhere) is drawn again.
  QFile::resize(*path, 0);
  EXPECT_EQ(build_plan_image_card(input(), folder), path);
  EXPECT_EQ(QImage(*path).size(), QSize(CARD_WIDTH, CARD_HEIGHT));
}

TEST_F(图片计划卡片, 写不进去时报出路径) {
  // A plain file stands where the folder should be, so nothing can be created beneath it.
  const QString blocked = QDir(folder).filePath(QStringLiteral("blocked"));
  QFile file(blocked);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  try {
    build_plan_image_card(input(), blocked);
    FAIL() << "no error";
  } catch (const plan_render_support::PlanRenderError& error) {
    EXPECT_TRUE(error.消息().startsWith(q("图片计划卡片保存失败：") + blocked))
        << error.消息().toStdString();
  }
}

TEST_F(图片计划卡片, 历史徽标的判定) {
  struct Case {
    std::optional<bool> hit;
    const char* result;
    const char* state;
    const char* success;
    const char* text;
    const char* colour;
  };
  // An explicit flag beats the text: false with 中（第2期） is still a miss. Without a flag the result
  // text decides, then the state. 未中 must count as a miss although it contains 中, so searching for
  // that character alone is not enough.
  const Case cases[] = {
      {true, "中（第2期）", "", "", "中", "#1fcf8f"},
      {false, "中（第2期）", "", "", "挂", "#ff6b7c"},
      {std::nullopt, "进行中", "", "", "进行中", "#2589b6"},
      {std::nullopt, "中（第3期）", "", "对", "对", "#1fcf8f"},
      {std::nullopt, "未中", "", "", "挂", "#ff6b7c"},
      {std::nullopt, "", "命中", "", "中", "#1fcf8f"},
      {std::nullopt, "", "", "", "-", "#2589b6"},
  };
  for (const Case& c : cases) {
    群发历史行 value = row(c.hit, c.result);
    value.状态 = q(c.state);
    群发文本模板 settings;
    // An empty setting falls back to 中, as the first row shows; the failure text is left at its
    // default here.
    settings.success_text = q(c.success);
    const 历史徽标 badge = history_badge(value, settings);
    EXPECT_EQ(badge.text, q(c.text)) << c.result << c.state;
    EXPECT_EQ(badge.colour, QString::fromLatin1(c.colour)) << c.result << c.state;
  }
}

TEST_F(图片计划卡片, 开奖号的取法) {
  群发历史行 value;
  value.最终截止 = q("第3期 - 20260624003 - 51872");
  // Only the last part of the deadline text is used, with its digits spaced out.
  EXPECT_EQ(history_draw_text(value), QStringLiteral("5 1 8 7 2"));
  // The deadline text is still set, so this also shows that the draw field takes precedence over
  // it.
  value.开奖号 = QStringLiteral("1,2,3,4,5");
  EXPECT_EQ(history_draw_text(value), QStringLiteral("1 2 3 4 5"));
  群发历史行 issue_only;
  issue_only.期号 = QStringLiteral("202606240031234");
  // With no draw at all the issue stands in, cut to its last ten characters: 15 digits lose the
  // leading 20260.
  EXPECT_EQ(history_draw_text(issue_only), QStringLiteral("6240031234"));
  EXPECT_EQ(history_draw_text(群发历史行{}), QStringLiteral("-"));
}

}  // namespace plan_image_card_test
