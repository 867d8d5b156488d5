// Speed of one trend refresh on the largest request the page makes: ten
// digit charts over 10000 draws. Cold: no finished result and an empty run
// cache, so the back-test runs on this thread. Warm: the same request again
// within 120 s, served by the finished-result cache after the draw read.
#include "platform/process_memory.h"
#include "数据模块/趋势刷新计算.h"

#include <benchmark/benchmark.h>

namespace {

class 内存开奖源 : public 开奖记录读取源 {
 public:
  内存开奖源() {
    unsigned state = 12345;
    for (int i = 0; i < 10000; ++i) {
      QStringList digits;
      for (int d = 0; d < 5; ++d) {
        state = state * 1103515245U + 12345U;
        digits.append(QString::number((state >> 16) % 10));
      }
      标准开奖记录 record;
      record.彩种代码 = QStringLiteral("trx_ffc");
      record.期号 = QString::number(202612150000LL + 10000 - i);
      record.开奖号码 = digits.join(QLatin1Char(','));
      record.开奖时间 = QStringLiteral("2026-12-15 00:00:00");
      m_records.push_back(record);
    }
  }
  std::vector<标准开奖记录> 读取最新开奖记录(const QString&, int limit) const override {
    return {m_records.begin(), m_records.begin() + std::min<int>(limit, 10000)};
  }
  std::vector<标准开奖记录> 读取历史窗口开奖记录(const QString& code, int limit) const override {
    return 读取最新开奖记录(code, limit);
  }

 private:
  std::vector<标准开奖记录> m_records;
};

趋势刷新快照 十图快照() {
  return 趋势刷新快照从字典(nlohmann::ordered_json{{"当前彩种代码", "trx_ffc"},
                                                   {"当前位置名称", "万位"},
                                                   {"当前位置索引列表", {0}},
                                                   {"当前星级", 1},
                                                   {"操作区已选择", true}});
}

void BM_趋势刷新_冷启动(benchmark::State& state) {
  platform::keep_freed_heap_for_reuse();  // as main sets it
  趋势刷新环境 env;
  env.读取源 = std::make_shared<内存开奖源>();
  VelquaAI运行缓存配置 config;
  config.启用磁盘缓存 = false;
  const auto snapshot = 十图快照();
  for (auto _ : state) {
    state.PauseTiming();
    清空趋势刷新结果缓存();
    VelquaAI运行缓存器 cache(config);
    env.运行缓存 = &cache;
    state.ResumeTiming();
    benchmark::DoNotOptimize(生成趋势刷新结果(1, snapshot, 取消令牌::永不取消(), {}, env));
  }
}
BENCHMARK(BM_趋势刷新_冷启动)->Unit(benchmark::kMillisecond);

void BM_趋势刷新_成品缓存命中(benchmark::State& state) {
  platform::keep_freed_heap_for_reuse();  // as main sets it
  趋势刷新环境 env;
  env.读取源 = std::make_shared<内存开奖源>();
  VelquaAI运行缓存配置 config;
  config.启用磁盘缓存 = false;
  VelquaAI运行缓存器 cache(config);
  env.运行缓存 = &cache;
  const auto snapshot = 十图快照();
  清空趋势刷新结果缓存();
  生成趋势刷新结果(1, snapshot, 取消令牌::永不取消(), {}, env);
  for (auto _ : state) {
    benchmark::DoNotOptimize(生成趋势刷新结果(2, snapshot, 取消令牌::永不取消(), {}, env));
  }
}
BENCHMARK(BM_趋势刷新_成品缓存命中)->Unit(benchmark::kMillisecond);

}  // namespace
