/*
 * Pins the two texts that a chart scope is turned into: the object part of the title's second
 * line, and the signature that tells one scope from another in the title cache. A table of scopes
 * drives the first test, which checks the text of each row and the signature where a row gives
 * one. The second test goes through a canvas instead, where a title also draws on the position,
 * bet count, theory cycle and omission held there. It then changes one scope and reads the title
 * again, so a stale cached title would fail.
 */
#include "界面模块/指标分析/画布/趋势K线图表标题.h"

#include "数据模块/趋势刷新记录.h"
#include "界面模块/指标分析/画布/趋势K线画布测试数据.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace 画布测试;
using json = nlohmann::ordered_json;

QString 签名(const 图表口径& scope) { return 标题口径签名(scope); }

// A scope tied to the first position with nothing else set, so each case below adds just the
// fields it is about.
图表口径 位置口径(const QString& sub) {
  图表口径 c;
  c.位置名称 = QStringLiteral("万位");
  c.位置索引列表 = {0};
  c.子标签 = sub;
  return c;
}

struct 口径案例 {
  const char* name;
  图表标签 label;
  图表口径 scope;
  QString object;         // the second title line's object text
  const char* signature;  // what keys the title cache; nullptr: not pinned
};

std::vector<口径案例> 口径案例表() {
  std::vector<口径案例> cases;
  // The signature lists its fields in code point order, whatever order they were set in. An empty
  // class label is written as None, while other empty texts stay as "".
  cases.push_back(
      {"digit", 3, 位置口径("3"), "胆码:3",
       R"({位置名称="万位",位置索引列表=[0],分类名称="",分类标签=None,号码包列表=[],号码筛选=[],号码集合=[],号码集合匹配模式="任一",子标签="3",对象类型="",显示对象类型="",显示标签="",胆配胆码组=[],胆配配码组=[]})"});
  {
    // A sub-label that is set but empty still counts: the text ends after the colon and does not
    // fall back to chart label 4.
    图表口径 c = 位置口径("");
    cases.push_back({"empty sub-label", 4, c, "胆码:", nullptr});
  }
  {
    图表口径 c;
    c.分类名称 = "大";
    c.分类标签 = "大";
    c.对象类型 = "分类";
    cases.push_back({"condition class", "大", c, "条件:大", nullptr});
  }
  {
    图表口径 c;
    c.分类名称 = "形态";
    c.子标签 = "组三";
    cases.push_back({"named class, no class label", "x", c, "形态:组三", nullptr});
  }
  {
    // Display texts win over the object type and the sub-label, and are trimmed first: " 组合 " and
    // " 12 " become 组合:12.
    图表口径 c = 位置口径("S01");
    c.号码集合 = {1, 2};
    c.号码集合匹配模式 = 集合匹配模式::全含;
    c.对象类型 = "号码组";
    c.显示对象类型 = " 组合 ";
    c.显示标签 = " 12 ";
    cases.push_back({"number set with display texts", "S01", c, "组合:12", nullptr});
  }
  {
    // A display type of blanks counts as none, so the default 号码组 is used, followed by the
    // sub-label.
    图表口径 c = 位置口径("S02");
    c.号码集合 = {7};
    c.显示对象类型 = "  ";
    cases.push_back({"number set, blank display type", "S02", c, "号码组:S02", nullptr});
  }
  {
    // With 随机注数 set, the class label and both display texts drop out of text and signature alike.
    // Extra fields are sorted in among the others, zero and empty ones included, and 3.0 is
    // written as 3.
    图表口径 c = 位置口径("S01 分88");
    c.号码包列表 = {"V字号码包"};
    c.对象类型 = "V字图";
    c.分类标签 = "hidden";
    c.显示对象类型 = "hidden";
    c.显示标签 = "hidden";
    c.随机注数 = 120;
    c.附加字段["V字评分"] = 88.5;
    c.附加字段["图形匹配率"] = 3.0;
    c.附加字段["指标条件ID列表"] = json::array({"a", "b"});
    c.附加字段["指标连续满足期数"] = 0;
    c.附加字段["指标条件摘要"] = "";
    cases.push_back(
        {"random chart", "S01", c, "V字图:S01 分88",
         R"({V字评分=88.5,位置名称="万位",位置索引列表=[0],分类名称="",号码包列表=["V字号码包"],号码筛选=[],号码集合=[],号码集合匹配模式="任一",图形匹配率=3,子标签="S01 分88",对象类型="V字图",指标条件ID列表=["a","b"],指标条件摘要="",指标连续满足期数=0,胆配胆码组=[],胆配配码组=[],随机注数=120})"});
  }
  {
    // Nested objects are sorted too: 跨度, 和值, Z go in and Z, 和值, 跨度 come out, with null written as
    // None.
    图表口径 c = 位置口径("A");
    c.对象类型 = "条件包";
    c.条件包条件 = json{{"跨度", json::array({3, 4})}, {"和值", 10}, {"Z", nullptr}};
    c.条件包注数 = 50;
    cases.push_back(
        {"condition package", "p", c, "条件包:A",
         R"({位置名称="万位",位置索引列表=[0],分类名称="",分类标签=None,号码包列表=[],号码筛选=[],号码集合=[],号码集合匹配模式="任一",子标签="A",对象类型="条件包",显示对象类型="",显示标签="",条件包条件={Z=None,和值=10,跨度=[3,4]},条件包注数=50,胆配胆码组=[],胆配配码组=[]})"});
  }
  {
    // An empty object does not make a condition package, so the position decides and the text is
    // 胆码.
    图表口径 c = 位置口径("A");
    c.条件包条件 = json::object();
    cases.push_back({"empty condition package", "p", c, "胆码:A", nullptr});
  }
  {
    // Without a sub-label the text comes from the chart label less its type suffix: "3反集" gives 3.
    // The unset sub-label is signed as None, unlike an empty one.
    图表口径 c;
    c.对象类型 = "反集";
    c.反集注数 = 900;
    c.原图表标签 = 5;
    c.原图表口径 = json{{"子标签", "5"}, {"位置名称", "千位"}, {"号码筛选", json::array()}};
    cases.push_back(
        {"inverse without sub-label", "3反集", c, "反集:3",
         R"({位置名称="",位置索引列表=[],分类名称="",分类标签=None,原图表口径={位置名称="千位",号码筛选=[],子标签="5"},原图表标签=5,反集注数=900,号码包列表=[],号码筛选=[],号码集合=[],号码集合匹配模式="任一",子标签=None,对象类型="反集",显示对象类型="",显示标签="",胆配胆码组=[],胆配配码组=[]})"});
  }
  {
    // Covers how numbers are written: 2^60 keeps all its digits, 0.1 stays short and booleans are
    // lower case.
    图表口径 c = 位置口径("12");
    c.对象类型 = "黄金分割";
    c.当期号码 = "12";
    c.跨度 = -1;
    c.附加字段["黄金分割总注数"] = 100000;
    c.附加字段["黄金分割反集"] = true;
    c.附加字段["大数"] = 1LL << 60;
    c.附加字段["比例"] = 0.1;
    cases.push_back(
        {"golden section", "12", c, "胆码:12",
         R"({位置名称="万位",位置索引列表=[0],分类名称="",分类标签=None,号码包列表=[],号码筛选=[],号码集合=[],号码集合匹配模式="任一",大数=1152921504606846976,子标签="12",对象类型="黄金分割",当期号码="12",显示对象类型="",显示标签="",比例=0.1,胆配胆码组=[],胆配配码组=[],跨度=-1,黄金分割反集=true,黄金分割总注数=100000})"});
  }
  {
    // As a random chart this one ignores its class label, so the class name and sub-label make the
    // text.
    图表口径 c;
    c.分类名称 = "形态";
    c.分类标签 = "hidden";
    c.子标签 = "组六";
    c.随机注数 = 5;
    cases.push_back({"random chart of a class", "r", c, "形态:组六", nullptr});
  }
  cases.push_back(
      {"defaults, package label", "120注号码包", 图表口径{}, "号码包:120注号码包", nullptr});
  cases.push_back({"defaults, digits label", "35", 图表口径{}, "号码包:35", nullptr});
  return cases;
}

