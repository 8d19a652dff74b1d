#include "platform/linux/linux_tray.h"

#include <unistd.h>

#include <vector>

namespace quelby {

namespace {

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr int kBusTimeoutMs = 2000;

constexpr const char* kItemXml = R"xml(<node>
 <interface name="org.kde.StatusNotifierItem">
  <property name="Category" type="s" access="read"/>
  <property name="Id" type="s" access="read"/>
  <property name="Title" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="WindowId" type="i" access="read"/>
  <property name="IconName" type="s" access="read"/>
  <property name="IconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionIconName" type="s" access="read"/>
  <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
  <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
  <property name="ItemIsMenu" type="b" access="read"/>
  <property name="Menu" type="o" access="read"/>
  <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
  <signal name="NewTitle"/>
  <signal name="NewIcon"/>
  <signal name="NewToolTip"/>
  <signal name="NewStatus"><arg name="status" type="s"/></signal>
 </interface>
</node>)xml";

constexpr const char* kMenuXml = R"xml(<node>
 <interface name="com.canonical.dbusmenu">
  <property name="Version" type="u" access="read"/>
  <property name="TextDirection" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="IconThemePath" type="as" access="read"/>
  <method name="GetLayout">
   <arg type="i" name="parentId" direction="in"/><arg type="i" name="recursionDepth" direction="in"/>
   <arg type="as" name="propertyNames" direction="in"/>
   <arg type="u" name="revision" direction="out"/><arg type="(ia{sv}av)" name="layout" direction="out"/>
  </method>
  <method name="GetGroupProperties">
   <arg type="ai" name="ids" direction="in"/><arg type="as" name="propertyNames" direction="in"/>
   <arg type="a(ia{sv})" name="properties" direction="out"/>
  </method>
  <method name="GetProperty">
   <arg type="i" name="id" direction="in"/><arg type="s" name="name" direction="in"/>
   <arg type="v" name="value" direction="out"/>
  </method>
  <method name="Event">
   <arg type="i" name="id" direction="in"/><arg type="s" name="eventId" direction="in"/>
   <arg type="v" name="data" direction="in"/><arg type="u" name="timestamp" direction="in"/>
  </method>
  <method name="EventGroup">
   <arg type="a(isvu)" name="events" direction="in"/><arg type="ai" name="idErrors" direction="out"/>
  </method>
  <method name="AboutToShow">
   <arg type="i" name="id" direction="in"/><arg type="b" name="needUpdate" direction="out"/>
  </method>
  <method name="AboutToShowGroup">
   <arg type="ai" name="ids" direction="in"/>
   <arg type="ai" name="updatesNeeded" direction="out"/><arg type="ai" name="idErrors" direction="out"/>
  </method>
  <signal name="ItemsPropertiesUpdated">
   <arg type="a(ia{sv})" name="updatedProps"/><arg type="a(ias)" name="removedProps"/>
  </signal>
  <signal name="LayoutUpdated"><arg type="u" name="revision"/><arg type="i" name="parent"/></signal>
  <signal name="ItemActivationRequested"><arg type="i" name="id"/><arg type="u" name="timestamp"/></signal>
 </interface>
</node>)xml";

// Runs `task` from the main loop once the current callback has returned, so
// a D-Bus caller has its answer before a handler opens a message box.
void post(std::function<void()> task) {
  auto* held = new std::function<void()>(std::move(task));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      held, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

// The menu's items depth first, numbered from 1 (0 is the menu itself).
void collectItems(MenuItem& menu, std::vector<MenuItem*>& out) {
  for (auto& item : menu.items()) {
    out.push_back(item.get());
    collectItems(*item, out);
  }
}

// A caption with "&" before its access key, in dbusmenu's form: "_" before
// the key, "&&" a plain "&", a plain "_" doubled.
std::string menuLabel(const std::string& caption) {
  std::string label;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    const char c = caption[i];
    if (c == '&' && i + 1 < caption.size() && caption[i + 1] == '&') {
      label += '&';
      ++i;
    } else if (c == '&') {
      label += '_';
    } else if (c == '_') {
      label += "__";
    } else {
      label += c;
    }
  }
  return label;
}

