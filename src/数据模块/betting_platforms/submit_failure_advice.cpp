/*
 * Turns a platform's refusal of an order into a category, texts for the user and a stop policy for
 * the automatic run. One ordered table drives it: its rows hold the keywords, the advice and the
 * stored word for each category except Unknown. A category already stated in the redacted data
 * wins; otherwise the message and selected payload fields are joined into one text and the rows
 * are tried on it. When no row matches, a general sentence is built from the message alone. The
 * same table also translates categories to words and back.
 */
#include "数据模块/betting_platforms/submit_failure_advice.h"

#include <QRegularExpression>

#include <array>

namespace submit_failure_advice {

using Category = SubmitFailureCategory;
using Policy = SubmitStopPolicy;

// One row of the table; a single keyword found is enough for a match. The word is what gets
// stored, so after renaming it, summaries that hold the old one no longer parse.
struct Rule {
  Category category;
  const char* word;
  std::vector<const char*> keywords;
  const char* user_message;
  const char* action_hint;
  Policy policy;
  bool safe_retry;
};

// Tried in this order; the first match wins ("余额不足，请稍后再试" is a
// temporary refusal, not a balance problem).
const std::vector<Rule>& rules() {
  // Row order settles overlaps: "登录超时" also contains the network row's "超时", but the session row
  // comes earlier and wins. Choose the place of a new row with this in mind. The temporary refusal
  // is the one row that allows a retry. The table is built once and lives on, so pointers to its
  // rows stay valid.
  static const std::vector<Rule> table = {
      {Category::ManualReviewPending,
       "manual_review_pending",
       {"人工审核", "人工审查", "审核中", "审查中", "under review"},
       "平台订单正在人工审核或审查中。系统会持续只读查单，当前订单绝不重复发送。",
       "保持下一期方案运行并等待平台审核结果，不要重复提交当前订单。",
       Policy::Wait,
       false},
      {Category::TemporaryUnavailable,
       "temporary_unavailable",
       {"系统维护", "维护中", "系统繁忙", "平台繁忙", "稍后再试", "maintenance", "system busy"},
       "平台暂未受理本单：当前处于维护或繁忙状态。系统会先核单，再做一次安全重试。",
       "保持自动投注运行；系统只会在平台明确拒单且查不到本期订单时安全重试一次。",
       Policy::Wait,
       true},
      {Category::InsufficientBalance,
       "insufficient_balance",
       {"余额不足", "余额不够", "可用余额不足", "资金不足", "insufficient balance",
        "not enough balance"},
       "平台拒绝本单：当前币种余额不足。请切换币种、充值或降低投注金额后再试。",
       "切换币种、充值或降低投注金额后重新预审。",
       Policy::Failure,
       false},
      {Category::AmountTooLow,
       "amount_too_low",
       {"最低投注", "最低下注", "最低金额", "最小金额", "起投", "小于最低", "低于最低", "低于最小",
        "minimum", "at least", "too low"},
       "平台拒绝本单：投注金额低于平台最低限制。请提高本单金额、倍数、注数或改用平台允许的金额档位"
       "后再试。",
       "按平台最低额调整本单金额、倍数、注数或金额模式。",
       Policy::Failure,
       false},
      {Category::AmountInvalid,
       "amount_invalid",
       {"金额错误", "金额格式", "金额不正确", "金额无效", "投注金额非法", "invalid amount",
        "invalid money", "money invalid"},
       "平台拒绝本单：投注金额或金额档位不符合平台要求。请检查金额模式、倍数和平台最低额。",
       "检查金额模式、本单金额、倍数和平台金额档位。",
       Policy::Failure,
       false},
      {Category::IssueClosed,
       "issue_closed",
       {"封盘", "停售", "停止销售", "已截止", "已开奖", "销售已关闭", "sale closed", "closed",
        "not open"},
       "平台拒绝本单：当前期号已封盘或不可投注。系统会等待下一期重新预审。",
       "等待下一期，或刷新平台当前期号后重新启动。",
       Policy::Break,
       false},
      {Category::IssueMismatch,
       "issue_mismatch",
       {"期号错误", "期号不存在", "期号已变", "期号变化", "奖期不存在", "invalid issue",
        "issue changed"},
       "平台拒绝本单：期号已经变化或平台不接受该期号。请刷新当前期号后重新启动。",
       "刷新平台当前期号，重新预审后再提交。",
       Policy::Break,
       false},
      {Category::SessionInvalid,
       "session_invalid",
       {"未登录", "登录超时", "登录失效", "会话失效", "请登录", "unauthorized", "forbidden",
        "login required", "session expired"},
       "平台拒绝本单：登录状态已失效。请重新登录平台后再开启自动投注。",
       "重新登录平台并读取余额、期号后再开启自动投注。",
       Policy::Failure,
       false},
      {Category::PlayInvalid,
       "play_invalid",
       {"玩法错误", "玩法不存在", "规则错误", "号码格式", "投注内容", "位置错误", "invalid play",
        "invalid rule", "invalid bet"},
       "平台拒绝本单：玩法、位置或号码格式不符合平台规则。请检查玩法映射和投注内容。",
       "检查玩法映射、位置选择、号码格式和平台规则目录。",
       Policy::Failure,
       false},
      {Category::DuplicateOrder,
       "duplicate_order",
       {"重复提交", "重复投注", "已存在", "already exists", "duplicate"},
       "平台拒绝本单：疑似重复提交或同一期已有订单。请先查看订单详情，确认平台是否已经受理。",
       "先查看订单详情并刷新平台订单状态，确认未受理前不要重复提交。",
       Policy::Failure,
       false},
      {Category::NetworkError,
       "network_error",
       {"网络", "线路", "超时", "请求异常", "timeout", "timed out", "connection", "gateway", "502",
        "503", "504"},
       "平台提交请求未完成：线路或网络异常。请切换线路或稍后刷新订单状态。",
       "切换线路或稍后刷新订单状态，确认平台没有形成订单前不要重复提交。",
       Policy::Failure,
       false},
  };
  return table;
}

// Entries must be lower case, since is_message_key folds the key before comparing. The size is
// spelled out: with fewer than 13 entries the remaining slots would be null pointers.
constexpr std::array<const char*, 13> kMessageKeys = {
    "err",    "msg",    "code",   "desc",    "info",        "tips",         "error",
    "errmsg", "reason", "status", "message", "description", "error_message"};

// Outer blanks and case are ignored, so " ErrMsg " matches "errmsg". The whole key must match, so
// "errors" does not.
bool is_message_key(const std::string& key) {
  const QString folded = QString::fromStdString(key).trimmed().toCaseFolded();
  for (const char* candidate : kMessageKeys) {
    if (folded == QLatin1String(candidate)) return true;
  }
  return false;
}

// Texts, numbers and booleans; message keys and nested mappings of a
// mapping; the first five items of a list; nothing below level 2.
void collect_parts(const PlatformJson& value, int level, QStringList& parts) {
  // The root is level 0. In {"data": {"msg": "x"}} the text sits at level 2 and is taken; one
  // mapping deeper it would be at level 3 and is dropped.
  if (level > 2) return;
  if (value.is_string()) {
    // At most 200 characters of each payload text are searched; the message itself is not cut for
    // the search.
    parts << QString::fromStdString(value.get<std::string>()).left(200);
  } else if (value.is_boolean()) {
    parts << (value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false"));
  } else if (value.is_number()) {
    // Numeric codes take part in the search: {"code": 503} yields "503", a keyword of the network
    // row.
    parts << QString::fromStdString(value.dump());
  } else if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      // A list is entered under a message key only: {"msg": ["余额不足"]} is read, {"list": ["余额不足"]}
      // is not.
      if (is_message_key(it.key()) || it.value().is_object()) {
        collect_parts(it.value(), level + 1, parts);
      }
    }
  } else if (value.is_array()) {
    int taken = 0;
    for (const PlatformJson& item : value) {
      if (taken++ >= 5) break;
      collect_parts(item, level + 1, parts);
    }
  }
}

