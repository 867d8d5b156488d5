#pragma once

#include "数据模块/script_package_fixture.h"
#include "数据模块/script_package_store.h"

#include <QDir>

// The script store's crash-kill writes, shared by the child and the parent:
// write k imports the one script "crash_script" once more, its entry module
// returning k, signed with the key the parent made in the folder.
namespace 脚本安装崩溃写入 {

inline const QString 脚本编号 = QStringLiteral("crash_script");
inline const QString 钥匙编号 = QStringLiteral("crash-key");

inline QString 安装目录(const QString& folder) {
  return QDir(folder).filePath(QStringLiteral("installed"));
}

// Made once by the parent before the first child starts.
inline script_package_fixture::TestKey 造钥匙(const QString& folder) {
  return script_package_fixture::make_key(folder, 钥匙编号);
}

inline script_package_fixture::TestKey 钥匙(const QString& folder) {
  const QString path = QDir(folder).filePath(钥匙编号 + QStringLiteral(".pem"));
  return {钥匙编号, path, script_signature::public_key_base64(path)};
}

inline QByteArray 入口内容(int k) {
  return QByteArrayLiteral("def run(context):\n    return {'k': ") + QByteArray::number(k) +
         QByteArrayLiteral("}\n");
}

inline std::vector<script_signature::ScriptFile> 文件(int k) {
  auto files = script_package_fixture::simple_script(脚本编号, {});
  for (auto& file : files) {
    if (file.name == QLatin1String("main.py")) file.content = 入口内容(k);
  }
  // A few more members, so a cut-off import has something to stage.
  for (int i = 0; i < 6; ++i) {
    files.push_back({QStringLiteral("data/part%1.txt").arg(i), QByteArray(4096, char('a' + i))});
  }
  return files;
}

// Many small members, so that removing them takes long enough for a kill
// to land in the middle.
inline std::vector<script_signature::ScriptFile> 多成员文件(int k) {
  auto files = 文件(k);
  for (int i = 0; i < 400; ++i) {
    files.push_back({QStringLiteral("data/many/m%1.txt").arg(i), QByteArray::number(i)});
  }
  return files;
}

}  // namespace 脚本安装崩溃写入
