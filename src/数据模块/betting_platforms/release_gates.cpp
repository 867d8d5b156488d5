/*
 * Holds the fixed tables that say which platform and lottery pairs are released for real orders
 * and which plays each may use, and answers questions about them. A pair is looked up in the
 * switch pairs and in the acceptance registry; a play is first resolved to a play key, then
 * compared with the whitelist of the pair's record. The rule id table is derived from the play
 * table, so both share one set of keys. The tables are built on first use and stay unchanged
 * afterwards. Lookups compare exact text, and the public functions trim ids before they search.
 */
#include "数据模块/betting_platforms/release_gates.h"

#include <array>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace release_gates {

// Cancelling an order was removed from the product: no cancel request is sent.
constexpr bool USER_ORDER_CANCEL_ENABLED = false;

using Pair = std::pair<QString, QString>;  // platform id, lottery code

// The literals are UTF-8, so they are decoded explicitly and Chinese text survives.
QStringList texts(std::initializer_list<const char*> items) {
  QStringList out;
  for (const char* item : items) {
    out << QString::fromUtf8(item);
  }
  return out;
}

// This list and graphql_platforms drive the acceptance registry as well as the rule id table. A
// platform added here receives the full REST set of records and rule ids at once.
const QStringList& rest_platforms() {
  static const QStringList ids = texts({"blueprint", "huizhong"});
  return ids;
}
const QStringList& graphql_platforms() {
  static const QStringList ids = texts({"ruifeng", "yida", "teda"});
  return ids;
}
// The REST platforms' released lotteries.
const QStringList& rest_lotteries() {
  // trx_30s is listed for the rule id table; acceptance_registry skips it in its REST loop and
  // registers it by another route.
  static const QStringList codes = texts(
      {"trx_30s", "trx_ffc", "trx_3fc", "trx_5fc", "hash_ffc", "bnb_ffc", "bnb_3fc", "bnb_5fc"});
  return codes;
}

// The pairs the switch tables hold; the records release the others.
const std::set<Pair>& switch_pairs() {
  // Four platforms times two lotteries give 8 pairs. They count as released whatever their
  // acceptance record says.
  static const std::set<Pair> pairs = [] {
    std::set<Pair> out;
    for (const char* platform : {"blueprint", "huizhong", "ruifeng", "yida"}) {
      for (const char* lottery : {"trx_30s", "trx_ffc"}) {
        out.insert({QString::fromUtf8(platform), QString::fromUtf8(lottery)});
      }
    }
    return out;
  }();
  return pairs;
}

// An unknown platform shows its id, so the display name is not blank.
QString platform_name(const QString& platform_id) {
  const auto service = find_platform_service(platform_id);
  return service ? service->display_name : platform_id;
}

QString lottery_name(const QString& lottery_code) {
  static const std::map<QString, QString> names = {
      {QStringLiteral("trx_30s"), QStringLiteral("波场极速彩")},
      {QStringLiteral("trx_ffc"), QStringLiteral("波场分分彩")},
      {QStringLiteral("trx_3fc"), QStringLiteral("波场三分彩")},
      {QStringLiteral("trx_5fc"), QStringLiteral("波场五分彩")},
      {QStringLiteral("hash_ffc"), QStringLiteral("哈希分分彩")},
      {QStringLiteral("hash_3fc"), QStringLiteral("哈希三分彩")},
      {QStringLiteral("hash_5fc"), QStringLiteral("哈希五分彩")},
      {QStringLiteral("bnb_ffc"), QStringLiteral("币安分分彩")},
      {QStringLiteral("bnb_3fc"), QStringLiteral("币安三分彩")},
      {QStringLiteral("bnb_5fc"), QStringLiteral("币安五分彩")},
      {QStringLiteral("qiqu_tx_ffc"), QStringLiteral("奇趣腾讯分分彩")},
      {QStringLiteral("qiqu_tx_3fc"), QStringLiteral("奇趣腾讯三分彩")},
      {QStringLiteral("qiqu_tx_5fc"), QStringLiteral("奇趣腾讯五分彩")},
      {QStringLiteral("qiqu_qq_ffc"), QStringLiteral("奇趣QQ分分彩")},
      {QStringLiteral("hanoi_5fc"), QStringLiteral("河内五分彩")},
  };
  // Display text alone depends on this map; a code without an entry is shown as it is.
  const auto it = names.find(lottery_code);
  return it == names.end() ? lottery_code : it->second;
}

