/*
 * Runs the chart analysis page against a real database and checks what a user would see: titles,
 * tables, status texts and which items are offered. A test picks a lottery, then an analysis item,
 * and waits after each step until the page is no longer refreshing, because the tables are valid
 * only then. The page reads through a query service, so the last test can swap in a source that
 * throws and follow the error to the page.
 */
#include "界面模块/图表分析/图表分析模块.h"

#include "界面模块/图表分析/分析页测试库.h"
#include "界面模块/数据服务状态/ui_wait.h"
#include "界面模块/通用组件/开奖数据表格.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// A draw store whose database is broken.
class 损坏读取源 final : public 开奖记录读取源 {
 public:
  // Both reads throw the same text, so the page's message does not depend on which one a refresh
  // uses.
  std::vector<标准开奖记录> 读取最新开奖记录(const QString&, int) const override {
    throw std::runtime_error("database disk image is malformed");
  }
  std::vector<标准开奖记录> 读取历史窗口开奖记录(const QString&, int) const override {
    throw std::runtime_error("database disk image is malformed");
  }
};

// Gives each test a new database with 60 five-digit and 40 three-digit draws. Members are
// destroyed in reverse order, so the page goes before the database it reads from.
class 图表页 : public ::testing::Test {
 protected:
  void SetUp() override {
    store.写入("trx_ffc", 生成开奖号码(60, 5));
    store.写入("pl3", 生成开奖号码(40, 3, 11));
    page.reset(BaseModule::create<图表分析模块>(nullptr, store.查询服务()));
    // Connected after creation, so messages sent while the page is being built are not collected.
    QObject::connect(page.get(), &BaseModule::status_changed,
                     [this](const QString& text) { statuses << text; });
    page->resize(1400, 900);
  }
  void TearDown() override { page->cleanup(); }

  // A refresh may still be running when update_data() returns, hence the wait. A failed ASSERT
  // leaves only this helper; the calling test carries on.
  void 切换彩种(const QString& code, const QString& name) {
    page->update_data({.lottery_type = code, .lottery_name = name});
    ASSERT_TRUE(wait_until([&] { return !page->刷新中(); }));
  }
  void 选择(const QString& group, const QString& item) {
    page->选择分析项目(group, item);
    ASSERT_TRUE(wait_until([&] { return !page->刷新中(); }));
  }

  测试开奖库 store;
  std::unique_ptr<图表分析模块> page;
  QStringList statuses;
};

TEST_F(图表页, 五星综合表五十期) {
  切换彩种("trx_ffc", "波场分分彩");
  EXPECT_TRUE(page->工作区头部()->isHidden()) << "nothing chosen yet";
  选择("五星分析", "万千百十个综合分析");
  EXPECT_EQ(page->工作区标题()->text(), "五星分析 - 万千百十个综合分析");
  EXPECT_EQ(page->工作区说明()->text(),
            "当前彩种：波场分分彩，综合项：号码分布、大小比、奇偶比、质合比、阴阳比、曲直比，统计期"
            "数：50");
  // 60 draws are stored but the period count is 50, so the oldest ones are left out.
  EXPECT_EQ(page->五星指标数据表格()->rowCount(), 50);
  // 2 data columns, 10 digit columns and five ratios with 6 columns each (0:5 to 5:0): 2 + 10 + 30
  // = 42.
  EXPECT_EQ(page->五星指标数据表格()->columnCount(), 42);
  EXPECT_EQ(page->五星指标表头表格()->rowCount(), 2);
  EXPECT_EQ(page->五星指标汇总表格()->rowCount(), 3);
  EXPECT_EQ(page->五星指标表头表格()->maximumHeight(), 62);
  EXPECT_EQ(page->五星指标汇总表格()->maximumHeight(), 78);
  EXPECT_EQ(page->五星指标表头表格()->item(0, 2)->text(), "万千百十个号码分布");
  EXPECT_EQ(page->五星指标表头表格()->columnSpan(0, 2), 10);
  EXPECT_EQ(page->五星指标汇总表格()->item(2, 0)->text(), "历史最大遗漏");
  EXPECT_EQ(page->五星指标数据表格()->item(49, 0)->toolTip(), "202601010060")
      << "newest at the bottom";
  EXPECT_FALSE(page->五星指标表格()->isHidden());
  EXPECT_TRUE(page->图表空态()->isHidden());
  EXPECT_TRUE(statuses.contains("波场分分彩万千百十个综合分析已刷新"));
  EXPECT_TRUE(page->分析列表()->项目按钮("万千百十个综合分析")->isChecked());
  EXPECT_TRUE(page->分析列表()->分组按钮("五星分析")->isChecked());
  EXPECT_TRUE(page->开奖数据表格()->isHidden());
}

