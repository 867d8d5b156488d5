/*
 * Holds the index at which the base numbers are rotated before splitting, and changes it by
 * automatic choice or by manual moves. The automatic choice turns past draws into indexes in the
 * base, scores candidate starts by how evenly those indexes fill the buckets, and returns a result
 * without touching the object. Applying that result is a separate step, so the calculation can run
 * in the background. Manual moves walk a history of starts and extend it at either end with
 * hash-derived ones; a changed scene signature begins a new history from the current start.
 */
#include "界面模块/黄金分割/黄金分割起点.h"

#include "common/utf8.h"
#include "common/取消令牌.h"
#include "数据模块/彩票分类规则计算器.h"
#include "界面模块/黄金分割/黄金分割分桶.h"

#include <QCryptographicHash>
#include <QHash>

#include <algorithm>
#include <set>

namespace 黄金分割起点 {

// Characters at each end of the box text that enter the signature.
constexpr qsizetype 签名端字符数 = 160;
// After this many rejected digests, 生成探索候选 gives up on hashing and walks in fixed steps, so a move
// always ends.
constexpr int 每跳摘要次数 = 128;
constexpr int 近期边界样本数 = 80;
constexpr long long 回退步数上限 = 2000;

// "7" with three positions becomes "007"; a number already long enough is left as it is.
QString 补零(QString number, int 位置数量) {
  while (number.size() < 位置数量) number.prepend(QLatin1Char('0'));
  return number;
}

QByteArray 摘要(const QString& 文本) {
  return QCryptographicHash::hash(utf8::encodable_bytes(文本), QCryptographicHash::Sha256);
}

long long 取模(long long value, long long range) {
  // The C++ remainder keeps the sign of the dividend: -3 in a range of 10 gives -3, moved here to
  // 7. The range must be above zero.
  const long long r = value % range;
  return r < 0 ? r + range : r;
}

}  // namespace 黄金分割起点

QString 黄金起点动作文本(黄金起点动作 动作) {
  switch (动作) {
    case 黄金起点动作::手动探索:
      return QStringLiteral("手动探索");
    case 黄金起点动作::手动反向探索:
      return QStringLiteral("手动反向探索");
    case 黄金起点动作::手动回到上一跳:
      return QStringLiteral("手动回到上一跳");
    case 黄金起点动作::手动回到下一跳:
      return QStringLiteral("手动回到下一跳");
  }
  return {};
}

void 黄金分割起点控制::说明手动起点() {
  // Fills in only a missing text, so the fuller wording left by a move or reset survives, and
  // start 0 is not mentioned.
  if (m_手动文本.isEmpty() && m_起点 != 0) {
    m_手动文本 = QStringLiteral("，手动起点第%1注").arg(m_起点 + 1);
  }
}

void 黄金分割起点控制::重置() {
  m_起点 = 0;
  m_自动文本.clear();
  m_手动文本.clear();
  重置历史();
}

void 黄金分割起点控制::重置历史() {
  m_历史.clear();
  // -1 marks an empty history; the next move rebuilds it in 确保历史 before indexing.
  m_历史索引 = -1;
  m_探索序号 = 0;
  m_签名.clear();
}

void 黄金分割起点控制::自动优选(const QStringList& 基础号码, int 分割数, int 位置数量,
                                const std::vector<int>& 位置索引列表, int 期数,
                                const 黄金开奖读取函数& 读取) {
  // The blocking form: same calculation and same application, with a token that never cancels.
  应用自动优选(计算自动优选(基础号码, 分割数, 位置数量, 位置索引列表, 期数, m_起点, 读取,
                            取消令牌::永不取消()));
}

黄金自动优选结果 黄金分割起点控制::计算自动优选(const QStringList& 基础号码, int 分割数,
                                                int 位置数量, const std::vector<int>& 位置索引列表,
                                                int 期数, long long 当前起点,
                                                const 黄金开奖读取函数& 读取,
                                                const 取消令牌& 令牌) {
  using 结论 = 黄金自动优选结论;
  if (基础号码.size() <= 1 || 分割数 <= 1) return {结论::基础过小, 0, 0};
  // A period count of 0 or less means the full 样本期数; a larger count is capped to it.
  const int sample = std::max(1, std::min(样本期数, 期数 > 0 ? 期数 : 样本期数));
  std::optional<std::vector<开奖数据行>> rows = 读取 ? 读取(sample) : std::nullopt;
  // A failed read returns the caller's start, while too few samples below return 0. Cancellation
  // is tested after the read, which may have taken long, and again before scoring.
  if (!rows) return {结论::读取失败, 当前起点, 0};
  if (令牌.已取消()) throw 任务已取消();
  const std::vector<long long> indexes = 提取历史索引(*rows, 基础号码, 位置数量, 位置索引列表);
  // The minimum follows the bucket count between 4 and 10: 2 buckets need 4 samples, 5 need 5, and
  // 20 need 10.
  const auto least = static_cast<size_t>(std::max(4, std::min(分割数, 10)));
  if (indexes.size() < least) return {结论::样本不足, 0, static_cast<long long>(indexes.size())};
  if (令牌.已取消()) throw 任务已取消();
  const long long total = 基础号码.size();
  const long long start =
      黄金分割起点::取模(计算自动优选起点(indexes, total, 分割数, 当前起点), total);
  return {结论::已选起点, start, static_cast<long long>(indexes.size())};
}

