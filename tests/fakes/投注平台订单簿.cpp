/*
 * Keeps a list of orders and answers the fake's bet and query paths from it. The constructor
 * registers both handlers, which run on the fake's threads, while the test settles orders, adds
 * its own and reads the results; m_mutex guards the state they share. Submitted orders start as
 * 待开奖, and later queries and the balance are worked out from each order's current status, money
 * and payout.
 */
#include "fakes/投注平台订单簿.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace 投注平台订单簿_文件 {

using json = nlohmann::ordered_json;

// Takes ids and amounts sent either as text or as numbers: "12" and 12 both give "12". Null, which
// stands for an absent key here, and other types give an empty string.
std::string text_of(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  if (value.is_number()) return value.dump();
  return {};
}

const char* word(投注平台订单簿::状态 status) {
  switch (status) {
    case 投注平台订单簿::状态::待开奖:
      return "orderwaitopen";
    case 投注平台订单簿::状态::中奖:
      return "orderfinishwin";
    case 投注平台订单簿::状态::未中:
      return "orderfinishnotwin";
    case 投注平台订单簿::状态::已撤单:
      return "ordercancel";
    case 投注平台订单簿::状态::未知:
      return "";
  }
  return "";
}

}  // namespace 投注平台订单簿_文件

// Both handlers capture this, so the book must outlive the last request the fake passes to them.
投注平台订单簿::投注平台订单簿(投注平台仿真& fake, const Decimal& balance) : m_start(balance) {
  fake.设置处理器("/api/bet/add",
                  [this](const 投注平台仿真::收到的请求& request) { return submit(request); });
  fake.设置处理器("/api/log/bets",
                  [this](const 投注平台仿真::收到的请求& request) { return query(request); });
}

投注平台仿真::应答 投注平台订单簿::submit(const 投注平台仿真::收到的请求& request) {
  using namespace 投注平台订单簿_文件;
  // With exceptions off, broken JSON gives a discarded value, which is not an object and so ends
  // in the 400 below.
  const json body = json::parse(request.正文, nullptr, false);
  if (!body.is_object()) return {400, json{{"code", 1}, {"msg", "bad body"}}, {}};
  const std::string game = text_of(body.value("game_id", json()));
  const std::string issue = text_of(body.value("bet_no", json()));
  const Decimal total =
      Decimal::try_parse(text_of(body.value("allbetmoney", json()))).value_or(Decimal(0));
  // One platform order per request detail (a merged order names several).
  const json rows = body.value("bet_numbers", json::array());
  // A missing list, a non-array or a single row counts as one order, which takes the whole total.
  const std::size_t count = rows.is_array() && rows.size() > 1 ? rows.size() : 1;
  const std::lock_guard guard(m_mutex);
  json ids = json::array();
  Decimal left = total;
  for (std::size_t i = 0; i < count; ++i) {
    订单 order;
    order.game_id = game;
    order.issue = issue;
    if (count == 1) {
      order.money = total;
    } else {
      const std::optional<Decimal> own =
          rows[i].is_object() ? Decimal::try_parse(text_of(rows[i].value("money", json())))
                              : std::nullopt;
      // The last row takes what is left, so the parts add up to allbetmoney: a total of 10 with
      // rows of 3, 3 and 3 is stored as 3, 3 and 4. A row without readable money counts as 0,
      // unless it is the last.
      order.money = i + 1 == count ? left : own.value_or(Decimal(0));
      left = left - order.money;
    }
    order.id = std::to_string(m_next++);
    ids.push_back(order.id);
    m_orders.push_back(order);
  }
  // The answer's shape follows the count: one order gives bet_id, several give bet_ids in row
  // order.
  if (count == 1) {
    return {200, json{{"code", 0}, {"msg", ""}, {"data", {{"bet_id", ids.front()}}}}, {}};
  }
  return {200, json{{"code", 0}, {"msg", ""}, {"data", {{"bet_ids", ids}}}}, {}};
}

