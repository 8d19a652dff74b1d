/*
 * Shows a tray icon over D-Bus as a StatusNotifierItem, with its menu served as a dbusmenu object.
 * SniIcon exports both objects, takes a bus name of its own and registers that name with the
 * watcher; after that the desktop drives it by reading properties and calling methods, which land
 * in the static callbacks with the icon as user data. Menu ids are not stored: they are positions
 * in a depth-first walk of the program's current menu, rebuilt for each call. Activations go to
 * deliver(), and menu clicks are put off to the main loop. The factory at the end returns null if
 * any step of the start fails.
 */
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/linux/linux_idle.h"
#include "platform/linux/linux_tray_icon.h"
#include "platform/linux/linux_ui.h"

namespace quelby {

namespace {

// Serves as both the bus name and the interface name of the watcher.
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
// Bounds each blocking call on the bus, as the calling thread stands still until the answer or the
// timeout.
constexpr int kBusTimeoutMs = 2000;

// GDBus checks incoming calls against this description before itemCall() runs. The property types
// must agree with the values itemProperty() returns, so change both together.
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

// The argument types here are the ones menuCall() unpacks with its format strings; a signature
// changed in one place must be changed in the other.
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

// The menu's items depth first, numbered from 1 (0 is the menu itself).
void collectItems(MenuItem& menu, std::vector<MenuItem*>& out) {
  // A parent comes before its children: with A holding A1 and A2, followed by B, the order is A,
  // A1, A2, B and the ids are 1 to 4. The pointers are borrowed from the menu and hold only while
  // it keeps its items.
  for (auto& item : menu.items()) {
    out.push_back(item.get());
    collectItems(*item, out);
  }
}

// IconPixmap: one picture as (width, height, ARGB32 pixels in network byte order).
GVariant* iconPixmaps(const LinuxIconImage* image) {
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("a(iiay)"));
  // Without a usable image the result is still a valid, empty array, which the attention icon and
  // the tooltip rely on by passing null.
  if (image && image->width > 0 && image->height > 0) {
    std::vector<guchar> argb;
    argb.reserve(image->argb.size() * 4);
    // Shifting by 24, 16, 8 and 0 puts the high byte first whatever the machine's byte order:
    // 0xFF102030 becomes FF 10 20 30.
    for (const std::uint32_t p : image->argb)
      for (int shift = 24; shift >= 0; shift -= 8) argb.push_back(static_cast<guchar>(p >> shift));
    // Copies the bytes, so the local vector may go; the "@ay" below then takes over the new
    // variant.
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
    g_variant_builder_add(&list, "(ii@ay)", image->width, image->height, bytes);
  }
  return g_variant_builder_end(&list);
}

// A StatusNotifierItem with its dbusmenu, registered with the watcher.
class SniIcon : public TrayIcon {
 public:
  // Holds its own reference to the connection until the destructor. Process id and number keep the
  // names apart: process 4321 with number 2 gives "org.kde.StatusNotifierItem-4321-2".
  SniIcon(GDBusConnection* bus, int number, const TrayProgram& program, const NotifyRec& rec, std::string tip)
      : TrayIcon(program, rec, std::move(tip)),
        bus_(G_DBUS_CONNECTION(g_object_ref(bus))),
        name_("org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(number)) {}

  // Exports the objects, takes the bus name and registers with the watcher;
  // false (with everything undone by the destructor) when any step fails.
  bool start() {
    // One pair of tables serves all icons; the `this` handed over at registration tells the
    // callbacks which icon is meant.
    static const GDBusInterfaceVTable itemTable{itemCall, itemProperty, nullptr, {}};
    static const GDBusInterfaceVTable menuTable{menuCall, menuProperty, nullptr, {}};
    itemInfo_ = g_dbus_node_info_new_for_xml(kItemXml, nullptr);
    menuInfo_ = g_dbus_node_info_new_for_xml(kMenuXml, nullptr);
    // The objects are exported before the name is taken and announced, since a host may read the
    // properties as soon as it hears of the item.
    itemObject_ = g_dbus_connection_register_object(bus_, kItemPath, itemInfo_->interfaces[0], &itemTable, this,
                                                    nullptr, nullptr);
    menuObject_ = g_dbus_connection_register_object(bus_, kMenuPath, menuInfo_->interfaces[0], &menuTable, this,
                                                    nullptr, nullptr);
    // An id of 0 means that the registration failed.
    if (!itemObject_ || !menuObject_) return false;
    // DBUS_NAME_FLAG_DO_NOT_QUEUE; the answer 1 is "now the primary owner".
    GVariant* owned = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                           g_variant_new("(su)", name_.c_str(), 4u));
    if (!owned) return false;
    guint32 answer = 0;
    g_variant_get(owned, "(u)", &answer);
    g_variant_unref(owned);
    // Any other answer counts as failure, such as 3, which says that another connection holds the
    // name.
    if (answer != 1) return false;
    // Set only once the name is really owned, so the destructor does not try to release one it
    // never got.
    ownsName_ = true;
    if (!registerItem()) return false;
    // A watcher that restarts forgets its items: register again.
    watch_ = g_bus_watch_name_on_connection(bus_, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE, onWatcher, nullptr,
                                            this, nullptr);
    return true;
  }

