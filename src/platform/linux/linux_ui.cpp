#include "platform/linux/linux_ui.h"

#include <pango/pangocairo.h>

#include <cstdio>

#include "platform/linux/linux_form.h"
#include "platform/linux/linux_resources.h"
#include "platform/linux/linux_x11.h"

namespace quelby {

namespace {

// Controls as compact as the layouts' sizes, which were made for Windows'
// controls: the theme's paddings and minimum heights would not fit them.
constexpr const char* kCompactCss =
    "button { padding: 0px 4px; min-height: 0px; min-width: 0px; }\n"
    "button.image-button { padding: 0px; }\n"
    "entry { padding: 0px 3px; min-height: 0px; }\n"
    "combobox button, combobox entry { padding-top: 0px; padding-bottom: 0px; min-height: 0px; }\n"
    "checkbutton { padding: 0px; min-height: 0px; }\n"
    "checkbutton check { margin: 0px 4px 0px 0px; }\n"
    "menubar > menuitem { padding: 2px 6px; min-height: 0px; }\n"
    "frame > border { border-radius: 0px; }\n";

}  // namespace

LinuxUi::LinuxUi(LinuxLoop& loop, LinuxScreen& screen, LinuxX11& x11) : loop_(loop), screen_(screen), x11_(x11) {
  css_ = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css_, kCompactCss, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css_),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  x11_.setWindowMessageSink([this](Handle window, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) {
    deliver(window, message, wParam, lParam);
  });
}

LinuxUi::~LinuxUi() {
  x11_.setWindowMessageSink({});
  if (css_ != nullptr) g_object_unref(css_);
}

std::unique_ptr<FormPeer> LinuxUi::createPeer(Form& form) { return std::make_unique<LinuxFormPeer>(*this, form); }

void LinuxUi::deliver(Handle window, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) {
  for (auto& entry : peers_)
    if (entry.first->takeMessage(window, message, wParam, lParam)) return;
}

std::string LinuxUi::cssColor(Color color) {
  if (color == kColorDefault) return {};
  std::uint32_t bgr = color;
  if (color & 0x80000000u) {
    // The system colours, as Windows' default scheme has them.
    switch (color & 0xFF) {
      case 5:  // window
      case 14:  // highlighted text
      case 20:  // 3-D highlight
        bgr = 0xFFFFFF;
        break;
      case 8:   // window text
      case 18:  // button text
      case 7:   // menu text
        bgr = 0x000000;
        break;
      case 13:  // highlight
        bgr = 0xD77800;
        break;
      case 16:  // button shadow
        bgr = 0xA0A0A0;
        break;
      case 24:  // tooltip background
        bgr = 0xE1FFFF;
        break;
      default:  // button face and the rest
        bgr = 0xF0F0F0;
        break;
    }
  }
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
  return text;
}

namespace {

// The average width of the letters a-z and A-Z in ems: MS Sans Serif's
// (5.7 pixels at 8 points, 96 DPI), the face every layout names.
constexpr double kLayoutFaceAverageEm = 5.7 / (8.0 * 96.0 / 72.0);
constexpr const char* kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The same average of the desktop's sans-serif, measured once with Pango.
double desktopSansAverageEm() {
  static const double average = [] {
    constexpr double kPoints = 20.0, kDpi = 96.0;
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    pango_cairo_context_set_resolution(context, kDpi);
    PangoFontDescription* description = pango_font_description_from_string("sans-serif");
    pango_font_description_set_size(description, static_cast<gint>(kPoints * PANGO_SCALE));
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, kLetters, -1);
    PangoRectangle logical{};
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    pango_font_description_free(description);
    g_object_unref(context);
    const double em = kPoints * kDpi / 72.0;
    const double width = static_cast<double>(logical.width) / PANGO_SCALE / 52.0;
    return width > 0 ? width / em : kLayoutFaceAverageEm;
  }();
  return average;
}

}  // namespace

std::string LinuxUi::cssFont(const FontLayout& font) {
  // The desktop's sans-serif at the size where its letters are as wide on
  // average as the layout's face: the texts fill the lines and the boxes the
  // layouts were made for (a nominal size would be wider and wrap).
  const double points = font.points * kLayoutFaceAverageEm / desktopSansAverageEm();
  char size[32];
  std::snprintf(size, sizeof size, "%.2fpt", points);
  std::string css = "font-family: sans-serif; font-size: ";
  css += size;
  css += font.bold ? "; font-weight: bold;" : "; font-weight: normal;";
  if (font.underline) css += " text-decoration-line: underline;";
  return css;
}

void LinuxUi::setWidgetCss(GtkWidget* widget, const std::string& css) {
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  auto* previous = static_cast<GtkCssProvider*>(g_object_get_data(G_OBJECT(widget), "quelby-css"));
  if (previous != nullptr) gtk_style_context_remove_provider(context, GTK_STYLE_PROVIDER(previous));
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  g_object_set_data_full(G_OBJECT(widget), "quelby-css", provider, g_object_unref);
}

GdkPixbuf* LinuxUi::image(const std::string& name, int size) {
  const LinuxResource* resource = findLinuxResource(name);
  if (resource == nullptr) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, resource->data, resource->size, nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (pixbuf != nullptr) g_object_ref(pixbuf);
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  if (pixbuf != nullptr && size > 0 &&
      (gdk_pixbuf_get_width(pixbuf) != size || gdk_pixbuf_get_height(pixbuf) != size)) {
    GdkPixbuf* scaled = gdk_pixbuf_scale_simple(pixbuf, size, size, GDK_INTERP_BILINEAR);
    g_object_unref(pixbuf);
    pixbuf = scaled;
  }
  return pixbuf;
}

std::uint32_t LinuxUi::iconHandle(const std::string& name) {
  auto found = iconHandles_.find(name);
  if (found != iconHandles_.end()) return found->second;
  GdkPixbuf* pixbuf = image(name, 32);
  if (pixbuf == nullptr) return 0;
  LinuxIconImage icon;
  icon.width = gdk_pixbuf_get_width(pixbuf);
  icon.height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  for (int y = 0; y < icon.height; ++y)
    for (int x = 0; x < icon.width; ++x) {
      const guchar* p = pixels + y * stride + x * channels;
      const std::uint32_t a = channels == 4 ? p[3] : 0xFF;
      icon.argb.push_back((a << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2]);
    }
  g_object_unref(pixbuf);
  // The program's own icon is installed in the icon theme under its name.
  if (name == "icon.main") icon.themeName = "quelby";
  const std::uint32_t handle = 0x51000 + static_cast<std::uint32_t>(iconHandles_.size()) + 1;
  x11_.addIcon(handle, std::move(icon));
  iconHandles_[name] = handle;
  return handle;
}

std::string mnemonicText(const std::string& caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    const char c = caption[i];
    if (c == '_') {
      out += "__";
    } else if (c == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      } else if (i + 1 < caption.size()) {
        out += '_';
      }
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace quelby