// The base whitelist: each registered record's verified list begins with these seven keys, so
// adding a key here opens that play on every registered pair.
const QStringList& first_seven_keys() {
  static const QStringList keys =
      texts({"yixing_dingweidan", "qianer_zhixuan_danshi", "houer_zhixuan_danshi",
             "qiansan_zhixuan_danshi", "zhongsan_zhixuan_danshi", "housan_zhixuan_danshi",
             "housi_zhixuan_danshi"});
  return keys;
}

// These plays go into the authorized list of a record, not the verified one. Both lists permit a
// play, but the record keeps them apart so that the basis of each permission stays visible.
const QStringList& any_position_keys() {
  static const QStringList keys =
      texts({"rener_zhixuan_danshi", "rensan_zhixuan_danshi", "rensi_zhixuan_danshi"});
  return keys;
}

// Builds a record with all five verification flags and both release flags set, so
// release_prerequisite_passed holds without an owner's authorization. The two play lists are
// passed in because they differ between lotteries.
RealExecutionAcceptanceRecord controlled(const QString& platform, const QString& lottery,
                                         const QStringList& verified,
                                         const QStringList& authorized) {
  RealExecutionAcceptanceRecord record;
  record.platform_id = platform;
  record.lottery_code = lottery;
  record.display_name = platform_name(platform) + QStringLiteral(" / ") + lottery_name(lottery);
  record.stage = AcceptanceStage::ControlledAcceptance;
  record.submit_controlled_verified = true;
  record.order_query_controlled_verified = true;
  record.cancel_controlled_verified = true;
  record.ledger_audit_verified = true;
  record.ui_guard_verified = true;
  record.product_release_enabled = true;
  record.cancel_release_enabled = true;
  record.verified_play_keys = verified;
  record.product_authorized_play_keys = authorized;
  record.evidence_notes = {QStringLiteral(
      "受控小额真实资金验收：提交、订单查询、撤单后复查、账本审计和界面风控均已核对。")};
  record.updated_at = QStringLiteral("2026-07-12");
  return record;
}

// Sets none of the five verification flags and neither release flag. The prerequisite is met
// through product_owner_protocol_reuse_authorized, while the release itself has to come from
// switch_pairs or from the record's default.
RealExecutionAcceptanceRecord reuse_authorized(const QString& platform, const QString& lottery) {
  RealExecutionAcceptanceRecord record;
  record.platform_id = platform;
  record.lottery_code = lottery;
  record.display_name = platform_name(platform) + QStringLiteral(" / ") + lottery_name(lottery);
  record.stage = AcceptanceStage::ProductOwnerLimitedRelease;
  record.product_owner_protocol_reuse_authorized = true;
  record.verified_play_keys = first_seven_keys();
  // Appends to the record's own copy; the shared list from first_seven_keys keeps its seven
  // entries.
  record.verified_play_keys << QStringLiteral("wuxing_zhixuan_danshi");
  record.product_authorized_play_keys = any_position_keys();
  record.evidence_notes = {QStringLiteral(
      "产品负责人授权复用该平台已验证的提交、查单、账本和界面风控协议，按玩法白名单受限开放。")};
  record.updated_at = QStringLiteral("2026-07-12");
  return record;
}