// IconPixmap: one picture as (width, height, ARGB32 pixels in network byte order).
GVariant* iconPixmaps(GdkPixbuf* pixbuf) {
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("a(iiay)"));
  if (pixbuf) {
    const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const guchar* data = gdk_pixbuf_read_pixels(pixbuf);
    std::vector<guchar> argb;
    argb.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const guchar* p = data + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * channels;
        argb.push_back(alpha ? p[3] : 0xFF);
        argb.push_back(p[0]);
        argb.push_back(p[1]);
        argb.push_back(p[2]);
      }
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
    g_variant_builder_add(&list, "(ii@ay)", width, height, bytes);
  }
  return g_variant_builder_end(&list);
}

}  // namespace

// One icon as the desktop shows it.
class LinuxTray::Icon {
 public:
  Icon(const Program& program, const NotifyRec& rec, std::string tip, GdkPixbuf* picture)
      : program_(program), rec_(rec), tip_(std::move(tip)), picture_(picture) {}
  virtual ~Icon() {
    if (picture_) g_object_unref(picture_);
  }
  virtual const char* kind() const = 0;
  // The record changed (NIM_MODIFY): the tip and the picture follow.
  void modify(const NotifyRec& rec, std::string tip, GdkPixbuf* picture) {
    if (rec.uFlags & kNifTip) tip_ = std::move(tip);
    if ((rec.uFlags & kNifIcon) && picture) {
      if (picture_) g_object_unref(picture_);
      picture_ = picture;
    } else if (picture) {
      g_object_unref(picture);
    }
    if (rec.uFlags & kNifMessage) rec_.uCallbackMessage = rec.uCallbackMessage;
    changed();
  }

 protected:
  virtual void changed() = 0;
  // The mouse message `message` over the icon, into the core.
  void deliver(std::uint32_t message) {
    if (rec_.uCallbackMessage != kWmMouseMove || !program_.mouseMove) return;
    const Program program = program_;
    const std::uint32_t control = rec_.hWnd;
    post([program, control, message] { program.mouseMove(control, static_cast<int>(message)); });
  }

  Program program_;
  NotifyRec rec_;
  std::string tip_;
  GdkPixbuf* picture_;
};

namespace {

G_GNUC_BEGIN_IGNORE_DEPRECATIONS

// The XEmbed system tray, through GtkStatusIcon.
class XembedIcon : public LinuxTray::Icon {
 public:
  XembedIcon(const LinuxTray::Program& program, const NotifyRec& rec, std::string tip, GdkPixbuf* picture)
      : Icon(program, rec, std::move(tip), picture) {
    status_ = picture_ ? gtk_status_icon_new_from_pixbuf(picture_) : gtk_status_icon_new_from_icon_name("quelby");
    gtk_status_icon_set_name(status_, "quelby");
    gtk_status_icon_set_title(status_, tip_.c_str());
    gtk_status_icon_set_tooltip_text(status_, tip_.c_str());
    g_signal_connect(status_, "button-press-event", G_CALLBACK(onButton), this);
    g_signal_connect(status_, "popup-menu", G_CALLBACK(onMenu), this);
    gtk_status_icon_set_visible(status_, TRUE);
  }
  ~XembedIcon() override {
    g_signal_handlers_disconnect_by_data(status_, this);
    gtk_status_icon_set_visible(status_, FALSE);
    g_object_unref(status_);
  }
  const char* kind() const override { return "xembed"; }

