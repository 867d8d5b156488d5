/*
 * Tests the native edit control that mirrors a Qt text box so that other programs can read its
 * text. The portable part covers pure conversions: line breaks, scroll positions and colours. Off
 * Windows the mirror exists but creates nothing. On Windows a hidden parent window stands in for
 * the box, and the tests query the control with window messages as well as through the mirror, so
 * that both views must agree.
 */
#include "platform/native_edit_mirror.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

TEST(NativeEditMirror, LineBreaksRoundTrip) {
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"12 34\n56", L"12 34\r\n56"},
      {L"a\r\nb", L"a\r\nb"},  // already a pair: stays one break
      {L"a\rb", L"a\rb"},      // a lone CR is left alone
      {L"\n\n", L"\r\n\r\n"},
      {L"号码\n01", L"号码\r\n01"},
      {L"", L""},
  };
  for (const auto& [plain, native] : cases) {
    EXPECT_EQ(platform::to_native_line_breaks(plain), native);
  }
  // The way back is not an exact inverse: a pair, a lone CR and a lone LF all become one LF, so a
  // lone CR that went in unchanged returns as LF.
  EXPECT_EQ(platform::from_native_line_breaks(L"a\r\nb\rc\nd\r"), L"a\nb\nc\nd\n");
}

TEST(NativeEditMirror, ScrollMappingBothWays) {
  // 100 lines, 10 visible, a Qt maximum of 1800.
  EXPECT_EQ(platform::native_first_line_for(900, 1800, 100, 10), 45);
  EXPECT_EQ(platform::qt_value_for(45, 1800, 100, 10), 900);
  EXPECT_EQ(platform::native_first_line_for(1800, 1800, 100, 10), 90);
  EXPECT_EQ(platform::native_first_line_for(5000, 1800, 100, 10), 90);  // clamped
  EXPECT_EQ(platform::native_first_line_for(-3, 1800, 100, 10), 0);
  // A maximum of 0 offers no range to divide by, so the answer is the first line.
  EXPECT_EQ(platform::native_first_line_for(900, 0, 100, 10), 0);
  EXPECT_EQ(platform::qt_value_for(5, 1800, 8, 10), 0);  // everything fits
  // Halves go to the even neighbour: 5 × 1 / 2 = 2.5 → 2, 15 × 3 / 6 = 7.5 → 8.
  EXPECT_EQ(platform::native_first_line_for(1, 2, 15, 10), 2);
  EXPECT_EQ(platform::native_first_line_for(3, 6, 25, 10), 8);
  // The way back rounds alike: 1 × 5 / 2 = 2.5 → 2 and 3 × 15 / 6 = 7.5 → 8. Always rounding up
  // would break the first, always rounding down the second.
  EXPECT_EQ(platform::qt_value_for(1, 5, 12, 10), 2);
  EXPECT_EQ(platform::qt_value_for(3, 15, 16, 10), 8);
}

TEST(NativeEditMirror, ColourValues) {
  // Red sits in the lowest byte and blue in the third, the reverse of the written order: #0a1b2c
  // becomes 0x2c1b0a.
  EXPECT_EQ(platform::colorref("#0a1b2c"), 0x0au + 0x1bu * 256 + 0x2cu * 65536);
  EXPECT_EQ(platform::colorref("ffffff"), 0xffffffu);
  EXPECT_EQ(platform::colorref("#F4F8FB"), 0xf4u + 0xf8u * 256 + 0xfbu * 65536);
  // Anything but six hex digits, with or without the #, gives 0, the same value as black.
  EXPECT_EQ(platform::colorref("#fff"), 0u);
  EXPECT_EQ(platform::colorref("#gg0000"), 0u);
  EXPECT_EQ(platform::colorref(""), 0u);
}

#ifndef _WIN32

TEST(NativeEditMirror, NullMirrorOffWindows) {
  EXPECT_FALSE(platform::native_edit_mirror_wanted());
  auto mirror = platform::create_native_edit_mirror();
  // Callers get an object here too, so they need no null check; creation simply reports false,
  // even for a parent id that is not 0.
  ASSERT_NE(mirror, nullptr);
  EXPECT_FALSE(mirror->create(1, 10, 10, false));
  EXPECT_EQ(mirror->handle(), 0u);
}

