#include "网络数据平台/lottery_code_table.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>

using namespace lottery_code_table;

namespace {

// Codes of every length a key takes, 1 to 16 characters, with the same
// letters at both ends so that only the middle and the length tell them
// apart.
const CodeEntry<int> kCodes[] = {
    {u"a", 1},
    {u"ab", 2},
    {u"a_b", 3},
    {u"a__b", 4},
    {u"a___b", 5},
    {u"a____b", 6},
    {u"trx_ffc", 7},
    {u"hash_ffc", 8},
    {u"hanoi_ffc", 9},
    {u"a________b", 10},
    {u"qiqu_tx_ffc", 11},
    {u"a__________b", 12},
    {u"a___________b", 13},
    {u"a____________b", 14},
    {u"a_____________b", 15},
    {u"a______________b", 16},
    {u"b______________a", 17},
    {u"~", 18},
};

const auto& table() {
  static const auto codes = code_table<int>(kCodes);
  return codes;
}

QString text(std::u16string_view code) {
  return QString(reinterpret_cast<const QChar*>(code.data()), static_cast<qsizetype>(code.size()));
}

// Every listed code finds its own value; a code one character longer,
// shorter, changed or beyond ASCII anywhere finds none.
TEST(LotteryCodeTable, FindsExactlyTheListedCodes) {
  for (const auto& [code, value] : kCodes) {
    const QString name = text(code);
    const int* found = table().find(name);
    ASSERT_NE(found, nullptr) << name.toStdString();
    EXPECT_EQ(*found, value) << name.toStdString();
    QStringList near = {name.chopped(1), name + u'x', u'x' + name, name + QChar(0)};
    for (qsizetype i = 0; i < name.size(); ++i) {
      for (const char16_t to : {char16_t(name[i].unicode() + 1), char16_t(name[i].unicode() ^ 0x80),
                                char16_t(name[i].unicode() | 0x100), char16_t(0)}) {
        QString changed = name;
        changed[i] = QChar(to);
        near << changed;
      }
    }
    for (const QString& other : near) {
      const int* got = table().find(other);
      const bool listed = std::any_of(std::begin(kCodes), std::end(kCodes),
                                      [&](const auto& entry) { return text(entry.code) == other; });
      if (!listed) {
        EXPECT_EQ(got, nullptr) << other.toStdString() << " near " << name.toStdString();
      }
    }
  }
}

TEST(LotteryCodeTable, EmptyAndLongCodesFindNothing) {
  EXPECT_EQ(table().find(QStringView()), nullptr);
  EXPECT_EQ(table().find(QString(17, u'a')), nullptr);
  EXPECT_EQ(table().find(text(u"a______________b") + u'b'), nullptr);
}

// The key is the code itself: codes that differ anywhere, at any length,
// have different keys, and codes no key stands for have none.
TEST(LotteryCodeTable, KeysTellEveryCodeApart) {
  EXPECT_EQ(code_key(QStringView()), CodeKey(0));
  EXPECT_EQ(code_key(QString(17, u'a')), CodeKey(0));
  EXPECT_EQ(code_key(text(u"ab\u00e9")), CodeKey(0));
  EXPECT_EQ(code_key(text(u"abc") + QChar(0) + u'd'), CodeKey(0));
  for (qsizetype length = 1; length <= 16; ++length) {
    const QString base(length, u'm');
    const CodeKey key = code_key(base);
    EXPECT_NE(key, CodeKey(0)) << length;
    EXPECT_NE(key, code_key(base.chopped(1))) << length;
    for (qsizetype i = 0; i < length; ++i) {
      QString changed = base;
      changed[i] = u'n';
      EXPECT_NE(code_key(changed), key) << length << " at " << i;
      EXPECT_NE(code_key(changed), CodeKey(0)) << length << " at " << i;
    }
  }
}

TEST(LotteryCodeTable, ACodeListedTwiceOrWithoutAKeyIsRefused) {
  const CodeEntry<int> twice[] = {{u"trx_ffc", 1}, {u"eth_ffc", 2}, {u"trx_ffc", 3}};
  EXPECT_THROW(code_table<int>(twice), std::logic_error);
  const CodeEntry<int> keyless[] = {{u"trx_ffc", 1}, {u"trx_\u00e9", 2}};
  EXPECT_THROW(code_table<int>(keyless), std::logic_error);
  const CodeEntry<int> empty[] = {{u"trx_ffc", 1}, {u"", 2}};
  EXPECT_THROW(code_table<int>(empty), std::logic_error);
}

}  // namespace