  // Also cleans up after a start() that stopped halfway: each step is undone only if its id, flag
  // or pointer says it was done. The watch goes first, so that a returning watcher cannot register
  // the item again, and the connection goes last because the steps before it use it.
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
  // Blocks until the reply, and returns null on an error or a timeout without saying which. The
  // caller owns the reply and must unref it; floating `args` are consumed by the call.
  GVariant* call(const char* dest, const char* path, const char* iface, const char* method, GVariant* args) {
    return g_dbus_connection_call_sync(bus_, dest, path, iface, method, args, nullptr, G_DBUS_CALL_FLAGS_NONE,
                                       kBusTimeoutMs, nullptr, nullptr);
  }
  // Passes only the bus name; hosts then look for the item at the standard path, the one in
  // kItemPath.
  bool registerItem() {
    GVariant* r = call(kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
                       g_variant_new("(s)", name_.c_str()));
    if (!r) return false;
    g_variant_unref(r);
    return true;
  }
  // Runs each time the watcher's name gains an owner. There is no handler for the loss of it, so
  // the icon simply stays exported until a new owner appears.
  static void onWatcher(GDBusConnection*, const gchar*, const gchar*, gpointer self) {
    auto* icon = static_cast<SniIcon*>(self);
    // The first call reports the watcher the item registered with.
    if (icon->watcherSeen_) icon->registerItem();
    icon->watcherSeen_ = true;
  }

  // The null destination broadcasts the signal to whoever listens; null `args` suit a signal
  // without arguments.
  void emit(const char* path, const char* iface, const char* signal, GVariant* args) {
    g_dbus_connection_emit_signal(bus_, nullptr, path, iface, signal, args, nullptr);
  }
  // These signals carry no values. Hosts answer them by reading the properties again, so the new
  // tip and image must be in place before this is called.
  void changed() override {
    emit(kItemPath, "org.kde.StatusNotifierItem", "NewTitle", nullptr);
    emit(kItemPath, "org.kde.StatusNotifierItem", "NewIcon", nullptr);
    emit(kItemPath, "org.kde.StatusNotifierItem", "NewToolTip", nullptr);
  }

  // Returns a new floating value that GDBus takes over. Where it returns null it must also set
  // `error`, as the last lines do for an unknown name.
  static GVariant* itemProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
                                GError** error, gpointer self) {
    auto* icon = static_cast<SniIcon*>(self);
    const std::string name = property;
    if (name == "Category") return g_variant_new_string("ApplicationStatus");
    if (name == "Id") return g_variant_new_string("quelby");
    if (name == "Title") return g_variant_new_string(icon->tip_.c_str());
    if (name == "Status") return g_variant_new_string("Active");
    if (name == "WindowId") return g_variant_new_int32(0);
    // Falls back to the name "quelby" when there is no image or the image has no theme name; the
    // pixels themselves are offered separately as IconPixmap.
    if (name == "IconName") {
      const LinuxIconImage* image = icon->image();
      return g_variant_new_string(image && !image->themeName.empty() ? image->themeName.c_str() : "quelby");
    }
    if (name == "IconPixmap") return iconPixmaps(icon->image());
    if (name == "AttentionIconName") return g_variant_new_string("");
    if (name == "AttentionIconPixmap") return iconPixmaps(nullptr);
    if (name == "ToolTip")
      return g_variant_new("(s@a(iiay)ss)", "quelby", iconPixmaps(nullptr), icon->tip_.c_str(), "");
    // False tells hosts that the item can be activated, and so is more than a holder for a menu.
    if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
    if (name == "Menu") return g_variant_new_object_path(kMenuPath);
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
    return nullptr;
  }

