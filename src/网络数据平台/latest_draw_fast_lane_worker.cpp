#include "网络数据平台/latest_draw_fast_lane_worker.h"

#include "common/后台任务.h"
#include "common/时钟工具.h"
#include "网络数据平台/client_draw_collection_service.h"
#include "网络数据平台/issue_sequence.h"
#include "网络数据平台/realtime_draw_schedule.h"
#include "网络数据平台/中央数据HTTP来源.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace 开奖快车道 {
namespace {

namespace 开关 = 客户端采集开关;

const QString kClient = QStringLiteral("client");
const QString kServer = QStringLiteral("server");
const QString kClientMode = QStringLiteral("客户端本地采集");
const QString kServerMode = QStringLiteral("服务器最新检测");
// Race client previews never adopt new digits: public draws only log conflicts.
const QString kClientPolicy = QStringLiteral("record");
const char* const kCountKeys[] = {"新增条数", "相同条数", "冲突条数", "修正条数", "无效条数"};

std::string 标准串(const QString& text) { return text.toStdString(); }

QString 字段文本(const json& object, const char* key) {
  if (!object.is_object()) {
    return {};
  }
  const auto found = object.find(key);
  if (found == object.end()) {
    return {};
  }
  if (found->is_string()) {
    return QString::fromStdString(found->get<std::string>());
  }
  if (found->is_number()) {
    return QString::fromStdString(found->dump());
  }
  return {};
}

std::optional<std::int64_t> integer_of(const json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) {
    return std::nullopt;
  }
  return found->get<std::int64_t>();
}

std::optional<double> number_of(const json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number()) {
    return std::nullopt;
  }
  return found->get<double>();
}

// The draw-time state: under the collection status first, then at the top.
const json* draw_state(const json& payload) {
  const auto status = payload.find("服务器采集状态");
  if (status != payload.end() && status->is_object()) {
    const auto state = status->find("draw_schedule");
    if (state != status->end() && state->is_object()) {
      return &*state;
    }
  }
  const auto state = payload.find("draw_schedule");
  return state != payload.end() && state->is_object() ? &*state : nullptr;
}

bool central_configured(const 中央服务配置检查& checker) {
  try {
    return checker ? checker() : 是否已配置中央HTTP来源();
  } catch (...) {
    return false;
  }
}

bool default_lane_on(const QString& code, bool central) {
  if (code == QStringLiteral("trx_ffc")) {
    return !开关::已关闭("VELQUA_DISABLE_TRX_CLIENT_FAST_LANE");
  }
  if (code == QStringLiteral("hash_ffc")) {
    if (开关::已关闭("VELQUA_DISABLE_QQTJ_HASH_FAST_SOURCE")) {
      return false;
    }
    if (qEnvironmentVariableIsSet("VELQUA_ENABLE_QQTJ_HASH_FAST_SOURCE")) {
      return 开关::已开启("VELQUA_ENABLE_QQTJ_HASH_FAST_SOURCE");
    }
    return !central;
  }
  return false;
}

json waiting_state(const QString& code) {
  const auto state = 读取快车道开奖状态(code, 按日期数推算开奖间隔秒(code));
  json schedule = state.to_api_dict();
  schedule["client_latest_issue"] = "";
  schedule["server_latest_issue"] = "";
  schedule["expected_issue_ready"] = false;
  if (!state.expected_issue.isEmpty() && state.is_collect_window) {
    schedule["status"] = 标准串(QStringLiteral("等待开奖源更新 ") + state.expected_issue);
  }
  return schedule;
}

json with_mode(json payload, const QString& mode) {
  if (!payload.is_object()) {
    payload = result_to_payload(payload);
  }
  if (字段文本(payload, "下载模式").isEmpty()) {
    payload["下载模式"] = 标准串(mode);
  }
  return payload;
}

double three_decimals(double value) { return std::round(value * 1000.0) / 1000.0; }

json sorted_list(QStringList items) {
  items.sort();
  json list = json::array();
  for (const QString& item : items) {
    list.push_back(标准串(item));
  }
  return list;
}

