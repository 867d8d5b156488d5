#include "platform/native_edit_mirror.h"

#include <gtest/gtest.h>

TEST(NativeEditMirror, LineBreaksRoundTrip) {
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("12 34\n56"), QStringLiteral("12 34\r\n56")},
      {QStringLiteral("a\r\nb"), QStringLiteral("a\r\nb")},  // already a pair: stays one break
      {QStringLiteral("a\rb"), QStringLiteral("a\rb")},      // a lone CR is left alone
      {QStringLiteral("\n\n"), QStringLiteral("\r\n\r\n")},
      {QString(), QString()},
  };
  for (const auto& [qt, native] : cases) {
    EXPECT_EQ(platform::to_native_line_breaks(qt), native) << qt.toStdString();
  }
  EXPECT_EQ(platform::from_native_line_breaks(QStringLiteral("a\r\nb\rc\nd")),
            QStringLiteral("a\nb\nc\nd"));
}

TEST(NativeEditMirror, ScrollMappingBothWays) {
  // 100 lines, 10 visible, a Qt maximum of 1800.
  EXPECT_EQ(platform::native_first_line_for(900, 1800, 100, 10), 45);
  EXPECT_EQ(platform::qt_value_for(45, 1800, 100, 10), 900);
  EXPECT_EQ(platform::native_first_line_for(1800, 1800, 100, 10), 90);
  EXPECT_EQ(platform::native_first_line_for(5000, 1800, 100, 10), 90);  // clamped
  EXPECT_EQ(platform::native_first_line_for(-3, 1800, 100, 10), 0);
  EXPECT_EQ(platform::native_first_line_for(900, 0, 100, 10), 0);
  EXPECT_EQ(platform::qt_value_for(5, 1800, 8, 10), 0);  // everything fits
  // Halves go to the even neighbour: 5 × 1 / 2 = 2.5 → 2, 15 × 3 / 6 = 7.5 → 8.
  EXPECT_EQ(platform::native_first_line_for(1, 2, 15, 10), 2);
  EXPECT_EQ(platform::native_first_line_for(3, 6, 25, 10), 8);
  EXPECT_EQ(platform::qt_value_for(1, 5, 12, 10), 2);
  EXPECT_EQ(platform::qt_value_for(3, 15, 16, 10), 8);
}

TEST(NativeEditMirror, ColourValues) {
  EXPECT_EQ(platform::colorref(QStringLiteral("#0a1b2c")), 0x0au + 0x1bu * 256 + 0x2cu * 65536);
  EXPECT_EQ(platform::colorref(QStringLiteral("ffffff")), 0xffffffu);
  EXPECT_EQ(platform::colorref(QStringLiteral("#fff")), 0u);
  EXPECT_EQ(platform::colorref(QStringLiteral("#gg0000")), 0u);
}

TEST(NativeEditMirror, NullMirrorOffWindows) {
#ifndef Q_OS_WIN
  EXPECT_FALSE(platform::native_edit_mirror_wanted());
#endif
  auto mirror = platform::create_native_edit_mirror();
  ASSERT_NE(mirror, nullptr);
  EXPECT_FALSE(mirror->create(1, 10, 10, false));
  EXPECT_EQ(mirror->handle(), 0u);
}
