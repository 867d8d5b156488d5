// One latest-draw fast-lane round of "trx_ffc" as the main window runs it
// every second in the hot window: the race of the client channel against the
// central service, from the worker's start to the emitted result with the new
// draw committed. The central service is the loopback fake over TLS (no
// delay of its own); the client side is a collector that answers at once.
#include "common/时钟工具.h"
#include "fakes/fake_central_service.h"
#include "网络数据平台/client_draw_collection_service.h"
#include "网络数据平台/latest_draw_fast_lane_worker.h"
#include "网络数据平台/realtime_draw_schedule.h"
#include "网络数据平台/ssl_context_utils.h"
#include "网络数据平台/中央数据HTTP来源.h"
#include "网络数据平台/数据库管理器.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <thread>

namespace {

const QString kCode = QStringLiteral("trx_ffc");

class 即答采集器 : public ClientDrawCollector {
 public:
  explicit 即答采集器(QString issue) : m_issue(std::move(issue)) {}
  客户端采集读数 collect(const QString& code, int) override {
    return {{标准开奖记录(code, m_issue, QStringLiteral("9,8,7,6,5"), QString(),
                          QStringLiteral("测试公开源"))},
            QStringLiteral("测试公开源"),
            QStringLiteral("https://127.0.0.1/latest")};
  }

 private:
  QString m_issue;
};

// Which channel brings the new draw: the central service (the client only
// repeats the stored draw) or the client (the central service is a draw behind).
enum class 新期来自 { 服务器, 客户端 };

void 跑快车道(benchmark::State& state, 新期来自 winner) {
  QTemporaryDir dir;
  auto database = std::make_shared<const 数据库管理器>(std::nullopt, dir.filePath("bench.sqlite3"));
  database->确保数据库已初始化();
  ssl_context_utils::设置CA证书包路径覆盖(中央数据服务仿真::测试根证书路径());
  中央数据服务仿真 fake;
  qputenv("VELQUA_CENTRAL_API_URL", fake.地址().toUtf8());
  qputenv("VELQUA_CENTRAL_API_KEY", "bench-key");

  // Each round one draw later on the grid: a new expected issue every time.
  QDateTime now(QDate(2026, 6, 7), QTime(0, 0, 20), Qt::OffsetFromUTC, 8 * 3600);
  时钟::测试时钟 clock([&now] { return now; });
  QString previous;
  std::string winner_channel;
  for (auto _ : state) {
    state.PauseTiming();
    now = now.addSecs(60);
    const QString expected =
        realtime_draw_schedule::read_realtime_draw_state(kCode, 60, {}).expected_issue;
    if (winner == 新期来自::服务器) {
      fake.添加记录(kCode.toStdString(), expected.toStdString(), "1,2,3,4,5");
    } else if (!previous.isEmpty()) {
      fake.添加记录(kCode.toStdString(), previous.toStdString(), "1,2,3,4,5");
    }
    const QString client_issue = winner == 新期来自::服务器 ? previous : expected;
    auto client = std::make_shared<ClientDrawCollectionService>(
        database, [client_issue](const QString&) -> std::unique_ptr<ClientDrawCollector> {
          if (client_issue.isEmpty()) {
            return nullptr;
          }
          return std::make_unique<即答采集器>(client_issue);
        });
    开奖数据下载任务参数 params;
    params.请求.彩种代码 = kCode;
    params.请求.下载模式 = 开奖下载模式::服务器最新检测;
    params.请求.期数 = 5;
    LatestDrawFastLaneWorker worker(params, client, {}, nullptr,
                                    [database] { return 创建最新开奖快车道下载服务(database); });
    快车道结果 payload;
    QObject::connect(&worker, &LatestDrawFastLaneWorker::xia_zai_wan_cheng,
                     [&payload](const 快车道结果& p) { payload = p; });
    state.ResumeTiming();

    worker.run();

    state.PauseTiming();
    if (payload.最新本地期号 != expected) {
      state.SkipWithError("the round did not commit the expected draw");
      break;
    }
    winner_channel =
        开奖快车道::通道文本(payload.来源通道.value_or(开奖快车道::通道::无)).toStdString();
    // The losing channel finishes in the background; let it end outside the timing.
    while (开奖快车道::busy_race_threads() > 0) {
      std::this_thread::yield();
    }
    previous = expected;
    state.ResumeTiming();
  }
  state.SetLabel("winner=" + winner_channel);
  qunsetenv("VELQUA_CENTRAL_API_URL");
  qunsetenv("VELQUA_CENTRAL_API_KEY");
  ssl_context_utils::设置CA证书包路径覆盖(std::nullopt);
}

void BM_快车道一轮_中央服务带来新期(benchmark::State& state) { 跑快车道(state, 新期来自::服务器); }
BENCHMARK(BM_快车道一轮_中央服务带来新期)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_快车道一轮_客户端抢先(benchmark::State& state) { 跑快车道(state, 新期来自::客户端); }
BENCHMARK(BM_快车道一轮_客户端抢先)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