// A structured message becomes its JSON text, so keywords inside it can still match;
// generic_user_message later drops that text because of its brackets.
QString message_text(const PlatformJson& message) {
  if (message.is_null()) return {};
  if (message.is_string()) return QString::fromStdString(message.get<std::string>());
  return QString::fromStdString(message.dump());
}

QString generic_user_message(const QString& message) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  QString hint = message.trimmed();
  hint.replace(blanks, QStringLiteral(" "));
  hint = hint.left(120);
  for (const QChar bracket : {u'{', u'}', u'[', u']'}) {
    // Brackets suggest raw JSON, which is kept out of the user's sentence. The test is on the full
    // message, so a bracket beyond the 120 kept characters counts too.
    if (message.contains(bracket)) hint.clear();
  }
  // A message that already opens with one of these phrases is returned without a second prefix and
  // without the advice tail.
  if (hint.startsWith(QStringLiteral("平台拒绝本单")) ||
      hint.startsWith(QStringLiteral("平台提交请求")) ||
      hint.startsWith(QStringLiteral("真实提交"))) {
    return hint;
  }
  const QString& tail = kUnrecognisedRefusalAdvice;
  // The hint's own full stop ends the sentence once.
  while (!hint.isEmpty() && QStringLiteral("。.！!；;，,").contains(hint.back())) hint.chop(1);
  // The hint is empty for a missing or bracketed message, and also for one made of the listed
  // punctuation only. Otherwise "下单失败！" becomes "平台拒绝本单：下单失败。" plus the tail.
  if (hint.isEmpty()) return QStringLiteral("平台拒绝本单：暂未识别到明确原因。") + tail;
  return QStringLiteral("平台拒绝本单：%1。").arg(hint) + tail;
}