// Builds 52 records: 2 REST platforms with 7 lotteries, 3 GraphQL platforms with 11, and one
// trx_30s record for each of the 5. A pair must appear once, because registered returns the first
// match and would hide a second.
const std::vector<RealExecutionAcceptanceRecord>& acceptance_registry() {
  static const std::vector<RealExecutionAcceptanceRecord> records = [] {
    std::vector<RealExecutionAcceptanceRecord> out;
    QStringList rest_verified = first_seven_keys();
    rest_verified << texts(
        {"budingwei_wuxing_yima", "budingwei_wuxing_erma", "wuxing_zhixuan_danshi"});
    for (const QString& platform : rest_platforms()) {
      for (const QString& lottery : rest_lotteries()) {
        // Without this test trx_30s would be registered twice on the REST platforms, and the
        // controlled record, coming first, would hide the reuse record added at the end.
        if (lottery != u"trx_30s") {
          out.push_back(controlled(platform, lottery, rest_verified, any_position_keys()));
        }
      }
    }
    const auto with = [](std::initializer_list<const char*> extra) {
      return first_seven_keys() + texts(extra);
    };
    for (const QString& platform : graphql_platforms()) {
      for (const char* lottery :
           {"trx_ffc", "trx_3fc", "trx_5fc", "hash_ffc", "hash_3fc", "hash_5fc"}) {
        out.push_back(controlled(platform, QString::fromUtf8(lottery),
                                 with({"budingwei_wuxing_yima", "wuxing_zhixuan_danshi"}),
                                 any_position_keys()));
      }
      // These lotteries get the two-number play but neither wuxing_zhixuan_danshi nor the
      // one-number play. The rule id groups below make the same distinction, so the two places are
      // changed together.
      for (const char* lottery : {"qiqu_tx_ffc", "qiqu_tx_3fc", "qiqu_tx_5fc"}) {
        out.push_back(controlled(platform, QString::fromUtf8(lottery),
                                 with({"budingwei_wuxing_erma"}), any_position_keys()));
      }
      out.push_back(controlled(platform, QStringLiteral("qiqu_qq_ffc"), first_seven_keys(),
                               any_position_keys()));
      // Teda's rule catalog has no any-three play.
      const QStringList hanoi_authorized =
          platform == u"teda" ? texts({"rener_zhixuan_danshi", "rensi_zhixuan_danshi"})
                              : any_position_keys();
      out.push_back(controlled(platform, QStringLiteral("hanoi_5fc"),
                               with({"budingwei_wuxing_yima"}), hanoi_authorized));
    }
    for (const QString& platform : rest_platforms() + graphql_platforms()) {
      out.push_back(reuse_authorized(platform, QStringLiteral("trx_30s")));
    }
    return out;
  }();
  return records;
}

// Expects trimmed ids. The pointer refers to the constant registry and stays valid for the rest of
// the run; null means the pair has no record.
const RealExecutionAcceptanceRecord* registered(const QString& platform, const QString& lottery) {
  for (const RealExecutionAcceptanceRecord& record : acceptance_registry()) {
    if (record.platform_id == platform && record.lottery_code == lottery) {
      return &record;
    }
  }
  return nullptr;
}

