#pragma once

#include "common/取消令牌.h"

#include <QString>
#include <QStringList>

#include <functional>

// Downloading the installer of a new version and handing over to it. No
// widgets here: the dialogs around these steps live in the interface.

inline constexpr qint64 DOWNLOAD_CHUNK_SIZE_BYTES = 65536;
inline constexpr double 升级下载超时秒 = 90.0;

// The address made requestable: path and query re-encoded in UTF-8 (a
// percent-escaped or Chinese file name both work), scheme, host and
// fragment kept.
QString quote_url_for_request(const QString& url);

// The installer's file name: the address's last path segment when it is an
// ".exe", else "velqua-ai-desktop-<version>-setup.exe".
QString 升级安装包文件名(const QString& download_url, const QString& latest_version);

// <temp>/VelquaAI/updates and <temp>/VelquaAI/setup-launcher.
QString 升级下载目录();
QString 升级启动器目录();

// Received and total bytes (total 0 when the server gives no size).
using 升级下载进度 = std::function<void(qint64 received, qint64 total)>;

// Downloads to "<name>.download" in the folder, checks the SHA-256 and only
// then renames it to the installer name; returns that path. Fails with
// 无效值错误 carrying the user's sentence; a mismatching or unverifiable
// file never reaches the installer name. A cancelled token stops the
// transfer (任务已取消) and the partial file is removed.
QString 下载升级安装包(const QString& download_url, const QString& expected_sha256,
                       const QString& latest_version, const 升级下载进度& progress,
                       const 取消令牌& cancel, const QString& folder = 升级下载目录());

// The installer is started directly (no script is built from its path)
// with "--online-upgrade --wait-parent-pid <pid>": it waits for this
// process to end before it replaces any file.
QStringList 升级安装程序参数(qint64 pid);
