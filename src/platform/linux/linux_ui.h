// The GTK 3 side of the forms: the shared style (fonts mapped to the
// desktop's sans-serif of the same size, colours, compact controls that fit
// the layouts' sizes), the program's images and twips to pixels.
// LinuxFormPeer (linux_form.h) is the side of one form.
#pragma once

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <string>

#include "platform/form.h"
#include "platform/linux/linux_loop.h"
#include "platform/linux/linux_screen.h"

namespace quelby {

class LinuxFormPeer;
class LinuxX11;

class LinuxUi : public Ui {
 public:
  LinuxUi(LinuxLoop& loop, LinuxScreen& screen, LinuxX11& x11);
  ~LinuxUi() override;
  LinuxUi(const LinuxUi&) = delete;
  LinuxUi& operator=(const LinuxUi&) = delete;

  std::unique_ptr<FormPeer> createPeer(Form& form) override;

  LinuxLoop& loop() { return loop_; }
  LinuxScreen& screen() { return screen_; }
  LinuxX11& x11() { return x11_; }

  int toPixels(int twips) const { return screen_.toPixels(twips); }

  // "#rrggbb" of a colour (system colours resolved), or empty for the default.
  static std::string cssColor(Color color);
  // The CSS of a font: the desktop's sans-serif at the layout's size.
  static std::string cssFont(const FontLayout& font);
  // Gives `widget` its own style rules (replacing the ones it had).
  static void setWidgetCss(GtkWidget* widget, const std::string& css);

  // The image of resource `name` at `size` pixels square (0: its own size);
  // a new reference, or null.
  GdkPixbuf* image(const std::string& name, int size);
  // The icon handle of resource `name`, its pixels registered with the X
  // connection for the tray and the window walk.
  std::uint32_t iconHandle(const std::string& name);

  // The form whose window or control has the X window `window`, for the
  // window messages the X connection delivers.
  void addPeer(LinuxFormPeer* peer) { peers_[peer] = true; }
  void removePeer(LinuxFormPeer* peer) { peers_.erase(peer); }

 private:
  void deliver(Handle window, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam);

  LinuxLoop& loop_;
  LinuxScreen& screen_;
  LinuxX11& x11_;
  GtkCssProvider* css_ = nullptr;
  std::map<std::string, std::uint32_t> iconHandles_;
  std::map<LinuxFormPeer*, bool> peers_;
};

// Windows marks a caption's mnemonic with "&" ("&&" shows one); GTK with "_".
std::string mnemonicText(const std::string& caption);

}  // namespace quelby