json summaries(const std::vector<json>& attempts) {
  json list = json::array();
  for (const json& attempt : attempts) {
    list.push_back(attempt_summary(attempt));
  }
  return list;
}

std::atomic<int>& busy_counter() {
  static auto* counter = new std::atomic<int>(0);
  return *counter;
}

// What the channels of one run need, copied into every race thread.
struct 通道上下文 {
  开奖数据下载任务参数 params;
  QString code;
  std::shared_ptr<ClientDrawCollectionService> client_service;
  客户端采集服务工厂 client_factory;
  std::shared_ptr<开奖数据下载服务> server_service;
  快车道下载服务工厂 server_factory;
  取消令牌 stop;
  std::function<void(int, const QString&)> progress;  // worker thread only

  void report(int percent, const QString& text) const {
    if (progress) {
      progress(percent, text);
    }
  }
  std::shared_ptr<ClientDrawCollectionService> client() const {
    if (client_service) {
      return client_service;
    }
    return client_factory ? client_factory() : std::make_shared<ClientDrawCollectionService>();
  }
  std::shared_ptr<开奖数据下载服务> server() const {
    if (server_service) {
      return server_service;
    }
    return server_factory ? server_factory() : 创建最新开奖快车道下载服务();
  }
  bool chain_like() const { return chain_like_codes().contains(code); }
};

json plain_client_channel(const 通道上下文& ctx) {
  ctx.report(35, QStringLiteral("正在连接客户端公开开奖源..."));
  const auto service = ctx.client();
  const int count = ctx.chain_like() ? 1 : ctx.params.请求.期数;
  return with_mode(
      service->collect_latest_draws(ctx.code, count, kClientPolicy).to_download_payload(),
      kClientMode);
}

json server_request(const 通道上下文& ctx, 开奖数据下载服务& service, bool with_progress) {
  if (with_progress) {
    ctx.report(25, QStringLiteral("正在读取服务器当前彩种最新开奖..."));
  }
  开奖数据下载请求 request;
  request.彩种代码 = ctx.code;
  request.下载模式 = 开奖下载模式::服务器最新检测;
  request.期数 = ctx.params.请求.期数;
  开奖数据下载选项 options;
  options.冲突策略 = ctx.params.选项.冲突策略;
  return with_mode(转字典(service.下载开奖记录(request, options, ctx.stop)), kServerMode);
}

bool retry_worth(const json& payload, double deadline) {
  if (时钟::单调秒() >= deadline) {
    return false;
  }
  const json* state = draw_state(payload);
  if (state == nullptr || state->value("expected_issue_ready", false) ||
      !state->value("is_collect_window", false)) {
    return false;
  }
  const auto after = number_of(*state, "seconds_after_draw");
  return after && *after >= 0 && *after <= 45;
}

double retry_interval(const json& payload) {
  double interval = 1.0;
  if (const json* state = draw_state(payload)) {
    if (const auto suggested = number_of(*state, "suggested_min_interval_seconds")) {
      interval = *suggested;
    } else if (const QString text = 字段文本(*state, "suggested_min_interval_seconds");
               !text.isEmpty()) {
      bool ok = false;
      const double value = text.toDouble(&ok);
      interval = ok ? value : 1.0;
    }
  }
  return std::clamp(interval, 0.2, 0.6);
}

// Waits on the monotonic clock in slices of at most 0.1 s; a stop ends it.
void pause(double seconds, const 取消令牌& stop) {
  const double end = 时钟::单调秒() + seconds;
  while (!stop.已取消()) {
    const double left = end - 时钟::单调秒();
    if (left <= 0) {
      return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(0.1, left)));
  }
}

