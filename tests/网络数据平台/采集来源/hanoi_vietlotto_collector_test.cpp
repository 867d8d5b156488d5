/*
 * Tests reading Hanoi draws from HTML history pages, from raw markup to finished records. Helpers
 * write pages in the site's layout, and a simulated source serves them by path and hour query. The
 * parser tests compare two ways of closing the parse on clean, cut and randomly broken pages. The
 * collector tests follow the path from page requests, walking back hour by hour, through the
 * response object to records with issue, time, balls and payload. They also fix the rules for
 * numbering periods, removing duplicates, sorting, limits, character sets and error messages.
 */
#include "网络数据平台/采集来源/hanoi_vietlotto_collector.h"

#include "采集测试工具.h"

#include <QDateTime>

#include <random>

namespace hanoi_vietlotto_collector测试_文件 {

using json = nlohmann::ordered_json;
using 仿真 = 公开开奖来源仿真;

struct 页面开奖 {
  std::string issue;
  std::string time;
  // One character stands for one ball, so "12345" makes five balls; a ball of several digits needs
  // handwritten HTML.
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
  // With interval 5 the minutes run 55, 50 down to 0, twelve draws in all. A negative count means
  // no limit, and a count of 1 with interval 1 keeps only minute 59.
  for (int m = 60 - interval; m >= 0 && (count < 0 || static_cast<int>(draws.size()) < count);
       m -= interval) {
    const QDateTime t = start.addSecs(m * 60);
    // The issue is the time down to the minute, and the balls are minute, hour and one second
    // digit. 17:00:00 gives issue 202606071700 and balls 00170, so a record can be traced back to
    // its draw.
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
    // The added slash checks that the collector joins base address and path without doubling it.
    config.base_url = fake.地址() + "/";
    config.request_timeout_seconds = 5;
    return HanoiVietlottoCollector(config);
  }
  仿真 fake;
};

TEST(河内页面解析, 按项目类名和层级取开奖) {
  // Only the first item is complete: its time is split by a tag and extra spaces, one ball is an
  // entity, another sits in an inner div, and the "x" is no ball. The others lack a fifth ball, an
  // issue or a time. The class "items" must not match "item", because class names are compared
  // whole.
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
  // The two spaces between date and time in the markup are reduced to one.
  EXPECT_EQ(draws[0].open_time, QStringLiteral("2026-06-07 17:45:00"));
  EXPECT_EQ(draws[0].digits, (QStringList{"1", "2", "3", "4", "5"}));
  EXPECT_TRUE(parse_hanoi_history_page("").empty());
  EXPECT_TRUE(parse_hanoi_history_page("<<<>>> not html at all &&&").empty());
}

// The draws as one text each, for comparing two readings of a page.
std::vector<std::string> draw_texts(const std::vector<HanoiRawDrawRecord>& draws) {
  // Order is kept, so two readings with the same draws in a different order do not compare equal.
  std::vector<std::string> out;
  for (const HanoiRawDrawRecord& d : draws) {
    out.push_back((d.source_issue + u'|' + d.open_time + u'|' + d.digits.join(u',')).toStdString());
  }
  return out;
}

// A page of `count` well-formed draws a minute apart, in the site's own words.
std::string entity_page(int count) {
  std::string html =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><div class=\"list\">";
  const QDateTime first(QDate(2026, 6, 7), QTime(0, 1), Qt::UTC);
  for (int i = 0; i < count; ++i) {
    // The Vietnamese letters are written as entities, which gives the parser entities to decode
    // before it reaches each time and issue.
    html += "<div class=\"row item\"><p class=\"time\">Ng&agrave;y m&#7903; th&#432;&#7903;ng: " +
            first.addSecs(60LL * i).toString("yyyy-MM-dd HH:mm:ss").toStdString() +
            " (gi&#7901; H&agrave; N&#7897;i)</p><p class=\"date\">K&#7923; " +
            std::to_string(900000 + i) + "</p><div class=\"ball\">";
    // The balls count upward from the draw's index and wrap at ten: index 7 gives 7, 8, 9, 0, 1.
    for (int k = 0; k < 5; ++k) html += "<em>" + std::to_string((i + k) % 10) + "</em>";
    html += "</div></div>";
  }
  return html + "</div></body></html>";
}

// Closing the parse with the page's last piece reads what the empty closing
// piece after it read: malformed, cut, re-encoded and many-piece pages alike.
TEST(河内页面解析, 以末块收尾与其后空块收尾读出相同开奖) {
  const std::string draw =
      "<div class=item><span class=time>2026-06-07 17:45:00</span><span class=date>K 7</span>"
      "<div class=ball><em>1</em><em>2</em><em>3</em><em>4</em><em>5</em></div></div>";
  const std::string big = entity_page(10000);  // three 1 MiB pieces
  // The page has 80 bytes before the draws, 10000 draws of 248 bytes and 20 bytes after them,
  // 2480100 in all. That exceeds two pieces of 1048576 bytes, so a third piece is needed.
  ASSERT_GT(big.size(), 2u << 20);
  struct Case {
    const char* name;
    std::string html;
    std::size_t draws;  // as the empty closing piece read it
  };
  // A comment or script left open swallows the draw after it, so those pages give one draw instead
  // of two. The last page is cut 17 bytes into the second piece, at 1048593 bytes: after the
  // 80-byte head that holds 4227 whole draws, and the next one has only three complete balls and
  // is dropped.
  const std::vector<Case> cases = {
      {"entities", entity_page(30), 30},
      {"bare draw", draw, 1},
      {"empty", "", 0},
      {"blank", " \n\t ", 0},
      {"not html", "<<<>>> not html at all &&&", 0},
      {"text after the last tag", draw + "2026-06-07 17:46:00 tail", 1},
      {"cut inside a tag", draw + "<div class=\"item\"><p class=\"ti", 1},
      {"cut inside an entity", draw + "<div class=item><span class=time>Ng&agr", 1},
      {"unclosed comment", draw + "<!-- " + draw, 1},
      {"unclosed script", draw + "<script>if (a < b) " + draw, 1},
      {"malformed nesting",
       "<div class=item><p class=time>2026-06-07 17:45:00<div class=date>7</p>"
       "<div class=ball><em>1<em>2</em>3</em><em>4</em><em>5</div></em><em>6</em></div>",
       0},
      {"unclosed draw",
       "<div class=item><span class=time>2026-06-07 17:45:00<span class=date>8"
       "<div class=ball><em>1<em>2<em>3<em>4<em>5",
       1},
      {"latin-1 declared", "<meta charset=\"iso-8859-1\">" + draw + "<p>K\xe1\xbb\xb3</p>" + draw,
       2},
      {"windows-1252 declared",
       "<meta http-equiv=Content-Type content=\"text/html; charset=windows-1252\">"
       "<div class=item><span class=time>2026-06-07 17:45:00</span><span class=date>K\xe1\xbb\xb3 "
       "7</span><div class=ball><em>1</em><em>2</em><em>3</em><em>4</em><em>5</em></div></div>",
       1},
      {"invalid UTF-8", "\xff\xfe" + draw + "\xc3" + draw, 2},
      {"many pieces", big, 10000},
      {"cut at a piece border", big.substr(0, (1u << 20) + 17), 4227},
  };
  for (const Case& c : cases) {
    // This reading, closed by an empty piece, is the reference for the normal one. The fixed count
    // beside it keeps two equally wrong or empty readings from passing.
    const auto before = parse_hanoi_history_page_closed_after(c.html);
    EXPECT_EQ(draw_texts(parse_hanoi_history_page(c.html)), draw_texts(before)) << c.name;
    EXPECT_EQ(before.size(), c.draws) << c.name;
  }

  // Pages broken at random places, a fixed sequence of them.
  const char* const pieces[] = {"<div class='row item'>",
                                "<p class=\"time\">",
                                "<em>",
                                "</em>",
                                "</div>",
                                "<span class=date>",
                                "&agrave;",
                                "&#7903;",
                                "&",
                                "<",
                                "<!--",
                                "-->",
                                "<script>",
                                "</script>",
                                "<body class=item>",
                                "<meta charset=windows-1252>",
                                "\xc3",
                                "2026-06-07 00:05:00 ",
                                "<table><tr><td class=ball>",
                                "</p>",
                                "<br/>",
                                "\n"};
  // The seed is fixed and the raw generator output is used with a remainder, so the same broken
  // pages come up on every run and platform. The standard's distributions would not promise that.
  std::mt19937 random(20260607);
  int with_draws = 0;
  for (int i = 0; i < 300; ++i) {
    // Each round starts from a whole page of twelve draws, so damage does not build up between
    // rounds.
    std::string html = entity_page(12);
    for (int k = 1 + static_cast<int>(random() % 12); k > 0; --k) {
      // The position may equal the size: inserting there appends, and erasing there removes
      // nothing.
      const std::size_t at = random() % (html.size() + 1);
      if (random() % 3 == 0) {
        // About a third of the edits remove 0 to 15 bytes, which can cut through a tag, an entity
        // or a multi-byte letter; the rest insert a fragment.
        html.erase(at, random() % 16);
      } else {
        html.insert(at, pieces[random() % std::size(pieces)]);
      }
    }
    const auto before = parse_hanoi_history_page_closed_after(html);
    with_draws += before.empty() ? 0 : 1;
    ASSERT_EQ(draw_texts(parse_hanoi_history_page(html)), draw_texts(before)) << html;
  }
  // Over 200 of the 300 pages must still give draws, otherwise the comparison would mostly be
  // between empty lists.
  EXPECT_GT(with_draws, 200);
}

TEST_F(河内采集器测试, 按小时向前翻页直到够数) {
  const QDateTime latest(QDate(2026, 6, 7), QTime(17, 0), Qt::UTC);
  fake.设置处理("/analy.php", [&](const 仿真::收到的请求& request) {
    // A request without a query stands for the newest page, here the 17:00 hour with twelve draws.
    if (request.查询.empty()) return 仿真::HTML应答(page_of(hour_of(latest, 5)));
    const int hour = std::stoi(request.查询值("hour"));
    auto draws = hour_of(QDateTime(QDate(2026, 6, 7), QTime(hour, 0), Qt::UTC), 5);
    // The 16:00 page repeats the 17:00 draw with other balls, to show which page's version is
    // kept.
    if (hour == 16) draws.insert(draws.begin(), {"dup", "2026-06-07 17:00:00", "99999"});
    return 仿真::HTML应答(page_of(draws));
  });
  const 采集响应 read = collector().read_latest_draw_response(QStringLiteral("hanoi_5fc"), 30);
  EXPECT_EQ(read.请求地址, fake.地址() + "/analy.php");
  const auto seen = fake.请求记录();
  // Two pages hold 24 different draws, too few for 30; the third raises that to 36 and paging
  // stops.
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
  // The period is the minute of the day divided by five: 17:55 is minute 1075, which gives 215.
  EXPECT_EQ(records[0].期号, QStringLiteral("20260607215"));
  EXPECT_EQ(records[0].开奖时间, QStringLiteral("2026-06-07 17:55:00"));
  EXPECT_EQ(records[0].来源名称, QStringLiteral("河内开奖网"));
  // 17:00 sits on the latest page and again on the 16:00 page: the latest page wins.
  const auto at_five = std::find_if(records.begin(), records.end(), [](const auto& r) {
    return r.期号 == QStringLiteral("20260607204");
  });
  ASSERT_NE(at_five, records.end());
  EXPECT_EQ(at_five->来源期号, QStringLiteral("202606071700"));
  // The balls 00170 come from the latest page; the repeated draw would have shown 99999.
  EXPECT_EQ(at_five->来源载荷,
            QStringLiteral(R"({"source_issue":"202606071700","open_time":"2026-06-07 17:00:00",)"
                           R"("digits":["0","0","1","7","0"],"page":"/analy.php"})"));
  // Thirty periods down from 215 end at 186, which is 15:30 on the third page.
  EXPECT_EQ(records.back().期号, QStringLiteral("20260607186"));
  // The times have a fixed width, so comparing them as text also compares them in time. The strict
  // test rules out repeated times.
  for (std::size_t i = 1; i < records.size(); ++i)
    EXPECT_GT(records[i - 1].开奖时间, records[i].开奖时间);

  // The collection call reads each page once and gives the same.
  const 客户端采集读数 collected = collector().collect(QStringLiteral("hanoi_5fc"), 30);
  EXPECT_TRUE(collected.记录 == records);
  EXPECT_EQ(collected.来源名称, QStringLiteral("河内开奖网"));
  EXPECT_EQ(collected.请求地址, read.请求地址);
  // Three requests came from the first read and three from collect; converting a response sends
  // none.
  EXPECT_EQ(fake.请求记录().size(), 6u);
}

TEST_F(河内采集器测试, 最多回看二十四小时) {
  fake.设置处理("/analy_ffc.php", [&](const 仿真::收到的请求& request) {
    // Each page holds a single draw, at minute 59, so the 500 asked for can never be reached and
    // only the look-back limit ends the paging.
    const int hour = request.查询.empty() ? 23 : std::stoi(request.查询值("hour"));
    const QDate day = request.查询.empty() ? QDate(2026, 6, 7)
                                           : QDate(std::stoi(request.查询值("year")),
                                                   std::stoi(request.查询值("month")),
                                                   std::stoi(request.查询值("day")));
    return 仿真::HTML应答(page_of(hour_of(QDateTime(day, QTime(hour, 0), Qt::UTC), 1, 1)));
  });
  const 采集响应 read = collector().read_latest_draw_response(QStringLiteral("hanoi_ffc"), 500);
  // The newest page plus 24 earlier hours make 25 requests, and the last one falls on 23:00 of the
  // day before.
  EXPECT_EQ(fake.请求记录().size(), 25u);
  EXPECT_EQ(fake.请求记录().back().原始目标, "/analy_ffc.php?day=6&month=6&year=2026&hour=23");
  EXPECT_EQ(collector().response_to_records(QStringLiteral("hanoi_ffc"), read.响应, 500).size(),
            25u);
  // A limit of 0 is treated as 1, not as no limit or an empty result.
  EXPECT_EQ(collector().response_to_records(QStringLiteral("hanoi_ffc"), read.响应, 0).size(), 1u);
}

TEST_F(河内采集器测试, 无开奖的首页只取一页且转换为空数据) {
  fake.设置处理("/analy_ffc.php", [](const 仿真::收到的请求&) {
    return 仿真::HTML应答("<html><body>Bảo trì</body></html>");
  });
  const HanoiVietlottoCollector c = collector();
  const 采集异常 error = 捕获采集异常([&] { c.read_latest_draws(QStringLiteral("hanoi_ffc")); });
  // Without a draw on the first page there is no time to step back from, so no second page is
  // requested.
  EXPECT_EQ(fake.请求记录().size(), 1u);
  EXPECT_EQ(消息(error), QStringLiteral("空数据：河内开奖网页面中没有可解析的开奖记录"));
}

TEST_F(河内采集器测试, 转换的期号规则与失败) {
  const HanoiVietlottoCollector c = collector();
  // Builds the response object by hand with a single page, so the conversion rules are tested
  // without any request.
  auto response = [](const std::vector<页面开奖>& draws) {
    return json{{"source_name", "河内开奖网"},
                {"lottery_code", "x"},
                {"pages", {json{{"url", "u"}, {"html", page_of(draws)}}}}};
  };
  const auto midnight =
      c.response_to_records(QStringLiteral("hanoi_ffc"),
                            response({{"1", "2026-06-08 00:00:00"}, {"2", "2026-06-07 17:46:00"}}));
  // Midnight closes the previous day: 00:00 on 8 June is period 1440 of 7 June. 17:46 is minute
  // 1066 of its own day.
  EXPECT_EQ(midnight[0].期号, QStringLiteral("202606071440"));
  EXPECT_EQ(midnight[1].期号, QStringLiteral("202606071066"));
  // 17:47 is not a multiple of five minutes, so the five-minute game refuses it, while the
  // one-minute game takes any minute.
  EXPECT_EQ(
      消息(捕获采集异常([&] {
        c.response_to_records(QStringLiteral("hanoi_5fc"),
                              response({{"1", "2026-06-07 17:47:00"}}));
      })),
      QStringLiteral("数据解析失败：河内5分彩 开奖时间不在 5 分钟开奖点：2026-06-07 17:47:00"));
  // Month 13 has the right shape but is no date, and the message repeats the time as the page gave
  // it.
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
  // Only 29 February of the leap year 2024 is valid. The others break one field each: day, month,
  // year 0, hour 24, minute 60 or second 60.
  for (const Case& k :
       {Case{"2024-02-29 23:59:00", "2024-02-29 23:59:00"}, Case{"2026-02-29 10:00:00", nullptr},
        Case{"2026-04-31 10:00:00", nullptr}, Case{"2026-00-10 10:00:00", nullptr},
        Case{"0000-01-01 10:00:00", nullptr}, Case{"2026-06-07 24:00:00", nullptr},
        Case{"2026-06-07 23:60:00", nullptr}, Case{"2026-06-07 23:59:60", nullptr}}) {
    // The same call serves both outcomes: run directly for a valid time, and inside the error
    // catcher for an invalid one.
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
  // The draws are out of order on purpose. Sorting has to come before the cut to two, which then
  // keeps 10:03 and 10:02 and drops 10:01.
  const auto kept = c.response_to_records(QStringLiteral("hanoi_ffc"),
                                          response({{"1", "2026-06-07 10:01:00", "11111"},
                                                    {"2", "2026-06-07 10:03:00", "22222"},
                                                    {"3", "2026-06-07 10:02:00", "33333"}}),
                                          2);
  ASSERT_EQ(kept.size(), 2U);
  EXPECT_EQ(kept[0].来源期号, QStringLiteral("2"));
  EXPECT_EQ(kept[1].来源期号, QStringLiteral("3"));
  // The page in the payload is the lottery's path, not the "u" given as the address in the
  // response.
  EXPECT_EQ(kept[0].来源载荷,
            QStringLiteral(R"({"source_issue":"2","open_time":"2026-06-07 10:03:00",)"
                           R"("digits":["2","2","2","2","2"],"page":"/analy_ffc.php"})"));
  EXPECT_EQ(kept[1].开奖号码, QStringLiteral("3,3,3,3,3"));
}

// Issues are the day and the period within it; the balls are written as the
// page gives them, and draws that name one issue are kept once.
TEST_F(河内采集器测试, 期号号码与同期去重) {
  const HanoiVietlottoCollector c = collector();
  auto records = [&](const char* code, const std::vector<页面开奖>& draws) {
    return c.response_to_records(QString::fromLatin1(code),
                                 json{{"pages", {json{{"url", "u"}, {"html", page_of(draws)}}}}},
                                 300);
  };
  struct Case {
    const char* code;
    const char* time;
    QString issue;
  };
  // The one-minute game writes the period with four digits and the five-minute game with three, so
  // 00:05 is 001 and midnight is 288 of the day before. Seconds do not count: 17:45:30 is still
  // period 1065. Midnight on 1 January moves the date back into the previous year.
  for (const Case& k : {Case{"hanoi_ffc", "2026-06-07 00:01:00", "202606070001"},
                        Case{"hanoi_ffc", "2026-06-07 17:45:30", "202606071065"},
                        Case{"hanoi_ffc", "2026-01-01 00:00:00", "202512311440"},
                        Case{"hanoi_ffc", "9999-12-31 23:59:00", "999912311439"},
                        Case{"hanoi_5fc", "2026-06-07 00:05:00", "20260607001"},
                        Case{"hanoi_5fc", "2026-06-08 00:00:00", "20260607288"},
                        // The day before year 1 is year -1: Qt writes it.
                        Case{"hanoi_ffc", "0001-01-01 00:00:00", "-000112311440"}}) {
    const auto read = records(k.code, {{"7", k.time}});
    ASSERT_EQ(read.size(), 1u) << k.time;
    EXPECT_EQ(read[0].期号, k.issue) << k.time;
    EXPECT_EQ(read[0].开奖时间, QString::fromLatin1(k.time)) << k.time;
  }

  // 17:45:30 and 17:45:00 both fall in period 1065, so only draw "a" remains of the two. 17:44:59
  // belongs to 1064 and stays as well.
  const auto kept = records("hanoi_ffc", {{"a", "2026-06-07 17:45:30", "12345"},
                                          {"b", "2026-06-07 17:45:00", "99999"},
                                          {"c", "2026-06-07 17:44:59", "34567"}});
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].来源期号, QStringLiteral("a"));
  EXPECT_EQ(kept[1].来源期号, QStringLiteral("c"));
  EXPECT_EQ(kept[1].期号, QStringLiteral("202606071064"));

