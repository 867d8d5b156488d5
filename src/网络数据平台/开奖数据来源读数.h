#pragma once

#include "common/取消令牌.h"
#include "网络数据平台/开奖数据来源.h"

#include <QString>
#include <QStringView>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

class 数据库管理器;

// What the download service reads of a source beyond the records: the
// server's latest issue and cursor, its collection and quality status, and
// how the records' issues compare.
namespace 开奖来源读数 {

bool all_digits(const QString& text);
// Compares two digit strings as numbers of any length.
int compare_digit_strings(QStringView a, QStringView b);
// Newest first: records with a time, later times, larger issue numbers, larger issue texts.
bool is_newer(const 标准开奖记录& a, const 标准开奖记录& b);
// The records in that order, equal ones as they came; each record's issue
// number read once rather than at every comparison.
void sort_newest_first(std::vector<标准开奖记录>& records);
const 标准开奖记录* newest_of(const std::vector<标准开奖记录>& records);
QString json_text(const nlohmann::ordered_json& object, const char* key);

// An optional source operation: a failure counts as not offered.
template <typename F>
auto optional_call(F&& call) -> decltype(call()) {
  try {
    return call();
  } catch (...) {
    return std::nullopt;
  }
}

// What the source knows of the server after its last answers.
class 来源读数 {
 public:
  来源读数(中央开奖数据来源& source, const 数据库管理器& db, const QString& lottery)
      : m_source(source), m_db(db), m_lottery(lottery) {}

  QString local_latest() const;
  // The server's latest change cursor; no value when the source cannot say.
  std::optional<qint64> server_cursor() const;
  QString latest_server_issue(const std::vector<标准开奖记录>& records,
                              std::optional<开奖下载模式> mode) const;
  // The cursor a finished run carries: the batch's own, else the incremental
  // request's start, else the server's latest. No value: keep the stored one.
  std::optional<qint64> run_cursor(const 开奖数据下载请求& request) const;
  nlohmann::ordered_json collection_status() const;

 private:
  中央开奖数据来源& m_source;
  const 数据库管理器& m_db;
  QString m_lottery;
};

// The source's cancel flag is set for one run only.
class 取消标志绑定 {
 public:
  取消标志绑定(中央开奖数据来源& source, const 取消令牌& cancel);
  ~取消标志绑定();
  取消标志绑定(const 取消标志绑定&) = delete;
  取消标志绑定& operator=(const 取消标志绑定&) = delete;

 private:
  中央开奖数据来源& m_source;
};

}  // namespace 开奖来源读数
