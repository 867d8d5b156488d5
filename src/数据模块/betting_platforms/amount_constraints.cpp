/*
 * Keeps the smallest accepted order amount for each platform, lottery and play, and turns it into
 * a refusal text for a real submit. The table is built in code on first use, stays constant
 * afterwards and is shared by the whole process. A play query is first resolved to a play key,
 * which finds the row together with the trimmed platform and lottery. The lists of records and of
 * acceptance tasks walk the same table and filter it. A verified play without a usable row is
 * refused, so it needs a row here before it can be sent.
 */
#include "数据模块/betting_platforms/amount_constraints.h"

#include "数据模块/betting_platforms/decimal_text.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace amount_constraints {

using Key = std::tuple<QString, QString, QString>;  // platform, lottery, play key

// One value for the whole table: row() stamps it on each record, and the trx_30s copies carry it
// over from their source.
const char* const UPDATED_AT = "2026-07-12";

// Rows in registry order; a later row with the same key replaces the earlier
// one in its place.
class Registry {
 public:
  // Rows never move once stored, so the positions in the index stay right and a replacement keeps
  // its place in the listing. Adding a row can make the vector reallocate, so a pointer from
  // find() must not be used after a put().
  void put(PlatformAmountConstraintRecord row) {
    // Taken before the row is moved from below.
    const Key key{row.platform_id, row.lottery_code, row.play_key};
    const auto it = m_index.find(key);
    if (it != m_index.end()) {
      m_rows[it->second] = std::move(row);
      return;
    }
    // The size before the push is the position the new row gets: with 3 rows stored, the fourth is
    // indexed as 3.
    m_index[key] = m_rows.size();
    m_rows.push_back(std::move(row));
  }
  // Compares the three parts exactly, case included, so callers trim their input first. Null when
  // the key has no row.
  const PlatformAmountConstraintRecord* find(const Key& key) const {
    const auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : &m_rows[it->second];
  }
  const std::vector<PlatformAmountConstraintRecord>& rows() const { return m_rows; }

 private:
  std::vector<PlatformAmountConstraintRecord> m_rows;
  std::map<Key, std::size_t> m_index;
};

// Leaves min_unit_stake at 0, which means no lower limit on a single bet; whoever needs one sets
// it on the returned record.
PlatformAmountConstraintRecord row(const QString& platform, const QString& lottery,
                                   const QString& play_key, const QString& display_name,
                                   const Decimal& minimum, bool custom, const QString& note) {
  PlatformAmountConstraintRecord out;
  out.platform_id = platform;
  out.lottery_code = lottery;
  out.play_key = play_key;
  out.rule_id = real_execution_rule_id(platform, play_key);
  out.display_name = display_name;
  out.min_total_amount = minimum;
  out.requires_custom_amount = custom;
  out.source_note = note;
  out.updated_at = QString::fromUtf8(UPDATED_AT);
  return out;
}

// Empty for an unknown play key; the submit check then names the play by its resolved label
// instead.
QString play_display_name(const QString& play_key) {
  const auto play = find_real_execution_play(play_key);
  return play ? play->display_name : QString();
}

