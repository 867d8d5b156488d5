#pragma once

#include "support/test_runtime.h"
#include "数据模块/桌面开奖查询服务.h"
#include "网络数据平台/数据库管理器.h"
#include "网络数据平台/数据模型.h"

#include <QDateTime>
#include <QStringList>

#include <memory>
#include <vector>

// A real draw database in a fresh folder, made the way start-up makes it,
// with a 5-digit (trx_ffc) and a 3-digit (pl3) lottery to fill. The path is
// the process default while the object lives, so pages built meanwhile read it.
class 测试开奖库 {
 public:
  explicit 测试开奖库(const QString& name = QStringLiteral("analysis"))
      : path(test_runtime::fresh_dir(name) + QStringLiteral("/d.sqlite3")),
        env("VELQUA_DATA_PLATFORM_DB_PATH", path),
        db(std::make_shared<数据库管理器>(std::nullopt, path)) {
    db->确保数据库已初始化();
  }

  // Draws oldest first, as digit strings ("38051"); issues count up from 1.
  void 写入(const QString& code, const QStringList& draws, int first = 1) const {
    std::vector<标准开奖记录> records;
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
    for (int i = 0; i < draws.size(); ++i) {
      QStringList digits;
      for (QChar c : draws[i]) {
        digits << QString(c);
      }
      const int n = first + i;
      records.emplace_back(code, QStringLiteral("20260101%1").arg(n, 4, 10, QLatin1Char('0')),
                           digits.join(QLatin1Char(',')),
                           start.addSecs(60LL * n).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                           QStringLiteral("测试"));
    }
    db->批量保存开奖记录(records);
  }

  // A query service over this database (made while the path is the default).
  std::shared_ptr<const 桌面开奖查询服务> 查询服务() const {
    return std::make_shared<const 桌面开奖查询服务>();
  }

  QString path;
  ScopedEnv env;
  std::shared_ptr<数据库管理器> db;
};

// n pseudo-random draws of `digits` digits, reproducible.
inline QStringList 生成开奖号码(int n, int digits, unsigned seed = 7) {
  QStringList out;
  unsigned x = seed;
  for (int i = 0; i < n; ++i) {
    QString draw;
    for (int d = 0; d < digits; ++d) {
      x = x * 1103515245u + 12345u;
      draw.append(QChar(u'0' + static_cast<char16_t>((x >> 16) % 10)));
    }
    out << draw;
  }
  return out;
}
