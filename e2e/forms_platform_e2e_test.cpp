// The Win32 form layer on the real platform, in this process: windows and
// controls built from a layout, the identities the driver relies on, the
// events decoded from the controls' notifications, changes applied one
// property at a time, the password box's guard, the keyboard of dialog-style
// forms, timers and the loop's posted tasks.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "driver/system_state.h"
#include "platform/form.h"
#include "platform/win32/win32_ids.h"
#include "platform/win32/win32_platform.h"

using namespace quelby;

namespace {

MenuLayout leaf(const char* name, const char* caption) {
  MenuLayout m;
  m.name = name;
  m.caption = caption;
  return m;
}

FormLayout testLayout() {
  FormLayout layout;
  layout.name = "frmProbe";
  layout.caption = "Form probe";
  layout.frame = FrameStyle::FixedDialog;
  layout.clientWidth = 4800;
  layout.clientHeight = 3600;
  layout.left = 1500;
  layout.top = 1500;
  layout.controls = {
      makeControl("txtName", ControlKind::TextBox, 120, 120, 2400, 315, "name"),
      makeControl("txtPass", ControlKind::PasswordBox, 120, 540, 2400, 315, "secret"),
      makeControl("Comb", ControlKind::ComboBox, 120, 960, 2400, 315),
      makeControl("chkOn", ControlKind::CheckBox, 120, 1380, 2400, 315, "On"),
      makeControl("lblLink", ControlKind::Label, 120, 1800, 2400, 255, "link"),
      makeControl("cmdOk", ControlKind::Button, 2760, 120, 1200, 375, "OK"),
      makeControl("cmdCancel", ControlKind::Button, 2760, 600, 1200, 375, "Cancel"),
      makeControl("tmrTick", ControlKind::Timer, 0, 0, 0, 0),
      makeControl("fraGroup", ControlKind::Frame, 120, 2160, 4500, 1300, "Group"),
      makeControl("lstItems", ControlKind::ListBox, 120, 240, 1800, 900),
  };
  layout.controls[2].items = {"one", "two", "three"};
  layout.controls[5].isDefault = true;
  layout.controls[6].isCancel = true;
  layout.controls[7].interval = 50;
  layout.controls[7].enabled = false;
  layout.controls[9].parent = "fraGroup";
  layout.controls[9].items = {"a", "b"};
  layout.menus = {MenuLayout{"menuFile", "&File", true, {leaf("menuOpen", "&Open"), leaf("menuLine", "-"), leaf("menuQuit", "&Quit")}},
                MenuLayout{"mnuPop", "Pop", false, {leaf("mnuShow", "&Show")}}};
  return layout;
}

HWND hwndOf(Handle h) { return reinterpret_cast<HWND>(static_cast<UINT_PTR>(h)); }

std::wstring textOf(HWND window) {
  wchar_t buffer[256] = {};
  GetWindowTextW(window, buffer, 256);
  return buffer;
}

class FormsPlatform : public ::testing::Test {
 protected:
  void SetUp() override {
    platform = std::make_unique<win32::Win32Platform>(GetModuleHandleW(nullptr));
    form = std::make_unique<Form>(testLayout(), *platform->services.ui, *platform->services.loop);
    for (const char* name : {"txtName", "txtPass", "Comb", "chkOn", "lblLink", "cmdOk", "cmdCancel", "lstItems"}) {
      (*form)(name).onClick = [this, name] { events.push_back(std::string("click ") + name); };
      (*form)(name).onDblClick = [this, name] { events.push_back(std::string("dblclick ") + name); };
      (*form)(name).onChange = [this, name] { events.push_back(std::string("change ") + name + "=" + (*form)(name).text()); };
    }
    form->onResize = [this] { events.push_back("resize " + std::to_string(static_cast<int>(form->state()))); };
  }
  void TearDown() override {
    form.reset();
    platform.reset();
  }
  HWND window() { return hwndOf(form->handle()); }
  HWND child(const char* name) { return hwndOf(form->controlHandle(name)); }
  void pump() { platform->services.loop->doEvents(); }
  // The notification a control sends its parent when the user acts on it.
  void notify(const char* name, WORD code) {
    HWND c = child(name);
    SendMessageW(GetParent(c), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(c), code), reinterpret_cast<LPARAM>(c));
  }

