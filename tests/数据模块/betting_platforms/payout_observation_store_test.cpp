/*
 * Tests a store that gathers payout samples in a JSON file and gives them back per platform,
 * account, game, rule and amount mode. Samples go in through record(), which returns the merged
 * observation, and come out through get(), or through observations_of() and find() for one login's
 * copy. The fixture names two files, one for the observations and one for the account fingerprint
 * key, and a new store on the same paths sees earlier samples through them. Some tests write or
 * read the observation file directly, to check its layout, older fingerprints and damaged content.
 */
#include "数据模块/betting_platforms/payout_observation_store.h"
#include "common/json_file.h"
#include "support/test_runtime.h"
#include "数据模块/betting_platforms/account_fingerprint.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class PayoutObservationTest : public ::testing::Test {
 protected:
  PayoutObservationTest()
      : folder(test_runtime::fresh_dir(QStringLiteral("payout"))),
        path(QDir(folder).filePath("返奖观测.json")),
        key_file(QDir(folder).filePath("fingerprint.key")) {}

  // A second call builds a separate store on the same two paths, so its get() shows what reached
  // the file and not what the first store holds in memory.
  PayoutObservationStore store() const { return PayoutObservationStore(path, key_file); }
  static PayoutObservationKey key(const QString& account = "alice", const QString& mode = "2元",
                                  const QString& stake = {}) {
    // The fields are filled by position: platform, account mode, account, game, rule, amount mode,
    // unit stake. All take text, so two swapped values would still compile.
    return {"teda", "Enum0", account, "g1", "r1", mode, stake};
  }

  // Members are initialised in the order declared here, whatever the constructor's list says. The
  // folder must stay first, because both paths are built from it.
  QString folder;
  QString path;
  QString key_file;
};

TEST_F(PayoutObservationTest, SamplesKeepTheRangeAndTheFirstStake) {
  auto s = store();
  s.record(key(), "2", "19.5");
  s.record(key(), "0.2", "19.6");
  // The fourth argument is a stated maximum. Here 19.0 lies below its own payout and below the
  // stored range, so the largest of 19.5, 19.6, 19.4 and 19.0 stays, which is 19.6, while
  // per_win_payout takes the newest value, 19.4.
  const auto last = s.record(key(), "2", "19.4", "19.0");
  EXPECT_EQ(last.per_win_payout, "19.4");
  EXPECT_EQ(last.per_win_payout_max, "19.6");
  EXPECT_EQ(last.sample_count, 3);
  EXPECT_EQ(last.unit_stake, "2");
  // Read back by a new store from the file.
  const auto read = store().get(key());
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, last);
  const auto file = json_file::read(path);
  EXPECT_EQ(file.值["format"], "velqua_payout_observation.v1");
}

TEST_F(PayoutObservationTest, PrizeOfTwoYuanAndBadAmounts) {
  auto s = store();
  // The prize is scaled from the sampled stake to 2 yuan: 1.95 × 2 / 0.2 = 19.5. Comparing as
  // Decimal keeps the check free of how the number is written.
  EXPECT_EQ(s.record(key(), "0.2", "1.95").effective_2yuan_prize(), Decimal::parse("19.5"));
  // A stated maximum of 3 under a payout of 5 would make an impossible range, so the maximum is
  // raised to 5.
  const auto max_raised = s.record(key("bob"), "2", "5", "3");
  EXPECT_EQ(max_raised.per_win_payout_max, "5");
  // Zero stake, zero payout, text that is no number, a negative payout and an empty stake must
  // each throw. ADD_FAILURE does not end the test, so one accepted pair does not hide the others.
  for (const auto& [stake, payout] : std::vector<std::pair<QString, QString>>{
           {"0", "1"}, {"2", "0"}, {"abc", "1"}, {"2", "-1"}, {"", "3"}}) {
    try {
      s.record(key("carol"), stake, payout);
      ADD_FAILURE() << stake.toStdString() << " " << payout.toStdString();
    } catch (const PayoutObservationError& error) {
      EXPECT_EQ(error.消息(), "返奖观测必须包含有效金额档位和大于 0 的单注返奖");
    }
  }
  // A refused sample must leave nothing behind, not even an entry without amounts.
  EXPECT_FALSE(s.get(key("carol")).has_value());
}

