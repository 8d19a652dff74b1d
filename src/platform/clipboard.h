// The system clipboard, shaped after the user32 calls of the same names.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace quelby {

inline constexpr unsigned kCfBitmap = 2;
inline constexpr unsigned kCfEnhMetafile = 14;

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // OpenClipboard(owner): false while another window holds it open.
  virtual bool openClipboard(Handle owner) = 0;
  // EmptyClipboard: discards the contents and frees the objects it owned.
  virtual bool emptyClipboard() = 0;
  // SetClipboardData(format, object): the object on success (the clipboard
  // owns it from then on), 0 when it was refused (the caller still owns it).
  virtual Handle setClipboardData(unsigned format, Handle object) = 0;
  // GetClipboardData(format): an object the clipboard keeps owning, valid
  // until the clipboard is closed; 0 when it holds nothing of that format.
  // Asking for kCfBitmap also yields a bitmap stored as a device-independent
  // one, and kCfEnhMetafile one stored as an old-style metafile picture.
  virtual Handle getClipboardData(unsigned format) = 0;
  // CloseClipboard.
  virtual bool closeClipboard() = 0;
};

// The clipboard, open while this lives: it closes it when it ends, on every
// path, if it opened it.
class ClipboardSession {
 public:
  // Not open yet: open() opens it.
  explicit ClipboardSession(Clipboard& clipboard) : clipboard_(clipboard) {}
  // Opens it for `owner` at once; isOpen() tells whether that worked.
  ClipboardSession(Clipboard& clipboard, Handle owner) : clipboard_(clipboard) { open(owner); }
  ~ClipboardSession() {
    if (open_) clipboard_.closeClipboard();
  }
  ClipboardSession(const ClipboardSession&) = delete;
  ClipboardSession& operator=(const ClipboardSession&) = delete;

  // Opens it for `owner` unless it is open already; false while another
  // window holds it.
  bool open(Handle owner) {
    if (!open_) open_ = clipboard_.openClipboard(owner);
    return open_;
  }
  bool isOpen() const { return open_; }
  Clipboard& clipboard() { return clipboard_; }

 private:
  Clipboard& clipboard_;
  bool open_ = false;
};

}  // namespace quelby
