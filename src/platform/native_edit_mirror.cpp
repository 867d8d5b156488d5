/*
 * Mirrors a text box of the interface in a native child edit control and translates between the
 * two sides. Colours are given first, then create makes the control and, if there are colours,
 * hooks the parent's window procedure so that the control is painted in them. Until create
 * succeeds, calls that need the control do nothing or return zero or empty text. The free
 * functions keep no state: they convert line breaks, scroll positions and colour text between the
 * interface's form and the control's.
 */
#include "platform/native_edit_mirror.h"

#include <algorithm>
#include <cmath>

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform {

namespace native_edit_mirror_file {

// Round half to even, as the scroll mapping asks.
int round_even(double value) { return static_cast<int>(std::nearbyint(value)); }

// Does nothing and reports failure, zero or empty text, so a caller can hold a mirror on any
// platform without a null check. set_colours keeps the empty body of the base class.
class null_native_edit_mirror final : public native_edit_mirror {
 public:
  bool create(std::uintptr_t, int, int, bool) override { return false; }
  std::uintptr_t handle() const override { return 0; }
  void set_text(const std::wstring&) override {}
  std::wstring text() const override { return {}; }
  void set_read_only(bool) override {}
  void move_to(int, int) override {}
  int line_count() const override { return 0; }
  int first_visible_line() const override { return 0; }
  void scroll_lines(int) override {}
};

#ifdef _WIN32

// The window property on the parent that leads its replacement procedure
// back to the mirror.
constexpr wchar_t kMirrorProperty[] = L"VelquaAI.ExternalNumberMirror";
// Long number lists: far above an edit control's default limit.
constexpr WPARAM kTextLimit = 10000000;
// Pixels, used for both the left and the right margin.
constexpr int kMargin = 8;

// Owns the edit control and the brush; the parent window is only borrowed. A null handle or a zero
// procedure marks a part that was not made, and the methods and the destructor test for it.
class windows_edit_mirror final : public native_edit_mirror {
 public:
  ~windows_edit_mirror() override {
    // The old procedure goes back before the property is removed: parent_proc without the property
    // would send messages to the default procedure and bypass the parent's own.
    if (m_old_parent_proc != 0) {
      SetWindowLongPtrW(m_parent, GWLP_WNDPROC, m_old_parent_proc);
      RemovePropW(m_parent, kMirrorProperty);
    }
    if (m_edit != nullptr) DestroyWindow(m_edit);
    // Deleted last, because the control is painted with this brush for as long as it exists.
    if (m_brush != nullptr) DeleteObject(m_brush);
  }

  bool create(std::uintptr_t parent_window, int width, int height, bool read_only) override {
    // A repeated call keeps the existing control and ignores the new size and read-only flag.
    if (m_edit != nullptr) return true;
    HWND parent = reinterpret_cast<HWND>(parent_window);
    if (parent == nullptr || !IsWindow(parent)) return false;
    // No scroll-bar style: the interface's own bar is the only one shown.
    DWORD style =
        WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL;
    if (read_only) style |= ES_READONLY;
    m_edit = CreateWindowExW(0, L"EDIT", L"", style, 0, 0, std::max(1, width), std::max(1, height),
                             parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (m_edit == nullptr) return false;
    m_parent = parent;
    // The brush comes before the hook, which is not installed without one. When no colours were
    // given, the parent's procedure stays untouched.
    if (m_colours) m_brush = CreateSolidBrush(m_background);
    install_colour_hook();
    SendMessageW(m_edit, EM_SETLIMITTEXT, kTextLimit, 0);
    // The font first: a new font puts the margins back to the font's own.
    if (HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT)) {
      SendMessageW(m_edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    SendMessageW(m_edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                 MAKELPARAM(kMargin, kMargin));
    ShowWindow(m_edit, SW_SHOW);
    return true;
  }

  std::uintptr_t handle() const override { return reinterpret_cast<std::uintptr_t>(m_edit); }

  void set_text(const std::wstring& native_text) override {
    if (m_edit != nullptr) {
      SendMessageW(m_edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(native_text.c_str()));
    }
  }

  std::wstring text() const override {
    if (m_edit == nullptr) return {};
    // WM_GETTEXT counts the terminator in the buffer size but not in its result, hence the extra
    // element: 5 characters need a buffer of 6, which is then cut back to 5.
    const LRESULT length = std::max<LRESULT>(0, SendMessageW(m_edit, WM_GETTEXTLENGTH, 0, 0));
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied =
        SendMessageW(m_edit, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    // The reported length can be larger than the text really copied, so the copied count decides
    // the final size.
    buffer.resize(static_cast<std::size_t>(std::clamp<LRESULT>(copied, 0, length)));
    return buffer;
  }

  void set_read_only(bool read_only) override {
    if (m_edit != nullptr) SendMessageW(m_edit, EM_SETREADONLY, read_only ? 1 : 0, 0);
  }

  void move_to(int width, int height) override {
    if (m_edit != nullptr) MoveWindow(m_edit, 0, 0, std::max(1, width), std::max(1, height), TRUE);
  }

  // Counts lines as displayed: the control has no horizontal scroll style, so a long line wraps
  // and each piece counts. A change of width can therefore change the result, and an empty control
  // still has 1 line.
  int line_count() const override {
    return m_edit != nullptr ? static_cast<int>(SendMessageW(m_edit, EM_GETLINECOUNT, 0, 0)) : 0;
  }

  int first_visible_line() const override {
    return m_edit != nullptr ? static_cast<int>(SendMessageW(m_edit, EM_GETFIRSTVISIBLELINE, 0, 0))
                             : 0;
  }

  void scroll_lines(int lines) override {
    if (m_edit != nullptr && lines != 0) SendMessageW(m_edit, EM_LINESCROLL, 0, lines);
  }

  void set_colours(std::uint32_t text, std::uint32_t background) override {
    m_text_colour = text;
    m_background = background;
    m_colours = true;
  }

 private:
  // The parent draws its edit child: text and background colours for both
  // the editable (WM_CTLCOLOREDIT) and the read-only (WM_CTLCOLORSTATIC) case.
  void install_colour_hook() {
    if (m_brush == nullptr || m_old_parent_proc != 0) return;
    // Set before the procedure is replaced, so that parent_proc can find the mirror from its first
    // message on.
    SetPropW(m_parent, kMirrorProperty, this);
    m_old_parent_proc =
        SetWindowLongPtrW(m_parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&parent_proc));
    // A failed replacement leaves m_old_parent_proc at 0, so the destructor will not try to
    // restore anything.
    if (m_old_parent_proc == 0) RemovePropW(m_parent, kMirrorProperty);
  }

  static LRESULT CALLBACK parent_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = static_cast<windows_edit_mirror*>(GetPropW(window, kMirrorProperty));
    if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
    // These messages carry the child's handle in lparam and its device context in wparam. Those of
    // other children go on to the parent's own procedure.
    if ((message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) &&
        reinterpret_cast<HWND>(lparam) == self->m_edit && self->m_brush != nullptr) {
      HDC context = reinterpret_cast<HDC>(wparam);
      SetTextColor(context, self->m_text_colour);
      SetBkColor(context, self->m_background);
      // The returned brush fills the control's area, while the background colour set above fills
      // the cells behind the characters; both use m_background.
      return reinterpret_cast<LRESULT>(self->m_brush);
    }
    return CallWindowProcW(reinterpret_cast<WNDPROC>(self->m_old_parent_proc), window, message,
                           wparam, lparam);
  }

  HWND m_edit = nullptr;
  HWND m_parent = nullptr;
  HBRUSH m_brush = nullptr;
  LONG_PTR m_old_parent_proc = 0;
  bool m_colours = false;
  COLORREF m_text_colour = 0;
  COLORREF m_background = 0;
};

#endif

}  // namespace native_edit_mirror_file

bool native_edit_mirror_wanted() {
#ifdef _WIN32
  return true;
#else
  return false;
#endif
}

std::unique_ptr<native_edit_mirror> create_native_edit_mirror() {
#ifdef _WIN32
  return std::make_unique<native_edit_mirror_file::windows_edit_mirror>();
#else
  return std::make_unique<native_edit_mirror_file::null_native_edit_mirror>();
#endif
}

std::wstring to_native_line_breaks(const std::wstring& text) {
  std::wstring out;
  // Room for the worst case, in which each line feed needs a carriage return added.
  out.reserve(text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), L'\n')));
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    // The test for the first position keeps text[i - 1] in range. "a\nb\r\n" becomes "a\r\nb\r\n":
    // only the first line feed gets a partner.
    if (c == L'\n' && (i == 0 || text[i - 1] != L'\r')) {
      out += L'\r';
    }
    out += c;
  }
  return out;
}

