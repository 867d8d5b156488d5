/*
 * Exercises ModuleManager together with the page registry it takes its factories from: creating,
 * registering, refreshing, switching, unloading and discovering pages. The fixture's tests put
 * RecordingPage factories into the registry under a unit name and a class name, drive a fresh
 * manager, and read the outcome from its getters and from QSignalSpy objects on its signals. The
 * registry is one shared instance, so it is emptied before and after a test, while the manager is
 * new each time. Two tests stand outside the fixture: one checks how a path becomes a dotted unit
 * name, the other registers the program's real pages and lets discovery walk the real folders.
 */
#include "界面模块/后台状态/后台状态.h"
#include "界面模块/基础架构/基础架构.h"
#include "界面模块/指标分析/指标分析模块.h"
#include "界面模块/随机同屏/随机同屏模块.h"

#include "support/test_runtime.h"
#include "test_pages.h"
#include "界面模块/冷热分析/冷热分析模块.h"
#include "界面模块/冷热排序/冷热排序模块.h"
#include "界面模块/图表分析/图表分析模块.h"
#include "界面模块/实用工具/实用工具模块.h"
#include "界面模块/开奖数据下载/开奖数据下载模块.h"
#include "界面模块/指标统计/指标统计模块.h"
#include "界面模块/数据服务状态/数据服务状态模块.h"
#include "界面模块/智能投注/智能投注模块.h"
#include "界面模块/缩水工具/缩水工具模块.h"
#include "界面模块/胆组排序/胆组排序模块.h"
#include "界面模块/脚本分析/脚本分析模块.h"
#include "界面模块/计划追号/计划追号模块.h"
#include "界面模块/计划追号/计划追号页面注册.h"
#include "界面模块/遗漏分析/遗漏分析模块.h"
#include "界面模块/遗漏排序/omission_sorting_module.h"
#include "界面模块/黄金分割/黄金分割模块.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// gtest builds a new fixture object for each test, so the manager starts without pages; the
// registry is shared by the whole process and has to be reset by hand.
class ModuleManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset here as well as in TearDown, because tests outside this fixture use the same registry
    // and may have left entries in it.
    页面注册表::instance().reset_for_tests();
    // Unit name and class name are separate keys. The class carries the suffix "Module", so a test
    // that asks for plain 图表分析 depends on the manager trying that form.
    页面注册表::instance().注册(QStringLiteral("界面模块.图表分析"),
                                QStringLiteral("图表分析Module"), 页面工厂Of<RecordingPage>());
  }
  void TearDown() override { 页面注册表::instance().reset_for_tests(); }

  // module_error carries the page name in argument 0 and the text in argument 1. With no emission
  // the result is a null string, so a comparison fails instead of last() reading an empty list.
  static QString lastError(const QSignalSpy& spy) {
    return spy.isEmpty() ? QString() : spy.last().at(1).toString();
  }

  ModuleManager manager;
};

// A refused registration leaves its configuration behind, and instances created later under that
// name pick it up. The dependency 未注册 is registered nowhere, which is what makes the registration
// fail.
TEST_F(ModuleManagerTest, CreatesIndependentUnregisteredPages) {
  页面配置 config;
  config.refresh_interval = 5;
  // The configuration stays stored although the registration fails.
  EXPECT_FALSE(manager.register_module(QStringLiteral("图表分析"), 页面工厂Of<RecordingPage>(),
                                       config, QStringList{QStringLiteral("未注册")}));
  // create_module_instance hands ownership to the caller, hence the unique_ptr. Two calls must
  // give two objects, not one shared page.
  std::unique_ptr<BaseModule> a(manager.create_module_instance(QStringLiteral("图表分析")));
  std::unique_ptr<BaseModule> b(manager.create_module_instance(QStringLiteral("图表分析")));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a->module_name(), QStringLiteral("图表分析"));
  EXPECT_TRUE(a->is_initialized());
  EXPECT_EQ(a->get_config().refresh_interval, 5);
  // Independent instances stay out of the manager's own table, so looking the name up still finds
  // nothing.
  EXPECT_EQ(manager.get_module(QStringLiteral("图表分析")), nullptr);
  // Without a QObject parent the unique_ptr is the sole owner; a parent would delete the page a
  // second time.
  EXPECT_EQ(a->parent(), nullptr);
}

