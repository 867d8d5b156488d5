// Kills a child that keeps writing a store with SIGKILL at seeded random
// moments, then checks what a user would find on the next start: the database
// intact with every reported write and no partial one, the settings files
// whole with their old or their new content, every scheme and strategy
// version reported saved readable, every bet record reported saved in the
// records file with its whole number package, the mass-send document whole
// with every reported record and the last reported configuration (its token
// only in the credential file), no queued item sent twice, every reported
// payout observation counted, the execution ledger's in-flight marks, and
// an installed script through every cut-off import.
//
// VELQUA_CRASH_ROUNDS (default 20) sets the rounds per store, VELQUA_CRASH_SEED
// the seed.

#include "common/json_file.h"
#include "common/时钟工具.h"
#include "crash_child/崩溃写入演员.h"
#include "crash_child/脚本安装崩溃写入.h"
#include "crash_child/账本崩溃写入.h"
#include "crash_child/返奖观测崩溃写入.h"
#include "support/test_runtime.h"
#include "数据模块/betting_record_persistence.h"
#include "数据模块/betting_strategy_store.h"
#include "数据模块/mass_send_store.h"
#include "数据模块/scheme_store.h"
#include "数据模块/计划追号外接取号缓存.h"
#include "网络数据平台/数据库管理器.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <set>

namespace {

int rounds() {
  bool ok = false;
  const int value = qEnvironmentVariableIntValue("VELQUA_CRASH_ROUNDS", &ok);
  return ok && value > 0 ? value : 20;
}

std::uint32_t seed() {
  bool ok = false;
  const int value = qEnvironmentVariableIntValue("VELQUA_CRASH_SEED", &ok);
  return ok ? static_cast<std::uint32_t>(value) : 20261215u;
}

struct 子进程输出 {
  std::map<int, QString> 写入;                // k -> "saved" / "replaced", as reported
  int 最后 = -1;                              // the highest k reported
  std::vector<std::pair<QString, int>> 事件;  // every report, in order
};

// Runs the child until it is ready, lets it write for `delay_ms`, kills it.
子进程输出 运行并杀死(const QStringList& args, const QProcessEnvironment& env, int delay_ms) {
  QProcess child;
  child.setProcessEnvironment(env);
  child.start(QStringLiteral(VELQUA_CRASH_KILL_CHILD), args);
  EXPECT_TRUE(child.waitForStarted(10000));
  QByteArray out;
  while (!out.contains("ready") && child.waitForReadyRead(10000)) {
    out += child.readAllStandardOutput();
  }
  EXPECT_TRUE(out.contains("ready")) << child.readAllStandardError().toStdString();
  EXPECT_FALSE(child.waitForFinished(delay_ms))
      << "the child stopped on its own: " << child.readAllStandardError().toStdString();
  child.kill();  // SIGKILL
  EXPECT_TRUE(child.waitForFinished(10000));
  out += child.readAllStandardOutput();

  子进程输出 result;
  static const QRegularExpression line(QStringLiteral("^(saved|replaced|marked) (\\d+)$"));
  static const QRegularExpression event(QStringLiteral("^(claimed|sent) (\\d+)$"));
  for (const QByteArray& text : out.split('\n')) {
    if (const auto match = event.match(QString::fromUtf8(text)); match.hasMatch()) {
      result.事件.emplace_back(match.captured(1), match.captured(2).toInt());
      continue;
    }
    const auto match = line.match(QString::fromUtf8(text));
    if (match.hasMatch()) {
      const int k = match.captured(2).toInt();
      result.事件.emplace_back(match.captured(1), k);
      result.写入[k] = match.captured(1);
      result.最后 = std::max(result.最后, k);
    }
  }
  return result;
}

class 崩溃测试 : public ::testing::Test {
 public:
  崩溃测试() : random(seed()) {}

  // Mostly while writing; now and then right after start-up.
  int 随机时刻() {
    std::uniform_int_distribution<int> early(0, 3);
    std::uniform_int_distribution<int> later(5, 120);
    return early(random) == 0 ? std::uniform_int_distribution<int>(0, 4)(random) : later(random);
  }

