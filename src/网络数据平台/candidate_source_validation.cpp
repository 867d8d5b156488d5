/*
 * Checks TRON sources by finding the block that belongs to a draw and returning its height, hash
 * and time as a passed result. validate_tron_block turns the draw into a target time and looks in
 * the node's latest batch, then, unless the settings stop it there, searches by block number.
 * validate_tron_fixed_transfer filters Tronscan transfers between two fixed addresses down to the
 * draw's own and asks a full node for the block holding it. Failures are raised as 候选来源验收错误, not
 * returned with a failed status. The block search keeps its cache for one call, so checks share no
 * block data.
 */
#include "网络数据平台/candidate_source_validation.h"

#include "网络数据平台/candidate_source_requests.h"
#include "网络数据平台/issue_sequence.h"

#include <algorithm>
#include <map>
#include <optional>

using namespace 候选来源请求;

// validate_tron_fixed_transfer refuses a code missing from this list before it sends any request.
const QStringList& CandidateSourceValidator::HASH_TRANSFER_CODES() {
  static const QStringList codes{QStringLiteral("hash_3fc"), QStringLiteral("hash_5fc"),
                                 QStringLiteral("hash_ffc")};
  return codes;
}

const QStringList& CandidateSourceValidator::TRON_FULL_NODE_URLS() {
  static const QStringList urls{QString::fromLatin1(TRONGRID_FULL_NODE_URL)};
  return urls;
}

// Where this list serves as a pool it is tried from the front, so a later entry is asked only
// after those before it failed.
const QStringList& CandidateSourceValidator::BNB_CHAIN_RPC_URLS() {
  static const QStringList urls{
      QStringLiteral("https://bsc-dataseed.bnbchain.org"),
      QStringLiteral("https://bsc-dataseed1.bnbchain.org"),
      QStringLiteral("https://bsc-dataseed2.bnbchain.org"),
      QStringLiteral("https://bsc-dataseed3.bnbchain.org"),
      QStringLiteral("https://bsc-dataseed4.bnbchain.org"),
      QStringLiteral("https://bsc-dataseed.binance.org"),
      QStringLiteral("https://bsc-rpc.publicnode.com"),
  };
  return urls;
}

// Delegates so that the timeout floor below holds for both constructors.
CandidateSourceValidator::CandidateSourceValidator(double timeout_seconds, QString ethereum_rpc_url,
                                                   bool tron_recent_batch_only)
    : CandidateSourceValidator(
          Settings{timeout_seconds, std::move(ethereum_rpc_url), tron_recent_batch_only, {}}) {}

CandidateSourceValidator::CandidateSourceValidator(Settings settings)
    : m_settings(std::move(settings)) {
  // The same one-second floor as in make_request: 0 or a negative value becomes 1.0.
  m_settings.timeout_seconds = std::max(1.0, m_settings.timeout_seconds);
}

// An address given in the settings wins over the environment. With neither set the text is empty,
// which callers must be ready for.
QString CandidateSourceValidator::ethereum_rpc_url() const {
  const QString given = m_settings.ethereum_rpc_url.trimmed();
  return given.isEmpty() ? qEnvironmentVariable("VELQUA_ETHEREUM_RPC_URL").trimmed() : given;
}