void 黄金分割起点控制::应用自动优选(const 黄金自动优选结果& 结果) {
  // An automatic choice breaks the manual path, so earlier jumps can no longer be stepped back to.
  // On a failed read m_起点 itself is left alone.
  重置历史();
  switch (结果.结论) {
    case 黄金自动优选结论::基础过小:
      m_起点 = 0;
      m_自动文本 = QStringLiteral("，自动起点第1注");
      return;
    case 黄金自动优选结论::读取失败:
      m_自动文本 = QStringLiteral("，自动优选暂不可用，按当前起点");
      return;
    case 黄金自动优选结论::样本不足:
      m_起点 = 0;
      m_自动文本 = QStringLiteral("，样本不足按第1注");
      return;
    case 黄金自动优选结论::已选起点:
      m_起点 = 结果.起点;
      m_自动文本 = QStringLiteral("，自动起点第%1注，样本%2期").arg(m_起点 + 1).arg(结果.样本数);
      return;
  }
}

std::vector<long long> 黄金分割起点控制::提取历史索引(const std::vector<开奖数据行>& 开奖数据列表,
                                                      const QStringList& 基础号码, int 位置数量,
                                                      const std::vector<int>& 位置索引列表) {
  QHash<QString, long long> first;
  for (qsizetype i = 0; i < 基础号码.size(); ++i) {
    const QString key = 黄金分割起点::补零(基础号码[i], 位置数量);
    // A duplicate number keeps its first index.
    if (!first.contains(key)) first.insert(key, i);
  }
  std::vector<long long> out;
  for (const 开奖数据行& row : 开奖数据列表) {
    if (row.开奖号码.trimmed().isEmpty()) continue;
    const QString number = 黄金分割起点::补零(
        彩票分类规则计算器::按位置筛选号码(row.开奖号码, 位置索引列表), 位置数量);
    const auto it = first.constFind(number);
    // Draws outside the base are skipped, so the result can be shorter than the draw list. Row
    // order is kept, because scoring treats the front as the recent end.
    if (it != first.constEnd()) out.push_back(*it);
  }
  return out;
}

long long 黄金分割起点控制::计算自动优选起点(const std::vector<long long>& 索引列表, long long 总数,
                                             int 分割数, long long 当前起点) {
  const std::vector<long long> ends = 黄金分割::分桶边界列表(总数, 分割数);
  const long long recent =
      std::min<long long>(近期样本期数, static_cast<long long>(索引列表.size()));
  std::optional<std::array<long long, 4>> best;
  for (long long start : 候选起点列表(总数, 索引列表, ends, 当前起点)) {
    const auto score = 评分(start, 索引列表, 总数, 分割数, ends, recent);
    // Arrays compare element by element: total score, then spread, then deviation, then the start
    // itself. Equal scores therefore go to the lowest start, and the result is repeatable.
    if (!best || score < *best) best = score;
  }
  return best ? (*best)[3] : 0;
}

