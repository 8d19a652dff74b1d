// The password window on the simulated desktop: buttons and paging,
// unreadable passwords, and the set-up editor with the list file it writes
// (the keystroke sequence: password_sequence_test.cpp).
#include <gtest/gtest.h>

#include "password_fixture.h"
#include "store/password_seal.h"

using namespace quelby;
using namespace quelby::sim;
using quelby::testing::PassTest;

namespace {

// ---------------------------------------------------------------- buttons and paging

TEST_F(PassTest, FreshStartShowsEightEmptyButtons) {
  open();
  EXPECT_EQ(f().caption(), "MoPassword");
  EXPECT_EQ(f().layout().clientWidth, 1965);
  EXPECT_EQ(f().layout().clientHeight, 4755);
  EXPECT_EQ(f().layout().backColor, rgb(192, 192, 192));
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(f()("cmdNavi", i).text(), "(None)");
    EXPECT_FALSE(f()("cmdNavi", i).enabled());
    // Tops run from 120 for button 0 in steps of 360, so button 7 sits at 120 + 360 * 7 = 2640.
    EXPECT_EQ(f()("cmdNavi", i).layout().top, 120 + 360 * i);
  }
  EXPECT_FALSE(f()("cmdPrev").enabled());
  EXPECT_TRUE(f()("cmdNext").enabled());
  EXPECT_FALSE(f()("frmSetup").visible());
  EXPECT_EQ(f()("Password").kind(), ControlKind::PasswordBox);
  EXPECT_EQ(f()("cmdSetup").tooltip(), "Setup Login Name, Password");
  // No list was seeded, so the file can only come from the opening itself: a missing list is
  // created before anything is saved.
  EXPECT_TRUE(sim.files.exists("palist.dat"));
  EXPECT_EQ(passwordWindow().currentGroup(), 0);
  EXPECT_EQ(passwordWindow().setupEntry(), 1);
}

TEST_F(PassTest, PagingShowsEachGroup) {
  // The fields are entry number, application name, login name, the key after the login name, the
  // key after the password, and the password. Entry numbers count from 1, while groups and buttons
  // count from 0. Entry 20 therefore lands in group (20 - 1) / 8 = 2 on button (20 - 1) % 8 = 3.
  seed({{1, "Mail", "a", "Tab", "Enter", "p"}, {9, "Bank", "b", "Tab", "Enter", "q"}, {20, "Shop", "c", "", "", "r"}});
  open();
  // A row holds the click and the state expected after it. The rows form one walk, 0, 1, 2, 1, 0,
  // so their order matters: a row starts from the group where the previous one ended.
  struct Step {
    const char* click;
    int group;
    bool prev, next;
    int button;
    const char* caption;
  } steps[] = {{"", 0, false, true, 0, "Mail"},       {"cmdNext", 1, true, true, 0, "Bank"},
               {"cmdNext", 2, true, false, 3, "Shop"}, {"cmdPrev", 1, true, true, 1, "(None)"},
               {"cmdPrev", 0, false, true, 1, "(None)"}};
  for (const auto& s : steps) {
    // The first row has an empty click and checks the window as it opened.
    if (*s.click) pass().userClick(s.click);
    EXPECT_EQ(passwordWindow().currentGroup(), s.group) << s.click;
    EXPECT_EQ(f()("cmdPrev").enabled(), s.prev) << s.group;
    EXPECT_EQ(f()("cmdNext").enabled(), s.next) << s.group;
    EXPECT_EQ(f()("cmdNavi", s.button).text(), s.caption) << s.group;
    EXPECT_EQ(f()("cmdNavi", s.button).enabled(), std::string(s.caption) != "(None)") << s.group;
  }
}

// The name alone decides whether a button is usable. This entry has a login name and a password,
// yet its button stays disabled.
TEST_F(PassTest, AnEntryWithoutANameCannotBeClicked) {
  seed({{2, "", "someone", "Tab", "Enter", "pw"}});
  open();
  EXPECT_EQ(f()("cmdNavi", 1).text(), "(None)");
  EXPECT_FALSE(f()("cmdNavi", 1).enabled());
}