// Platform, lottery, rule id -> play key.
const std::map<std::tuple<QString, QString, QString>, QString>& rule_id_registry() {
  static const auto registry = [] {
    std::map<std::tuple<QString, QString, QString>, QString> out;
    // Finds the play behind a rule id in the column of the given protocol. An id absent from the
    // play table gives an empty key, which is_real_execution_play_verified refuses.
    const auto key_of = [](PlatformProtocol protocol, const char* rule_id) {
      for (const RealExecutionPlay& play : real_execution_plays()) {
        const QString& id =
            protocol == PlatformProtocol::Rest ? play.rest_rule_id : play.graphql_rule_id;
        if (id == QString::fromUtf8(rule_id)) {
          return play.play_key;
        }
      }
      return QString();
    };
    for (const QString& platform : rest_platforms()) {
      for (const QString& lottery : rest_lotteries()) {
        // All 14 plays are entered for each REST lottery, including ones that no whitelist holds.
        // Rule 1077 resolves to wuxing_zhixuan_fushi and is then refused by the whitelist, so an
        // entry here is no permission.
        for (const RealExecutionPlay& play : real_execution_plays()) {
          out[{platform, lottery, play.rest_rule_id}] = play.play_key;
        }
      }
    }
    // The groups add up per lottery: trx_ffc takes 9 ids from the first and 3 from the second, 12
    // in all, while qiqu_tx_ffc gets 9 and 2. Rule 173 on trx_30s resolves to
    // budingwei_wuxing_yima, which that pair's record does not list, so it is still refused.
    const std::vector<std::pair<std::vector<const char*>, std::vector<const char*>>> groups = {
        {{"trx_30s", "trx_ffc", "trx_3fc", "trx_5fc", "hash_ffc", "hash_3fc", "hash_5fc",
          "qiqu_tx_ffc", "qiqu_tx_3fc", "qiqu_tx_5fc", "qiqu_qq_ffc", "hanoi_5fc"},
         {"65", "79", "94", "58", "50", "36", "107", "22", "15"}},
        {{"trx_30s", "trx_ffc", "trx_3fc", "trx_5fc", "hash_ffc", "hash_3fc", "hash_5fc"},
         {"85", "2", "173"}},
        {{"qiqu_tx_ffc", "qiqu_tx_3fc", "qiqu_tx_5fc"}, {"85", "72"}},
        {{"qiqu_qq_ffc"}, {"85"}},
        {{"hanoi_5fc"}, {"173"}},
    };
    for (const QString& platform : graphql_platforms()) {
      for (const auto& [lotteries, rule_ids] : groups) {
        for (const char* lottery : lotteries) {
          for (const char* rule_id : rule_ids) {
            out[{platform, QString::fromUtf8(lottery), QString::fromUtf8(rule_id)}] =
                key_of(PlatformProtocol::GraphQL, rule_id);
          }
        }
      }
    }
    return out;
  }();
  return registry;
}

QString play_key_by_name(const QString& name) {
  // Tested ahead of the fragments, since a name such as 后三一码不定位 also contains 后三 and would be
  // taken for the three-digit play. Without 二码 or 2码 the one-number play is assumed.
  if (name.contains(u"不定位")) {
    return name.contains(u"二码") || name.contains(u"2码")
               ? QStringLiteral("budingwei_wuxing_erma")
               : QStringLiteral("budingwei_wuxing_yima");
  }
  // The first fragment found decides, so the order matters. 任四直选单式 contains both 任四 and 单式 and has
  // to stop at 任四; 五星直选单式 meets none of the earlier entries and gets its key from 单式. A new
  // specific fragment belongs before the last two.
  static const std::vector<std::pair<const char*, const char*>> by_fragment = {
      {"定位胆", "yixing_dingweidan"},     {"任二", "rener_zhixuan_danshi"},
      {"任三", "rensan_zhixuan_danshi"},   {"任四", "rensi_zhixuan_danshi"},
      {"任选四", "rensi_zhixuan_danshi"},  {"前二", "qianer_zhixuan_danshi"},
      {"后二", "houer_zhixuan_danshi"},    {"前三", "qiansan_zhixuan_danshi"},
      {"中三", "zhongsan_zhixuan_danshi"}, {"后三", "housan_zhixuan_danshi"},
      {"二星", "qianer_zhixuan_danshi"},   {"三星", "qiansan_zhixuan_danshi"},
      {"四星", "housi_zhixuan_danshi"},    {"单式", "wuxing_zhixuan_danshi"},
      {"复式", "wuxing_zhixuan_fushi"},
  };
  for (const auto& [fragment, key] : by_fragment) {
    if (name.contains(QString::fromUtf8(fragment))) {
      return QString::fromUtf8(key);
    }
  }
  return QString();
}

// While USER_ORDER_CANCEL_ENABLED is false, neither the record's cancel flag nor reuse_wording
// changes the text; they matter once the constant is true.
QString cancel_clause(const RealExecutionAcceptanceRecord& record, bool reuse_wording) {
  if (!USER_ORDER_CANCEL_ENABLED) {
    return QStringLiteral("当前产品已取消撤单功能");
  }
  if (record.cancel_release_enabled) {
    return QStringLiteral("撤单产品开关已打开");
  }
  return reuse_wording ? QStringLiteral("撤单产品开关由集中总闸控制")
                       : QStringLiteral("撤单产品开关关闭");
}