// to_redacted_summary writes the same key, so a stored summary handed back as redacted data is
// classed by its stored word, unless that is "unknown". The two spellings must stay equal.
constexpr const char* kStatedCategoryKey = "platform_failure_category";

// The values follow the member order of PlatformSubmitFailureAdvice, so reordering that struct
// means changing this list too.
PlatformSubmitFailureAdvice advice_of(const Rule& rule) {
  return {rule.category, QString::fromUtf8(rule.user_message), QString::fromUtf8(rule.action_hint),
          rule.policy, rule.safe_retry};
}

// The class an adapter stated, when it names one of the rules.
const Rule* stated_rule(const PlatformJson& redacted_data) {
  if (!redacted_data.is_object()) return nullptr;
  const auto it = redacted_data.find(kStatedCategoryKey);
  if (it == redacted_data.end() || !it->is_string()) return nullptr;
  const std::optional<Category> category =
      parse_submit_failure_category(QString::fromStdString(it->get<std::string>()));
  // An unrecognised word counts as nothing stated. "unknown" does parse, but no row has that
  // category, so the loop below finds nothing and the caller goes on to the keywords.
  if (!category) return nullptr;
  for (const Rule& rule : rules()) {
    if (rule.category == *category) return &rule;
  }
  return nullptr;
}

}  // namespace submit_failure_advice

// Unknown has no row and therefore reaches the fallback word.
QString submit_failure_category_word(SubmitFailureCategory category) {
  for (const auto& rule : submit_failure_advice::rules()) {
    if (rule.category == category) return QLatin1String(rule.word);
  }
  return QStringLiteral("unknown");
}

// Ignores case and outer blanks. "unknown" is handled apart because the table has no row for it. A
// word that fits nothing gives nullopt, which callers can tell from Unknown.
std::optional<SubmitFailureCategory> parse_submit_failure_category(const QString& word) {
  const QString key = word.trimmed().toLower();
  if (key == QLatin1String("unknown")) return SubmitFailureCategory::Unknown;
  for (const auto& rule : submit_failure_advice::rules()) {
    if (key == QLatin1String(rule.word)) return rule.category;
  }
  return std::nullopt;
}

