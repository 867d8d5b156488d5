#include "网络数据平台/采集来源/hanoi_vietlotto_collector.h"

#include "采集测试工具.h"

#include <QDateTime>

namespace hanoi_vietlotto_collector测试_文件 {

using json = nlohmann::ordered_json;
using 仿真 = 公开开奖来源仿真;

struct 页面开奖 {
  std::string issue;
  std::string time;
  std::string balls = "12345";
};

// A history page as the site writes it: the time inside Vietnamese words, the
// issue under class "date", the balls as <em> inside the "ball" area.
std::string page_of(const std::vector<页面开奖>& draws) {
  std::string html =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Kết quả</title></head>"
      "<body><div class=\"list\">";
  for (const 页面开奖& d : draws) {
    html += "<div class=\"row item\"><p class=\"time\">Ngày mở thưởng: " + d.time +
            " (giờ Hà Nội)</p><p>Kỳ <span class=\"date\">" + d.issue +
            "</span></p><div class=\"ball\">";
    for (char b : d.balls) html += std::string("<em>") + b + "</em>";
    html += "</div></div>";
  }
  return html + "</div></body></html>";
}

// The draws of an hour, newest first, at `interval` minutes.
std::vector<页面开奖> hour_of(const QDateTime& start, int interval, int count = -1) {
  std::vector<页面开奖> draws;
  for (int m = 60 - interval; m >= 0 && (count < 0 || static_cast<int>(draws.size()) < count);
       m -= interval) {
    const QDateTime t = start.addSecs(m * 60);
    draws.push_back({t.toString("yyyyMMddHHmm").toStdString(),
                     t.toString("yyyy-MM-dd HH:mm:ss").toStdString(),
                     t.toString("mmHHs").left(5).toStdString()});
  }
  return draws;
}

class 河内采集器测试 : public 采集来源测试 {
 protected:
  HanoiVietlottoCollector collector() const {
    HanoiVietlottoConfig config;
    config.base_url = fake.地址() + "/";
    config.request_timeout_seconds = 5;
    return HanoiVietlottoCollector(config);
  }
  仿真 fake;
};

TEST(河内页面解析, 按项目类名和层级取开奖) {
  const std::string html =
      "<div class='item'><span class='time'>Ngày <b>2026-06-07</b>  17:45:00 <br/>giờ</span>"
      "<span class='date'> 2026060701065 </span>"
      "<div "
      "class='ball'><em>1</em><em>&#50;</em><div><em>3</em></div><em>4</em><em>x</em><em>5</em></"
      "div>"
      "</div>"
      "<div class='item'><span class='time'>2026-06-07 17:44:00</span><span class='date'>A</span>"
      "<div class='ball'><em>1</em><em>2</em><em>3</em><em>4</em></div></div>"
      "<div class='item'><span class='time'>2026-06-07 17:43:00</span><span class='date'></span>"
      "<div class='ball'><em>1</em><em>2</em><em>3</em><em>4</em><em>5</em></div></div>"
      "<ul><li class='items'>not an item</li></ul>"
      "<div class='item'><span class='time'>no time here</span><span class='date'>B</span>"
      "<div class='ball'><em>1</em><em>2</em><em>3</em><em>4</em><em>5</em></div></div>";
  const auto draws = parse_hanoi_history_page(html);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].source_issue, QStringLiteral("2026060701065"));
  EXPECT_EQ(draws[0].open_time, QStringLiteral("2026-06-07 17:45:00"));
  EXPECT_EQ(draws[0].digits, (QStringList{"1", "2", "3", "4", "5"}));
  EXPECT_TRUE(parse_hanoi_history_page("").empty());
  EXPECT_TRUE(parse_hanoi_history_page("<<<>>> not html at all &&&").empty());
}