PlatformJson json_texts(const QStringList& values) { return platform_dict::texts(values); }

}  // namespace release_gates

const std::vector<RealExecutionPlay>& real_execution_plays() {
  static const std::vector<RealExecutionPlay> plays = [] {
    // The columns fill RealExecutionPlay in member order. All four are strings, so swapping two
    // columns would still compile and would mix up the rule ids. The last row has no name and no
    // GraphQL id.
    const std::vector<std::array<const char*, 4>> facts = {
        {"yixing_dingweidan", "一星定位胆", "1044", "65"},
        {"qianer_zhixuan_danshi", "前二直选单式", "1029", "58"},
        {"houer_zhixuan_danshi", "后二直选单式", "1033", "50"},
        {"rener_zhixuan_danshi", "任二直选单式", "1050", "79"},
        {"qiansan_zhixuan_danshi", "前三直选单式", "1015", "36"},
        {"zhongsan_zhixuan_danshi", "中三直选单式", "1093", "107"},
        {"housan_zhixuan_danshi", "后三直选单式", "1001", "22"},
        {"rensan_zhixuan_danshi", "任三直选单式", "1056", "85"},
        {"housi_zhixuan_danshi", "后四直选单式", "1065", "15"},
        {"rensi_zhixuan_danshi", "任四直选单式", "1075", "94"},
        {"budingwei_wuxing_yima", "五星一码不定位", "1124", "173"},
        {"budingwei_wuxing_erma", "五星二码不定位", "1125", "72"},
        {"wuxing_zhixuan_danshi", "五星直选单式", "1078", "2"},
        {"wuxing_zhixuan_fushi", "", "1077", ""},
    };
    std::vector<RealExecutionPlay> out;
    for (const auto& f : facts) {
      out.push_back({QString::fromUtf8(f[0]), QString::fromUtf8(f[1]), QString::fromUtf8(f[2]),
                     QString::fromUtf8(f[3])});
    }
    return out;
  }();
  return plays;
}

// Matches the trimmed key exactly, case included, and returns a copy; empty when the key is not in
// the play table.
std::optional<RealExecutionPlay> find_real_execution_play(const QString& play_key) {
  const QString key = play_key.trimmed();
  for (const RealExecutionPlay& play : real_execution_plays()) {
    if (play.play_key == key) {
      return play;
    }
  }
  return std::nullopt;
}

// Empty for an unknown platform, which lets callers tell that apart from either protocol.
std::optional<PlatformProtocol> platform_protocol(const QString& platform_id) {
  const auto service = find_platform_service(platform_id.trimmed());
  if (!service) {
    return std::nullopt;
  }
  return service->protocol;
}

// The same play has one id per protocol: yixing_dingweidan gives 1044 on a REST platform and 65 on
// a GraphQL one. The result is empty for an unknown platform or play, and for a play with no id in
// that protocol. The lottery is not asked for, so an id does not mean that the play is open there.
QString real_execution_rule_id(const QString& platform_id, const QString& play_key) {
  const auto protocol = platform_protocol(platform_id);
  const auto play = find_real_execution_play(play_key);
  if (!protocol || !play) {
    return QString();
  }
  return *protocol == PlatformProtocol::Rest ? play->rest_rule_id : play->graphql_rule_id;
}

QString acceptance_stage_word(AcceptanceStage stage) {
  switch (stage) {
    case AcceptanceStage::NotRegistered:
      return QStringLiteral("not_registered");
    case AcceptanceStage::ControlledAcceptance:
      return QStringLiteral("controlled_acceptance");
    case AcceptanceStage::ProductOwnerLimitedRelease:
      return QStringLiteral("product_owner_limited_release");
  }
  // Reached by a value outside the enum's names; the switch has no default, which lets a compiler
  // warn when a new stage lacks a word.
  return QString();
}

