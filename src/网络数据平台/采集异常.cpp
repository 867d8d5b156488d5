/*
 * Brings the different failures of a collection run into one type, 采集异常, made of a kind, a hint
 * for the user and the original exception. 转换为采集异常 sorts a caught exception by its type and, for
 * HTTP errors, by status. 合并线路错误类型 then reduces the errors of several lines to the one kind worth
 * reporting.
 */
#include "网络数据平台/采集异常.h"

#include "common/敏感信息脱敏.h"
#include "网络数据平台/HTTP客户端.h"

#include <nlohmann/json.hpp>

#include <ios>
#include <optional>
#include <system_error>

// 未知异常 shares the final return with values outside the enumeration, so there is always a text.
QString 采集错误种类文本(采集错误种类 kind) {
  switch (kind) {
    case 采集错误种类::接口限流:
      return QStringLiteral("接口限流");
    case 采集错误种类::密钥失效:
      return QStringLiteral("密钥失效");
    case 采集错误种类::网络超时:
      return QStringLiteral("网络超时");
    case 采集错误种类::来源服务异常:
      return QStringLiteral("来源服务异常");
    case 采集错误种类::网络异常:
      return QStringLiteral("网络异常");
    case 采集错误种类::返回格式错误:
      return QStringLiteral("返回格式错误");
    case 采集错误种类::数据解析失败:
      return QStringLiteral("数据解析失败");
    case 采集错误种类::空数据:
      return QStringLiteral("空数据");
    case 采集错误种类::配置缺失:
      return QStringLiteral("配置缺失");
    case 采集错误种类::来源返回失败:
      return QStringLiteral("来源返回失败");
    case 采集错误种类::来源未实现:
      return QStringLiteral("来源未实现");
    case 采集错误种类::来源拒绝访问:
      return QStringLiteral("来源拒绝访问");
    case 采集错误种类::登录失败:
      return QStringLiteral("登录失败");
    case 采集错误种类::历史接口未生效:
      return QStringLiteral("历史接口未生效");
    case 采集错误种类::客户端采集失败:
      return QStringLiteral("客户端采集失败");
    case 采集错误种类::未知异常:
      break;
  }
  return QStringLiteral("未知异常");
}

// The base message joins kind and hint, as in "接口限流：…", while the hint is also kept alone.
采集异常::采集异常(采集错误种类 种类, const QString& 用户提示, std::exception_ptr 原始异常)
    : 系统错误(采集错误种类文本(种类) + QStringLiteral("：") + 用户提示),
      m_kind(种类),
      m_hint(用户提示),
      m_cause(std::move(原始异常)) {}

HTTP状态错误::HTTP状态错误(long status)
    : 系统错误(QStringLiteral("HTTP %1").arg(status)), m_status(status) {}

namespace {

// 429, 401, 403 and 5xx have their own kinds; what is left, such as 404, counts as a network
// failure with its number in the hint.
采集异常 status_error(long status, const std::exception_ptr& cause) {
  if (status == 429) {
    return {采集错误种类::接口限流, QStringLiteral("数据来源提示请求过于频繁，请降低采集频率"),
            cause};
  }
  if (status == 401 || status == 403) {
    return {采集错误种类::密钥失效,
            QStringLiteral("数据来源拒绝访问，请检查账号、token 或接口密钥"), cause};
  }
  if (status >= 500 && status <= 599) {
    return {采集错误种类::来源服务异常,
            QStringLiteral("数据来源服务器异常，HTTP 状态码 %1").arg(status), cause};
  }
  return {采集错误种类::网络异常, QStringLiteral("请求数据来源失败，HTTP 状态码 %1").arg(status),
          cause};
}

采集异常 timeout_error(const std::exception_ptr& cause) {
  return {采集错误种类::网络超时, QStringLiteral("请求数据来源超时，请稍后重试或检查网络"), cause};
}

}  // namespace

采集异常 转换为采集异常(std::exception_ptr 错误, 采集错误种类 默认种类,
                        const QStringList& 已知秘密) {
  const 采集错误种类 fallback_kind = 默认种类;
  if (!错误) {
    return {fallback_kind, QStringLiteral("采集过程出现未知问题")};
  }
  // Rethrowing lets the catch clauses choose by the exception's real type. Their order matters:
  // std::exception would take the specific types if it stood earlier. A 采集异常 is returned as it is,
  // so converting twice adds no second wrapping.
  try {
    std::rethrow_exception(错误);
  } catch (const 采集异常& error) {
    return error;
  } catch (const HTTP状态错误& error) {
    return status_error(error.状态码(), 错误);
  } catch (const 网络请求错误& error) {
    if (error.类别() == 网络故障类别::超时) {
      return timeout_error(错误);
    }
    QString reason = error.原因文本();
    if (reason.isEmpty()) {
      reason = error.消息();
    }
    // A time-out reported under another category is still recognised by its text.
    if (reason.contains(QStringLiteral("timed out"), Qt::CaseInsensitive)) {
      return timeout_error(错误);
    }
    return {采集错误种类::网络异常,
            QStringLiteral("无法连接数据来源：") + 脱敏文本(reason, 已知秘密), 错误};
  } catch (const nlohmann::json::parse_error&) {
    return {采集错误种类::返回格式错误,
            QStringLiteral("数据来源返回内容不是合法 JSON，暂时不能解析"), 错误};
  } catch (const 响应正文错误& error) {
    return {采集错误种类::网络异常,
            QStringLiteral("网络请求失败：") + 脱敏文本(error.消息(), 已知秘密), 错误};
  } catch (const std::system_error& error) {
    return {采集错误种类::网络异常,
            QStringLiteral("网络请求失败：") + 脱敏文本(QString::fromUtf8(error.what()), 已知秘密),
            错误};
  } catch (const std::exception& error) {
    // Unrecognised exceptions keep the caller's default kind, and their text passes through 脱敏文本
    // with the known secrets before it becomes a hint.
    const QString text = 脱敏文本(QString::fromUtf8(error.what()).trimmed(), 已知秘密);
    return {fallback_kind, text.isEmpty() ? QStringLiteral("采集过程出现未知问题") : text, 错误};
  } catch (...) {
    return {fallback_kind, QStringLiteral("采集过程出现未知问题"), 错误};
  }
}

// The highest priority wins: 空数据 (0), 网络异常 (60) and 网络超时 (80) give 网络超时. Without 计入密钥失效, 密钥失效
// falls to 0 and loses even to 返回格式错误 (50).
采集错误种类 合并线路错误类型(const std::vector<采集异常>& 线路错误, bool 计入密钥失效) {
  auto priority = [&](采集错误种类 kind) {
    switch (kind) {
      case 采集错误种类::接口限流:
        return 100;
      case 采集错误种类::密钥失效:
        return 计入密钥失效 ? 90 : 0;
      case 采集错误种类::网络超时:
        return 80;
      case 采集错误种类::来源服务异常:
        return 70;
      case 采集错误种类::网络异常:
        return 60;
      case 采集错误种类::返回格式错误:
        return 50;
      default:
        return 0;
    }
  };
  std::optional<采集错误种类> best;
  // Starting below 0 lets a kind of priority 0 win when nothing ranks higher. Equal priorities
  // keep the earlier error, and an empty list gives 未知异常.
  int best_priority = -1;
  for (const 采集异常& error : 线路错误) {
    const int p = priority(error.种类());
    if (p > best_priority) {
      best = error.种类();
      best_priority = p;
    }
  }
  return best.value_or(采集错误种类::未知异常);
}