 private:
  void changed() override {
    gtk_status_icon_set_tooltip_text(status_, tip_.c_str());
    gtk_status_icon_set_title(status_, tip_.c_str());
    if (picture_) gtk_status_icon_set_from_pixbuf(status_, picture_);
  }
  static gboolean onButton(GtkStatusIcon*, GdkEventButton* event, gpointer self) {
    if (event->button == 1 && event->type == GDK_2BUTTON_PRESS)
      static_cast<XembedIcon*>(self)->deliver(kWmLButtonDblClk);
    return FALSE;
  }
  static void onMenu(GtkStatusIcon*, guint, guint, gpointer self) {
    static_cast<XembedIcon*>(self)->deliver(kWmRButtonUp);
  }

  GtkStatusIcon* status_;
};

G_GNUC_END_IGNORE_DEPRECATIONS

// A StatusNotifierItem with its dbusmenu, registered with the watcher.
class SniIcon : public LinuxTray::Icon {
 public:
  SniIcon(GDBusConnection* bus, int number, const LinuxTray::Program& program, const NotifyRec& rec,
          std::string tip, GdkPixbuf* picture)
      : Icon(program, rec, std::move(tip), picture),
        bus_(G_DBUS_CONNECTION(g_object_ref(bus))),
        name_("org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(number)) {}

  // Exports the objects, takes the bus name and registers with the watcher;
  // false (with everything undone by the destructor) when any step fails.
  bool start() {
    static const GDBusInterfaceVTable itemTable{itemCall, itemProperty, nullptr, {}};
    static const GDBusInterfaceVTable menuTable{menuCall, menuProperty, nullptr, {}};
    itemInfo_ = g_dbus_node_info_new_for_xml(kItemXml, nullptr);
    menuInfo_ = g_dbus_node_info_new_for_xml(kMenuXml, nullptr);
    itemObject_ = g_dbus_connection_register_object(bus_, kItemPath, itemInfo_->interfaces[0], &itemTable, this,
                                                    nullptr, nullptr);
    menuObject_ = g_dbus_connection_register_object(bus_, kMenuPath, menuInfo_->interfaces[0], &menuTable, this,
                                                    nullptr, nullptr);
    if (!itemObject_ || !menuObject_) return false;
    // DBUS_NAME_FLAG_DO_NOT_QUEUE; the answer 1 is "now the primary owner".
    GVariant* owned = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                           g_variant_new("(su)", name_.c_str(), 4u));
    if (!owned) return false;
    guint32 answer = 0;
    g_variant_get(owned, "(u)", &answer);
    g_variant_unref(owned);
    if (answer != 1) return false;
    ownsName_ = true;
    if (!registerItem()) return false;
    // A watcher that restarts forgets its items: register again.
    watch_ = g_bus_watch_name_on_connection(bus_, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE, onWatcher, nullptr,
                                            this, nullptr);
    return true;
  }

  ~SniIcon() override {
    if (watch_) g_bus_unwatch_name(watch_);
    if (itemObject_) g_dbus_connection_unregister_object(bus_, itemObject_);
    if (menuObject_) g_dbus_connection_unregister_object(bus_, menuObject_);
    if (ownsName_)
      if (GVariant* r = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
                             g_variant_new("(s)", name_.c_str())))
        g_variant_unref(r);
    if (itemInfo_) g_dbus_node_info_unref(itemInfo_);
    if (menuInfo_) g_dbus_node_info_unref(menuInfo_);
    g_object_unref(bus_);
  }
  const char* kind() const override { return "sni"; }

 private:
  GVariant* call(const char* dest, const char* path, const char* iface, const char* method, GVariant* args) {
    return g_dbus_connection_call_sync(bus_, dest, path, iface, method, args, nullptr, G_DBUS_CALL_FLAGS_NONE,
                                       kBusTimeoutMs, nullptr, nullptr);
  }
  bool registerItem() {
    GVariant* r = call(kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
                       g_variant_new("(s)", name_.c_str()));
    if (!r) return false;
    g_variant_unref(r);
    return true;
  }
  static void onWatcher(GDBusConnection*, const gchar*, const gchar*, gpointer self) {
    auto* icon = static_cast<SniIcon*>(self);
    // The first call reports the watcher the item registered with.
    if (icon->watcherSeen_) icon->registerItem();
    icon->watcherSeen_ = true;
  }

