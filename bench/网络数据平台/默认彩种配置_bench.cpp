// A lookup of one official lottery by code, as the collectors make one per
// fetch: without a mapping override file, and with one that renames every
// lottery. 默认彩种配置_bench.py does the same work in Python: the file's
// state looked at, the list as last read used while it holds.
#include "网络数据平台/默认彩种配置.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace 默认彩种配置_bench {

void BM_按代码查找(benchmark::State& state, bool with_file) {
  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath(QStringLiteral("多趣彩种映射.json"));
  if (with_file) {
    QByteArray mapping = "{";
    for (const 正式彩种配置项& item : 正式彩种配置列表()) {
      if (mapping.size() > 1) mapping += ", ";
      mapping += "\"" + item.彩种代码.toUtf8() + "\": {\"code\": \"X-" + item.彩种代码.toUtf8() +
                 "\", \"verified\": true}";
    }
    mapping += "}";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(mapping) != mapping.size()) {
      state.SkipWithError("no mapping file");
      return;
    }
  }
  qputenv("Velqua多趣映射文件", path.toUtf8());
  const QString code = QStringLiteral("tw_5fc");
  for (auto _ : state) benchmark::DoNotOptimize(获取正式彩种配置(code));
  qunsetenv("Velqua多趣映射文件");
}
BENCHMARK_CAPTURE(BM_按代码查找, 无映射文件, false);
BENCHMARK_CAPTURE(BM_按代码查找, 有映射文件, true);

}  // namespace 默认彩种配置_bench