  // Temporaries a killed writer left beside `target`.
  static int 残留数(const QString& target) {
    const QFileInfo info(target);
    static const QRegularExpression name(QStringLiteral("^.+\\.[A-Za-z0-9]{6}$"));
    int count = 0;
    for (const QString& file :
         info.absoluteDir().entryList({info.fileName() + ".*"}, QDir::Files)) {
      count += name.match(file).hasMatch() ? 1 : 0;
    }
    return count;
  }

  // After the rounds: start-up's cleanup takes every leftover once it is stale.
  static void 清理残留(const QString& target) {
    时钟::测试时钟 later(QDateTime::currentDateTimeUtc().addSecs(300));
    json_file::remove_stale_temporaries(target);
    EXPECT_EQ(残留数(target), 0);
  }

  std::mt19937 random;
};

TEST_F(崩溃测试, 开奖库批量保存与整体替换) {
  const QString path = test_runtime::fresh_dir(QStringLiteral("crash_draws")) + "/lottery.sqlite3";
  const 数据库管理器 db(std::nullopt, path);
  int next = 0;
  int replacement = -1;  // the k of the stored replacement window, -1 for none
  int reported = 0;
  for (int round = 0; round < rounds(); ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round << ", seed " << seed());
    const 子进程输出 out = 运行并杀死({"draws", path, QString::number(next)},
                                      QProcessEnvironment::systemEnvironment(), 随机时刻());
    reported += static_cast<int>(out.写入.size());
    if (out.最后 < 0 && !QFileInfo::exists(path)) {
      continue;
    }
    sqlite::Connection connection = db.连接();
    sqlite::Statement& check = connection.prepare("PRAGMA integrity_check");
    ASSERT_TRUE(check.step());
    ASSERT_EQ(check.text(0), QStringLiteral("ok"));

    // Batches: each whole or absent, every reported one present.
    std::map<int, int> per_batch;
    sqlite::Statement& issues = connection.prepare(
        "SELECT CAST(期号 AS INTEGER) FROM 标准开奖记录 WHERE 彩种代码 = 'trx_ffc'");
    while (issues.step()) {
      ++per_batch[(issues.text(0).toInt() - 1) / 崩溃写入::批量条数];
    }
    int highest = std::max(next - 1, out.最后);
    for (const auto& [k, count] : per_batch) {
      EXPECT_EQ(count, 崩溃写入::批量条数) << "batch " << k << " is partial";
      highest = std::max(highest, k);
    }
    for (const auto& [k, kind] : out.写入) {
      if (kind == QLatin1String("saved")) {
        EXPECT_EQ(per_batch.count(k), 1u) << "reported batch " << k << " is missing";
      }
    }

    // The replacement window: one whole window, the last reported or the next one.
    int expected_old = replacement;
    for (const auto& [k, kind] : out.写入) {
      if (kind == QLatin1String("replaced")) expected_old = k;
    }
    int expected_new = std::max(expected_old + 1, next);
    while (expected_new % 3 != 2) ++expected_new;
    sqlite::Statement& window = connection.prepare(
        "SELECT 开奖号码, COUNT(*) FROM 标准开奖记录 WHERE 彩种代码 = 'bnb_ffc' GROUP BY 开奖号码");
    std::vector<std::pair<QString, int>> windows;
    while (window.step()) {
      windows.emplace_back(window.text(0), static_cast<int>(window.int64(1)));
    }
    if (windows.empty()) {
      EXPECT_EQ(expected_old, -1) << "the replaced window vanished";
    } else {
      ASSERT_EQ(windows.size(), 1u) << "windows of two replacements are mixed";
      EXPECT_EQ(windows[0].second, 崩溃写入::替换窗口条数);
      if (windows[0].first == 崩溃写入::替换号码(expected_new)) {
        replacement = expected_new;
      } else {
        EXPECT_NE(expected_old, -1);
        EXPECT_EQ(windows[0].first, 崩溃写入::替换号码(expected_old));
        replacement = expected_old;
      }
      highest = std::max(highest, replacement);
    }
    next = highest + 1;
  }
  std::printf("draws: %d rounds, %d writes reported, next k %d\n", rounds(), reported, next);
}

