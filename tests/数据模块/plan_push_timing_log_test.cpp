/*
 * Checks an append-only JSONL event log through the file it leaves on disk. Events go in through
 * the append call, and the helper below reads the lines back for parsing. One test covers the
 * shape of a single line, the other the trimming of a log that has grown too large. Each test
 * works in its own fresh directory, so line counts start from zero.
 */
#include "数据模块/plan_push_timing_log.h"

#include "common/json_file.h"
#include "support/test_runtime.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace plan_push_timing_log_test {

// A log that cannot be opened gives an empty list, just like an empty one. Skipping empty parts
// keeps the final newline from counting as a line.
QStringList 行(const QString& folder) {
  QFile file(QDir(folder).filePath(QStringLiteral("safew_mass_send_timing.jsonl")));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

TEST(计划群发计时日志, 每个事件追加一行紧凑JSON字段按给定顺序) {
  const QString folder = test_runtime::fresh_dir(QStringLiteral("timing_order"));
  plan_push_timing_log::append_timing_event(QStringLiteral(" draw_refresh_detected "),
                                            {{"lottery_code", "hash_3fc"},
                                             {"issue", "202607010102"},
                                             {" ", "dropped"},
                                             {"delay_ms", 2400}},
                                            folder);
  // A blank event name must write nothing, which is why one line is expected after two calls.
  plan_push_timing_log::append_timing_event(QStringLiteral("  "), {{"x", 1}}, folder);
  const QStringList lines = 行(folder);
  ASSERT_EQ(lines.size(), 1);
  // None of the values holds a comma followed by a space, so finding one would mean padded
  // separators.
  EXPECT_FALSE(lines[0].contains(u", ")) << lines[0].toStdString();
  const auto line = json_file::parse(lines[0].toUtf8());
  ASSERT_TRUE(line);
  std::vector<std::string> keys;
  for (const auto& [key, value] : line->items()) keys.push_back(key);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"created_at", "event", "lottery_code", "issue", "delay_ms"}));
  EXPECT_EQ((*line)["event"], "draw_refresh_detected");
}

TEST(计划群发计时日志, 超过1MiB后只留最后500行) {
  const QString folder = test_runtime::fresh_dir(QStringLiteral("timing_trim"));
  // About 1.9 kB a line: the log passes 1 MiB after some 550 lines.
  const std::string padding(1900, 'x');
  constexpr int 条数 = 600;
  for (int i = 0; i < 条数; ++i) {
    plan_push_timing_log::append_timing_event(QStringLiteral("e"), {{"i", i}, {"pad", padding}},
                                              folder);
  }
  const QStringList lines = 行(folder);
  // The count is a range because lines appended after a trim pile up on top of the kept ones.
  ASSERT_GE(lines.size(), plan_push_timing_log::保留行数);
  ASSERT_LT(lines.size(), 条数);
  // The newest lines, in order, without a gap.
  for (qsizetype k = 0; k < lines.size(); ++k) {
    const auto line = json_file::parse(lines[k].toUtf8());
    ASSERT_TRUE(line);
    EXPECT_EQ((*line)["i"], 条数 - lines.size() + k);
  }
}

}  // namespace plan_push_timing_log_test