投注平台仿真::应答 投注平台订单簿::query(const 投注平台仿真::收到的请求& request) {
  using namespace 投注平台订单簿_文件;
  // A body that is not an object leaves both filters empty, and an empty filter matches every
  // order.
  const json body = json::parse(request.正文, nullptr, false);
  const std::string game =
      body.is_object() ? text_of(body.value("game_id", json())) : std::string();
  const std::string issue =
      body.is_object() ? text_of(body.value("bet_no", json())) : std::string();
  std::function<void()> hook;
  {
    const std::lock_guard guard(m_mutex);
    // The hook is copied and run without the lock, so it may call 开奖 or 设置状态, which lock m_mutex
    // themselves. What it changes already shows in this answer.
    hook = m_hook;
  }
  if (hook) hook();
  const std::lock_guard guard(m_mutex);
  m_queries.push_back({game, issue});
  json list = json::array();
  for (const 订单& order : m_orders) {
    if ((!game.empty() && order.game_id != game) || (!issue.empty() && order.issue != issue))
      continue;
    json item = {{"id", order.id},
                 {"game_id", order.game_id},
                 {"bet_no", order.issue},
                 {"status", word(order.status)}};
    // Only 中奖 and 未中 orders carry bonus and profit; for others the keys are absent, even if a
    // payout was set.
    const bool settled = order.status == 状态::中奖 || order.status == 状态::未中;
    if (m_masked) {
      item["money"] = "***";
      if (settled) {
        item["bonus"] = "***";
        item["profit"] = "***";
      }
    } else {
      item["money"] = order.money.to_qstring().toStdString();
      if (settled) {
        item["bonus"] = order.payout.to_qstring().toStdString();
        // Profit is net of the stake: 10 at odds 1.98 pays 19.8 and shows 9.8, while a miss shows
        // -10.
        item["profit"] = (order.payout - order.money).to_qstring().toStdString();
      }
    }
    list.push_back(item);
  }
  return {200, json{{"code", 0}, {"data", {{"list", list}, {"total", list.size()}}}}, {}};
}

void 投注平台订单簿::开奖(const std::string& issue, bool hit, const Decimal& odds) {
  const std::lock_guard guard(m_mutex);
  for (订单& order : m_orders) {
    // Orders already settled or cancelled are left alone, so drawing an issue twice changes
    // nothing the second time.
    if (order.issue != issue || order.status != 状态::待开奖) continue;
    order.status = hit ? 状态::中奖 : 状态::未中;
    order.payout = hit ? order.money * odds : Decimal(0);
  }
}

// Overwrites any earlier status and payout, settled ones included; an id not in the list changes
// nothing.
void 投注平台订单簿::设置状态(const std::string& id, 状态 status, const Decimal& payout) {
  const std::lock_guard guard(m_mutex);
  for (订单& order : m_orders) {
    if (order.id != id) continue;
    order.status = status;
    order.payout = payout;
  }
}

void 投注平台订单簿::设置查询钩子(std::function<void()> hook) {
  const std::lock_guard guard(m_mutex);
  m_hook = std::move(hook);
}

void 投注平台订单簿::设置脱敏(bool masked) {
  const std::lock_guard guard(m_mutex);
  m_masked = masked;
}

std::string 投注平台订单簿::加入订单(const std::string& game_id, const std::string& issue,
                                     const Decimal& money) {
  const std::lock_guard guard(m_mutex);
  // Takes its id from the same counter as submitted orders, so the two kinds never share one.
  订单 order{std::to_string(m_next++), game_id, issue, money, 状态::待开奖, Decimal(0)};
  m_orders.push_back(order);
  return order.id;
}

std::vector<投注平台订单簿::订单> 投注平台订单簿::订单列表() const {
  const std::lock_guard guard(m_mutex);
  return m_orders;
}

std::vector<投注平台订单簿::查询> 投注平台订单簿::查询记录() const {
  const std::lock_guard guard(m_mutex);
  return m_queries;
}

// Recomputed from the orders on each call, so status changes need no bookkeeping. From 1000, a 10
// order that hits at 1.98 gives 1000 - 10 + 19.8 = 1009.8. A cancelled order is skipped whole, its
// payout included.
Decimal 投注平台订单簿::余额() const {
  const std::lock_guard guard(m_mutex);
  Decimal balance = m_start;
  for (const 订单& order : m_orders) {
    if (order.status == 状态::已撤单) continue;
    balance = balance - order.money + order.payout;
  }
  return balance;
}