// One JSON store: its content after every round is whole and the last
// reported write or the one after it.
template <typename Value>
void 检查存储(const QString& store, const QString& path, const std::function<Value()>& load,
              const std::function<Value(int)>& expected, int rounds_count,
              const std::function<int()>& moment) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("VELQUA_SETTINGS_FILE"), path);
  int current = -1;  // the k the file holds, -1 while it has never been written
  int reported = 0;
  int leftovers = 0;
  for (int round = 0; round < rounds_count; ++round) {
    SCOPED_TRACE(testing::Message()
                 << store.toStdString() << " round " << round << ", seed " << seed());
    const 子进程输出 out = 运行并杀死({store, path, QString::number(current + 1)}, env, moment());
    reported += static_cast<int>(out.写入.size());
    const json_file::读取结果 file = json_file::read(path);
    const int old = out.最后 >= 0 ? out.最后 : current;
    if (file.状态 == json_file::读取状态::缺失) {
      ASSERT_EQ(old, -1) << "the store vanished";
      continue;
    }
    ASSERT_EQ(file.状态, json_file::读取状态::正常) << file.错误.toStdString();
    const Value now = load();
    if (now == expected(old + 1)) {
      current = old + 1;
    } else {
      ASSERT_NE(old, -1) << "a file nobody finished writing";
      ASSERT_TRUE(now == expected(old)) << "neither the old nor the new content";
      current = old;
    }
    leftovers = std::max(leftovers, 崩溃测试::残留数(path));
  }
  std::printf("%s: %d rounds, %d writes reported, up to %d leftover temporaries\n",
              store.toUtf8().constData(), rounds_count, reported, leftovers);
}

TEST_F(崩溃测试, 软件设置) {
  const QString path = test_runtime::fresh_dir(QStringLiteral("crash_settings")) + "/settings.json";
  ScopedEnv env("VELQUA_SETTINGS_FILE", path);
  检查存储<软件设置>(
      QStringLiteral("settings"), path, [] { return 读取软件设置(); },
      [](int k) {
        软件设置 value = 崩溃写入::设置(k);
        return 软件设置从字典(软件设置转字典(value));
      },
      rounds(), [this] { return 随机时刻(); });
  清理残留(path);
  EXPECT_TRUE(json_file::read(path).状态 == json_file::读取状态::正常);
}

TEST_F(崩溃测试, 趋势K线设置) {
  const QString path =
      test_runtime::fresh_dir(QStringLiteral("crash_kline")) + "/trend_kline_settings.json";
  检查存储<趋势K线参数配置>(
      QStringLiteral("kline"), path, [&] { return 加载趋势K线参数配置(path); },
      [](int k) { return 崩溃写入::K线设置(k); }, rounds(), [this] { return 随机时刻(); });
  清理残留(path);
  EXPECT_TRUE(json_file::read(path).状态 == json_file::读取状态::正常);
}

// Every file in the folder (not below it) parses as a JSON object.
void 全部完整(const QString& folder) {
  for (const QString& name : QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files)) {
    const json_file::读取结果 file = json_file::read(QDir(folder).filePath(name));
    EXPECT_EQ(file.状态, json_file::读取状态::正常) << name.toStdString() << " is damaged";
    EXPECT_TRUE(file.值.is_object()) << name.toStdString();
  }
}

