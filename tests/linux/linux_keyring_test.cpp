// The password key in a Secret Service: a private session bus with a
// keyring daemon of its own (GNOME Keyring), so the user's keyring is never
// touched. Skipped where the daemons are not installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/linux/linux_protection.h"

using namespace quelby;

namespace {

bool installed(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

class PrivateKeyring : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!installed("dbus-daemon") || !installed("gnome-keyring-daemon")) GTEST_SKIP() << "no dbus-daemon or gnome-keyring-daemon";
    char name[] = "/tmp/quelby-keyring-XXXXXX";
    home_ = mkdtemp(name);
    FILE* bus = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
    ASSERT_NE(bus, nullptr);
    char line[512] = {};
    ASSERT_NE(std::fgets(line, sizeof line, bus), nullptr);
    address_ = line;
    address_.erase(address_.find_last_not_of("\n") + 1);
    ASSERT_NE(std::fgets(line, sizeof line, bus), nullptr);
    busPid_ = std::atoi(line);
    pclose(bus);
    if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) oldAddress_ = old;
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    // A new, unlocked login keyring in the scratch home; the daemon ends with the bus.
    const std::string start = "echo -n test | HOME=" + home_ + " XDG_DATA_HOME=" + home_ +
                              " gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1";
    ASSERT_EQ(std::system(start.c_str()), 0);
  }
  void TearDown() override {
    if (busPid_ > 0) kill(busPid_, SIGTERM);
    if (oldAddress_.empty()) unsetenv("DBUS_SESSION_BUS_ADDRESS");
    else setenv("DBUS_SESSION_BUS_ADDRESS", oldAddress_.c_str(), 1);
    if (!home_.empty()) std::system(("rm -rf " + home_).c_str());
  }

  std::string home_, address_, oldAddress_;
  int busPid_ = 0;
};

}  // namespace

TEST_F(PrivateKeyring, TheKeyIsKeptInTheKeyringAndTheKeyFileOnlyNamesIt) {
  LinuxProtection protection(true);
  const std::string key(32, '\x5A');
  std::string blob, back, error;
  ASSERT_TRUE(protection.protect(key, blob, error)) << error;
  EXPECT_EQ(protection.lastStore(), KeyStore::SecretService);
  EXPECT_EQ(blob.find(key), std::string::npos);  // the key itself is not in the file
  ASSERT_TRUE(protection.unprotect(blob, back, error)) << error;
  EXPECT_EQ(back, key);
  // A name the keyring does not hold: refused, and said so.
  EXPECT_FALSE(protection.unprotect("QUELBY-KEYRING-1\n00112233445566778899aabbccddeeff", back, error));
  EXPECT_NE(error.find("holds no key"), std::string::npos) << error;
  // Told to keep no key in the keyring, the key goes into the key file.
  LinuxProtection fileOnly(false);
  ASSERT_TRUE(fileOnly.protect(key, blob, error));
  EXPECT_EQ(fileOnly.lastStore(), KeyStore::KeyFile);
}