std::optional<AcceptanceStage> parse_acceptance_stage(const QString& word) {
  const QString wanted = word.trimmed();
  // Reads words by comparing with acceptance_stage_word, so writing and reading share one
  // spelling. A new stage has to be added to this list too, or its word will not be read back.
  for (AcceptanceStage stage :
       {AcceptanceStage::NotRegistered, AcceptanceStage::ControlledAcceptance,
        AcceptanceStage::ProductOwnerLimitedRelease}) {
    if (acceptance_stage_word(stage) == wanted) {
      return stage;
    }
  }
  return std::nullopt;
}

// Demands the cancel check even while cancelling is switched off in the product, so it is stricter
// than release_prerequisite_passed.
bool RealExecutionAcceptanceRecord::controlled_acceptance_passed() const {
  return submit_controlled_verified && order_query_controlled_verified &&
         cancel_controlled_verified && ledger_audit_verified && ui_guard_verified;
}

bool RealExecutionAcceptanceRecord::release_prerequisite_passed() const {
  // With submit, query, ledger and UI verified but not cancel, this is true as long as the product
  // has no cancel feature. Setting USER_ORDER_CANCEL_ENABLED to true would make the cancel check
  // compulsory again and could close such a pair.
  const bool loop_verified =
      submit_controlled_verified && order_query_controlled_verified && ledger_audit_verified &&
      ui_guard_verified &&
      (cancel_controlled_verified || !release_gates::USER_ORDER_CANCEL_ENABLED);
  // The owner's authorization replaces the whole verified loop, not just a missing part of it.
  return loop_verified || product_owner_protocol_reuse_authorized;
}

// Verified keys come first, then authorized ones. A key in both lists appears once, at its
// verified position.
QStringList RealExecutionAcceptanceRecord::allowed_play_keys() const {
  QStringList keys;
  for (const QString& key : verified_play_keys + product_authorized_play_keys) {
    if (!keys.contains(key)) {
      keys << key;
    }
  }
  return keys;
}

QString RealExecutionAcceptanceRecord::summary() const {
  if (stage == AcceptanceStage::NotRegistered) {
    return QStringLiteral("该平台彩种尚未登记受控真实执行验收。");
  }
  // A record that has the authorization and also passed the full acceptance is described by its
  // verified items below, since the wording here says that the lottery lacks its own acceptance.
  if (product_owner_protocol_reuse_authorized && !controlled_acceptance_passed()) {
    const QString release = product_release_enabled ? QStringLiteral("正式产品开关已打开")
                                                    : QStringLiteral("正式产品开关由集中总闸控制");
    return QStringLiteral(
               "产品负责人已授权复用该平台既有提交、查单、账本和界面风控协议，按玩法白名单受限开放"
               "；"
               "本彩种尚未单独完成真实资金提交验收；") +
           release + QStringLiteral("；") + release_gates::cancel_clause(*this, true) +
           QStringLiteral("。");
  }
  const std::vector<std::pair<const char*, bool>> items = {
      {"真实提交", submit_controlled_verified}, {"订单查询", order_query_controlled_verified},
      {"撤单闭环", cancel_controlled_verified}, {"账本审计", ledger_audit_verified},
      {"界面风控", ui_guard_verified},
  };
  QStringList done;
  QStringList missing;
  for (const auto& [name, verified] : items) {
    if (verified) {
      done << QString::fromUtf8(name);
    } else if (QString::fromUtf8(name) != u"撤单闭环" || release_gates::USER_ORDER_CANCEL_ENABLED) {
      missing << QString::fromUtf8(name);
    }
  }
  QString out = QStringLiteral("受控验收已登记：") +
                (done.isEmpty() ? QStringLiteral("未登记闭环项") : done.join(QStringLiteral("、")));
  if (!missing.isEmpty()) {
    out += QStringLiteral("；待补：") + missing.join(QStringLiteral("、"));
  }
  out += QStringLiteral("；") +
         (product_release_enabled ? QStringLiteral("正式产品开关已打开")
                                  : QStringLiteral("正式产品开关关闭")) +
         QStringLiteral("；") + release_gates::cancel_clause(*this, false) + QStringLiteral("。");
  return out;
}