TEST_F(崩溃测试, 方案存储) {
  const QString folder = test_runtime::fresh_dir(QStringLiteral("crash_schemes"));
  const scheme_store::SchemeStore store(folder);
  int next = 0;
  int reported = 0;
  for (int round = 0; round < rounds(); ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round << ", seed " << seed());
    const 子进程输出 out = 运行并杀死({"schemes", folder, QString::number(next)},
                                      QProcessEnvironment::systemEnvironment(), 随机时刻());
    reported += static_cast<int>(out.写入.size());
    全部完整(folder);
    for (const auto& [k, kind] : out.写入) {
      const auto scheme = store.get_scheme(崩溃写入::方案编号(k));
      ASSERT_TRUE(scheme.has_value()) << "reported scheme " << k << " is lost";
      EXPECT_EQ(scheme->to_dict()["max_capital"], 崩溃写入::方案(k).to_dict()["max_capital"]);
    }
    const auto shared = store.get_scheme(崩溃写入::共享方案编号);
    ASSERT_TRUE(shared.has_value()) << "the shared scheme is lost";
    const int last = std::max(next - 1, out.最后);
    if (last >= 0) {
      EXPECT_TRUE(shared->scheme_name == 崩溃写入::共享方案名称(last) ||
                  shared->scheme_name == 崩溃写入::共享方案名称(last + 1))
          << shared->scheme_name.toStdString() << " after " << last;
    }
    next = last + 1;
  }
  std::printf("schemes: %d rounds, %d writes reported, %d files\n", rounds(), reported,
              static_cast<int>(store.list_schemes().size()));
}

TEST_F(崩溃测试, 倍投策略存储) {
  const QString folder = test_runtime::fresh_dir(QStringLiteral("crash_strategies"));
  const betting_strategy_store::BettingStrategyStore store(folder);
  const QString path =
      store.strategy_path(崩溃写入::策略名称, betting_strategy_store::REGULAR_STRATEGY_TYPE);
  int next = 0;
  int reported = 0;
  for (int round = 0; round < rounds(); ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round << ", seed " << seed());
    const 子进程输出 out = 运行并杀死({"strategies", folder, QString::number(next)},
                                      QProcessEnvironment::systemEnvironment(), 随机时刻());
    reported += static_cast<int>(out.写入.size());
    const int last = std::max(next - 1, out.最后);
    const json_file::读取结果 file = json_file::read(path);
    if (file.状态 == json_file::读取状态::缺失) {
      ASSERT_EQ(last, -1) << "the strategy vanished";
      continue;
    }
    ASSERT_EQ(file.状态, json_file::读取状态::正常) << file.错误.toStdString();
    const auto multiples = file.值["content"]["multipliers"];
    const int held = multiples[1].get<int>() - 1;
    EXPECT_TRUE(held == last || held == last + 1) << "holds " << held << " after " << last;
    // every earlier version is kept, whole
    const std::int64_t version = file.值["version"].get<std::int64_t>();
    const QString id = QString::fromStdString(file.值["strategy_id"].get<std::string>());
    const QString versions =
        folder + QStringLiteral("/.versions/regular_multiplier_sequence/") + id;
    全部完整(versions);
    for (std::int64_t v = 1; v < version; ++v) {
      EXPECT_TRUE(store.get_strategy(id, v).has_value()) << "version " << v << " is lost";
    }
    next = held + 1;
  }
  std::printf("strategies: %d rounds, %d writes reported\n", rounds(), reported);
  清理残留(path);
}

TEST_F(崩溃测试, 投注记录文件) {
  namespace files = betting_record_persistence;
  const QString folder = test_runtime::fresh_dir(QStringLiteral("crash_records"));
  const QString path = QDir(folder).filePath(files::LATEST_RECORDS_FILE_NAME);
  int next = 0;
  int reported = 0;
  for (int round = 0; round < rounds(); ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round << ", seed " << seed());
    const 子进程输出 out = 运行并杀死({"records", folder, QString::number(next)},
                                      QProcessEnvironment::systemEnvironment(), 随机时刻());
    reported += static_cast<int>(out.写入.size());
    const int last = std::max(next - 1, out.最后);
    if (last < 0) continue;
    const json_file::读取结果 file = json_file::read(path);
    ASSERT_EQ(file.状态, json_file::读取状态::正常) << file.错误.toStdString();
    std::map<QString, files::BetRecord> held;
    for (files::BetRecord& record : files::load_records(path, folder)) {
      held.emplace(record.record_id, std::move(record));
    }
    for (int k = 0; k <= last; ++k) {
      const auto found = held.find(崩溃写入::投注记录编号(k));
      ASSERT_NE(found, held.end()) << "reported record " << k << " is lost";
      EXPECT_EQ(found->second.bet_content, 崩溃写入::投注记录(k).bet_content) << k;
    }
    next = last + 1;
  }
  std::printf("records: %d rounds, %d writes reported, %d records\n", rounds(), reported, next);
  清理残留(path);
}

