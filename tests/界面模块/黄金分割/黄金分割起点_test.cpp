/*
 * Tests the control that decides where the rotated split begins, without a page. Manual moves
 * derive their jumps from the scene and the steps already taken, keep a history that can be walked
 * both ways, and start afresh when the scene changes. The automatic choice maps past draws to
 * positions in the base, scores candidate starts and keeps the best one. The tests fix the
 * signature's exact text, repeatability, minimum jumps and the wording of each outcome.
 */
#include "界面模块/黄金分割/黄金分割起点.h"

#include "界面模块/黄金分割/黄金分割分桶.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <set>

namespace {

黄金起点场景 三星全空间() {
  黄金起点场景 scene;
  scene.星级 = 3;
  scene.位置名称 = QStringLiteral("百十个");
  scene.规则 = QStringLiteral("5中4");
  scene.大底来源名称 = QStringLiteral("大底");
  // The number of possible starts, equal to the base size; starts run from 0 to 999.
  scene.范围 = 1000;
  return scene;
}

开奖数据行 开奖(const QString& digits) {
  开奖数据行 row;
  QStringList spaced;
  // Puts spaces between the digits, as in stored draws: 00037 becomes "0 0 0 3 7".
  for (QChar c : digits) spaced << QString(c);
  row.开奖号码 = spaced.join(QLatin1Char(' '));
  return row;
}

TEST(黄金分割起点, 签名按码点截取两端并丢弃孤立代理) {
  // 200 characters, one of them outside the BMP right at the 160th place:
  // counted and cut as one code point, never split into a lone surrogate.
  QString box = QString(159, QLatin1Char('1')) + QString::fromUcs4(U"\U0001F600") +
                QString(40, QLatin1Char('2'));
  黄金起点场景 scene = 三星全空间();
  scene.大底文本 = box;
  const QString material = QStringList{QStringLiteral("3"),    QStringLiteral("百十个"),
                                       QStringLiteral("5中4"), QStringLiteral("大底"),
                                       QStringLiteral("1000"), QStringLiteral("200"),
                                       box.left(161),          box.right(161)}
                               .join(QLatin1Char('|'));
  const QString expected = QString::fromLatin1(
      QCryptographicHash::hash(material.toUtf8(), QCryptographicHash::Sha256).toHex());
  EXPECT_EQ(黄金分割起点控制::场景签名(scene), expected);
  EXPECT_EQ(expected.size(), 64);

  黄金起点场景 lone = 三星全空间();
  // A short text is both head and tail: the count is 3, but 12 appears twice because the surrogate
  // is dropped from the bytes.
  lone.大底文本 = QStringLiteral("12") + QChar(0xD800);
  // The lone surrogate counts as a character but has no bytes.
  const QByteArray lone_material =
      QByteArray("3|") + QStringLiteral("百十个|5中4|大底").toUtf8() + QByteArray("|1000|3|12|12");
  EXPECT_EQ(黄金分割起点控制::场景签名(lone),
            QString::fromLatin1(
                QCryptographicHash::hash(lone_material, QCryptographicHash::Sha256).toHex()));
}

TEST(黄金分割起点, 手动探索历史可来回走且可复现) {
  const 黄金起点场景 scene = 三星全空间();
  auto run = [&] {
    // A fresh control for each run, so equal results show that the jumps depend on the scene and
    // the steps alone.
    黄金分割起点控制 c;
    std::vector<std::pair<黄金起点动作, long long>> steps;
    // The history grows to 0, a, b; the steps then go back to a, forward to b, back to a and back
    // to 0. The last step has nothing before it and adds a new start in front.
    for (int direction : {1, 1, -1, 1, -1, -1, -1}) {
      const 黄金起点跳动 jump = c.移动(direction, scene);
      steps.emplace_back(jump.动作, c.起点());
    }
    return steps;
  };
  const auto first = run();
  EXPECT_EQ(first, run());
  using A = 黄金起点动作;
  const std::vector<A> actions{A::手动探索,       A::手动探索,       A::手动回到上一跳,
                               A::手动回到下一跳, A::手动回到上一跳, A::手动回到上一跳,
                               A::手动反向探索};
  for (size_t i = 0; i < actions.size(); ++i) EXPECT_EQ(first[i].first, actions[i]) << i;
  EXPECT_EQ(first[3].second, first[1].second);  // forward again: the second press's start
  EXPECT_EQ(first[5].second, 0);                // back at the history's first entry
  EXPECT_NE(first[6].second, 0);                // a new start before it
}

TEST(黄金分割起点, 新跳至少间隔最小距离) {
  struct 用例 {
    int 星级;
    long long 范围;
    QString 规则;
    long long 最小距离;
  };
  for (const 用例& c :
       {用例{3, 1000, QStringLiteral("5中4"), 66}, 用例{2, 100, QStringLiteral("10中9"), 3}}) {
    黄金起点场景 scene = 三星全空间();
    scene.星级 = c.星级;
    scene.范围 = c.范围;
    scene.规则 = c.规则;
    黄金分割起点控制 control;
    long long previous = 0;
    for (int i = 0; i < 20; ++i) {
      const 黄金起点跳动 jump = control.移动(1, scene);
      EXPECT_GE(jump.跳动注数, c.最小距离) << c.规则.toStdString() << " " << i;
      // The reported jump is measured round the ring, so a move across the end of the base counts
      // its short way.
      EXPECT_EQ(jump.跳动注数, 黄金分割::环形距离(previous, control.起点(), c.范围));
      previous = control.起点();
    }
    const std::set<long long> distinct(control.历史列表().begin(), control.历史列表().end());
    // No start in the history repeats, so exploring does not circle back to a place already tried.
    EXPECT_EQ(distinct.size(), control.历史列表().size());
  }
}

TEST(黄金分割起点, 场景变化开始新历史而回到第一注后重复相同) {
  黄金起点场景 scene = 三星全空间();
  黄金分割起点控制 c;
  c.移动(1, scene);
  const long long first = c.起点();
  c.移动(1, scene);
  scene.规则 = QStringLiteral("4中3");
  c.移动(1, scene);
  EXPECT_EQ(c.历史列表().size(), 2u);  // new history: [current, new]
  c.回到第一注();
  EXPECT_EQ(c.起点(), 0);
  EXPECT_EQ(c.手动状态文本(), QStringLiteral("，手动回到第1注"));
  scene.规则 = QStringLiteral("5中4");
  c.移动(1, scene);
  // Returning to the first number also resets the sequence, so the original scene gives its first
  // jump again.
  EXPECT_EQ(c.起点(), first);
  // Starts are stored from 0 but shown from 1.
  EXPECT_EQ(c.手动状态文本(), QStringLiteral("，手动探索第%1注，本次跳动%2注")
                                  .arg(first + 1)
                                  .arg(黄金分割::环形距离(0, first, 1000)));
}

TEST(黄金分割起点, 范围为一时停在零) {
  黄金起点场景 scene = 三星全空间();
  scene.范围 = 1;
  黄金分割起点控制 c;
  // With a single number there is nowhere to go, so the search for a distant start has to give up
  // with a jump of 0.
  EXPECT_EQ(c.移动(1, scene).跳动注数, 0);
  EXPECT_EQ(c.起点(), 0);
}

TEST(黄金分割起点, 自动优选的各种结局) {
  const QStringList space = 黄金分割::号码空间(3);
  // The scene uses the last three of five digits, so 00037 is read as 037 and maps to index 37.
  const std::vector<int> positions{2, 3, 4};
  std::vector<开奖数据行> rows;
  for (int i = 0; i < 120; ++i)
    rows.push_back(开奖(QStringLiteral("00%1").arg(i * 37 % 1000, 3, 10, QLatin1Char('0'))));
  auto reader = [&](int n) -> std::optional<std::vector<开奖数据行>> {
    // Returns no more rows than exist, so asking for too many is harmless.
    return std::vector<开奖数据行>(rows.begin(), rows.begin() + std::min<size_t>(n, rows.size()));
  };

  黄金分割起点控制 c;
  c.自动优选(space, 5, 3, positions, 0, reader);
  EXPECT_TRUE(c.自动状态文本().startsWith(QStringLiteral("，自动起点第")));
  EXPECT_TRUE(c.自动状态文本().endsWith(QStringLiteral("注，样本120期")));
  EXPECT_EQ(c.自动状态文本(), QStringLiteral("，自动起点第%1注，样本120期").arg(c.起点() + 1));
  // The winner scores no worse than any other start.
  const auto indexes = 黄金分割起点控制::提取历史索引(rows, space, 3, positions);
  const auto ends = 黄金分割::分桶边界列表(1000, 5);
  const auto best = 黄金分割起点控制::评分(c.起点(), indexes, 1000, 5, ends, 30);
  for (long long s = 0; s < 1000; s += 7) {
    // Lower scores are better. Every seventh start is compared, which samples the whole range.
    EXPECT_LE(best, 黄金分割起点控制::评分(s, indexes, 1000, 5, ends, 30)) << s;
  }

  黄金分割起点控制 few;
  few.自动优选(space, 4, 3, positions, 3, reader);  // only 3 periods read
  EXPECT_EQ(few.起点(), 0);
  EXPECT_EQ(few.自动状态文本(), QStringLiteral("，样本不足按第1注"));

  黄金分割起点控制 one;
  // A base of one number has only one start, so the message gives no sample size.
  one.自动优选({QStringLiteral("123")}, 5, 3, positions, 0, reader);
  EXPECT_EQ(one.自动状态文本(), QStringLiteral("，自动起点第1注"));

  黄金分割起点控制 failing;
  // An empty optional means the read failed, which is reported differently from having too few
  // draws.
  failing.自动优选(space, 5, 3, positions, 0,
                   [](int) { return std::optional<std::vector<开奖数据行>>(); });
  EXPECT_EQ(failing.自动状态文本(), QStringLiteral("，自动优选暂不可用，按当前起点"));
}

TEST(黄金分割起点, 大空间候选为网格加边界) {
  std::vector<long long> indexes;
  for (int i = 0; i < 100; ++i) indexes.push_back(i * 997 % 100000);
  const auto ends = 黄金分割::分桶边界列表(100000, 3);
  const auto candidates = 黄金分割起点控制::候选起点列表(100000, indexes, ends, 0);
  ASSERT_TRUE(std::is_sorted(candidates.begin(), candidates.end()));
  // 3031 grid starts (step 33) plus the boundary starts of the newest 80 draws.
  long long grid = 0;
  for (long long s : candidates) grid += s % 33 == 0 ? 1 : 0;
  // At least, not exactly: a boundary start can also be a multiple of 33.
  EXPECT_GE(grid, 3031);
  EXPECT_LE(static_cast<long long>(candidates.size()), 3031 + 80 * 4 * 3);
  // A range of 1000 is small enough for each start to be a candidate.
  EXPECT_EQ(黄金分割起点控制::候选起点列表(1000, indexes, ends, 0).size(), 1000u);
}

}  // namespace
