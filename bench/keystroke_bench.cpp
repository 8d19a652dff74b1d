// The processor time of the password typer's keystroke sequence in the real
// quelby.exe, per sequence and per character, against its floor
// (quelby_keystroke_floor.exe: the same keys, one character per SendInput,
// each awaited as the program awaits its keys, with the same pauses), both
// measured the same way in the same run and in turns:
//
//   - by the Unix kernel's account of the process under Wine (schedstat),
//     the primary figure: Wine's GetProcessTimes on another process reads
//     several times what the kernel ran it;
//   - by GetProcessTimes, for comparison (and the only figure on Windows).
//
// Per sequence: one whole sequence of the standard entry (its log-in name,
// Tab, its password, Enter, three one-second pauses). Per character: the
// difference between a long entry's sequence and the standard one, divided
// by the difference in keys, so what every sequence spends once (minimizing,
// finding the target, the pauses) drops out.
//
//   quelby_bench_keystrokes.exe [runs]
//
// Every figure is printed as a "RESULT <name> <value>" line (a median over
// the runs), after a readable line of each run.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_results.h"
#include "driver/config.h"
#include "driver/files.h"
#include "driver/process.h"
#include "password_steps.h"
#include "processor_time.h"

using namespace quelby::e2e;
using quelby::bench::median;
using quelby::bench::result;

namespace {

struct Entry {
  std::string logIn, password;
  // The keys of its sequence: the characters, Tab and Enter.
  int keys() const { return static_cast<int>(logIn.size() + password.size()) + 2; }
  std::string typed() const { return logIn + "\t" + password + "\r"; }
};

const Entry kStandard{"bench.user", "Bench-Password-1234"};
const Entry kLong{"bench.user.with.a.much.longer.log-in.nam", "Bench-Password-1234-Bench-Password-1234-Bench-Password-12345"};

// Processor time of one sequence, in seconds.
struct Cost {
  double kernel = -1;  // the Unix kernel's account (-1: not under Wine)
  double system = 0;   // GetProcessTimes
};

// Reads both counts of `process` (started from `exe`) around `sequence`.
template <class Sequence>
Cost measure(HANDLE process, const std::string& exe, Sequence&& sequence) {
  const double system0 = cpuSeconds(process), kernel0 = unixCpuSeconds(exe);
  sequence();
  const double system1 = cpuSeconds(process), kernel1 = unixCpuSeconds(exe);
  return {kernel0 < 0 || kernel1 < 0 ? -1 : kernel1 - kernel0, system1 - system0};
}

// The floor next to this program.
std::string floorExe() {
  wchar_t path[MAX_PATH];
  const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) fail(lastError("GetModuleFileName"));
  const std::string self = narrow(std::wstring(path, n));
  return self.substr(0, self.find_last_of("\\/") + 1) + "quelby_keystroke_floor.exe";
}

class Event {
 public:
  Event(const wchar_t* name, bool manualReset) : handle_(::CreateEventW(nullptr, manualReset, FALSE, name)) {
    if (!handle_) fail(lastError("CreateEvent"));
  }
  ~Event() { ::CloseHandle(handle_); }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  try {
    ScratchDir scratch("KeystrokeBench");
    PasswordWindowOpen session(scratch.path());
    AppProcess& app = session.app;
    TargetWindow& target = session.target;
    const FormMap& pass = session.pass;
    addEntry(pass, app.pid(), 0, "Bench", kStandard.logIn, kStandard.password, [] {});
    addEntry(pass, app.pid(), 1, "Bench long", kLong.logIn, kLong.password, [] {});
    HANDLE program = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, app.pid());
    if (!program) fail(lastError("OpenProcess"));