// The outside-tool pair after a kill: a reader either finds one plan in
// both files or sees that they do not belong together, never the numbers
// of one plan beside the structure of another.
TEST_F(崩溃测试, 外接取号缓存成对) {
  const QString folder = test_runtime::fresh_dir(QStringLiteral("crash_external"));
  const 计划追号外接取号缓存 names(folder);
  const auto read = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? std::optional(file.readAll()) : std::nullopt;
  };
  int next = 0;
  int unpaired = 0;
  for (int round = 0; round < rounds(); ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round << ", seed " << seed());
    const 子进程输出 out = 运行并杀死({"external", folder, QString::number(next)},
                                      QProcessEnvironment::systemEnvironment(), 随机时刻());
    const int last = std::max(next - 1, out.最后);
    const auto text = read(names.文本路径());
    const auto structure = read(names.结构路径());
    if (!text || !structure) {
      ASSERT_EQ(last, -1) << "a file of the pair vanished";
      continue;
    }
    if (!外接取号内容成对(*text, *structure)) {
      ++unpaired;
      next = last + 1;
      continue;
    }
    const auto value = json_file::parse(*structure);
    ASSERT_TRUE(value);
    const int held = QString::fromStdString((*value)["计划编号"].get<std::string>()).mid(3).toInt();
    EXPECT_EQ(*text, 崩溃写入::外接取号(held).文本) << "numbers of another plan";
    EXPECT_EQ(QByteArray::fromStdString((*value)["外接取号文本"].get<std::string>()), *text);
    EXPECT_TRUE(held == last || held == last + 1) << "holds " << held << " after " << last;
    next = held + 1;
  }
  std::printf("external cache: %d rounds, %d caught between the two writes\n", rounds(), unpaired);
  清理残留(names.文本路径());
  清理残留(names.结构路径());
}

TEST_F(崩溃测试, 群发数据存储) {
  const QString folder = test_runtime::fresh_dir(QStringLiteral("crash_mass_send"));
  const QString path = QDir(folder).filePath(QStringLiteral("safew_mass_send.json"));
  const mass_send_store::MassSendStore store(path);
  int next = 0;
  int reported = 0;
  int config = -1;  // the k of the last reported configuration
  for (int round = 0; round < rounds(); ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round << ", seed " << seed());
    const 子进程输出 out = 运行并杀死({"mass_send", path, QString::number(next)},
                                      QProcessEnvironment::systemEnvironment(), 随机时刻());
    reported += static_cast<int>(out.写入.size());
    const int last = std::max(next - 1, out.最后);
    if (last < 0) continue;
    for (const QString& file : {path, store.backup_file()}) {
      const json_file::读取结果 read = json_file::read(file);
      if (file == path || read.状态 != json_file::读取状态::缺失) {
        ASSERT_EQ(read.状态, json_file::读取状态::正常) << file.toStdString() << " is damaged";
      }
      QFile bytes(file);
      if (bytes.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(bytes.readAll().contains("crash-token"))
            << "a token in " << file.toStdString();
      }
    }
    std::set<QString> held;
    for (const auto& record : store.list_records(mass_send_records::MAX_MASS_SEND_RECORDS)) {
      held.insert(record.record_id);
    }
    int checked = 0;
    for (int k = last; k >= 0 && checked < mass_send_records::MAX_MASS_SEND_RECORDS - 1; --k) {
      if (崩溃写入::群发写配置(k)) continue;
      ++checked;
      EXPECT_EQ(held.count(崩溃写入::群发记录(k).record_id), 1u)
          << "reported record " << k << " is lost";
    }
    for (int k = last; k >= 0; --k) {
      if (崩溃写入::群发写配置(k)) {
        config = k;
        break;
      }
    }
    if (config >= 0) {
      int following = config + 1;
      while (!崩溃写入::群发写配置(following)) ++following;
      const mass_send_records::SafeWChannelConfig now = store.load_safew_config();
      // The token file and the document are two files: each holds the last
      // reported value or the one of the write that was cut off.
      EXPECT_TRUE(now.interval_ms == 崩溃写入::群发配置(config).interval_ms ||
                  now.interval_ms == 崩溃写入::群发配置(following).interval_ms)
          << "interval " << now.interval_ms << " after " << config;
      EXPECT_TRUE(now.bot_token == 崩溃写入::群发配置(config).bot_token ||
                  now.bot_token == 崩溃写入::群发配置(following).bot_token)
          << now.bot_token.toStdString() << " after " << config;
    }
    next = last + 1;
  }
  std::printf("mass send: %d rounds, %d writes reported\n", rounds(), reported);
}

