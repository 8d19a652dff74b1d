// The notification area (tray) and the system's task list.
#pragma once

#include <cstdint>

namespace quelby {

// The tray record in the layout of the ANSI NOTIFYICONDATA, 88 bytes, as the
// program fills it. The platform translates it into the native structure.
struct NotifyRec {
  std::uint32_t cbSize = 0;
  std::uint32_t hWnd = 0;
  std::uint32_t uID = 0;
  std::uint32_t uFlags = 0;
  std::uint32_t uCallbackMessage = 0;
  std::uint32_t hIcon = 0;
  char szTip[64] = {};
};
static_assert(sizeof(NotifyRec) == 88, "NotifyRec is the 88-byte tray record");

inline constexpr std::uint32_t kNimAdd = 0;
inline constexpr std::uint32_t kNimModify = 1;
inline constexpr std::uint32_t kNimDelete = 2;
inline constexpr std::uint32_t kNifMessage = 1;
inline constexpr std::uint32_t kNifIcon = 2;
inline constexpr std::uint32_t kNifTip = 4;
inline constexpr std::uint32_t kWmMouseMove = 0x0200;
inline constexpr std::uint32_t kWmLButtonDblClk = 0x0203;
inline constexpr std::uint32_t kWmRButtonUp = 0x0205;

class Shell {
 public:
  virtual ~Shell() = default;
  // Shell_NotifyIconA: adds, modifies or deletes the icon the record names.
  // While the icon exists, each mouse event over it reaches the record's hWnd
  // as the record's callback message, the event's message number in the low
  // word of lParam. Returns the call's result; a platform that completes an
  // add in the background (Win32: the tray answers only once the icon shows)
  // returns true for it once it is under way and keeps later calls behind it.
  virtual bool notifyIcon(std::uint32_t message, const NotifyRec& rec) = 0;
  // Shows or hides the application in the system's list of running applications.
  virtual void setTaskVisible(bool visible) = 0;
};

}  // namespace quelby
