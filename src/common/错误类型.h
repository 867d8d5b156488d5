#pragma once

#include <QString>

#include <stdexcept>
#include <string>

// One exception hierarchy for the whole program. Each kind carries the failure
// category that decides which sentence the user sees (see 用户提示转换器).
enum class 错误类别 {
  其他,          // anything without a better category
  组件缺失,      // a required runtime component is missing
  组件加载失败,  // any other failure to load a component
  文件不存在,
  权限不足,
  解码错误,  // text decoding; also an invalid value, tested first
  无效值,    // validation errors whose message is a complete Chinese sentence
};

class 系统错误 : public std::runtime_error {
 public:
  explicit 系统错误(const QString& message, 错误类别 category = 错误类别::其他);

  错误类别 类别() const noexcept { return m_category; }
  QString 消息() const { return QString::fromUtf8(what()); }

 private:
  错误类别 m_category;
};

class 无效值错误 : public 系统错误 {
 public:
  explicit 无效值错误(const QString& message, 错误类别 category = 错误类别::无效值)
      : 系统错误(message, category) {}
};

class 解码错误 : public 无效值错误 {
 public:
  explicit 解码错误(const QString& message) : 无效值错误(message, 错误类别::解码错误) {}
};

class 文件不存在错误 : public 系统错误 {
 public:
  explicit 文件不存在错误(const QString& message) : 系统错误(message, 错误类别::文件不存在) {}
};

class 权限错误 : public 系统错误 {
 public:
  explicit 权限错误(const QString& message) : 系统错误(message, 错误类别::权限不足) {}
};

class 组件缺失错误 : public 系统错误 {
 public:
  explicit 组件缺失错误(const QString& message) : 系统错误(message, 错误类别::组件缺失) {}
};

class 组件加载错误 : public 系统错误 {
 public:
  explicit 组件加载错误(const QString& message) : 系统错误(message, 错误类别::组件加载失败) {}
};
