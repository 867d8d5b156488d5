/*
 * Computes number lists and per-digit figures without widgets or state kept between calls.
 * Straight numbers grow position by position, group numbers come from backtracking over a cleaned
 * digit pool, and the figures come from scanning draws. The omission figures depend on the draws
 * being newest first; the occurrence figures do not depend on their order.
 */
#include "界面模块/指标分析/选项卡/复式选号计算.h"

#include <algorithm>
#include <functional>

namespace 复式选号计算 {

const std::vector<std::pair<QString, std::vector<int>>>& 快速选择项() {
  static const std::vector<std::pair<QString, std::vector<int>>> 项{
      {QStringLiteral("全"), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {QStringLiteral("清"), {}},
      {QStringLiteral("大"), {5, 6, 7, 8, 9}},
      {QStringLiteral("小"), {0, 1, 2, 3, 4}},
      {QStringLiteral("奇"), {1, 3, 5, 7, 9}},
      {QStringLiteral("偶"), {0, 2, 4, 6, 8}},
      {QStringLiteral("质"), {1, 2, 3, 5, 7}},
      {QStringLiteral("合"), {0, 4, 6, 8, 9}},
      {QStringLiteral("0路"), {0, 3, 6, 9}},
      {QStringLiteral("1路"), {1, 4, 7}},
      {QStringLiteral("2路"), {2, 5, 8}},
      {QStringLiteral("阴"), {0, 3, 4, 6, 7}},
      {QStringLiteral("阳"), {1, 2, 5, 8, 9}},
      {QStringLiteral("曲"), {0, 3, 6, 8, 9}},
      {QStringLiteral("直"), {1, 2, 4, 5, 7}},
  };
  return 项;
}

QStringList 生成直选号码(const std::vector<std::vector<int>>& 各位数字) {
  if (各位数字.empty()) return {};
  // The one empty prefix seeds the product: {1,2} then {3} gives "1","2" and then "13","23". A
  // position without digits empties the whole result.
  QStringList 结果{QString()};
  for (const std::vector<int>& 位 : 各位数字) {
    QStringList 下一轮;
    for (const QString& 前缀 : 结果) {
      for (const int d : 位) 下一轮.append(前缀 + QString::number(d));
    }
    结果 = std::move(下一轮);
  }
  return 结果;
}

QStringList 生成组选号码(const std::vector<int>& 数字池, int n) {
  std::vector<int> 池 = 数字池;
  // unique only drops neighbouring duplicates, so the pool is sorted first; the sorted pool also
  // gives the lexicographic order.
  std::sort(池.begin(), 池.end());
  池.erase(std::unique(池.begin(), 池.end()), 池.end());
  QStringList 结果;
  if (n < 1 || static_cast<int>(池.size()) < n) return 结果;
  std::vector<bool> 已用(池.size(), false);
  QString 当前;
  const std::function<void()> 展开 = [&] {
    if (当前.size() == n) {
      结果.append(当前);
      return;
    }
    // Backtracking: each digit is marked and appended, and both are undone after the recursion.
    // Pool {1,2} with n = 2 gives "12" and "21".
    for (std::size_t i = 0; i < 池.size(); ++i) {
      if (已用[i]) continue;
      已用[i] = true;
      当前.append(QChar(u'0' + 池[i]));
      展开();
      当前.chop(1);
      已用[i] = false;
    }
  };
  展开();
  return 结果;
}

QString 统计模式文本(统计模式 模式) {
  return 模式 == 统计模式::出次数 ? QStringLiteral("出次数") : QStringLiteral("遗漏数");
}

namespace {

int 数字(QChar ch) { return (ch >= u'0' && ch <= u'9') ? ch.unicode() - u'0' : -1; }

}  // namespace

统计值表 生成数字统计值映射(const QStringList& 号码列表, int 最大星级, 统计模式 模式) {
  统计值表 值{};
  const int P = std::clamp(最大星级, 0, 5);
  if (模式 == 统计模式::出次数) {
    for (const QString& 号码 : 号码列表) {
      const QString 紧凑 = QString(号码).remove(u' ');
      for (int p = 0; p < P && p < 紧凑.size(); ++p) {
        if (const int d = 数字(紧凑[p]); d >= 0) ++值[p][d];
      }
    }
    return 值;
  }
  // One pass, newest first; stops once every position has met all digits.
  std::array<std::array<bool, 10>, 5> 已见{};
  std::array<int, 5> 已见数{};
  for (const QString& 号码 : 号码列表) {
    const QString 紧凑 = QString(号码).remove(u' ');
    for (int p = 0; p < P && p < 紧凑.size(); ++p) {
      if (已见数[p] == 10) continue;
      // A character that is no digit gives -1 and matches nothing, so it lengthens the omission of
      // each digit still unseen here.
      const int 当前 = 数字(紧凑[p]);
      for (int d = 0; d < 10; ++d) {
        if (已见[p][d]) continue;
        if (d == 当前) {
          已见[p][d] = true;
          ++已见数[p];
        } else {
          // Counts the draws before a digit's latest hit. For "12","32" the first position gets 0
          // for digit 1, 1 for digit 3 and 2 for the others.
          ++值[p][d];
        }
      }
    }
    if (std::all_of(已见数.begin(), 已见数.begin() + P, [](int n) { return n == 10; })) break;
  }
  return 值;
}

}  // namespace 复式选号计算
