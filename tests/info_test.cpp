// The About and Help boxes, the registry string reader and the link launch on
// the simulated desktop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "info/about_box.h"
#include "info/help_box.h"
#include "info/link_launch.h"
#include "info/settings.h"
#include "platform/sim/sim_platform.h"
#include "shell/app.h"
#include "shell/main_window.h"

using namespace quelby;
using namespace quelby::sim;

namespace {

// Checks how a clicked address becomes a started browser, from the stored command up to the
// launch. The first tests call readRegistryString and browserCommandLine directly; the later ones
// drive a whole App on a SimPlatform through its menus, labels and buttons. A click there reads
// the registry, builds the line, shows it in a message box and starts it, and the simulated
// registry, loop and launcher record each stage for the checks. The layout tests compare the two
// boxes' forms with fixed figures through shared helpers.
constexpr const char* kWineBrowser = "\"C:\\windows\\system32\\winebrowser.exe\" \"%1\"";

// ---------------------------------------------------------------------------
// readRegistryString

struct RegCase {
  // The name also becomes part of the generated test's name, where GoogleTest accepts just
  // letters, digits and underscores.
  const char* name;
  bool keyExists;
  bool valueExists;
  std::uint32_t type;
  // A std::string, so that zero bytes can stand inside or at the end of the data and a missing
  // terminator can be told from a present one.
  std::string bytes;  // the value's data as stored
  std::string expected;
};

// GoogleTest finds this by argument lookup and prints the name for a failing case, in place of a
// dump of the struct's raw bytes.
void PrintTo(const RegCase& c, std::ostream* os) { *os << c.name; }

std::string text(std::size_t n, char c = 'x') { return std::string(n, c); }
// The terminator is built with a count, because appending the literal "\0" would stop at its first
// character and add nothing.
std::string withNul(const std::string& s) { return s + std::string(1, '\0'); }

class ReadRegistryStringTest : public ::testing::TestWithParam<RegCase> {};

TEST_P(ReadRegistryStringTest, ReadsOnlyAFittingTextValue) {
  // The two flags give three situations: no key, a key without the value, and both. A failed open
  // must end the read before any query, while an opened key gets one query and is closed again
  // whatever that query gives.
  const RegCase& c = GetParam();
  SimRegistry registry;
  SimCodePage codePage;
  const std::string key = "http\\shell\\open\\command";
  if (c.keyExists) registry.createKey(kHkeyClassesRoot, key);
  if (c.valueExists) registry.setValue(kHkeyClassesRoot, key, "", c.type, c.bytes);

  EXPECT_EQ(readRegistryString(registry, codePage, kHkeyClassesRoot, key, ""), c.expected);

  // Asserted before the entries are indexed, since an empty list would make the next lines read
  // past its end.
  ASSERT_EQ(registry.opens().size(), 1u);
  EXPECT_EQ(registry.opens()[0].root, kHkeyClassesRoot);
  EXPECT_EQ(registry.opens()[0].subKey, key);
  EXPECT_EQ(registry.opens()[0].options, 0u);
  EXPECT_EQ(registry.opens()[0].access, 0x0001u) << "opened to query values only (KEY_QUERY_VALUE)";
  EXPECT_EQ(registry.queries(), c.keyExists ? 1 : 0);
  EXPECT_EQ(registry.openKeys(), 0) << "every opened key is closed";
  EXPECT_EQ(registry.badCloses(), 0) << "no key is closed that was not opened";
}

// The length cases fix the limit at 256 stored bytes. 255 characters plus the terminator are 256
// bytes and come back whole; 256 characters plus the terminator are 257 and give an empty string.
// 256 bytes without a terminator still fit, but the last one is given up, so 255 characters
// return. The DWORD passes its length of 4, or the string would end at its first zero byte. The
// single byte E9 comes back as the two UTF-8 bytes C3 A9.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadRegistryStringTest,
    ::testing::Values(
        RegCase{"MissingKey", false, false, kRegSz, "", ""},
        RegCase{"MissingValue", true, false, kRegSz, "", ""},
        RegCase{"EmptyValue", true, true, kRegSz, withNul(""), ""},
        RegCase{"NoBytesAtAll", true, true, kRegSz, "", ""},
        RegCase{"PlainText", true, true, kRegSz, withNul("browser.exe %1"), "browser.exe %1"},
        RegCase{"ExpandSzReadsAsEmpty", true, true, kRegExpandSz, withNul("%ProgramFiles%\\b.exe"), ""},
        RegCase{"DwordReadsAsEmpty", true, true, kRegDword, std::string("\x01\0\0\0", 4), ""},
        RegCase{"Text255IsReadWhole", true, true, kRegSz, withNul(text(255)), text(255)},
        RegCase{"Text256DoesNotFit", true, true, kRegSz, withNul(text(256)), ""},
        RegCase{"TextWithoutNulOf256", true, true, kRegSz, text(256), text(255)},
        RegCase{"AnsiIsConverted", true, true, kRegSz, withNul("caf\xE9"), "caf\xC3\xA9"}),
    [](const auto& info) { return std::string(info.param.name); });