TEST_F(图表页, 指标表两条折线形态表没有) {
  切换彩种("trx_ffc", "波场分分彩");
  选择("二星分析", "万千指标分析");
  EXPECT_EQ(page->五星指标数据表格()->columnCount(), 34);
  EXPECT_EQ(page->五星指标数据表格()->折线数据().size(), 2u);
  选择("二星分析", "万千形态分析");
  EXPECT_EQ(page->五星指标数据表格()->columnCount(), 24);
  // Both items are shown in the same table, so the two lines of the indicator view must be gone
  // after the switch.
  EXPECT_TRUE(page->五星指标数据表格()->折线数据().empty());
  EXPECT_EQ(
      page->工作区说明()->text(),
      "当前彩种：波场分分彩，形态项：号码分布、组选、0路个数、1路个数、2路个数，统计期数：50");
}

TEST_F(图表页, 三位彩种按百十个取位并隐藏缺位项目) {
  切换彩种("pl3", "体彩排列3");
  auto* list = page->分析列表();
  // A three-digit draw has only the positions 百, 十 and 个, so items that need 万 or 千 are hidden,
  // whether as a whole group or as single buttons.
  EXPECT_FALSE(list->分组可见("四星分析"));
  EXPECT_FALSE(list->分组可见("五星分析"));
  EXPECT_TRUE(list->分组可见("三星分析"));
  EXPECT_TRUE(list->位置按钮("一星分析", "万位")->isHidden());
  EXPECT_FALSE(list->位置按钮("一星分析", "十位")->isHidden());
  EXPECT_FALSE(list->位置按钮("三星分析", "百十个")->isHidden());
  EXPECT_TRUE(list->位置按钮("三星分析", "千百十")->isHidden());
  const 分析项目解析 parsed = 图表分析模块::解析项目名称("百十个综合分析", 3);
  // Three-digit draws start at 百, so 百 is index 0 here.
  EXPECT_EQ(parsed.位置索引列表, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(parsed.分析类型, 走势分析类型::综合分析);
  const std::pair<const char*, std::optional<走势分析类型>> names[] = {
      {"万千形态分析", 走势分析类型::形态分析},
      {"百十个指标分析", 走势分析类型::指标分析},
      {"万千分析", std::nullopt},
      {"", std::nullopt},
  };
  // The type comes from the wording after the positions: 万千分析 names two positions but no type, so
  // it gives nullopt just as the empty name does.
  for (const auto& [name, type] : names) {
    EXPECT_EQ(图表分析模块::解析项目名称(QString::fromUtf8(name), 5).分析类型, type) << name;
  }
  选择("三星分析", "百十个综合分析");
  // Only 40 draws exist, fewer than the default 50, so all of them are shown.
  EXPECT_EQ(page->五星指标数据表格()->rowCount(), 40);
  // The newest pl3 draw's digits, as they were written.
  const QString newest = 生成开奖号码(40, 3, 11).back();
  QStringList spaced;
  for (QChar c : newest) {
    spaced << QString(c);
  }
  // Row 39 is the bottom row. 生成开奖号码 with the arguments used in SetUp yields the same 40 draws
  // again, so its last entry must match this row.
  EXPECT_EQ(page->五星指标数据表格()->item(39, 1)->text(), spaced.join(' '));
}

TEST_F(图表页, 换成三位彩种时四星选择被重置) {
  切换彩种("trx_ffc", "波场分分彩");
  选择("四星分析", "万千百十形态分析");
  EXPECT_EQ(page->五星指标数据表格()->columnCount(), 32);
  // Three digits cannot serve a four-star item, so the page has to drop the selection and hide the
  // chart instead of keeping the previous lottery's table.
  切换彩种("pl3", "体彩排列3");
  EXPECT_FALSE(page->当前项目名称().has_value());
  EXPECT_EQ(page->当前星级(), 0);
  EXPECT_TRUE(page->工作区头部()->isHidden());
  EXPECT_TRUE(page->图表占位区()->isHidden());
  EXPECT_FALSE(page->分析列表()->项目按钮("万千百十形态分析")->isChecked());
}

TEST_F(图表页, 期数输入纠正) {
  切换彩种("trx_ffc", "波场分分彩");
  选择("一星分析", "万位综合分析");
  struct Case {
    QString typed;
    QString corrected;
    QString status;
    int rows;
  };
  // Empty and 0 fall back to 50, while 600 is cut to 500. That last case still shows 60 rows,
  // because the store holds no more draws.
  for (const Case& c :
       {Case{"", "50", "请输入 1 到 500 之间的统计期数，已恢复为 50", 50},
        Case{"0", "50", "请输入 1 到 500 之间的统计期数，已恢复为 50", 50},
        Case{"600", "500", "统计期数最多支持 500 期，已自动调整", 60}, Case{"12", "12", "", 12}}) {
    // The first two cases expect the same message, so one left over from the first would hide a
    // missing one in the second.
    statuses.clear();
    page->期数输入框()->setText(c.typed);
    page->刷新按钮()->click();
    ASSERT_TRUE(wait_until([&] { return !page->刷新中(); }));
    EXPECT_EQ(page->期数输入框()->text(), c.corrected) << c.typed.toStdString();
    if (!c.status.isEmpty()) {
      EXPECT_TRUE(statuses.contains(c.status)) << c.typed.toStdString();
    }
    EXPECT_EQ(page->五星指标数据表格()->rowCount(), c.rows) << c.typed.toStdString();
  }
}

TEST_F(图表页, 最旧一行的振幅用更早一期算) {
  // From oldest to newest the digits at 万 are 1, 4 and 6.
  store.写入("hash_ffc", {"10000", "40000", "60000"});
  切换彩种("hash_ffc", "哈希分分彩");
  page->期数输入框()->setText("2");
  选择("一星分析", "万位综合分析");
  ASSERT_EQ(page->五星指标数据表格()->rowCount(), 2);
  // Row 0 is the draw 4 whose older neighbour 1 is not shown: amplitude 3.
  const int amplitude0 = 25;
  // The ten amplitude columns are the last of 35 and start at 25. Row 0 hits column 25 + 3 = 28;
  // row 1 goes from 4 to 6, so it hits 25 + 2 = 27. A missed cell has no valid hit type.
  EXPECT_TRUE(page->五星指标数据表格()
                  ->item(0, amplitude0 + 3)
                  ->data(走势表格角色::命中类型角色)
                  .isValid());
  EXPECT_TRUE(page->五星指标数据表格()
                  ->item(1, amplitude0 + 2)
                  ->data(走势表格角色::命中类型角色)
                  .isValid());
}

TEST_F(图表页, 新开奖刷新可见表格) {
  切换彩种("trx_ffc", "波场分分彩");
  选择("二星分析", "万千综合分析");
  // Issue 61 follows the 60 draws from SetUp, so it must take the bottom row while the table stays
  // at 50 rows.
  store.写入("trx_ffc", {"98765"}, 61);
  page->update_data({.lottery_type = "trx_ffc",
                     .lottery_name = "波场分分彩",
                     .reason = 页面刷新原因::实时开奖刷新});
  ASSERT_TRUE(wait_until([&] { return !page->刷新中(); }));
  EXPECT_EQ(page->五星指标数据表格()->item(49, 0)->toolTip(), "202601010061");
  EXPECT_EQ(page->五星指标数据表格()->item(49, 1)->text(), "9 8 7 6 5");
}

TEST(图表页错误, 数据库错误显示在页面上) {
  // The service is built directly on the throwing source, so no database is involved. The
  // exception's text has to reach the empty-state label, and the table must stay hidden.
  auto service = std::make_shared<const 桌面开奖查询服务>(std::make_shared<损坏读取源>(),
                                                          nlohmann::ordered_json::object());
  std::unique_ptr<图表分析模块> page(BaseModule::create<图表分析模块>(nullptr, service));
  page->update_data({.lottery_type = "trx_ffc", .lottery_name = "波场分分彩"});
  page->选择分析项目("一星分析", "万位综合分析");
  ASSERT_TRUE(wait_until([&] { return !page->刷新中(); }));
  EXPECT_EQ(page->图表空态说明()->text(), "图表分析刷新失败：database disk image is malformed");
  EXPECT_FALSE(page->图表空态说明()->isHidden());
  EXPECT_TRUE(page->五星指标表格()->isHidden());
  // This test has no fixture whose TearDown would do it.
  page->cleanup();
}

}  // namespace
