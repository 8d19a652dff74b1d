// What the real quelby.exe keeps of a password and where its keys go, seen
// from outside: a scan of the program's readable memory from the host
// (/proc/PID/mem of its Wine process) counts the password in UTF-8 and
// UTF-16 at each moment of its use; when a second window of the target's own
// thread takes the focus in the middle of the text, it receives nothing, or
// at most the one key already on its way; a minimized target is never typed
// into while it is hidden.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include "driver/files.h"
#include "driver/key_watch.h"
#include "driver/quelby_app.h"
#include "driver/target_window.h"
#include "driver/unix_tools.h"
#include "password_steps.h"

namespace quelby::e2e {
namespace {

constexpr const char* kLogIn = "alice";
constexpr const char* kPassword = "Zq7-memory-probe";

// Counts `needle` in the readable memory of the quelby.exe of this Wine
// prefix, as UTF-8 and as UTF-16: the host reads /proc/PID/maps and
// /proc/PID/mem of the program's Unix process.
constexpr const char* kScanScript = R"(import os, sys
needle, out = sys.argv[1].encode(), sys.argv[2]
prefix = os.environ.get('WINEPREFIX', '')
pids = []
for p in os.listdir('/proc'):
    if not p.isdigit():
        continue
    try:
        if b'quelby.exe' not in open('/proc/%s/cmdline' % p, 'rb').read():
            continue
        env = open('/proc/%s/environ' % p, 'rb').read().split(b'\0')
    except OSError:
        continue
    if ('WINEPREFIX=' + prefix).encode() in env:
        pids.append(p)
counts = [0, 0]
if len(pids) == 1:
    forms = [needle, needle.decode().encode('utf-16-le')]
    mem = open('/proc/%s/mem' % pids[0], 'rb', 0)
    for line in open('/proc/%s/maps' % pids[0]):
        fields = line.split()
        if fields[1][0] != 'r' or (len(fields) > 5 and fields[5] in ('[vvar]', '[vsyscall]')):
            continue
        start, end = (int(x, 16) for x in fields[0].split('-'))
        try:
            mem.seek(start)
            data = mem.read(end - start)
        except (OSError, ValueError, OverflowError):
            continue
        for i, form in enumerate(forms):
            counts[i] += data.count(form)
open(out + '.tmp', 'w').write('%d %d %d\n' % (len(pids), counts[0], counts[1]))
os.rename(out + '.tmp', out)
)";

struct Copies {
  int utf8 = 0;
  int utf16 = 0;
};

Copies scanForPassword() {
  const std::string script = joinPath(outputDir(), "memory_scan.py");
  const std::string result = joinPath(outputDir(), "memory_scan.txt");
  writeFile(script, kScanScript);
  ::DeleteFileW(wide(result).c_str());
  const int status = runUnix({"/usr/bin/python3", unixPath(script), kPassword, unixPath(result)}, 60.0);
  if (status != 0) fail("the memory scan failed with status " + std::to_string(status));
  const std::optional<std::string> text = readFile(result);
  int processes = 0;
  Copies copies;
  if (!text || std::sscanf(text->c_str(), "%d %d %d", &processes, &copies.utf8, &copies.utf16) != 3)
    fail("the memory scan wrote no counts");
  if (processes != 1) fail("the memory scan found " + std::to_string(processes) + " quelby.exe processes, not one");
  return copies;
}

class PasswordSecretsE2E : public QuelbyTest {
 protected:
  void SetUp() override {
    if (!unixToolsAvailable()) GTEST_SKIP() << "the memory scan and real clicks need the host under Wine";
    ::SetCursorPos(900, 650);
    // The program notes how the keyboard proved each key taken; the child
    // process inherits the variable.
    char temp[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, temp);
    proofLog_ = std::string(temp) + "quelby-key-proof-" + std::to_string(::GetCurrentProcessId()) + ".log";
    ::DeleteFileA(proofLog_.c_str());
    ::SetEnvironmentVariableA("QUELBY_KEY_PROOF_LOG", proofLog_.c_str());
    QuelbyTest::SetUp();
    target_ = std::make_unique<TargetWindow>("User's Window", 300, 200);
    target_->activate();
  }
  void TearDown() override {
    if (HasFailure()) saveScreenshot(::testing::UnitTest::GetInstance()->current_test_info()->name());
    if (app_) answerLeftBoxes(app_->pid());
    watch_.reset();
    pass_.reset();
    app_.reset();
    QuelbyTest::TearDown();
    ::SetEnvironmentVariableA("QUELBY_KEY_PROOF_LOG", nullptr);
    ::DeleteFileA(proofLog_.c_str());
  }

