/*
 * Decides whether start-up goes on after an update check, and keeps a small JSON record of the
 * last version the user was told about. The check runs as a background task while a local event
 * loop holds the caller, and its outcome comes back through two callbacks that fill local
 * variables. An available update then goes through question, download and installer, with the
 * download page as the way out when no installer starts. Reading and writing the record share one
 * path function, so both use the same file.
 */
#include "界面模块/主窗口/启动升级检查.h"

#include "common/json_file.h"
#include "common/后台任务.h"
#include "platform/platform_folders.h"
#include "应用版本.h"
#include "日志模块/日志工具.h"
#include "界面模块/通用组件/software_update_helper.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>

#include <optional>

namespace {

日志器 升级日志() { return 获取日志器("主程序"); }

}  // namespace

bool 启动前检查软件更新(启动更新检查函数 check) {
  if (!check) {
    check = [] {
      return 软件更新客户端({std::nullopt, QStringLiteral("v1"), 4.0, 1})
          .检查软件更新(当前软件版本, 当前运行平台);
    };
  }
  // Stays empty when the check fails, which is how the code after the loop tells a failure from an
  // answer.
  std::optional<软件更新检查结果> result;
  QString failure;
  QObject context;
  QEventLoop loop;
  // The callbacks write to this function's locals by reference, which works because the function
  // stays in loop.exec() until one of them calls quit().
  后台任务::运行(
      &context, [check](const 取消令牌&) { return check(); },
      [&](const 软件更新检查结果& answer) {
        result = answer;
        loop.quit();
      },
      [&](std::exception_ptr error) {
        failure = 后台任务::失败文本(error, QStringLiteral("未知错误"));
        loop.quit();
      });
  loop.exec();
  if (!result) {
    升级日志()->warn("软件升级检查失败，继续启动：{}", failure);
    return true;
  }
  if (!result->update_available) {
    return true;
  }
  // A forced update always ends this start; an optional one only once the
  // installer took over ("不影响本次继续使用" is what the user was told).
  const bool handed_over = 执行启动前升级(*result, nullptr);
  return !result->force_update && !handed_over;
}

bool 执行启动前升级(const 软件更新检查结果& 检查结果, QWidget* parent) {
  // A false answer ends the flow here, before any download or page is opened.
  if (!confirm_force_update(parent, 检查结果)) {
    return false;
  }
  if (!检查结果.download_url.trimmed().isEmpty()) {
    if (const std::optional<QString> path = download_update_package_blocking(parent, 检查结果)) {
      if (launch_update_installer(parent, *path)) {
        return true;
      }
    }
  }
  // Reached with no download link, after a download without a path, or when the installer did not
  // start. The result is false because no installer took over.
  open_update_page(parent, 检查结果);
  return false;
}

QString 升级提示记录文件路径() {
  if (const std::optional<std::string> path =
          platform::environment_value("VELQUA_UPDATE_PROMPT_FILE")) {
    return QString::fromStdString(*path);
  }
  if (const std::optional<std::string> local = platform::local_app_data_dir()) {
    return QDir(QString::fromStdString(*local))
        .filePath(QStringLiteral("VelquaAI/软件升级提示.json"));
  }
  return QDir(QString::fromStdString(platform::home_dir()))
      .filePath(QStringLiteral(".velquaai/软件升级提示.json"));
}

bool 是否已经提示过版本(const QString& 最新版本) {
  const QString version = 最新版本.trimmed();
  if (version.isEmpty()) {
    return false;
  }
  QFile file(升级提示记录文件路径());
  if (!file.open(QIODevice::ReadOnly)) {
    return false;
  }
  const std::optional<json_file::ordered_json> record = json_file::parse(file.readAll());
  if (!record || !record->is_object()) {
    return false;
  }
  const auto it = record->find("latest_version");
  if (it == record->end() || !it->is_string()) {
    return false;
  }
  // Both sides are trimmed, so a stored "1.2.0 " still matches "1.2.0". A missing or unreadable
  // file, or one with another shape, has already counted as not yet prompted.
  return QString::fromStdString(it->get<std::string>()).trimmed() == version;
}

void 记录已提示版本(const QString& 最新版本) {
  const QString version = 最新版本.trimmed();
  if (version.isEmpty()) {
    return;
  }
  const QString path = 升级提示记录文件路径();
  QString error;
  // The folder is created first because the record may be written before it exists. If that step
  // fails, error is still empty and the log names the path instead.
  if (!QDir().mkpath(QFileInfo(path).absolutePath()) ||
      !json_file::write_atomic(path, {{"latest_version", version.toStdString()}}, &error)) {
    升级日志()->warn("记录软件升级提示失败：{}", error.isEmpty() ? path : error);
  }
}

QString 构造升级提示文本(const 软件更新检查结果& 检查结果, bool 是否强制) {
  const QString latest = 检查结果.latest_version.trimmed();
  QString third;
  if (是否强制) {
    third = QStringLiteral("此版本已不再支持，") +
            (检查结果.download_url.trimmed().isEmpty()
                 ? QStringLiteral("请到官网升级后继续使用。")
                 : QStringLiteral("可在软件内自动下载官方安装包并启动升级。"));
  } else {
    third = QStringLiteral("建议有空升级，不影响本次继续使用。");
  }
  const QString page = 检查结果.download_page_url.trimmed();
  return QStringList{
      QStringLiteral("当前版本：") + 当前软件版本,
      QStringLiteral("最新版本：") + (latest.isEmpty() ? QStringLiteral("未知") : latest), third,
      QStringLiteral("官网：") + (page.isEmpty() ? 内置官方下载页面地址() : page)}
      .join(QLatin1Char('\n'));
}
