#pragma once

#include "网络数据平台/sqlite_db.h"
#include "网络数据平台/数据模型.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The stored numbers of a lottery by issue, read in one pass: a dry run of a
// window of draws compares against most of them anyway. The texts stay the
// UTF-8 SQLite hands out; one that is not plain ASCII is kept as its decoded
// text encodes again, so equal bytes mean equal decoded texts.
class 已存号码表 {
 public:
  已存号码表(sqlite::Connection& connection, const QString& code, qint64 stored);

  enum class 比较 { 无记录, 相同, 不同 };

  // How the record's numbers compare with the ones stored for its issue.
  比较 对比(const 标准开奖记录& record);

 private:
  // Where a row's issue and numbers stand in m_bytes.
  struct 行 {
    std::uint32_t issue_at = 0, issue_size = 0, numbers_at = 0, numbers_size = 0;
  };
  std::string_view issue_of(const 行& row) const {
    return std::string_view(m_bytes).substr(row.issue_at, row.issue_size);
  }
  std::string_view numbers_of(const 行& row) const {
    return std::string_view(m_bytes).substr(row.numbers_at, row.numbers_size);
  }
  // The slot holding the issue's row, or the empty one where its probe ends.
  std::size_t slot_of(std::string_view issue) const;
  // A later row of the same issue replaces the earlier one's numbers.
  void put(std::string_view issue, std::string_view numbers);
  std::uint32_t append(std::string_view bytes);
  void resize_slots(std::size_t wanted);
  // Whether the text encodes to the stored bytes; ASCII is compared in place.
  bool 同文(std::string_view stored, const QString& text);

  std::string m_bytes;  // the rows' issues and numbers, one after another
  std::vector<行> m_rows;
  // An open-addressed table of the rows' places (0: empty, else row + 1):
  // a look-up touches one small slot and the row's bytes.
  std::vector<std::uint32_t> m_slots;
  std::string m_key;
};
