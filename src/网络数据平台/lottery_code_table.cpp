#include "网络数据平台/lottery_code_table.h"

#include <stdexcept>

namespace lottery_code_table {

CodeKey listed_key(std::u16string_view code) {
  const CodeKey key = code_key(QStringView(code.data(), static_cast<qsizetype>(code.size())));
  if (key == 0) {
    throw std::logic_error("a listed lottery code has no key");
  }
  return key;
}

CodeSlots::CodeSlots(const CodeKey* keys, std::size_t count) {
  constexpr int kMaxTries = 1 << 16;
  if (count > kMaxKeys) {
    throw std::logic_error("too many lottery codes for one table");
  }
  // two codes no multiplier tells apart would search for ever
  for (int tries = 0; !spread(keys, count); ++tries) {
    if (tries == kMaxTries) {
      throw std::logic_error("two listed lottery codes share one hash");
    }
    // the next odd multiplier far from this one: a near one hashes alike
    m_multiplier = (m_multiplier * 6364136223846793005ULL + 1442695040888963407ULL) | 1;
  }
}

bool CodeSlots::spread(const CodeKey* keys, std::size_t count) {
  m_slots.fill(kEmpty);
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t& taken = m_slots[slot(keys[i])];
    if (taken != kEmpty) {
      return false;
    }
    taken = static_cast<std::uint8_t>(i);
  }
  return true;
}

}  // namespace lottery_code_table
