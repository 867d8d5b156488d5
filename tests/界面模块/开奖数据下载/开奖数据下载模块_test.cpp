#include "界面模块/开奖数据下载/开奖数据下载模块.h"

#include "../数据服务状态/ui_wait.h"
#include "fakes/scripted_draw_source.h"
#include "support/test_runtime.h"
#include "网络数据平台/数据库管理器.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

class 维护页 : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<数据库管理器>(std::nullopt,
                                        test_runtime::fresh_dir("maintenance") + "/d.sqlite3");
    source = std::make_shared<脚本来源>();
    service = std::make_shared<开奖数据下载服务>(db, source);
    page.reset(BaseModule::create<LotteryDownloadModule>(nullptr, service));
    page->消息框 = [this](QWidget*, const QString& title, const QString& message,
                          const QString& kind) {
      boxes.push_back({title, message, kind});
    };
    page->彩种选择->setCurrentIndex(page->彩种选择->findData("pl3"));
  }
  void TearDown() override { page->cleanup(); }

  std::shared_ptr<数据库管理器> db;
  std::shared_ptr<脚本来源> source;
  std::shared_ptr<开奖数据下载服务> service;
  std::unique_ptr<LotteryDownloadModule> page;
  std::vector<std::array<QString, 3>> boxes;
};

TEST_F(维护页, 期号范围缺结束期号时提示且不写记录) {
  page->模式选择->setCurrentText("期号范围");
  page->起始期号输入->setText("2026001");
  page->开始按钮->click();
  ASSERT_TRUE(wait_until([&] { return !boxes.empty(); }));
  EXPECT_EQ(boxes[0][0], QStringLiteral("开奖记录同步维护"));
  EXPECT_EQ(boxes[0][1],
            QStringLiteral("开奖记录同步失败：期号范围下载需要填写起始期号和结束期号"));
  EXPECT_EQ(boxes[0][2], QStringLiteral("warning"));
  EXPECT_EQ(db->读取最近开奖数据下载记录().size(), 0u);
  EXPECT_TRUE(page->开始按钮->isEnabled());
  EXPECT_EQ(page->status_label->text(), QStringLiteral("开奖记录同步状态已刷新"));
}

TEST_F(维护页, 增量同步从同步状态的游标开始并提示还有更多) {
  db->保存本地同步状态({.彩种代码 = "pl3", .最新游标 = 1234, .最近同步状态 = "成功"}, true);
  source->条目 = {标准开奖记录("pl3", "2026001", "1,2,3", "", "中央数据服务")};
  source->还有更多 = true;
  page->模式选择->setCurrentText("增量同步");
  page->开始下载();
  ASSERT_TRUE(wait_until([&] { return !boxes.empty(); }));
  ASSERT_EQ(source->收到请求.size(), 1u);
  EXPECT_EQ(source->收到请求[0].起始游标, 1234);
  EXPECT_EQ(boxes[0][2], QStringLiteral("information"));
  EXPECT_EQ(boxes[0][1],
            QStringLiteral("新增 1 条，相同 0 条，修正 0 条，冲突 0 条，无效 0 条，跳过 0 条"
                           "；服务器还有更多数据，可继续同步下一批"));
  EXPECT_EQ(page->下载记录表->rowCount(), 1);
  EXPECT_EQ(page->下载记录表->item(0, 2)->text(), QStringLiteral("增量同步"));

  // A lottery without a sync row starts at 0.
  boxes.clear();
  page->彩种选择->setCurrentIndex(page->彩种选择->findData("fc3d"));
  page->开始下载();
  ASSERT_TRUE(wait_until([&] { return !boxes.empty(); }));
  EXPECT_EQ(source->收到请求.back().起始游标, 0);
}

TEST_F(维护页, 同步进行中再点开始只提示) {
  std::mutex mutex;
  std::condition_variable gate;
  bool released = false;
  source->下载前 = [&] {
    std::unique_lock lock(mutex);
    gate.wait(lock, [&] { return released; });
  };
  page->开始下载();
  page->开始下载();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0][1], QStringLiteral("当前已有同步任务正在进行，请稍等完成后再操作。"));
  {
    std::lock_guard lock(mutex);
    released = true;
  }
  gate.notify_all();
  ASSERT_TRUE(wait_until([&] { return boxes.size() == 2; }));
  EXPECT_EQ(source->收到请求.size(), 1u);
}

TEST_F(维护页, 未知彩种不改选择仍刷新) {
  const int before = page->彩种选择->currentIndex();
  page->update_data({{"lottery_type", "nope"}});
  EXPECT_EQ(page->彩种选择->currentIndex(), before);
  EXPECT_EQ(page->status_label->text(), QStringLiteral("开奖记录同步状态已刷新"));
  page->update_data({{"lottery_type", "fc3d"}});
  EXPECT_EQ(page->彩种选择->currentData().toString(), QStringLiteral("fc3d"));
}

}  // namespace