// The order of the blocks matters. A later put() wins over an earlier one with the same key, the
// twins are derived from the fixed-position rows already stored, and the trx_30s copies need the
// trx_ffc rows and their twins in place.
Registry build_registry() {
  Registry registry;
  const QString observed =
      QStringLiteral("受控真实投注观察到的平台最低本单金额（仅记录脱敏结论）。");
  // The REST platforms' trx_ffc observations; the four-star name is the platform's own.
  struct RestFact {
    const char* play_key;
    const char* display_name;
    const char* blueprint_min;
    const char* huizhong_min;
    // Becomes requires_custom_amount, which makes the submit check skip the amount comparison.
    bool custom;
  };
  const std::vector<RestFact> rest_ffc = {
      {"yixing_dingweidan", "一星定位胆", "0.1", "0.1", false},
      {"qianer_zhixuan_danshi", "前二直选单式", "0.1", "0.1", false},
      {"houer_zhixuan_danshi", "后二直选单式", "0.1", "0.1", false},
      {"qiansan_zhixuan_danshi", "前三直选单式", "0.1", "0.1", false},
      {"zhongsan_zhixuan_danshi", "中三直选单式", "0.1", "0.1", false},
      {"housan_zhixuan_danshi", "后三直选单式", "0.1", "0.1", false},
      {"housi_zhixuan_danshi", "四星直选单式", "2", "1", false},
      {"budingwei_wuxing_yima", "五星一码不定位", "0.1", "0.1", false},
      {"budingwei_wuxing_erma", "五星二码不定位", "0.1", "0.1", false},
      {"wuxing_zhixuan_danshi", "五星直选单式", "10", "8", true},
  };
  // Each platform takes its own column: the four-star play is stored with 2 for blueprint and 1
  // for huizhong, the five-star one with 10 and 8.
  for (const char* platform : {"blueprint", "huizhong"}) {
    const bool blueprint = QByteArrayView(platform) == "blueprint";
    for (const RestFact& f : rest_ffc) {
      registry.put(row(QString::fromUtf8(platform), QStringLiteral("trx_ffc"),
                       QString::fromUtf8(f.play_key), QString::fromUtf8(f.display_name),
                       Decimal::parse(blueprint ? f.blueprint_min : f.huizhong_min), f.custom,
                       observed));
    }
  }
  for (const char* platform : {"ruifeng", "yida"}) {
    registry.put(row(QString::fromUtf8(platform), QStringLiteral("trx_ffc"),
                     QStringLiteral("yixing_dingweidan"),
                     play_display_name(QStringLiteral("yixing_dingweidan")), Decimal::parse("0.1"),
                     false, observed));
  }
  // These lotteries take only the play keys and custom flags from rest_ffc. Amounts are chosen
  // below and names come from the play catalogue.
  for (const char* platform : {"blueprint", "huizhong"}) {
    const bool blueprint = QByteArrayView(platform) == "blueprint";
    for (const char* lottery :
         {"trx_3fc", "trx_5fc", "hash_ffc", "bnb_ffc", "bnb_3fc", "bnb_5fc"}) {
      for (const RestFact& f : rest_ffc) {
        const QString key = QString::fromUtf8(f.play_key);
        // Holds unless a branch below replaces it. The trx_ffc column cannot stand in here: the
        // four-star minimum of huizhong is 8 on these lotteries, against 1 there.
        Decimal minimum = Decimal::parse("0.1");
        if (key == u"housi_zhixuan_danshi") {
          minimum = blueprint ? Decimal(2) : Decimal(8);
        } else if (key == u"wuxing_zhixuan_danshi") {
          minimum = blueprint ? Decimal(10) : Decimal(8);
        }
        registry.put(row(QString::fromUtf8(platform), QString::fromUtf8(lottery), key,
                         play_display_name(key), minimum, f.custom, observed));
      }
    }
  }
  // GraphQL platforms get their rows from the acceptance records, so a play newly verified there
  // in the controlled stage is registered without an edit here.
  for (const RealExecutionAcceptanceRecord& record : list_real_execution_acceptance_records()) {
    if (platform_protocol(record.platform_id) != PlatformProtocol::GraphQL ||
        record.stage != AcceptanceStage::ControlledAcceptance) {
      continue;
    }
    for (const QString& key : record.verified_play_keys) {
      // A key stored by the loops above is overwritten in its place, so this 0.1 and the cleared
      // custom flag win.
      registry.put(row(record.platform_id, record.lottery_code, key, play_display_name(key),
                       Decimal::parse("0.1"), false, observed));
    }
  }
  // The any-position plays take the minimums of their fixed-position twins.
  const std::vector<std::pair<QString, QString>> twins = {
      {QStringLiteral("qianer_zhixuan_danshi"), QStringLiteral("rener_zhixuan_danshi")},
      {QStringLiteral("qiansan_zhixuan_danshi"), QStringLiteral("rensan_zhixuan_danshi")},
      {QStringLiteral("housi_zhixuan_danshi"), QStringLiteral("rensi_zhixuan_danshi")},
  };
  // A copy, because put() appends to the vector behind rows() while the loop runs, which would
  // invalidate its iterators.
  const std::vector<PlatformAmountConstraintRecord> so_far = registry.rows();
  for (const PlatformAmountConstraintRecord& source : so_far) {
    for (const auto& [fixed, any] : twins) {
      if (source.play_key == fixed) {
        // The four-star row of blueprint on trx_ffc, with 2, yields a rensi_zhixuan_danshi row
        // with 2. The twin is not custom-only, whatever its source is.
        PlatformAmountConstraintRecord twin =
            row(source.platform_id, source.lottery_code, any, play_display_name(any),
                source.min_total_amount, false, observed);
        // row() takes no single-bet minimum, so it is carried over by hand.
        twin.min_unit_stake = source.min_unit_stake;
        registry.put(std::move(twin));
      }
    }
  }
  // trx_30s runs under reused protocols: each platform's trx_ffc minimums apply.
  for (const char* platform : {"blueprint", "huizhong", "ruifeng", "yida", "teda"}) {
    const RealExecutionAcceptanceRecord record = get_real_execution_acceptance_record(
        QString::fromUtf8(platform), QStringLiteral("trx_30s"));
    // A key that is in both lists is simply stored twice, the second time over the first.
    for (const QString& key : record.verified_play_keys + record.product_authorized_play_keys) {
      const auto* source =
          registry.find({QString::fromUtf8(platform), QStringLiteral("trx_ffc"), key});
      // Without a trx_ffc row there is nothing to copy. The play then has no trx_30s row, and the
      // submit check refuses it if it counts as verified.
      if (source == nullptr) {
        continue;
      }
      // Copied before put(), which may reallocate the storage `source` points into. Minimum, name
      // and custom flag come along, so the five-star play of blueprint stays custom-only with 10.
      PlatformAmountConstraintRecord copy = *source;
      copy.lottery_code = QStringLiteral("trx_30s");
      copy.rule_id = real_execution_rule_id(copy.platform_id, key);
      copy.source_note =
          QStringLiteral("沿用同平台波场分分彩已观察的最低额（产品负责人受限复用授权）。");
      registry.put(std::move(copy));
    }
  }
  return registry;
}