// The key is stored with capitals in Shell, Open and Command and the value as "Other", yet both
// are found through lower-case spellings. An empty value name means the key's default value.
TEST(readRegistryString, ReadsANamedValueAndMatchesNamesWithoutCase) {
  SimRegistry registry;
  SimCodePage codePage;
  registry.setString(kHkeyClassesRoot, "NetscapeMarkup\\Shell\\Open\\Command", "", "default");
  registry.setString(kHkeyClassesRoot, "NetscapeMarkup\\Shell\\Open\\Command", "Other", "named");
  EXPECT_EQ(readRegistryString(registry, codePage, kHkeyClassesRoot, kMarkupCommandKey, ""), "default");
  EXPECT_EQ(readRegistryString(registry, codePage, kHkeyClassesRoot, kMarkupCommandKey, "other"), "named");
  EXPECT_EQ(readRegistryString(registry, codePage, kHkeyCurrentUser, kMarkupCommandKey, ""), "")
      << "another root holds no such key";
  EXPECT_EQ(registry.openKeys(), 0);
}

// ---------------------------------------------------------------------------
// The browser's line

TEST(browserCommandLine, PutsTheAddressInPlaceOfThePlaceholder) {
  // A placeholder is replaced wherever it stands, twice if it occurs twice, and quotes around it
  // are kept. A command without one gets a space and the address at its end, with no quotes added.
  // An empty command gives the bare address with no leading space.
  struct Case {
    const char* command;
    const char* expected;
  } cases[] = {
      {kWineBrowser, "\"C:\\windows\\system32\\winebrowser.exe\" \"ftp://a.example/x\""},
      {"b.exe %1", "b.exe ftp://a.example/x"},
      {"b.exe -url \"%1\" -new", "b.exe -url \"ftp://a.example/x\" -new"},
      {"b.exe %1 %1", "b.exe ftp://a.example/x ftp://a.example/x"},
      {"\"C:\\Program Files\\b.exe\"", "\"C:\\Program Files\\b.exe\" ftp://a.example/x"},
      {"b.exe -nohome", "b.exe -nohome ftp://a.example/x"},
      {"", "ftp://a.example/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(browserCommandLine(c.command, "ftp://a.example/x"), c.expected) << c.command;
}

// The address itself contains %1. A replacement that searched its own output again would put the
// address into itself; the scan has to go on behind the inserted text.
TEST(browserCommandLine, AnAddressWithPercentSignsIsNotScannedAgain) {
  EXPECT_EQ(browserCommandLine("b.exe %1", "http://x.example/%1%20a"), "b.exe http://x.example/%1%20a");
}

// ---------------------------------------------------------------------------
// The boxes

class InfoTest : public ::testing::Test {
 protected:
  // The main window has to be loaded before a test uses main(), about() or help(), because the
  // menus belong to it.
  void SetUp() override { app.start(); }
  SimFormPeer& main() { return sim.window("frmMain"); }
  // Each call chooses the menu item again, so it opens the box if it is closed and otherwise
  // returns the one already open. Tests that must keep to one box hold the reference.
  SimFormPeer& about() {
    main().userMenu("menuAbout");
    return sim.window("frmAbout");
  }
  SimFormPeer& help() {
    main().userMenu("menuHelpHelp");
    return sim.window("frmHelp");
  }
  // Writes the key's default value under the classes root, which is where a link click looks for
  // its command.
  void browser(const std::string& key, const std::string& command) {
    sim.registry.setString(kHkeyClassesRoot, key, "", command);
  }
  // The texts of the message boxes shown so far.
  std::vector<std::string> boxTexts() {
    std::vector<std::string> out;
    for (const auto& b : sim.loop.boxes()) out.push_back(b.request.text);
    return out;
  }

  // Declared before app, because members are built in this order and app takes its services from
  // sim; it is also destroyed after app.
  SimPlatform sim;
  App app{sim.services};
};

// An index of -1 stands for a control that is not part of an array; lblURL in the Help box uses 0
// and 1.
struct Place {
  const char* name;
  int index;
  int left, top, width, height;
};

void expectPlaces(Form& f, std::initializer_list<Place> places) {
  for (const Place& p : places) {
    const ControlLayout& s = f(p.name, p.index).layout();
    EXPECT_EQ(s.left, p.left) << p.name << p.index;
    EXPECT_EQ(s.top, p.top) << p.name << p.index;
    EXPECT_EQ(s.width, p.width) << p.name << p.index;
    EXPECT_EQ(s.height, p.height) << p.name << p.index;
    // With no parent, the four figures count from the form's own corner and not from a frame's.
    EXPECT_TRUE(s.parent.empty()) << p.name;
  }
}

// Both boxes use the same frame, position and size. The two flags say that the position and the
// size describe the client area, so borders and title bar come on top of them.
void expectDialogFrame(Form& f) {
  const FormLayout& s = f.layout();
  EXPECT_EQ(s.frame, FrameStyle::FixedDialog);
  EXPECT_FALSE(s.minButton);
  EXPECT_FALSE(s.maxButton);
  EXPECT_FALSE(s.showInTaskbar);
  EXPECT_EQ(s.left, 2340);
  EXPECT_EQ(s.top, 1935);
  EXPECT_TRUE(s.positionIsClient);
  EXPECT_FALSE(s.sizeIsOuter);
  EXPECT_EQ(s.clientWidth, 4455);
  EXPECT_EQ(s.clientHeight, 2670);
}

void expectSeparator(Form& f) {
  // Two lines at 1440, from 120: the white one first, 2 px, to 4335; the grey
  // one drawn over its upper pixel, 1 px, to 4320.
  struct Line {
    const char* name;
    Color color;
    int width;
    int right;
  } lines[] = {{"Line2", 0x00FFFFFFu, 2, 4335}, {"Line1", 0x00808080u, 1, 4320}};
  const auto& controls = f.layout().controls;
  auto position = [&](const char* name) {
    return std::find_if(controls.begin(), controls.end(), [&](const ControlLayout& c) { return c.name == name; });
  };
  // Iterators into the same list are compared, and an earlier place in it means drawn earlier. In
  // the other order the white line would cover the grey one.
  EXPECT_LT(position("Line2"), position("Line1")) << "the grey line is drawn over the white one";
  for (const Line& line : lines) {
    const ControlLayout& c = f(line.name).layout();
    EXPECT_EQ(c.kind, ControlKind::Line) << line.name;
    EXPECT_EQ(c.foreColor, line.color) << line.name;
    EXPECT_EQ(c.lineWidth, line.width) << line.name;
    EXPECT_EQ(c.left, 120) << line.name;
    // The right end is checked in place of the width: 120 + 4215 gives 4335 for the white line and
    // 120 + 4200 gives 4320 for the grey one.
    EXPECT_EQ(c.left + c.width, line.right) << line.name;
    EXPECT_EQ(c.top, 1440) << line.name;
    EXPECT_EQ(c.height, 0) << line.name;
  }
}

void expectLink(const Control& c) {
  EXPECT_EQ(c.foreColor(), 0x00FF0000u) << c.name();
  EXPECT_TRUE(c.layout().font.underline) << c.name();
  EXPECT_EQ(c.layout().font.face, "MS Sans Serif");
  EXPECT_DOUBLE_EQ(c.layout().font.points, 8.25);
}

void expectIcon(const Control& c) {
  EXPECT_EQ(c.kind(), ControlKind::Picture);
  EXPECT_EQ(c.layout().image, "icon.main");
  EXPECT_FALSE(c.layout().border);
}

// Counting over the whole form catches a second button that also claims Enter or Esc. With both
// counts at one and both flags set on the named button, the two keys lead to the same button.
void expectOneButton(Form& f, const char* name, const char* caption) {
  int defaults = 0, cancels = 0;
  for (auto& c : f.controls()) {
    defaults += c->layout().isDefault;
    cancels += c->layout().isCancel;
  }
  EXPECT_EQ(defaults, 1);
  EXPECT_EQ(cancels, 1);
  EXPECT_TRUE(f(name).layout().isDefault);
  EXPECT_TRUE(f(name).layout().isCancel);
  EXPECT_EQ(f(name).text(), caption);
}

TEST_F(InfoTest, AboutBoxLoadsItsTexts) {
  SimFormPeer& box = about();
  Form& f = box.form();
  EXPECT_TRUE(box.visible());
  EXPECT_EQ(f.caption(), "About Quelby");
  EXPECT_EQ(f("lblTitle").text(), "Quelby");
  EXPECT_EQ(f("lblVersion").text(), "Version 1.0.0");
  EXPECT_EQ(f("lblDescription").text(), settings::kCopyright);
  EXPECT_EQ(f("lblURL").text(), settings::kWebPage);
  EXPECT_EQ(std::string(settings::kWebPage).rfind("http://", 0), 0u);
  EXPECT_TRUE(main().visible()) << "the main window stays as it was";
}

// The parts appear without padding or grouping, so 10 stays "10" and 305 stays "305".
TEST_F(InfoTest, VersionTextHasPlainNumbers) {
  EXPECT_EQ(AboutBox::versionText(1, 0, 0), "Version 1.0.0");
  EXPECT_EQ(AboutBox::versionText(2, 10, 305), "Version 2.10.305");
}

TEST_F(InfoTest, AboutBoxLayout) {
  Form& f = about().form();
  expectDialogFrame(f);
  expectPlaces(f, {{"picIcon", -1, 240, 240, 480, 480},
                   {"lblTitle", -1, 1050, 240, 3165, 240},
                   {"lblVersion", -1, 1080, 480, 3165, 225},
                   {"lblDescription", -1, 840, 840, 3165, 285},
                   {"lblURL", -1, 840, 1080, 3255, 255},
                   {"cmdOK", -1, 3120, 2280, 1260, 345}});
  expectIcon(f("picIcon"));
  expectSeparator(f);
  expectLink(f("lblURL"));
  EXPECT_DOUBLE_EQ(f("lblTitle").layout().font.points, 9.75);
  EXPECT_DOUBLE_EQ(f("lblVersion").layout().font.points, 9.75);
  EXPECT_TRUE(f("lblDescription").layout().wordWrap);
  expectOneButton(f, "cmdOK", "OK");
}

TEST_F(InfoTest, HelpBoxLoadsItsTexts) {
  SimFormPeer& box = help();
  Form& f = box.form();
  EXPECT_TRUE(box.visible());
  EXPECT_EQ(f.caption(), "Quelby - Help");
  // The wording is spelled out here, so a change of the text in the box has to be made in this
  // test as well.
  EXPECT_EQ(f("lblUninst").text(),
            "You can Uninstall Quelby from Control Panel Add/Remove Programs applet. At Add/Remove Program "
            "window, Select Quelby then click Remove button.");
  EXPECT_EQ(f("lblRunMod").text(), HelpBox::kRunModText);
  // The line above compares the label with the box's own constant and would accept any wording;
  // this one ties the text to its subject.
  EXPECT_NE(f("lblRunMod").text().find("run-time"), std::string::npos);
  EXPECT_EQ(f("lblURL", 0).text(), "Goto - Simtelnet FTP Site");
  EXPECT_EQ(f("lblURL", 1).text(), "Goto - Microsoft FTP Site");
}

TEST_F(InfoTest, HelpBoxLayout) {
  Form& f = help().form();
  expectDialogFrame(f);
  expectPlaces(f, {{"lblRunMod", -1, 120, 120, 4125, 600},
                   {"lblURL", 0, 1080, 840, 2805, 285},
                   {"lblURL", 1, 1080, 1080, 2895, 255},
                   {"picIcon2", -1, 120, 840, 480, 480},
                   {"lblUninst", -1, 120, 1560, 4095, 705},
                   {"cmdClose", -1, 3120, 2280, 1260, 345}});
  expectIcon(f("picIcon2"));
  expectSeparator(f);
  expectLink(f("lblURL", 0));
  expectLink(f("lblURL", 1));
  EXPECT_TRUE(f("lblURL", 0).layout().wordWrap);
  EXPECT_TRUE(f("lblUninst").layout().wordWrap);
  expectOneButton(f, "cmdClose", "Close");
}

// Each box is closed once by its button and once by its close box. The second round works because
// about() and help() load a closed box again.
TEST_F(InfoTest, TheButtonsAndTheCloseBoxUnload) {
  about().userClick("cmdOK");
  EXPECT_FALSE(sim.loaded("frmAbout"));
  help().userClick("cmdClose");
  EXPECT_FALSE(sim.loaded("frmHelp"));
  about().userClose();
  help().userClose();
  EXPECT_FALSE(sim.loaded("frmAbout"));
  EXPECT_FALSE(sim.loaded("frmHelp"));
  EXPECT_TRUE(sim.loaded("frmMain"));
  EXPECT_EQ(app.loadedWindows(), 1);
}

TEST_F(InfoTest, EachBoxIsOpenAtMostOnceAndBothCanBeOpen) {
  // The handles are copied before the menu items are chosen again, so equal values afterwards mean
  // that the same window came back.
  const Handle aboutHandle = about().handle();
  const Handle helpHandle = help().handle();
  EXPECT_EQ(about().handle(), aboutHandle);
  EXPECT_EQ(help().handle(), helpHandle);
  // The main window and the two boxes.
  EXPECT_EQ(app.loadedWindows(), 3);
  int aboutWindows = 0;
  for (const auto& w : sim.ui.windows()) aboutWindows += w.title == "About Quelby";
  EXPECT_EQ(aboutWindows, 1);
  // A later show after closing loads the box anew.
  sim.window("frmAbout").userClick("cmdOK");
  SimFormPeer& again = about();
  EXPECT_NE(again.handle(), aboutHandle);
  EXPECT_EQ(again.form()("lblVersion").text(), "Version 1.0.0");
}

TEST_F(InfoTest, AboutLinkShowsTheLineThenStartsIt) {
  browser(kHttpCommandKey, kWineBrowser);
  SimFormPeer& box = about();
  // The answer is queued before the double click, because the message box opens and closes within
  // that click. It lets three simulated seconds pass, which the start time below must include.
  sim.loop.answer(kIdOk, 3.0);  // the user reads the line for three seconds
  const double clickedAt = sim.loop.now();
  box.userDblClick("lblURL");
  const std::string line = "\"C:\\windows\\system32\\winebrowser.exe\" \"http://www.quelby.example/\"";
  ASSERT_EQ(boxTexts(), std::vector<std::string>{line});
  EXPECT_EQ(sim.loop.boxes()[0].request.caption, "Quelby");
  EXPECT_EQ(sim.loop.boxes()[0].request.buttons, MsgButtons::Ok);
  ASSERT_EQ(sim.launcher.starts().size(), 1u);
  EXPECT_EQ(sim.launcher.starts()[0].line, line);
  EXPECT_DOUBLE_EQ(sim.launcher.starts()[0].at, clickedAt + 3.0) << "started once the box was closed";
  EXPECT_TRUE(sim.launcher.starts()[0].started);
  EXPECT_TRUE(sim.loaded("frmAbout")) << "the box stays open";
  EXPECT_EQ(sim.registry.openKeys(), 0);
}

// The About address answers to a double click, unlike the Help links, which open on a single one.
TEST_F(InfoTest, ASingleClickOnTheAboutAddressDoesNothing) {
  browser(kHttpCommandKey, kWineBrowser);
  about().userClick("lblURL");
  EXPECT_TRUE(sim.loop.boxes().empty());
  EXPECT_TRUE(sim.launcher.starts().empty());
}

// The address is read from the label at the moment of the click, not kept from the time the box
// was loaded.
TEST_F(InfoTest, AboutLinkUsesTheAddressTheLabelShowsNow) {
  browser(kHttpCommandKey, "b.exe %1");
  SimFormPeer& box = about();
  box.form()("lblURL").setText("http://changed.example/");
  box.userDblClick("lblURL");
  ASSERT_EQ(sim.launcher.starts().size(), 1u);
  EXPECT_EQ(sim.launcher.starts()[0].line, "b.exe http://changed.example/");
}

TEST_F(InfoTest, HelpLinksOpenTheirFtpAddresses) {
  browser(kHttpCommandKey, "b.exe \"%1\"");
  SimFormPeer& box = help();
  box.userClick("lblURL", 0);
  box.userClick("lblURL", 1);
  // Control 0 belongs to the first address and control 1 to the second. The check at the end that
  // the two differ keeps a mix-up from passing unnoticed.
  const std::string first = std::string("b.exe \"") + settings::kFtpSystemLibraries + "\"";
  const std::string second = std::string("b.exe \"") + settings::kFtpRuntimeInstaller + "\"";
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{first, second}));
  ASSERT_EQ(sim.launcher.starts().size(), 2u);
  EXPECT_EQ(sim.launcher.starts()[0].line, first);
  EXPECT_EQ(sim.launcher.starts()[1].line, second);
  EXPECT_EQ(std::string(settings::kFtpSystemLibraries).rfind("ftp://", 0), 0u);
  EXPECT_EQ(std::string(settings::kFtpRuntimeInstaller).rfind("ftp://", 0), 0u);
  EXPECT_NE(std::string(settings::kFtpSystemLibraries), settings::kFtpRuntimeInstaller);
}

