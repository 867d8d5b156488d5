#pragma once

#include "common/错误类型.h"

#include <QString>
#include <QStringList>

// The verdict of a candidate source check and the failure every check raises;
// shared by the checks and the request layer under them.

enum class 候选验收状态 { 通过, 跳过, 失败 };
// "候选通过", "候选跳过", "候选失败".
QString 候选验收状态文本(候选验收状态 状态);

struct CandidateSourceValidationResult {
  QString lottery_code;
  QString source_name;
  候选验收状态 status = 候选验收状态::失败;
  QString issue;            // block number, draw id or candle open time
  QStringList raw_numbers;  // block hash, drawn numbers or candle values
  QString raw_time;
  QString detail;
  QString request_url;
  bool needs_mapping_confirmation = true;

  bool passed() const { return status == 候选验收状态::通过; }
  QString status_text() const { return 候选验收状态文本(status); }
};

// Every failure of a check: a Chinese sentence, or the transport's own text
// ("HTTP Error 429: Too Many Requests", "timed out (...)"), already redacted.
class 候选来源验收错误 : public 系统错误 {
 public:
  explicit 候选来源验收错误(const QString& text) : 系统错误(text) {}
};