  static void itemCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
                       GDBusMethodInvocation* invocation, gpointer self) {
    auto* icon = static_cast<SniIcon*>(self);
    const std::string name = method;
    // Answered before anything is delivered, so the host does not wait for the program's handler.
    // Scroll and SecondaryActivate get this answer too and do nothing further.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // Activate is the click that shows the program: on Windows the double
    // click. ContextMenu asks for the menu where a host shows none itself.
    if (name == "Activate") icon->deliver(kWmLButtonDblClk, true);
    if (name == "ContextMenu") icon->deliver(kWmRButtonUp, true);
  }

  // The core's pop-up menu as it is now, its items numbered depth first.
  std::vector<MenuItem*> items() const {
    // Stays empty when the program has no popupMenu function or that function returns no menu. The
    // walk is repeated at each call, so an id fits the menu only as it stands at that moment.
    std::vector<MenuItem*> out;
    MenuItem* menu = program_.popupMenu ? program_.popupMenu(rec_.hWnd) : nullptr;
    if (menu) collectItems(*menu, out);
    return out;
  }

  // A null item stands for the menu itself, id 0, which is a visible submenu. A separator gets
  // just its type and visibility, and other items a label as well.
  static GVariant* itemProperties(MenuItem* item) {
    GVariantBuilder props;
    g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
    if (!item) {
      g_variant_builder_add(&props, "{sv}", "children-display", g_variant_new_string("submenu"));
    } else if (item->isSeparator()) {
      g_variant_builder_add(&props, "{sv}", "type", g_variant_new_string("separator"));
    } else {
      // dbusmenu marks the access key with "_", as GTK does.
      g_variant_builder_add(&props, "{sv}", "label", g_variant_new_string(mnemonicText(item->caption()).c_str()));
      g_variant_builder_add(&props, "{sv}", "enabled", g_variant_new_boolean(TRUE));
      // Only an item with children is announced as a submenu; for the others the property is left
      // out.
      if (!item->items().empty())
        g_variant_builder_add(&props, "{sv}", "children-display", g_variant_new_string("submenu"));
    }
    // The test for null comes first because the menu itself has no MenuItem here to ask.
    g_variant_builder_add(&props, "{sv}", "visible", g_variant_new_boolean(!item || item->visible()));
    return g_variant_builder_end(&props);
  }

  // The node `id` (0: the menu) with its children down to `depth` levels (-1: all).
  static GVariant* layout(const std::vector<MenuItem*>& all, int id, MenuItem* item, int depth) {
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    // Depth 1 lists the direct children with empty lists of their own, and 0 lists none. A
    // negative depth is passed on as -1, never reaches 0, and so yields the whole tree.
    if (depth != 0) {
      // Stays null for the menu itself, since the caller has only its flattened items at hand; the
      // top level is then picked out of `all`.
      std::vector<std::unique_ptr<MenuItem>>* list = nullptr;
      if (item) list = &item->items();
      int childId = 0;
      auto add = [&](MenuItem* child) {
        // The id is the position in `all` plus 1, so `all` must come from the same state of the
        // menu as the child.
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
    // The "av" takes the builder and ends it, and "@a{sv}" takes over the finished properties, so
    // neither needs freeing.
    return g_variant_new("(i@a{sv}av)", id, itemProperties(item), &children);
  }
  // True when `item`'s parent is itself one of the items (not the menu).
  static bool isNested(const std::vector<MenuItem*>& all, MenuItem* item) {
    // The parent of a top-level item is the menu, which collectItems() does not put in the list,
    // so no entry matches it.
    for (MenuItem* other : all)
      if (other == item->parent()) return true;
    return false;
  }

  // Serves the whole dbusmenu interface. Each branch must answer the invocation exactly once and
  // then return, or the calling host waits until its own timeout. The arguments already have the
  // types of kMenuXml when they arrive here.
  static void menuCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                       GVariant* params, GDBusMethodInvocation* invocation, gpointer self) {
    auto* icon = static_cast<SniIcon*>(self);
    const std::string name = method;
    const std::vector<MenuItem*> all = icon->items();
    // Gives null for 0 as well as for an id out of range, so the branches below test for 0
    // themselves where the menu is allowed.
    auto itemOf = [&](int id) -> MenuItem* { return id >= 1 && id <= static_cast<int>(all.size()) ? all[id - 1] : nullptr; };
    if (name == "GetLayout") {
      gint32 parent = 0, depth = -1;
      // The null skips the list of wanted property names; the layout carries all properties
      // whatever was asked for.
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
      // The iterator is allocated by g_variant_get and has to be freed once the ids are copied
      // out.
      GVariantIter* ids = nullptr;
      g_variant_get(params, "(ai@as)", &ids, nullptr);
      GVariantBuilder out;
      g_variant_builder_init(&out, G_VARIANT_TYPE("a(ia{sv})"));
      gint32 id = 0;
      std::vector<int> wanted;
      while (g_variant_iter_next(ids, "i", &id)) wanted.push_back(id);
      g_variant_iter_free(ids);
      // An empty request means everything. With three items that is 0 to 3, the menu itself
      // included, hence the <= in the loop.
      if (wanted.empty())
        for (std::size_t i = 0; i <= all.size(); ++i) wanted.push_back(static_cast<int>(i));
      // Ids without an item are left out of the answer instead of failing the whole call.
      for (int w : wanted)
        if (w == 0 || itemOf(w)) g_variant_builder_add(&out, "(i@a{sv})", w, itemProperties(itemOf(w)));
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&out)));
      return;
    }
    if (name == "GetProperty") {
      gint32 id = 0;
      const gchar* prop = nullptr;
      g_variant_get(params, "(i&s)", &id, &prop);
      // For an unknown id itemOf() gives null and this builds the menu's own properties; the test
      // of the id further down keeps them from being returned as that item's.
      GVariant* props = itemProperties(itemOf(id));
      GVariant* value = g_variant_lookup_value(props, prop, nullptr);
      // The properties were never handed to anyone and are still floating: taking the reference
      // and dropping it frees them. `value` has a reference of its own and lives on.
      g_variant_unref(g_variant_ref_sink(props));
      if (!value || (id != 0 && !itemOf(id))) {
        // The property may exist although the id does not, so the value has to be released on this
        // path too.
        if (value) g_variant_unref(value);
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "no property");
        return;
      }
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
      g_variant_unref(value);
      return;
    }
    if (name == "Event" || name == "EventGroup") {
      // Both methods are brought to one list and answered first; the clicks are acted on only
      // after the reply is on its way.
      std::vector<std::pair<int, std::string>> events;
      if (name == "Event") {
        gint32 id = 0;
        const gchar* event = nullptr;
        // "&s" lends a pointer into `params`, which the std::string in the list copies. The data
        // and the timestamp are skipped.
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
          // Each round hands out a new reference to the data, while `event` is only borrowed.
          g_variant_unref(data);
        }
        g_variant_iter_free(list);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
      }
      // Of the events a host sends, only "clicked" counts. Id 0 and ids past the end find no item
      // and are dropped.
      for (const auto& [id, event] : events)
        if (event == "clicked" && itemOf(id)) icon->click(id);
      return;
    }
    if (name == "AboutToShow") {
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
      return;
    }
    // Both lists are empty: no item needs an update and no id is reported as wrong.
    if (name == "AboutToShowGroup") {
      g_dbus_method_invocation_return_value(
          invocation, g_variant_new("(@ai@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0),
                                    g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
      return;
    }
    // An unknown method still gets its answer, so the caller need not wait for a timeout.
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "no method %s", method);
  }

  // Runs the handler of item `id` from the main loop; the menu is looked up
  // again then, as a window may have gone meanwhile.
  void click(int id) {
    // The closure gets copies of the function and the window, not `this`, so it does not need the
    // icon to be alive when it runs.
    const auto popupMenu = program_.popupMenu;
    const std::uint32_t control = rec_.hWnd;
    runFromMainLoop([popupMenu, control, id] {
      MenuItem* menu = popupMenu ? popupMenu(control) : nullptr;
      if (!menu) return;
      std::vector<MenuItem*> all;
      collectItems(*menu, all);
      // The bounds are checked again because the menu may be shorter by now than when the click
      // came in, and separators have nothing to run.
      if (id >= 1 && id <= static_cast<int>(all.size()) && !all[id - 1]->isSeparator()) all[id - 1]->fireClick();
    });
  }

  // These values are the same for every icon, so the user data is not used. An unknown name must
  // set `error` along with the null.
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
  // Null, 0 or false in the members from here to ownsName_ means that start() did not get that
  // far, which is what the destructor goes by.
  GDBusNodeInfo* itemInfo_ = nullptr;
  GDBusNodeInfo* menuInfo_ = nullptr;
  guint itemObject_ = 0;
  guint menuObject_ = 0;
  guint watch_ = 0;
  bool ownsName_ = false;
  // Tells the first report of the watcher, which start() has already dealt with, from a later one
  // that calls for registering again.
  bool watcherSeen_ = false;
  guint32 revision_ = 1;
};

}  // namespace

// Asks the watcher whether something on the desktop really shows such items. The question must not
// start a watcher by itself, hence NO_AUTO_START; no watcher, an error and a timeout all count as
// no.
bool statusNotifierHostRegistered(GDBusConnection* bus) {
  GVariant* reply = g_dbus_connection_call_sync(
      bus, kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", kWatcherName, "IsStatusNotifierHostRegistered"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kBusTimeoutMs, nullptr, nullptr);
  if (!reply) return false;
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  // The variant could hold something else, and reading a boolean is allowed only from a boolean,
  // so the type is tested first.
  const bool registered = g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
  g_variant_unref(value);
  g_variant_unref(reply);
  return registered;
}

std::unique_ptr<TrayIcon> makeStatusNotifierIcon(GDBusConnection* bus, int number, const TrayProgram& program,
                                                 const NotifyRec& rec, std::string tip) {
  auto icon = std::make_unique<SniIcon>(bus, number, program, rec, std::move(tip));
  // Returning here destroys the icon, and its destructor takes back whatever start() had managed
  // to set up.
  if (!icon->start()) return nullptr;
  return icon;
}

}  // namespace quelby