// ---------------------------------------------------------------- unreadable passwords

class UnreadableTest : public PassTest {
 protected:
  // The order matters: the seeded list must exist before its bytes can be damaged, and the damage
  // must be in the file before open() loads it.
  void SetUp() override {
    PassTest::SetUp();
    seed({{1, "Mail", "nina", "Tab", "Enter", "good"}, {2, "Bank", "otto", "Tab", "Enter", "lost"}});
    // Entry 2's sealed password is damaged: one byte of its text changed.
    std::string data = sim.files.content("palist.dat");
    // Entry n starts at byte (n + 8) * 512 and its password field lies 186 bytes further in. For
    // entry 2 that is 5120 + 186 = 5306.
    const std::size_t field = (2 + 8) * 512 + 186;
    // Guards the offset arithmetic. If the layout moved, the change below would hit some other
    // field, and a fatal failure here keeps the test body from running.
    ASSERT_TRUE(isSealed(data.substr(field, 300)));
    // Picks a letter that differs from the present one, so the byte changes whatever the seal
    // produced. The length stays the same and the later records keep their offsets.
    data[field + 20] = data[field + 20] == 'A' ? 'B' : 'A';
    // Taken after the damage, so tests compare against the unreadable bytes and not against the
    // original seal.
    sealedField = data.substr(field, 300);
    sim.files.put("palist.dat", data);
    open();
    sim.loop.clearBoxes();  // the load's notice
  }
  // row is the entry number counted from 1, as in seed(). The result is the raw 300-byte field,
  // still sealed.
  std::string fieldOf(const std::string& file, int row) {
    return sim.files.content(file).substr(static_cast<std::size_t>(row + 8) * 512 + 186, 300);
  }
  std::string sealedField;
};

TEST_F(UnreadableTest, ClickingTheEntryTypesNothingAndSaysSo) {
  pass().userClick("cmdNavi", 1);
  EXPECT_TRUE(sim.keyboard.log().empty());
  EXPECT_EQ(pass().state(), WindowState::Normal);
  ASSERT_EQ(sim.loop.boxes().size(), 1u);
  EXPECT_NE(boxText(0).find("Enter the password again in Set Up"), std::string::npos);
  pass().userClick("cmdNavi", 0);  // the readable entry still types
  EXPECT_EQ(sim.keyboard.received(target), "nina\tgood\r");
}

TEST_F(UnreadableTest, TheEditorShowsANoteAndSavingKeepsTheStoredValue) {
  pass().userClick("cmdSetup");
  pass().userClick("cmdSetNext");
  EXPECT_EQ(f()("Password").text(), "");
  EXPECT_TRUE(f()("lblUnreadable").visible());
  EXPECT_FALSE(f()("Label3").visible());
  // Changes only the login name. The password box is left empty, and that must not be taken as a
  // wish to store an empty password over the sealed one.
  pass().userType("LogInName", "otto2");
  // The answer is queued before the click, because the question comes up while the click is being
  // handled.
  sim.loop.answer(kIdYes);
  pass().userClick("cmdSave");
  EXPECT_EQ(fieldOf("palist.dat", 2), sealedField);
  EXPECT_NE(sim.files.content("palist.dat").find("otto2"), std::string::npos);
  EXPECT_TRUE(passwordWindow().store().unreadable(2));
  // A new password replaces it.
  pass().userClick("cmdSetup");
  EXPECT_TRUE(f()("lblUnreadable").visible());
  pass().userType("Password", "fresh");
  sim.loop.answer(kIdYes);
  pass().userClick("cmdSave");
  EXPECT_FALSE(passwordWindow().store().unreadable(2));
  EXPECT_NE(fieldOf("palist.dat", 2), sealedField);
  // Both saves show up in the typed text: otto2 from the first and fresh from the second.
  pass().userClick("cmdNavi", 1);
  EXPECT_EQ(sim.keyboard.received(target), "otto2\tfresh\r");
}