// Writes the derived results, such as release_prerequisite_passed and allowed_play_keys, next to
// the flags they come from. They are computed at the time of the call, so changing the record
// afterwards does not update the result.
PlatformJson RealExecutionAcceptanceRecord::to_safe_dict() const {
  using platform_dict::text;
  using release_gates::json_texts;
  PlatformJson out = PlatformJson::object();
  out["platform_id"] = text(platform_id);
  out["lottery_code"] = text(lottery_code);
  out["display_name"] = text(display_name);
  out["stage"] = text(acceptance_stage_word(stage));
  out["submit_controlled_verified"] = submit_controlled_verified;
  out["order_query_controlled_verified"] = order_query_controlled_verified;
  out["cancel_controlled_verified"] = cancel_controlled_verified;
  out["ledger_audit_verified"] = ledger_audit_verified;
  out["ui_guard_verified"] = ui_guard_verified;
  out["controlled_acceptance_passed"] = controlled_acceptance_passed();
  out["release_prerequisite_passed"] = release_prerequisite_passed();
  out["product_owner_protocol_reuse_authorized"] = product_owner_protocol_reuse_authorized;
  out["product_release_enabled"] = product_release_enabled;
  out["cancel_release_enabled"] = cancel_release_enabled;
  out["verified_play_keys"] = json_texts(verified_play_keys);
  out["product_authorized_play_keys"] = json_texts(product_authorized_play_keys);
  out["allowed_play_keys"] = json_texts(allowed_play_keys());
  out["evidence_notes"] = json_texts(evidence_notes);
  out["updated_at"] = text(updated_at);
  out["summary"] = text(summary());
  return out;
}

bool is_user_order_cancel_enabled() { return release_gates::USER_ORDER_CANCEL_ENABLED; }

// Empty means that cancelling is allowed. A text means the caller has to stop before any cancel
// request and can show it to the user.
std::optional<QString> user_order_cancel_refusal() {
  if (is_user_order_cancel_enabled()) return std::nullopt;
  return QStringLiteral("当前产品已取消撤单功能，系统不会调用平台撤单接口。");
}

bool is_real_execution_release_enabled(const QString& platform_id, const QString& lottery_code) {
  const QString platform = platform_id.trimmed();
  const QString lottery = lottery_code.trimmed();
  // Either source is enough. trx_ffc on a switch pair is also released by its acceptance record,
  // so closing such a pair means changing both places; taking it out of one leaves it open.
  if (release_gates::switch_pairs().contains({platform, lottery})) {
    return true;
  }
  const auto* record = release_gates::registered(platform, lottery);
  // A pair without a record is closed, so an unknown platform or a misspelt lottery is not
  // released.
  return record != nullptr && record->product_release_enabled;
}

// Answers for the pair alone and does not look at the product-wide cancel switch, so a true result
// does not permit a cancel; user_order_cancel_refusal decides that.
bool is_cancel_flow_verified(const QString& platform_id, const QString& lottery_code) {
  const QString platform = platform_id.trimmed();
  const QString lottery = lottery_code.trimmed();
  if (release_gates::switch_pairs().contains({platform, lottery})) {
    return true;
  }
  const auto* record = release_gates::registered(platform, lottery);
  return record != nullptr && record->cancel_release_enabled;
}

// Returns a copy, and for an unregistered pair a fresh record carrying the trimmed ids and a note.
// Callers need no null test and can ask the result for its prerequisite or its plays straight
// away.
RealExecutionAcceptanceRecord get_real_execution_acceptance_record(const QString& platform_id,
                                                                   const QString& lottery_code) {
  const QString platform = platform_id.trimmed();
  const QString lottery = lottery_code.trimmed();
  if (const auto* record = release_gates::registered(platform, lottery)) {
    return *record;
  }
  RealExecutionAcceptanceRecord fresh;
  fresh.platform_id = platform;
  fresh.lottery_code = lottery;
  fresh.evidence_notes = {QStringLiteral("尚未登记受控真实执行验收。")};
  return fresh;
}