namespace {

// A blank first variable counts as unset. The value comes back untrimmed, which is enough for
// 合并线路, as it trims each part.
QString env_or(const char* first, const char* second) {
  const QString value = qEnvironmentVariable(first);
  return value.trimmed().isEmpty() ? qEnvironmentVariable(second) : value;
}

struct tron_block {
  qint64 number = 0;
  QString id;
  // Milliseconds since the epoch, the unit 目标时间毫秒 returns, so the two compare directly.
  qint64 time_ms = 0;
};

// A block answer read strictly: the block id is the answer's "blockID" only;
// the transaction-trie root names the block's transactions, not the block.
tron_block read_block(const json& answer) {
  if (!answer.is_object()) 失败(QStringLiteral("TRON 响应不是对象"));
  // 成员 gives null for anything missing, so a lost header and a lost raw_data end in the same
  // failure.
  const json raw = 成员(成员(answer, "block_header"), "raw_data");
  if (!raw.is_object()) 失败(QStringLiteral("TRON 响应中没有 block_header.raw_data"));
  const auto number = 整数值(成员(raw, "number"));
  const QString id = 文本值(成员(answer, "blockID")).trimmed();
  const auto time = 整数值(成员(raw, "timestamp"));
  // Number and time are tested for presence, not value, because height 0 is a valid block.
  if (!number || id.isEmpty() || !time) 失败(QStringLiteral("TRON 区块缺少高度或哈希"));
  return {*number, id, *time};
}

// For places where one unreadable block must not end the whole search; it turns the failure of
// read_block into no value.
std::optional<tron_block> try_read_block(const json& answer) {
  try {
    return read_block(answer);
  } catch (const 候选来源验收错误&) {
    return std::nullopt;
  }
}

// Keeps the serving address with its block, because the pool may answer from a different member on
// each read and the result names the one that supplied the chosen block.
struct located_block {
  QString address;
  tron_block block;
};

// Latest batch: the window of recent blocks the full node hands out at once.
std::optional<located_block> find_in_latest_batch(const QStringList& pool, qint64 target,
                                                  const 请求设置& settings) {
  // Twelve blocks at about three seconds each cover roughly the last 36 seconds, so older draws go
  // on to the search by number.
  constexpr int kWindow = std::clamp(12, 2, 50);
  线路应答 answer;
  try {
    answer = 波场POST(pool, QStringLiteral("/wallet/getblockbylatestnum"), json{{"num", kWindow}},
                      settings);
  } catch (const 任务已取消&) {
    // Cancellation must end the whole check, not just this first attempt.
    throw;
  } catch (const 候选来源验收错误&) {
    return std::nullopt;  // the precise search (or the batch-only error) follows
  }
  // The list may be the answer itself or sit under "block" or "blocks", tried in that order.
  json list = answer.应答;
  if (!list.is_array()) {
    list = 成员(answer.应答, "block");
    if (!list.is_array()) list = 成员(answer.应答, "blocks");
  }
  if (!list.is_array()) return std::nullopt;
  std::vector<tron_block> blocks;
  for (const json& element : list) {
    // Unreadable entries are dropped, and the rest of the batch stays usable.
    if (auto block = try_read_block(element)) blocks.push_back(std::move(*block));
  }
  // The search below needs ascending times and doesn't rely on the order of the answer; height
  // settles equal times.
  std::sort(blocks.begin(), blocks.end(), [](const tron_block& a, const tron_block& b) {
    return std::tie(a.time_ms, a.number) < std::tie(b.time_ms, b.number);
  });
  // For a target of 12:05:03 and blocks at :00, :03 and :06, the one at :03 is taken. A batch that
  // begins at :06 gives no result.
  const auto it = std::find_if(blocks.begin(), blocks.end(),
                               [&](const tron_block& b) { return b.time_ms >= target; });
  // A first block already past the target says nothing about earlier ones.
  if (it == blocks.end() || (it == blocks.begin() && it->time_ms > target)) return std::nullopt;
  return located_block{answer.地址, *it};
}

// The precise search over block numbers, with a per-call cache.
class block_search {
 public:
  // Pool and settings are kept as references, so both must outlive the search; validate_tron_block
  // builds and runs it in one statement.
  block_search(const QStringList& pool, qint64 target, const 请求设置& settings)
      : m_pool(pool), m_target(target), m_settings(settings) {}

  // Estimates the height from the newest block's time, walks away from it in doubling steps until
  // the target is bracketed, then halves the bracket. A plain scan around the estimate follows if
  // that finds nothing.
  located_block run() {
    const 线路应答 now = 波场GET(m_pool, QStringLiteral("/wallet/getnowblock"), m_settings);
    const tron_block latest = read_block(now.应答);
    // If even the newest block is too early, the draw's block isn't there yet and no search could
    // find it.
    if (latest.time_ms < m_target) {
      失败(QStringLiteral("TRON 最新区块时间仍早于目标开奖时间，请稍后重试。"));
    }
    // Must be set before the first read, which clamps heights to it; left at 0, each read would
    // ask for block 0.
    m_latest = latest.number;
    // Stores the newest block so that a later read of that height costs no request.
    m_cache[latest.number] = {now.地址, latest};
    // TRON aims at one block every three seconds. With the newest block 1000 lying 90 seconds past
    // the target, the gap is 30 and the estimate 970. Missed slots make the true block lie higher,
    // which the walk corrects.
    const qint64 gap =
        std::max<qint64>(0, qRound64(static_cast<double>(latest.time_ms - m_target) / 3000.0));
    const qint64 estimate = std::clamp<qint64>(m_latest - gap, 0, m_latest);
    // An unreadable estimate gives the walks no starting side, so control drops to the scan.
    if (const auto first = read(estimate)) {
      if (auto found = first->block.time_ms >= m_target ? walk_down(estimate) : walk_up(estimate)) {
        return *found;
      }
    }
    // For estimate 970 and newest block 1000 this covers 958 to 1000; the ends are held within the
    // chain.
    for (qint64 n = std::max<qint64>(0, estimate - 12); n <= std::min(m_latest, estimate + 30);
         ++n) {
      if (const auto block = read(n); block && block->block.time_ms >= m_target) return *block;
    }
    失败(QStringLiteral("TRON 目标时间附近没有返回有效区块。"));
  }