// ---------------------------------------------------------------- the set-up editor

TEST_F(PassTest, OpeningTheEditorWidensTheWindowAndShowsTheEntry) {
  seed({{1, "Mail", "pat", "Enter", "Tab", "pw1"}, {2, "Wiki", "quin", "", "", "pw2"}});
  open();
  const TwipRect before = pass().outerRect();
  pass().userClick("cmdSetup");
  EXPECT_EQ(pass().outerRect(), (TwipRect{before.left, before.top, before.width + 2400, before.height}));
  EXPECT_TRUE(f()("frmSetup").visible());
  EXPECT_FALSE(f()("cmdSetup").enabled());
  EXPECT_EQ(f()("AppName").text(), "Mail");
  EXPECT_EQ(f()("LogInName").text(), "pat");
  EXPECT_EQ(f()("CombLog").text(), "Enter");
  EXPECT_EQ(f()("CombPass").text(), "Tab");
  EXPECT_EQ(f()("Password").text(), "pw1");
  EXPECT_EQ(f()("cmdNavi", 0).backColor(), kSetupHighlight);
  EXPECT_EQ(f()("cmdNavi", 1).backColor(), kColorButtonFace);
  // Entry 2 has a name, so its empty terminators are shown as stored. The Tab and Enter defaults
  // are filled in only for an entry without a name, such as entry 3 below.
  pass().userClick("cmdSetNext");  // a name and empty terminators
  EXPECT_EQ(f()("CombLog").text(), "");
  EXPECT_EQ(f()("CombPass").text(), "");
  pass().userClick("cmdSetNext");  // no name: the usual terminators
  EXPECT_EQ(f()("AppName").text(), "");
  EXPECT_EQ(f()("CombLog").text(), "Tab");
  EXPECT_EQ(f()("CombPass").text(), "Enter");
  pass().userClick("cmdCancel");
  EXPECT_EQ(pass().outerRect(), before);
  EXPECT_FALSE(f()("frmSetup").visible());
  EXPECT_TRUE(f()("cmdSetup").enabled());
  // The editor stood on entry 3 when it was cancelled, so button 2 is the one that has to lose the
  // highlight.
  EXPECT_EQ(f()("cmdNavi", 2).backColor(), kColorButtonFace);
  EXPECT_EQ(f()("Password").text(), "");  // the password does not stay in the box
  EXPECT_TRUE(sim.loop.boxes().empty());
}

TEST_F(PassTest, SteppingFollowsTheGroupsAndTheHighlight) {
  open();
  pass().userClick("cmdSetup");
  EXPECT_FALSE(f()("cmdSetPrev").enabled());
  EXPECT_TRUE(f()("cmdSetNext").enabled());
  // Seven clicks lead from entry 1 to entry 8, the last one of group 0.
  for (int i = 1; i < 8; ++i) pass().userClick("cmdSetNext");
  EXPECT_EQ(passwordWindow().setupEntry(), 8);
  EXPECT_TRUE(f()("cmdSetPrev").enabled());
  pass().userClick("cmdSetNext");  // entry 9: group 1, its first button
  EXPECT_EQ(passwordWindow().setupEntry(), 9);
  EXPECT_EQ(passwordWindow().currentGroup(), 1);
  EXPECT_EQ(f()("cmdNavi", 0).backColor(), kSetupHighlight);
  EXPECT_EQ(f()("cmdNavi", 7).backColor(), kColorButtonFace);
  pass().userClick("cmdSetNext");
  pass().userClick("cmdSetNext");  // entry 11
  // With the editor open, the group buttons move the edited entry by eight and keep its place in
  // the group: 11 - 8 = 3, still the third button.
  pass().userClick("cmdPrev");     // entry 3, group 0, third button
  EXPECT_EQ(passwordWindow().setupEntry(), 3);
  EXPECT_EQ(passwordWindow().currentGroup(), 0);
  EXPECT_EQ(f()("cmdNavi", 2).backColor(), kSetupHighlight);
  // Two groups forward gives 3 + 16 = 19, and (19 - 1) % 8 = 2 is the third button again.
  pass().userClick("cmdNext");
  pass().userClick("cmdNext");  // entry 19
  EXPECT_EQ(passwordWindow().setupEntry(), 19);
  // Five clicks, 19 to 24. Entry 24 is the last of three groups of eight, so there is no further
  // step.
  for (int i = 19; i < 24; ++i) pass().userClick("cmdSetNext");
  EXPECT_EQ(passwordWindow().setupEntry(), 24);
  EXPECT_FALSE(f()("cmdSetNext").enabled());
  EXPECT_TRUE(f()("cmdSetPrev").enabled());
}

