// The program's entry on Linux: the toolkit on the X11 display, the data
// folder as the current folder (the list files are named without a folder),
// the platform, the application, the loop.
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include "platform/linux/linux_loop.h"
#include "platform/linux/linux_platform.h"
#include "platform/linux/linux_protection.h"
#include "platform/services.h"
#include "shell/app.h"

namespace {

// Makes `folder` and the folders above it, each only for the user.
bool makeFolders(const std::string& folder) {
  for (std::size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// The names of the services the platform left out, each after a space.
std::string missingServices(const quelby::Services& s) {
  std::string missing;
  const std::pair<const void*, const char*> services[] = {
      {s.loop, "loop"},         {s.screen, "screen"},       {s.shell, "tray"},
      {s.ui, "windows"},        {s.desktop, "desktop"},     {s.codePage, "code page"},
      {s.registry, "registry"}, {s.launcher, "launcher"},   {s.files, "files"},
      {s.protection, "protection"}, {s.keyboard, "keyboard"}, {s.gdi, "screen capture"},
      {s.clipboard, "clipboard"}, {s.hotkeys, "hotkeys"},  {s.popupMenus, "pop-up menus"},
  };
  for (const auto& [service, name] : services)
    if (service == nullptr) missing += std::string(" ") + name;
  return missing;
}

}  // namespace

int main(int argc, char** argv) {
  // Other programs of the user may not attach to this one or read its memory
  // (the passwords it holds); no core dump holds them either.
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  std::string error;
  if (!quelby::LinuxPlatform::startToolkit(argc, argv, error)) {
    std::fprintf(stderr, "quelby: %s\n", error.c_str());
    return 1;
  }
  const std::string folder = quelby::linuxDataFolder();
  if (folder.empty() || !makeFolders(folder) || chdir(folder.c_str()) != 0) {
    quelby::LinuxPlatform::showFatalError("The data folder " + folder + " cannot be made or opened: " + std::strerror(errno));
    return 1;
  }
  try {
    quelby::LinuxPlatform platform;
    const std::string missing = missingServices(platform.services);
    if (!missing.empty()) {
      quelby::LinuxPlatform::showFatalError("This build of Quelby lacks services it needs:" + missing);
      return 1;
    }
    quelby::App app(platform.services);
    app.start();
    platform.loop().run();
  } catch (const std::exception& e) {
    quelby::LinuxPlatform::showFatalError(e.what());
    return 1;
  }
  return 0;
}