std::vector<RealExecutionAcceptanceRecord> list_real_execution_acceptance_records(
    const QString& platform_id) {
  const QString platform = platform_id.trimmed();
  std::vector<RealExecutionAcceptanceRecord> out;
  // A blank platform id selects the whole registry; an unknown one gives an empty list. The order
  // is that of the registry.
  for (const RealExecutionAcceptanceRecord& record : release_gates::acceptance_registry()) {
    if (platform.isEmpty() || record.platform_id == platform) {
      out.push_back(record);
    }
  }
  return out;
}

// Finds the play key from the strongest evidence given: function name, then rule id in the table,
// then play name. It identifies a play and grants nothing; the whitelist test comes afterwards.
QString resolve_real_execution_play_key(const QString& platform_id, const QString& lottery_code,
                                        const RealExecutionPlayQuery& play) {
  // A given function name is used as it stands, without a look at the play table or at the other
  // fields. A wrong one is stopped later, because no whitelist contains it.
  const QString function_name = play.function_name.trimmed();
  if (!function_name.isEmpty()) {
    return function_name;
  }
  const QString rule_id = play.rule_id.trimmed();
  if (!rule_id.isEmpty()) {
    const auto& registry = release_gates::rule_id_registry();
    // An id unknown for this pair is not an error: the search goes on with the play name. Rule 72
    // on trx_ffc of a GraphQL platform has no entry, so a name containing 二码不定位 still leads to
    // budingwei_wuxing_erma.
    const auto it = registry.find({platform_id.trimmed(), lottery_code.trimmed(), rule_id});
    if (it != registry.end()) {
      return it->second;
    }
  }
  const QString by_name = release_gates::play_key_by_name(play.play_name);
  if (!by_name.isEmpty()) {
    return by_name;
  }
  // Keeps some identity for a play nobody recognised, so the refusal can name it. The result is
  // empty when rule id and name are both blank.
  return rule_id.isEmpty() ? play.play_name.trimmed() : rule_id;
}

bool is_real_execution_play_verified(const QString& platform_id, const QString& lottery_code,
                                     const RealExecutionPlayQuery& play) {
  const QString key = resolve_real_execution_play_key(platform_id, lottery_code, play);
  // An empty key is refused before the whitelist is asked. The release switch is not consulted, so
  // true here still needs the pair itself to be open.
  return !key.isEmpty() && get_real_execution_acceptance_record(platform_id, lottery_code)
                               .allowed_play_keys()
                               .contains(key);
}

QString real_execution_play_label(const QString& resolved_key, const RealExecutionPlayQuery& play) {
  // Takes the first text that is not blank, the resolved key before the caller's own name and rule
  // id.
  for (const QString& candidate : {resolved_key, play.play_name, play.rule_id}) {
    if (!candidate.trimmed().isEmpty()) {
      return candidate.trimmed();
    }
  }
  return QStringLiteral("当前玩法");
}

// Empty text means the play is on the pair's whitelist. It speaks for the play alone; reasons
// concerning the pair or the adapter come from the gate status.
QString get_real_execution_play_block_reason(const QString& platform_id,
                                             const QString& lottery_code,
                                             const RealExecutionPlayQuery& play) {
  if (is_real_execution_play_verified(platform_id, lottery_code, play)) {
    return QString();
  }
  // The key is resolved again just for the message, with the same inputs as the check above, so
  // the text names the key that was refused.
  const QString key = resolve_real_execution_play_key(platform_id, lottery_code, play);
  return QStringLiteral("玩法 %1 尚未登记通过真实执行灰度验收，不能调用平台真实提交接口。")
      .arg(real_execution_play_label(key, play));
}