json server_channel(const 通道上下文& ctx, bool with_progress) {
  const auto service = ctx.server();
  if (!ctx.chain_like()) {
    return server_request(ctx, *service, with_progress);
  }
  // Inside the hot window the central service may not have the draw yet: ask
  // again for a few seconds rather than wait for the next tick.
  const double deadline = 时钟::单调秒() + server_chase_limit();
  int retries = 0;
  std::optional<json> last;
  while (!ctx.stop.已取消()) {
    json payload = server_request(ctx, *service, with_progress && retries == 0);
    if (brings_update(payload, ctx.code) || !retry_worth(payload, deadline)) {
      if (retries > 0) {
        payload["快车道服务器热窗重试次数"] = retries;
      }
      return payload;
    }
    last = std::move(payload);
    ++retries;
    pause(retry_interval(*last), ctx.stop);
  }
  if (last) {
    (*last)["快车道服务器热窗重试次数"] = retries;
    return *last;
  }
  return waiting_payload(ctx.code, 下载模式文本(ctx.params.请求.下载模式), {kServer}, 0.0);
}

// The race's shared state: the queue, the winner event and the commit gate.
struct 抢跑共享 {
  struct 条目 {
    QString channel;
    std::optional<json> payload;
    QString error;
  };
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<条目> queue;
  // Set by the worker for the winner and whenever it stops waiting; a client
  // commit checks it under the gate, so none starts once it is set.
  bool closed = false;
  std::mutex gate;

  void put(条目 entry) {
    {
      std::lock_guard lock(mutex);
      queue.push_back(std::move(entry));
    }
    ready.notify_one();
  }
  std::optional<条目> take(double seconds) {
    std::unique_lock lock(mutex);
    ready.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return !queue.empty(); });
    if (queue.empty()) {
      return std::nullopt;
    }
    条目 entry = std::move(queue.front());
    queue.pop_front();
    return entry;
  }
  void close() {
    std::lock_guard lock(gate);
    closed = true;
  }
};

struct 抢跑时限 {
  double start = 0;
  double limit = 0;
  bool passed() const { return 时钟::单调秒() - start > limit; }
};

// Previews first and stores only while the race still wants the draws.
std::optional<json> race_client_channel(const 通道上下文& ctx, 抢跑共享& shared,
                                        const 抢跑时限& time) {
  const auto service = ctx.client();
  const ClientDrawCollectionPreview preview =
      service->preview_latest_draws(ctx.code, 1, kClientPolicy);
  json payload = with_mode(preview.result.to_download_payload(), kClientMode);
  // Draws a dry run counted are stored before they are reported, also when
  // they are older than the expected issue: an uncommitted answer never
  // claims draws the database does not hold.
  const bool would_store = preview.result.added_count > 0 || preview.result.conflict_count > 0;
  if (!brings_update(payload, ctx.code) && !would_store) {
    return payload;
  }
  std::lock_guard gate(shared.gate);
  if (ctx.stop.已取消() || shared.closed || time.passed()) {
    return std::nullopt;
  }
  return with_mode(service->commit_preview_result(preview, kClientPolicy).to_download_payload(),
                   kClientMode);
}

// On the program's one pool, under the worker's token: exit cancels it and
// drains the pool, so no race outlives the process's end.
void start_race_thread(const 通道上下文& ctx, const QString& channel,
                       std::shared_ptr<抢跑共享> shared, 抢跑时限 time) {
  通道上下文 copy = ctx;
  copy.progress = nullptr;
  ++busy_counter();
  const 取消令牌 token = copy.stop;
  后台任务::detail::提交(
      [copy = std::move(copy), channel, shared = std::move(shared), time] {
        try {
          if (!copy.stop.已取消()) {
            std::optional<json> payload = channel == kClient
                                              ? race_client_channel(copy, *shared, time)
                                              : std::optional<json>(server_channel(copy, false));
            if (payload) {
              shared->put({channel, std::move(payload), QString()});
            }
          }
        } catch (const std::exception& error) {
          const QString text = QString::fromUtf8(error.what()).trimmed();
          shared->put({channel, std::nullopt,
                       text.isEmpty() ? channel + QStringLiteral(" 通道失败") : text});
        } catch (...) {
          shared->put({channel, std::nullopt, channel + QStringLiteral(" 通道失败")});
        }
        --busy_counter();
      },
      token);
}

}  // namespace