QString submit_stop_policy_word(SubmitStopPolicy policy) {
  switch (policy) {
    case SubmitStopPolicy::Wait:
      return QStringLiteral("wait");
    case SubmitStopPolicy::Break:
      return QStringLiteral("break");
    // Leaves the switch for the shared return, which also serves a value outside the enum.
    case SubmitStopPolicy::Failure:
      break;
  }
  return QStringLiteral("failure");
}

// Compares against the words submit_stop_policy_word gives, so the two directions cannot drift
// apart. A new policy must join this list before its word can be read back.
std::optional<SubmitStopPolicy> parse_submit_stop_policy(const QString& word) {
  const QString key = word.trimmed().toLower();
  for (const auto policy :
       {SubmitStopPolicy::Wait, SubmitStopPolicy::Failure, SubmitStopPolicy::Break}) {
    if (key == submit_stop_policy_word(policy)) return policy;
  }
  return std::nullopt;
}

// user_message is not among the keys: for an Unknown refusal it can quote the platform's own text.
PlatformJson PlatformSubmitFailureAdvice::to_redacted_summary() const {
  PlatformJson out = PlatformJson::object();
  out["platform_failure_category"] = submit_failure_category_word(category).toStdString();
  out["platform_failure_action_hint"] = action_hint.toStdString();
  out["platform_failure_stop_policy"] = submit_stop_policy_word(stop_policy).toStdString();
  out["safe_retry_after_confirmed_rejection"] = safe_retry_after_confirmed_rejection;
  return out;
}

// Null for both arguments is fine: no text is gathered, no row matches and the Unknown advice
// comes back.
PlatformSubmitFailureAdvice classify_real_submit_failure(const PlatformJson& message,
                                                         const PlatformJson& redacted_data) {
  namespace sfa = submit_failure_advice;
  if (const sfa::Rule* stated = sfa::stated_rule(redacted_data)) return sfa::advice_of(*stated);
  const QString text = sfa::message_text(message);
  QStringList parts;
  if (!text.isEmpty()) parts << text;
  // Payload fields are searched along with the message, so a bare "failed" with {"reason": "已封盘"}
  // is still classed as IssueClosed.
  sfa::collect_parts(redacted_data, 0, parts);
  const QString haystack = parts.join(QLatin1Char(' ')).toCaseFolded();
  // The table's order decides, not the position in the text: "网络超时，余额不足" is InsufficientBalance
  // because that row comes before the network one.
  for (const auto& rule : sfa::rules()) {
    for (const char* keyword : rule.keywords) {
      if (haystack.contains(QString::fromUtf8(keyword).toCaseFolded())) {
        return sfa::advice_of(rule);
      }
    }
  }
  // Payload parts helped in the search but do not appear in the user's sentence, which is made
  // from the message. Unknown carries the Failure policy and allows no retry.
  return {SubmitFailureCategory::Unknown, sfa::generic_user_message(text),
          QStringLiteral("查看订单详情并刷新平台状态，必要时切换线路后重新预审。"),
          SubmitStopPolicy::Failure, false};
}

PlatformSubmitFailureAdvice classify_real_submit_failure(const QString& message,
                                                         const PlatformJson& redacted_data) {
  // Text is wrapped as a JSON string and not parsed, even if it looks like JSON. The explicit
  // PlatformJson argument selects the other overload; a QString here would call this one again.
  return classify_real_submit_failure(
      message.isEmpty() ? PlatformJson() : PlatformJson(message.toStdString()), redacted_data);
}

void state_submit_failure_category(PlatformJson& redacted_data, SubmitFailureCategory category) {
  // A value that is not an object cannot hold the key, so it is replaced and its former content is
  // lost.
  if (!redacted_data.is_object()) redacted_data = PlatformJson::object();
  redacted_data[submit_failure_advice::kStatedCategoryKey] =
      submit_failure_category_word(category).toStdString();
}