TEST_F(PassTest, SteppingDropsTextsThatWereNotSaved) {
  seed({{1, "Mail", "rita", "Tab", "Enter", "pw"}});
  open();
  pass().userClick("cmdSetup");
  pass().userType("AppName", "Changed");
  pass().userClick("cmdSetNext");
  pass().userClick("cmdSetPrev");
  EXPECT_EQ(f()("AppName").text(), "Mail");
  // The store is checked besides the box, since a step that wrote the text into the table would
  // show there even without a save.
  EXPECT_EQ(passwordWindow().store().entry(1).appName(), "Mail");
  EXPECT_TRUE(sim.loop.boxes().empty());
}

TEST_F(PassTest, SaveYesStoresTheEntrySealed) {
  open();
  pass().userClick("cmdSetup");
  // The trailing space is deliberate. It survives in the table and in the file, and is gone once
  // the list is loaded again, which the checks below follow step by step.
  pass().userType("AppName", "Mail ");
  pass().userType("LogInName", "sam");
  pass().userType("CombLog", "Tab");
  pass().userType("CombPass", "Enter");
  pass().userType("Password", "Plain-Secret-42");
  sim.loop.answer(kIdYes);
  pass().userClick("cmdSave");
  ASSERT_EQ(sim.loop.boxes().size(), 1u);
  const auto& box = sim.loop.boxes()[0].request;
  EXPECT_EQ(box.text, "Do you want to save the changes?");
  EXPECT_EQ(box.caption, "Quelby");
  EXPECT_EQ(box.buttons, MsgButtons::YesNo);
  EXPECT_EQ(f()("cmdNavi", 0).text(), "Mail ");  // used whole until the next load
  EXPECT_FALSE(f()("frmSetup").visible());
  // A second save (answered No) puts the entry into the backup too.
  pass().userClick("cmdSetup");
  // Answering No leaves the table alone but still writes the files, which is how the entry saved a
  // moment ago reaches palist.bak.
  sim.loop.answer(kIdNo);
  pass().userClick("cmdSave");
  for (const char* file : {"palist.dat", "palist.bak"}) {
    EXPECT_EQ(sim.files.content(file).find("Plain-Secret-42"), std::string::npos) << file;
    EXPECT_TRUE(isSealed(sim.files.content(file).substr(9 * 512 + 186, 300))) << file;
  }
  const std::string data = sim.files.content("palist.dat");
  // 16896 is 33 records of 512 bytes. Entry 24 uses record 24 + 8 = 32, the last one counted from
  // 0.
  EXPECT_EQ(data.size(), 16896u);
  EXPECT_TRUE(isSealed(data.substr(9 * 512 + 186, 300)));
  EXPECT_EQ(data.substr(9 * 512, 5), "Mail ");
  // The next opening reads it back and types it.
  pass().userClose();
  sim.loop.runFor(0.1);
  app.passwordWindow().show();
  EXPECT_EQ(f()("cmdNavi", 0).text(), "Mail");
  pass().userClick("cmdNavi", 0);
  EXPECT_EQ(sim.keyboard.received(target), "sam\tPlain-Secret-42\r");
}

