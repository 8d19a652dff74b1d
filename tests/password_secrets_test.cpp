// Passwords in memory and the guard around each key, on the simulated
// platform: a password is held only sealed, opened into the locked buffer
// while it is typed or shown and wiped after; the typist stops before the
// next key when the title changes, the focus leaves the target, the target
// is minimized or a key was not taken, and says which.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "password_fixture.h"
#include "platform/keyboard.h"
#include "store/memory_seal.h"

using namespace quelby;
using namespace quelby::sim;
using quelby::testing::PassTest;

namespace {

bool contains(std::string_view haystack, std::string_view needle) {
  return !needle.empty() && haystack.find(needle) != std::string_view::npos;
}

// Everything the protection's locked regions hold now.
std::string lockedBytes(const SimProtection& protection) {
  std::string bytes;
  for (const auto& [data, size] : protection.lockedRegions) bytes.append(reinterpret_cast<const char*>(data), size);
  return bytes;
}

bool allZero(const std::string& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

// Both kinds of system: one whose memory protection encrypts, and one that
// accepts the call and changes nothing (Wine), where the seal falls back on
// AES-GCM under a key of the process.
class MemorySealTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { protection.memoryProtectionChangesNothing = GetParam(); }
  SimProtection protection;
};

INSTANTIATE_TEST_SUITE_P(System, MemorySealTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ProtectionChangesNothing" : "ProtectionEncrypts"; });

TEST_P(MemorySealTest, EveryLengthSealsWithoutAClearCopyAndOpensIntoTheLockedBufferOnly) {
  MemorySeal seal(protection);
  EXPECT_EQ(seal.systemProtects(), !GetParam());
  EXPECT_TRUE(seal.locked());
  EXPECT_TRUE(seal.readsRefused());
  ASSERT_EQ(protection.lockedRegions.size(), 1u);
  std::size_t sealedLength = 0;
  for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 190u}) {
    SCOPED_TRACE("length " + std::to_string(length));
    std::string plain;
    for (std::size_t i = 0; i < length; ++i) plain += static_cast<char>('a' + (i * 7) % 26);
    std::string sealed;
    ASSERT_TRUE(seal.seal(plain, sealed));
    if (length == 0) {
      EXPECT_EQ(sealed, "");
    } else {
      // One length for every password, and not the password's bytes.
      if (sealedLength == 0) sealedLength = sealed.size();
      EXPECT_EQ(sealed.size(), sealedLength);
      if (length > 1) {
        EXPECT_FALSE(contains(sealed, plain));
      }
      EXPECT_FALSE(contains(sealed, std::string(1, static_cast<char>(length)) + plain));
    }
    EXPECT_TRUE(allZero(lockedBytes(protection))) << "sealing leaves nothing in the buffer";
    {
      const OpenedSecret opened = seal.open(sealed);
      ASSERT_TRUE(opened.ok());
      EXPECT_EQ(opened.text(), plain);
      if (length > 0) {
        // The opened text lies in the locked buffer.
        const std::string locked = lockedBytes(protection);
        EXPECT_TRUE(contains(locked, plain));
        const auto* begin = protection.lockedRegions[0].first;
        const auto* at = reinterpret_cast<const unsigned char*>(opened.text().data());
        EXPECT_TRUE(at >= begin && at + length <= begin + protection.lockedRegions[0].second);
      }
    }
    EXPECT_TRUE(allZero(lockedBytes(protection))) << "the slot is wiped when the view ends";
  }
  std::string sealed;
  EXPECT_FALSE(seal.seal(std::string(kMaxSealedTextBytes + 1, 'x'), sealed));
}