// The http key exists here but its text is empty, which counts the same as having no command. The
// markup command has no placeholder, so the address follows it after a space. The two recorded
// opens show the order: http first, then markup.
TEST_F(InfoTest, AnEmptyHttpCommandFallsBackToTheMarkupKey) {
  browser(kHttpCommandKey, "");
  browser(kMarkupCommandKey, "old.exe -url");
  help().userClick("lblURL", 1);
  const std::string line = std::string("old.exe -url ") + settings::kFtpRuntimeInstaller;
  EXPECT_EQ(boxTexts(), std::vector<std::string>{line});
  ASSERT_EQ(sim.launcher.starts().size(), 1u);
  EXPECT_EQ(sim.launcher.starts()[0].line, line);
  ASSERT_EQ(sim.registry.opens().size(), 2u);
  EXPECT_EQ(sim.registry.opens()[1].subKey, "NetscapeMarkup\\shell\\open\\command");
}

TEST_F(InfoTest, AnHttpCommandOfTheWrongTypeFallsBackToo) {
  // Stored through setValue because browser() writes plain text. An expandable string reads as
  // empty, so this command is passed over although it holds a placeholder.
  sim.registry.setValue(kHkeyClassesRoot, kHttpCommandKey, "", kRegExpandSz, withNul("%SystemRoot%\\b.exe %1"));
  browser(kMarkupCommandKey, "m.exe %1");
  help().userClick("lblURL", 0);
  ASSERT_EQ(sim.launcher.starts().size(), 1u);
  EXPECT_EQ(sim.launcher.starts()[0].line, std::string("m.exe ") + settings::kFtpSystemLibraries);
}