// Three ways to get a null page: no class under the name, a constructor that throws, and a hidden
// page, which is refused without any error signal.
TEST_F(ModuleManagerTest, CreationFailures) {
  页面注册表::instance().注册(QStringLiteral("界面模块.坏页"), QStringLiteral("坏页"),
                              页面工厂Of<ThrowingConstructorPage>());
  // The hidden page gets a working factory, so a null result for it comes from the manager's
  // refusal and not from a missing class.
  页面注册表::instance().注册(QStringLiteral("界面模块.开奖数据下载"),
                              QStringLiteral("开奖数据下载Module"), 页面工厂Of<RecordingPage>());
  QSignalSpy errors(&manager, &ModuleManager::module_error);
  struct Case {
    QString name;
    QString expected_error;  // empty: no error at all
  };
  const Case cases[] = {
      {QStringLiteral("不存在页"),
       QStringLiteral("独立模块实例创建失败: 不存在页 - 在模块中找不到类: 不存在页")},
      {QStringLiteral("坏页"), QStringLiteral("独立模块实例创建失败: 坏页 - 构造失败")},
      {QStringLiteral("开奖数据下载"), QString()},
  };
  for (const Case& c : cases) {
    // One spy serves all the cases; clearing it makes the count of 1 below belong to the present
    // case only.
    errors.clear();
    EXPECT_EQ(manager.create_module_instance(c.name), nullptr) << c.name.toStdString();
    if (c.expected_error.isEmpty()) {
      EXPECT_TRUE(errors.isEmpty());
    } else {
      // ASSERT rather than EXPECT, because the next lines read entry 0, which does not exist when
      // nothing was emitted.
      ASSERT_EQ(errors.count(), 1);
      EXPECT_EQ(errors.at(0).at(0).toString(), c.name);
      EXPECT_EQ(lastError(errors), c.expected_error);
    }
  }
  // A hidden page is never loaded either.
  manager.load_module(QStringLiteral("开奖数据下载"));
  EXPECT_EQ(manager.get_module(QStringLiteral("开奖数据下载")), nullptr);
}

// One unit holds up to three class names, and the preferred one wins: name + "Module", then name +
// "模块", then the bare name. Each stage adds a better form, and the counters show which factory
// ran.
TEST_F(ModuleManagerTest, ClassNameFormsInOrder) {
  int made_module = 0, made_chinese = 0, made_plain = 0;
  // The factory keeps only a pointer to the counter, so a counter must live as long as its factory
  // can still be called.
  auto counting = [](int* counter) -> 页面工厂 {
    return [counter] {
      ++*counter;
      return BaseModule::create<RecordingPage>();
    };
  };
  auto& registry = 页面注册表::instance();
  // The least preferred form is registered first, so its staying at 0 below cannot be put down to
  // a late registration.
  registry.注册(QStringLiteral("界面模块.冷热分析"), QStringLiteral("冷热分析"),
                counting(&made_plain));
  registry.注册(QStringLiteral("界面模块.冷热分析"), QStringLiteral("冷热分析模块"),
                counting(&made_chinese));
  // The instance belongs to the caller and only the count matters here, so it is deleted at once.
  delete manager.create_module_instance(QStringLiteral("冷热分析"));
  EXPECT_EQ(made_chinese, 1);
  registry.注册(QStringLiteral("界面模块.冷热分析"), QStringLiteral("冷热分析Module"),
                counting(&made_module));
  delete manager.create_module_instance(QStringLiteral("冷热分析"));
  EXPECT_EQ(made_module, 1);
  EXPECT_EQ(made_plain, 0);
  // A unit path given as a file path finds the same unit.
  delete manager.create_module_instance(QStringLiteral("冷热分析"),
                                        QStringLiteral("界面模块/冷热分析"));
  // The count goes from 1 to 2: the path with a slash led to the same unit, and the "Module" form
  // won there too.
  EXPECT_EQ(made_module, 2);
}