const QStringList& client_first_codes() {
  static const QStringList codes =
      ClientDrawCollectionService::qiqu_codes() + ClientDrawCollectionService::hanoi_codes();
  return codes;
}

const QStringList& chain_like_codes() { return ClientDrawCollectionService::tron_rule_codes(); }

const QStringList& default_chain_fast_lane_codes() {
  static const QStringList codes = {QStringLiteral("trx_ffc"), QStringLiteral("hash_ffc")};
  return codes;
}

bool races(const QString& code, bool central) {
  return chain_like_codes().contains(code) &&
         (开关::已开启("VELQUA_ENABLE_CLIENT_CHAIN_FAST_LANE") || default_lane_on(code, central));
}

double race_wait_limit(const QString& code) {
  double fallback = 0.9;
  double upper = 2.0;
  if (code == QStringLiteral("hash_ffc")) {
    fallback = 1.6;
  } else if (default_lane_on(code, true)) {
    fallback = 4.8;
    upper = 6.0;
  }
  const auto value = 开关::读取数值("VELQUA_CHAIN_FAST_LANE_MAX_WAIT_SECONDS");
  return value ? std::clamp(*value, 0.6, upper) : fallback;
}

double server_chase_limit() {
  const auto value = 开关::读取数值("VELQUA_CHAIN_SERVER_FAST_LANE_MAX_WAIT_SECONDS");
  return value ? std::clamp(*value, 0.6, 10.0) : 8.0;
}

QStringList channel_order(const QString& code, bool central) {
  if (client_first_codes().contains(code)) {
    return central ? QStringList{kClient, kServer} : QStringList{kClient};
  }
  if (chain_like_codes().contains(code)) {
    return central ? QStringList{kServer} : QStringList{};
  }
  return central ? QStringList{kServer, kClient} : QStringList{kClient};
}

bool brings_update(const json& payload, const QString& fallback_code) {
  if (!payload.is_object()) {
    return false;
  }
  const bool changed =
      std::any_of(std::begin(kCountKeys), std::end(kCountKeys), [&](const char* key) {
        return key != std::string_view("相同条数") && integer_of(payload, key).value_or(0) > 0;
      });
  if (!changed) {
    return false;
  }
  const json* state = draw_state(payload);
  const QString expected = state ? 字段文本(*state, "expected_issue").trimmed() : QString();
  if (expected.isEmpty() || state->value("expected_issue_ready", false)) {
    return true;
  }
  QString latest;
  for (const QString& candidate :
       {字段文本(payload, "最新本地期号"), 字段文本(payload, "最新服务器期号"),
        字段文本(*state, "client_latest_issue"), 字段文本(*state, "server_latest_issue")}) {
    if (!candidate.trimmed().isEmpty()) {
      latest = candidate.trimmed();
      break;
    }
  }
  if (latest.isEmpty()) {
    return false;
  }
  QString code = 字段文本(payload, "彩种代码").trimmed();
  if (code.isEmpty()) {
    code = fallback_code.trimmed();
  }
  return issue_sequence::is_issue_at_or_after(code, latest, expected);
}

json select_final(const std::vector<json>& attempts) {
  if (attempts.empty()) {
    json payload = {{"运行状态", "无数据"}};
    for (const char* key : kCountKeys) {
      payload[key] = 0;
    }
    payload["说明"] = "当前彩种暂无可用开奖快车道结果";
    return payload;
  }
  for (const json& attempt : attempts) {
    if (integer_of(attempt, "相同条数").value_or(0) > 0) {
      return attempt;
    }
  }
  for (auto it = attempts.rbegin(); it != attempts.rend(); ++it) {
    const QString status = 字段文本(*it, "运行状态");
    if (status != QStringLiteral("失败") && status != QStringLiteral("采集失败")) {
      return *it;
    }
  }
  return attempts.back();
}