// The static is initialised once, even with several threads calling, and is const afterwards, so
// pointers into its rows stay valid while the program runs. build_registry() must not reach this
// function itself: re-entering the initialisation is undefined behaviour.
const Registry& registry() {
  static const Registry built = build_registry();
  return built;
}

// The registered row of the resolved play, and the label reasons name it by.
struct ResolvedPlay {
  QString key;
  QString label;
  // Points into the shared table and is not owned; null when the play has no row for this platform
  // and lottery.
  const PlatformAmountConstraintRecord* row = nullptr;
};

// Key and label are filled even when no row is found, so that a refusal can still name the play.
ResolvedPlay resolve(const QString& platform_id, const QString& lottery_code,
                     const RealExecutionPlayQuery& play) {
  ResolvedPlay out;
  out.key = resolve_real_execution_play_key(platform_id, lottery_code, play);
  out.label = real_execution_play_label(out.key, play);
  out.row = registry().find({platform_id.trimmed(), lottery_code.trimmed(), out.key});
  return out;
}

// Blank text reads as 0, while text that is no number gives nullopt, so callers can tell a missing
// amount from an unreadable one.
std::optional<Decimal> read_amount(const QString& value) {
  const QString trimmed = value.trimmed();
  if (trimmed.isEmpty()) {
    return Decimal(0);
  }
  return Decimal::try_parse(trimmed);
}

// Sent as text because a JSON number is commonly read as binary floating point, which cannot hold
// 0.1 exactly.
PlatformJson decimal_text(const Decimal& value) { return value.to_string(); }

// The fields that name the rule a record or a task is about, in their order.
PlatformJson rule_dict(const QString& platform_id, const QString& lottery_code,
                       const QString& play_key, const QString& rule_id,
                       const QString& display_name) {
  using platform_dict::text;
  PlatformJson out = PlatformJson::object();
  out["platform_id"] = text(platform_id);
  out["lottery_code"] = text(lottery_code);
  out["play_key"] = text(play_key);
  out["rule_id"] = text(rule_id);
  out["display_name"] = text(display_name);
  return out;
}

}  // namespace amount_constraints

// Either minimum is enough. A row with both at 0 counts as unregistered in the submit check.
bool PlatformAmountConstraintRecord::has_min_total_amount() const {
  return min_total_amount > Decimal(0) || min_unit_stake > Decimal(0);
}

PlatformJson PlatformAmountConstraintRecord::to_safe_dict() const {
  using platform_dict::text;
  PlatformJson out =
      amount_constraints::rule_dict(platform_id, lottery_code, play_key, rule_id, display_name);
  out["min_total_amount"] = amount_constraints::decimal_text(min_total_amount);
  out["min_unit_stake"] = amount_constraints::decimal_text(min_unit_stake);
  out["requires_custom_amount"] = requires_custom_amount;
  out["source_note"] = text(source_note);
  out["updated_at"] = text(updated_at);
  return out;
}

QString amount_acceptance_status_word(AmountAcceptanceStatus status) {
  switch (status) {
    case AmountAcceptanceStatus::Registered:
      return QStringLiteral("registered");
    case AmountAcceptanceStatus::PendingAcceptance:
      return QStringLiteral("pending_acceptance");
  }
  // Reached only by a value outside the enumerators.
  return QString();
}