// The same registration is tried twice, before and after its dependency exists. The first try must
// leave no page behind yet keep the configuration and the dependency list.
TEST_F(ModuleManagerTest, DependenciesAreCheckedBeforeRegistration) {
  QStackedWidget stack;
  // The container is set before any registration, so the manager itself adds the pages: the stack
  // holds 0 after the refusal and 2 after both successes.
  manager.set_container(&stack);
  QSignalSpy errors(&manager, &ModuleManager::module_error);
  QSignalSpy loaded(&manager, &ModuleManager::module_loaded);
  页面配置 config;
  config.max_cache_size = 1;
  EXPECT_FALSE(manager.register_module(QStringLiteral("遗漏排序"), 页面工厂Of<RecordingPage>(),
                                       config, QStringList{QStringLiteral("遗漏分析")}));
  // The message nests the cause inside the outer text, and both parts name the refused page, not
  // the dependency it lacks.
  EXPECT_EQ(lastError(errors),
            QStringLiteral("模块注册失败: 遗漏排序 - 模块依赖检查失败: 遗漏排序"));
  EXPECT_EQ(manager.get_module(QStringLiteral("遗漏排序")), nullptr);
  EXPECT_EQ(manager.module_config(QStringLiteral("遗漏排序")), config);
  EXPECT_EQ(manager.module_dependencies(QStringLiteral("遗漏排序")),
            QStringList{QStringLiteral("遗漏分析")});
  EXPECT_EQ(stack.count(), 0);

  // The dependency goes first; with it present, the call that failed above succeeds with identical
  // arguments.
  ASSERT_TRUE(manager.register_module(QStringLiteral("遗漏分析"), 页面工厂Of<RecordingPage>()));
  ASSERT_TRUE(manager.register_module(QStringLiteral("遗漏排序"), 页面工厂Of<RecordingPage>(),
                                      config, QStringList{QStringLiteral("遗漏分析")}));
  EXPECT_EQ(loaded.count(), 2);
  EXPECT_EQ(stack.count(), 2);
  BaseModule* page = manager.get_module(QStringLiteral("遗漏排序"));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->module_name(), QStringLiteral("遗漏排序"));
  EXPECT_EQ(page->get_config().max_cache_size, 1);
  const auto status = manager.get_module_status().value(QStringLiteral("遗漏排序"));
  EXPECT_TRUE(status.initialized);
  EXPECT_FALSE(status.has_data);
  EXPECT_EQ(status.config, config);
  // The stack is a local and is destroyed before the fixture's manager, so the pages are released
  // while both still exist.
  manager.cleanup();
}

// Follows one page through its whole life. The steps build on each other: the switch needs the
// container, and the refresh counts depend on the switch before them.
TEST_F(ModuleManagerTest, RelaysSharesSwitchesRefreshesAndUnloads) {
  QStackedWidget stack;
  QSignalSpy errors(&manager, &ModuleManager::module_error);
  QSignalSpy shared(&manager, &ModuleManager::data_shared);
  QSignalSpy unloaded(&manager, &ModuleManager::module_unloaded);
  ASSERT_TRUE(manager.register_module(QStringLiteral("图表分析"), 页面工厂Of<RecordingPage>()));
  // The cast holds because the factory registered one line above makes a RecordingPage.
  auto* page = static_cast<RecordingPage*>(manager.get_module(QStringLiteral("图表分析")));

  const 页面数据更新 data{QStringLiteral("图表分析"), QStringLiteral("正常")};
  // The test emits the page's signals itself. The manager must store the data under the page's
  // name and pass it on exactly once through data_shared.
  Q_EMIT page->data_updated(data);
  EXPECT_EQ(manager.get_shared_data(QStringLiteral("图表分析")), data);
  EXPECT_EQ(manager.get_shared_data(QStringLiteral("遗漏排序")), std::nullopt);
  EXPECT_EQ(shared.count(), 1);
  Q_EMIT page->error_occurred(QStringLiteral("页面出错"));
  EXPECT_EQ(lastError(errors), QStringLiteral("页面出错"));

  EXPECT_FALSE(manager.switch_to_module(QStringLiteral("图表分析")));  // no container
  manager.set_container(&stack);
  // The page was registered before there was a container, so the manager could not add it; the
  // test puts it into the stack by hand.
  stack.addWidget(page);
  EXPECT_FALSE(manager.switch_to_module(QStringLiteral("无此页")));
  EXPECT_TRUE(manager.switch_to_module(QStringLiteral("图表分析")));
  EXPECT_EQ(manager.current_module(), QStringLiteral("图表分析"));
  EXPECT_EQ(stack.currentWidget(), page);
  // A successful switch refreshes the page once. A size of exactly 1 also shows that the
  // registration and the two refused switches refreshed nothing.
  EXPECT_EQ(page->contexts.size(), 1);

  manager.refresh_module(QStringLiteral("图表分析"), {.lottery_type = "cqssc"});
  EXPECT_EQ(page->contexts.last().lottery_type, QStringLiteral("cqssc"));
  // update_data records its context and then throws. The manager has to catch that and turn it
  // into an error text with the page's name and the exception's message.
  page->fail_update = true;
  manager.refresh_all_modules();
  EXPECT_EQ(lastError(errors), QStringLiteral("模块刷新失败: 图表分析 - 刷新出错"));
  page->fail_update = false;

  // The counter lives outside the page because unloading deletes the page, and its own cleanups
  // member could not be read afterwards.
  int cleanups = 0;
  page->cleanup_counter = &cleanups;
  // A QPointer turns null when its object is destroyed, so it can be asked about the page after
  // the unload.
  QPointer<BaseModule> watched = page;
  manager.unload_module(QStringLiteral("图表分析"));
  // At least one call is required; more are accepted, so cleanup() has to bear being run again.
  EXPECT_GE(cleanups, 1);
  EXPECT_TRUE(watched.isNull());
  EXPECT_EQ(stack.count(), 0);
  EXPECT_EQ(unloaded.count(), 1);
  // Unloading forgets the configuration too, unlike a refused registration, which keeps it.
  EXPECT_EQ(manager.module_config(QStringLiteral("图表分析")), std::nullopt);
  manager.unload_module(QStringLiteral("图表分析"));  // a warning only
  EXPECT_EQ(unloaded.count(), 1);
}

