#pragma once

#include "support/test_runtime.h"
#include "网络数据平台/数据库管理器.h"

#include <gtest/gtest.h>

#include <QStringList>

// A fresh draw database file per test, initialised, with helpers to make
// records and read tables back directly.
class 开奖库测试 : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = test_runtime::fresh_dir(QStringLiteral("drawdb"));
    path = folder + QStringLiteral("/lottery.sqlite3");
    manager.emplace(std::nullopt, path);
    manager->初始化数据库();
  }
  void TearDown() override { clear_draw_source_override(); }

  static 标准开奖记录 记录(const QString& issue, const QString& number,
                           const QString& code = QStringLiteral("trx_ffc"),
                           const QString& source = QStringLiteral("多趣统计"),
                           const QString& time = QString()) {
    return 标准开奖记录(code, issue, number, time, source);
  }

  // First column of the first row, as text (empty when there is none).
  QString 查询文本(const std::string& sql) const {
    sqlite::Connection connection = manager->连接();
    sqlite::Statement& statement = connection.prepare(sql);
    return statement.step() ? statement.text(0) : QString();
  }
  qint64 查询数量(const std::string& sql) const {
    sqlite::Connection connection = manager->连接();
    return connection.scalar_int(sql);
  }
  // Every row's columns joined by "|".
  QStringList 查询行(const std::string& sql) const {
    sqlite::Connection connection = manager->连接();
    sqlite::Statement& statement = connection.prepare(sql);
    QStringList rows;
    while (statement.step()) {
      QStringList cells;
      for (int i = 0; i < statement.column_count(); ++i) {
        cells << statement.text(i);
      }
      rows << cells.join(QLatin1Char('|'));
    }
    return rows;
  }

  QString folder;
  QString path;
  std::optional<数据库管理器> manager;
};