TEST_F(PassTest, SaveNoWritesBothFilesAndKeepsTheTable) {
  seed({{1, "Mail", "tom", "Tab", "Enter", "pw"}});
  open();
  const std::string dataBefore = sim.files.content("palist.dat");
  pass().userClick("cmdSetup");
  pass().userType("AppName", "Other");
  // Replacements are counted from here, so that writes made while seeding and opening do not enter
  // the difference.
  const int replaces = sim.files.replaces;
  sim.loop.answer(kIdNo);
  pass().userClick("cmdSave");
  EXPECT_EQ(sim.files.replaces - replaces, 2);
  EXPECT_EQ(passwordWindow().store().entry(1).appName(), "Mail");
  EXPECT_EQ(f()("cmdNavi", 0).text(), "Mail");
  // Compares the first 100 bytes of entry 1's record, which ends well before the password field at
  // offset 186.
  EXPECT_EQ(sim.files.content("palist.bak").substr(9 * 512, 100), dataBefore.substr(9 * 512, 100));
  EXPECT_FALSE(f()("frmSetup").visible());
}

TEST_F(PassTest, ATooLongPasswordIsRefusedAndTheEditorStaysOpen) {
  open();
  pass().userClick("cmdSetup");
  pass().userType("AppName", "Vault");
  pass().userType("Password", std::string(kMaxPasswordBytes + 1, 'z'));
  const int replaces = sim.files.replaces;
  sim.loop.answer(kIdYes);
  pass().userClick("cmdSave");
  // The first box is the save question and the second the refusal, which names the limit. The
  // refusal covers the whole entry: the name is not taken over either, and what was typed remains
  // in the editor for correction.
  ASSERT_EQ(sim.loop.boxes().size(), 2u);
  EXPECT_NE(boxText(1).find(std::to_string(kMaxPasswordBytes)), std::string::npos);
  EXPECT_EQ(sim.files.replaces, replaces);
  EXPECT_EQ(passwordWindow().store().entry(1).appName(), "");
  EXPECT_TRUE(f()("frmSetup").visible());
  EXPECT_EQ(f()("AppName").text(), "Vault");
  EXPECT_EQ(f()("Password").text().size(), kMaxPasswordBytes + 1);
  // The longest password that fits is stored.
  pass().userType("Password", std::string(kMaxPasswordBytes, 'z'));
  sim.loop.answer(kIdYes);
  pass().userClick("cmdSave");
  EXPECT_EQ(passwordWindow().store().entry(1).password(), std::string(kMaxPasswordBytes, 'z'));
  EXPECT_FALSE(f()("frmSetup").visible());
}

TEST_F(PassTest, EverySaveAfterAFailedLoadSaysThatNothingWasWritten) {
  sim.files.addFolder("palist.dat");  // a folder of the list file's name: the load fails
  open();
  ASSERT_EQ(sim.loop.boxes().size(), 1u);
  EXPECT_NE(boxText(0).find("could not be read"), std::string::npos) << boxText(0);
  // Two rounds show that the first refused save does not clear the failed-load state; the second
  // must be refused with the same explanation.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    // Drops the load's notice, or the boxes of the previous round, so that box 0 is the question
    // in both rounds.
    sim.loop.clearBoxes();
    pass().userClick("cmdSetup");
    pass().userType("AppName", "Mail");
    pass().userType("Password", "secret");
    sim.loop.answer(kIdYes);
    pass().userClick("cmdSave");
    // The question, then one message: the change was not written, and why.
    ASSERT_EQ(sim.loop.boxes().size(), 2u);
    EXPECT_EQ(boxText(0), PasswordWindow::kSaveQuestion);
    EXPECT_NE(boxText(1).find("Your change was not saved"), std::string::npos) << boxText(1);
    EXPECT_NE(boxText(1).find("palist.dat could not be read when this window opened"), std::string::npos);
    EXPECT_NE(boxText(1).find("Access is denied."), std::string::npos) << boxText(1);
    EXPECT_TRUE(sim.loop.boxes()[1].request.warning);
  }
  EXPECT_TRUE(sim.files.isFolder("palist.dat"));
  EXPECT_FALSE(sim.files.exists("palist.bak"));
}