// The refreshes come from a timer, so waitUntil has to keep processing events for them to reach
// the page.
TEST_F(ModuleManagerTest, AutoRefreshTicksTheCurrentPage) {
  QStackedWidget stack;
  manager.set_container(&stack);
  ASSERT_TRUE(manager.register_module(QStringLiteral("图表分析"), 页面工厂Of<RecordingPage>()));
  auto* page = static_cast<RecordingPage*>(manager.get_module(QStringLiteral("图表分析")));
  manager.set_current_module(QStringLiteral("图表分析"));
  manager.start_auto_refresh(10);
  // Two contexts are awaited because a single one could also come from making the page current.
  EXPECT_TRUE(waitUntil([&] { return page->contexts.size() >= 2; }));
  manager.stop_auto_refresh();
  EXPECT_FALSE(manager.auto_refresh_active());
}

// Four folders, of which one may load: 空目录 has no main header, and the other two skipped ones have
// a header but are excluded by name.
TEST_F(ModuleManagerTest, AutoDiscoveryLoadsFoldersWithAMainUnit) {
  const QString root = test_runtime::fresh_dir(QStringLiteral("pages"));
  QDir dir(root);
  for (const char* folder : {"图表分析", "基础架构", "开奖数据下载", "空目录"}) {
    ASSERT_TRUE(dir.mkpath(QString::fromUtf8(folder)));
  }
  for (const char* file :
       {"图表分析/图表分析模块.h", "基础架构/基础架构模块.h", "开奖数据下载/开奖数据下载模块.h"}) {
    // Opening for writing creates an empty file, which is enough since discovery is only to find
    // it; the QFile closes itself at the end of each round.
    QFile f(dir.filePath(QString::fromUtf8(file)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  页面注册表::instance().注册(QStringLiteral("界面模块.图表分析.图表分析模块"),
                              QStringLiteral("图表分析模块"), 页面工厂Of<RecordingPage>());
  // 基础架构 gets both a header and a class, so its absence from the result shows that the folder
  // itself is passed over.
  页面注册表::instance().注册(QStringLiteral("界面模块.基础架构.基础架构模块"),
                              QStringLiteral("基础架构模块"), 页面工厂Of<RecordingPage>());
  manager.set_discovery_root(root);
  QSignalSpy done(&manager, &ModuleManager::all_modules_loaded);
  QSignalSpy errors(&manager, &ModuleManager::module_error);
  manager.auto_discover_modules();
  EXPECT_EQ(done.count(), 1);
  // Skipped folders are not failures: none of the three may raise an error.
  EXPECT_TRUE(errors.isEmpty());
  EXPECT_EQ(manager.get_all_modules().keys(), QStringList{QStringLiteral("图表分析")});

  manager.set_discovery_root(root + QStringLiteral("/没有"));
  manager.auto_discover_modules();
  EXPECT_EQ(done.count(), 1);  // a missing folder ends early
}

// The class is known, but under another unit, so loading it from 界面模块.别处 fails. The plain load
// afterwards succeeds, which shows that the failed try does not block the name.
TEST_F(ModuleManagerTest, LoadFromPathWithoutClassIsReported) {
  QSignalSpy errors(&manager, &ModuleManager::module_error);
  manager.load_module_from_path(QStringLiteral("图表分析"), QStringLiteral("界面模块.别处"));
  EXPECT_EQ(lastError(errors),
            QStringLiteral("从路径加载模块失败: 图表分析 - 在模块中找不到类: 图表分析"));
  manager.load_module(QStringLiteral("图表分析"));
  EXPECT_NE(manager.get_module(QStringLiteral("图表分析")), nullptr);
}

}  // namespace

namespace {

// Both kinds of slash become dots, while a text that has a dot and names no existing file stays as
// it is.
TEST(PageRegistry, UnitPathNormalisation) {
  EXPECT_EQ(规范化单元路径(QStringLiteral("界面模块.图表分析")),
            QStringLiteral("界面模块.图表分析"));
  // A dotted path that is not an existing file is already a unit name.
  EXPECT_EQ(规范化单元路径(QStringLiteral("界面模块/图表分析.py")),
            QStringLiteral("界面模块/图表分析.py"));
  EXPECT_EQ(规范化单元路径(QStringLiteral("界面模块/图表分析")),
            QStringLiteral("界面模块.图表分析"));
  EXPECT_EQ(规范化单元路径(QStringLiteral("界面模块\\图表分析")),
            QStringLiteral("界面模块.图表分析"));
  const QString dir = test_runtime::fresh_dir(QStringLiteral("unit"));
  QFile file(dir + QStringLiteral("/页.py"));
  // The file must really exist: only then is the path read as a file, its suffix dropped and its
  // slashes replaced, so that it ends in ".页".
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const QString unit = 规范化单元路径(dir + QStringLiteral("/页.py"));
  EXPECT_TRUE(unit.endsWith(QStringLiteral(".页"))) << unit.toStdString();
  EXPECT_FALSE(unit.contains(QLatin1Char('/')));
}

// Discovery over the program's own page folders finds what the pages
// register, and skips the hidden maintenance page.
TEST(ModuleDiscovery, FindsTheRegisteredPagesInTheRealTree) {
  // This test does not use the fixture, so it resets the shared registry itself, here and at the
  // end.
  页面注册表::instance().reset_for_tests();
  注册数据服务状态页面();
  注册开奖数据下载页面();
  注册图表分析页面();
  注册冷热分析页面();
  注册冷热排序页面();
  注册遗漏分析页面();
  注册遗漏排序页面();
  注册胆组排序页面();
  注册指标统计页面();
  注册后台状态页面();
  注册指标分析页面();
  注册随机同屏页面();
  注册实用工具页面();
  注册缩水工具页面();
  注册黄金分割页面();
  注册计划追号页面();
  注册智能投注页面();
  注册脚本分析页面();
  {
    // The inner scope ends the manager before the registry is emptied.
    ModuleManager manager;
    // Checked first so that a wrong root is reported with its path instead of as an empty page
    // list.
    ASSERT_TRUE(QDir(manager.discovery_root()).exists(QStringLiteral("数据服务状态")))
        << manager.discovery_root().toStdString();
    QSignalSpy errors(&manager, &ModuleManager::module_error);
    manager.auto_discover_modules();
    EXPECT_TRUE(errors.isEmpty());
    QStringList found = manager.get_all_modules().keys();
    // Both lists are sorted, so the comparison does not depend on the order of the manager's keys.
    // Eighteen pages are registered and seventeen expected; the one left out is 开奖数据下载.
    found.sort();
    QStringList expected{
        QStringLiteral("冷热分析"), QStringLiteral("冷热排序"),     QStringLiteral("图表分析"),
        QStringLiteral("指标统计"), QStringLiteral("数据服务状态"), QStringLiteral("后台状态"),
        QStringLiteral("遗漏分析"), QStringLiteral("遗漏排序"),     QStringLiteral("胆组排序"),
        QStringLiteral("指标分析"), QStringLiteral("实用工具"),     QStringLiteral("缩水工具"),
        QStringLiteral("随机同屏"), QStringLiteral("黄金分割"),     QStringLiteral("计划追号"),
        QStringLiteral("智能投注"), QStringLiteral("脚本分析")};
    expected.sort();
    EXPECT_EQ(found, expected);
    manager.cleanup();
  }
  页面注册表::instance().reset_for_tests();
}

}  // namespace