// With neither key present the command is empty and the line is the address alone. It is still
// shown and tried, and the failure then appears as the error number, a space and the system's
// text.
TEST_F(InfoTest, NoBrowserShowsTheBareAddressAndThenTheError) {
  sim.launcher.failWith = LaunchError{2, "The system cannot find the file specified."};
  about().userDblClick("lblURL");
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{settings::kWebPage, "2 The system cannot find the file specified."}));
  EXPECT_EQ(sim.loop.boxes()[1].request.caption, "Quelby");
  EXPECT_EQ(sim.loop.boxes()[1].request.buttons, MsgButtons::Ok);
  ASSERT_EQ(sim.launcher.starts().size(), 1u);
  EXPECT_EQ(sim.launcher.starts()[0].line, settings::kWebPage);
  EXPECT_FALSE(sim.launcher.starts()[0].started);
  EXPECT_TRUE(sim.loaded("frmAbout"));
}

TEST_F(InfoTest, AFailedStartIsReportedOnceAndTheBoxStaysUsable) {
  browser(kHttpCommandKey, "missing.exe \"%1\"");
  // The system's message contains %1 itself, and it must reach the box unchanged, not with the
  // address filled in.
  sim.launcher.failWith = LaunchError{193, "%1 is not a valid Win32 application."};
  SimFormPeer& box = help();
  box.userClick("lblURL", 0);
  // One box for the line and one for the error. The later successful click adds just its line,
  // which makes three.
  ASSERT_EQ(sim.loop.boxes().size(), 2u);
  EXPECT_EQ(sim.loop.boxes()[1].request.text, "193 %1 is not a valid Win32 application.");
  EXPECT_TRUE(sim.loop.boxes()[1].request.warning);
  // The next click works once the browser is there.
  sim.launcher.failWith.reset();
  box.userClick("lblURL", 1);
  EXPECT_EQ(sim.loop.boxes().size(), 3u);
  ASSERT_EQ(sim.launcher.starts().size(), 2u);
  EXPECT_TRUE(sim.launcher.starts()[1].started);
}

TEST_F(InfoTest, TheBoxesReadTheBrowserThroughTheProgramsRegistryAndCloseEveryKey) {
  browser(kHttpCommandKey, kWineBrowser);
  // browser() wrote to sim.registry, and this reads through the services the program gets, which
  // shows that both are the same registry. It is also the first of the three opens counted below.
  EXPECT_EQ(readRegistryString(*sim.services.registry, *sim.services.codePage, kHkeyClassesRoot, kHttpCommandKey, ""),
            kWineBrowser);
  about().userDblClick("lblURL");
  help().userClick("lblURL", 1);
  ASSERT_EQ(sim.launcher.starts().size(), 2u);
  EXPECT_EQ(sim.launcher.starts()[1].line, browserCommandLine(kWineBrowser, settings::kFtpRuntimeInstaller));
  ASSERT_EQ(sim.registry.opens().size(), 3u) << "one read each, the http key found at once";
  for (const auto& open : sim.registry.opens()) EXPECT_EQ(open.subKey, kHttpCommandKey);
  EXPECT_EQ(sim.registry.openKeys(), 0) << "every key the boxes opened is closed";
}

}  // namespace
