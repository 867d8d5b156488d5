// The candidate checks of sources the draw database does not use yet, and
// the one entry that turns every check's error into a verdict.

#include "网络数据平台/candidate_source_requests.h"
#include "网络数据平台/candidate_source_validation.h"
#include "网络数据平台/采集来源/采集公共.h"

using namespace 候选来源请求;

namespace {

CandidateSourceValidationResult passed_result(const QString& code, const QString& source) {
  return 候选结果(code, source, 候选验收状态::通过);
}

// The texts are kept as the node sent them for display, next to the parsed values that the block
// search compares.
struct rpc_block {
  QString number_text;
  qint64 number = 0;
  QString hash;
  qint64 seconds = 0;
  QString timestamp_text;
};

rpc_block read_bnb_block(const json& answer) {
  const json block = 成员(answer, "result");
  if (!block.is_object()) 失败(QStringLiteral("BNB Chain RPC 没有返回区块对象"));
  rpc_block out;
  out.number_text = 文本值(成员(block, "number")).trimmed();
  out.hash = 文本值(成员(block, "hash")).trimmed();
  out.timestamp_text = 文本值(成员(block, "timestamp")).trimmed();
  const auto number = 整数值(成员(block, "number"));
  const auto seconds = 整数值(成员(block, "timestamp"));
  // The last two tests ask whether a value was parsed, not whether it is zero, so block 0 gets
  // through. The dereferences below rely on 失败 not returning.
  if (out.number_text.isEmpty() || out.hash.isEmpty() || out.timestamp_text.isEmpty() || !number ||
      !seconds) {
    失败(QStringLiteral("BNB Chain 区块缺少高度或哈希"));
  }
  out.number = *number;
  out.seconds = *seconds;
  return out;
}

// Numbers of a Keno-like draw: lists of numbers, texts or objects naming one.
QStringList number_list(const json& value) {
  // The first key that yields a non-empty list wins, and the call recurses into nested objects:
  // {"winningNumbers": {"list": [7, 12]}} gives "7" and "12".
  if (value.is_object()) {
    for (const char* key : {"list", "numbers", "winningNumbers", "results", "drawnNumbers"}) {
      QStringList found = number_list(成员(value, key));
      if (!found.isEmpty()) return found;
    }
    return {};
  }
  QStringList out;
  if (!value.is_array()) return out;
  for (const json& item : value) {
    if (item.is_number() || item.is_string()) {
      out.append(文本值(item));
    } else if (item.is_object()) {
      // One value per item: {"number": 7, "code": "07"} adds only "7", since the loop stops at the
      // first name present. An item with none of the names adds nothing.
      for (const char* key : {"number", "value", "code"}) {
        const json member = 成员(item, key);
        if (!member.is_null()) {
          out.append(文本值(member));
          break;
        }
      }
    }
  }
  return out;
}

// The two spellings differ in underscores and spaces, which ignoring case does not bridge, so both
// are needed.
bool is_certificate_failure(const QString& text) {
  return text.contains(QStringLiteral("CERTIFICATE_VERIFY_FAILED"), Qt::CaseInsensitive) ||
         text.contains(QStringLiteral("certificate verify failed"), Qt::CaseInsensitive);
}

}  // namespace

