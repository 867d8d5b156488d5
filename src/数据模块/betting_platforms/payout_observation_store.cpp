/*
 * Records what a single win was seen to pay, merges repeated sightings into a smallest and a
 * largest amount, and keeps them in a JSON file. The constructor loads the file once; lookups are
 * then answered from memory, while each accepted record call updates the list and rewrites the
 * whole file. Accounts are held as fingerprints, and lookups by account go through its candidate
 * fingerprints in turn. One mutex guards the list: record, get and observations_of take it
 * themselves, save relies on record holding it, and load runs inside the constructor without it.
 */
#include "数据模块/betting_platforms/payout_observation_store.h"

#include "common/json_file.h"
#include "common/时钟工具.h"
#include "数据模块/betting_platforms/account_fingerprint.h"
#include "数据模块/betting_platforms/ledger_amounts.h"
#include "数据模块/betting_platforms/ledger_record.h"
#include "数据模块/project_paths.h"
#include "日志模块/日志工具.h"

#include <QDir>

#include <algorithm>

namespace payout_observation_store {

constexpr const char* kFormat = "velqua_payout_observation.v1";

// The exact field set of a stored entry. to_json must write these same names: a field added on one
// side only would make from_json refuse the saved entries at the next start.
const std::vector<const char*>& field_names() {
  static const std::vector<const char*> names = {
      "platform_id",  "account_mode",   "account_fingerprint",
      "game_id",      "rule_id",        "amount_mode",
      "unit_stake",   "per_win_payout", "per_win_payout_max",
      "sample_count", "updated_at"};
  return names;
}

bool is_custom(const QString& amount_mode) {
  return amount_mode.trimmed() == CUSTOM_AMOUNT_MODE_TEXT;
}

QString key_of(const QString& platform, const QString& mode, const QString& fingerprint,
               const QString& game, const QString& rule, const QString& amount_mode,
               const QString& unit_stake) {
  // The separator is a control character, so neighbouring parts cannot run together: "1","23" and
  // "12","3" give different keys. For a custom amount, stakes of 2 and 5 make two keys; for
  // another amount mode they share one.
  QStringList parts{platform, mode, fingerprint, game, rule, amount_mode};
  if (is_custom(amount_mode)) parts << decimal_text(unit_stake);
  return parts.join(QChar(0x1f));
}

std::optional<PayoutObservation> from_json(const json_file::ordered_json& item) {
  // Equal size plus the presence of each name below means exactly these fields, so an entry with
  // an extra field is refused as well.
  if (!item.is_object() || item.size() != field_names().size()) return std::nullopt;
  for (const char* name : field_names()) {
    if (!item.contains(name)) return std::nullopt;
  }
  for (const char* name : field_names()) {
    if (std::string_view(name) == "sample_count") continue;
    if (!item[name].is_string()) return std::nullopt;
  }
  // The JSON value must itself be an integer: 3.0 is refused whatever json_file::integer makes of
  // it.
  const auto count = json_file::integer(item["sample_count"]);
  if (!item["sample_count"].is_number_integer() || !count) return std::nullopt;
  const auto text = [&](const char* name) {
    return QString::fromStdString(item[name].get<std::string>());
  };
  PayoutObservation o{text("platform_id"),
                      text("account_mode"),
                      text("account_fingerprint"),
                      text("game_id"),
                      text("rule_id"),
                      text("amount_mode"),
                      text("unit_stake"),
                      text("per_win_payout"),
                      text("per_win_payout_max"),
                      *count,
                      text("updated_at")};
  // The amounts stay text but must parse, because record later compares them by value.
  if (!decimal_number(o.unit_stake) || !decimal_number(o.per_win_payout) ||
      !decimal_number(o.per_win_payout_max)) {
    return std::nullopt;
  }
  return o;
}

// Amounts are written as text, so 0.1 comes back exactly and not through a binary float.
json_file::ordered_json to_json(const PayoutObservation& o) {
  return {{"platform_id", o.platform_id.toStdString()},
          {"account_mode", o.account_mode.toStdString()},
          {"account_fingerprint", o.account_fingerprint.toStdString()},
          {"game_id", o.game_id.toStdString()},
          {"rule_id", o.rule_id.toStdString()},
          {"amount_mode", o.amount_mode.toStdString()},
          {"unit_stake", o.unit_stake.toStdString()},
          {"per_win_payout", o.per_win_payout.toStdString()},
          {"per_win_payout_max", o.per_win_payout_max.toStdString()},
          {"sample_count", o.sample_count},
          {"updated_at", o.updated_at.toStdString()}};
}

// Blank text becomes 0, which record then refuses with the same message that is thrown here for
// text that is no number.
Decimal amount(const QString& text) {
  if (text.trimmed().isEmpty()) return Decimal(0);
  const auto value = decimal_number(text);
  if (!value)
    throw PayoutObservationError(QStringLiteral("返奖观测必须包含有效金额档位和大于 0 的单注返奖"));
  return *value;
}

}  // namespace payout_observation_store

