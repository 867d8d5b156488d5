#pragma once

#include "common/错误类型.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <vector>

// The one error of the public draw collectors: a fixed Chinese kind and a text
// for the person who runs the collection. Its message is "kind：text" with
// nothing in between; the rate-limit test of the collection service reads it.
class 采集异常 : public 系统错误 {
 public:
  采集异常(const QString& 错误类型, const QString& 用户提示, std::exception_ptr 原始异常 = nullptr);

  const QString& 错误类型() const noexcept { return m_kind; }
  const QString& 用户提示() const noexcept { return m_hint; }
  std::exception_ptr 原始异常() const noexcept { return m_cause; }

 private:
  QString m_kind;
  QString m_hint;
  std::exception_ptr m_cause;
};

// The server answered with a status the collector treats as a failure.
class HTTP状态错误 : public 系统错误 {
 public:
  explicit HTTP状态错误(long status);
  long 状态码() const noexcept { return m_status; }

 private:
  long m_status;
};

// Any failure as a collection error, by the fixed rows: a collection error
// stays itself, HTTP statuses, time-outs, connection failures, broken JSON,
// other I/O failures, then the default kind. Outside texts are redacted with
// the secrets the caller knows. A time-out is never "网络异常".
采集异常 转换为采集异常(std::exception_ptr 错误,
                        const QString& 默认类型 = QStringLiteral("未知异常"),
                        const QStringList& 已知秘密 = {});

// The kind reported when every line failed: the highest priority among the
// lines' kinds, the earlier line on a tie. "密钥失效" counts only where the
// collector's lines carry a key.
QString 合并线路错误类型(const std::vector<采集异常>& 线路错误, bool 计入密钥失效);
