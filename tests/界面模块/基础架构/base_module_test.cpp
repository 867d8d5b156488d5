/*
 * Follows the page base class through its whole life with small test pages. create() builds and
 * initialises a page in one step, while a page constructed directly needs a call to initialize().
 * Refreshes enter through update_data() and are kept until cleanup() discards them; loading and
 * error states show on the label and are also sent as signals, which spies record. Hiding the
 * progress bar and deleting a page happen later in the event loop, so those tests wait with a
 * limit.
 */
#include "界面模块/基础架构/base_module.h"

#include "test_pages.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <spdlog/sinks/ringbuffer_sink.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(BaseModule, HooksRunInOrderAfterThePageFieldsExist) {
  std::unique_ptr<RecordingPage> page(BaseModule::create<RecordingPage>());
  EXPECT_EQ(page->calls, (QStringList{QStringLiteral("init_ui"), QStringLiteral("init_config"),
                                      QStringLiteral("init_threads")}));
  // Seeing 7 shows that the derived page's fields were set before init_ui ran. A hook called from
  // the base constructor would run too early and would not reach the derived override.
  EXPECT_EQ(page->member_seen_by_init_ui, 7);
  EXPECT_TRUE(page->is_initialized());
  EXPECT_FALSE(page->is_loading());
  EXPECT_EQ(page->status_label()->text(), QStringLiteral("模块初始化完成"));
  EXPECT_EQ(page->module_name(), QStringLiteral("基础模块"));
  EXPECT_EQ(page->module_version(), QStringLiteral("1.0.0"));
  const 页面配置 config = page->get_config();
  EXPECT_TRUE(config.auto_refresh);
  EXPECT_EQ(config.refresh_interval, 60);
  EXPECT_TRUE(config.cache_enabled);
  EXPECT_EQ(config.max_cache_size, 1000);
  EXPECT_EQ(page->layout()->itemAt(0)->widget(), page->status_label());
  EXPECT_EQ(page->layout()->itemAt(1)->widget(), page->progress_bar());
  EXPECT_TRUE(page->progress_bar()->isHidden());
  // Plain text makes tags in a message appear as typed; the error test further down relies on
  // this.
  EXPECT_EQ(page->status_label()->textFormat(), Qt::PlainText);
  // A second initialise does nothing.
  page->initialize();
  // Still the three hooks from creation, so none ran twice.
  EXPECT_EQ(page->calls.size(), 3);
}

TEST(BaseModule, FailedInitialisationLeavesAReportedPage) {
  // The page is constructed directly so that the spy is connected before initialize() fails. The
  // failure reaches the caller as a label text and one signal, not as an exception.
  FailingInitPage page;
  QSignalSpy errors(&page, &BaseModule::error_occurred);
  page.initialize();
  EXPECT_FALSE(page.is_initialized());
  EXPECT_EQ(page.status_label()->text(), QStringLiteral("模块初始化失败: 界面构建失败"));
  ASSERT_EQ(errors.count(), 1);
  EXPECT_EQ(errors.at(0).at(0).toString(), QStringLiteral("模块初始化失败: 界面构建失败"));
}

TEST(BaseModule, ConfigIsKeptAndCopiesAreIndependent) {
  std::unique_ptr<RecordingPage> page(BaseModule::create<RecordingPage>());
  页面配置 config;
  config.refresh_interval = 30;
  config.cache_enabled = false;
  page->set_config(config);
  EXPECT_EQ(page->get_config().refresh_interval, 30);
  EXPECT_FALSE(page->get_config().cache_enabled);
  EXPECT_TRUE(page->get_config().auto_refresh);
  页面配置 copy = page->get_config();
  // Editing the copy must not reach the page, which keeps its 30.
  copy.refresh_interval = 5;
  EXPECT_NE(page->get_config(), copy);
  EXPECT_EQ(page->get_config().refresh_interval, 30);
}

// The page data merges the refreshes: a refresh without a lottery (the page
// manager's) keeps the lottery, and the reason and flags are the latest.
TEST(BaseModule, PageDataMergesTheRefreshes) {
  std::unique_ptr<RecordingPage> page(BaseModule::create<RecordingPage>());
  EXPECT_EQ(page->get_data(), std::nullopt);
  页面刷新上下文 realtime;
  realtime.lottery_type = QStringLiteral("cqssc");
  realtime.lottery_name = QStringLiteral("重庆时时彩");
  realtime.reason = 页面刷新原因::实时开奖刷新;
  realtime.reuse_previous_backtest = true;
  page->update_data(realtime);
  EXPECT_EQ(page->get_data(), realtime);
  page->update_data({});
  ASSERT_TRUE(page->get_data().has_value());
  EXPECT_EQ(page->get_data()->lottery_type, QStringLiteral("cqssc"));
  EXPECT_EQ(page->get_data()->lottery_name, QStringLiteral("重庆时时彩"));
  EXPECT_FALSE(page->get_data()->realtime_draw_refresh());
  EXPECT_FALSE(page->get_data()->reuse_previous_backtest);
  页面刷新上下文 other;
  other.lottery_type = QStringLiteral("fc3d");
  // Fields are merged one by one: only the code is set here, so it changes to fc3d while the
  // earlier name stays until a refresh brings another.
  page->update_data(other);
  EXPECT_EQ(page->get_data()->lottery_type, QStringLiteral("fc3d"));
  EXPECT_EQ(page->get_data()->lottery_name, QStringLiteral("重庆时时彩"));
  page->cleanup();
  // After cleanup the page has no data at all, the same state as before its first refresh.
  EXPECT_EQ(page->get_data(), std::nullopt);
}