TEST_F(河内采集器测试, 按小时向前翻页直到够数) {
  const QDateTime latest(QDate(2026, 6, 7), QTime(17, 0), Qt::UTC);
  fake.设置处理("/analy.php", [&](const 仿真::收到的请求& request) {
    if (request.查询.empty()) return 仿真::HTML应答(page_of(hour_of(latest, 5)));
    const int hour = std::stoi(request.查询值("hour"));
    auto draws = hour_of(QDateTime(QDate(2026, 6, 7), QTime(hour, 0), Qt::UTC), 5);
    if (hour == 16) draws.insert(draws.begin(), {"dup", "2026-06-07 17:00:00", "99999"});
    return 仿真::HTML应答(page_of(draws));
  });
  const 采集响应 read = collector().read_latest_draw_response(QStringLiteral("hanoi_5fc"), 30);
  EXPECT_EQ(read.请求地址, fake.地址() + "/analy.php");
  const auto seen = fake.请求记录();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].原始目标, "/analy.php?day=7&month=6&year=2026&hour=16");
  EXPECT_EQ(seen[2].原始目标, "/analy.php?day=7&month=6&year=2026&hour=15");
  EXPECT_EQ(seen[0].请求头.at("accept"),
            "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
  EXPECT_EQ(seen[0].请求头.at("accept-language"), "zh-CN,zh;q=0.9,vi;q=0.8");
  EXPECT_EQ(seen[0].请求头.at("referer"), fake.地址().toStdString() + "/");
  ASSERT_EQ(read.响应["pages"].size(), 3u);
  EXPECT_EQ(read.响应["source_name"], "河内开奖网");

  const auto records = collector().response_to_records(QStringLiteral("hanoi_5fc"), read.响应, 30);
  ASSERT_EQ(records.size(), 30u);
  EXPECT_EQ(records[0].期号, QStringLiteral("20260607215"));
  EXPECT_EQ(records[0].开奖时间, QStringLiteral("2026-06-07 17:55:00"));
  EXPECT_EQ(records[0].来源名称, QStringLiteral("河内开奖网"));
  // 17:00 sits on the latest page and again on the 16:00 page: the latest page wins.
  const auto at_five = std::find_if(records.begin(), records.end(), [](const auto& r) {
    return r.期号 == QStringLiteral("20260607204");
  });
  ASSERT_NE(at_five, records.end());
  EXPECT_EQ(at_five->来源期号, QStringLiteral("202606071700"));
  EXPECT_EQ(at_five->来源载荷,
            QStringLiteral(R"({"source_issue":"202606071700","open_time":"2026-06-07 17:00:00",)"
                           R"("digits":["0","0","1","7","0"],"page":"/analy.php"})"));
  EXPECT_EQ(records.back().期号, QStringLiteral("20260607186"));
  for (std::size_t i = 1; i < records.size(); ++i)
    EXPECT_GT(records[i - 1].开奖时间, records[i].开奖时间);

  // The collection call reads each page once and gives the same.
  const 客户端采集读数 collected = collector().collect(QStringLiteral("hanoi_5fc"), 30);
  EXPECT_TRUE(collected.记录 == records);
  EXPECT_EQ(collected.来源名称, QStringLiteral("河内开奖网"));
  EXPECT_EQ(collected.请求地址, read.请求地址);
  EXPECT_EQ(fake.请求记录().size(), 6u);
}

TEST_F(河内采集器测试, 最多回看二十四小时) {
  fake.设置处理("/analy_ffc.php", [&](const 仿真::收到的请求& request) {
    const int hour = request.查询.empty() ? 23 : std::stoi(request.查询值("hour"));
    const QDate day = request.查询.empty() ? QDate(2026, 6, 7)
                                           : QDate(std::stoi(request.查询值("year")),
                                                   std::stoi(request.查询值("month")),
                                                   std::stoi(request.查询值("day")));
    return 仿真::HTML应答(page_of(hour_of(QDateTime(day, QTime(hour, 0), Qt::UTC), 1, 1)));
  });
  const 采集响应 read = collector().read_latest_draw_response(QStringLiteral("hanoi_ffc"), 500);
  EXPECT_EQ(fake.请求记录().size(), 25u);
  EXPECT_EQ(fake.请求记录().back().原始目标, "/analy_ffc.php?day=6&month=6&year=2026&hour=23");
  EXPECT_EQ(collector().response_to_records(QStringLiteral("hanoi_ffc"), read.响应, 500).size(),
            25u);
  EXPECT_EQ(collector().response_to_records(QStringLiteral("hanoi_ffc"), read.响应, 0).size(), 1u);
}

TEST_F(河内采集器测试, 无开奖的首页只取一页且转换为空数据) {
  fake.设置处理("/analy_ffc.php", [](const 仿真::收到的请求&) {
    return 仿真::HTML应答("<html><body>Bảo trì</body></html>");
  });
  const HanoiVietlottoCollector c = collector();
  const 采集异常 error = 捕获采集异常([&] { c.read_latest_draws(QStringLiteral("hanoi_ffc")); });
  EXPECT_EQ(fake.请求记录().size(), 1u);
  EXPECT_EQ(消息(error), QStringLiteral("空数据：河内开奖网页面中没有可解析的开奖记录"));
}