// Picks the check by exact lottery code. source_name is only a label: it reaches the page checks
// and the failed or skipped verdicts made here, while the other checks set their own source name.
CandidateSourceValidationResult CandidateSourceValidator::validate_source(
    const QString& lottery_code, const QString& source_name, const 取消令牌& token) const {
  const QString code = lottery_code.trimmed();
  const QString given = source_name.trimmed();
  auto name_or = [&](const char* fallback) {
    return given.isEmpty() ? QString::fromUtf8(fallback) : given;
  };
  auto in = [&](std::initializer_list<const char*> codes) {
    return std::any_of(codes.begin(), codes.end(),
                       [&](const char* c) { return code == QLatin1String(c); });
  };
  const 来源地址& at = m_settings.endpoints;
  try {
    if (code == QStringLiteral("greece_5fc")) return validate_opap_kino(code, token);
    if (code == QStringLiteral("tw_5fc")) {
      return validate_page_candidate(code, name_or("台灣彩券BINGO BINGO"), at.taiwan_bingo,
                                     QStringLiteral("BINGO"), token);
    }
    if (code == QStringLiteral("ca_3_5fc")) {
      return validate_page_candidate(code, name_or("加拿大BCLC Keno"), at.playnow_keno,
                                     QStringLiteral("Keno"), token);
    }
    if (code == QStringLiteral("georgia_3_5fc")) {
      return validate_page_candidate(code, name_or("佐治亚Keno"), at.georgia_keno,
                                     QStringLiteral("Keno"), token);
    }
    if (in({"bnb_btc_3fc", "bnb_btc_5fc", "bnb_btc_ffc", "bnb_eth_3fc", "bnb_eth_5fc",
            "bnb_eth_ffc"})) {
      return validate_binance_kline(code, token);
    }
    if (in({"bnb_3fc", "bnb_5fc", "bnb_ffc"})) return validate_bnb_chain(code, {}, {}, token);
    if (in({"trx_3fc", "trx_5fc", "trx_ffc"})) return validate_tron_block(code, {}, {}, token);
    if (HASH_TRANSFER_CODES().contains(code)) {
      return validate_tron_fixed_transfer(code, {}, {}, token);
    }
    if (in({"eth_3fc", "eth_5fc", "eth_ffc", "new_eth_ffc"})) {
      return validate_ethereum_block(code, token);
    }
  } catch (const 任务已取消&) {
    // A cancelled run must reach the caller as such; the handler below would otherwise report the
    // source as failed.
    throw;
  } catch (const std::exception& error) {
    const QString text = QString::fromUtf8(error.what());
    // Starts as failed and is softened to skipped for two kinds of error that say more about this
    // machine or this client than about the source. The kind is recognised by the message text
    // alone, so rewording those messages where they are thrown changes the verdict. "HTTP Error
    // 403" is skipped, "HTTP Error 404" stays failed.
    CandidateSourceValidationResult verdict =
        候选结果(code, name_or("候选来源"), 候选验收状态::失败);
    if (is_certificate_failure(text)) {
      verdict.status = 候选验收状态::跳过;
      verdict.detail = QStringLiteral(
          "本机证书链无法校验该候选官方页面，需要在正式服务器证书环境再次只读验收。");
    } else if (text.contains(QStringLiteral("HTTP Error 403")) ||
               text.contains(QStringLiteral("HTTP Error 406"))) {
      verdict.status = 候选验收状态::跳过;
      verdict.detail =
          QStringLiteral("候选官方页面拒绝非浏览器请求，需要后续使用浏览器式验收或查找公开接口。");
    } else {
      verdict.detail = QStringLiteral("候选来源只读验收失败：") + 清洗(text);
    }
    return verdict;
  }
  // Reached only when no branch above matched, because each branch returns or throws.
  CandidateSourceValidationResult skipped = 候选结果(code, name_or("候选来源"), 候选验收状态::跳过);
  skipped.detail = QStringLiteral("该彩种暂未配置候选来源只读验收器");
  return skipped;
}