// Inverse of amount_acceptance_status_word(), by trying each status. Surrounding blanks are
// ignored, case is not; an unknown or empty word gives nullopt.
std::optional<AmountAcceptanceStatus> parse_amount_acceptance_status(const QString& word) {
  const QString wanted = word.trimmed();
  // A new status has to be added to this list as well, or its word will not parse.
  for (AmountAcceptanceStatus status :
       {AmountAcceptanceStatus::Registered, AmountAcceptanceStatus::PendingAcceptance}) {
    if (amount_acceptance_status_word(status) == wanted) {
      return status;
    }
  }
  return std::nullopt;
}

// The status alone is not enough: a task marked Registered with both minimums at 0 still counts as
// open.
bool PlatformAmountAcceptanceTask::registered() const {
  return status == AmountAcceptanceStatus::Registered &&
         (min_total_amount > Decimal(0) || min_unit_stake > Decimal(0));
}

PlatformJson PlatformAmountAcceptanceTask::to_safe_dict() const {
  using platform_dict::text;
  PlatformJson out =
      amount_constraints::rule_dict(platform_id, lottery_code, play_key, rule_id, display_name);
  out["status"] = text(amount_acceptance_status_word(status));
  out["priority"] = priority;
  out["min_total_amount"] = amount_constraints::decimal_text(min_total_amount);
  out["min_unit_stake"] = amount_constraints::decimal_text(min_unit_stake);
  out["requires_custom_amount"] = requires_custom_amount;
  out["next_action"] = text(next_action);
  out["source_note"] = text(source_note);
  out["updated_at"] = text(updated_at);
  // Computed rather than stored, so it can be false beside the status word "registered".
  out["registered"] = registered();
  return out;
}

// Returns a copy of the row, custom-only ones included; the caller has to look at
// requires_custom_amount before using the minimum as a limit.
std::optional<PlatformAmountConstraintRecord> get_platform_amount_constraint(
    const QString& platform_id, const QString& lottery_code, const RealExecutionPlayQuery& play) {
  const auto resolved = amount_constraints::resolve(platform_id, lottery_code, play);
  if (resolved.row == nullptr) {
    return std::nullopt;
  }
  return *resolved.row;
}

// The checks run from the play to the amount, and the first that fails gives the text. The
// single-bet minimum is tested before the order total, so an order below both is told about the
// single bet.
QString get_real_execution_amount_constraint_block_reason(
    const QString& platform_id, const QString& lottery_code, const QString& amount,
    const QString& unit_stake, const RealExecutionPlayQuery& play, const QString& amount_mode) {
  Q_UNUSED(amount_mode);
  // An empty answer here does not mean the play may be sent, only that its amount is not the
  // obstacle; the play gate has to be asked as well.
  if (!is_real_execution_play_verified(platform_id, lottery_code, play)) {
    return QString();  // the play gate reports it
  }
  const auto resolved = amount_constraints::resolve(platform_id, lottery_code, play);
  // A verified play with no known minimum is refused instead of being let through unchecked.
  if (resolved.row == nullptr || !resolved.row->has_min_total_amount()) {
    return QStringLiteral("玩法 %1 尚未登记平台最低投注额约束，不能调用平台真实提交接口。")
        .arg(resolved.label);
  }
  const PlatformAmountConstraintRecord& row = *resolved.row;
  // Comes before the amounts are read, so a custom-only play passes whatever the text holds: on
  // blueprint a five-star order of 5 is not refused here, although its row says 10.
  if (row.requires_custom_amount) {
    return QString();
  }
  // Blank text gives 0 and goes on to the comparison with the minimum; only unreadable text is
  // refused at this point.
  const auto order_amount = amount_constraints::read_amount(amount);
  if (!order_amount) {
    return QStringLiteral("订单金额无法识别，不能真实提交。");
  }
  const auto stake = amount_constraints::read_amount(unit_stake);
  // An unreadable single stake counts as 0, so it fails any positive single-bet minimum.
  const Decimal stake_value = stake.value_or(Decimal(0));
  const QString name = row.display_name.isEmpty() ? resolved.label : row.display_name;
  // A minimum of 0 switches this check off.
  if (row.min_unit_stake > Decimal(0) && stake_value < row.min_unit_stake) {
    // Quotes unreadable input as it was typed, not as the 0 it was compared as.
    const QString stake_text = stake ? plain_decimal_text(stake_value) : unit_stake.trimmed();
    return QStringLiteral(
               "%1 当前单注金额 %2 低于平台已观察最低单注金额 %3，请调整金额档位后再真实提交。")
        .arg(name, stake_text, plain_decimal_text(row.min_unit_stake));
  }
  // Strictly below: with a minimum of 2, an order of 1.9 is refused and one of exactly 2 passes.
  if (*order_amount < row.min_total_amount) {
    return QStringLiteral(
               "%1 本单金额 %2 低于平台已观察最低投注额 "
               "%3，请提高本单金额、倍数或号码数量后再真实提交。")
        .arg(name, plain_decimal_text(*order_amount), plain_decimal_text(row.min_total_amount));
  }
  return QString();
}