 private:
  bool at_or_after(const located_block& b) const { return b.block.time_ms >= m_target; }

  // An answer without a readable block gives no value, but a pool that fails altogether still
  // raises, as the request lies outside try_read_block.
  std::optional<located_block> read(qint64 n) {
    n = std::clamp<qint64>(n, 0, m_latest);
    if (const auto it = m_cache.find(n); it != m_cache.end()) return it->second;
    const 线路应答 answer =
        波场POST(m_pool, QStringLiteral("/wallet/getblockbynum"), json{{"num", n}}, m_settings);
    auto block = try_read_block(answer.应答);
    if (!block) return std::nullopt;  // a gap in the node's data, not cached
    located_block found{answer.地址, std::move(*block)};
    m_cache[n] = found;
    return found;
  }

  // Entered with the estimate at or after the target. The stride doubles from the last such block,
  // so 970 is followed by 969, 967 and 963, until a block before the target closes the bracket.
  std::optional<located_block> walk_down(qint64 estimate) {
    qint64 high = estimate;
    qint64 step = 1;
    while (high - step >= 0) {
      const qint64 low = high - step;
      const auto block = read(low);
      if (!block) break;
      if (!at_or_after(*block)) {
        if (auto found = between(low, high)) return found;
        break;
      }
      high = low;
      step *= 2;
    }
    // high is the lowest block this walk has seen at or after the target, so the read is served
    // from the cache.
    return read(high);
  }

  // Entered with the estimate before the target; from 970 it reads 971, 973 and 977 until one lies
  // at or after it.
  std::optional<located_block> walk_up(qint64 estimate) {
    qint64 low = estimate;
    qint64 step = 1;
    while (low + step <= m_latest) {
      const auto block = read(low + step);
      if (!block) {
        // low stays put, since it must remain a block known to lie before the target; only the
        // stride grows.
        step *= 2;
        continue;
      }
      if (at_or_after(*block)) return between(low, low + step);
      low += step;
      step *= 2;
    }
    // The next stride would pass the newest block; run then falls back to its scan.
    return std::nullopt;
  }

  // `low` is known to be before the target.
  std::optional<located_block> between(qint64 low, qint64 high) {
    high = std::clamp(high, low, m_latest);
    auto best = read(high);
    // Halving needs a proven block at the upper end to start from.
    if (!best || !at_or_after(*best)) return std::nullopt;
    qint64 lo = low + 1;
    qint64 hi = high;
    // Halves towards the lowest block at or after the target. With low 960, high 968 and the
    // answer at 963, it reads 964, 962 and 963.
    while (lo <= hi) {
      const qint64 middle = lo + (hi - lo) / 2;
      const auto block = read(middle);
      if (block && at_or_after(*block)) {
        best = block;
        hi = middle - 1;
      } else {
        lo = middle + 1;
      }
    }
    // A missing middle sends the halving upwards past blocks it never saw;
    // step down over gaps until a block before the target proves the answer,
    // so a later block's hash is never taken for the draw.
    for (qint64 n = best->block.number - 1; n > low; --n) {
      // Without gaps this costs no request: the block below best is either low itself, which ends
      // the loop, or was read and cached during the halving.
      const auto block = read(n);
      if (!block) continue;
      if (!at_or_after(*block)) break;
      best = block;
    }
    return best;
  }

