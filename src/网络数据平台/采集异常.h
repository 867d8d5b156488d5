#pragma once

#include "common/错误类型.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <vector>

// The fixed kinds of a collection error; the words are the ones shown and
// stored (the download audit's error kind).
enum class 采集错误种类 {
  接口限流,
  密钥失效,
  网络超时,
  来源服务异常,
  网络异常,
  返回格式错误,
  数据解析失败,
  空数据,
  配置缺失,
  来源返回失败,
  来源未实现,
  来源拒绝访问,
  登录失败,
  历史接口未生效,
  客户端采集失败,
  未知异常,
};
QString 采集错误种类文本(采集错误种类 kind);

// The one error of the public draw collectors: a fixed kind and a text for
// the person who runs the collection. Its message is "kind：text" with
// nothing in between; the rate-limit test of the collection service reads it.
class 采集异常 : public 系统错误 {
 public:
  采集异常(采集错误种类 种类, const QString& 用户提示, std::exception_ptr 原始异常 = nullptr);

  采集错误种类 种类() const noexcept { return m_kind; }
  // The kind's word.
  QString 错误类型() const { return 采集错误种类文本(m_kind); }
  const QString& 用户提示() const noexcept { return m_hint; }
  std::exception_ptr 原始异常() const noexcept { return m_cause; }

 private:
  采集错误种类 m_kind;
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
采集异常 转换为采集异常(std::exception_ptr 错误, 采集错误种类 默认种类 = 采集错误种类::未知异常,
                        const QStringList& 已知秘密 = {});

// The kind reported when every line failed: the highest priority among the
// lines' kinds, the earlier line on a tie. "密钥失效" counts only where the
// collector's lines carry a key.
采集错误种类 合并线路错误类型(const std::vector<采集异常>& 线路错误, bool 计入密钥失效);
