/*
 * Sorts a failure into a category and answers with one fixed sentence for it. Only an
 * invalid-value error may speak with its own message, and only if that passes the display test,
 * which plain texts must pass too. The remaining overloads unwrap their argument and hand it to
 * the exception or text form; the operation-failure builders put the operation name in front of
 * the result.
 */
#include "common/用户提示转换器.h"

#include "common/错误类型.h"

#include <filesystem>
#include <system_error>

namespace {

// Matched with case, anywhere in the text. One hit refuses even a text with Chinese in it, such as
// "读取失败：Errno 2".
const char* const 技术关键词[] = {
    "Traceback",       "ModuleNotFoundError",     "ImportError", "HTTPError",
    "URLError",        "ConnectionResetError",    "WinError",    "Errno",
    "No module named", "object has no attribute",
};

const QString 组件缺失提示 =
    QStringLiteral("运行环境缺少必要组件，请先使用项目虚拟环境或重新安装依赖。");
const QString 组件加载失败提示 = QStringLiteral("功能组件加载失败，请检查项目文件是否完整。");
const QString 文件不存在提示 =
    QStringLiteral("没有找到需要的文件，请检查数据文件或资源文件是否存在。");
const QString 权限不足提示 =
    QStringLiteral("当前没有足够权限访问文件，请关闭占用文件的软件后再试。");
const QString 解码错误提示 = QStringLiteral("文件编码不兼容，请确认文本文件使用 UTF-8 编码。");
const QString 格式错误提示 = QStringLiteral("输入内容格式不正确，请检查后重新输入。");

bool 含中文(const QString& text) {
  for (const QChar ch : text) {
    const char16_t unit = ch.unicode();
    // Looks at single UTF-16 units, so Chinese punctuation and ideographs stored as surrogate
    // pairs do not count.
    if (unit >= 0x4E00 && unit <= 0x9FFF) {
      return true;
    }
  }
  return false;
}

// Operating-system errors are sorted by their code, like the program's own kinds.
std::optional<错误类别> 系统错误码类别(const std::error_code& code) {
  // Comparing with std::errc also matches a platform's own code when its error category maps that
  // code to the condition.
  if (code == std::errc::no_such_file_or_directory) {
    return 错误类别::文件不存在;
  }
  if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted) {
    return 错误类别::权限不足;
  }
  return std::nullopt;
}

错误类别 类别of(const std::exception& error) {
  if (const auto* own = dynamic_cast<const 系统错误*>(&error)) {
    return own->类别();
  }
  // std::filesystem::filesystem_error derives from std::system_error, so file errors arrive here
  // too. A code that is not sorted ends as 其他 and gets the caller's default hint.
  if (const auto* sys = dynamic_cast<const std::system_error*>(&error)) {
    if (auto category = 系统错误码类别(sys->code())) {
      return *category;
    }
  }
  return 错误类别::其他;
}

}  // namespace

bool 是否适合直接展示(const QString& 提示) {
  const QString text = 提示.trimmed();
  if (text.isEmpty() || !含中文(text)) {
    return false;
  }
  for (const char* keyword : 技术关键词) {
    if (text.contains(QLatin1StringView(keyword), Qt::CaseSensitive)) {
      return false;
    }
  }
  return true;
}

QString 转为用户提示(const std::exception& 异常, const QString& 默认提示) {
  switch (类别of(异常)) {
    case 错误类别::组件缺失:
      return 组件缺失提示;
    case 错误类别::组件加载失败:
      return 组件加载失败提示;
    case 错误类别::文件不存在:
      return 文件不存在提示;
    case 错误类别::权限不足:
      return 权限不足提示;
    case 错误类别::解码错误:
      return 解码错误提示;
    case 错误类别::无效值: {
      const QString message = QString::fromUtf8(异常.what()).trimmed();
      // A message that fails the test is replaced by the format hint, not by the caller's default.
      return 是否适合直接展示(message) ? message : 格式错误提示;
    }
    case 错误类别::其他:
      break;
  }
  return 默认提示;
}

QString 转为用户提示(const std::exception_ptr& 异常, const QString& 默认提示) {
  if (!异常) {
    return 默认提示;
  }
  try {
    // An exception_ptr can only be examined by throwing it again; anything not derived from
    // std::exception falls through to the default hint.
    std::rethrow_exception(异常);
  } catch (const std::exception& error) {
    return 转为用户提示(error, 默认提示);
  } catch (...) {
  }
  return 默认提示;
}

QString 转为用户提示(const QString& 异常, const QString& 默认提示) {
  const QString text = 异常.trimmed();
  return 是否适合直接展示(text) ? text : 默认提示;
}

QString 转为用户提示(const char* 异常, const QString& 默认提示) {
  if (异常 == nullptr) {
    return 默认提示;
  }
  return 转为用户提示(QString::fromUtf8(异常), 默认提示);
}

QString 转为用户提示(std::nullopt_t, const QString& 默认提示) { return 默认提示; }

namespace {
QString 拼接(const QString& 操作名称, const QString& 提示) {
  return 操作名称 + QStringLiteral("失败：") + 提示;
}
}  // namespace

QString 生成操作失败提示(const QString& 操作名称) { return 拼接(操作名称, 默认用户提示); }

QString 生成操作失败提示(const QString& 操作名称, const std::exception& 异常) {
  return 拼接(操作名称, 转为用户提示(异常));
}

QString 生成操作失败提示(const QString& 操作名称, const std::exception_ptr& 异常) {
  return 拼接(操作名称, 转为用户提示(异常));
}

QString 生成操作失败提示(const QString& 操作名称, const QString& 异常) {
  return 拼接(操作名称, 转为用户提示(异常));
}