namespace pos = payout_observation_store;

Decimal PayoutObservation::per_win_min() const { return decimal_value(per_win_payout); }
Decimal PayoutObservation::per_win_max() const { return decimal_value(per_win_payout_max); }

// Scales the smallest payout to a stake of 2 so that different amount modes can be compared: a
// payout of 0.194 on a stake of 0.02 gives 0.194 × 2 ÷ 0.02 = 19.4.
Decimal PayoutObservation::effective_2yuan_prize() const {
  const Decimal stake = decimal_value(unit_stake);
  // Keeps a zero stake out of the division below.
  if (stake <= Decimal(0)) return Decimal(0);
  return per_win_min() * Decimal(2) / stake;
}

QString PayoutObservationStore::default_file_path() {
  return QDir(project_paths::get_user_data_dir())
      .filePath(QStringLiteral("智能投注方案策略/返奖观测.json"));
}

PayoutObservationStore::PayoutObservationStore(const QString& file_path,
                                               const QString& fingerprint_key_file)
    : m_path(file_path.isEmpty() ? default_file_path() : file_path),
      m_fingerprint_key_file(fingerprint_key_file) {
  load();
}

QString PayoutObservationStore::key_text(const PayoutObservation& o) const {
  return pos::key_of(o.platform_id, o.account_mode, o.account_fingerprint, o.game_id, o.rule_id,
                     o.amount_mode, o.unit_stake);
}

void PayoutObservationStore::load() {
  const json_file::读取结果 file = json_file::read(m_path);
  // A damaged file, or one whose root is not an object, is logged and the store starts empty; the
  // other early return below, which covers a missing list, is silent.
  if (file.状态 == json_file::读取状态::损坏 ||
      (file.状态 == json_file::读取状态::正常 && !file.值.is_object())) {
    获取日志器("返奖观测")->warn("返奖观测文件无法读取，按空观测继续：{}", m_path);
    return;
  }
  if (file.状态 != json_file::读取状态::正常 || !file.值.contains("observations") ||
      !file.值["observations"].is_array()) {
    return;
  }
  for (const auto& item : file.值["observations"]) {
    const auto observation = pos::from_json(item);
    // A bad entry is skipped by itself and the rest of the list still loads.
    if (!observation) continue;
    const QString key = key_text(*observation);
    const auto same = std::find_if(m_observations.begin(), m_observations.end(),
                                   [&](const PayoutObservation& o) { return key_text(o) == key; });
    // For a repeated key the later entry replaces the earlier one in its place, without merging
    // their ranges or counts. This keeps keys unique in the list, so a search by key has at most
    // one match.
    if (same != m_observations.end()) {
      *same = *observation;
    } else {
      m_observations.push_back(*observation);
    }
  }
}

// Works on a sorted copy, so m_observations keeps its own order. The sort compares three fields
// only, and being stable it leaves entries equal in those in the order they entered. It must not
// lock m_mutex, which record already holds and which is not recursive.
void PayoutObservationStore::save() const {
  std::vector<PayoutObservation> sorted = m_observations;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    return std::tie(a.platform_id, a.account_mode, a.game_id) <
           std::tie(b.platform_id, b.account_mode, b.game_id);
  });
  json_file::ordered_json items = json_file::ordered_json::array();
  for (const PayoutObservation& o : sorted) items.push_back(pos::to_json(o));
  const json_file::ordered_json file{{"format", pos::kFormat},
                                     {"saved_at", 时钟::本地时间戳文本().toStdString()},
                                     {"observations", items}};
  QString error;
  // A failed save keeps the value in memory; the next save writes it.
  if (!json_file::write_atomic(m_path, file, &error)) {
    获取日志器("返奖观测")->warn("返奖观测无法保存：{}", error);
  }
}