    // The floor waits for its turns; it types the standard entry, then the long one, and so on.
    ScratchDir floorDir("KeystrokeFloor");
    writeFile(floorDir.file("keys.txt"), kStandard.logIn + "\n" + kStandard.password + "\n" + kLong.logIn + "\n" +
                                             kLong.password + "\n");
    Event go(L"QuelbyKeystrokeFloorGo", false), done(L"QuelbyKeystrokeFloorDone", false),
        quit(L"QuelbyKeystrokeFloorQuit", true);
    AppProcess floor(floorExe(), floorDir.path());
    HANDLE floorProcess = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, floor.pid());
    if (!floorProcess) fail(lastError("OpenProcess"));

    // One sequence of the program's entry `index` (0: standard, 1: long).
    auto programSequence = [&](int index, const Entry& entry) {
      prepareClick(target, pass);
      pause(0.5);  // let the program settle after being brought up
      const Cost cost = measure(program, quelbyExe(), [&] {
        pass.click("cmdNavi", index);
        waitForEnter(target, app.pid());
        // The program then only waits for the receiver's answer, which this covers.
        pause(0.05);
      });
      if (target.typed() != entry.typed()) fail("the program typed: " + target.typed());
      return cost;
    };
    auto floorSequence = [&](const Entry& entry) {
      target.activate();
      target.clear();
      pause(0.5);
      const Cost cost = measure(floorProcess, floorExe(), [&] {
        ::SetEvent(go.get());
        waitFor("the floor's sequence", [&] { return ::WaitForSingleObject(done.get(), 0) == WAIT_OBJECT_0; }, 20.0);
        pause(0.05);
      });
      if (target.typed() != entry.typed()) fail("the floor typed: " + target.typed());
      return cost;
    };

    // A first round, not counted, warms both programs' paths.
    programSequence(0, kStandard);
    floorSequence(kStandard);
    floorSequence(kLong);  // the floor takes the entries in turn

    const double extraKeys = kLong.keys() - kStandard.keys();
    std::vector<double> seqKernel, seqSystem, charKernel, charSystem;
    std::vector<double> floorSeqKernel, floorSeqSystem, floorCharKernel, floorCharSystem;
    std::printf("keys: standard entry %d, long entry %d\n", kStandard.keys(), kLong.keys());
    std::printf("run  who      sequence kernel ms  (GetProcessTimes ms)  per character kernel us  (GetProcessTimes us)\n");
    for (int r = 0; r < runs; ++r) {
      const Cost standard = programSequence(0, kStandard), longer = programSequence(1, kLong);
      const Cost floorStandard = floorSequence(kStandard), floorLonger = floorSequence(kLong);
      auto row = [&](const char* who, const Cost& s, const Cost& l, std::vector<double>& sk, std::vector<double>& ss,
                     std::vector<double>& ck, std::vector<double>& cs) {
        const double perCharKernel = (l.kernel - s.kernel) / extraKeys, perCharSystem = (l.system - s.system) / extraKeys;
        std::printf("%3d  %-7s  %18.2f  %20.2f  %23.1f  %20.1f\n", r + 1, who, s.kernel * 1e3, s.system * 1e3,
                    perCharKernel * 1e6, perCharSystem * 1e6);
        if (s.kernel >= 0 && l.kernel >= 0) {
          sk.push_back(s.kernel * 1e3);
          ck.push_back(perCharKernel * 1e6);
        }
        ss.push_back(s.system * 1e3);
        cs.push_back(perCharSystem * 1e6);
      };
      row("program", standard, longer, seqKernel, seqSystem, charKernel, charSystem);
      row("floor", floorStandard, floorLonger, floorSeqKernel, floorSeqSystem, floorCharKernel, floorCharSystem);
    }
    ::SetEvent(quit.get());
    floor.waitExit(5.0);
    ::CloseHandle(floorProcess);
    ::CloseHandle(program);
    app.stop();

    result("keys_standard", kStandard.keys());
    result("keys_long", kLong.keys());
    if (!seqKernel.empty()) {
      result("sequence_kernel_ms", median(seqKernel));
      result("char_kernel_us", median(charKernel));
    }
    if (!floorSeqKernel.empty()) {
      result("floor_sequence_kernel_ms", median(floorSeqKernel));
      result("floor_char_kernel_us", median(floorCharKernel));
    }
    result("sequence_system_ms", median(seqSystem));
    result("char_system_us", median(charSystem));
    result("floor_sequence_system_ms", median(floorSeqSystem));
    result("floor_char_system_us", median(floorCharSystem));
    std::fflush(stdout);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "keystroke bench: %s\n", e.what());
    return 1;
  }
}