  const QStringList& m_pool;
  qint64 m_target;
  const 请求设置& m_settings;
  qint64 m_latest = 0;
  std::map<qint64, located_block> m_cache;
};

// Goes through the shared unit rule, so the value must exceed 10^10 to be read as milliseconds, as
// present-day block times do.
QString utc_text_ms(qint64 ms) { return UTC时间文本(json(ms)); }

// The period a hash-series transfer amount ends with: the daily period, else
// the issue's last four digits, zero-padded to four.
QString amount_tail(const QString& code, const QString& issue) {
  if (const auto parsed = issue_sequence::parse_daily_period_issue(code, issue)) {
    // Period 7 gives "0007".
    return QStringLiteral("%1").arg(parsed->period, 4, 10, QLatin1Char('0'));
  }
  QString digits;
  for (const QChar c : issue) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
  }
  // An empty tail matches no amount, so an issue without digits ends in a failure instead of
  // accepting some transfer.
  if (digits.isEmpty()) return {};
  // Digits "202401020815" give "0815", and "95" gives "0095".
  return digits.right(4).rightJustified(4, QLatin1Char('0'));
}

QString without_trailing_zeros(QString text) {
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  // All zeros become "0", not empty text, because endsWith would accept an empty tail for any
  // amount.
  return text.isEmpty() ? QStringLiteral("0") : text;
}

bool amount_matches(const QString& amount, const QString& tail) {
  // Without a tail or an amount there is nothing to compare, so the row is refused.
  if (tail.isEmpty() || amount.isEmpty()) return false;
  for (const QChar c : amount) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  }
  // The fractional TRX part: the last six digits of the amount in sun.
  const QString fraction =
      without_trailing_zeros(amount.right(6).rightJustified(6, QLatin1Char('0')));
  // Amount 1000815 has the fraction "000815", which ends with "0815". Amount 1001440 is cut to
  // "00144", so the tail "1440" is also tried without its zero, as "144".
  return fraction.endsWith(tail) || fraction.endsWith(without_trailing_zeros(tail));
}

// The second name is read only when the first is missing or null; a first field that is present
// but empty stays empty.
QString first_text(const json& row, const char* a, const char* b) {
  const json first = 成员(row, a);
  return 文本值(first.is_null() ? 成员(row, b) : first).trimmed();
}

// Accepts a plain TRX transfer between the two fixed addresses that neither failed nor was
// reverted. Addresses are compared exactly, case included.
bool is_hash_transfer(const json& row) {
  if (first_text(row, "from", "transferFromAddress") !=
          QLatin1String(CandidateSourceValidator::HASH_FFC_FROM_ADDRESS) ||
      first_text(row, "to", "transferToAddress") !=
          QLatin1String(CandidateSourceValidator::HASH_FFC_TO_ADDRESS)) {
    return false;
  }
  // "1" is TRON's number for TransferContract, the plain TRX transfer. A row that gives no type is
  // let through.
  const QString type = first_text(row, "contract_type", "contractType");
  if (!type.isEmpty() && type != QStringLiteral("1") &&
      type != QStringLiteral("TransferContract")) {
    return false;
  }
  // A row without any result field counts as successful; one that names a result other than
  // SUCCESS, in any case, is refused.
  const bool has_result =
      !成员(row, "contract_ret").is_null() || !成员(row, "contractRet").is_null();
  const QString result = has_result ? first_text(row, "contract_ret", "contractRet").toUpper()
                                    : QStringLiteral("SUCCESS");
  if (!result.isEmpty() && result != QStringLiteral("SUCCESS")) return false;
  // Brings the forms of the flag to one text: missing, null and false become "0" and pass, true
  // becomes "True" and refuses the row, and other values are judged by their text.
  const json revert_value = 成员(row, "revert");
  const QString revert =
      revert_value.is_null() || revert_value == json(false)
          ? QStringLiteral("0")
          : (revert_value == json(true) ? QStringLiteral("True") : 文本值(revert_value).trimmed());
  if (!revert.isEmpty() && revert != QStringLiteral("0") && revert != QStringLiteral("False") &&
      revert != QStringLiteral("false")) {
    return false;
  }
  // The height is required because the block hash is fetched by it later.
  return !文本值(成员(row, "block")).trimmed().isEmpty();
}

// 0 stands for no readable time; when such a row is picked, the caller uses the block's time
// instead.
qint64 row_time(const json& row) {
  json value = 成员(row, "block_timestamp");
  if (value.is_null()) value = 成员(row, "timestamp");
  return 整数值(value).value_or(0);
}

// Affects only the wording of the detail text; an unconfirmed transfer isn't refused.
bool is_confirmed(const json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number()) return value.get<double>() == 1;
  const QString text = 文本值(value).trimmed();
  return text == QStringLiteral("1") || text == QStringLiteral("True") ||
         text == QStringLiteral("true");
}

}  // namespace

