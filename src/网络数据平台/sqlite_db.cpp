#include "网络数据平台/sqlite_db.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>

#include <algorithm>

#include <sqlite3.h>

namespace sqlite {
namespace {

错误类别 category_of(int code) {
  switch (code & 0xff) {
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
      return 错误类别::权限不足;
    default:
      return 错误类别::其他;
  }
}

}  // namespace

存储错误::存储错误(const QString& message, int code)
    : 系统错误(message, category_of(code)), m_code(code & 0xff), m_extended(code) {}

void fail(sqlite3* db, int code, const QString& what) {
  if ((code & 0xff) == SQLITE_INTERRUPT) {
    throw 任务已取消();
  }
  const QString detail = db != nullptr ? QString::fromUtf8(sqlite3_errmsg(db))
                                       : QString::fromUtf8(sqlite3_errstr(code));
  存储错误 error(what.isEmpty() ? detail : QStringLiteral("%1：%2").arg(what, detail), code);
  if (db != nullptr) {
    error.设置扩展代码(sqlite3_extended_errcode(db));
  }
  throw error;
}

bool 编码UTF8(const QString& text, std::string& out) {
  // The ASCII head (issues, numbers, times: most stored texts are ASCII
  // throughout) is its own UTF-8; the encoder takes the rest, which starts
  // at a character of its own, never inside a surrogate pair.
  const QStringView view(text);
  const auto size = static_cast<std::size_t>(view.size());
  out.resize(size);
  std::size_t ascii = 0;
  for (; ascii < size; ++ascii) {
    const char16_t c = view[static_cast<qsizetype>(ascii)].unicode();
    if (c >= 0x80) {
      break;
    }
    out[ascii] = static_cast<char>(c);
  }
  if (ascii == size) {
    return true;
  }
  out.resize(ascii + (size - ascii) * 3);
  QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
  char* end =
      encoder.appendToBuffer(out.data() + ascii, view.sliced(static_cast<qsizetype>(ascii)));
  out.resize(static_cast<std::size_t>(end - out.data()));
  return !encoder.hasError();
}

// ---- Statement ----

Statement::Statement(sqlite3* db, const std::string& sql) : m_db(db) {
  const int rc =
      sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &m_stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    fail(db, rc, QStringLiteral("SQL 语句准备失败"));
  }
  m_bound.resize(static_cast<std::size_t>(std::max(0, sqlite3_bind_parameter_count(m_stmt))));
  m_bound_from.resize(m_bound.size());
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

Statement& Statement::bind(int index, const QString& value) {
  if (index < 1 || static_cast<std::size_t>(index) > m_bound.size()) {
    // Out of range: SQLite refuses it with its own message.
    fail(m_db, sqlite3_bind_text(m_stmt, index, "", 0, SQLITE_STATIC),
         QStringLiteral("SQL 参数绑定失败"));
  }
  // The UTF-8 copy lives in the parameter's own buffer until it is bound
  // again, so SQLite need not copy it. Text that is not valid UTF-16 (a lone
  // surrogate) is stored as toUtf8() has always written it.
  std::string& bytes = m_bound[static_cast<std::size_t>(index - 1)];
  QString& from = m_bound_from[static_cast<std::size_t>(index - 1)];
  // The same text as the buffer holds already: a window's lottery, source
  // and status repeat on every draw, each its own copy. `from` owns its
  // characters (raw data is copied), so no other owner can rewrite them.
  if (value.size() != from.size() || QStringView(value) != QStringView(from)) {
    if (!编码UTF8(value, bytes)) {
      const QByteArray legacy = value.toUtf8();
      bytes.assign(legacy.constData(), static_cast<std::size_t>(legacy.size()));
    }
    from = value;
    if (!from.isEmpty() && !from.data_ptr().isMutable()) {
      from.detach();
    }
  }
  const int rc =
      sqlite3_bind_text(m_stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
  if (rc != SQLITE_OK) {
    fail(m_db, rc, QStringLiteral("SQL 参数绑定失败"));
  }
  return *this;
}

Statement& Statement::bind_int64(int index, std::int64_t value) {
  const int rc = sqlite3_bind_int64(m_stmt, index, static_cast<sqlite3_int64>(value));
  if (rc != SQLITE_OK) {
    fail(m_db, rc, QStringLiteral("SQL 参数绑定失败"));
  }
  return *this;
}

Statement& Statement::bind_null(int index) {
  const int rc = sqlite3_bind_null(m_stmt, index);
  if (rc != SQLITE_OK) {
    fail(m_db, rc, QStringLiteral("SQL 参数绑定失败"));
  }
  return *this;
}

bool Statement::step() {
  const int rc = sqlite3_step(m_stmt);
  if (rc == SQLITE_ROW) {
    return true;
  }
  if (rc == SQLITE_DONE) {
    return false;
  }
  // The statement must not keep its failed state into the next use.
  sqlite3_reset(m_stmt);
  // the database's own message alone: a broken unique key reads as SQLite says it
  fail(m_db, rc, {});
}

void Statement::run() {
  while (step()) {
  }
}

void Statement::reset() {
  sqlite3_reset(m_stmt);
  sqlite3_clear_bindings(m_stmt);
}

int Statement::column_count() const { return sqlite3_column_count(m_stmt); }

QString Statement::column_name(int index) const {
  return QString::fromUtf8(sqlite3_column_name(m_stmt, index));
}

bool Statement::is_null(int index) const {
  return sqlite3_column_type(m_stmt, index) == SQLITE_NULL;
}

QString Statement::text(int index) const {
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
  if (data == nullptr) {
    return QString();
  }
  return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, index));
}

