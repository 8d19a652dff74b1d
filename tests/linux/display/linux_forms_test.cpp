// The GTK forms on a real X display (ctest runs this under xvfb-run): where
// the controls stand, what the user's input does to the controls' values and
// events, the Tab order, Enter and Esc, the states, and the window messages.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "platform/form.h"
#include "platform/linux/linux_form.h"
#include "platform/linux/linux_loop.h"
#include "platform/linux/linux_platform.h"
#include "platform/linux/linux_ui.h"
#include "platform/linux/linux_screen.h"
#include "platform/linux/linux_x11.h"

using namespace quelby;

namespace {

// Runs one form holding many kinds of control on a real X display and compares the GTK widgets
// with the Form's own view of them. main() creates the LinuxPlatform and leaves this pointer null
// when GTK finds no display, in which case the fixture skips its tests. For each test the fixture
// builds a form from everyKind(), shows it and runs the event loop until it has settled. The tests
// then act on the widgets or on the Form and check that the other side followed.
LinuxPlatform* platform = nullptr;

// Lets the window map and lay itself out (up to a second).
void settle(GtkWidget* window = nullptr) {
  // At most 500 rounds of 2 ms, one second in all, ending as soon as the window is mapped. Without
  // a window this loop is skipped.
  for (int i = 0; i < 500 && window != nullptr && !gtk_widget_get_mapped(window); ++i) {
    platform->loop().doEvents();
    g_usleep(2000);
  }
  // Being mapped does not mean that sizes are final, so another 25 rounds, about 50 ms, let the
  // remaining layout events through.
  for (int i = 0; i < 25; ++i) {
    platform->loop().doEvents();
    g_usleep(2000);
  }
}

// The cast is unchecked and holds because these forms are made with the platform's gtkForms().
LinuxFormPeer& peerOf(Form& form) { return static_cast<LinuxFormPeer&>(form.peer()); }

// The widget that holds a control's value may sit inside a box such as a scroller. The climb stops
// at the widget placed directly in a GtkLayout, whose allocation is the one to compare with the
// layout's figures.
GtkAllocation placeOf(Form& form, const std::string& name, int index = -1) {
  GtkWidget* widget = peerOf(form).widgetOf(form(name, index));
  // The widget placed in the container: the value's widget or its box.
  while (gtk_widget_get_parent(widget) != nullptr && !GTK_IS_LAYOUT(gtk_widget_get_parent(widget)))
    widget = gtk_widget_get_parent(widget);
  GtkAllocation a{};
  gtk_widget_get_allocation(widget, &a);
  return a;
}

// The order of the list matters, because the Tab test expects the focus to follow it. chkOn and
// lstItems name fraGroup as their parent, so their positions count from the frame. Sizes are in
// twips.
FormLayout everyKind() {
  FormLayout layout = makeForm("frmTest", "Test form", FrameStyle::FixedDialog, 4500, 3000);
  auto& cs = layout.controls;
  cs.push_back(makeControl("txtName", ControlKind::TextBox, 150, 150, 1500, 300));
  cs.push_back(makeControl("txtSecret", ControlKind::PasswordBox, 150, 600, 1500, 300, "hidden"));
  ControlLayout combo = makeControl("cboTerm", ControlKind::ComboBox, 150, 1050, 1500, 315);
  combo.items = {"Tab", "Enter"};
  cs.push_back(combo);
  cs.push_back(makeControl("fraGroup", ControlKind::Frame, 1800, 150, 2550, 1800, "Group"));
  cs.push_back(makeControl("chkOn", ControlKind::CheckBox, 150, 300, 2100, 300, "&On", "fraGroup"));
  ControlLayout list = makeControl("lstItems", ControlKind::ListBox, 150, 750, 2100, 900, "", "fraGroup");
  list.items = {"one", "two", "three"};
  cs.push_back(list);
  ControlLayout ok = makeControl("cmdOK", ControlKind::Button, 1800, 2400, 1200, 375, "OK");
  ok.isDefault = true;
  cs.push_back(ok);
  ControlLayout cancel = makeControl("cmdCancel", ControlKind::Button, 3150, 2400, 1200, 375, "Cancel");
  cancel.isCancel = true;
  cs.push_back(cancel);
  cs.push_back(makeControl("lblNote", ControlKind::Label, 150, 1500, 1500, 600, "A note that wraps in two lines"));
  cs.push_back(makeControl("picArea", ControlKind::Picture, 150, 2100, 900, 600));
  return layout;
}

}  // namespace

