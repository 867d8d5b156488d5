#pragma once

#include "数据模块/betting_scheme.h"
#include "数据模块/开奖数据行.h"

#include <QLatin1Char>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The many-scheme simulated run that the page's heartbeat measurement and
// its benchmark both drive: two-star schemes at a fixed stake with numbers
// spread by their index, and draws whose digits follow from their issue.
namespace 五十方案运行夹具 {

inline betting_scheme::BettingScheme 方案(int index, const QString& lottery) {
  betting_scheme::BettingScheme s;
  s.scheme_name = QStringLiteral("方案%1").arg(index);
  s.lottery_code = lottery;
  s.enabled = true;
  s.status = betting_scheme::SchemeStatus::Enabled;
  s.template_id = QStringLiteral("直选大底");
  s.star_level = 2;
  s.position_index_list = {0, 1};
  s.recommended_numbers = QStringLiteral("%1 %2")
                              .arg(index % 100, 2, 10, QLatin1Char('0'))
                              .arg((index * 7) % 100, 2, 10, QLatin1Char('0'));
  s.execution_numbers = s.recommended_numbers;
  s.bet_count = 2;
  s.betting_method = QStringLiteral("固定金额");
  return s;
}

inline 桌面开奖记录行 开奖行(int issue) {
  桌面开奖记录行 r;
  r.期号 = QString::number(issue);
  QStringList digits;
  for (int d = 0; d < 5; ++d) digits << QString::number((issue * (d + 3) + d) % 10);
  r.开奖号码 = digits.join(QLatin1Char(' '));
  return r;
}

// The draw database as the page reads it, in memory: `count` issues, the
// newest first; a new issue goes in front (the oldest leaves) while the
// engine may be reading.
class 内存开奖 {
 public:
  内存开奖(int first_issue, int count)
      : m_next(first_issue), m_count(static_cast<std::size_t>(count)) {
    for (int i = 0; i < count; ++i) 新开一期();
  }
  void 新开一期() {
    std::lock_guard guard(m_shared->lock);
    m_shared->rows.insert(m_shared->rows.begin(), 开奖行(m_next++));
    if (m_shared->rows.size() > m_count) m_shared->rows.pop_back();
  }
  // What the page's draw callback gives: the newest `limit` rows.
  std::function<std::shared_ptr<const std::vector<桌面开奖记录行>>(const QString&, int)> 读取()
      const {
    return [shared = m_shared](const QString&, int limit) {
      std::lock_guard guard(shared->lock);
      return std::make_shared<const std::vector<桌面开奖记录行>>(
          shared->rows.begin(),
          shared->rows.begin() + std::min<std::size_t>(shared->rows.size(), limit));
    };
  }

 private:
  struct Shared {
    std::mutex lock;
    std::vector<桌面开奖记录行> rows;
  };
  std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
  int m_next;
  std::size_t m_count;
};

}  // namespace 五十方案运行夹具