TEST(趋势K线图表标题, ObjectTextAndSignatureOfTypicalScopes) {
  for (const auto& c : 口径案例表()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(生成标题对象文本(c.label, c.scope), c.object);
    if (c.signature) {
      EXPECT_EQ(签名(c.scope), QString::fromUtf8(c.signature));
    }
  }
}

TEST(趋势K线图表标题, WholeTitlesFollowTheScopeAndChangeWithIt) {
  号码K线宫格图 canvas{nullptr, false, 默认配置()};
  图表口径 hundreds = 位置口径("0");
  hundreds.位置名称 = "百位";
  图表口径 random = 位置口径("S01 分88");
  random.位置名称.clear();
  random.号码包列表 = {"V字号码包"};
  random.对象类型 = "V字图";
  random.随机注数 = 120;
  canvas.设置完整数据上下文(数字组(3, 30), "排列五", "号码遗漏", 30, {{0, 4.0}}, "万位", {{1, 10}},
                            std::nullopt, {{0, hundreds}, {1, random}});
  // The scope's own 百位 wins over the canvas's 万位, and chart 0 has no bet count, hence the dashes.
  EXPECT_EQ(canvas.画面().图表标题文本(0),
            "频率K线  单期  位置:百位\n胆码:0  注数:--  理论周期:4.000  当前遗漏:2期");
  // This scope's position name was cleared, so the canvas's 万位 fills in. No cycle was given for
  // chart 1, so it is estimated as draws per hit: 30 draws with 4 hits give 7.5.
  EXPECT_EQ(canvas.画面().图表标题文本(1),
            "频率K线  单期  位置:万位\nV字图:S01 分88  注数:10  理论周期:7.500  当前遗漏:4期");
  EXPECT_EQ(canvas.画面().图表标题文本(2),
            "频率K线  单期  位置:万位\n胆码:2  注数:--  理论周期:30.000  当前遗漏:6期");

  // Title 1 has been read already and only the sub-label differs now, so the new text appears only
  // if the cache key covers that field.
  random.子标签 = "S01 分90";
  canvas.设置标题上下文("万位", {{1, 10}}, std::nullopt, {{0, hundreds}, {1, random}});
  EXPECT_TRUE(canvas.画面().图表标题文本(1).contains("V字图:S01 分90"));
}

}  // namespace