TEST_F(PassTest, AnEntrySavedByAnotherCopyStaysAndShowsAfterTheNextSave) {
  seed({{1, "Mail", "tom", "Tab", "Enter", "pw"}});
  open();
  // A second copy of the program in the same folder saves entry 2.
  PasswordStore other(sim.files, sim.codePage, sim.protection);
  ASSERT_TRUE(other.load().ok);
  other.entry(2).setAppName("Bank");
  other.entry(2).setPassword("bank-pw");
  ASSERT_TRUE(other.save().ok);
  EXPECT_EQ(f()("cmdNavi", 1).text(), "(None)") << "nothing tells this window until it saves";
  // This window saves entry 3.
  pass().userClick("cmdSetup");
  pass().userClick("cmdSetNext");
  pass().userClick("cmdSetNext");
  pass().userType("AppName", "Shop");
  pass().userType("Password", "shop-pw");
  sim.loop.answer(kIdYes);
  pass().userClick("cmdSave");
  // The save must combine both changes: entry 3 from this window and entry 2 from the file.
  // Writing this window's table as it stood would erase Bank.
  EXPECT_EQ(f()("cmdNavi", 0).text(), "Mail");
  EXPECT_EQ(f()("cmdNavi", 1).text(), "Bank");
  EXPECT_TRUE(f()("cmdNavi", 1).enabled());
  EXPECT_EQ(f()("cmdNavi", 2).text(), "Shop");
  // A new store reads the file itself, so the passwords checked here do not depend on the window's
  // table.
  PasswordStore check(sim.files, sim.codePage, sim.protection);
  ASSERT_TRUE(check.load().ok);
  EXPECT_EQ(check.entry(2).password(), "bank-pw");
  EXPECT_EQ(check.entry(3).password(), "shop-pw");
  pass().userClick("cmdNavi", 1);
  EXPECT_EQ(sim.keyboard.received(target), "bank-pw");  // no terminators were set for it
}

TEST_F(PassTest, ClosingWithTheEditorOpenStartsClosedNextTime) {
  open();
  const TwipRect normal = pass().outerRect();
  pass().userClick("cmdSetup");
  // Moves to entry 2, so that the final check on entry 1 proves a reset and not just an unchanged
  // value.
  pass().userClick("cmdSetNext");
  pass().userClose();
  sim.loop.runFor(0.1);
  app.passwordWindow().show();
  EXPECT_FALSE(f()("frmSetup").visible());
  EXPECT_EQ(pass().outerRect().width, normal.width);
  EXPECT_EQ(passwordWindow().setupEntry(), 1);
}

}  // namespace

TEST_F(UnreadableTest, TheButtonsShowTheLoadedEntriesWhileTheLoadsNoticeIsOpen) {
  // The fixture has already opened the window and cleared the notice, so it must be closed and
  // opened again to get a new one.
  pass().userClose();
  // The notice stays open for two seconds; meanwhile the buttons already show
  // what was loaded, so a click cannot reach an entry without a name.
  std::string first, third;
  // Starts with the value that fails the test, so a probe that never ran cannot pass as a disabled
  // button.
  bool thirdEnabled = true;
  sim.loop.answer(kIdOk, 2.0);
  // The probe fires one second in, halfway through the notice's two seconds. It captures locals by
  // reference, so it has to run before the test returns; that happens during open().
  sim.loop.after(1.0, [&] {
    first = app.passwordWindow().form()("cmdNavi", 0).text();
    third = app.passwordWindow().form()("cmdNavi", 2).text();
    thirdEnabled = app.passwordWindow().form()("cmdNavi", 2).enabled();
  });
  sim.window("frmMain").form().show();
  open();
  ASSERT_EQ(sim.loop.boxes().size(), 1u);
  EXPECT_EQ(first, "Mail");
  EXPECT_EQ(third, "(None)");
  EXPECT_FALSE(thirdEnabled);
}
