// Speed of the script package digest that runs before every use of an
// installed package: 40 files of 256 KiB (10 MiB) under domain-separated
// length framing. 脚本包摘要_baseline.py hashes the same bytes in the same
// framing with Python's hashlib.
#include "数据模块/script_signature.h"

#include <benchmark/benchmark.h>

namespace 脚本包摘要_bench {

std::vector<script_signature::ScriptFile> package_files() {
  std::vector<script_signature::ScriptFile> files;
  for (int i = 0; i < 40; ++i) {
    QByteArray content(256 * 1024, Qt::Uninitialized);
    for (qsizetype b = 0; b < content.size(); ++b)
      content[b] = static_cast<char>((b * 31 + i) & 0x7f);
    files.push_back({QStringLiteral("lib/模块%1.py").arg(i, 2, 10, QLatin1Char('0')), content});
  }
  return files;
}

void BM_脚本包摘要十兆(benchmark::State& state) {
  const std::vector<script_signature::ScriptFile> files = package_files();
  QString digest;
  for (auto _ : state) {
    digest = script_signature::calculate_content_digest(files);
    benchmark::DoNotOptimize(digest);
  }
  state.SetLabel(digest.left(16).toStdString());
  state.SetBytesProcessed(state.iterations() * 40 * 256 * 1024);
}
BENCHMARK(BM_脚本包摘要十兆)->Unit(benchmark::kMillisecond);

}  // namespace 脚本包摘要_bench
