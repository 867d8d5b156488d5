// The crash-kill tests' child: writes one store without pause and prints a
// line after every write that returned, until the parent kills it.
//
//   crash_kill_child draws    <database file> <first k>
//   crash_kill_child settings <ignored>       <first k>   (VELQUA_SETTINGS_FILE)
//   crash_kill_child kline    <settings file> <first k>
//   crash_kill_child schemes    <folder>      <first k>
//   crash_kill_child strategies <folder>      <first k>
//   crash_kill_child records    <folder>      <first k>   (the betting records file)
//   crash_kill_child external   <folder>      <first k>   (the outside-tool cache pair)
//   crash_kill_child mass_send  <document>    <first k>   (the mass-send store)
//   crash_kill_child mass_queue <document>    <first k>   (its queue: appends, claims, sends)
//   crash_kill_child payout     <file>        <first k>   (the payout observation store)
//   crash_kill_child script_install <folder>  <first k>   (the script store's import)
//   crash_kill_child script_delete <folder>   <first k>   (its import, then delete)
//   crash_kill_child ledger     <folder>      <first k>   (the execution ledger)
//   crash_kill_child hold_lock  <lock file>   <ignored>   (holds it until stdin ends)
//   crash_kill_child native   <trace file>    <signal>   (crashes with the signal)

#include "platform/instance_lock.h"
#include "platform/native_crash_trace.h"
#include "崩溃写入演员.h"
#include "数据模块/betting_record_persistence.h"
#include "数据模块/betting_strategy_store.h"
#include "数据模块/mass_send_store.h"
#include "数据模块/scheme_store.h"
#include "网络数据平台/数据库管理器.h"
#include "脚本安装崩溃写入.h"
#include "账本崩溃写入.h"
#include "返奖观测崩溃写入.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