class LinuxForms : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp leaves out the test body but TearDown still runs, which is why TearDown
    // checks form before using it.
    if (platform == nullptr) GTEST_SKIP() << "no X display";
    form = std::make_unique<Form>(everyKind(), platform->gtkForms(), *platform->services.loop);
    form->show();
    settle(peerOf(*form).window());
  }
  void TearDown() override {
    if (form) form->destroy();
    form.reset();
  }
  // Whole-number division. At 15 twips per pixel, 2400 becomes 160 and 375 becomes 25. The
  // horizontal scale serves for heights too.
  int px(int twips) const { return twips / platform->services.screen->twipsPerPixelX(); }
  std::unique_ptr<Form> form;
};

TEST_F(LinuxForms, ControlsStandAtTheirLayoutsPixelsAndInsideTheirFrames) {
  struct Case {
    const char* name;
    int left, top, width, height;
  } cases[] = {
      {"txtName", 150, 150, 1500, 300},
      {"cmdOK", 1800, 2400, 1200, 375},
      {"picArea", 150, 2100, 900, 600},
      {"chkOn", 150, 300, 2100, 300},  // inside the frame: from the frame's corner
  };
  for (const auto& c : cases) {
    const GtkAllocation a = placeOf(*form, c.name);
    EXPECT_EQ(a.x, px(c.left)) << c.name;
    EXPECT_EQ(a.y, px(c.top)) << c.name;
    EXPECT_EQ(a.width, px(c.width)) << c.name;
    EXPECT_EQ(a.height, px(c.height)) << c.name;
  }
  const TwipRect outer = form->outerRect();
  // A lower bound, since a window manager may add borders and a title bar, or nothing if none is
  // running.
  EXPECT_GE(outer.width, 4500);
  EXPECT_GE(outer.height, 3000);
}

TEST_F(LinuxForms, TheUsersInputReachesTheControlsValuesAndEvents) {
  LinuxFormPeer& peer = peerOf(*form);
  int changes = 0, clicks = 0, listClicks = 0;
  (*form)("txtName").onChange = [&] { ++changes; };
  (*form)("chkOn").onClick = [&] { ++clicks; };
  (*form)("lstItems").onClick = [&] { ++listClicks; };

  // Typing: the control reads what the window shows, and the change event runs.
  gtk_entry_set_text(GTK_ENTRY(peer.widgetOf((*form)("txtName"))), "Caf\xC3\xA9");
  // Setting the entry's text through GTK emits the same changed signal as typing does, so this
  // takes the path of the user's input.
  EXPECT_EQ((*form)("txtName").text(), "Caf\xC3\xA9");
  EXPECT_EQ(changes, 1);
  // The program's own change raises no event, and the window shows it.
  (*form)("txtName").setText("set");
  EXPECT_EQ(changes, 1);
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(peer.widgetOf((*form)("txtName")))), "set");

  // The password box masks what it holds.
  GtkWidget* secret = peer.widgetOf((*form)("txtSecret"));
  EXPECT_FALSE(gtk_entry_get_visibility(GTK_ENTRY(secret)));
  EXPECT_EQ(gtk_entry_get_input_purpose(GTK_ENTRY(secret)), GTK_INPUT_PURPOSE_PASSWORD);
  EXPECT_EQ((*form)("txtSecret").text(), "hidden");

  // A click on the check box runs its handler, with the state the window shows.
  gtk_button_clicked(GTK_BUTTON(peer.widgetOf((*form)("chkOn"))));
  // gtk_button_clicked toggles the box as well as emitting the click, so the handler and the new
  // state can be checked together.
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE((*form)("chkOn").checked());
  (*form)("chkOn").setChecked(false);
  EXPECT_FALSE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(peer.widgetOf((*form)("chkOn")))));

  // A pick in the list.
  GtkTreeView* list = GTK_TREE_VIEW(peer.widgetOf((*form)("lstItems")));
  // Row 2 counted from zero, the item "three"; the -1 ends the argument list. The selection does
  // not take over the path, so it is freed here.
  GtkTreePath* path = gtk_tree_path_new_from_indices(2, -1);
  gtk_tree_selection_select_path(gtk_tree_view_get_selection(list), path);
  gtk_tree_path_free(path);
  EXPECT_EQ((*form)("lstItems").listIndex(), 2);
  EXPECT_EQ(listClicks, 1);
  (*form)("lstItems").setListIndex(0);
  EXPECT_EQ((*form)("lstItems").listIndex(), 0);

  // The combo box: a pick sets the text; typing keeps the list.
  GtkComboBox* combo = GTK_COMBO_BOX(peer.widgetOf((*form)("cboTerm")));
  gtk_combo_box_set_active(combo, 1);
  EXPECT_EQ((*form)("cboTerm").text(), "Enter");
  EXPECT_EQ((*form)("cboTerm").listIndex(), 1);
  (*form)("cboTerm").setText("Space");
  // "Space" is not among the items. It becomes the text without being added to the list, which
  // keeps its two entries.
  EXPECT_EQ((*form)("cboTerm").text(), "Space");
  EXPECT_EQ((*form)("cboTerm").listCount(), 2);
}