// Environment addresses come ahead of those in the settings and are read again on each call.
QStringList CandidateSourceValidator::tron_pool() const {
  return 合并线路(env_or("VELQUA_TRON_FULL_NODE_URLS", "VELQUA_TRON_FULL_NODE_URL"),
                  m_settings.endpoints.tron_full_nodes);
}

QStringList CandidateSourceValidator::bnb_pool() const {
  return 合并线路(env_or("VELQUA_BNB_CHAIN_RPC_URLS", "VELQUA_BNB_CHAIN_RPC_URL"),
                  m_settings.endpoints.bnb_rpc);
}

// With a readable draw time, returns the block for second 3 of the draw minute; without one,
// merely the newest block, and the detail text says so.
CandidateSourceValidationResult CandidateSourceValidator::validate_tron_block(
    const QString& lottery_code, const QString& target_open_time, const QString& target_issue,
    const 取消令牌& token) const {
  const QString code = lottery_code.trimmed();
  const 请求设置 settings{m_settings.timeout_seconds, &token};
  const QStringList pool = tron_pool();
  // Passed can be set up front because any failure throws before the result is returned.
  CandidateSourceValidationResult result =
      候选结果(code, QStringLiteral("波场链上数据"), 候选验收状态::通过);
  const auto target = 目标时间毫秒(code, target_open_time, target_issue, 3);
  if (!target) {
    const 线路应答 answer = 波场GET(pool, QStringLiteral("/wallet/getnowblock"), settings);
    const tron_block block = read_block(answer.应答);
    设置材料(
        result, QString::number(block.number), {block.id}, utc_text_ms(block.time_ms),
        QStringLiteral("已读取 TRON 最新区块；仍需确认区块高度/哈希转换为 5 位开奖号的业务口径。"),
        answer.地址);
    return result;
  }
  // One request can settle a fresh draw; the search by number may need many.
  std::optional<located_block> found = find_in_latest_batch(pool, *target, settings);
  // In batch-only mode the check ends here, before any search by number is started.
  if (!found && m_settings.tron_recent_batch_only) {
    失败(QStringLiteral("TRON 最近区块批量接口暂未返回可用开奖区块，请稍后重试。"));
  }
  if (!found) found = block_search(pool, *target, settings).run();
  // raw_time holds Beijing time, while the UTC time appears only in the detail text.
  设置材料(result, QString::number(found->block.number), {found->block.id},
           北京时间文本(found->block.time_ms),
           QStringLiteral("已按多趣波场规则读取开奖分钟第 03 秒后的首个 TRON 区块。") +
               QStringLiteral(" 区块 UTC 时间：") + utc_text_ms(found->block.time_ms) +
               QStringLiteral("。"),
           found->address);
  return result;
}