std::vector<long long> 黄金分割起点控制::候选起点列表(long long 总数,
                                                      const std::vector<long long>& 索引列表,
                                                      const std::vector<long long>& 分桶边界,
                                                      long long 当前起点) {
  std::vector<long long> out;
  if (总数 <= 0) return out;
  // A small base has every start scored; a larger one gets an even grid plus starts near the
  // points where the score can change.
  if (总数 <= 完整评估上限) {
    out.reserve(static_cast<size_t>(总数));
    for (long long s = 0; s < 总数; ++s) out.push_back(s);
    return out;
  }
  std::set<long long> starts;
  // Integer division can give more grid points than 候选上限: a total just under twice the limit still
  // has step 1.
  const long long step = std::max(1LL, 总数 / 候选上限);
  for (long long s = 0; s < 总数; s += step) starts.insert(s);
  starts.insert(0);
  starts.insert(黄金分割起点::取模(当前起点, 总数));
  std::vector<long long> boundaries{0};
  boundaries.insert(boundaries.end(), 分桶边界.begin(), 分桶边界.end());
  const size_t newest = std::min<size_t>(黄金分割起点::近期边界样本数, 索引列表.size());
  for (size_t i = 0; i < newest; ++i) {
    for (long long b : boundaries) {
      for (long long offset : {-1LL, 0LL, 1LL}) {
        // Start index - b puts that draw exactly on boundary b, and the offsets try both sides.
        // For index 130, boundary 20000 and total 100000, -19870 wraps to 80130, so 80129 to 80131
        // are added.
        starts.insert(黄金分割起点::取模(索引列表[i] - b + offset, 总数));
      }
    }
  }
  return {starts.begin(), starts.end()};
}

std::array<long long, 4> 黄金分割起点控制::评分(long long 起点,
                                                const std::vector<long long>& 索引列表,
                                                long long 总数, int 分割数,
                                                const std::vector<long long>& 分桶边界,
                                                long long 近期数量) {
  const auto buckets = static_cast<size_t>(std::max(1, 分割数));
  std::vector<long long> counts(buckets, 0);
  std::vector<long long> recent(buckets, 0);
  std::vector<long long> omission(buckets, -1);
  for (size_t o = 0; o < 索引列表.size(); ++o) {
    const auto j = static_cast<size_t>(std::min<int>(
        黄金分割::定位分桶索引(索引列表[o], 起点, 总数, 分桶边界), static_cast<int>(buckets) - 1));
    ++counts[j];
    if (static_cast<long long>(o) < 近期数量) ++recent[j];
    // Records the first, most recent position at which a bucket was hit, which is how many samples
    // it has been missing; -1 remains if it never was.
    if (omission[j] < 0) omission[j] = static_cast<long long>(o);
  }
  const auto h = static_cast<long long>(索引列表.size());
  long long overall = 0;
  long long recent_imbalance = 0;
  long long deviation = 0;
  long long lo = 0;
  long long hi = 0;
  for (size_t j = 0; j < buckets; ++j) {
    // Distance from an even share, scaled by the bucket count to stay in integers. With 10 samples
    // and 5 buckets, 3 hits give 3 * 5 - 10 = 5, and 2 hits give 0.
    const long long d = counts[j] * 分割数 - h;
    const long long rd = recent[j] * 分割数 - 近期数量;
    overall += d * d;
    recent_imbalance += rd * rd;
    deviation = std::max(deviation, d < 0 ? -d : d);
    const long long om = omission[j] < 0 ? h : omission[j];
    lo = j == 0 ? om : std::min(lo, om);
    hi = j == 0 ? om : std::max(hi, om);
  }
  const long long spread = hi - lo;
  // Lower is better, and recent imbalance weighs four times. For two buckets hit in the order 0,
  // 0, 1, 0, all recent, both imbalances are 8 and the spread is 2, so the score is 4 * 8 + 8 + 2
  // * 2 = 44.
  return {4 * recent_imbalance + overall + 分割数 * spread, spread, deviation, 起点};
}

黄金起点跳动 黄金分割起点控制::移动(int 方向, const 黄金起点场景& 场景) {
  const long long range = std::max(1LL, 场景.范围);
  确保历史(场景);
  // 确保历史 has just guaranteed a non-empty list and a valid index, so this access is in range.
  const long long old_start = m_历史[static_cast<size_t>(m_历史索引)];
  const int n = std::max(2, 黄金分割::解析规则文本(场景.规则).first);
  黄金起点动作 action;
  // Only the sign of the direction counts, and zero goes backwards. From history [0], forward adds
  // a start, back returns to 0, and forward again revisits the added start instead of drawing
  // another.
  if (方向 > 0) {
    if (m_历史索引 + 1 < static_cast<int>(m_历史.size())) {
      ++m_历史索引;
      action = 黄金起点动作::手动回到下一跳;
    } else {
      m_历史.push_back(生成探索候选(old_start, range, 1, n));
      m_历史索引 = static_cast<int>(m_历史.size()) - 1;
      action = 黄金起点动作::手动探索;
    }
  } else if (m_历史索引 > 0) {
    --m_历史索引;
    action = 黄金起点动作::手动回到上一跳;
  } else {
    // Inserting at the front shifts the older entries up, so index 0 is the new start and a
    // forward move returns to the old one.
    m_历史.insert(m_历史.begin(), 生成探索候选(old_start, range, -1, n));
    m_历史索引 = 0;
    action = 黄金起点动作::手动反向探索;
  }
  const long long start = 黄金分割起点::取模(m_历史[static_cast<size_t>(m_历史索引)], range);
  const long long jump = 黄金分割::环形距离(old_start, start, range);
  m_起点 = start;
  m_自动文本.clear();
  m_手动文本 = QStringLiteral("，%1第%2注，本次跳动%3注")
                   .arg(黄金起点动作文本(action))
                   .arg(start + 1)
                   .arg(jump);
  return {action, jump};
}