json attempt_summary(const json& payload) {
  return json{{"channel", 标准串(字段文本(payload, "快车道通道"))},
              {"status", 标准串(字段文本(payload, "运行状态"))},
              {"added", integer_of(payload, "新增条数").value_or(0)},
              {"same", integer_of(payload, "相同条数").value_or(0)},
              {"fixed", integer_of(payload, "修正条数").value_or(0)},
              {"latest_local_issue", 标准串(字段文本(payload, "最新本地期号"))},
              {"latest_server_issue", 标准串(字段文本(payload, "最新服务器期号"))},
              {"message", 标准串(字段文本(payload, "说明").left(160))}};
}

json failed_payload(const QString& channel, const QString& code, const QString& message) {
  QString text = message.trimmed().left(160);
  if (text.isEmpty()) {
    text = channel + QStringLiteral(" 通道暂时不可用");
  }
  json payload = {{"彩种代码", 标准串(code)}, {"运行状态", "采集失败"}};
  for (const char* key : kCountKeys) {
    payload[key] = 0;
  }
  payload["说明"] = 标准串(text);
  if (!code.isEmpty()) {
    const json state = waiting_state(code);
    payload["服务器采集状态"] =
        json{{"status", "等待开奖源更新"}, {"message", 标准串(text)}, {"draw_schedule", state}};
    payload["draw_schedule"] = state;
  }
  return payload;
}

namespace {
// A result of the worker's own with nothing collected: zero counts, a
// message, and the waiting draw-time state under a collection status word.
json quiet_payload(const QString& code, const QString& mode, int requested, const QString& text,
                   const char* status) {
  const json state = waiting_state(code);
  json payload = {{"彩种代码", 标准串(code)},
                  {"下载模式", 标准串(mode)},
                  {"运行状态", "无数据"},
                  {"请求条数", requested},
                  {"返回条数", 0}};
  for (const char* key : kCountKeys) {
    payload[key] = 0;
  }
  payload["说明"] = 标准串(text);
  payload["服务器采集状态"] =
      json{{"status", status}, {"message", 标准串(text)}, {"draw_schedule", state}};
  payload["draw_schedule"] = state;
  return payload;
}
}  // namespace

json waiting_payload(const QString& code, const QString& mode, QStringList pending,
                     double wait_limit) {
  json payload =
      quiet_payload(code, mode.isEmpty() ? kClientMode : mode, 1,
                    QStringLiteral("链上开奖源本轮短等未返回，继续短追当前期。"), "等待开奖源更新");
  payload["快车道并行抢跑"] = true;
  payload["快车道未等待通道"] = sorted_list(std::move(pending));
  payload["快车道等待超时秒"] = three_decimals(wait_limit);
  return payload;
}

json no_channel_payload(const QString& code) {
  json payload = quiet_payload(
      code, kServerMode, 0,
      QStringLiteral("当前链上彩种没有可用的正式开奖通道；未配置中央服务器，也未开启链上诊断通道，"
                     "本轮已跳过客户端直连采集。"),
      "等待服务器开奖源");
  payload["快车道通道"] = "none";
  return payload;
}

int busy_race_threads() { return busy_counter().load(); }

}  // namespace 开奖快车道

using namespace 开奖快车道;

LatestDrawFastLaneWorker::LatestDrawFastLaneWorker(
    开奖数据下载任务参数 params, std::shared_ptr<ClientDrawCollectionService> client_service,
    客户端采集服务工厂 client_service_factory, std::shared_ptr<开奖数据下载服务> server_service,
    快车道下载服务工厂 server_service_factory, 中央服务配置检查 server_enabled_checker,
    QObject* parent)
    : QObject(parent),
      m_params(std::move(params)),
      m_client_service(std::move(client_service)),
      m_client_factory(std::move(client_service_factory)),
      m_server_service(std::move(server_service)),
      m_server_factory(std::move(server_service_factory)),
      m_server_enabled(std::move(server_enabled_checker)) {
  qRegisterMetaType<nlohmann::ordered_json>("nlohmann::ordered_json");
}

void LatestDrawFastLaneWorker::progress(int percent, const QString& text) {
  if (!m_stop.已取消()) {
    Q_EMIT jin_du_bian_hua(percent, text);
  }
}