  // The program's notes so far: sequences whose proof fell back on the
  // receiver's answers, and the keys proved by each way.
  struct ProofCounts {
    int sequences = 0;  // attachments to a receiving thread, one or more a sequence
    int fallbacks = 0;
    int byState = 0;
    int byAnswers = 0;
  };
  ProofCounts proofCounts() const {
    ProofCounts counts;
    std::ifstream log(proofLog_);
    std::string stateWord, answersWord;
    int byState = 0, byAnswers = 0;
    while (log >> stateWord >> byState >> answersWord >> byAnswers) {
      ++counts.sequences;
      if (byAnswers > 0) ++counts.fallbacks;
      counts.byState += byState;
      counts.byAnswers += byAnswers;
    }
    return counts;
  }

  // The program that runs now: the fixture's, or the one started again.
  AppProcess& program() { return app_ ? *app_ : app(); }
  const FormMap& launcher() { return main_ ? *main_ : main(); }

  void openPasswordWindow() {
    target().activate();
    launcher().click("cmdTool", 1);
    pass_.emplace(FormMap::wait("PasswordWindow", program().pid()));
  }
  void closePasswordWindow() {
    const HWND window = pass().window();
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    waitFor("the password window to unload", [&] { return !::IsWindow(window); });
    pass_.reset();
  }
  // Saves the entry, then starts the program again, so that it starts with
  // the entry in its list file and has never shown it.
  void saveEntryAndStartAgain() {
    openPasswordWindow();
    e2e::addEntry(pass(), app().pid(), 0, "Mail", kLogIn, kPassword, [] {});
    pass_.reset();
    app().stop();
    app_ = std::make_unique<AppProcess>(quelbyExe(), scratch().path());
    main_.emplace(FormMap::wait("frmMain", app_->pid()));
  }
  void workInTarget() {
    target().activate();
    target().clear();
    if (watch_) watch_->clear();
    pause(kUserDwellSeconds);
  }

  FormMap& pass() { return *pass_; }
  TargetWindow& target() { return *target_; }

