// The simulated clipboard: it owns the bitmaps it is given (through the
// simulated GDI), and another program can hold it or put content there.
#pragma once

#include <map>
#include <vector>

#include "platform/clipboard.h"
#include "platform/sim/sim_gdi.h"

namespace quelby::sim {

class SimClipboard : public Clipboard {
 public:
  explicit SimClipboard(SimGdi& gdi) : gdi_(gdi) {}
  ~SimClipboard() override;

  // Clipboard
  bool openClipboard(Handle owner) override;
  bool emptyClipboard() override;
  Handle setClipboardData(unsigned format, Handle object) override;
  Handle getClipboardData(unsigned format) override;
  bool closeClipboard() override;

  // Another program holds the clipboard open: opening fails.
  bool heldByOther = false;
  // Another program holds it for a moment: the next this many opens fail.
  int opensRefused = 0;
  // The clipboard refuses the next data it is given.
  bool refuseData = false;
  // Puts content there as another program would (the clipboard owns `object`).
  void putForeign(unsigned format, Handle object);

  bool isOpen() const { return open_; }
  Handle owner() const { return owner_; }
  std::vector<Handle> openOwners;  // the owner of every successful open
  // Format -> object, what the clipboard holds now.
  const std::map<unsigned, Handle>& contents() const { return contents_; }
  int opens() const { return opens_; }

 private:
  void freeAll();

  SimGdi& gdi_;
  bool open_ = false;
  Handle owner_ = 0;
  int opens_ = 0;
  std::map<unsigned, Handle> contents_;
};

}  // namespace quelby::sim