json LatestDrawFastLaneWorker::race(const QString& code, bool central, QStringList& errors) {
  progress(18, QStringLiteral("正在并行抢跑客户端和服务器开奖通道..."));
  QStringList pending = {kClient};
  if (central) {
    pending << kServer;
  }
  const 抢跑时限 time{时钟::单调秒(), race_wait_limit(code)};
  const auto shared = std::make_shared<抢跑共享>();
  const 通道上下文 ctx{
      m_params,         code,   m_client_service, m_client_factory, m_server_service,
      m_server_factory, m_stop, nullptr};
  for (const QString& channel : pending) {
    start_race_thread(ctx, channel, shared, time);
  }
  // Whatever ends the wait, a client thread that answers later stores nothing.
  struct 收尾 {
    抢跑共享& shared;
    ~收尾() { shared.close(); }
  } closing{*shared};

  const QString source = m_params.任务来源;
  std::vector<json> attempts;
  while (!pending.isEmpty() && !m_stop.已取消()) {
    const double remaining = time.limit - (时钟::单调秒() - time.start);
    if (remaining <= 0) {
      break;
    }
    std::optional<抢跑共享::条目> entry = shared->take(std::max(0.01, std::min(0.1, remaining)));
    if (!entry || !pending.contains(entry->channel)) {
      continue;
    }
    pending.removeAll(entry->channel);
    json payload;
    if (entry->payload) {
      payload = std::move(*entry->payload);
    } else {
      errors << entry->error;
      payload = failed_payload(entry->channel, code, entry->error);
    }
    payload["任务来源"] = 标准串(source);
    payload["快车道通道"] = 标准串(entry->channel);
    payload["快车道并行抢跑"] = true;
    attempts.push_back(payload);
    if (brings_update(payload, code)) {
      shared->close();
      payload["快车道尝试"] = summaries(attempts);
      if (!pending.isEmpty()) {
        payload["快车道未等待通道"] = sorted_list(pending);
      }
      return payload;
    }
  }
  shared->close();
  if (attempts.empty()) {
    return waiting_payload(code, 下载模式文本(m_params.请求.下载模式), pending, time.limit);
  }
  json payload = select_final(attempts);
  payload["任务来源"] = 标准串(source);
  payload["快车道并行抢跑"] = true;
  payload["快车道尝试"] = summaries(attempts);
  if (!pending.isEmpty()) {
    payload["快车道未等待通道"] = sorted_list(pending);
    payload["快车道等待超时秒"] = three_decimals(time.limit);
  }
  if (!errors.isEmpty()) {
    payload["快车道错误"] = 标准串(errors.join(QStringLiteral("；")));
  }
  return payload;
}