TEST_P(MemorySealTest, ADamagedOrForeignSealDoesNotOpenAndSlotsRunOutSafely) {
  MemorySeal seal(protection);
  std::string sealed;
  ASSERT_TRUE(seal.seal("hunter2", sealed));
  std::string damaged = sealed;
  damaged.pop_back();
  EXPECT_FALSE(seal.open(damaged).ok());
  if (GetParam()) {
    // Authenticated: one changed byte is refused.
    damaged = sealed;
    damaged[20] = static_cast<char>(damaged[20] ^ 1);
    EXPECT_FALSE(seal.open(damaged).ok());
    // Another process's key does not open it.
    SimProtection other;
    other.memoryProtectionChangesNothing = true;
    MemorySeal otherSeal(other);
    EXPECT_FALSE(otherSeal.open(sealed).ok());
  }
  // Every slot open at once: one more does not open, and nothing breaks.
  std::vector<OpenedSecret> open;
  for (int i = 0; i < kOpenedSlots; ++i) open.push_back(seal.open(sealed));
  for (const OpenedSecret& o : open) EXPECT_EQ(o.text(), "hunter2");
  EXPECT_FALSE(seal.open(sealed).ok());
  open.clear();
  EXPECT_TRUE(allZero(lockedBytes(protection)));
  EXPECT_EQ(seal.open(sealed).text(), "hunter2");
}

TEST_F(PassTest, ASystemThatRefusesToLockStillSealsAndOpens) {
  SimProtection protection;
  protection.failLock = true;
  MemorySeal seal(protection);
  EXPECT_FALSE(seal.locked());
  std::string sealed;
  ASSERT_TRUE(seal.seal("pw", sealed));
  EXPECT_EQ(seal.open(sealed).text(), "pw");
}

constexpr const char* kProbe = "Zq7-memory-probe";

class SecretsInUse : public PassTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    sim.protection.memoryProtectionChangesNothing = GetParam();
    PassTest::SetUp();
    seed({{1, "Mail", "alice", "Tab", "Enter", kProbe}});
  }
  // True when a cell of the window's working table holds the password.
  bool tableHoldsIt() {
    const EntryTable& table = passwordWindow().store().working();
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kColumns; ++c)
        if (contains(table.cell(r, c), kProbe)) return true;
    return false;
  }
};