// The mass-send queue: appends, claims and sends cut off at random. An item
// is claimed once in all the rounds (a restart never sends it again), a
// claimed item is never pending again, every reported item is still there
// while it is unfinished, and every reported send has its record.
TEST_F(崩溃测试, 群发队列认领) {
  const QString folder = test_runtime::fresh_dir(QStringLiteral("crash_mass_queue"));
  const QString path = QDir(folder).filePath(QStringLiteral("safew_mass_send.json"));
  const mass_send_store::MassSendStore store(path);
  using mass_send_records::QueueStatus;
  std::set<int> claimed;
  std::set<int> sent;
  int next = 0;
  for (int round = 0; round < rounds(); ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round << ", seed " << seed());
    const 子进程输出 out = 运行并杀死({"mass_queue", path, QString::number(next)},
                                      QProcessEnvironment::systemEnvironment(), 随机时刻());
    for (const auto& [kind, k] : out.事件) {
      if (kind == QLatin1String("claimed")) {
        EXPECT_TRUE(claimed.insert(k).second) << "item " << k << " was claimed twice";
      } else if (kind == QLatin1String("sent")) {
        sent.insert(k);
      }
    }
    next = std::max(next, out.最后 + 1);
    if (next == 0) continue;
    ASSERT_EQ(json_file::read(path).状态, json_file::读取状态::正常) << "the document is damaged";
    for (const int k : claimed) {
      const auto item = store.get_queue_item(崩溃写入::群发队列项(k).queue_id);
      if (item) {
        EXPECT_NE(item->status, QueueStatus::Pending) << "claimed item " << k << " is pending";
      }
    }
    for (int k = 0; k < next; ++k) {
      if (claimed.count(k) != 0) continue;
      // Reported and never claimed: unfinished, so never trimmed.
      ASSERT_TRUE(store.get_queue_item(崩溃写入::群发队列项(k).queue_id).has_value())
          << "reported item " << k << " is lost";
    }
    std::set<QString> records;
    for (const auto& record : store.list_records(mass_send_records::MAX_MASS_SEND_RECORDS)) {
      records.insert(record.record_id);
    }
    int checked = 0;
    for (auto it = sent.rbegin();
         it != sent.rend() && checked < mass_send_records::MAX_MASS_SEND_RECORDS - 1;
         ++it, ++checked) {
      EXPECT_EQ(records.count(QStringLiteral("crash-sent-%1").arg(*it)), 1u)
          << "the record of send " << *it << " is lost";
    }
  }
  std::printf("mass-send queue: %d rounds, %zu claims, %zu sends\n", rounds(), claimed.size(),
              sent.size());
}

