/*
 * Turns a plan sheet, its tab and its performance figures into the texts, table rows and colours
 * of the result panel. The star number and template resolved from the sheet choose the branch for
 * both the number box and the candidate text, so the two stay in agreement as long as both go
 * through the same lookups. The functions hold no state between calls, and 整理计划单推荐号码顺序 is the one
 * that changes the sheet it is given. The colour functions compare display wording, so a reworded
 * status must be changed here as well or it falls back to the secondary colour.
 */
#include "界面模块/计划追号/计划结果显示.h"

#include "common/py_math.h"
#include "界面模块/主题配置.h"

#include <algorithm>
#include <set>

namespace 计划结果显示_cpp {

// The empty check is needed because std::all_of is true for an empty range, which would let a
// blank text pass as a number.
bool 全是数字(const QString& text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

}  // namespace 计划结果显示_cpp

namespace 计划结果显示 {

std::optional<int> 星级文本到数字(const QString& text) {
  static const QStringList names = {QStringLiteral("一星"), QStringLiteral("二星"),
                                    QStringLiteral("三星"), QStringLiteral("四星"),
                                    QStringLiteral("五星")};
  // indexOf gives -1 for an unknown text. Otherwise the zero-based slot plus one is the star, so
  // "三星" in slot 2 becomes 3.
  const qsizetype index = names.indexOf(text.trimmed());
  return index < 0 ? std::nullopt : std::optional<int>(static_cast<int>(index) + 1);
}

QString 数字到星级文本(int star) {
  static const QStringList names = {QStringLiteral("一星"), QStringLiteral("二星"),
                                    QStringLiteral("三星"), QStringLiteral("四星"),
                                    QStringLiteral("五星")};
  // Guards the list index. A star of 6 becomes "6星", a text that 星级文本到数字 does not read back.
  return star >= 1 && star <= 5 ? names[star - 1] : QStringLiteral("%1星").arg(star);
}

int 计划星级数字(const 标准计划单& sheet) {
  if (const auto star = 星级文本到数字(sheet.星级)) {
    return *star;
  }
  // Counts the raw list, so duplicates and out-of-range entries count too, unlike in 清理位置索引. A
  // sheet marked "二星" with four positions gives 2, while one with unreadable star text and four
  // positions gives 4.
  return sheet.位置索引列表.empty() ? 1 : static_cast<int>(sheet.位置索引列表.size());
}

std::optional<计划玩法模板> 计划模板(const 标准计划单& sheet) {
  // The play type serves as the lookup id when the sheet has no template id. The result can still
  // be none, and callers need a branch for that.
  const QString id = sheet.模板编号.isEmpty() ? sheet.玩法类型 : sheet.模板编号;
  return 查找计划玩法模板(id, 计划星级数字(sheet));
}

std::vector<int> 清理位置索引(const std::vector<int>& positions) {
  std::vector<int> cleaned;
  for (int index : positions) {
    // Input order is kept rather than sorted: {3, 7, 3, 0} becomes {3, 0}.
    if (index >= 0 && index <= 4 &&
        std::find(cleaned.begin(), cleaned.end(), index) == cleaned.end()) {
      cleaned.push_back(index);
    }
  }
  return cleaned;
}

QStringList 排序推荐号码列表(const QStringList& numbers) {
  QStringList cleaned;
  for (const QString& number : numbers) {
    // Blanks go before the list is classified, since a single blank entry would fail the all-digit
    // test and leave the whole list unsorted.
    if (!number.trimmed().isEmpty()) {
      cleaned.append(number.trimmed());
    }
  }
  const QString prefix = QString::fromUtf16(计划号码::胆码前缀);
  const bool all_dan =
      !cleaned.isEmpty() && std::all_of(cleaned.begin(), cleaned.end(), [&](const QString& text) {
        // The label must be the prefix plus exactly one digit. One longer label makes the whole
        // list fail this test, because the sort below compares the last character alone.
        return text.size() == prefix.size() + 1 && text.startsWith(prefix) && text.back().isDigit();
      });
  if (all_dan) {
    std::stable_sort(cleaned.begin(), cleaned.end(), [](const QString& a, const QString& b) {
      return a.back().digitValue() < b.back().digitValue();
    });
    return cleaned;
  }
  if (std::all_of(cleaned.begin(), cleaned.end(), 计划结果显示_cpp::全是数字)) {
    std::stable_sort(cleaned.begin(), cleaned.end(), [](const QString& a, const QString& b) {
      // Compare by value without overflow: strip leading zeros first.
      auto value = [](const QString& text) {
        qsizetype start = 0;
        // Stops before the last character, so "000" becomes "0" and not an empty text.
        while (start + 1 < text.size() && text[start] == u'0') {
          ++start;
        }
        return text.mid(start);
      };
      const QString va = value(a);
      const QString vb = value(b);
      // With leading zeros gone, the longer text is the larger number, so "9" sorts before "10".
      // At equal length, text order is the same as numeric order.
      if (va.size() != vb.size()) {
        return va.size() < vb.size();
      }
      if (va != vb) {
        return va < vb;
      }
      // Equal values are told apart by their original length, which puts "7" before "07" and keeps
      // the result the same for any input order.
      if (a.size() != b.size()) {
        return a.size() < b.size();
      }
      return a < b;
    });
  }
  return cleaned;
}

QStringList 提取定位胆胆码数字列表(const QStringList& labels) {
  const QString prefix = QString::fromUtf16(计划号码::胆码前缀);
  // The set does two jobs: it drops repeated digits and hands them back in ascending order.
  std::set<QChar> digits;
  for (const QString& label : labels) {
    QString text = label.trimmed();
    if (text.startsWith(prefix)) {
      text = text.mid(prefix.size());
    }
    // An entry with any other character after the prefix is skipped whole. The entries "31", "1"
    // and "x" give "1" and "3".
    if (计划结果显示_cpp::全是数字(text)) {
      for (QChar c : text) {
        digits.insert(c);
      }
    }
  }
  QStringList out;
  for (QChar c : digits) {
    out.append(QString(c));
  }
  return out;
}

QStringList 生成定位胆结果展示号码列表(const 标准计划单& sheet) {
  const QStringList digits = 提取定位胆胆码数字列表(sheet.推荐号码列表);
  if (digits.isEmpty()) {
    return {};
  }
  const std::vector<int> positions = 清理位置索引(sheet.位置索引列表);
  // One position or none lists each digit as its own entry. Several positions give a single entry
  // that repeats the joined digits once per distinct position: digits 1 and 3 over three positions
  // become "13-13-13".
  if (positions.size() <= 1) {
    return digits;
  }
  const QString group = digits.join(QString());
  QStringList repeated;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    repeated.append(group);
  }
  return {repeated.join(u'-')};
}

QStringList 生成计划展示号码列表(const 标准计划单& sheet, 计划号码池生成器& pool) {
  const std::optional<计划玩法模板> plan_template = 计划模板(sheet);
  if (!plan_template) {
    return 排序推荐号码列表(sheet.推荐号码列表);
  }
  // Handled before the pool is asked, because this kind is shown by digits and positions and not
  // as expanded numbers.
  if (plan_template->候选种类() == 计划候选类型::定位胆) {
    return 生成定位胆结果展示号码列表(sheet);
  }
  const QStringList expanded =
      pool.展开推荐标签为直选号码(*plan_template, 计划星级数字(sheet), sheet.推荐号码列表);
  // These numbers keep the order the pool returned them in. An empty expansion goes on to the last
  // line, which shows the sheet's own labels instead.
  if (plan_template->候选种类() == 计划候选类型::不定位胆 && !expanded.isEmpty()) {
    return expanded;
  }
  return 排序推荐号码列表(expanded.isEmpty() ? sheet.推荐号码列表 : expanded);
}

QString 生成输出候选显示文本(const 标准计划单& sheet, 计划号码池生成器& pool) {
  const std::optional<计划玩法模板> plan_template = 计划模板(sheet);
  const int star = 计划星级数字(sheet);
  if (plan_template && plan_template->候选种类() == 计划候选类型::定位胆) {
    // Here the position count wins over the star number, the reverse of 计划星级数字. The floor of 1
    // keeps the one-position branch reachable for odd star values.
    const int covered_stars = std::max(
        1, sheet.位置索引列表.empty() ? star : static_cast<int>(sheet.位置索引列表.size()));
    const auto dan = static_cast<int>(sheet.推荐号码列表.size());
    // A single position has ten possible digits, so three labels read "3胆 / 10胆".
    if (covered_stars == 1) {
      return QStringLiteral("%1胆 / 10胆").arg(dan);
    }
    return QStringLiteral("%1胆 / %2/%3位置空间")
        .arg(dan)
        .arg(计划号码池生成器::计算不定位胆胆码展开注数(covered_stars, dan))
        .arg(计划号码池生成器::计算直选单式总数(covered_stars));
  }
  if (plan_template && plan_template->候选种类() == 计划候选类型::不定位胆) {
    return QStringLiteral("%1胆 / %2/%3单式")
        .arg(sheet.推荐号码列表.size())
        .arg(pool.计算推荐标签单式注数(*plan_template, star, sheet.推荐号码列表))
        .arg(计划号码池生成器::计算直选单式总数(star));
  }
  // The remaining kinds, and sheets whose template was not found, use the counts already stored on
  // the sheet.
  return QStringLiteral("%1/%2").arg(sheet.输出注数).arg(sheet.总候选注数);
}

void 整理计划单推荐号码顺序(标准计划单& sheet) {
  sheet.推荐号码列表 = 排序推荐号码列表(sheet.推荐号码列表);
  // Must follow the sort, so that the joined text and the list hold the same order.
  sheet.推荐号码文本 = sheet.推荐号码列表.join(u' ');
}

std::vector<std::pair<QString, QString>> 生成计划指标行(const 标准计划单& sheet,
                                                        const QString& output_text,
                                                        const 计划绩效& performance) {
  const auto score = static_cast<long long>(py_math::round_half_even(sheet.AI评分));
  // Row names and their order have to match 空计划指标行, so that the table keeps its layout when a plan
  // is cleared.
  return {
      {QStringLiteral("计划质量"),
       QStringLiteral("%1 · %2").arg(score).arg(格式化选号可信度(sheet.选号可信度))},
      {QStringLiteral("风险等级"), sheet.风险等级},
      {QStringLiteral("输出/候选池"), output_text},
      {QStringLiteral("周期/历史"),
       QStringLiteral("%1期 / %2轮").arg(sheet.计划周期).arg(performance.完成周期)},
      {QStringLiteral("正确率"), performance.正确率文本},
  };
}

std::vector<std::pair<QString, QString>> 空计划指标行() {
  std::vector<std::pair<QString, QString>> rows;
  for (const char16_t* name : {u"计划质量", u"风险等级", u"输出/候选池", u"周期/历史", u"正确率"}) {
    rows.emplace_back(QString::fromUtf16(name), QStringLiteral("-"));
  }
  return rows;
}

QString 生成当前计划信息摘要(const 标准计划单& sheet) {
  QString play = sheet.位置名称 + sheet.玩法类型;
  play.remove(u' ');
  // A stored count of zero is taken as not set, and the number of labels is shown instead.
  const int count =
      sheet.输出注数 != 0 ? sheet.输出注数 : static_cast<int>(sheet.推荐号码列表.size());
  return QStringLiteral("%1-%2-%3注-%4期计划")
      .arg(sheet.彩种名称, play)
      .arg(count)
      .arg(sheet.计划周期);
}

QString 生成当前计划状态摘要(const 计划绩效& p) {
  // Each arg call fills the lowest marker still left, so the calls below must stay in the order of
  // the numbers in the text.
  return QStringLiteral(
             "已完成%1个周期，正确率%2，错误%3个，最大连对%4个，当前连对%5个，"
             "最大连错%6个，当前连错%7个")
      .arg(p.完成周期)
      .arg(p.正确率文本)
      .arg(p.错误次数)
      .arg(p.最大连对)
      .arg(p.当前连对)
      .arg(p.最大连错)
      .arg(p.当前连错);
}

QString 生成当前预测周期文本(const 计划页签* tab, const std::optional<标准计划单>& sheet) {
  if (tab == nullptr || !sheet) {
    return QStringLiteral("-");
  }
  // The first round still waiting for its draw, and itself waiting or running, names the period.
  // The index is zero-based, so slot 2 shows "第3期".
  for (std::size_t i = 0; i < tab->追号轮次列表.size(); ++i) {
    const 追号轮次& round = tab->追号轮次列表[i];
    if (round.命中结果 == 轮次命中结果::待开奖 &&
        (round.追号状态 == 轮次追号状态::等待 || round.追号状态 == 轮次追号状态::进行中)) {
      return QStringLiteral("第%1期").arg(i + 1);
    }
  }
  // With no such round, the tab's own index is used, clamped to the plan's length: index 5 in a
  // 3-period plan shows "第3期". The inner max keeps the upper bound at 1 or more, as std::clamp
  // needs bounds in order.
  const int n = std::clamp(tab->当前轮次索引 + 1, 1, std::max(1, sheet->计划周期));
  return QStringLiteral("第%1期").arg(n);
}

QString 生成当前计划文本(const 标准计划单& sheet, const 计划页签* tab,
                         const QString& display_text) {
  const QString numbers = sheet.取号文本();
  // The tab's live state wins over the status text on the sheet, which is used only when there is
  // no tab.
  const QString status = tab != nullptr ? 方案状态文本(tab->方案状态) : sheet.计划状态;
  const QString rule =
      tab != nullptr ? tab->停止规则 : QStringLiteral("命中即停，周期结束自动结束");
  return QStringList{
      QStringLiteral("%1 %2%3%4").arg(sheet.彩种名称, sheet.星级, sheet.位置名称, sheet.玩法类型),
      QStringLiteral("计划期号：%1 - %2").arg(sheet.起始期号, sheet.截止期号),
      QStringLiteral("追号周期：%1期（%2）").arg(sheet.计划周期).arg(sheet.计划周期来源),
      QStringLiteral("当前推荐标签：") + numbers,
      QStringLiteral("计划号码：") + (display_text.isEmpty() ? numbers : display_text),
      QStringLiteral("命中规则：") + sheet.命中规则,
      QStringLiteral("方案状态：") + status,
      QStringLiteral("停止规则：") + rule,
      QStringLiteral("提示：本计划仅用于数据观察，不承诺中奖。"),
  }
      .join(u'\n');
}

页签方案状态 生成计划运行状态(const std::optional<标准计划单>& sheet) {
  if (!sheet) {
    return 页签方案状态::等待自动分析;
  }
  // Any status that does not parse as 正式候选 gives a plan that is only observed. The running state
  // has a further effect: 应用生成结果 queues automatic group sending for it.
  return 解析计划状态(sheet->计划状态) == 计划状态类别::正式候选 ? 页签方案状态::运行中
                                                                 : 页签方案状态::观察中;
}

QString 计划结果颜色(const QString& result) {
  // Tests the first character only, so a result with more text after it still gets its colour. The
  // waiting texts below must match in full.
  if (result.startsWith(u'中')) {
    return 主题配置::成功色;
  }
  if (result.startsWith(u'挂')) {
    return 主题配置::错误色;
  }
  if (result == QStringLiteral("待开奖") || result == QStringLiteral("进行中")) {
    return 主题配置::主色浅;
  }
  return 主题配置::次要文本色;
}

QString 命中结果颜色(const QString& result) {
  if (result == QStringLiteral("命中")) {
    return 主题配置::成功色;
  }
  return result == QStringLiteral("未中") ? 主题配置::错误色 : 主题配置::次要文本色;
}

QString 追号状态颜色(const QString& status) {
  static const QStringList running = {QStringLiteral("已送入智能投注"), QStringLiteral("进行中"),
                                      QStringLiteral("已添加至智能投注")};
  static const QStringList done = {QStringLiteral("已保存"), QStringLiteral("已停止"),
                                   QStringLiteral("已命中停止")};
  static const QStringList waiting = {QStringLiteral("暂停"), QStringLiteral("等待")};
  static const QStringList ended = {QStringLiteral("已结束"), QStringLiteral("已挂单结束")};
  // The four lists share no text, so the order of these tests does not affect the colour.
  if (running.contains(status)) {
    return 主题配置::主色浅;
  }
  if (done.contains(status)) {
    return 主题配置::成功色;
  }
  if (waiting.contains(status)) {
    return 主题配置::警告色;
  }
  return ended.contains(status) ? 主题配置::错误色 : 主题配置::次要文本色;
}

QString AI评分颜色(double score) {
  // Tested from the top down with inclusive bounds: 85 is the success colour, 84.9 the light
  // primary, 55 still the warning colour, and anything lower the error colour.
  if (score >= 85) {
    return 主题配置::成功色;
  }
  if (score >= 70) {
    return 主题配置::主色浅;
  }
  return score >= 55 ? 主题配置::警告色 : 主题配置::错误色;
}

QString 风险颜色(const QString& risk) {
  if (risk == QStringLiteral("低")) {
    return 主题配置::成功色;
  }
  // Here "中" is the middle risk level and not a hit as in 计划结果颜色, hence the warning colour.
  if (risk == QStringLiteral("中")) {
    return 主题配置::警告色;
  }
  return risk == QStringLiteral("高") ? 主题配置::错误色 : 主题配置::次要文本色;
}

QString 缩略文本(const QString& text, int limit) {
  // Characters are code points, so a surrogate pair is never split. Only
  // the head is counted: the text may be a whole package of numbers.
  qsizetype end = 0;
  int points = 0;
  while (end < text.size() && points < limit) {
    // A surrogate pair moves the position by two units but counts as one character.
    end +=
        text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate()
            ? 2
            : 1;
    ++points;
  }
  // Reaching the end means the text fits and gets no dots. "abcdef" with a limit of 3 becomes
  // "abc...".
  if (end >= text.size()) {
    return text;
  }
  return text.left(end) + QStringLiteral("...");
}

}  // namespace 计划结果显示
