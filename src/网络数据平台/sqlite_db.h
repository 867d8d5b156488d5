#pragma once

#include "common/取消令牌.h"
#include "common/错误类型.h"

#include <QByteArray>
#include <QString>

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The one thin layer over the SQLite C API. A Connection belongs to the
// operation (and so the thread) that opened it and is never shared; its
// prepared statements are cached for the life of the connection, so a loop
// over many records compiles each statement once.
namespace sqlite {

// Every failure of the storage engine (open, lock wait, full disk, broken
// key, bad SQL) reaches callers as this error, with SQLite's own text.
class 存储错误 : public 系统错误 {
 public:
  存储错误(const QString& message, int code);
  int 代码() const noexcept { return m_code; }          // primary result code
  int 扩展代码() const noexcept { return m_extended; }  // extended result code
  void 设置扩展代码(int code) noexcept { m_extended = code; }

 private:
  int m_code;
  int m_extended;
};

// Throws 存储错误 for a failed result code, naming what was attempted.
[[noreturn]] void fail(sqlite3* db, int code, const QString& what);

// The text's UTF-8 into `out`; false for text
// that is not valid UTF-16 (a lone surrogate), whose bytes are then the
// encoder's replacement.
bool 编码UTF8(const QString& text, std::string& out);

// A prepared statement. Binding indexes start at 1, column indexes at 0.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int index, const QString& value);
  template <std::integral T>
  Statement& bind(int index, T value) {
    return bind_int64(index, static_cast<std::int64_t>(value));
  }
  Statement& bind_int64(int index, std::int64_t value);
  Statement& bind_null(int index);

  // Advances one row: true while a row is available, false when done.
  bool step();
  // Steps to the end, for statements that return no rows.
  void run();
  // Clears bindings and rewinds, ready for the next use.
  void reset();

  int column_count() const;
  QString column_name(int index) const;
  bool is_null(int index) const;
  QString text(int index) const;
  // The column's UTF-8 bytes as SQLite holds them, valid until the next
  // step or reset.
  std::string_view bytes(int index) const;
  std::int64_t int64(int index) const;

  sqlite3_stmt* raw() const { return m_stmt; }

 private:
  sqlite3* m_db = nullptr;
  sqlite3_stmt* m_stmt = nullptr;
  // One UTF-8 buffer per parameter, kept across resets: a loop that binds
  // the same statement again reuses their memory instead of allocating.
  std::vector<std::string> m_bound;
  // The text each buffer was encoded from, owned (raw data is copied), so
  // its characters cannot change; binding an equal text again (a batch's
  // time, code, source, status) reuses the buffer without encoding it again.
  std::vector<QString> m_bound_from;
};

struct 打开选项 {
  int 锁等待毫秒 = 30000;
  bool 创建目录 = true;  // create the file's folder with every missing parent
};

class Connection {
 public:
  // Opens (creating when missing) the file, sets the lock wait, WAL journal
  // and foreign keys. Throws 存储错误.
  explicit Connection(const QString& path, const 打开选项& options = {});
  ~Connection();
  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&&) = delete;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Runs one or more statements that return no rows.
  void exec(const std::string& sql);
  // The cached statement for this SQL, reset and ready to bind.
  Statement& prepare(const std::string& sql);
  // First column of the first row as an integer (0 when there is no row).
  std::int64_t scalar_int(const std::string& sql);

  std::int64_t changes() const;
  std::int64_t last_insert_rowid() const;
  bool in_transaction() const;

  sqlite3* raw() const { return m_db; }
  const QString& path() const { return m_path; }

  // While the returned handle lives, a cancelled token stops the statement
  // under way (sqlite3_interrupt) and any later one (a progress handler
  // polls the token): it raises 任务已取消 and the open transaction rolls
  // back on its way out. The token must outlive the handle.
  class 取消绑定 {
   public:
    取消绑定(sqlite3* db, const 取消令牌& cancel);
    ~取消绑定();
    取消绑定(const 取消绑定&) = delete;
    取消绑定& operator=(const 取消绑定&) = delete;

   private:
    sqlite3* m_db;
    取消令牌::登记 m_registration;
  };
  [[nodiscard]] std::unique_ptr<取消绑定> 在取消时中断(const 取消令牌& cancel);

 private:
  sqlite3* m_db = nullptr;
  QString m_path;
  std::unordered_map<std::string, std::unique_ptr<Statement>> m_cache;
};

enum class 事务方式 {
  读取,  // BEGIN: a snapshot for reads; the write lock is taken at the first write
  写入,  // BEGIN IMMEDIATE: the write lock first, so checks and writes cannot race
};

// One transaction: committed by commit(), rolled back when the scope is left
// without it (an exception on its way out included).
class Transaction {
 public:
  Transaction(Connection& connection, 事务方式 mode);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit();

 private:
  Connection& m_connection;
  bool m_open = true;
};

// Runs `work(connection)` inside one transaction and commits it; any error
// rolls back and goes on to the caller.
template <typename Work>
auto in_transaction(Connection& connection, 事务方式 mode, Work&& work) {
  Transaction transaction(connection, mode);
  if constexpr (std::is_void_v<decltype(work(connection))>) {
    work(connection);
    transaction.commit();
  } else {
    auto result = work(connection);
    transaction.commit();
    return result;
  }
}

}  // namespace sqlite