// The payout store: every reported observation counts, at most the one cut
// off counts besides, and the fingerprint key stays the one the first write
// made (else an account's observations would be lost with it).
TEST_F(崩溃测试, 返奖观测存储) {
  const QString folder = test_runtime::fresh_dir(QStringLiteral("crash_payout"));
  const QString path = QDir(folder).filePath(QStringLiteral("返奖观测.json"));
  std::array<qint64, 返奖观测崩溃写入::键数> counted{};
  int next = 0;
  int reported = 0;
  for (int round = 0; round < rounds(); ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round << ", seed " << seed());
    const 子进程输出 out = 运行并杀死({"payout", path, QString::number(next)},
                                      QProcessEnvironment::systemEnvironment(), 随机时刻());
    std::array<qint64, 返奖观测崩溃写入::键数> written{};
    for (const auto& [k, kind] : out.写入) ++written[k % 返奖观测崩溃写入::键数];
    reported += static_cast<int>(out.写入.size());
    if (QFileInfo::exists(path)) {
      ASSERT_EQ(json_file::read(path).状态, json_file::读取状态::正常) << "the file is damaged";
    }
    const PayoutObservationStore store(path, 返奖观测崩溃写入::指纹文件(path));
    for (int j = 0; j < 返奖观测崩溃写入::键数; ++j) {
      const auto found = store.get(返奖观测崩溃写入::键(j));
      const qint64 now = found ? found->sample_count : 0;
      EXPECT_GE(now, counted[j] + written[j]) << "observations of key " << j << " are lost";
      EXPECT_LE(now, counted[j] + written[j] + 1) << "key " << j << " counts unreported writes";
      counted[j] = now;
    }
    next = std::max(next, out.最后 + 1);
  }
  std::printf("payout store: %d rounds, %d writes reported\n", rounds(), reported);
  清理残留(path);
}

// The script store's import: the script stays installed through every kill
// after its first reported import, as the version last reported or the one
// cut off, verified, with no staging folder left once the store is used.
TEST_F(崩溃测试, 脚本安装) {
  const QString folder = test_runtime::fresh_dir(QStringLiteral("crash_script"));
  const auto key = 脚本安装崩溃写入::造钥匙(folder);
  const QString installed = 脚本安装崩溃写入::安装目录(folder);
  int next = 0;
  int last = -1;
  for (int round = 0; round < rounds(); ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round << ", seed " << seed());
    const 子进程输出 out = 运行并杀死({"script_install", folder, QString::number(next)},
                                      QProcessEnvironment::systemEnvironment(), 随机时刻());
    last = std::max(last, out.最后);
    const ScriptPackageStore store(installed, key.trusted());
    const auto scripts = store.list_scripts();
    EXPECT_TRUE(store.list_script_load_errors().empty());
    EXPECT_EQ(QDir(installed).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
              scripts.empty() ? QStringList{} : QStringList{脚本安装崩溃写入::脚本编号})
        << "a staging folder stays";
    if (last < 0) {
      next = 0;
      continue;
    }
    ASSERT_EQ(scripts.size(), 1u) << "the installed script is lost after import " << last;
    QFile entry(QDir(installed).filePath(脚本安装崩溃写入::脚本编号 + QStringLiteral("/main.py")));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray body = entry.readAll();
    EXPECT_TRUE(body == 脚本安装崩溃写入::入口内容(last) ||
                body == 脚本安装崩溃写入::入口内容(last + 1))
        << "holds " << body.toStdString() << " after " << last;
    next = last + 1;
  }
  std::printf("script install: %d rounds, %d imports reported\n", rounds(), last + 1);
}

