/*
 * Runs signed Python scripts in the embedded interpreter and checks what comes back. A test
 * installs a package built around a function body; at each run the store checks the installed
 * files against their signature, and the host runs the script on a context of 200 draws. The
 * outcome is a normalised result or an error whose text the tests compare. Interpreter state could
 * carry over from run to run, so some tests run several scripts in turn to see that nothing does.
 */
#include "脚本宿主/script_host.h"

#include "../数据模块/script_package_fixture.h"
#include "support/test_runtime.h"
#include "数据模块/script_package_store.h"

#include "common/后台任务.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

namespace script_host_test_cpp {

using namespace script_package_fixture;
using script_signature::ScriptFile;

ScriptRunContext context_of_200_draws() {
  ScriptRunContext context;
  context.lottery_code = QStringLiteral("cqssc");
  context.lottery_name = QStringLiteral("重庆时时彩");
  context.script_id = QStringLiteral("demo");
  context.star = 3;
  context.position_name = QStringLiteral("万千百");
  context.position_indices = {0, 1, 2};
  context.script_parameters = {{"count", 5}};
  // Draws go from newest to oldest: issue 20261000 with number 10000, then 2026999 with 10007,
  // down to 2026801 with 11393. The numbers all have five digits.
  for (int i = 0; i < 200; ++i) {
    context.history.push_back({QStringLiteral("2026%1").arg(1000 - i),
                               QStringLiteral("%1").arg(10000 + i * 7),
                               QStringLiteral("2026-01-05 10:00:00"), 3, 4});
  }
  return context;
}

class 脚本宿主运行 : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = test_runtime::fresh_dir(QStringLiteral("host"));
    key = make_key(folder);
    store.emplace(QDir(folder).filePath(QStringLiteral("installed")), key.trusted());
  }

  // The body carries its own four-space indent because it becomes the inside of the script's entry
  // function, where `context` is in scope. Extra files must join the list before the package is
  // written and signed.
  void install(const QString& id, std::vector<ScriptFile> extra, const QByteArray& body) {
    auto files = simple_script(id, body);
    for (auto& file : extra) {
      files.push_back(std::move(file));
    }
    store->import_package(
        write_package(QDir(folder).filePath(id + QStringLiteral(".vqscript")), files, key));
  }

  ScriptRunResult run(const QString& id) {
    return store->run_script(id, context_of_200_draws(), host);
  }

  QString folder;
  TestKey key;
  std::optional<ScriptPackageStore> store;
  PythonScriptHost host;
};