// Without a target time the newest block is reported. With one, a binary search over block heights
// finds the first block stamped at or after the target second, at the cost of one RPC request per
// step.
CandidateSourceValidationResult CandidateSourceValidator::validate_bnb_chain(
    const QString& lottery_code, const QString& target_open_time, const QString& target_issue,
    const 取消令牌& token) const {
  const QString code = lottery_code.trimmed();
  const 请求设置 settings{m_settings.timeout_seconds, &token};
  const QStringList pool = bnb_pool();
  const QString method = QStringLiteral("eth_getBlockByNumber");
  const 线路应答 latest_answer = BNB_RPC(pool, method, json::array({"latest", false}), settings);
  const rpc_block latest = read_bnb_block(latest_answer.应答);
  CandidateSourceValidationResult result = passed_result(code, QStringLiteral("BNB链上数据"));
  const auto target = 目标时间毫秒(code, target_open_time, target_issue, 3);
  if (!target) {
    设置材料(result, latest.number_text, {latest.hash}, RPC时间UTC文本(latest.timestamp_text),
             QStringLiteral(
                 "已读取 BNB Chain 最新区块；仍需确认区块高度/哈希转换为 5 位开奖号的业务口径。"),
             latest_answer.地址);
    return result;
  }
  // Block timestamps are whole seconds, so the target is cut to seconds as well: 12345 ms becomes
  // 12.
  const qint64 target_second = *target / 1000;
  // If even the newest block is too early, no block can qualify yet, and searching would only
  // waste requests.
  if (latest.seconds < target_second) {
    失败(QStringLiteral("BNB Chain 最新区块时间仍早于目标开奖时间，请稍后重试。"));
  }
  const qint64 lookback = latest.seconds - target_second;
  // The window has to reach back past the target. It allows six blocks per second plus 500, and at
  // least 2000: 100 seconds back gives 1100, raised to 2000, and 1000 seconds back gives 6500. The
  // search finds the true first block only while the chain stays within that rate.
  const qint64 width = std::max<qint64>(2000, lookback * 6 + 500);
  // Near the start of a chain the window would run below block 0, so it is cut there.
  qint64 lo = std::max<qint64>(0, latest.number - width);
  qint64 hi = latest.number;
  // The block is held together with the address that served it, because the pool may answer each
  // request from a different node.
  std::optional<std::pair<rpc_block, QString>> candidate;
  // Relies on timestamps never falling as height grows. With heights 10 to 14 and the target
  // reached at 12, it tries 12 (kept, hi = 11), 10 (lo = 11) and 11 (lo = 12), then stops with 12.
  // A window of 2001 blocks takes at most 11 requests.
  while (lo <= hi) {
    const qint64 middle = lo + (hi - lo) / 2;
    // The RPC method expects the height as hexadecimal text with a prefix, so 255 is sent as
    // "0xff".
    const 线路应答 answer = BNB_RPC(
        pool, method, json::array({QStringLiteral("0x%1").arg(middle, 0, 16).toStdString(), false}),
        settings);
    rpc_block block = read_bnb_block(answer.应答);
    // Equality counts, so a block stamped in the target second itself qualifies. The search then
    // goes on below it for an earlier one.
    if (block.seconds * 1000 >= target_second * 1000) {
      candidate.emplace(std::move(block), answer.地址);
      hi = middle - 1;
    } else {
      lo = middle + 1;
    }
  }
  // The newest block already met the target, so ending empty means that a later answer gave that
  // same height an earlier time.
  if (!candidate) {
    失败(QStringLiteral("BNB Chain 目标时间附近没有找到第 03 秒之后的区块，请稍后重试。"));
  }
  const rpc_block& block = candidate->first;
  设置材料(result, block.number_text, {block.hash}, 北京时间文本(block.seconds * 1000),
           QStringLiteral("已按币安链上开奖规则读取开奖分钟第 03 秒后的首个 BNB Chain 区块。") +
               QStringLiteral(" 区块 UTC 时间：") + RPC时间UTC文本(block.timestamp_text) +
               QStringLiteral("。"),
           candidate->second);
  return result;
}

CandidateSourceValidationResult CandidateSourceValidator::validate_ethereum_block(
    const QString& lottery_code, const 取消令牌& token) const {
  const QString code = lottery_code.trimmed();
  const QString url = ethereum_rpc_url();
  // A missing address is a matter of setup, so the verdict is skipped rather than failed and no
  // request is sent.
  if (url.isEmpty()) {
    CandidateSourceValidationResult skipped =
        候选结果(code, QStringLiteral("以太坊JSON-RPC"), 候选验收状态::跳过);
    skipped.detail = QStringLiteral(
        "以太坊没有官方统一公共 RPC 地址；需先配置 VELQUA_ETHEREUM_RPC_URL 后再验收。");
    return skipped;
  }
  const json answer =
      JSON_RPC(url, QStringLiteral("eth_getBlockByNumber"), json::array({"latest", false}),
               {m_settings.timeout_seconds, &token});
  const json block = 成员(answer, "result");
  if (!block.is_object()) 失败(QStringLiteral("Ethereum RPC 没有返回区块对象"));
  const QString number = 文本值(成员(block, "number")).trimmed();
  const QString hash = 文本值(成员(block, "hash")).trimmed();
  // Height and hash are needed only as text here, because no search by number or time follows.
  if (number.isEmpty() || hash.isEmpty()) 失败(QStringLiteral("Ethereum 区块缺少高度或哈希"));
  CandidateSourceValidationResult result = passed_result(code, QStringLiteral("以太坊JSON-RPC"));
  设置材料(result, number, {hash}, RPC时间UTC文本(文本值(成员(block, "timestamp"))),
           QStringLiteral(
               "已读取 Ethereum 最新区块；仍需确认区块高度/哈希转换为 5 位开奖号的业务口径。"),
           url);
  return result;
}

