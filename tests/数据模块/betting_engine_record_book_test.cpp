// The book remembers the issues a scheme judged as a window of the latest
// judgements, an issue once for each record of it judged: an issue judged
// twice stays judged until both judgements have left the window.
#include "数据模块/betting_engine_record_book.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

namespace betting_engine_record_book_test {

using betting_engine_record_book::EngineRecordBook;

constexpr std::size_t kWindow = 2000;

TEST(betting_engine_record_book, 判定过的期按最近的判定记住) {
  EngineRecordBook book;
  // What the book should hold: the latest judgements of each scheme.
  std::map<QString, std::deque<QString>> model;
  const auto expect_as_model = [&](const QString& scheme, const QString& issue) {
    const std::deque<QString>& judged = model[scheme];
    const bool in_model = std::find(judged.begin(), judged.end(), issue) != judged.end();
    EXPECT_EQ(book.is_judged(scheme, issue), in_model)
        << scheme.toStdString() << " " << issue.toStdString();
  };
  const QString a = QStringLiteral("a");
  const QString b = QStringLiteral("b");
  // Scheme a judges each issue twice (two records of one issue), b once
  // every tenth judgement of a; both run past the window.
  for (int k = 0; k < 2 * static_cast<int>(kWindow) + 10; ++k) {
    const QString issue = QString::number(1000 + k / 2);
    book.mark_judged(a, issue);
    model[a].push_back(issue);
    if (model[a].size() > kWindow) model[a].pop_front();
    if (k % 10 == 0) {
      book.mark_judged(b, issue);
      model[b].push_back(issue);
      if (model[b].size() > kWindow) model[b].pop_front();
    }
    // The issues at the window's edge and the newest.
    const QString oldest = model[a].front();
    expect_as_model(a, oldest);
    expect_as_model(a, QString::number(oldest.toInt() - 1));
    expect_as_model(a, issue);
    expect_as_model(b, QString::number(oldest.toInt() - 1));
    if (testing::Test::HasFailure()) return;
  }
  for (int issue = 990; issue < 1000 + static_cast<int>(kWindow) + 20; ++issue) {
    expect_as_model(a, QString::number(issue));
    expect_as_model(b, QString::number(issue));
  }
  EXPECT_FALSE(book.is_judged(QStringLiteral("c"), QStringLiteral("1000")));

  book.forget_judged();
  EXPECT_FALSE(book.is_judged(a, QString::number(1000 + kWindow)));
  book.mark_judged(a, QStringLiteral("1000"));
  EXPECT_TRUE(book.is_judged(a, QStringLiteral("1000")));
  EXPECT_FALSE(book.is_judged(b, QStringLiteral("1000")));
  book.clear();
  EXPECT_FALSE(book.is_judged(a, QStringLiteral("1000")));
}

}  // namespace betting_engine_record_book_test