PayoutObservation PayoutObservationStore::record(const PayoutObservationKey& key,
                                                 const QString& unit_stake,
                                                 const QString& per_win_payout,
                                                 const QString& per_win_payout_max) {
  const Decimal stake = pos::amount(unit_stake);
  const Decimal payout = pos::amount(per_win_payout);
  const Decimal maximum =
      per_win_payout_max.trimmed().isEmpty() ? payout : pos::amount(per_win_payout_max);
  // Checked before the lock and before the list is touched, so a refused call changes nothing.
  // Blank amounts arrive here as 0.
  if (stake <= Decimal(0) || payout <= Decimal(0)) {
    throw PayoutObservationError(QStringLiteral("返奖观测必须包含有效金额档位和大于 0 的单注返奖"));
  }
  // The larger of payout and maximum is stored, so the range cannot be inverted: a payout of 19.4
  // with a given maximum of 18 is kept as 19.4 to 19.4.
  PayoutObservation candidate{key.platform_id.trimmed(),
                              key.account_mode.trimmed(),
                              account_fingerprint(key.account, m_fingerprint_key_file),
                              key.game_id.trimmed(),
                              key.rule_id.trimmed(),
                              key.amount_mode.trimmed(),
                              decimal_plain_text(stake, false),
                              decimal_plain_text(payout, false),
                              decimal_plain_text(std::max(payout, maximum), false),
                              1,
                              时钟::本地时间戳文本()};
  // Held through search, update and save, so two threads recording the same key cannot both miss
  // it and append it twice.
  const std::lock_guard guard(m_mutex);
  // An observation of the account under its older fingerprint continues
  // under the new one.
  auto same = m_observations.end();
  for (const QString& fingerprint :
       account_fingerprint_candidates(key.account, m_fingerprint_key_file)) {
    PayoutObservation probe = candidate;
    probe.account_fingerprint = fingerprint;
    const QString wanted = key_text(probe);
    same = std::find_if(m_observations.begin(), m_observations.end(),
                        [&](const PayoutObservation& o) { return key_text(o) == wanted; });
    if (same != m_observations.end()) break;
  }
  PayoutObservation stored = candidate;
  if (same != m_observations.end()) {
    // The range only widens: 19.4 to 19.4 followed by a payout of 18.8 with maximum 19.6 becomes
    // 18.8 to 19.6, with sample_count raised by one.
    if (payout < same->per_win_min()) same->per_win_payout = candidate.per_win_payout;
    if (std::max(payout, maximum) > same->per_win_max()) {
      same->per_win_payout_max = candidate.per_win_payout_max;
    }
    same->account_fingerprint = candidate.account_fingerprint;
    ++same->sample_count;
    same->updated_at = candidate.updated_at;
    stored = *same;
  } else {
    m_observations.push_back(candidate);
  }
  save();
  return stored;
}

std::optional<PayoutObservation> PayoutObservationStore::get(
    const PayoutObservationKey& key) const {
  const QString amount_mode = key.amount_mode.trimmed();
  // A custom amount without its stake has no observation of its own.
  if (pos::is_custom(amount_mode) && decimal_text(key.unit_stake).isEmpty()) return std::nullopt;
  const std::lock_guard guard(m_mutex);
  // Fingerprints form the outer loop, so a match under an earlier candidate wins wherever it
  // stands in the list.
  for (const QString& fingerprint :
       account_fingerprint_candidates(key.account, m_fingerprint_key_file)) {
    const QString wanted =
        pos::key_of(key.platform_id.trimmed(), key.account_mode.trimmed(), fingerprint,
                    key.game_id.trimmed(), key.rule_id.trimmed(), amount_mode, key.unit_stake);
    for (const PayoutObservation& o : m_observations) {
      if (key_text(o) == wanted) return o;
    }
  }
  return std::nullopt;
}

std::vector<PayoutObservation> PayoutObservationStore::observations_of(
    const QString& platform_id, const QString& account) const {
  const QString platform = platform_id.trimmed();
  // Worked out before locking, so the mutex is held only for the scan.
  const QStringList fingerprints = account_fingerprint_candidates(account, m_fingerprint_key_file);
  std::vector<PayoutObservation> found;
  const std::lock_guard guard(m_mutex);
  // Grouped in the same candidate order as get uses, because find takes the first match and would
  // otherwise answer differently.
  for (const QString& fingerprint : fingerprints) {
    for (const PayoutObservation& o : m_observations) {
      if (o.platform_id == platform && o.account_fingerprint == fingerprint) found.push_back(o);
    }
  }
  return found;
}

std::optional<PayoutObservation> PayoutObservationStore::find(
    const std::vector<PayoutObservation>& observations, const PayoutObservationKey& key) {
  const QString amount_mode = key.amount_mode.trimmed();
  if (pos::is_custom(amount_mode) && decimal_text(key.unit_stake).isEmpty()) return std::nullopt;
  // Platform and fingerprint are taken from the observation on both sides and so cancel out,
  // leaving account mode, game, rule, amount mode and a custom stake to decide. No lock is needed,
  // as the list is the caller's own.
  for (const PayoutObservation& o : observations) {
    const QString wanted =
        pos::key_of(o.platform_id, key.account_mode.trimmed(), o.account_fingerprint,
                    key.game_id.trimmed(), key.rule_id.trimmed(), amount_mode, key.unit_stake);
    if (pos::key_of(o.platform_id, o.account_mode, o.account_fingerprint, o.game_id, o.rule_id,
                    o.amount_mode, o.unit_stake) == wanted) {
      return o;
    }
  }
  return std::nullopt;
}