std::string_view Statement::bytes(int index) const {
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
  if (data == nullptr) {
    return {};
  }
  return {data, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, index))};
}

std::int64_t Statement::int64(int index) const {
  return static_cast<std::int64_t>(sqlite3_column_int64(m_stmt, index));
}

// ---- Connection ----

Connection::Connection(const QString& path, const 打开选项& options) : m_path(path) {
  if (options.创建目录) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
      throw 存储错误(QStringLiteral("无法创建数据库目录：%1").arg(folder), SQLITE_CANTOPEN);
    }
  }
  const QByteArray file = path.toUtf8();
  const int rc =
      sqlite3_open_v2(file.constData(), &m_db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const QString detail = m_db != nullptr ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                           : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    throw 存储错误(QStringLiteral("无法打开数据库 %1：%2").arg(path, detail), rc);
  }
  sqlite3_extended_result_codes(m_db, 1);
  // The lock wait is the busy handler PRAGMA busy_timeout would set.
  sqlite3_busy_timeout(m_db, options.锁等待毫秒);
  try {
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA foreign_keys=ON");
  } catch (...) {
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    throw;
  }
}

Connection::~Connection() {
  m_cache.clear();  // statements first: close_v2 would otherwise defer the close
  if (m_db != nullptr) {
    sqlite3_close_v2(m_db);
  }
}

Connection::Connection(Connection&& other) noexcept
    : m_db(other.m_db), m_path(std::move(other.m_path)), m_cache(std::move(other.m_cache)) {
  other.m_db = nullptr;
}

void Connection::exec(const std::string& sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message);
  if ((rc & 0xff) == SQLITE_INTERRUPT) {
    sqlite3_free(message);
    throw 任务已取消();
  }
  if (rc != SQLITE_OK) {
    const QString detail = message != nullptr ? QString::fromUtf8(message) : QString();
    sqlite3_free(message);
    存储错误 error(detail, rc);
    error.设置扩展代码(sqlite3_extended_errcode(m_db));
    throw error;
  }
}

Statement& Connection::prepare(const std::string& sql) {
  auto found = m_cache.find(sql);
  if (found == m_cache.end()) {
    found = m_cache.emplace(sql, std::make_unique<Statement>(m_db, sql)).first;
  } else {
    found->second->reset();
  }
  return *found->second;
}

std::int64_t Connection::scalar_int(const std::string& sql) {
  Statement& statement = prepare(sql);
  const std::int64_t value = statement.step() ? statement.int64(0) : 0;
  statement.reset();
  return value;
}

std::int64_t Connection::changes() const {
  return static_cast<std::int64_t>(sqlite3_changes64(m_db));
}

std::int64_t Connection::last_insert_rowid() const {
  return static_cast<std::int64_t>(sqlite3_last_insert_rowid(m_db));
}

namespace {

int poll_cancel(void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; }

}  // namespace

Connection::取消绑定::取消绑定(sqlite3* db, const 取消令牌& cancel) : m_db(db) {
  // Every 1000 virtual-machine steps: cheap, and a statement that starts
  // after the request still stops at once.
  sqlite3_progress_handler(m_db, 1000, &poll_cancel, const_cast<std::atomic<bool>*>(cancel.标志()));
  m_registration = cancel.在取消时([db] { sqlite3_interrupt(db); });
}

Connection::取消绑定::~取消绑定() {
  m_registration.撤销();
  sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
}

std::unique_ptr<Connection::取消绑定> Connection::在取消时中断(const 取消令牌& cancel) {
  return std::make_unique<取消绑定>(m_db, cancel);
}

bool Connection::in_transaction() const { return sqlite3_get_autocommit(m_db) == 0; }

// ---- Transaction ----

Transaction::Transaction(Connection& connection, 事务方式 mode) : m_connection(connection) {
  m_connection.exec(mode == 事务方式::写入 ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction() {
  if (m_open && m_connection.in_transaction()) {
    // Errors are already on their way out; a failed rollback has nothing to add.
    sqlite3_exec(m_connection.raw(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

void Transaction::commit() {
  m_connection.exec("COMMIT");
  m_open = false;
}

}  // namespace sqlite
