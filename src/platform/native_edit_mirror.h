#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// A native multi-line edit control laid over a text box of the interface
// so that outside betting tools, which read edit controls by window handle,
// can read the numbers. Only a Windows desktop has one; elsewhere the null
// mirror below never comes into being and the box stays an ordinary text
// edit. Texts are the system's wide text (UTF-16 on Windows).
namespace platform {

class native_edit_mirror {
 public:
  virtual ~native_edit_mirror() = default;

  // Creates the control as a child of the given native window, covering
  // width × height; false when it could not (retried later by the caller).
  virtual bool create(std::uintptr_t parent_window, int width, int height, bool read_only) = 0;
  // 0 while there is no control.
  virtual std::uintptr_t handle() const = 0;
  // Text in the control's own line breaks (carriage return + line feed).
  virtual void set_text(const std::wstring& native_text) = 0;
  virtual std::wstring text() const = 0;
  virtual void set_read_only(bool read_only) = 0;
  virtual void move_to(int width, int height) = 0;
  virtual int line_count() const = 0;
  virtual int first_visible_line() const = 0;
  virtual void scroll_lines(int lines) = 0;
  // The text and background colours (see colorref) the control is drawn
  // in, editable or read-only; given before create(). Without them the
  // system's colours stay.
  virtual void set_colours(std::uint32_t /*text*/, std::uint32_t /*background*/) {}
};

// Whether a native mirror is wanted: only on Windows. Where no native window
// can be made, the mirror's create() fails and the box stays plain.
bool native_edit_mirror_wanted();

// The platform's mirror: on Windows the edit control, elsewhere one whose
// create() always fails.
std::unique_ptr<native_edit_mirror> create_native_edit_mirror();

// Line feeds become carriage return + line feed; an existing pair stays one
// break and a lone carriage return is left as it is.
std::wstring to_native_line_breaks(const std::wstring& text);
// Carriage return + line feed, then any lone carriage return, become line feeds.
std::wstring from_native_line_breaks(const std::wstring& text);

// The scroll mapping between the interface's bar (0..qt_maximum) and the
// native first visible line, for a control of line_count lines showing
// visible_lines.
int native_first_line_for(int qt_value, int qt_maximum, int line_count, int visible_lines);
int qt_value_for(int native_first_line, int qt_maximum, int line_count, int visible_lines);

// "#rrggbb" as a Windows colour value (red + green×256 + blue×65536); black
// for anything that is not six digits.
std::uint32_t colorref(std::string_view colour);

}  // namespace platform