  void emit(const char* path, const char* iface, const char* signal, GVariant* args) {
    g_dbus_connection_emit_signal(bus_, nullptr, path, iface, signal, args, nullptr);
  }
  void changed() override {
    emit(kItemPath, "org.kde.StatusNotifierItem", "NewTitle", nullptr);
    emit(kItemPath, "org.kde.StatusNotifierItem", "NewIcon", nullptr);
    emit(kItemPath, "org.kde.StatusNotifierItem", "NewToolTip", nullptr);
  }

  static GVariant* itemProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
                                GError** error, gpointer self) {
    auto* icon = static_cast<SniIcon*>(self);
    const std::string name = property;
    if (name == "Category") return g_variant_new_string("ApplicationStatus");
    if (name == "Id") return g_variant_new_string("quelby");
    if (name == "Title") return g_variant_new_string(icon->tip_.c_str());
    if (name == "Status") return g_variant_new_string("Active");
    if (name == "WindowId") return g_variant_new_int32(0);
    if (name == "IconName") return g_variant_new_string("quelby");
    if (name == "IconPixmap") return iconPixmaps(icon->picture_);
    if (name == "AttentionIconName") return g_variant_new_string("");
    if (name == "AttentionIconPixmap") return iconPixmaps(nullptr);
    if (name == "ToolTip")
      return g_variant_new("(s@a(iiay)ss)", "quelby", iconPixmaps(nullptr), icon->tip_.c_str(), "");
    if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
    if (name == "Menu") return g_variant_new_object_path(kMenuPath);
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
    return nullptr;
  }

  static void itemCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
                       GDBusMethodInvocation* invocation, gpointer self) {
    auto* icon = static_cast<SniIcon*>(self);
    const std::string name = method;
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // Activate is the click that shows the program: on Windows the double
    // click. ContextMenu asks for the menu where a host shows none itself.
    if (name == "Activate") icon->deliver(kWmLButtonDblClk);
    if (name == "ContextMenu") icon->deliver(kWmRButtonUp);
  }

  // The core's pop-up menu as it is now, its items numbered depth first.
  std::vector<MenuItem*> items() const {
    std::vector<MenuItem*> out;
    MenuItem* menu = program_.popupMenu ? program_.popupMenu(rec_.hWnd) : nullptr;
    if (menu) collectItems(*menu, out);
    return out;
  }

  static GVariant* itemProperties(MenuItem* item) {
    GVariantBuilder props;
    g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
    if (!item) {
      g_variant_builder_add(&props, "{sv}", "children-display", g_variant_new_string("submenu"));
    } else if (item->isSeparator()) {
      g_variant_builder_add(&props, "{sv}", "type", g_variant_new_string("separator"));
    } else {
      g_variant_builder_add(&props, "{sv}", "label", g_variant_new_string(menuLabel(item->caption()).c_str()));
      g_variant_builder_add(&props, "{sv}", "enabled", g_variant_new_boolean(TRUE));
      if (!item->items().empty())
        g_variant_builder_add(&props, "{sv}", "children-display", g_variant_new_string("submenu"));
    }
    g_variant_builder_add(&props, "{sv}", "visible", g_variant_new_boolean(!item || item->visible()));
    return g_variant_builder_end(&props);
  }

  // The node `id` (0: the menu) with its children down to `depth` levels (-1: all).
  static GVariant* layout(const std::vector<MenuItem*>& all, int id, MenuItem* item, int depth) {
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    if (depth != 0) {
      std::vector<std::unique_ptr<MenuItem>>* list = nullptr;
      if (item) list = &item->items();
      int childId = 0;
      auto add = [&](MenuItem* child) {
        for (std::size_t i = 0; i < all.size(); ++i)
          if (all[i] == child) childId = static_cast<int>(i) + 1;
        g_variant_builder_add(&children, "v", layout(all, childId, child, depth < 0 ? -1 : depth - 1));
      };
      if (list) {
        for (auto& child : *list) add(child.get());
      } else {
        // The menu's own items: those whose parent is the menu.
        for (MenuItem* candidate : all)
          if (!isNested(all, candidate)) add(candidate);
      }
    }
    return g_variant_new("(i@a{sv}av)", id, itemProperties(item), &children);
  }
  // True when `item`'s parent is itself one of the items (not the menu).
  static bool isNested(const std::vector<MenuItem*>& all, MenuItem* item) {
    for (MenuItem* other : all)
      if (other == item->parent()) return true;
    return false;
  }

  static void menuCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                       GVariant* params, GDBusMethodInvocation* invocation, gpointer self) {
    auto* icon = static_cast<SniIcon*>(self);
    const std::string name = method;
    const std::vector<MenuItem*> all = icon->items();
    auto itemOf = [&](int id) -> MenuItem* { return id >= 1 && id <= static_cast<int>(all.size()) ? all[id - 1] : nullptr; };
    if (name == "GetLayout") {
      gint32 parent = 0, depth = -1;
      g_variant_get(params, "(ii@as)", &parent, &depth, nullptr);
      if (parent != 0 && !itemOf(parent)) {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "no item %d", parent);
        return;
      }
      g_dbus_method_invocation_return_value(
          invocation, g_variant_new("(u@(ia{sv}av))", icon->revision_, layout(all, parent, itemOf(parent), depth)));
      return;
    }
    if (name == "GetGroupProperties") {
      GVariantIter* ids = nullptr;
      g_variant_get(params, "(ai@as)", &ids, nullptr);
      GVariantBuilder out;
      g_variant_builder_init(&out, G_VARIANT_TYPE("a(ia{sv})"));
      gint32 id = 0;
      std::vector<int> wanted;
      while (g_variant_iter_next(ids, "i", &id)) wanted.push_back(id);
      g_variant_iter_free(ids);
      if (wanted.empty())
        for (std::size_t i = 0; i <= all.size(); ++i) wanted.push_back(static_cast<int>(i));
      for (int w : wanted)
        if (w == 0 || itemOf(w)) g_variant_builder_add(&out, "(i@a{sv})", w, itemProperties(itemOf(w)));
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&out)));
      return;
    }
    if (name == "GetProperty") {
      gint32 id = 0;
      const gchar* prop = nullptr;
      g_variant_get(params, "(i&s)", &id, &prop);
      GVariant* props = itemProperties(itemOf(id));
      GVariant* value = g_variant_lookup_value(props, prop, nullptr);
      g_variant_unref(g_variant_ref_sink(props));
      if (!value || (id != 0 && !itemOf(id))) {
        if (value) g_variant_unref(value);
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "no property");
        return;
      }
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
      g_variant_unref(value);
      return;
    }
    if (name == "Event" || name == "EventGroup") {
      std::vector<std::pair<int, std::string>> events;
      if (name == "Event") {
        gint32 id = 0;
        const gchar* event = nullptr;
        g_variant_get(params, "(i&svu)", &id, &event, nullptr, nullptr);
        events.emplace_back(id, event);
        g_dbus_method_invocation_return_value(invocation, nullptr);
      } else {
        GVariantIter* list = nullptr;
        g_variant_get(params, "(a(isvu))", &list);
        gint32 id = 0;
        const gchar* event = nullptr;
        GVariant* data = nullptr;
        guint32 time = 0;
        while (g_variant_iter_next(list, "(i&svu)", &id, &event, &data, &time)) {
          events.emplace_back(id, event);
          g_variant_unref(data);
        }
        g_variant_iter_free(list);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
      }
      for (const auto& [id, event] : events)
        if (event == "clicked" && itemOf(id)) icon->click(id);
      return;
    }
    if (name == "AboutToShow") {
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
      return;
    }
    if (name == "AboutToShowGroup") {
      g_dbus_method_invocation_return_value(
          invocation, g_variant_new("(@ai@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0),
                                    g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
      return;
    }
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "no method %s", method);
  }

  // Runs the handler of item `id` from the main loop; the menu is looked up
  // again then, as a window may have gone meanwhile.
  void click(int id) {
    const LinuxTray::Program program = program_;
    const std::uint32_t control = rec_.hWnd;
    post([program, control, id] {
      MenuItem* menu = program.popupMenu ? program.popupMenu(control) : nullptr;
      if (!menu) return;
      std::vector<MenuItem*> all;
      collectItems(*menu, all);
      if (id >= 1 && id <= static_cast<int>(all.size()) && !all[id - 1]->isSeparator()) all[id - 1]->fireClick();
    });
  }

  static GVariant* menuProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
                                GError** error, gpointer) {
    const std::string name = property;
    if (name == "Version") return g_variant_new_uint32(3);
    if (name == "TextDirection") return g_variant_new_string("ltr");
    if (name == "Status") return g_variant_new_string("normal");
    if (name == "IconThemePath") return g_variant_new_strv(nullptr, 0);
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
    return nullptr;
  }

  GDBusConnection* bus_;
  std::string name_;
  GDBusNodeInfo* itemInfo_ = nullptr;
  GDBusNodeInfo* menuInfo_ = nullptr;
  guint itemObject_ = 0;
  guint menuObject_ = 0;
  guint watch_ = 0;
  bool ownsName_ = false;
  bool watcherSeen_ = false;
  guint32 revision_ = 1;
};

