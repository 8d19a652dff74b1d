// The browser's command as the Linux registry gives it, the command line's
// split into items, and starting a program without a shell.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "info/link_launch.h"
#include "platform/linux/linux_codepage.h"
#include "platform/linux/linux_launcher.h"
#include "platform/linux/linux_loop.h"
#include "platform/linux/linux_registry.h"

using namespace quelby;

TEST(LinuxRegistry, TheHttpCommandIsXdgOpenOnTheAddressAsOneItem) {
  LinuxRegistry registry;
  LinuxCodePage cp;
  const std::string command = readRegistryString(registry, cp, kHkeyClassesRoot, kHttpCommandKey, "");
  EXPECT_EQ(command, "xdg-open \"%1\"");
  EXPECT_EQ(readRegistryString(registry, cp, kHkeyClassesRoot, kMarkupCommandKey, ""), "");
  EXPECT_EQ(readRegistryString(registry, cp, kHkeyCurrentUser, kHttpCommandKey, ""), "");
  EXPECT_EQ(readRegistryString(registry, cp, kHkeyClassesRoot, "HTTP\\Shell\\Open\\Command", ""), command);
  const std::string address = "http://www.quelby.example/a b?x=1&y=$(id)";
  const std::string line = browserCommandLine(command, address);
  EXPECT_EQ(splitCommandLine(line), (std::vector<std::string>{"xdg-open", address}));
}

TEST(LinuxRegistry, ATooSmallBufferAsksForMore) {
  LinuxRegistry registry;
  RegKey key = 0;
  ASSERT_EQ(registry.regOpenKeyExA(kHkeyClassesRoot, kHttpCommandKey, 0, kRegistryReadAccess, key), kErrorSuccess);
  unsigned char small[4];
  std::uint32_t size = sizeof small, type = 0;
  EXPECT_EQ(registry.regQueryValueExA(key, "", 0, type, small, size), kErrorMoreData);
  EXPECT_EQ(size, 14u);  // the text and its NUL
  EXPECT_EQ(registry.regCloseKey(key), kErrorSuccess);
  EXPECT_EQ(registry.regCloseKey(key), kErrorInvalidHandle);
}

TEST(LinuxLauncher, SplitsTheLineAsWindowsProgramsReadIt) {
  struct Case {
    const char* line;
    std::vector<std::string> items;
  } cases[] = {
      {"a b  c", {"a", "b", "c"}},
      {"\"a b\" c", {"a b", "c"}},
      {"a\\\\\"b c\" d", {"a\\b c", "d"}},       // 2n backslashes + quote: n, and the quote opens
      {"a\\\"b c", {"a\"b", "c"}},               // 2n+1: n and a literal quote
      {"a\\b \\\\c", {"a\\b", "\\\\c"}},         // backslashes without a quote stand as they are
      {"\"\" x", {"", "x"}},
      {"\"a \"\"q\"\" b\"", {"a \"q\" b"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitCommandLine(c.line), c.items) << c.line;
}

TEST(LinuxLauncher, StartsTheProgramDirectlyWithTheAddressAsOneArgument) {
  char folder[] = "/tmp/quelby-launch-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string out = std::string(folder) + "/out";
  // The child writes its one argument; a shell between would have run $(...).
  const std::string address = "http://x.example/?a=1&b=$(touch " + std::string(folder) + "/ran);c";
  LinuxLauncher launcher;
  LaunchError error;
  ASSERT_TRUE(launcher.startProcess("/bin/sh -c \"printf %s \\\"$0\\\" > " + out + "\" \"" + address + "\"", error))
      << error.message;
  LinuxLoop loop;  // reaps the child when it ends
  std::string written;
  for (int i = 0; i < 200 && written.empty(); ++i) {
    loop.doEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    written = s.str();
  }
  EXPECT_EQ(written, address);
  EXPECT_FALSE(std::ifstream(std::string(folder) + "/ran").good());

  EXPECT_FALSE(launcher.startProcess("/nonexistent/browser \"http://x.example/\"", error));
  EXPECT_EQ(error.number, static_cast<std::uint32_t>(ENOENT));
  EXPECT_EQ(error.message, "No such file or directory");
  EXPECT_FALSE(launcher.startProcess("   ", error));
}
