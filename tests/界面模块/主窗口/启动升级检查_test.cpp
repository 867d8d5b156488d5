/*
 * The startup update check is tested in three layers: the record of versions already prompted, the
 * text of the prompt, and the decision whether the start goes on. The record lives in a file named
 * by an environment variable, and the check takes its result from a function passed in, so no test
 * here asks a real service.
 */
#include "界面模块/主窗口/启动升级检查.h"

#include "support/test_runtime.h"
#include "应用版本.h"
#include "界面模块/通用组件/software_update_helper.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(升级提示记录, 读写与损坏文件) {
  const QString path = test_runtime::fresh_dir("prompt") + "/sub/软件升级提示.json";
  ScopedEnv env("VELQUA_UPDATE_PROMPT_FILE", " " + path + " ");
  EXPECT_EQ(升级提示记录文件路径(), path);
  EXPECT_FALSE(是否已经提示过版本("2.0"));  // no file yet
  记录已提示版本("  ");
  EXPECT_FALSE(QFile::exists(path));  // an empty version writes nothing
  记录已提示版本(" 2.0 ");
  EXPECT_TRUE(是否已经提示过版本("2.0"));
  EXPECT_TRUE(是否已经提示过版本(" 2.0  "));
  EXPECT_FALSE(是否已经提示过版本("2.1"));
  EXPECT_FALSE(是否已经提示过版本(""));
  // Three kinds of damage: valid JSON of the wrong shape, JSON that does not parse, and a number
  // where a string belongs. Each reads as "never prompted" instead of raising an error.
  for (const QByteArray& broken :
       {QByteArray("[\"2.0\"]"), QByteArray("{not json"), QByteArray("{\"latest_version\": 2}")}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(broken);
    file.close();
    EXPECT_FALSE(是否已经提示过版本("2.0")) << broken.toStdString();
  }
}

TEST(升级提示记录, 提示文本四行) {
  软件更新检查结果 r;
  r.latest_version = "2.0";
  r.download_url = "https://dl.example/a.exe";
  QStringList lines = 构造升级提示文本(r, true).split('\n');
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], QStringLiteral("当前版本：") + 当前软件版本);
  EXPECT_EQ(lines[1], QStringLiteral("最新版本：2.0"));
  EXPECT_EQ(lines[2], QStringLiteral("此版本已不再支持，可在软件内自动下载官方安装包并启动升级。"));
  EXPECT_EQ(lines[3], QStringLiteral("官网：") + 内置官方下载页面地址());
  r.download_url.clear();
  r.latest_version.clear();
  r.download_page_url = " https://www.example/dl ";
  lines = 构造升级提示文本(r, true).split('\n');
  EXPECT_EQ(lines[1], QStringLiteral("最新版本：未知"));
  EXPECT_EQ(lines[2], QStringLiteral("此版本已不再支持，请到官网升级后继续使用。"));
  EXPECT_EQ(lines[3], QStringLiteral("官网：https://www.example/dl"));
  EXPECT_EQ(构造升级提示文本(r, false).split('\n')[2],
            QStringLiteral("建议有空升级，不影响本次继续使用。"));
}

TEST(启动升级检查, 失败或无更新时继续启动有更新时不继续) {
  EXPECT_TRUE(启动前检查软件更新(
      []() -> 软件更新检查结果 { throw std::runtime_error("连接官方数据服务超时，请稍后重试"); }));
  EXPECT_TRUE(启动前检查软件更新([] { return 软件更新检查结果{}; }));
  // A declined optional update goes on; a declined forced one ends the start.
  QTimer closer;
  int closed = 0;
  QObject::connect(&closer, &QTimer::timeout, [&closed] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      dialog->reject();  // "退出软件"
      ++closed;
    }
  });
  // The check blocks in a modal dialog, so only a timer running in that dialog's own event loop
  // can answer it. Ticks without a dialog count nothing, which makes the count go to 1 and then 2,
  // one dialog for each call.
  closer.start(20);
  软件更新检查结果 optional;
  optional.update_available = true;
  EXPECT_TRUE(启动前检查软件更新([optional] { return optional; }));
  EXPECT_EQ(closed, 1);
  软件更新检查结果 forced = optional;
  forced.force_update = true;
  EXPECT_FALSE(启动前检查软件更新([forced] { return forced; }));
  EXPECT_EQ(closed, 2);
}