// True when a watcher runs and a host has registered with it: only then
// does a StatusNotifierItem show anywhere.
bool hostRegistered(GDBusConnection* bus) {
  GVariant* reply = g_dbus_connection_call_sync(
      bus, kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", kWatcherName, "IsStatusNotifierHostRegistered"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kBusTimeoutMs, nullptr, nullptr);
  if (!reply) return false;
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  const bool registered = g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
  g_variant_unref(value);
  g_variant_unref(reply);
  return registered;
}

}  // namespace

LinuxTray::LinuxTray(const CodePage& codePage, Program program) : codePage_(codePage), program_(std::move(program)) {}

LinuxTray::~LinuxTray() = default;

std::string LinuxTray::iconKind(std::uint32_t hWnd, std::uint32_t uID) const {
  auto it = icons_.find({hWnd, uID});
  return it == icons_.end() ? std::string() : it->second->kind();
}

bool LinuxTray::notifyIcon(std::uint32_t message, const NotifyRec& rec) {
  if (rec.cbSize != sizeof(NotifyRec)) return false;
  const auto key = std::make_pair(rec.hWnd, rec.uID);
  auto found = icons_.find(key);
  const std::size_t tipLength = std::char_traits<char>::length(rec.szTip) < sizeof rec.szTip
                                    ? std::char_traits<char>::length(rec.szTip)
                                    : sizeof rec.szTip - 1;
  std::string tip = codePage_.fromAnsi(std::string_view(rec.szTip, tipLength));
  auto picture = [&]() -> GdkPixbuf* { return program_.iconImage ? program_.iconImage(rec.hIcon) : nullptr; };
  switch (message) {
    case kNimAdd: {
      if (found != icons_.end()) return false;
      std::unique_ptr<Icon> icon;
      GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
      if (bus && hostRegistered(bus)) {
        auto sni = std::make_unique<SniIcon>(bus, nextItem_++, program_, rec, tip, picture());
        if (sni->start()) icon = std::move(sni);
      }
      if (bus) g_object_unref(bus);
      if (!icon) icon = std::make_unique<XembedIcon>(program_, rec, tip, picture());
      icons_[key] = std::move(icon);
      return true;
    }
    case kNimModify:
      if (found == icons_.end()) return false;
      found->second->modify(rec, tip, (rec.uFlags & kNifIcon) ? picture() : nullptr);
      return true;
    case kNimDelete:
      if (found == icons_.end()) return false;
      icons_.erase(found);
      return true;
    default:
      return false;
  }
}

}  // namespace quelby