TEST_F(LinuxForms, TabFollowsTheLayoutsOrderIntoTheFrame) {
  GtkWidget* window = peerOf(*form).window();
  // The frame is not a stop itself; its two children come where it stands in the list. The label
  // and the picture take no focus.
  const char* order[] = {"txtName", "txtSecret", "cboTerm", "chkOn", "lstItems", "cmdOK", "cmdCancel"};
  gtk_widget_grab_focus(peerOf(*form).widgetOf((*form)("txtName")));
  for (std::size_t i = 1; i < std::size(order); ++i) {
    gtk_widget_child_focus(window, GTK_DIR_TAB_FORWARD);
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
    GtkWidget* expected = peerOf(*form).widgetOf((*form)(order[i]));
    // The focus may lie on a widget inside the expected one, as with the entry in a combo box, so
    // a descendant counts too.
    EXPECT_TRUE(focus == expected || (focus != nullptr && gtk_widget_is_ancestor(focus, expected)))
        << "after " << order[i - 1] << " comes " << order[i] << ", not " << (focus ? G_OBJECT_TYPE_NAME(focus) : "nothing");
  }
}

TEST_F(LinuxForms, EnterPressesTheDefaultButtonAndEscTheCancelButton) {
  int ok = 0, cancel = 0;
  (*form)("cmdOK").onClick = [&] { ++ok; };
  (*form)("cmdCancel").onClick = [&] { ++cancel; };
  GtkWidget* window = peerOf(*form).window();
  gtk_widget_grab_focus(peerOf(*form).widgetOf((*form)("txtName")));
  auto press = [&](guint key) {
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    // gdk_event_free releases the event's window, so the event needs a reference of its own.
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    event->key.keyval = key;
    gboolean handled = FALSE;
    g_signal_emit_by_name(window, "key-press-event", event, &handled);
    gdk_event_free(event);
  };
  press(GDK_KEY_Return);
  EXPECT_EQ(ok, 1);
  press(GDK_KEY_Escape);
  EXPECT_EQ(cancel, 1);
  // Enter on a focused button presses that button.
  gtk_widget_grab_focus(peerOf(*form).widgetOf((*form)("cmdCancel")));
  // The same key that pressed OK from the text box now goes to the focused Cancel button: cancel
  // rises from 1 to 2 and ok stays at 1.
  press(GDK_KEY_Return);
  EXPECT_EQ(cancel, 2);
  EXPECT_EQ(ok, 1);
}

// The event loop is not run between setState and the checks, so the resize handler must have run
// by the time setState returns. The same holds for a hidden window, which stays hidden.
TEST_F(LinuxForms, StateChangesRaiseTheResizeEventBeforeTheyReturn) {
  int resizes = 0;
  form->onResize = [&] { ++resizes; };
  form->setState(WindowState::Minimized);
  EXPECT_EQ(resizes, 1);
  EXPECT_EQ(form->state(), WindowState::Minimized);
  form->setState(WindowState::Normal);
  EXPECT_EQ(resizes, 2);
  EXPECT_EQ(form->state(), WindowState::Normal);
  // A hidden window keeps the state for its next show.
  form->hide();
  form->setState(WindowState::Minimized);
  EXPECT_EQ(resizes, 3);
  EXPECT_EQ(form->state(), WindowState::Minimized);
  EXPECT_FALSE(form->visible());
}

TEST_F(LinuxForms, AMouseMessageToAPictureIsItsMouseEvent) {
  // Starts at a value the message cannot produce, so a handler that never ran is noticed.
  float got = -1;
  (*form)("picArea").onMouseMove = [&](float x, float) { got = x; };
  const Handle picture = form->controlHandle("picArea");
  ASSERT_NE(picture, 0u);
  EXPECT_NE(picture, form->handle());  // a window of its own, as the tray record needs
  platform->x11().sendWindowMessage(picture, 0x0200, 0, 0x0205);
  // 0x0205 is 517 pixels, which the handler receives in twips: 7755 at 15 twips per pixel.
  EXPECT_EQ(got, static_cast<float>(0x0205 * platform->services.screen->twipsPerPixelX()));
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Has to come before GTK is initialised, because that opens the display; the tests need an X11
  // one.
  gdk_set_allowed_backends("x11");
  std::unique_ptr<LinuxPlatform> owned;
  // Unlike gtk_init, this returns false when no display can be opened, so the run can go on and
  // report skipped tests.
  if (gtk_init_check(&argc, &argv)) {
    owned = std::make_unique<LinuxPlatform>();
    platform = owned.get();
  }
  const int result = RUN_ALL_TESTS();
  // Cleared while owned still holds the platform, which is destroyed when main returns, so the
  // pointer never outlives it.
  platform = nullptr;
  return result;
}