INSTANTIATE_TEST_SUITE_P(System, SecretsInUse, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ProtectionChangesNothing" : "ProtectionEncrypts"; });

TEST_P(SecretsInUse, ThePasswordIsOpenOnlyWhileItIsTypedOrShown) {
  open();
  EXPECT_FALSE(tableHoldsIt());
  EXPECT_EQ(passwordWindow().store().entry(1).password(), kProbe);  // it is there, sealed
  EXPECT_TRUE(allZero(lockedBytes(sim.protection)));
  // While its characters go out, it lies open in the locked buffer.
  bool openWhileTyped = false;
  sim.keyboard.afterInjection = [&] {
    if (sim.keyboard.received(target).size() > 6)
      openWhileTyped = openWhileTyped || contains(lockedBytes(sim.protection), kProbe);
  };
  pass().userClick("cmdNavi", 0);
  sim.keyboard.afterInjection = nullptr;
  EXPECT_EQ(sim.keyboard.received(target), std::string("alice\t") + kProbe + "\r");
  EXPECT_TRUE(openWhileTyped);
  EXPECT_TRUE(allZero(lockedBytes(sim.protection)));
  EXPECT_FALSE(tableHoldsIt());

  // The editor shows it in its box, and the box is cleared when the editor
  // closes and when the window unloads.
  pass().userRestore();
  pass().userClick("cmdSetup");
  EXPECT_EQ(f()("Password").text(), kProbe);
  // The box is its one home: the form keeps no copy, neither of the text
  // the program put in nor of the one the user types.
  EXPECT_EQ(f()("Password").recordedText(), "");
  pass().userType("Password", "Typed-by-hand-17");
  EXPECT_EQ(f()("Password").recordedText(), "");
  EXPECT_EQ(f()("Password").text(), "Typed-by-hand-17");
  EXPECT_TRUE(allZero(lockedBytes(sim.protection)));
  pass().userClick("cmdCancel");
  EXPECT_EQ(f()("Password").text(), "");
  pass().userClick("cmdSetup");
  Form& form = f();
  pass().userClose();
  EXPECT_EQ(form("Password").text(), "");
  EXPECT_EQ(form("Password").recordedText(), "");
  EXPECT_FALSE(tableHoldsIt());
}

TEST_P(SecretsInUse, ASavedPasswordIsSealedAndAnUnchangedOneKeepsItsSealedCell) {
  open();
  pass().userClick("cmdSetup");
  const std::string before = passwordWindow().store().working().cell(1, kColPassword);
  sim.loop.answer(kIdYes);
  pass().userClick("cmdSave");
  EXPECT_EQ(passwordWindow().store().working().cell(1, kColPassword), before);
  EXPECT_EQ(f()("Password").text(), "");
  pass().userClick("cmdSetup");
  f()("Password").setText("N3w-pass-w0rd");
  sim.loop.answer(kIdYes);
  pass().userClick("cmdSave");
  EXPECT_NE(passwordWindow().store().working().cell(1, kColPassword), before);
  EXPECT_FALSE(contains(passwordWindow().store().working().cell(1, kColPassword), "N3w-pass-w0rd"));
  EXPECT_EQ(passwordWindow().store().entry(1).password(), "N3w-pass-w0rd");
  EXPECT_EQ(f()("Password").text(), "");
  EXPECT_TRUE(allZero(lockedBytes(sim.protection)));
}

// What happens to the target after one key, and what the typist says.
struct AfterKey {
  const char* name;
  std::function<void(SimPlatform& sim, Handle target, Handle other)> change;
  const char* message;
};

TEST_F(PassTest, EachChangeOfTheTargetStopsTheSequenceBeforeItsNextKeyWithItsOwnMessage) {
  const AfterKey cases[] = {
      {"the title changes", [](SimPlatform& sim, Handle target, Handle) { sim.ui.setTitle(target, "Another page"); },
       kTitleChangedMessage},
      {"the focus moves to another top-level window of the target's thread",
       [](SimPlatform& sim, Handle, Handle other) { sim.desktop.focusElsewhere = other; }, kActiveWindowChangedMessage},
      {"the target is minimized",
       [](SimPlatform& sim, Handle target, Handle) { sim.ui.find(target)->style |= kWsMinimizeStyle; },
       kMinimizedMessage},
      {"the key is not taken, and the target keeps the activation",
       [](SimPlatform& sim, Handle, Handle) { sim.keyboard.failNext = kKeyNotTakenError; }, kNotRespondingMessage},
      {"the key is not taken, and another window took the activation",
       [](SimPlatform& sim, Handle, Handle other) {
         sim.keyboard.failNext = kKeyNotTakenError;
         sim.ui.activate(other);
       },
       kActiveWindowChangedMessage},
  };
  seed({{1, "Mail", "abc", "Tab", "Enter", "pw"}});
  open();
  const Handle other = sim.ui.addForeign("Chat", kWsVisibleStyle | kWsCaptionStyle, false);
  for (const AfterKey& c : cases) {
    SCOPED_TRACE(c.name);
    sim.keyboard.clear();
    sim.keyboard.calls = 0;
    sim.loop.clearBoxes();
    sim.desktop.focusElsewhere = 0;
    sim.ui.setTitle(target, "Log in - Browser");
    sim.ui.activate(target);
    sim.loop.runFor(0.5);
    pass().userRestore();
    sim.keyboard.afterInjection = [&] {
      if (sim.keyboard.calls == 2) c.change(sim, target, other);
    };
    pass().userClick("cmdNavi", 0);
    sim.keyboard.afterInjection = nullptr;
    // A key that was not taken counts as sent in the log: the third call failed.
    EXPECT_EQ(sim.keyboard.received(target), "ab");
    EXPECT_EQ(sim.keyboard.received(other), "");
    ASSERT_EQ(sim.loop.boxes().size(), 1u);
    EXPECT_EQ(boxText(0), c.message);
    sim.ui.find(target)->style &= ~kWsMinimizeStyle;
  }
}

TEST_F(PassTest, AMinimizedTargetIsRestoredBeforeTypingOrTheUserIsTold) {
  seed({{1, "Mail", "abc", "Tab", "Enter", "pw"}});
  open();
  for (bool restoreFails : {false, true}) {
    SCOPED_TRACE(restoreFails ? "restoring fails" : "restoring works");
    sim.keyboard.clear();
    sim.loop.clearBoxes();
    sim.ui.activate(target);
    sim.loop.runFor(0.5);
    pass().userRestore();
    // The user's window is minimized while the password window is in front.
    sim.ui.find(target)->style |= kWsMinimizeStyle;
    sim.desktop.restoreFails = restoreFails;
    pass().userClick("cmdNavi", 0);
    if (restoreFails) {
      EXPECT_EQ(sim.keyboard.received(), "");
      ASSERT_EQ(sim.loop.boxes().size(), 1u);
      EXPECT_EQ(boxText(0), kMinimizedMessage);
    } else {
      EXPECT_EQ(sim.keyboard.received(target), "abc\tpw\r");
      EXPECT_FALSE(sim.ui.find(target)->minimized());
      EXPECT_TRUE(sim.loop.boxes().empty());
    }
  }
}

}  // namespace

