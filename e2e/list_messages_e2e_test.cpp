// The messages about the lists as the user meets them in the real program:
// a damaged list with a sound backup, a save that fails, and a message that
// quotes a window title longer than the screen is wide.
#include <gtest/gtest.h>

#include <windows.h>

#include <random>
#include <string>

#include "driver/config.h"
#include "driver/files.h"
#include "driver/message_box.h"
#include "driver/quelby_app.h"
#include "driver/target_window.h"
#include "driver/unix_tools.h"
#include "driver/wait.h"
#include "driver/window_finder.h"
#include "password_steps.h"

namespace quelby::e2e {
namespace {

// A list of one entry, with its password in plain form as an old list
// holds it.
std::string oldList() {
  // An image is 33 records of 512 bytes: nine of zeros, one entry and 23 of spaces, 16896 bytes in
  // all. The entry's field widths 100 + 50 + 18 + 18 + 300 + 26 add up to exactly one record, so
  // changing a width shifts everything behind it.
  std::string image(9 * 512, '\0');
  image += listField("Bank", 100) + listField("alice", 50) + listField("Tab", 18) + listField("Enter", 18) +
           listField("old-pass", 300) + listField("", 26);
  image += std::string(23 * 512, ' ');
  return image;
}

std::string randomBytes(std::size_t size) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated. The cast below
  // keeps the low eight bits of each random number.
  std::mt19937 random(26);
  std::string bytes(size, '\0');
  for (char& ch : bytes) ch = static_cast<char>(random());
  return bytes;
}

// The box lies inside the work area, its buttons too.
void expectInsideWorkArea(const MsgBox& box) {
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT outer{};
  ::GetWindowRect(box.window, &outer);
  EXPECT_GE(outer.left, work.left);
  EXPECT_GE(outer.top, work.top);
  EXPECT_LE(outer.right, work.right);
  EXPECT_LE(outer.bottom, work.bottom);
  // The buttons are child windows of the box. Checking them against the box is enough, because the
  // box itself has just been checked against the work area.
  for (HWND child = ::GetWindow(box.window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    ::GetWindowRect(child, &r);
    EXPECT_TRUE(r.left >= outer.left && r.right <= outer.right && r.top >= outer.top && r.bottom <= outer.bottom)
        << windowText(child);
  }
}

class DamagedListE2E : public QuelbyTest {
 protected:
  void prepare(ScratchDir& scratch) override {
    writeFile(scratch.file("palist.bak"), oldList());
    writeFile(scratch.file("palist.dat"), damaged);
  }
  void TearDown() override {
    closeAfterFailure();
    QuelbyTest::TearDown();
  }
  // As long as a sound list (33 * 512), so the size alone does not give the damage away. It is
  // kept as a member because the test later compares the set-aside copy with it.
  const std::string damaged = randomBytes(16896);
};

TEST_F(DamagedListE2E, TheSoundBackupIsOfferedAndPutInPlace) {
  main().click("cmdTool", 1);
  MsgBox question = waitMessageBox(app().pid());
  EXPECT_NE(question.text.find("palist.dat is damaged"), std::string::npos) << question.text;
  EXPECT_NE(question.text.find("palist.bak is sound and holds 1 entry. Use the backup?"), std::string::npos)
      << question.text;
  EXPECT_TRUE(question.hasButton(IDYES) && question.hasButton(IDNO));
  expectInsideWorkArea(question);
  saveScreenshot("DamagedListE2E.question", question.window);
  question.press(IDYES);
  const FormMap pass = waitForm("PasswordWindow");
  waitFor("the backup's entry on its button", [&] { return pass.text("cmdNavi", 0) == "Bank"; });
  // Looks once, without waiting. That is why it comes after the wait for the entry's button, when
  // the list has been loaded.
  EXPECT_EQ(nullptr, findMessageBox(app().pid()).window) << "one question, no second message";
  // The damaged list is kept under a new name, byte for byte. Comparing inside EXPECT_TRUE keeps
  // thousands of binary bytes out of a failure's output, and a missing file compares unequal.
  EXPECT_TRUE(readFile(scratch().file("palist (damaged).dat")) == damaged);
  // The backup is put in place unchanged: at this point the password is still in the plain form
  // that oldList() wrote.
  EXPECT_TRUE(readFile(scratch().file("palist.dat")) == oldList());
  saveScreenshot("DamagedListE2E.window", pass.window());
}

class SaveFailureE2E : public QuelbyTest {
 protected:
  void TearDown() override {
    closeAfterFailure();
    QuelbyTest::TearDown();
  }
  // Enters an entry in the set-up editor, saves it with Yes and returns the
  // message that follows.
  MsgBox saveAnEntry() {
    main().click("cmdTool", 1);
    const FormMap pass = waitForm("PasswordWindow");
    pass.click("cmdSetup");
    waitFor("the set-up editor", [&] { return isVisible(pass.control("frmSetup")); });
    setText(pass.control("AppName"), "Mail");
    setText(pass.control("Password"), "secret");
    pass.click("cmdSave");
    MsgBox question = waitMessageBox(app().pid());
    question.press(IDYES);
    return waitFor("the save's message", [&] {
      MsgBox box = findMessageBox(app().pid());
      // The question may still be on screen just after Yes is pressed, so a box with its text does
      // not count. An empty optional keeps the wait going until a different message appears.
      return box.window && box.text != PasswordWindow::kSaveQuestion ? std::optional<MsgBox>(box) : std::nullopt;
    }).value();
  }
};

class ReadOnlyListE2E : public SaveFailureE2E {
 protected:
  void prepare(ScratchDir& scratch) override {
    writeFile(scratch.file("palist.dat"), oldList());
    // Set only after the list is written, since the attribute would refuse that write too.
    ASSERT_TRUE(::SetFileAttributesW(wide(scratch.file("palist.dat")).c_str(), FILE_ATTRIBUTE_READONLY));
  }
};

TEST_F(ReadOnlyListE2E, ASaveNamesTheFolderAndTheCause) {
  const MsgBox box = saveAnEntry();
  EXPECT_NE(box.text.find("could not be saved to palist.dat in the folder " + scratch().path() + "."), std::string::npos)
      << box.text;
  EXPECT_NE(box.text.find("palist.dat is marked read-only"), std::string::npos) << box.text;
  expectInsideWorkArea(box);
  saveScreenshot("SaveFailureE2E.readOnly", box.window);
  // Windows does not delete or overwrite a file while it is marked read-only, so the mark is taken
  // off once the message is answered.
  box.press(IDOK);
  ::SetFileAttributesW(wide(scratch().file("palist.dat")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(SaveFailureE2E, AFolderThatIsGoneIsNamedAsGone) {
  // The path goes in as the argument $1, with "sh" filling $0, so the shell does not split or
  // interpret its characters. The folder goes while the program is already running.
  ASSERT_EQ(0, runUnix({"/bin/sh", "-c", "rm -rf -- \"$1\"", "sh", unixPath(scratch().path())}));
  const MsgBox box = saveAnEntry();
  EXPECT_NE(box.text.find("in the folder " + scratch().path() + ". The folder does not exist (any more)"),
            std::string::npos)
      << box.text;
  saveScreenshot("SaveFailureE2E.folderGone", box.window);
  box.press(IDOK);
  // Puts an empty folder back at the same path for whatever runs after the test body.
  makeDirs(scratch().path());
}

class LongTitleE2E : public QuelbyTest {
 protected:
  void TearDown() override {
    closeAfterFailure();
    QuelbyTest::TearDown();
  }
};

TEST_F(LongTitleE2E, TheNoMatchMessageForATitleOfTenThousandCharactersFitsTheScreen) {
  TargetWindow target("Start " + std::string(10000, 'T') + " end");
  // Activates the window again on each attempt and looks only after a quarter of a second, so a
  // foreground that is lost at once does not count. The key press below needs this window in
  // front.
  waitFor("the long-titled window to keep the activation", [&] {
    target.activate();
    pause(0.25);
    return ::GetForegroundWindow() == target.window();
  }, 5.0);
  xKeys({"ctrl+shift+F11"});
  const MsgBox box = waitMessageBox(app().pid(), "Quelby", 5.0);
  EXPECT_NE(box.text.find("\"Start TTT"), std::string::npos) << box.text;
  EXPECT_NE(box.text.find("TTT end\""), std::string::npos) << box.text;
  // The title has 10010 characters (6 + 10000 + 4). With both its start and its end quoted, a text
  // under 400 shows that the middle was cut out.
  EXPECT_LT(box.text.size(), 400u);
  expectInsideWorkArea(box);
  saveScreenshot("LongTitleE2E.noMatch");
  box.press(IDOK);
  // Nothing from the key combination reached the target's edit field as text.
  EXPECT_EQ("", target.typed());
}

}  // namespace
}  // namespace quelby::e2e