TEST_F(PayoutObservationTest, AccountsAreKeptApartAndNeverStored) {
  auto s = store();
  s.record(key("alice"), "2", "19.5");
  s.record(key("bob"), "2", "18");
  EXPECT_EQ(s.get(key("alice"))->per_win_payout, "19.5");
  EXPECT_EQ(s.get(key(" bob "))->per_win_payout, "18");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_FALSE(text.contains("alice"));
  EXPECT_FALSE(text.contains("bob"));
  EXPECT_TRUE(text.contains("\n  ")) << "indent of 2";
}

TEST_F(PayoutObservationTest, CustomAmountsAreKeptPerUnitStake) {
  auto s = store();
  // For a custom amount the unit stake is part of the key, so 3.333333 and 5 are separate
  // observations with their own prizes and counts. In the fixed mode the key's stake may stay
  // empty.
  s.record(key("alice", "自定义金额", "3.333333"), "3.333333", "32.5");
  EXPECT_TRUE(s.get(key("alice", "自定义金额", "3.333333")).has_value());
  EXPECT_FALSE(s.get(key("alice", "自定义金额", "5"))) << "another stake's prize";
  EXPECT_FALSE(s.get(key("alice", "自定义金额"))) << "a custom amount needs its stake";
  s.record(key("alice", "自定义金额", "5"), "5", "48.75");
  EXPECT_EQ(store().get(key("alice", "自定义金额", "5"))->per_win_payout, "48.75");
  // Still 1: the sample at stake 5 was not counted into this one.
  EXPECT_EQ(store().get(key("alice", "自定义金额", "3.333333"))->sample_count, 1);
}

TEST_F(PayoutObservationTest, FingerprintsAreKeyedAndOldOnesStillMatch) {
  // The test writes no key file beforehand, so the function has to manage without one and still
  // give the same 16 characters on the next call. Spaces around the account name do not count.
  const QString fingerprint = account_fingerprint(" alice ", key_file);
  EXPECT_EQ(fingerprint.size(), 16);
  EXPECT_EQ(fingerprint, account_fingerprint("alice", key_file));
  EXPECT_NE(fingerprint, legacy_account_fingerprint("alice")) << "not the plain hash";
  // An empty account gives an empty fingerprint, not the hash of an empty text that could pass for
  // a real account.
  EXPECT_EQ(account_fingerprint("", key_file), "");
  EXPECT_NE(fingerprint, account_fingerprint("alice", QDir(folder).filePath("other.key")))
      << "another installation";
  EXPECT_TRUE(account_fingerprint_matches(legacy_account_fingerprint("alice"), "alice", key_file));
  EXPECT_FALSE(account_fingerprint_matches(legacy_account_fingerprint("bob"), "alice", key_file));

  // A file written before the key existed.
  const json_file::ordered_json old{
      {"format", "velqua_payout_observation.v1"},
      {"saved_at", "2026-01-01T00:00:00"},
      {"observations",
       {{{"platform_id", "teda"},
         {"account_mode", "Enum0"},
         {"account_fingerprint", legacy_account_fingerprint("alice").toStdString()},
         {"game_id", "g1"},
         {"rule_id", "r1"},
         {"amount_mode", "2元"},
         {"unit_stake", "2"},
         {"per_win_payout", "19.5"},
         {"per_win_payout_max", "19.5"},
         {"sample_count", 4},
         {"updated_at", "2026-01-01T00:00:00"}},
        {{"platform_id", "teda"}, {"account_mode", "Enum0"}}}}};
  // The second observation in the list has no fingerprint, game or amounts. It must not cost the
  // complete one beside it.
  ASSERT_TRUE(json_file::write_atomic(path, old));
  auto s = store();
  ASSERT_TRUE(s.get(key()).has_value());
  EXPECT_EQ(s.get(key())->sample_count, 4);
  // Recording finds the entry under its old fingerprint and continues it, 4 + 1 = 5 samples, now
  // under the keyed fingerprint. Without that match the count would start again at 1.
  const auto next = s.record(key(), "2", "19.7");
  EXPECT_EQ(next.sample_count, 5);
  EXPECT_EQ(next.account_fingerprint, fingerprint);
}

