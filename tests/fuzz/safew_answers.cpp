// A SafeW Bot API answer (the first byte picks the HTTP status and the call,
// the rest is the body), served on 127.0.0.1: only the client's own error
// escapes, and the bot token is in no text it keeps or tells, even when the
// answer echoes it.

#include "fakes/回环服务器.h"
#include "fuzz/support/fuzz_support.h"
#include "数据模块/safew_bot_client.h"
#include "网络数据平台/HTTP客户端.h"

#include <mutex>
#include <string>

namespace safew_answers_fuzz {

const QString token = QStringLiteral("123456:FUZZsecretTOKEN");

// The answer the fake serves next.
struct Answer {
  std::mutex mutex;
  int status = 200;
  std::string body;
};

Answer& answer() {
  static Answer* value = new Answer;
  return *value;
}

// Started once and never stopped: libFuzzer ends the process itself.
int port() {
  static const int value = [] {
    static auto* server = new httplib::Server;
    static auto* thread = new std::thread;
    return 启动回环服务器(*server, *thread, "safew answers",
                          [](const httplib::Request&, httplib::Response& response) {
                            std::lock_guard lock(answer().mutex);
                            response.status = answer().status;
                            response.set_content(answer().body, "application/json");
                          });
  }();
  return value;
}

void require_no_token(const QString& text) {
  fuzz_support::require(!text.contains(token), "the bot token reached a kept text");
}

}  // namespace safew_answers_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace safew_answers_fuzz;
  using namespace safew_bot_client;
  fuzz_support::prepare();
  if (size == 0) return 0;
  static const int statuses[] = {200, 200, 200, 400, 401, 403, 404, 409, 429, 500, 502};
  {
    std::lock_guard lock(answer().mutex);
    answer().status = statuses[(data[0] & 0x7f) % std::size(statuses)];
    answer().body.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  }
  static const auto http = std::make_shared<const HTTP客户端>();
  const SafeWBotClient client(token, QStringLiteral("http://127.0.0.1:%1").arg(port()),
                              QStringLiteral("bot_token"), 5.0, http);
  try {
    const SafeWRequestResult result =
        (data[0] & 0x80) != 0
            ? client.send_message(QStringLiteral("-100200"), QStringLiteral("第1期"))
            : client.get_me();
    fuzz_support::require(result.ok, "a refused call came back as a result");
    require_no_token(result.description);
  } catch (const SafeWApiError& error) {
    require_no_token(error.消息());
  } catch (const 网络请求错误&) {
  }
  return 0;
}