  std::string proofLog_;
  std::unique_ptr<TargetWindow> target_;
  std::unique_ptr<AppProcess> app_;
  std::optional<FormMap> main_;
  std::optional<FormMap> pass_;
  std::optional<KeyWatch> watch_;
};

TEST_F(PasswordSecretsE2E, TheProgramsMemoryHoldsThePasswordOnlyWhileItIsTypedOrShown) {
  saveEntryAndStartAgain();
  struct Moment {
    const char* name;
    Copies copies;
    bool shown;  // the editor's box shows the password
  };
  std::vector<Moment> table;
  auto note = [&](const char* name, bool shown = false) { table.push_back({name, scanForPassword(), shown}); };

  note("after start");
  openPasswordWindow();
  note("password window open");
  pass().click("cmdSetup");
  waitFor("the set-up editor", [&] { return isVisible(pass().control("frmSetup")); });
  pause(0.3);
  note("set-up editor showing it", true);
  pass().click("cmdCancel");
  waitFor("the editor to close", [&] { return !isVisible(pass().control("frmSetup")); });
  note("editor closed");
  workInTarget();
  bringUp(pass());
  clickEntry(pass(), 0);
  waitForTyped(target(), program().pid(), std::string(kLogIn) + "\t" + kPassword + "\r");
  pause(0.3);
  note("after a typing sequence");
  closePasswordWindow();
  note("after the window closed");
  pause(3.0);
  note("3 seconds later");
  for (int i = 0; i < 5; ++i) {
    openPasswordWindow();
    closePasswordWindow();
  }
  note("after five open/close cycles");

  for (const Moment& m : table) {
    std::printf("[ memory     ] %-30s UTF-8 %d  UTF-16 %d\n", m.name, m.copies.utf8, m.copies.utf16);
    SCOPED_TRACE(m.name);
    // The box of a shown password holds it as UTF-16 in its window, its one
    // home; the form keeps no copy of a masked box's text, and nothing else
    // holds one.
    EXPECT_EQ(m.copies.utf8, 0);
    EXPECT_LE(m.copies.utf16, m.shown ? 1 : 0);
  }
}

TEST_F(PasswordSecretsE2E, WhenASecondWindowOfTheTargetsThreadTakesTheFocusMidTextItReceivesAtMostOneKey) {
  openPasswordWindow();
  e2e::addEntry(pass(), app().pid(), 0, "Mail", kLogIn, kPassword, [] {});
  watch_.emplace();
  const std::string sequence = std::string(kLogIn) + "\t" + kPassword + "\r";
  constexpr int kRuns = 20;
  int runsWithLeaks = 0;
  std::size_t leaked = 0;
  std::size_t mostInOneRun = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    workInTarget();
    TargetWindow other("Other Window", 360, 300, false);
    bringUp(pass());
    // The switch comes at a different character in each run, in the log-in
    // name and in the password.
    const std::size_t at = 2 + static_cast<std::size_t>(run) % 12;
    std::size_t characters = 0;
    target().onEvent = [&](const KeyEvent& e) {
      if (e.kind == KeyEvent::Char && ++characters == at) ::SetForegroundWindow(other.window());
    };
    clickEntry(pass(), 0);
    MsgBox box = waitMessageBox(app().pid(), "Quelby", 8.0);
    target().onEvent = nullptr;
    const std::string message = box.text;
    box.press(IDOK);
    pause(1.2);  // the rest of the sequence's time: nothing more comes
    const std::string received = watch_->receivedBy(other.window());
    const std::size_t count = received.size();
    if (count > 0) ++runsWithLeaks;
    leaked += count;
    mostInOneRun = std::max(mostInOneRun, count);
    EXPECT_EQ(sequence.substr(0, at), target().typed());
    EXPECT_EQ(kActiveWindowChangedMessage, message);
    std::printf("[ mid-text   ] run %2d at character %2zu: user's window %-22s other window %zu key(s)\n", run + 1, at,
                target().typed().c_str(), count);
  }
  std::printf("[ mid-text   ] %d of %d runs leaked keys into the other window, %zu in all, at most %zu in one run\n",
              runsWithLeaks, kRuns, leaked, mostInOneRun);
  const ProofCounts proof = proofCounts();
  std::printf("[ mid-text   ] proof: %d sequences, %d fell back on the receiver's answers; keys by key state %d, by "
              "answers %d\n", proof.sequences, proof.fallbacks, proof.byState, proof.byAnswers);
  // Every run's sequence (one attachment at least) noted how its keys were
  // proved taken.
  EXPECT_GE(proof.sequences, kRuns);
  EXPECT_LE(mostInOneRun, 1u);
  EXPECT_LT(runsWithLeaks * 2, kRuns);
}