  std::unique_ptr<win32::Win32Platform> platform;
  std::unique_ptr<Form> form;
  std::vector<std::string> events;
};

TEST_F(FormsPlatform, ControlsAndMenuItemsHaveTheIdsTheDriverComputes) {
  const FormLayout layout = testLayout();
  for (const char* name : {"txtName", "txtPass", "Comb", "chkOn", "lblLink", "cmdOk", "cmdCancel", "fraGroup", "lstItems"}) {
    SCOPED_TRACE(name);
    HWND c = child(name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(GetDlgCtrlID(c), win32::controlIdOf(layout, name));
  }
  // The list box lives in the frame; the timer (position 7) has no window but counts.
  EXPECT_EQ(GetParent(child("lstItems")), child("fraGroup"));
  EXPECT_EQ(win32::controlIdOf(layout, "fraGroup"), 1008);

  wchar_t cls[64] = {};
  GetClassNameW(window(), cls, 64);
  EXPECT_STREQ(cls, win32::kFormClassName);
  EXPECT_EQ(textOf(window()), L"Form probe");

  // Only the visible top-level menu is in the bar.
  HMENU bar = GetMenu(window());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(GetMenuItemCount(bar), 1);
  HMENU file = GetSubMenu(bar, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(static_cast<int>(GetMenuItemID(file, 0)), win32::menuIdOf(layout, "menuOpen"));
  EXPECT_EQ(static_cast<int>(GetMenuItemID(file, 2)), win32::menuIdOf(layout, "menuQuit"));
  EXPECT_EQ(win32::menuIdOf(layout, "menuQuit"), 2003);

  // A menu command reaches the item's handler.
  bool quit = false;
  form->menu("menuQuit").onClick = [&] { quit = true; };
  SendMessageW(window(), WM_COMMAND, MAKEWPARAM(win32::menuIdOf(layout, "menuQuit"), 0), 0);
  EXPECT_TRUE(quit);
}

TEST_F(FormsPlatform, ClientAreaIsTheLayoutsSizeInPixels) {
  const int tppX = platform->services.screen->twipsPerPixelX();
  const int tppY = platform->services.screen->twipsPerPixelY();
  RECT client;
  GetClientRect(window(), &client);
  EXPECT_EQ(client.right, 4800 / tppX);
  EXPECT_EQ(client.bottom, 3600 / tppY);
  RECT r;
  GetWindowRect(child("cmdOk"), &r);
  EXPECT_EQ(r.right - r.left, 1200 / tppX);
  EXPECT_EQ(form->outerRect().left, 1500);
}

TEST_F(FormsPlatform, NotificationsBecomeEventsOnTheControls) {
  SendMessageW(child("cmdOk"), BM_CLICK, 0, 0);
  SendMessageW(child("chkOn"), BM_CLICK, 0, 0);
  EXPECT_TRUE((*form)("chkOn").checked());
  SendMessageW(child("Comb"), CB_SETCURSEL, 1, 0);
  notify("Comb", CBN_SELCHANGE);
  notify("lblLink", STN_CLICKED);
  notify("lblLink", STN_DBLCLK);
  SendMessageW(child("lstItems"), LB_SETCURSEL, 1, 0);
  notify("lstItems", LBN_SELCHANGE);
  SetWindowTextW(child("txtName"), L"typed");  // as the edit's own EN_CHANGE reports typing
  const std::vector<std::string> expected = {"click cmdOk", "click chkOn", "click Comb", "click lblLink",
                                             "dblclick lblLink", "click lstItems", "change txtName=typed"};
  EXPECT_EQ(events, expected);
  EXPECT_EQ((*form)("Comb").text(), "two");
  EXPECT_EQ((*form)("lstItems").listIndex(), 1);
}

TEST_F(FormsPlatform, ChangesFromTheProgramApplyTheOnePropertyWithoutEvents) {
  Control& name = (*form)("txtName");
  name.setText("from program");
  EXPECT_EQ(textOf(child("txtName")), L"from program");
  name.setEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(child("txtName")));
  (*form)("chkOn").setChecked(true);  // runs the click handler, as the model says
  EXPECT_EQ(SendMessageW(child("chkOn"), BM_GETCHECK, 0, 0), BST_CHECKED);
  (*form)("Comb").addItem("four");
  EXPECT_EQ(SendMessageW(child("Comb"), CB_GETCOUNT, 0, 0), 4);
  (*form)("Comb").setListIndex(3);
  EXPECT_EQ(SendMessageW(child("Comb"), CB_GETCURSEL, 0, 0), 3);
  (*form)("cmdOk").setBackColor(0x00FFFF80);
  EXPECT_EQ(GetWindowLongW(child("cmdOk"), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
  EXPECT_EQ(textOf(child("cmdOk")), L"OK");

  form->show();
  pump();
  (*form)("fraGroup").setVisible(false);
  EXPECT_FALSE(IsWindowVisible(child("lstItems"))) << "hiding a frame hides what it holds";
  EXPECT_TRUE(GetWindowLongW(child("lstItems"), GWL_STYLE) & WS_VISIBLE);
  // No change event for any of it: only the check box's click and the first show's resize.
  EXPECT_EQ(events, (std::vector<std::string>{"click chkOn", "resize 0"}));
}

TEST_F(FormsPlatform, PasswordBoxGivesItsTextOnlyToItsOwnPeer) {
  HWND pass = child("txtPass");
  EXPECT_EQ((*form)("txtPass").text(), "secret");
  // Anyone else asking, from another thread as another process would.
  LRESULT length = -1, copied = -1;
  wchar_t buffer[64] = L"unchanged";
  std::thread other([&] {
    length = SendMessageW(pass, WM_GETTEXTLENGTH, 0, 0);
    copied = SendMessageW(pass, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(buffer));
  });
  while (length == -1 || copied == -1) {
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(1);
  }
  other.join();
  EXPECT_EQ(length, 0);
  EXPECT_EQ(copied, 0);
  EXPECT_STREQ(buffer, L"");
  // What the user types still reaches the program.
  SendMessageW(pass, EM_SETSEL, 6, 6);
  SendMessageW(pass, WM_CHAR, L'!', 0);
  EXPECT_EQ((*form)("txtPass").text(), "secret!");
  EXPECT_EQ(events.back(), "change txtPass=secret!");
  EXPECT_EQ(SendMessageW(pass, EM_GETPASSWORDCHAR, 0, 0), L'*');
}

TEST_F(FormsPlatform, PasswordBoxCopiesAndCutsNothingYetTakesTypingPastingAndDeleting) {
  HWND pass = child("txtPass");
  e2e::setClipboardText("clipboard before");
  // Copy and cut refused for the program too, as Windows does for a password box.
  SendMessageW(pass, EM_SETSEL, 0, -1);
  SendMessageW(pass, WM_COPY, 0, 0);
  EXPECT_EQ(e2e::clipboardText(), "clipboard before");
  SendMessageW(pass, WM_CUT, 0, 0);
  EXPECT_EQ(e2e::clipboardText(), "clipboard before");
  EXPECT_EQ((*form)("txtPass").text(), "secret") << "a refused cut removes nothing";
  // Ctrl+C and Ctrl+X, as the edit control gets them from the keyboard.
  SendMessageW(pass, WM_CHAR, 0x03, 0);
  SendMessageW(pass, WM_CHAR, 0x18, 0);
  EXPECT_EQ(e2e::clipboardText(), "clipboard before");
  EXPECT_EQ((*form)("txtPass").text(), "secret");
  // The mask stays.
  SendMessageW(pass, EM_SETPASSWORDCHAR, 0, 0);
  EXPECT_EQ(SendMessageW(pass, EM_GETPASSWORDCHAR, 0, 0), L'*');
  EXPECT_EQ(SendMessageW(pass, EM_GETHANDLE, 0, 0), 0);

  // Pasting, selecting and deleting work, and the program sees the result.
  e2e::setClipboardText("42");
  SendMessageW(pass, EM_SETSEL, 6, 6);
  SendMessageW(pass, WM_PASTE, 0, 0);
  EXPECT_EQ((*form)("txtPass").text(), "secret42");
  SendMessageW(pass, EM_SETSEL, 0, 6);
  SendMessageW(pass, WM_CLEAR, 0, 0);
  EXPECT_EQ((*form)("txtPass").text(), "42");
  EXPECT_EQ(events.back(), "change txtPass=42");
}

TEST_F(FormsPlatform, ValuesAreReadFromTheControlsAndASetComparesWithThem) {
  // Changes that send no notification, as automation tools make them.
  SendMessageW(child("Comb"), CB_SETCURSEL, 1, 0);
  EXPECT_EQ((*form)("Comb").text(), "two");
  EXPECT_EQ((*form)("Comb").listIndex(), 1);
  SendMessageW(child("Comb"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"typed"));
  EXPECT_EQ((*form)("Comb").text(), "typed");
  SendMessageW(child("chkOn"), BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_TRUE((*form)("chkOn").checked());
  SendMessageW(child("lstItems"), LB_SETCURSEL, 1, 0);
  EXPECT_EQ((*form)("lstItems").listIndex(), 1);
  EXPECT_TRUE(events.empty()) << "no event for a change without a notification";

  // The program's set counts as unchanged only when the control holds the value.
  (*form)("txtName").setText("mine");
  SendMessageW(child("txtName"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"theirs"));
  (*form)("txtName").setText("mine");
  EXPECT_EQ(textOf(child("txtName")), L"mine");
  (*form)("lstItems").setListIndex(0);
  SendMessageW(child("lstItems"), LB_SETCURSEL, 1, 0);
  (*form)("lstItems").setListIndex(0);
  EXPECT_EQ(SendMessageW(child("lstItems"), LB_GETCURSEL, 0, 0), 0);
  // What the window showed last stays readable after it is gone.
  SendMessageW(child("txtName"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"last"));
  form->destroy();
  EXPECT_EQ((*form)("txtName").text(), "last");
  EXPECT_TRUE((*form)("chkOn").checked());
}

TEST_F(FormsPlatform, AFocusTheProgramHidesOrDisablesMovesToTheFirstFieldOfTheOpenedView) {
  (*form)("fraGroup").setVisible(false);
  form->show();
  pump();
  ASSERT_EQ(GetForegroundWindow(), window());
  // A disabled button hands the focus to the first field of the form.
  SetFocus(child("cmdOk"));
  (*form)("cmdOk").setEnabled(false);
  pump();
  EXPECT_EQ(GetFocus(), child("txtName"));
  EXPECT_EQ(SendMessageW(child("txtName"), EM_GETSEL, 0, 0), MAKELRESULT(0, 4)) << "its text selected";
  // A frame that opens while the focused control goes takes the focus.
  SetFocus(child("cmdCancel"));
  (*form)("fraGroup").setVisible(true);
  (*form)("cmdCancel").setVisible(false);
  pump();
  EXPECT_EQ(GetFocus(), child("lstItems"));
  // A focus that stays usable stays where it is.
  SetFocus(child("txtPass"));
  (*form)("cmdCancel").setVisible(true);
  (*form)("fraGroup").setVisible(false);
  pump();
  EXPECT_EQ(GetFocus(), child("txtPass"));
  // Tab walks the enabled, visible controls in the order of the layout.
  std::vector<HWND> walk;
  for (int i = 0; i < 5; ++i) {
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
    pump();
    // The combo box's edit part stands for the combo box.
    HWND focus = GetFocus();
    walk.push_back(GetParent(focus) == child("Comb") ? child("Comb") : focus);
  }
  EXPECT_EQ(walk,
            (std::vector<HWND>{child("Comb"), child("chkOn"), child("cmdCancel"), child("txtName"), child("txtPass")}));
}

TEST_F(FormsPlatform, EnterPressesTheDefaultButtonAndEscTheCancelButton) {
  form->show();
  pump();
  SetFocus(child("txtName"));
  for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
    PostMessageW(child("txtName"), WM_KEYDOWN, key, 0);
    PostMessageW(child("txtName"), WM_KEYUP, key, 0xC0000001);
  }
  pump();
  EXPECT_EQ(events, (std::vector<std::string>{"resize 0", "click cmdOk", "click cmdCancel"}));
  // Tab moves on to the next control that takes the keyboard.
  PostMessageW(child("txtName"), WM_KEYDOWN, VK_TAB, 0);
  pump();
  EXPECT_EQ(GetFocus(), child("txtPass"));
}

TEST_F(FormsPlatform, ResizeEventsFollowShowAndStateChanges) {
  form->setState(WindowState::Minimized);  // hidden: the state waits for the show
  EXPECT_FALSE(IsWindowVisible(window()));
  EXPECT_EQ(form->state(), WindowState::Minimized);
  form->show();
  EXPECT_TRUE(IsIconic(window()));
  form->setState(WindowState::Normal);
  EXPECT_FALSE(IsIconic(window()));
  form->setState(WindowState::Normal);  // unchanged: no event
  pump();
  EXPECT_EQ(events, (std::vector<std::string>{"resize 1", "resize 1", "resize 0"}));
  // Closing asks the program; the window stays until it is destroyed.
  bool asked = false;
  form->onCloseRequest = [&] { asked = true; };
  SendMessageW(window(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(IsWindow(window()));
  HWND gone = window();
  form->destroy();
  EXPECT_FALSE(IsWindow(gone));
}

// A picture button shows its icon as soon as it can be seen: one in the form
// from the start, one in a hidden frame once the frame shows, one hidden
// itself once it shows.
TEST(FormsPlatformPictures, APictureButtonHasItsIconWheneverItCanBeSeen) {
  FormLayout layout = makeForm("frmPictures", "Picture probe", FrameStyle::FixedDialog, 4800, 2400);
  layout.left = layout.top = 1500;
  ControlLayout frame = makeControl("fraHidden", ControlKind::Frame, 1200, 120, 2400, 1200);
  frame.visible = false;
  layout.controls.push_back(frame);
  auto picture = [](const char* name, int left, const char* parent) {
    ControlLayout c = makeControl(name, ControlKind::PictureButton, left, 120, 855, 855, "", parent);
    c.image = "icon.zoom";
    return c;
  };
  layout.controls.push_back(picture("cmdShown", 120, ""));
  layout.controls.push_back(picture("cmdInFrame", 120, "fraHidden"));
  ControlLayout hidden = picture("cmdHidden", 3720, "");
  hidden.visible = false;
  layout.controls.push_back(hidden);

  win32::Win32Platform platform(GetModuleHandleW(nullptr));
  Form form(layout, *platform.services.ui, *platform.services.loop);
  auto image = [&](const char* name) {
    return SendMessageW(hwndOf(form.controlHandle(name)), BM_GETIMAGE, IMAGE_ICON, 0);
  };
  ASSERT_NE(image("cmdShown"), 0) << "the test program's icon resource loads";
  EXPECT_EQ(image("cmdInFrame"), 0);
  EXPECT_EQ(image("cmdHidden"), 0);
  form.show();
  EXPECT_EQ(image("cmdInFrame"), 0) << "its frame is still hidden";

  form("fraHidden").setVisible(true);
  EXPECT_NE(image("cmdInFrame"), 0);
  EXPECT_EQ(image("cmdHidden"), 0);
  form("cmdHidden").setVisible(true);
  EXPECT_NE(image("cmdHidden"), 0);
  // Hidden again, it keeps what it has.
  const LRESULT kept = image("cmdInFrame");
  form("fraHidden").setVisible(false);
  form("fraHidden").setVisible(true);
  EXPECT_EQ(image("cmdInFrame"), kept);
}

TEST_F(FormsPlatform, TimersTickOnTheLoopAndStopWhenDisabled) {
  Loop& loop = *platform->services.loop;
  int ticks = 0;
  form->setTimerHandler("tmrTick", [&] { ++ticks; });
  pump();
  EXPECT_EQ(ticks, 0) << "created disabled";
  form->timer("tmrTick").setEnabled(true);
  const double start = loop.now();
  while (loop.now() - start < 0.6) loop.waitEvents(0.05);
  EXPECT_GE(ticks, 4);
  EXPECT_LE(ticks, 13);
  form->timer("tmrTick").setEnabled(false);
  const int stopped = ticks;
  const double again = loop.now();
  while (loop.now() - again < 0.2) loop.waitEvents(0.05);
  EXPECT_EQ(ticks, stopped);
}

TEST_F(FormsPlatform, PostedTasksRunOnlyOnceNoHandlerRuns) {
  Loop& loop = *platform->services.loop;
  std::vector<std::string> order;
  (*form)("cmdOk").onClick = [&] {
    loop.post([&] { order.push_back("posted"); });
    loop.doEvents();  // a nested loop inside the handler does not run it
    order.push_back("handler done");
    loop.quit();
  };
  PostMessageW(child("cmdOk"), BM_CLICK, 0, 0);
  loop.run();
  EXPECT_EQ(order, (std::vector<std::string>{"handler done", "posted"}));
}

}  // namespace