CandidateSourceValidationResult CandidateSourceValidator::validate_opap_kino(
    const QString& lottery_code, const 取消令牌& token) const {
  const QString url = m_settings.endpoints.opap_kino;
  const json answer = JSON读取(url, {}, {m_settings.timeout_seconds, &token});
  // The draw is looked up under three names, and the first that is not null is final: a "last"
  // holding plain text fails below without "draw" being tried.
  json draw = 成员(answer, "last");
  if (draw.is_null()) draw = 成员(answer, "lastDraw");
  if (draw.is_null()) draw = 成员(answer, "draw");
  if (!draw.is_object()) 失败(QStringLiteral("OPAP KINO 响应中没有 last draw 对象"));
  // The whole draw object is handed over, so number_list looks for its own key names inside it.
  const QStringList numbers = number_list(draw);
  if (numbers.size() < 5) 失败(QStringLiteral("OPAP KINO 响应中没有足够的开奖号码"));
  CandidateSourceValidationResult result =
      passed_result(lottery_code.trimmed(), QStringLiteral("OPAP KINO"));
  // Only null triggers the second name, so an id of 0 is kept.
  json id = 成员(draw, "drawId");
  if (id.is_null()) id = 成员(draw, "id");
  result.issue = 文本值(id);
  result.raw_numbers = numbers;
  json time = 成员(draw, "drawTime");
  if (time.is_null()) time = 成员(draw, "drawTimeText");
  result.raw_time = UTC时间文本(time);
  result.detail =
      QStringLiteral("已读取 OPAP KINO 原始开奖；仍需确认 20 个号码转换为 5 位开奖号的业务口径。");
  result.request_url = url;
  return result;
}

CandidateSourceValidationResult CandidateSourceValidator::validate_binance_kline(
    const QString& lottery_code, const 取消令牌& token) const {
  const QString code = lottery_code.trimmed();
  // Every code without "btc" is treated as ETH, and every ending other than _3fc and _5fc as one
  // minute. A new pair or period needs its own case here as well as in validate_source.
  const QString symbol =
      code.contains(QStringLiteral("btc")) ? QStringLiteral("BTCUSDT") : QStringLiteral("ETHUSDT");
  const QString interval = code.endsWith(QStringLiteral("_3fc"))   ? QStringLiteral("3m")
                           : code.endsWith(QStringLiteral("_5fc")) ? QStringLiteral("5m")
                                                                   : QStringLiteral("1m");
  // This request object is not sent itself. Its address and parameters feed both the real call and
  // the URL shown in the result, which keeps the two in step.
  HTTP请求 shown;
  shown.地址 = m_settings.endpoints.binance_kline;
  shown.查询参数 = {{QStringLiteral("symbol"), symbol},
                    {QStringLiteral("interval"), interval},
                    {QStringLiteral("limit"), QStringLiteral("1")}};
  const json answer = JSON读取(shown.地址, shown.查询参数, {m_settings.timeout_seconds, &token});
  // front() is undefined on an empty array, so the emptiness test has to come before it.
  if (!answer.is_array() || answer.empty() || !answer.front().is_array()) {
    失败(QStringLiteral("Binance K 线响应格式不正确"));
  }
  const json& candle = answer.front();
  // Keeps the indexes 0 to 5 used below in range; indexing a const JSON array past its end is
  // undefined.
  if (candle.size() < 7) 失败(QStringLiteral("Binance K 线字段数量不足"));
  CandidateSourceValidationResult result = passed_result(code, QStringLiteral("Binance市场K线"));
  // candle[0] is the opening time and is used twice, once as received and once as UTC text. The
  // prefixes tell the five values apart once they share one list.
  设置材料(
      result, 文本值(candle[0]),
      {QStringLiteral("open=") + 文本值(candle[1]), QStringLiteral("high=") + 文本值(candle[2]),
       QStringLiteral("low=") + 文本值(candle[3]), QStringLiteral("close=") + 文本值(candle[4]),
       QStringLiteral("volume=") + 文本值(candle[5])},
      UTC时间文本(candle[0]),
      QStringLiteral("已读取 Binance ") + symbol + QLatin1Char(' ') + interval +
          QStringLiteral(" 原始 K 线；仍需确认价格/成交量转换为 5 位开奖号的业务口径。"),
      采集公共::完整地址(shown));
  return result;
}

// Any page that is not blank passes. The keyword, compared without regard to case, only selects
// the detail text, so a page that builds its content by script is not failed for lacking it.
CandidateSourceValidationResult CandidateSourceValidator::validate_page_candidate(
    const QString& lottery_code, const QString& source_name, const QString& url,
    const QString& expected_keyword, const 取消令牌& token) const {
  const QString page = 文本读取(url, {m_settings.timeout_seconds, &token});
  if (page.trimmed().isEmpty()) 失败(QStringLiteral("候选官方页面返回空内容"));
  CandidateSourceValidationResult result = passed_result(lottery_code.trimmed(), source_name);
  result.request_url = url;
  result.detail =
      page.contains(expected_keyword, Qt::CaseInsensitive)
          ? QStringLiteral(
                "已读取候选官方页面；仍需确认页面内开奖接口、期号和 5 位开奖号转换口径。")
          : QStringLiteral(
                "已读取候选官方页面，但未直接找到预期关键字；可能需要浏览器脚本或接口进一步解析。");
  return result;
}