// A pop-up of another program takes the activation for a moment (long
// enough for one of the program's 100-ms looks), gives it back to the user's
// window and stays visible behind it; the user clicks an entry 0 to 72 ms
// later, the pointer moving onto the button first.
TEST_F(PasswordSecretsE2E, APopUpThatGaveTheActivationBackReceivesNothing) {
  openPasswordWindow();
  e2e::addEntry(pass(), app().pid(), 0, "Mail", kLogIn, kPassword, [] {});
  watch_.emplace();
  const std::string sequence = std::string(kLogIn) + "\t" + kPassword + "\r";
  constexpr int kRuns = 10;
  int runsIntoThePopUp = 0;
  int runsStopped = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    workInTarget();
    // The password window shows beside the user's window without the activation.
    ::SetWindowPos(pass().window(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (::IsIconic(pass().window())) ::ShowWindow(pass().window(), SW_SHOWNOACTIVATE);
    target().activate();
    pause(kUserDwellSeconds);
    // The pointer rests on the entry; the click waits, ready, for a file
    // that the test writes 0 to 72 ms after the activation came back, and
    // comes with a last small move of the pointer onto the button.
    RECT button{};
    ::GetWindowRect(pass().control("cmdNavi", 0), &button);
    const int x = (button.left + button.right) / 2;
    const int y = (button.top + button.bottom) / 2;
    xMouseMove(x - 3, y);
    const std::string go = joinPath(outputDir(), "click-now");
    ::DeleteFileW(wide(go).c_str());
    const std::string script = "while [ ! -e '" + unixPath(go) + "' ]; do sleep 0.002; done; xdotool mousemove " +
                               std::to_string(x) + " " + std::to_string(y) + " click 1";
    std::thread clicker([&] {
      try {
        runUnix({"/bin/sh", "-c", script});
      } catch (const std::exception&) {
      }
    });
    pause(0.2);  // the waiting shell is up
    TargetWindow popup("Update Available", 420, 260, true);
    pause(0.12);  // long enough for one look of the program
    target().activate();
    const double backAt = now();
    pause(0.008 * run);
    writeFile(go, "");
    // The waits keep this thread, the user's window's, answering.
    const double deadline = now() + 8.0;
    while (target().typed().size() < sequence.size() && !findMessageBox(app().pid()).window && now() < deadline)
      pause(0.01);
    pause(0.3);
    clicker.join();
    const std::string intoPopUp = watch_->receivedBy(popup.window());
    if (!intoPopUp.empty() || !popup.typed().empty()) ++runsIntoThePopUp;
    EXPECT_EQ("", intoPopUp);
    EXPECT_EQ("", popup.typed());
    // The whole entry in the user's window, or (when the system did not give
    // the user's window the activation back) nothing and a message.
    const MsgBox box = findMessageBox(app().pid());
    if (box.window) {
      ++runsStopped;
      EXPECT_EQ(kActiveWindowChangedMessage, box.text);
      EXPECT_EQ("", target().typed());
    } else {
      EXPECT_EQ(sequence, target().typed());
    }
    // The sequence's first key comes a second after the click.
    double firstKey = 0;
    for (const SeenKey& k : watch_->keys())
      if (k.injected) {
        firstKey = k.time;
        break;
      }
    std::printf("[ pop-up     ] run %2d: click about %3.0f ms after the activation came back; user's window %zu of %zu "
                "characters, pop-up %zu; message: %s (foreground %s)\n",
                run + 1, firstKey > 0 ? (firstKey - 1.0 - backAt) * 1000 : -1.0, target().typed().size(),
                sequence.size(), intoPopUp.size(), box.window ? box.text.c_str() : "none",
                describeWindow(::GetForegroundWindow()).c_str());
    answerLeftBoxes(app().pid());
  }
  std::printf("[ pop-up     ] %d of %d runs typed into the pop-up, %d stopped with a message\n", runsIntoThePopUp, kRuns,
              runsStopped);
  EXPECT_EQ(0, runsIntoThePopUp);
}

// The user's window minimized (and hidden) when the entry is clicked: it is
// restored first, or nothing is typed; no key reaches it while minimized.
TEST_F(PasswordSecretsE2E, AMinimizedTargetIsRestoredBeforeAnyKey) {
  openPasswordWindow();
  e2e::addEntry(pass(), app().pid(), 0, "Mail", kLogIn, kPassword, [] {});
  watch_.emplace();
  workInTarget();
  bringUp(pass());
  ::ShowWindow(target().window(), SW_MINIMIZE);
  waitFor("the user's window minimized", [&] { return ::IsIconic(target().window()) != FALSE; });
  bringUp(pass());
  int keysWhileMinimized = 0;
  target().onEvent = [&](const KeyEvent&) { keysWhileMinimized += ::IsIconic(target().window()) ? 1 : 0; };
  clickEntry(pass(), 0);
  const std::string sequence = std::string(kLogIn) + "\t" + kPassword + "\r";
  const double deadline = now() + 8.0;
  while (target().typed().size() < sequence.size() && !findMessageBox(app().pid()).window && now() < deadline)
    pause(0.01);
  pause(0.3);
  target().onEvent = nullptr;
  const MsgBox box = findMessageBox(app().pid());
  std::printf("[ minimized  ] user's window received %zu of %zu characters, %d while minimized; message: %s\n",
              target().typed().size(), sequence.size(), keysWhileMinimized, box.window ? box.text.c_str() : "none");
  EXPECT_EQ(0, keysWhileMinimized);
  if (box.window) {
    EXPECT_EQ(kMinimizedMessage, box.text);
    EXPECT_EQ("", target().typed());
  } else {
    EXPECT_EQ(sequence, target().typed());
    EXPECT_FALSE(::IsIconic(target().window()));
  }
}

}  // namespace
}  // namespace quelby::e2e
