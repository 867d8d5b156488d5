#pragma once

#include "网络数据平台/sqlite_db.h"
#include "网络数据平台/数据模型.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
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
  // The rows in the order read, found through an open-addressed table of
  // their places (0: empty): a look-up touches one small slot and the row.
  std::size_t slot_of(const std::string& key) const;
  // A later row of the same issue replaces the earlier one's numbers.
  void put(std::string issue, std::string numbers);
  void resize_slots(std::size_t wanted);
  // Whether the text encodes to the stored bytes; ASCII is compared in place.
  bool 同文(const std::string& stored, const QString& text);

  std::vector<std::pair<std::string, std::string>> m_rows;
  std::vector<std::uint32_t> m_slots;
  std::string m_key;
};