TEST_F(脚本宿主运行, 在嵌入的解释器中运行并规范结果) {
  install("demo", {},
          "    history = context['history']\n"
          "    assert len(history) == 200 and context['history_limit'] == 200\n"
          "    assert context['星级'] == 3 and context['脚本参数']['count'] == 5\n"
          "    first = history[0]['number']\n"
          "    context['history'] = None  # a shallow copy: the caller's stays\n"
          "    return {'star': '3', 'position_indices': '012', 'numbers': [123, '0123', '01-2', "
          "'123', first[:3]],\n"
          "            'summary': ' 说明 ', 'ratio': 0.5, 'nested': (1, [True, None])}\n");
  const ScriptRunResult result = run("demo");
  EXPECT_EQ(result.star, 3);
  EXPECT_EQ(result.position_indices, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(result.position_name, QStringLiteral("万千百"));
  // Five entries become three numbers. The integer 123 turns into text and its repeat is dropped,
  // '01-2' loses its dash, and 100 is the start of the newest draw, 10000. The four-digit '0123'
  // does not appear as such.
  EXPECT_EQ(result.numbers, (QStringList{"123", "012", "100"}));
  EXPECT_EQ(result.summary, QStringLiteral("说明"));
  EXPECT_EQ(result.lottery_code, QStringLiteral("cqssc"));
  EXPECT_EQ(result.history_limit, 200);
  EXPECT_EQ(result.raw_result["nested"], nlohmann::ordered_json::parse("[1,[true,null]]"));
  EXPECT_TRUE(result.raw_result_fault.isEmpty());
  EXPECT_TRUE(QFile::exists(store->save_run_record(result, context_of_200_draws())));
}

TEST_F(脚本宿主运行, 失败的文字) {
  struct Case {
    const char* id;
    const char* body;
    // Null when only the start of the message is fixed, because the rest is Python's own wording
    // of the syntax error.
    const char* message;
  };
  // SystemExit does not derive from Python's Exception, so a handler for that class alone would
  // miss it. The lone surrogate in the third case has no UTF-8 form and arrives as a question
  // mark.
  const std::vector<Case> cases = {
      {"raises", "    raise ValueError('坏了')\n", "脚本运行失败：坏了"},
      {"exits", "    raise SystemExit('stop')\n", "脚本运行失败：stop"},
      {"surrogate", "    raise ValueError('a\\ud800b')\n", "脚本运行失败：a?b"},
      {"list", "    return [1]\n", "脚本必须返回字典格式结果。"},
      {"nostar", "    return {'numbers': ['1']}\n",
       "脚本没有返回星级，请在脚本结果中提供 star 或 星级。"},
      {"empty", "    return {'star': 1, 'position_indices': [0]}\n",
       "脚本没有返回有效号码包或按位置胆码列表。"},
      {"syntax", "    return {\n", nullptr},
  };
  for (const Case& c : cases) {
    install(c.id, {}, c.body);
    const QString message = refusal([&] { run(c.id); });
    if (c.message) {
      EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.id;
    } else {
      EXPECT_TRUE(message.startsWith(QStringLiteral("脚本入口加载失败：")))
          << message.toStdString();
    }
  }
  auto files = simple_script("nofunc", "    return {}\n");
  // The first file is the manifest. It is replaced before signing, so the package imports normally
  // and the missing entry function is noticed only when the script is run.
  files[0].content = R"({"script_id":"nofunc","name":"n","entry":"main:missing"})";
  store->import_package(write_package(QDir(folder).filePath("nofunc.vqscript"), files, key));
  EXPECT_EQ(refusal([&] { run("nofunc"); }),
            QStringLiteral("脚本入口函数不存在，请联系脚本开发者修复。"));
}

TEST_F(脚本宿主运行, 非JSON值让运行记录失败) {
  install("nan", {},
          "    return {'star': 1, 'position_indices': [0], 'numbers': ['1'], 'v': float('nan')}\n");
  install("aset", {},
          "    return {'star': 1, 'position_indices': [0], 'numbers': ['1'], 'v': {1, 2}}\n");
  // JSON has neither NaN nor sets. The run still succeeds and its numbers are usable; the error
  // comes only when the record is saved.
  for (const char* id : {"nan", "aset"}) {
    const ScriptRunResult result = run(id);
    EXPECT_EQ(result.numbers, QStringList{"1"});
    EXPECT_THROW(store->save_run_record(result, context_of_200_draws()), 系统错误) << id;
  }
}

TEST_F(脚本宿主运行, 辅助模块来自校验过的字节且运行后卸载) {
  // Both scripts import a helper of the same name; each must get its own.
  const QByteArray body =
      "    import sys, helper, pkg.inner\n"
      "    leaked = [n for n in sys.modules if n.startswith('velqua_script_')]\n"
      "    return {'star': 1, 'position_indices': [0], 'numbers': [helper.DIGIT, "
      "pkg.inner.DIGIT],\n"
      "            'leaked': leaked, 'path0': sys.path[0], 'nobytecode': "
      "sys.dont_write_bytecode}\n";
  install("first", {{"helper.py", "DIGIT = '1'\n"}, {"pkg/inner.py", "DIGIT = '2'\n"}}, body);
  install("second", {{"helper.py", "DIGIT = '7'\n"}, {"pkg/inner.py", "DIGIT = '8'\n"}}, body);
  // The order first, second, first matters: had the helper stayed loaded after a run, the second
  // script would get 1 and 2 instead of 7 and 8.
  const ScriptRunResult first = run("first");
  EXPECT_EQ(first.numbers, (QStringList{"1", "2"}));
  EXPECT_EQ(first.raw_result["leaked"], nlohmann::ordered_json::array());
  EXPECT_EQ(first.raw_result["nobytecode"], true);
  EXPECT_EQ(run("second").numbers, (QStringList{"7", "8"}));
  EXPECT_EQ(run("first").numbers, (QStringList{"1", "2"}));

  // A compiled cache dropped beside the sources is never what runs, and no
  // cache is written.
  const QString installed = QDir(store->installed_dir()).filePath("first");
  EXPECT_FALSE(QFileInfo::exists(installed + "/__pycache__"));
  QDir().mkpath(installed + "/__pycache__");
  QFile cache(installed + "/__pycache__/helper.cpython-311.pyc");
  cache.open(QIODevice::WriteOnly);
  cache.write("garbage");
  cache.close();
  QFile stray(installed + "/stray.pyc");
  stray.open(QIODevice::WriteOnly);
  stray.write("garbage");
  stray.close();
  // Files that were never in the package do not make the run refuse, unlike an edit to a packaged
  // file.
  EXPECT_EQ(run("first").numbers, (QStringList{"1", "2"}));
}

TEST_F(脚本宿主运行, 解释器状态在运行后复原) {
  install("messy", {},
          "    import sys\n"
          "    sys.path.insert(0, '/nowhere')\n"
          "    sys.meta_path.clear()\n"
          "    sys.dont_write_bytecode = False\n"
          "    raise RuntimeError('after the mess')\n");
  install("probe", {},
          "    import sys\n"
          "    return {'star': 1, 'position_indices': [0], 'numbers': ['1'],\n"
          "            'path': '/nowhere' in sys.path, 'finders': len(sys.meta_path)}\n");
  // The number of finders depends on the interpreter's setup, so a run before the damage supplies
  // the figure to compare with. The messy script ends by raising, so the state has to be restored
  // on the failure path too.
  const ScriptRunResult before = run("probe");
  EXPECT_EQ(refusal([&] { run("messy"); }), QStringLiteral("脚本运行失败：after the mess"));
  const ScriptRunResult after = run("probe");
  EXPECT_EQ(after.raw_result["path"], false);
  EXPECT_EQ(after.raw_result["finders"], before.raw_result["finders"]);
}

TEST_F(脚本宿主运行, 改动后的脚本不会运行) {
  install("demo", {}, "    return {'star': 1, 'position_indices': [0], 'numbers': ['1']}\n");
  const QString main = QDir(store->installed_dir()).filePath("demo/main.py");
  QFile file(main);
  file.open(QIODevice::Append);
  // The added lines sit at module level and would leave a file named "ran" as soon as main.py was
  // loaded. Its absence shows that the signature check comes before any of the script's code.
  file.write("\nimport os\nopen(os.path.join(os.path.dirname(__file__), 'ran'), 'w')\n");
  file.close();
  EXPECT_EQ(refusal([&] { run("demo"); }),
            QStringLiteral("脚本包内容已被修改，官方签名验证失败。"));
  EXPECT_FALSE(QFileInfo::exists(QDir(store->installed_dir()).filePath("demo/ran")));
}

TEST_F(脚本宿主运行, 在后台任务的线程上运行) {
  install("demo", {},
          "    import threading\n"
          "    return {'star': 1, 'position_indices': [0], 'numbers': ['1'],\n"
          "            'thread': threading.current_thread().name}\n");
  QObject receiver;
  std::vector<ScriptRunResult> results;
  for (int i = 0; i < 3; ++i) {
    后台任务::运行(
        &receiver, [this](const 取消令牌&) { return run("demo"); },
        [&results](ScriptRunResult result) { results.push_back(std::move(result)); });
  }
  // qWaitFor goes on processing events, so callbacks posted to this thread can run, which a plain
  // sleep would block. The tasks use the fixture's store and host and the local `results`, so they
  // must finish before the test returns.
  ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 3; }, 60000));
  for (const ScriptRunResult& result : results) {
    EXPECT_EQ(result.numbers, QStringList{"1"});
  }
}

}  // namespace script_host_test_cpp
