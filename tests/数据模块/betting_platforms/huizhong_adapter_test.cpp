#include "REST平台夹具.h"

#include <functional>

namespace huizhong_adapter_test {

using json = nlohmann::ordered_json;

class HuizhongOrderQueryTest : public REST平台夹具 {
 protected:
  // Page `page` of the account's bets, newest first, 20 a page: game 203's
  // issues 1000, 999, ... with one bet on another lottery (game 9, whose
  // issues count from 1) among the newest.
  static json bets_page(int page) {
    json list = json::array();
    for (int i = 0; i < 20; ++i) {
      const int issue = 1000 - (page - 1) * 20 - i;
      if (page == 1 && i == 3) {
        list.push_back({{"id", "OTHER-1"}, {"game_id", 9}, {"bet_no", "7"}, {"status", 0}});
        continue;
      }
      list.push_back({{"id", std::to_string(70000 + issue)},
                      {"game_id", 203},
                      {"bet_no", std::to_string(issue)},
                      {"status", 0}});
    }
    return {{"code", 0}, {"data", {{"list", list}}}};
  }

  void later_pages(std::function<投注平台仿真::应答(int page)> answer) {
    fake.设置处理器("/api/log/bets", [answer](const 投注平台仿真::收到的请求& request) {
      const int page = json::parse(request.正文).value("page_no", 1);
      return page == 1 ? 投注平台仿真::应答{200, bets_page(1), {}} : answer(page);
    });
  }

  static PlatformOrderQuery issue_query(const char* issue) {
    PlatformOrderQuery query;
    query.game_id = "203";
    query.issue_no = issue;
    query.line_id = "l0";
    return query;
  }
};

TEST_F(HuizhongOrderQueryTest, ABetOnAnotherLotteryDoesNotEndTheSearch) {
  later_pages([](int page) { return 投注平台仿真::应答{200, bets_page(page), {}}; });
  const PlatformOrderQuerySnapshot found = huizhong->query_orders(issue_query("975"));
  ASSERT_EQ(found.records.size(), 1u) << found.message.toStdString();
  EXPECT_EQ(found.records[0].platform_order_id, "70975");
  EXPECT_TRUE(found.answered);
  const auto pages = requests_at("/api/log/bets");
  ASSERT_EQ(pages.size(), 2u);  // page 2 holds 980..961, past 975
  EXPECT_EQ(body_of(pages[1])["page_no"], 2);
}

// A later page that brings no order list leaves the orders it would have
// shown unknown: the query says so and proves no absence.
TEST_F(HuizhongOrderQueryTest, ALaterPageThatIsNotReadIsAQueryFailure) {
  struct Case {
    const char* name;
    投注平台仿真::应答 page_two;
  };
  const std::vector<Case> cases = {
      {"server error", {503, {{"code", 503}, {"msg", "Service Unavailable"}}, {}}},
      {"failure envelope", {200, {{"code", 1}, {"msg", "系统繁忙"}}, {}}},
      {"no order list", {200, {{"code", 0}, {"msg", "ok"}}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.清空请求记录();
    later_pages([&c](int) { return c.page_two; });
    const PlatformOrderQuerySnapshot snapshot = huizhong->query_orders(issue_query("975"));
    EXPECT_FALSE(snapshot.answered);
    EXPECT_TRUE(snapshot.records.empty());
    EXPECT_EQ(snapshot.message, "平台投注列表翻页查询未完成，暂时不能确认目标订单状态。");
    EXPECT_EQ(requests_at("/api/log/bets").size(), 2u);
  }
  // Read to a page past the issue, the list shows the order is not there.
  fake.清空请求记录();
  later_pages([](int page) { return 投注平台仿真::应答{200, bets_page(page), {}}; });
  const PlatformOrderQuerySnapshot absent = huizhong->query_orders(issue_query("1001"));
  EXPECT_TRUE(absent.answered);
  EXPECT_TRUE(absent.records.empty());
  EXPECT_EQ(absent.message, "平台全部投注列表中未匹配到指定订单。");
}

}  // namespace huizhong_adapter_test
