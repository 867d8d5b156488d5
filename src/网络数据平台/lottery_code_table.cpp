#include "网络数据平台/lottery_code_table.h"

#include <cstring>
#include <stdexcept>

namespace lottery_code_table {

CodeKey code_key(QStringView code) {
  if (code.size() > 16) {
    return 0;
  }
  // four characters a step, each 16-bit lane between 1 and 0x7F
  constexpr std::uint64_t kAboveAscii = 0xFF80FF80FF80FF80;
  constexpr std::uint64_t kToBit7 = 0x007F007F007F007F;
  constexpr std::uint64_t kBit7 = 0x0080008000800080;
  CodeKey key = 0;
  int shift = 0;
  const QChar* c = code.data();
  const QChar* const end = c + code.size();
  for (; end - c >= 4; c += 4, shift += 32) {
    std::uint64_t lanes = 0;
    std::memcpy(&lanes, c, sizeof lanes);
    if ((lanes & kAboveAscii) != 0 || ((lanes + kToBit7) & kBit7) != kBit7) {
      return 0;
    }
    lanes = (lanes | (lanes >> 8)) & 0x0000FFFF0000FFFF;
    lanes = (lanes | (lanes >> 16)) & 0xFFFFFFFF;
    key |= CodeKey(lanes) << shift;
  }
  for (; c != end; ++c, shift += 8) {
    if (c->unicode() == 0 || c->unicode() > 0x7F) {
      return 0;
    }
    key |= CodeKey(c->unicode()) << shift;
  }
  return key;
}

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