// One login's copy answers every key as the store itself does: the older
// fingerprint, a custom stake, another mode, rule or account.
TEST_F(PayoutObservationTest, OneLoginsCopyAnswersAsTheStore) {
  const json_file::ordered_json old{
      {"format", "velqua_payout_observation.v1"},
      {"saved_at", "2026-01-01T00:00:00"},
      {"observations",
       {{{"platform_id", "teda"},
         {"account_mode", "Enum0"},
         {"account_fingerprint", legacy_account_fingerprint("alice").toStdString()},
         {"game_id", "g1"},
         {"rule_id", "r2"},
         {"amount_mode", "2元"},
         {"unit_stake", "2"},
         {"per_win_payout", "19.1"},
         {"per_win_payout_max", "19.1"},
         {"sample_count", 2},
         {"updated_at", "2026-01-01T00:00:00"}}}}};
  ASSERT_TRUE(json_file::write_atomic(path, old));
  auto s = store();
  s.record(key(), "2", "19.5");
  s.record(key("alice", CUSTOM_AMOUNT_MODE_TEXT, "0.5"), "0.5", "4.8");
  s.record(key("bob"), "2", "18");
  s.record({"yida", "01", "alice", "g1", "r1", "2元", {}}, "2", "17");
  // Three remain for alice on teda: the fixed mode and the custom 0.5 just recorded, and the older
  // r2 entry from the file. The platform id is trimmed first.
  const std::vector<PayoutObservation> alice = s.observations_of(" teda ", "alice");
  ASSERT_EQ(alice.size(), 3u) << "neither bob's nor another platform's";
  EXPECT_EQ(alice.back().rule_id, "r2") << "the current fingerprint first";
  const PayoutObservationKey keys[] = {
      key(),
      key("alice", "2角"),
      key("alice", CUSTOM_AMOUNT_MODE_TEXT, "0.5"),
      key("alice", CUSTOM_AMOUNT_MODE_TEXT, "0.500"),
      key("alice", CUSTOM_AMOUNT_MODE_TEXT, "1"),
      key("alice", CUSTOM_AMOUNT_MODE_TEXT),
      {"teda", "Enum0", "alice", "g1", "r2", "2元", {}},
      {"teda", "Enum2", "alice", "g1", "r1", "2元", {}},
      {"teda", "Enum0", "alice", "g2", "r1", "2元", {}},
  };
  for (const PayoutObservationKey& k : keys) {
    SCOPED_TRACE((k.rule_id + "|" + k.account_mode + "|" + k.amount_mode + "|" + k.unit_stake)
                     .toStdString());
    // This compares the two lookups only, including when both find nothing. The checks after the
    // loop pin real values, so two lookups that both came back empty could not pass.
    EXPECT_EQ(PayoutObservationStore::find(alice, k), s.get(k));
  }
  EXPECT_EQ(PayoutObservationStore::find(alice, keys[0])->per_win_payout, "19.5");
  EXPECT_EQ(PayoutObservationStore::find(alice, keys[6])->sample_count, 2);
  EXPECT_TRUE(s.observations_of("teda", "").empty());
}

TEST_F(PayoutObservationTest, UnreadableFilesGiveAnEmptyStore) {
  // An array at the top level, broken JSON and an object without the expected fields all count as
  // no observations, and none may throw. A new store reads each content.
  for (const QByteArray& content : {QByteArray("[1,2]"), QByteArray("{broken"), QByteArray("{}")}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    EXPECT_FALSE(store().get(key()).has_value());
  }
}

}  // namespace
