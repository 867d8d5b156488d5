#pragma once

#include "common/decimal.h"
#include "fakes/投注平台仿真.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// The platform's own order list behind the REST fake: "/api/bet/add" takes
// an order (game, issue and money from the body, an id of its own), and
// "/api/log/bets" answers the orders of the asked game and issue in the
// platform's words (orderwaitopen, orderfinishwin, orderfinishnotwin,
// ordercancel), amounts masked as "***" when asked. The test draws an issue
// with its hits and misses and reads the balance the orders moved. Every
// query is logged with its game and issue; the fake's own log keeps the rest.
class 投注平台订单簿 {
 public:
  enum class 状态 { 待开奖, 中奖, 未中, 已撤单, 未知 };
  struct 订单 {
    std::string id;
    std::string game_id;
    std::string issue;
    Decimal money;
    状态 status = 状态::待开奖;
    Decimal payout;
  };
  struct 查询 {
    std::string game_id;
    std::string issue;
  };

  explicit 投注平台订单簿(投注平台仿真& fake, const Decimal& balance = Decimal(1000));
  投注平台订单簿(const 投注平台订单簿&) = delete;
  投注平台订单簿& operator=(const 投注平台订单簿&) = delete;

  // Settles every open order of the issue: a hit pays money × odds.
  void 开奖(const std::string& issue, bool hit, const Decimal& odds);
  void 设置状态(const std::string& id, 状态 status, const Decimal& payout = Decimal(0));
  // While on, money, payout and profit are answered "***".
  void 设置脱敏(bool masked);
  // An order the platform holds without this program having sent it.
  std::string 加入订单(const std::string& game_id, const std::string& issue, const Decimal& money);

  // Runs on the fake's thread inside every order query, before it is answered.
  void 设置查询钩子(std::function<void()> hook);

  std::vector<订单> 订单列表() const;
  std::vector<查询> 查询记录() const;
  // The starting balance, less every order's money, plus every payout
  // (a cancelled order's money comes back).
  Decimal 余额() const;

 private:
  投注平台仿真::应答 submit(const 投注平台仿真::收到的请求& request);
  投注平台仿真::应答 query(const 投注平台仿真::收到的请求& request);

  mutable std::mutex m_mutex;
  Decimal m_start;
  std::vector<订单> m_orders;
  std::vector<查询> m_queries;
  bool m_masked = false;
  int m_next = 880001;
  std::function<void()> m_hook;
};