TEST_F(河内采集器测试, 转换的期号规则与失败) {
  const HanoiVietlottoCollector c = collector();
  auto response = [](const std::vector<页面开奖>& draws) {
    return json{{"source_name", "河内开奖网"},
                {"lottery_code", "x"},
                {"pages", {json{{"url", "u"}, {"html", page_of(draws)}}}}};
  };
  const auto midnight =
      c.response_to_records(QStringLiteral("hanoi_ffc"),
                            response({{"1", "2026-06-08 00:00:00"}, {"2", "2026-06-07 17:46:00"}}));
  EXPECT_EQ(midnight[0].期号, QStringLiteral("202606071440"));
  EXPECT_EQ(midnight[1].期号, QStringLiteral("202606071066"));
  EXPECT_EQ(
      消息(捕获采集异常([&] {
        c.response_to_records(QStringLiteral("hanoi_5fc"),
                              response({{"1", "2026-06-07 17:47:00"}}));
      })),
      QStringLiteral("数据解析失败：河内5分彩 开奖时间不在 5 分钟开奖点：2026-06-07 17:47:00"));
  EXPECT_EQ(消息(捕获采集异常([&] {
              c.response_to_records(QStringLiteral("hanoi_ffc"),
                                    response({{"1", "2026-13-07 17:47:00"}}));
            })),
            QStringLiteral("数据解析失败：河内开奖时间格式异常：2026-13-07 17:47:00"));
  EXPECT_EQ(消息(捕获采集异常(
                [&] { c.response_to_records(QStringLiteral("hanoi_ffc"), json::array()); })),
            QStringLiteral("返回格式错误：河内开奖网返回内容不是可识别的响应对象"));
  EXPECT_EQ(消息(捕获采集异常([&] {
              c.response_to_records(QStringLiteral("hanoi_ffc"), json{{"pages", json::array()}});
            })),
            QStringLiteral("空数据：河内开奖网没有返回开奖页面"));
  EXPECT_EQ(消息(捕获采集异常([&] { c.get_source_name(QStringLiteral("hanoi_3fc")); })),
            QStringLiteral("配置缺失：尚未配置河内开奖网彩种规则：hanoi_3fc"));
}

// The page's times are read field by field; what is no valid date or time
// fails as before, and the newest draws kept after the cut carry their payloads.
TEST_F(河内采集器测试, 开奖时间逐项读取与截取后的载荷) {
  const HanoiVietlottoCollector c = collector();
  auto response = [](const std::vector<页面开奖>& draws) {
    return json{{"pages", {json{{"url", "u"}, {"html", page_of(draws)}}}}};
  };
  struct Case {
    const char* time;
    const char* shown;  // nullptr: a format error
  };
  for (const Case& k :
       {Case{"2024-02-29 23:59:00", "2024-02-29 23:59:00"}, Case{"2026-02-29 10:00:00", nullptr},
        Case{"2026-04-31 10:00:00", nullptr}, Case{"2026-00-10 10:00:00", nullptr},
        Case{"0000-01-01 10:00:00", nullptr}, Case{"2026-06-07 24:00:00", nullptr},
        Case{"2026-06-07 23:60:00", nullptr}, Case{"2026-06-07 23:59:60", nullptr}}) {
    const auto read = [&] {
      return c.response_to_records(QStringLiteral("hanoi_ffc"), response({{"7", k.time}}));
    };
    if (k.shown) {
      EXPECT_EQ(read().at(0).开奖时间, QString::fromUtf8(k.shown)) << k.time;
    } else {
      EXPECT_EQ(消息(捕获采集异常(read)),
                QStringLiteral("数据解析失败：河内开奖时间格式异常：") + QString::fromUtf8(k.time))
          << k.time;
    }
  }
  const auto kept = c.response_to_records(QStringLiteral("hanoi_ffc"),
                                          response({{"1", "2026-06-07 10:01:00", "11111"},
                                                    {"2", "2026-06-07 10:03:00", "22222"},
                                                    {"3", "2026-06-07 10:02:00", "33333"}}),
                                          2);
  ASSERT_EQ(kept.size(), 2U);
  EXPECT_EQ(kept[0].来源期号, QStringLiteral("2"));
  EXPECT_EQ(kept[1].来源期号, QStringLiteral("3"));
  EXPECT_EQ(kept[0].来源载荷,
            QStringLiteral(R"({"source_issue":"2","open_time":"2026-06-07 10:03:00",)"
                           R"("digits":["2","2","2","2","2"],"page":"/analy_ffc.php"})"));
  EXPECT_EQ(kept[1].开奖号码, QStringLiteral("3,3,3,3,3"));
}

TEST_F(河内采集器测试, 页面按声明的字符集解码) {
  const std::string latin1 =
      "<div class='item'><span class='time'>Ng\xE0y 2026-06-07 17:45:00</span>"
      "<span class='date'>K\xEC 7</span><div class='ball'><em>1</em><em>2</em>"
      "<em>3</em><em>4</em><em>5</em></div></div>";
  fake.设置处理("/analy_ffc.php", [&](const 仿真::收到的请求& request) {
    return request.查询.empty() ? 仿真::HTML应答(latin1, "iso-8859-1") : 仿真::HTML应答("");
  });
  const auto records = collector().read_latest_draws(QStringLiteral("hanoi_ffc"), 1);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].来源期号, QStringLiteral("Kì 7"));
}

}  // namespace hanoi_vietlotto_collector测试_文件
