// A history file (the first byte picks .txt, .csv or .tsv, the rest is the
// file): only the service's own refusal escapes, the dry run counts what the
// import counts, the counts add up, and every added draw is in the database.

#include "fuzz/support/fuzz_support.h"
#include "网络数据平台/统一开奖数据服务.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fuzz_support;
  static const QString root = prepare();
  static const auto db =
      std::make_shared<const 数据库管理器>(std::nullopt, root + QStringLiteral("/history.sqlite3"));
  static const 统一开奖数据服务 service(db);
  if (size == 0) {
    return 0;
  }
  static const char* suffixes[] = {".txt", ".csv", ".tsv"};
  const QString path = root + QStringLiteral("/history") + QLatin1String(suffixes[data[0] % 3]);
  write_file(path, bytes(data + 1, size - 1));
  db->确保数据库已初始化();
  db->会话([](sqlite::Connection& connection) { connection.exec("DELETE FROM 标准开奖记录"); });

  const QString code = QStringLiteral("trx_ffc");
  std::optional<历史文件导入结果> preview;
  try {
    preview = service.预览历史文件(path, code);
  } catch (const 无效值错误&) {
  }
  try {
    const 历史文件导入结果 result = service.导入历史文件(path, code);
    require(preview.has_value(), "the import takes a file the dry run refuses");
    require(result == *preview, "the dry run and the import count differently");
    require(result.无效条数 >= 0 && result.新增条数 >= 0 && result.相同条数 >= 0 &&
                result.冲突条数 >= 0,
            "a negative count");
    require(result.新增条数 + result.相同条数 + result.冲突条数 + result.无效条数 <= result.总行数,
            "the counts exceed the rows");
    const std::int64_t stored = db->会话(
        [](sqlite::Connection& connection) {
          return connection.scalar_int("SELECT COUNT(*) FROM 标准开奖记录");
        },
        sqlite::事务方式::读取);
    require(stored == result.新增条数, "the added draws are not what the database holds");
  } catch (const 无效值错误&) {
    require(!preview.has_value(), "the import refuses a file the dry run takes");
  }
  return 0;
}
