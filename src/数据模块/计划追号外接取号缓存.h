#pragma once

#include "数据模块/计划单模型.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <atomic>
#include <mutex>

// What outside tools read of the current plan: "计划追号_当前推荐号.txt"
// (the numbers, single blanks) and "计划追号_当前推荐号.json" (the plan's
// structured data, one compact line), both UTF-8 without a line end.
//
// The two files cannot be replaced in one step, so a plan's JSON names the
// text it belongs to: its last key "外接取号文本摘要" is the SHA-256
// (lower-case hex) of the text file's bytes, and the JSON is written after
// the text. The no-plan JSON goes with the empty text. A reader that finds
// the pair so is looking at one plan; otherwise it caught the pair between
// two writes (or after a kill there) and reads again.
struct 外接取号内容 {
  QByteArray 文本;
  QByteArray 结构;
  bool operator==(const 外接取号内容&) const = default;
};

// No plan: an empty text file and {"状态":"无计划"}.
外接取号内容 无计划外接取号内容();
// The display numbers (else the plan's number text) and the structured data.
外接取号内容 生成外接取号内容(const 标准计划单& plan, const QStringList& display_numbers,
                              const nlohmann::ordered_json& structured);
// Whether the JSON read belongs to the text read (the check a reader makes).
bool 外接取号内容成对(const QByteArray& 文本, const QByteArray& 结构);

// The two files, rewritten only when their content changes. A content is
// remembered only once its file was written, so a failed write is tried
// again by the next call. Both files are replaced whole (temporary file and
// rename): readers never see half a file.
class 计划追号外接取号缓存 {
 public:
  static QString 默认目录();
  explicit 计划追号外接取号缓存(QString folder = 默认目录());

  QString 文本路径() const;
  QString 结构路径() const;

  enum class 写入结果 { 无变化, 已写入, 失败 };

  // Any thread, one write at a time. On failure `error` gets the system's
  // reason.
  写入结果 写入(const 外接取号内容& content, QString* error = nullptr);

  // Background mode, in three steps: 登记后台写入 on the GUI thread takes a
  // token; 执行后台写入 on the worker writes unless a newer token was taken
  // (false when it was superseded or failed, logged); 后台写入完成 back on
  // the GUI thread remembers what was written.
  quint64 登记后台写入();
  bool 执行后台写入(quint64 token, const 外接取号内容& content);
  void 后台写入完成(const 外接取号内容& content, bool written);

 private:
  QString m_folder;
  // The contents last written; none until the first write succeeded.
  std::optional<QByteArray> m_last_text;
  std::optional<QByteArray> m_last_structure;
  std::atomic<quint64> m_token{0};
  std::mutex m_write_lock;
};
