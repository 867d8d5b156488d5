/*
 * Loads the issue and number texts of one lottery into a single byte string and answers whether a
 * record's numbers match the stored ones. The constructor sizes the index and passes each row to
 * put; 对比 then encodes the issue, probes for its row and compares bytes. Rows hold offsets into
 * m_bytes, not pointers, so they stay valid when the string grows.
 */
#include "网络数据平台/已存号码表.h"

#include <algorithm>
#include <functional>

namespace 已存号码表_cpp {

bool ascii(std::string_view bytes) {
  unsigned char seen = 0;
  for (const char c : bytes) {
    seen |= static_cast<unsigned char>(c);
  }
  return seen < 0x80;
}

// Bytes that are not valid UTF-8 come back as replacement characters, the same text a reader of
// the decoded QString would see.
std::string canonical(std::string_view bytes) {
  if (ascii(bytes)) {
    return std::string(bytes);
  }
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))
      .toUtf8()
      .toStdString();
}

}  // namespace 已存号码表_cpp

已存号码表::已存号码表(sqlite::Connection& connection, const QString& code, qint64 stored) {
  using namespace 已存号码表_cpp;
  sqlite::Statement& all =
      connection.prepare("SELECT 期号, 开奖号码 FROM 标准开奖记录 WHERE 彩种代码 = ?1");
  all.bind(1, code);
  // Slots for twice the rows, a power of two: short probes, no regrowth
  // while the rows come in (it doubles only past a wrong count).
  const auto rows = static_cast<std::size_t>(std::max<qint64>(0, stored));
  m_rows.reserve(rows);
  m_bytes.reserve(rows * 24);
  // With 100 rows this asks for 200 slots, which resize_slots rounds up to 256.
  resize_slots(std::max<std::size_t>(8, rows) * 2);
  while (all.step()) {
    const std::string_view issue = all.bytes(0), numbers = all.bytes(1);
    if (ascii(issue) && ascii(numbers)) {
      put(issue, numbers);
    } else {
      put(canonical(issue), canonical(numbers));
    }
  }
  all.reset();
}

已存号码表::比较 已存号码表::对比(const 标准开奖记录& record) {
  // A lone surrogate matches nothing stored.
  if (!sqlite::编码UTF8(record.期号, m_key)) {
    return 比较::无记录;
  }
  const std::uint32_t found = m_slots[slot_of(m_key)];
  if (found == 0) {
    return 比较::无记录;
  }
  // 同文 may overwrite m_key, so the probe that reads the issue from it has to be finished by now.
  return 同文(numbers_of(m_rows[found - 1]), record.开奖号码) ? 比较::相同 : 比较::不同;
}

std::size_t 已存号码表::slot_of(std::string_view issue) const {
  const std::size_t mask = m_slots.size() - 1;
  std::size_t at = std::hash<std::string_view>{}(issue)&mask;
  // The walk ends because put keeps at least half of the slots empty.
  while (m_slots[at] != 0 && issue_of(m_rows[m_slots[at] - 1]) != issue) {
    at = (at + 1) & mask;
  }
  return at;
}

std::uint32_t 已存号码表::append(std::string_view bytes) {
  const auto at = static_cast<std::uint32_t>(m_bytes.size());
  m_bytes.append(bytes);
  return at;
}

void 已存号码表::put(std::string_view issue, std::string_view numbers) {
  const std::size_t at = slot_of(issue);
  if (m_slots[at] != 0) {
    行& row = m_rows[m_slots[at] - 1];
    // The replaced numbers stay in m_bytes as unused bytes; just the offset moves.
    row.numbers_at = append(numbers);
    row.numbers_size = static_cast<std::uint32_t>(numbers.size());
    return;
  }
  行 row;
  row.issue_at = append(issue);
  row.issue_size = static_cast<std::uint32_t>(issue.size());
  row.numbers_at = append(numbers);
  row.numbers_size = static_cast<std::uint32_t>(numbers.size());
  m_rows.push_back(row);
  m_slots[at] = static_cast<std::uint32_t>(m_rows.size());
  // With 16 slots the ninth row gives 18 > 16, so the table doubles to 32.
  if (m_rows.size() * 2 > m_slots.size()) {
    resize_slots(m_slots.size() * 2);
  }
}

void 已存号码表::resize_slots(std::size_t wanted) {
  std::size_t size = 16;
  while (size < wanted) size *= 2;
  m_slots.assign(size, 0);
  // Rows have distinct issues, so re-placing them needs a free slot but no comparison of texts.
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    std::size_t at = std::hash<std::string_view>{}(issue_of(m_rows[i])) & (size - 1);
    while (m_slots[at] != 0) at = (at + 1) & (size - 1);
    m_slots[at] = static_cast<std::uint32_t>(i + 1);
  }
}

bool 已存号码表::同文(std::string_view stored, const QString& text) {
  if (static_cast<std::size_t>(text.size()) == stored.size()) {
    for (qsizetype i = 0; i < text.size(); ++i) {
      const char16_t c = text[i].unicode();
      if (c >= 0x80) {
        return sqlite::编码UTF8(text, m_key) && m_key == stored;
      }
      if (c != static_cast<unsigned char>(stored[static_cast<std::size_t>(i)])) {
        return false;  // the bytes before it are the text's own ASCII
      }
    }
    return true;
  }
  // With unequal lengths just non-ASCII text can still match, as it takes more bytes than UTF-16
  // units.
  return sqlite::编码UTF8(text, m_key) && m_key == stored;
}