// Goes through text so that both overloads share one set of checks and messages.
QString get_real_execution_amount_constraint_block_reason(
    const QString& platform_id, const QString& lottery_code, const Decimal& amount,
    const Decimal& unit_stake, const RealExecutionPlayQuery& play, const QString& amount_mode) {
  return get_real_execution_amount_constraint_block_reason(
      platform_id, lottery_code, amount.to_qstring(), unit_stake.to_qstring(), play, amount_mode);
}

// Blank arguments match everything; an unknown platform or lottery gives an empty list.
std::vector<PlatformAmountConstraintRecord> list_platform_amount_constraints(
    const QString& platform_id, const QString& lottery_code) {
  const QString platform = platform_id.trimmed();
  const QString lottery = lottery_code.trimmed();
  std::vector<PlatformAmountConstraintRecord> out;
  for (const PlatformAmountConstraintRecord& row : amount_constraints::registry().rows()) {
    if ((platform.isEmpty() || row.platform_id == platform) &&
        (lottery.isEmpty() || row.lottery_code == lottery)) {
      out.push_back(row);
    }
  }
  return out;
}

// Collects registered rows and open tasks, then filters and sorts them together. The rows are
// turned into tasks anew on each call, so the caller may change the result freely.
std::vector<PlatformAmountAcceptanceTask> list_platform_amount_acceptance_tasks(
    const QString& platform_id, const QString& lottery_code, bool include_registered,
    bool include_pending) {
  // Plays still waiting for a minimum-amount observation; none at present.
  static const std::vector<PlatformAmountAcceptanceTask> pending_tasks;
  std::vector<PlatformAmountAcceptanceTask> tasks;
  if (include_registered) {
    for (const PlatformAmountConstraintRecord& row : amount_constraints::registry().rows()) {
      PlatformAmountAcceptanceTask task;
      task.platform_id = row.platform_id;
      task.lottery_code = row.lottery_code;
      task.play_key = row.play_key;
      task.rule_id = row.rule_id;
      task.display_name = row.display_name;
      task.status = AmountAcceptanceStatus::Registered;
      // Below the default priority of 100, so registered plays sort ahead of a pending task that
      // keeps the default.
      task.priority = 10;
      task.min_total_amount = row.min_total_amount;
      task.min_unit_stake = row.min_unit_stake;
      task.requires_custom_amount = row.requires_custom_amount;
      task.next_action =
          QStringLiteral("已登记最低额，可用于真实提交预审；平台规则变化时需要重新受控验收。");
      task.source_note = row.source_note;
      task.updated_at = row.updated_at;
      tasks.push_back(std::move(task));
    }
  }
  if (include_pending) {
    for (const PlatformAmountAcceptanceTask& pending : pending_tasks) {
      // A play already in the list wins over its pending entry. Registered rows are in the list
      // only when include_registered is set, so without it a pending entry is kept even if the
      // play has a row.
      const bool present = std::any_of(tasks.begin(), tasks.end(), [&](const auto& task) {
        return task.platform_id == pending.platform_id &&
               task.lottery_code == pending.lottery_code && task.play_key == pending.play_key;
      });
      if (!present) {
        tasks.push_back(pending);
      }
    }
  }
  const QString platform = platform_id.trimmed();
  const QString lottery = lottery_code.trimmed();
  std::erase_if(tasks, [&](const PlatformAmountAcceptanceTask& task) {
    return (!platform.isEmpty() && task.platform_id != platform) ||
           (!lottery.isEmpty() && task.lottery_code != lottery);
  });
  // The play key stands in for an empty rule id, so that such tasks still sort in a fixed order.
  const auto sort_key = [](const PlatformAmountAcceptanceTask& task) {
    return std::make_tuple(task.priority, task.platform_id, task.lottery_code,
                           task.rule_id.isEmpty() ? task.play_key : task.rule_id);
  };
  // Stable, so tasks with equal keys keep the order in which they were collected.
  std::stable_sort(tasks.begin(), tasks.end(),
                   [&](const auto& a, const auto& b) { return sort_key(a) < sort_key(b); });
  return tasks;
}
