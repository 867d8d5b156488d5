#include "界面模块/基础架构/base_module.h"

#include "test_pages.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(BaseModule, HooksRunInOrderAfterThePageFieldsExist) {
  std::unique_ptr<RecordingPage> page(BaseModule::create<RecordingPage>());
  EXPECT_EQ(page->calls, (QStringList{QStringLiteral("init_ui"), QStringLiteral("init_config"),
                                      QStringLiteral("init_threads")}));
  EXPECT_EQ(page->member_seen_by_init_ui, 7);
  EXPECT_TRUE(page->is_initialized);
  EXPECT_FALSE(page->is_loading);
  EXPECT_EQ(page->status_label->text(), QStringLiteral("模块初始化完成"));
  EXPECT_EQ(page->module_name, QStringLiteral("基础模块"));
  EXPECT_EQ(page->module_version, QStringLiteral("1.0.0"));
  EXPECT_EQ(page->config, (QVariantMap{{"auto_refresh", true},
                                       {"refresh_interval", 60},
                                       {"cache_enabled", true},
                                       {"max_cache_size", 1000}}));
  EXPECT_EQ(page->main_layout->itemAt(0)->widget(), page->status_label);
  EXPECT_EQ(page->main_layout->itemAt(1)->widget(), page->progress_bar);
  EXPECT_TRUE(page->progress_bar->isHidden());
  EXPECT_EQ(page->status_label->textFormat(), Qt::PlainText);
  // A second initialise does nothing.
  page->initialize();
  EXPECT_EQ(page->calls.size(), 3);
}

TEST(BaseModule, FailedInitialisationLeavesAReportedPage) {
  FailingInitPage page;
  QSignalSpy errors(&page, &BaseModule::error_occurred);
  page.initialize();
  EXPECT_FALSE(page.is_initialized);
  EXPECT_EQ(page.status_label->text(), QStringLiteral("模块初始化失败: 界面构建失败"));
  ASSERT_EQ(errors.count(), 1);
  EXPECT_EQ(errors.at(0).at(0).toString(), QStringLiteral("模块初始化失败: 界面构建失败"));
}

TEST(BaseModule, ConfigMergesAndCopiesAreIndependent) {
  std::unique_ptr<RecordingPage> page(BaseModule::create<RecordingPage>());
  page->set_config({{"refresh_interval", 30}, {"extra", "x"}});
  EXPECT_EQ(page->get_config().value("refresh_interval").toInt(), 30);
  EXPECT_TRUE(page->get_config().value("auto_refresh").toBool());
  QVariantMap copy = page->get_config();
  copy.insert("extra", "y");
  EXPECT_EQ(page->config.value("extra").toString(), QStringLiteral("x"));
}

TEST(BaseModule, ProgressShowsAboveZeroAndHidesAfterCompletion) {
  std::unique_ptr<RecordingPage> page(BaseModule::create<RecordingPage>());
  QSignalSpy progress(page.get(), &BaseModule::progress_changed);
  page->update_progress(0);
  EXPECT_TRUE(page->progress_bar->isHidden());
  page->update_progress(40);
  EXPECT_FALSE(page->progress_bar->isHidden());
  page->update_progress(100);
  EXPECT_FALSE(page->progress_bar->isHidden());
  EXPECT_EQ(progress.count(), 3);
  EXPECT_TRUE(waitUntil([&] { return page->progress_bar->isHidden(); }, 2500));
}

TEST(BaseModule, LoadingAndErrorStates) {
  std::unique_ptr<RecordingPage> page(BaseModule::create<RecordingPage>());
  QSignalSpy errors(page.get(), &BaseModule::error_occurred);
  QSignalSpy statuses(page.get(), &BaseModule::status_changed);
  page->start_loading();
  EXPECT_TRUE(page->is_loading);
  EXPECT_EQ(page->status_label->text(), QStringLiteral("正在加载数据..."));
  EXPECT_FALSE(page->progress_bar->isHidden());
  page->handle_error(QStringLiteral("<b>网络中断</b>"));
  EXPECT_FALSE(page->is_loading);
  EXPECT_EQ(page->status_label->text(), QStringLiteral("错误: <b>网络中断</b>"));
  ASSERT_EQ(errors.count(), 1);
  EXPECT_EQ(errors.at(0).at(0).toString(), QStringLiteral("<b>网络中断</b>"));
  EXPECT_EQ(statuses.last().at(0).toString(), QStringLiteral("错误: <b>网络中断</b>"));
  EXPECT_TRUE(waitUntil([&] { return page->progress_bar->isHidden(); }, 2500));
  page->stop_loading();
  EXPECT_EQ(page->status_label->text(), QStringLiteral("加载完成"));
}

TEST(BaseModule, DeleteLaterRunsThePagesOwnCleanup) {
  int cleanups = 0;
  QPointer<RecordingPage> page = BaseModule::create<RecordingPage>();
  page->cleanup_counter = &cleanups;
  page->module_data.insert("a", 1);
  page->deleteLater();
  EXPECT_TRUE(waitUntil([&] { return page.isNull(); }));
  EXPECT_EQ(cleanups, 1);
}

}  // namespace