  const std::string wide =
      "<div class=item><span class=time>2026-06-07 10:00:00</span><span class=date>K&#7923; "
      "9</span><div class=ball><em>12</em><em> 3 </em><em>045</em><em>6</em><em>7</em></div></div>";
  const auto read = c.response_to_records(
      QStringLiteral("hanoi_ffc"), json{{"pages", {json{{"url", "u"}, {"html", wide}}}}}, 300);
  ASSERT_EQ(read.size(), 1u);
  // Balls are trimmed but otherwise kept as text: "045" keeps its leading zero and "12" is not
  // split into two digits.
  EXPECT_EQ(read[0].开奖号码, QStringLiteral("12,3,045,6,7"));
  EXPECT_EQ(read[0].来源期号, QStringLiteral("Kỳ 9"));
  EXPECT_EQ(read[0].来源载荷,
            QStringLiteral(R"({"source_issue":"Kỳ 9","open_time":"2026-06-07 10:00:00",)"
                           R"("digits":["12","3","045","6","7"],"page":"/analy_ffc.php"})"));
}

// The answer's charset decodes the page once: a <meta> naming the same or
// another charset does not decode the text a second time.
TEST_F(河内采集器测试, 页面按声明的字符集解码) {
  const auto page = [](const std::string& head, const std::string& issue) {
    // The byte E0 is a letter in Latin-1 but not valid on its own in UTF-8, so the time text too
    // depends on the decoding.
    return head +
           "<div class='item'><span class='time'>Ng\xE0y 2026-06-07 17:45:00</span>"
           "<span class='date'>" +
           issue +
           "</span><div class='ball'><em>1</em><em>2</em>"
           "<em>3</em><em>4</em><em>5</em></div></div>";
  };
  const struct {
    const char* name;
    std::string body;
    std::string charset;
    QString issue;
  } cases[] = {
      {"latin-1 by the answer", page("", "K\xEC 7"), "iso-8859-1", QStringLiteral("Kì 7")},
      {"latin-1 by the answer and the page", page("<meta charset=\"iso-8859-1\">", "K\xEC 7"),
       "iso-8859-1", QStringLiteral("Kì 7")},
      {"windows-1252 by both, http-equiv",
       page("<meta http-equiv=Content-Type content=\"text/html; charset=windows-1252\">",
            "K\xEC 7"),
       "windows-1252", QStringLiteral("Kì 7")},
      {"UTF-8 by the answer, another by the page",
       page("<meta charset=windows-1252>", "K\xE1\xBB\xB3 7"), "utf-8", QStringLiteral("Kỳ 7")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.设置处理("/analy_ffc.php", [&](const 仿真::收到的请求& request) {
      // Only the request without a query gets the page; an hour query would get an empty one, so
      // the single record has to come from the first page.
      return request.查询.empty() ? 仿真::HTML应答(c.body, c.charset) : 仿真::HTML应答("");
    });
    // With a limit of 1 the one draw on the page is enough.
    const auto records = collector().read_latest_draws(QStringLiteral("hanoi_ffc"), 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].来源期号, c.issue);
  }
}

}  // namespace hanoi_vietlotto_collector测试_文件
