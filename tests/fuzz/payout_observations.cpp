// The payout observation file: opening never fails, a lookup never throws,
// and an observation recorded over whatever was read is found again after
// a reopen.

#include "fuzz/support/fuzz_support.h"
#include "数据模块/betting_platforms/payout_observation_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fuzz_support;
  static const QString root = prepare();
  static const QString path = root + QStringLiteral("/payout_observations.json");
  static const QString key_file = root + QStringLiteral("/fingerprint.key");
  // Rewritten for every input, so an observation recorded in an earlier run does not carry over;
  // the key file is left as it is.
  write_file(path, bytes(data, size));

  const PayoutObservationKey key{QStringLiteral("blueprint"),
                                 QStringLiteral("1980"),
                                 QStringLiteral("player01"),
                                 QStringLiteral("1"),
                                 QStringLiteral("1044"),
                                 QStringLiteral("元"),
                                 {}};
  PayoutObservationStore store(path, key_file);
  // The values are dropped: the calls only have to return without an exception, whatever figures
  // were read from the file.
  if (const auto found = store.get(key)) {
    (void)found->effective_2yuan_prize();
    (void)found->per_win_max();
  }
  const PayoutObservation recorded =
      store.record(key, QStringLiteral("2"), QStringLiteral("19.4"), QStringLiteral("19.6"));
  // A second store object on the same two paths cannot answer from the first one's members, so the
  // observation has to come back through what was written to disk.
  const auto again = PayoutObservationStore(path, key_file).get(key);
  require(again.has_value(), "a recorded observation is not found after a reopen");
  require(*again == recorded, "a reopened store gives another observation");
  return 0;
}