namespace {

// One entry and the user's window active; then a pop-up of another program
// takes the activation for a moment, long enough for one 100-ms look, gives
// it back to the user's window and stays visible behind.
class PopUpTest : public PassTest {
 protected:
  Handle popUpThatGaveTheActivationBack() {
    seed({{1, "Mail", "abc", "Tab", "Enter", "pw"}});
    open();
    sim.ui.activate(target);
    sim.loop.runFor(0.5);
    const Handle popup = sim.ui.addForeign("Update available");
    sim.loop.runFor(0.12);  // one look sees it
    sim.ui.activate(target);
    return popup;
  }
};

// The user moves the pointer onto the password window after the pop-up and
// clicks an entry before the next look.
TEST_F(PopUpTest, APopUpThatGaveTheActivationBackIsNotTheTarget) {
  const Handle popup = popUpThatGaveTheActivationBack();
  sim.loop.runFor(0.02);
  sim.desktop.pointerOverOwnWindow();
  pass().userRestore();
  pass().userClick("cmdNavi", 0);
  EXPECT_EQ(sim.keyboard.received(target), "abc\tpw\r");
  EXPECT_EQ(sim.keyboard.received(popup), "");
  EXPECT_TRUE(sim.loop.boxes().empty());
}

}  // namespace

namespace {

// Where the system names the window that lost the activation to one of the
// program's windows, that window is the target at once: the pop-up seen by
// the last look no longer is, with no pointer move between. A named window
// that is not the user's (one of the program's, the shell's, none) leaves the
// target the looks found.
TEST_F(PopUpTest, TheWindowThatLostTheActivationToTheProgramIsTheTarget) {
  const Handle popup = popUpThatGaveTheActivationBack();
  // The user clicks the password window: it has the activation before the
  // click reaches the entry.
  pass().userRestore();
  sim.ui.activate(pass().handle());
  sim.desktop.activatedFrom(target);
  pass().userClick("cmdNavi", 0);
  EXPECT_EQ(sim.keyboard.received(target), "abc\tpw\r");
  EXPECT_EQ(sim.keyboard.received(popup), "");
}

TEST_F(PassTest, AnActivationFromAWindowThatIsNotTheUsersKeepsTheTarget) {
  seed({{1, "Mail", "abc", "Tab", "Enter", "pw"}});
  open();
  const Handle shell = sim.ui.addShell("Taskbar");
  const Handle other = sim.ui.addForeign("Other program");
  sim.ui.activate(target);
  sim.loop.runFor(0.5);
  const Handle own = sim.window("frmMain").handle();
  for (const Handle deactivated : {Handle{0}, own, shell}) {
    SCOPED_TRACE(deactivated);
    sim.keyboard.clear();
    sim.loop.clearBoxes();
    sim.ui.activate(target);
    sim.loop.runFor(0.2);
    pass().userRestore();
    sim.ui.activate(pass().handle());
    sim.desktop.activatedFrom(deactivated);
    pass().userClick("cmdNavi", 0);
    EXPECT_EQ(sim.keyboard.received(target), "abc\tpw\r");
    EXPECT_EQ(sim.keyboard.received(other), "");
  }
}

}  // namespace