void 黄金分割起点控制::回到第一注() {
  m_起点 = 0;
  重置历史();
  m_自动文本.clear();
  m_手动文本 = QStringLiteral("，手动回到第1注");
}

QString 黄金分割起点控制::场景签名(const 黄金起点场景& 场景) {
  const QString& box = 场景.大底文本;
  // The box text is represented by its length and both ends, which keeps the hashed material short
  // for very large boxes.
  const QStringList parts{QString::number(场景.星级),
                          场景.位置名称,
                          场景.规则,
                          场景.大底来源名称,
                          QString::number(场景.范围),
                          QString::number(utf8::code_point_count(box)),
                          utf8::left_code_points(box, 黄金分割起点::签名端字符数),
                          utf8::right_code_points(box, 黄金分割起点::签名端字符数)};
  return QString::fromLatin1(黄金分割起点::摘要(parts.join(QLatin1Char('|'))).toHex());
}

void 黄金分割起点控制::确保历史(const 黄金起点场景& 场景) {
  const long long range = std::max(1LL, 场景.范围);
  const QString signature = 场景签名(场景);
  if (signature != m_签名 || m_历史.empty() || m_历史索引 < 0 ||
      m_历史索引 >= static_cast<int>(m_历史.size())) {
    // The new history has one entry, the current start, so starts explored for another scene
    // cannot be reached from here.
    m_历史 = {黄金分割起点::取模(m_起点, range)};
    m_历史索引 = 0;
    m_探索序号 = 0;
    m_签名 = signature;
  }
}

long long 黄金分割起点控制::生成探索候选(long long 当前, long long 范围, int 方向, int 分割数) {
  if (范围 <= 1) return 0;
  const int n = std::max(2, 分割数);
  // Smallest jump accepted from a digest: a range of 1000 with 5 buckets gives 1000 / 15 = 66.
  const long long least = std::max(1LL, 范围 / std::max(2, 3 * n));
  std::set<long long> used;
  for (long long h : m_历史) used.insert(黄金分割起点::取模(h, 范围));
  // Once every start in the range has been visited, repeats are allowed; otherwise no candidate
  // could pass.
  const bool all_used = static_cast<long long>(used.size()) >= 范围;
  const int d = 方向 >= 0 ? 1 : -1;
  for (int draw = 0; draw < 黄金分割起点::每跳摘要次数; ++draw) {
    // The counter runs on across moves, so each digest has fresh input, yet the same scene and the
    // same moves give the same starts.
    ++m_探索序号;
    const QString material =
        QStringLiteral("%1|%2|%3|%4|%5").arg(m_签名).arg(m_探索序号).arg(d).arg(当前).arg(范围);
    const QByteArray digest = 黄金分割起点::摘要(material);
    quint64 value = 0;
    for (int i = 0; i < 8; ++i) value = (value << 8) | static_cast<unsigned char>(digest[i]);
    // Reduced while still unsigned, so a digest with its top bit set cannot give a negative
    // candidate.
    const auto candidate = static_cast<long long>(value % static_cast<quint64>(范围));
    if (candidate == 当前) continue;
    if (used.contains(candidate) && !all_used) continue;
    if (黄金分割::环形距离(candidate, 当前, 范围) < least) continue;
    return candidate;
  }
  // The fallback for 1000 numbers and 5 buckets steps by max(66, 200) = 200, so forward from 900
  // wraps to 100. Used starts are then passed in steps of 66.
  const long long step = std::max(least, 范围 / std::max(2, n));
  long long candidate = 黄金分割起点::取模(当前 + d * step, 范围);
  const long long tries = std::min(范围, 黄金分割起点::回退步数上限);
  for (long long t = 0; t < tries; ++t) {
    if (!used.contains(candidate) || all_used) return candidate;
    candidate = 黄金分割起点::取模(candidate + d * std::max(1LL, least), 范围);
  }
  // Reached when the bounded walk met only used starts; the last one is returned, so a repeat is
  // possible here.
  return candidate;
}