#else

namespace native_edit_mirror_test {

// A plain top-level window standing in for the box's viewport; never shown.
class parent_window {
 public:
  parent_window() {
    m_window =
        CreateWindowExW(0, L"STATIC", L"externalNumberHandleBox viewport", WS_OVERLAPPEDWINDOW, 0,
                        0, 320, 240, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  ~parent_window() { DestroyWindow(m_window); }
  HWND get() const { return m_window; }
  std::uintptr_t id() const { return reinterpret_cast<std::uintptr_t>(m_window); }

 private:
  HWND m_window = nullptr;
};

HWND edit_of(const platform::native_edit_mirror& mirror) {
  return reinterpret_cast<HWND>(mirror.handle());
}

// What an outside tool reads: the control's text through WM_GETTEXT.
std::wstring read_like_a_betting_tool(HWND edit) {
  // The length leaves out the terminating null, hence the extra character. WM_GETTEXT returns what
  // it really copied, again without the null, and the text is cut to that.
  const LRESULT length = SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied =
      SendMessageW(edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

}  // namespace native_edit_mirror_test

using native_edit_mirror_test::edit_of;
using native_edit_mirror_test::parent_window;
using native_edit_mirror_test::read_like_a_betting_tool;

TEST(NativeEditMirror, WindowsEditControlHoldsTheNumbersForOutsideTools) {
  EXPECT_TRUE(platform::native_edit_mirror_wanted());
  // Declared before the mirror and so destroyed after it; Windows destroys child windows along
  // with their parent, which would take the control away from under the mirror.
  const parent_window parent;
  ASSERT_NE(parent.get(), nullptr);
  auto mirror = platform::create_native_edit_mirror();
  EXPECT_FALSE(mirror->create(0, 100, 50, false));  // no viewport window yet
  EXPECT_EQ(mirror->handle(), 0u);
  ASSERT_TRUE(mirror->create(parent.id(), 300, 200, false));
  const HWND edit = edit_of(*mirror);
  ASSERT_TRUE(IsWindow(edit));
  EXPECT_EQ(GetParent(edit), parent.get());

  wchar_t class_name[16] = {};
  GetClassNameW(edit, class_name, 16);
  // Window class names do not depend on case, so neither does the comparison.
  EXPECT_EQ(lstrcmpiW(class_name, L"Edit"), 0);
  const LONG_PTR style = GetWindowLongPtrW(edit, GWL_STYLE);
  for (const LONG_PTR wanted :
       {static_cast<LONG_PTR>(WS_CHILD), static_cast<LONG_PTR>(WS_VISIBLE),
        static_cast<LONG_PTR>(ES_MULTILINE), static_cast<LONG_PTR>(ES_AUTOVSCROLL),
        static_cast<LONG_PTR>(ES_WANTRETURN), static_cast<LONG_PTR>(ES_NOHIDESEL)}) {
    EXPECT_EQ(style & wanted, wanted) << std::hex << wanted;
  }
  // The box's own bar is the only scroll bar.
  EXPECT_EQ(style & (WS_VSCROLL | WS_HSCROLL | ES_READONLY), 0);
  // A limit set explicitly: by default an edit control stops typed text at about 32,000
  // characters.
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 10000000);
  // The low word is the left margin, the high word the right one.
  EXPECT_EQ(SendMessageW(edit, EM_GETMARGINS, 0, 0), MAKELONG(8, 8));

  // The mirror is given native breaks, because an edit control starts a new line at a CR LF pair
  // and not at a lone LF.
  const std::wstring numbers = platform::to_native_line_breaks(L"01 02 03\n04 05 06");
  mirror->set_text(numbers);
  EXPECT_EQ(read_like_a_betting_tool(edit), L"01 02 03\r\n04 05 06");
  EXPECT_EQ(mirror->text(), L"01 02 03\r\n04 05 06");
  EXPECT_EQ(mirror->line_count(), 2);

  // Typed into the control (as a user or a tool would): the mirror reads it back.
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"号码 07\r\n08"));
  EXPECT_EQ(platform::from_native_line_breaks(mirror->text()), L"号码 07\n08");
  mirror->set_text(L"");
  EXPECT_EQ(read_like_a_betting_tool(edit), L"");