TEST(BaseModule, ProgressShowsAboveZeroAndHidesAfterCompletion) {
  std::unique_ptr<RecordingPage> page(BaseModule::create<RecordingPage>());
  QSignalSpy progress(page.get(), &BaseModule::progress_changed);
  // Zero still emits the signal but leaves the bar hidden, which is why three calls give three
  // signals.
  page->update_progress(0);
  EXPECT_TRUE(page->progress_bar()->isHidden());
  page->update_progress(40);
  EXPECT_FALSE(page->progress_bar()->isHidden());
  page->update_progress(100);
  // At 100 the bar stays visible for a moment so that completion can be seen, and is hidden later
  // by the event loop.
  EXPECT_FALSE(page->progress_bar()->isHidden());
  EXPECT_EQ(progress.count(), 3);
  EXPECT_TRUE(waitUntil([&] { return page->progress_bar()->isHidden(); }, 2500));
}

TEST(BaseModule, LoadingAndErrorStates) {
  std::unique_ptr<RecordingPage> page(BaseModule::create<RecordingPage>());
  QSignalSpy errors(page.get(), &BaseModule::error_occurred);
  QSignalSpy statuses(page.get(), &BaseModule::status_changed);
  page->start_loading();
  EXPECT_TRUE(page->is_loading());
  EXPECT_EQ(page->status_label()->text(), QStringLiteral("正在加载数据..."));
  EXPECT_FALSE(page->progress_bar()->isHidden());
  // An error ends loading by itself. The label and the status signal get the 错误 prefix, while
  // error_occurred carries the bare message.
  page->handle_error(QStringLiteral("<b>网络中断</b>"));
  EXPECT_FALSE(page->is_loading());
  EXPECT_EQ(page->status_label()->text(), QStringLiteral("错误: <b>网络中断</b>"));
  ASSERT_EQ(errors.count(), 1);
  EXPECT_EQ(errors.at(0).at(0).toString(), QStringLiteral("<b>网络中断</b>"));
  EXPECT_EQ(statuses.last().at(0).toString(), QStringLiteral("错误: <b>网络中断</b>"));
  EXPECT_TRUE(waitUntil([&] { return page->progress_bar()->isHidden(); }, 2500));
  // Loading has already ended here, yet the call still replaces the error text on the label.
  page->stop_loading();
  EXPECT_EQ(page->status_label()->text(), QStringLiteral("加载完成"));
}

TEST(BaseModule, DeleteLaterRunsThePagesOwnCleanup) {
  int cleanups = 0;
  QPointer<RecordingPage> page = BaseModule::create<RecordingPage>();
  // The counter lives outside the page, so it can still be read after the page is gone.
  page->cleanup_counter = &cleanups;
  page->update_data({.lottery_type = QStringLiteral("cqssc")});
  page->deleteLater();
  EXPECT_TRUE(waitUntil([&] { return page.isNull(); }));
  // The page's own cleanup must run before its derived part is destroyed, because a virtual call
  // from the base destructor would no longer reach it.
  EXPECT_EQ(cleanups, 1);
}

}  // namespace

// Leaving a page cleans it up from three places (the tab, the page manager,
// the deletion): one log line, and another only once it had work again.
TEST(BaseModule, CleanupIsLoggedOncePerUse) {
  std::unique_ptr<RecordingPage> page(BaseModule::create<RecordingPage>());
  // Keeps the last 16 log messages in memory. The pattern reduces each line to the message itself,
  // and the page's logger is replaced so that only its output is counted.
  const auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
  sink->set_pattern("%v");
  page->use_logger(std::make_shared<spdlog::logger>("清理计数", sink));
  const auto lines = [&sink] {
    int count = 0;
    for (const std::string& line : sink->last_formatted()) {
      count += line.find("模块资源清理完成") != std::string::npos ? 1 : 0;
    }
    return count;
  };
  page->update_data({.lottery_type = QStringLiteral("cqssc")});
  page->cleanup();
  page->cleanup();
  page->cleanup();
  EXPECT_EQ(lines(), 1);
  // New data gives cleanup something to do again, so the next call logs once and the one after it
  // stays silent: 1 + 1 = 2 lines.
  page->update_data({.lottery_type = QStringLiteral("fc3d")});
  page->cleanup();
  page->cleanup();
  EXPECT_EQ(lines(), 2);
  EXPECT_EQ(page->get_data(), std::nullopt);
}