namespace {

void 报告(const char* what, int k) {
  std::printf("%s %d\n", what, k);
  std::fflush(stdout);
}

int 写开奖库(const QString& path, int first) {
  数据库管理器 db(std::nullopt, path);
  db.确保数据库已初始化();
  报告("ready", first);
  for (int k = first;; ++k) {
    if (k % 3 == 2) {
      db.替换彩种开奖记录(崩溃写入::替换彩种, 崩溃写入::替换窗口(k));
      报告("replaced", k);
    } else {
      db.批量保存开奖记录(崩溃写入::批量(k));
      报告("saved", k);
    }
  }
}

int 写设置(int first) {
  报告("ready", first);
  for (int k = first;; ++k) {
    软件设置 value = 崩溃写入::设置(k);
    if (!保存软件设置(value)) {
      return 2;
    }
    报告("saved", k);
  }
}

int 写K线设置(const QString& path, int first) {
  报告("ready", first);
  for (int k = first;; ++k) {
    if (!保存趋势K线参数配置(崩溃写入::K线设置(k), path)) {
      return 2;
    }
    报告("saved", k);
  }
}

int 写方案(const QString& folder, int first) {
  scheme_store::SchemeStore store(folder);
  betting_scheme::BettingScheme shared;
  shared.scheme_id = 崩溃写入::共享方案编号;
  if (!store.get_scheme(shared.scheme_id)) store.create_scheme(shared);
  报告("ready", first);
  for (int k = first;; ++k) {
    betting_scheme::BettingScheme scheme = 崩溃写入::方案(k);
    store.create_scheme(scheme);
    store.update_scheme(崩溃写入::共享方案编号, [k](betting_scheme::BettingScheme& scheme) {
      scheme.scheme_name = 崩溃写入::共享方案名称(k);
    });
    报告("saved", k);
  }
}

int 写策略(const QString& folder, int first) {
  betting_strategy_store::BettingStrategyStore store(folder);
  报告("ready", first);
  for (int k = first;; ++k) {
    store.save_regular_strategy(崩溃写入::策略名称, 崩溃写入::策略倍数(k), true);
    报告("saved", k);
  }
}

// A session that took over the records file adds one record per save.
int 写投注记录(const QString& folder, int first) {
  namespace files = betting_record_persistence;
  std::vector<betting_engine_records::BetRecord> records =
      files::load_records(QDir(folder).filePath(files::LATEST_RECORDS_FILE_NAME), folder);
  报告("ready", first);
  for (int k = first;; ++k) {
    const QString id = 崩溃写入::投注记录编号(k);
    if (std::none_of(records.begin(), records.end(),
                     [&](const auto& record) { return record.record_id == id; })) {
      records.push_back(崩溃写入::投注记录(k));
    }
    bool archive_pending = false;
    if (!files::save_session_records(folder, records, QDateTime::currentDateTime(),
                                     archive_pending)) {
      return 2;
    }
    报告("saved", k);
  }
}

// Each start is a new page: its first write rewrites both files.
int 写外接取号(const QString& folder, int first) {
  计划追号外接取号缓存 cache(folder);
  报告("ready", first);
  for (int k = first;; ++k) {
    if (cache.写入(崩溃写入::外接取号(k)) == 计划追号外接取号缓存::写入结果::失败) return 2;
    报告("saved", k);
  }
}

int 写群发数据(const QString& document, int first) {
  const mass_send_store::MassSendStore store(document);
  报告("ready", first);
  for (int k = first;; ++k) {
    if (崩溃写入::群发写配置(k)) {
      store.save_safew_config(崩溃写入::群发配置(k));
    } else {
      store.append_record(崩溃写入::群发记录(k));
    }
    报告("saved", k);
  }
}

// A planner and a sender on one queue: each write appends item k, then the
// sender claims the oldest due item, records its send and closes it.
int 写群发队列(const QString& document, int first) {
  const mass_send_store::MassSendStore store(document);
  报告("ready", first);
  for (int k = first;; ++k) {
    // The write cut off before its report may have landed: never twice.
    const auto appended = 崩溃写入::群发队列项(k);
    if (k != first || !store.get_queue_item(appended.queue_id)) store.append_queue_item(appended);
    报告("saved", k);
    const auto due = store.next_due_queue_item();
    if (!due) continue;
    const int item = 崩溃写入::群发队列序号(due->queue_id);
    if (!store.claim_queue_item(due->queue_id)) continue;
    报告("claimed", item);
    mass_send_records::MassSendRecord record = 崩溃写入::群发记录(item);
    record.record_id = QStringLiteral("crash-sent-%1").arg(item);
    record.status = mass_send_records::RecordStatus::Success;
    store.append_record(record);
    mass_send_store::QueueItemPatch patch;
    patch.status = mass_send_records::QueueStatus::Success;
    patch.sent_record_id = record.record_id;
    if (store.update_queue_item(due->queue_id, patch, {mass_send_records::QueueStatus::Sending})) {
      报告("sent", item);
    }
  }
}

int 写返奖观测(const QString& file, int first) {
  PayoutObservationStore store(file, 返奖观测崩溃写入::指纹文件(file));
  报告("ready", first);
  for (int k = first;; ++k) {
    store.record(返奖观测崩溃写入::键(k), QStringLiteral("2"), 返奖观测崩溃写入::返奖(k));
    报告("saved", k);
  }
}

// Imports the one script again and again; the parent made the key.
int 写脚本安装(const QString& folder, int first) {
  const auto key = 脚本安装崩溃写入::钥匙(folder);
  const ScriptPackageStore store(脚本安装崩溃写入::安装目录(folder), key.trusted());
  const QString package = QDir(folder).filePath(QStringLiteral("incoming.vqscript"));
  报告("ready", first);
  for (int k = first;; ++k) {
    script_package_fixture::write_package(package, 脚本安装崩溃写入::文件(k), key);
    store.import_package(package);
    报告("saved", k);
  }
}

// Imports a script of many members and deletes it again, reporting each.
int 写脚本删除(const QString& folder, int first) {
  const auto key = 脚本安装崩溃写入::钥匙(folder);
  const ScriptPackageStore store(脚本安装崩溃写入::安装目录(folder), key.trusted());
  const QString package = QDir(folder).filePath(QStringLiteral("incoming.vqscript"));
  报告("ready", first);
  for (int k = first;; ++k) {
    script_package_fixture::write_package(package, 脚本安装崩溃写入::多成员文件(k), key);
    store.import_package(package);
    报告("saved", k);
    store.delete_script(脚本安装崩溃写入::脚本编号);
    报告("replaced", k);
  }
}

// Appends and merged in-flight marks; compaction runs as the hot part grows.
int 写执行账本(const QString& folder, int first) {
  BettingExecutionLedger ledger(账本崩溃写入::账本选项(folder));
  ledger.load_records();
  报告("ready", first);
  for (int k = first;; ++k) {
    if (账本崩溃写入::是合并写入(k)) {
      报告(账本崩溃写入::合并写入(ledger, k) ? "marked" : "skipped", k);
      continue;
    }
    const auto result = ledger.append_record(账本崩溃写入::记录(k));
    // Appended before the kill that kept it from being reported: it is there.
    if (!result.success && !result.duplicate_record) return 2;
    报告("saved", k);
  }
}

// Another program that holds the store's lock file until its input ends.
int 占用锁(const QString& lock_file) {
  const auto lock =
      platform::instance_lock::try_acquire(QFile::encodeName(lock_file).toStdString());
  if (!lock) return 2;
  报告("ready", 0);
  while (std::getchar() != EOF) {
  }
  return 0;
}

// A real invalid write; the undefined-behaviour check of a sanitizer build
// would otherwise end the process before the fault reaches the handler.
__attribute__((no_sanitize("undefined"))) void 写空指针() {
  volatile int* nowhere = nullptr;
  *nowhere = 1;
}

// Enables the crash trace, starts a second, waiting thread and dies of the signal.
[[noreturn]] void 原生崩溃(const QString& trace, int signal) {
  if (!platform::启用原生崩溃诊断(trace.toStdString())) {
    std::exit(2);
  }
  std::atomic<bool> started{false};
  std::thread waiter([&started] {
    started = true;
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  });
  while (!started) std::this_thread::yield();
  报告("ready", signal);
  if (signal == SIGSEGV) {
    写空指针();
  }
  std::raise(signal);
  std::abort();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr,
                 "usage: crash_kill_child "
                 "draws|settings|kline|schemes|strategies|records|external|mass_send|mass_queue|"
                 "payout|script_install|script_delete|ledger|hold_lock|native "
                 "PATH FIRST\n");
    return 64;
  }
  const QString store = QString::fromLocal8Bit(argv[1]);
  const QString path = QString::fromLocal8Bit(argv[2]);
  const int first = QString::fromLocal8Bit(argv[3]).toInt();
  try {
    if (store == QLatin1String("draws")) return 写开奖库(path, first);
    if (store == QLatin1String("settings")) return 写设置(first);
    if (store == QLatin1String("kline")) return 写K线设置(path, first);
    if (store == QLatin1String("schemes")) return 写方案(path, first);
    if (store == QLatin1String("strategies")) return 写策略(path, first);
    if (store == QLatin1String("records")) return 写投注记录(path, first);
    if (store == QLatin1String("external")) return 写外接取号(path, first);
    if (store == QLatin1String("mass_send")) return 写群发数据(path, first);
    if (store == QLatin1String("mass_queue")) return 写群发队列(path, first);
    if (store == QLatin1String("payout")) return 写返奖观测(path, first);
    if (store == QLatin1String("script_install")) return 写脚本安装(path, first);
    if (store == QLatin1String("script_delete")) return 写脚本删除(path, first);
    if (store == QLatin1String("ledger")) return 写执行账本(path, first);
    if (store == QLatin1String("hold_lock")) return 占用锁(path);
    if (store == QLatin1String("native")) 原生崩溃(path, first);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "crash_kill_child: %s\n", error.what());
    return 3;
  }
  return 64;
}
