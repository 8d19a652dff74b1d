// Several copies saving one list at the same moment, with the real Win32
// files under Wine: three and five processes, each running the notes store
// as the program does (one load, then a save after every change), start
// together and save round after round. In every round a copy takes away its
// note of the round before and adds one for this round; at the end the list
// holds exactly each copy's last note. A lost save shows as a note of an
// earlier round left behind or a last note missing; every save must report
// that it wrote.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/config.h"
#include "driver/failure.h"
#include "driver/files.h"
#include "driver/wait.h"
#include "platform/win32/win32_codepage.h"
#include "platform/win32/win32_files.h"
#include "store/notes_store.h"

namespace quelby::e2e {
namespace {

constexpr int kRounds = 20;

Note noteOf(int copy, int round) { return {"Copy " + std::to_string(copy), "round " + std::to_string(round)}; }

std::string envOr(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value ? value : fallback;
}

// This test program started again as one saving copy.
HANDLE startCopy(const std::string& folder, int copy) {
  wchar_t exe[MAX_PATH * 2];
  ::GetModuleFileNameW(nullptr, exe, static_cast<DWORD>(std::size(exe)));
  std::wstring line = L"\"" + std::wstring(exe) +
                      L"\" --gtest_also_run_disabled_tests --gtest_filter=ConcurrentSaves.DISABLED_OneCopy";
  ::SetEnvironmentVariableW(L"QUELBY_SAVE_FOLDER", wide(folder).c_str());
  ::SetEnvironmentVariableW(L"QUELBY_SAVE_COPY", std::to_wstring(copy).c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(exe, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    return nullptr;
  ::CloseHandle(info.hThread);
  return info.hProcess;
}

class ConcurrentSavesE2E : public ::testing::TestWithParam<int> {};

TEST_P(ConcurrentSavesE2E, NoSaveOfAnyCopyIsLost) {
  const int copies = GetParam();
  ScratchDir folder("ConcurrentSaves." + std::to_string(copies));
  std::vector<HANDLE> running;
  for (int copy = 1; copy <= copies; ++copy) {
    HANDLE process = startCopy(folder.path(), copy);
    ASSERT_NE(nullptr, process) << "copy " << copy;
    running.push_back(process);
  }
  // Every copy has loaded the list; then all start saving at once.
  waitFor("every copy to load the list", [&] {
    for (int copy = 1; copy <= copies; ++copy)
      if (!fileExists(folder.file("loaded-" + std::to_string(copy)))) return false;
    return true;
  }, 30.0);
  const double start = now();
  writeFile(folder.file("go"), "");
  ASSERT_EQ(static_cast<DWORD>(WAIT_OBJECT_0),
            ::WaitForMultipleObjects(static_cast<DWORD>(running.size()), running.data(), TRUE, 40000));
  const double seconds = now() - start;
  for (int copy = 1; copy <= copies; ++copy) {
    DWORD code = 1;
    ::GetExitCodeProcess(running[static_cast<std::size_t>(copy - 1)], &code);
    ::CloseHandle(running[static_cast<std::size_t>(copy - 1)]);
    EXPECT_EQ(0u, code) << "copy " << copy << " failed (its output is in the log above)";
  }

  ASSERT_TRUE(::SetCurrentDirectoryW(wide(folder.path()).c_str()));
  win32::Win32Files files;
  win32::Win32CodePage codePage;
  NotesStore check(files, codePage);
  const StoreResult loaded = check.load();
  ::SetCurrentDirectoryW(wide(outputDir()).c_str());
  ASSERT_TRUE(loaded.ok && loaded.message.empty()) << loaded.message;
  NoteList expected;
  for (int copy = 1; copy <= copies; ++copy) expected.push_back(noteOf(copy, kRounds));
  NoteList notes = check.notes();
  std::sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.title < b.title; });
  EXPECT_EQ(expected, notes);
  std::printf("[ concurrent saves ] %d copies x %d rounds: %zu notes at the end, %.1f s\n", copies, kRounds,
              check.notes().size(), seconds);
}

INSTANTIATE_TEST_SUITE_P(Copies, ConcurrentSavesE2E, ::testing::Values(3, 5),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Copies"; });

// One copy, started by the test above: loads the notes once, then saves
// kRounds changes as fast as it can.
TEST(ConcurrentSaves, DISABLED_OneCopy) {
  const std::string folder = envOr("QUELBY_SAVE_FOLDER", "");
  const int copy = std::atoi(envOr("QUELBY_SAVE_COPY", "0").c_str());
  ASSERT_FALSE(folder.empty());
  ASSERT_TRUE(::SetCurrentDirectoryW(wide(folder).c_str()));
  win32::Win32Files files;
  win32::Win32CodePage codePage;
  NotesStore store(files, codePage);
  const StoreResult loaded = store.load();
  ASSERT_TRUE(loaded.ok) << loaded.message;
  writeFile(joinPath(folder, "loaded-" + std::to_string(copy)), "");
  waitFor("the start", [&] { return fileExists(joinPath(folder, "go")); }, 30.0);
  std::string log;
  for (int round = 1; round <= kRounds; ++round) {
    NoteList notes = store.notes();
    std::erase(notes, noteOf(copy, round - 1));
    notes.push_back(noteOf(copy, round));
    const StoreResult saved = store.save(notes);
    ASSERT_TRUE(saved.ok) << "round " << round << ": " << saved.message;
    // What this copy shows after its save holds its own note of this round.
    ASSERT_NE(std::find(store.notes().begin(), store.notes().end(), noteOf(copy, round)), store.notes().end());
  }
}

}  // namespace
}  // namespace quelby::e2e