// The script store's delete: after every kill the script is installed whole
// (an import or a delete cut off) or gone, never half of it, and the first
// listing clears what the cut-off step left.
TEST_F(崩溃测试, 脚本删除) {
  const QString folder = test_runtime::fresh_dir(QStringLiteral("crash_script_delete"));
  const auto key = 脚本安装崩溃写入::造钥匙(folder);
  const QString installed = 脚本安装崩溃写入::安装目录(folder);
  int next = 0;
  int deletes = 0;
  int present = 0;
  for (int round = 0; round < rounds(); ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round << ", seed " << seed());
    const 子进程输出 out = 运行并杀死({"script_delete", folder, QString::number(next)},
                                      QProcessEnvironment::systemEnvironment(), 随机时刻());
    for (const auto& event : out.事件) deletes += event.first == QLatin1String("replaced") ? 1 : 0;
    const ScriptPackageStore store(installed, key.trusted());
    const auto scripts = store.list_scripts();
    EXPECT_TRUE(store.list_script_load_errors().empty()) << "a half-deleted script is listed";
    EXPECT_EQ(QDir(installed).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
              scripts.empty() ? QStringList{} : QStringList{脚本安装崩溃写入::脚本编号})
        << "a staging folder stays";
    present += scripts.empty() ? 0 : 1;
    next = std::max(next, out.最后 + 1);
  }
  std::printf("script delete: %d rounds, %d deletes reported, script present after %d\n", rounds(),
              deletes, present);
}

// The execution ledger: appends, merged in-flight marks and compactions cut
// off at random. After every kill, every reported record is there (hot or
// archived), no reported in-flight mark is lost, and every file is whole:
// only the journal's last line may be torn.
TEST_F(崩溃测试, 执行账本) {
  const QString folder = test_runtime::fresh_dir(QStringLiteral("crash_ledger"));
  std::set<int> saved;
  std::set<int> marked;
  int next = 0;
  int compactions = 0;
  for (int round = 0; round < rounds(); ++round) {
    SCOPED_TRACE(testing::Message() << "ledger round " << round << ", seed " << seed());
    const 子进程输出 out = 运行并杀死({"ledger", folder, QString::number(next)},
                                      QProcessEnvironment::systemEnvironment(), 随机时刻());
    for (const auto& [k, kind] : out.写入) {
      (kind == QLatin1String("marked") ? marked : saved).insert(k);
    }
    next = std::max(next, out.最后 + 1);

    BettingExecutionLedger ledger(账本崩溃写入::账本选项(folder));
    const QString snapshot = ledger.snapshot_path();
    if (QFileInfo::exists(snapshot)) {
      EXPECT_EQ(json_file::read(snapshot).状态, json_file::读取状态::正常) << "snapshot damaged";
    }
    const QDir archive(ledger.archive_folder());
    const QStringList batches = archive.entryList({QStringLiteral("*.json")}, QDir::Files);
    compactions = std::max(compactions, static_cast<int>(batches.size()) / 2);
    for (const QString& name : batches) {
      EXPECT_EQ(json_file::read(archive.filePath(name)).状态, json_file::读取状态::正常)
          << name.toStdString() << " is damaged";
    }
    QFile journal(ledger.journal_path());
    if (journal.open(QIODevice::ReadOnly)) {
      const QList<QByteArray> lines = journal.readAll().split('\n');
      for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_TRUE(json_file::parse(lines[i]).has_value()) << "journal line " << i << " is torn";
      }
    }

    std::map<QString, BettingExecutionLedgerRecord> all;
    for (const auto& record : ledger.load_all_records()) all[record.execution_id] = record;
    std::set<QString> hot;
    for (const auto& record : ledger.load_records()) {
      EXPECT_TRUE(hot.insert(record.execution_id).second) << "a record is twice in the ledger";
    }
    for (const int k : saved) {
      EXPECT_EQ(all.count(账本崩溃写入::记录编号(k)), 1u) << "reported record " << k << " is lost";
    }
    for (const int k : marked) {
      for (const QString& id : 账本崩溃写入::合并编号(k)) {
        ASSERT_EQ(all.count(id), 1u) << id.toStdString();
        EXPECT_NE(all[id].status, LedgerStatus::Prechecked)
            << "the in-flight mark of " << id.toStdString() << " is lost";
      }
    }
  }
  std::printf("ledger: %d rounds, %zu appends and %zu merged marks reported, %d archive batches\n",
              rounds(), saved.size(), marked.size(), compactions);
}

}  // namespace