std::wstring from_native_line_breaks(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r') {
      out += L'\n';
      // Skips the line feed of a pair so that it does not count as a second break: "a\r\nb\rc"
      // becomes "a\nb\nc".
      if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

int native_first_line_for(int qt_value, int qt_maximum, int line_count, int visible_lines) {
  const int last = std::max(0, line_count - visible_lines);
  if (qt_maximum <= 0) {
    return 0;
  }
  // The product is taken as a double, so large values cannot overflow an int. Halves go to the
  // even line: 2.5 becomes 2 and 3.5 becomes 4.
  const int line = native_edit_mirror_file::round_even(static_cast<double>(last) *
                                                       std::max(0, qt_value) / qt_maximum);
  return std::clamp(line, 0, last);
}

int qt_value_for(int native_first_line, int qt_maximum, int line_count, int visible_lines) {
  const int last = std::max(0, line_count - visible_lines);
  // When all lines fit, last is 0; returning here also keeps it from being a divisor below.
  if (last <= 0 || qt_maximum <= 0) {
    return 0;
  }
  const int value = native_edit_mirror_file::round_even(static_cast<double>(qt_maximum) *
                                                        std::max(0, native_first_line) / last);
  return std::clamp(value, 0, qt_maximum);
}

// Reads six hexadecimal digits of either case, with or without the number sign, and swaps the
// order of red and blue. "#102030" gives 16 + 32 * 256 + 48 * 65536 = 0x302010.
std::uint32_t colorref(std::string_view colour) {
  std::string digits(colour);
  std::erase(digits, '#');
  if (digits.size() != 6) {
    return 0;
  }
  std::uint32_t rgb = 0;
  for (const char c : digits) {
    std::uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<std::uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      return 0;
    }
    // Shifts the earlier digits up by one place; six digits fill 24 bits, so the value cannot
    // overflow.
    rgb = rgb * 16 + digit;
  }
  const std::uint32_t red = (rgb >> 16) & 0xff;
  const std::uint32_t green = (rgb >> 8) & 0xff;
  const std::uint32_t blue = rgb & 0xff;
  return red + green * 256 + blue * 65536;
}

}  // namespace platform