  mirror->move_to(120, 0);
  RECT area{};
  GetWindowRect(edit, &area);
  EXPECT_EQ(area.right - area.left, 120);
  EXPECT_EQ(area.bottom - area.top, 1);  // never zero-sized
}

TEST(NativeEditMirror, WindowsReadOnlyAndScrolling) {
  const parent_window parent;
  auto mirror = platform::create_native_edit_mirror();
  ASSERT_TRUE(mirror->create(parent.id(), 300, 100, true));
  const HWND edit = edit_of(*mirror);
  // The state is read from the control's own style bit, which follows a change of the read-only
  // state after creation.
  EXPECT_NE(GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY, 0);
  mirror->set_read_only(false);
  EXPECT_EQ(GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY, 0);
  mirror->set_read_only(true);
  EXPECT_NE(GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY, 0);

  std::wstring lines;
  // 100 numbered lines, each closed by a break, and the unclosed last one make 101.
  for (int i = 1; i <= 100; ++i) lines += std::to_wstring(i) + L"\r\n";
  lines += L"end";
  mirror->set_text(lines);
  EXPECT_EQ(mirror->line_count(), 101);
  EXPECT_EQ(mirror->first_visible_line(), 0);
  mirror->scroll_lines(45);
  EXPECT_EQ(mirror->first_visible_line(), 45);
  EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 45);
  mirror->scroll_lines(-5);
  EXPECT_EQ(mirror->first_visible_line(), 40);
}

TEST(NativeEditMirror, WindowsControlDrawnInTheThemeColoursUntilDestroyed) {
  const parent_window parent;
  // Kept to see that the parent gets exactly this procedure back at the end.
  const LONG_PTR original_proc = GetWindowLongPtrW(parent.get(), GWLP_WNDPROC);
  const std::uint32_t text = platform::colorref("#f4f8fb");
  const std::uint32_t background = platform::colorref("#0a1b2c");
  auto mirror = platform::create_native_edit_mirror();
  // The colours are given before any control exists and must still apply to the one created next.
  mirror->set_colours(text, background);
  ASSERT_TRUE(mirror->create(parent.id(), 300, 100, false));
  const HWND edit = edit_of(*mirror);
  // An edit control asks its parent for its colours, so the mirror has to put a procedure of its
  // own in front of the parent's.
  EXPECT_NE(GetWindowLongPtrW(parent.get(), GWLP_WNDPROC), original_proc);

  HDC context = CreateCompatibleDC(nullptr);
  HBRUSH ours = nullptr;
  // Windows sends the first message for an editable edit control and the second for a read-only or
  // disabled one; both need the theme colours.
  for (const UINT message : {WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC}) {
    // Another text colour is set each round, or the second message would pass on what the first
    // left in the context.
    SetTextColor(context, RGB(1, 2, 3));
    const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
        parent.get(), message, reinterpret_cast<WPARAM>(context), reinterpret_cast<LPARAM>(edit)));
    ASSERT_NE(brush, nullptr) << message;
    LOGBRUSH drawn{};
    ASSERT_EQ(GetObjectW(brush, sizeof(drawn), &drawn), static_cast<int>(sizeof(drawn)));
    EXPECT_EQ(drawn.lbColor, background);
    EXPECT_EQ(GetTextColor(context), text);
    EXPECT_EQ(GetBkColor(context), background);
    ours = brush;
  }
  // Any other control of the same parent is left to the previous procedure.
  const auto other = reinterpret_cast<HBRUSH>(SendMessageW(parent.get(), WM_CTLCOLOREDIT,
                                                           reinterpret_cast<WPARAM>(context),
                                                           reinterpret_cast<LPARAM>(parent.get())));
  EXPECT_NE(other, ours);
  DeleteDC(context);

  // Removing the mirror must also undo the change to the parent, which lives on and would
  // otherwise keep calling a procedure whose mirror is gone.
  mirror.reset();
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(GetWindowLongPtrW(parent.get(), GWLP_WNDPROC), original_proc);
}

#endif