void LatestDrawFastLaneWorker::run() {
  const QString code = m_params.请求.彩种代码.trimmed();
  if (code.isEmpty()) {
    if (!m_stop.已取消()) {
      Q_EMIT xia_zai_shi_bai(QStringLiteral("彩种代码为空，不能同步最新开奖"));
    }
    return;
  }
  if (m_stop.已取消()) {
    return;
  }
  progress(8, QStringLiteral("正在准备当前彩种开奖快车道..."));
  const std::string source = 标准串(m_params.任务来源);
  QStringList errors;
  std::vector<json> attempts;
  const auto finish = [&](json payload) {
    if (m_stop.已取消()) {
      return;
    }
    progress(100, QStringLiteral("当前彩种最新开奖快车道完成"));
    Q_EMIT xia_zai_wan_cheng(payload);
  };
  try {
    const bool central = central_configured(m_server_enabled);
    if (races(code, central)) {
      json payload = race(code, central, errors);
      payload["任务来源"] = source;
      finish(std::move(payload));
      return;
    }
    const QStringList order = channel_order(code, central);
    if (order.isEmpty()) {
      json payload = no_channel_payload(code);
      payload["任务来源"] = source;
      payload["快车道尝试"] = json::array();
      finish(std::move(payload));
      return;
    }
    通道上下文 ctx{
        m_params,         code,
        m_client_service, m_client_factory,
        m_server_service, m_server_factory,
        m_stop,           [this](int percent, const QString& text) { progress(percent, text); }};
    bool fallback_announced = false;
    for (const QString& channel : order) {
      if (m_stop.已取消()) {
        return;
      }
      json payload;
      try {
        payload = channel == kServer ? server_channel(ctx, true) : plain_client_channel(ctx);
      } catch (const std::exception& error) {
        QString text = QString::fromUtf8(error.what()).trimmed();
        if (text.isEmpty()) {
          text = channel + QStringLiteral(" 通道失败");
        }
        errors << text;
        payload = failed_payload(channel, code, text);
      } catch (...) {
        const QString text = channel + QStringLiteral(" 通道失败");
        errors << text;
        payload = failed_payload(channel, code, text);
      }
      payload["任务来源"] = source;
      payload["快车道通道"] = 标准串(channel);
      attempts.push_back(payload);
      if (brings_update(payload, code)) {
        payload["快车道尝试"] = summaries(attempts);
        finish(std::move(payload));
        return;
      }
      if (!fallback_announced) {
        fallback_announced = true;
        progress(55, QStringLiteral("正在启用开奖兜底通道..."));
      }
    }
    json payload = select_final(attempts);
    payload["任务来源"] = source;
    payload["快车道尝试"] = summaries(attempts);
    finish(std::move(payload));
    return;
  } catch (const std::exception& error) {
    const QString text = QString::fromUtf8(error.what()).trimmed();
    errors << (text.isEmpty() ? QStringLiteral("当前彩种开奖快车道失败") : text);
  } catch (...) {
    errors << QStringLiteral("当前彩种开奖快车道失败");
  }
  if (m_stop.已取消()) {
    return;
  }
  if (attempts.empty()) {
    Q_EMIT xia_zai_shi_bai(errors.join(QStringLiteral("；")));
    return;
  }
  json payload = select_final(attempts);
  payload["任务来源"] = source;
  payload["快车道尝试"] = summaries(attempts);
  payload["快车道错误"] = 标准串(errors.join(QStringLiteral("；")));
  Q_EMIT xia_zai_wan_cheng(payload);
}

ClientDrawCollectionWorker::ClientDrawCollectionWorker(
    开奖数据下载任务参数 params, std::shared_ptr<ClientDrawCollectionService> service,
    客户端采集服务工厂 service_factory, QObject* parent)
    : QObject(parent),
      m_params(std::move(params)),
      m_service(std::move(service)),
      m_factory(std::move(service_factory)) {
  qRegisterMetaType<nlohmann::ordered_json>("nlohmann::ordered_json");
}

void ClientDrawCollectionWorker::run() {
  QString failure;
  try {
    if (m_stop.已取消()) {
      return;
    }
    Q_EMIT jin_du_bian_hua(8, QStringLiteral("正在准备客户端开奖采集..."));
    std::shared_ptr<ClientDrawCollectionService> service =
        m_service ? m_service
                  : (m_factory ? m_factory() : std::make_shared<ClientDrawCollectionService>());
    if (m_stop.已取消()) {
      return;
    }
    Q_EMIT jin_du_bian_hua(35, QStringLiteral("正在连接客户端公开开奖源..."));
    json payload = service
                       ->collect_latest_draws(m_params.请求.彩种代码, m_params.请求.期数,
                                              冲突策略文本(m_params.选项.冲突策略))
                       .to_download_payload();
    if (m_stop.已取消()) {
      return;
    }
    payload["任务来源"] = 标准串(m_params.任务来源);
    Q_EMIT jin_du_bian_hua(100, QStringLiteral("客户端开奖采集完成"));
    Q_EMIT xia_zai_wan_cheng(payload);
    return;
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what()).trimmed();
  } catch (...) {
  }
  if (!m_stop.已取消()) {
    Q_EMIT xia_zai_shi_bai(failure.isEmpty() ? QStringLiteral("客户端开奖采集失败") : failure);
  }
}