CandidateSourceValidationResult CandidateSourceValidator::validate_tron_fixed_transfer(
    const QString& lottery_code, const QString& target_open_time, const QString& target_issue,
    const 取消令牌& token) const {
  const QString code = lottery_code.trimmed();
  if (!HASH_TRANSFER_CODES().contains(code)) {
    失败(code + QStringLiteral(" 暂未配置哈希固定转账验收规则"));
  }
  const 请求设置 settings{m_settings.timeout_seconds, &token};
  // The transfer rule counts from second 0 of the draw minute, the block rule above from second 3.
  const auto target = 目标时间毫秒(code, target_open_time, target_issue, 0);
  查询参数列表 query{{QStringLiteral("address"), QString::fromLatin1(HASH_FFC_TO_ADDRESS)},
                     {QStringLiteral("start"), QStringLiteral("0")},
                     {QStringLiteral("limit"), QString::number(std::min(50, 50))},
                     {QStringLiteral("direction"), QStringLiteral("0")},
                     {QStringLiteral("reverse"), QStringLiteral("true")},
                     {QStringLiteral("fee"), QStringLiteral("true")},
                     {QStringLiteral("db_version"), QStringLiteral("1")}};
  // Asks from 10 seconds before the draw to 120 after it: a draw at 12:05:00 covers 12:04:50 to
  // 12:07:00. Without a target no time limits are sent.
  if (target) {
    query.emplace_back(QStringLiteral("start_timestamp"),
                       QString::number(std::max<qint64>(0, *target - 10000)));
    query.emplace_back(QStringLiteral("end_timestamp"),
                       QString::number(std::max<qint64>(0, *target + 120000)));
  }
  // A single address, not a pool, so a failed read ends the check.
  const QString endpoint = m_settings.endpoints.tronscan_transfer;
  const json answer = JSON读取(endpoint, query, settings);
  if (!answer.is_object()) 失败(QStringLiteral("Tronscan 转账响应不是对象"));
  const json code_value = 成员(answer, "code");
  const QString message = 文本值(成员(answer, "message")).trimmed();
  // A code other than 200 fails here only when a message comes with it; otherwise the test for the
  // data list decides.
  if (!code_value.is_null() && 文本值(code_value).trimmed() != QStringLiteral("200") &&
      !message.isEmpty()) {
    失败(QStringLiteral("Tronscan 转账接口返回错误：") + 清洗(message));
  }
  const json data = 成员(answer, "data");
  if (!data.is_array()) 失败(QStringLiteral("Tronscan 转账响应中没有 data 列表"));
  std::vector<json> rows;
  for (const json& row : data) {
    if (row.is_object() && is_hash_transfer(row)) rows.push_back(row);
  }
  if (rows.empty()) 失败(QStringLiteral("没有找到固定 A/B 地址的 TRX 转账记录"));
  const QString issue = target_issue.trimmed();
  if (!issue.isEmpty()) {
    // Another draw's transfer would give another draw's digits: wait for ours.
    const QString tail = amount_tail(code, issue);
    std::erase_if(rows, [&](const json& row) {
      return !amount_matches(文本值(成员(row, "amount")).trimmed(), tail);
    });
    if (rows.empty()) {
      失败(QStringLiteral("没有找到期号 ") + issue +
           QStringLiteral(" 对应金额尾数的固定 A/B 地址 TRX 转账记录，请稍后重试。"));
    }
  }
  // Rows at or after the draw are preferred. If there are none, the earlier ones stay in, so a
  // transfer stamped just before the draw can still be used.
  if (target) {
    std::vector<json> later;
    for (const json& row : rows) {
      if (row_time(row) >= *target) later.push_back(row);
    }
    if (!later.empty()) rows = std::move(later);
  }
  // rows can't be empty here, which the dereference needs: the filters above either raise on an
  // empty list or leave it as it was. The earliest transfer wins.
  const json row = *std::min_element(rows.begin(), rows.end(), [](const json& a, const json& b) {
    return row_time(a) < row_time(b);
  });
  const QString block_text = [&] {
    QString text = 文本值(成员(row, "block")).trimmed();
    return text.isEmpty() ? 文本值(成员(row, "blockNumber")).trimmed() : text;
  }();
  // Sent through 整数值 as text, so decimal and "0x" heights both work and anything else fails below.
  const auto block_number = 整数值(json(block_text.toStdString()));
  if (!block_number) 失败(QStringLiteral("固定 A/B 转账记录缺少区块高度"));
  // The hash is taken from a full node's block, not from the Tronscan row.
  const 线路应答 block_answer = 波场POST(tron_pool(), QStringLiteral("/wallet/getblockbynum"),
                                         json{{"num", *block_number}}, settings);
  const tron_block block = read_block(block_answer.应答);
  const qint64 time = row_time(row);
  CandidateSourceValidationResult result =
      候选结果(code, QStringLiteral("波场固定转账数据"), 候选验收状态::通过);
  result.issue = QString::number(block.number);
  result.raw_numbers = {block.id};
  // The transfer's own time comes first; the block's time fills in when the row had none.
  result.raw_time = 北京时间文本(time != 0 ? time : block.time_ms);
  // Names the Tronscan endpoint without its query, although the hash itself came from a full node.
  result.request_url = endpoint;
  // Amount and transaction hash are outside text, so both are redacted before they enter the
  // detail.
  result.detail =
      QStringLiteral(
          "已按哈希系列固定 A/B 地址转账交易规则读取 TRX 转账，并取该交易所在区块哈希。") +
      QStringLiteral(" 区块 UTC 时间：") + utc_text_ms(block.time_ms) +
      QStringLiteral("；交易状态：") +
      (is_confirmed(成员(row, "confirmed")) ? QStringLiteral("已确认")
                                            : QStringLiteral("未完全确认")) +
      QStringLiteral("；转账金额原始值：") + 清洗(文本值(成员(row, "amount"))) +
      QStringLiteral("；交易哈希：") + 清洗(文本值(成员(row, "hash"))) + QStringLiteral("。");
  return result;
}
