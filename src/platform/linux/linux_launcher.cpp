/*
 * Splits a command line into strings and hands them as argv to a child that inherits this
 * program's environment. A failed start comes back as an errno number with its text, while a
 * started child is left to the GLib main loop.
 */
#include "platform/linux/linux_launcher.h"

#include <glib.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace quelby {

std::vector<std::string> splitCommandLine(const std::string& line) {
  std::vector<std::string> items;
  std::string item;
  // inItem is kept apart from the text so that an empty quoted item counts: a "" b gives three
  // items, the second empty.
  bool inItem = false, quoted = false;
  for (std::size_t i = 0; i < line.size();) {
    const char c = line[i];
    if (!quoted && (c == ' ' || c == '\t')) {
      if (inItem) items.push_back(std::move(item));
      item.clear();
      inItem = false;
      ++i;
      continue;
    }
    inItem = true;
    if (c == '\\') {
      std::size_t count = 0;
      while (i < line.size() && line[i] == '\\') ++count, ++i;
      if (i < line.size() && line[i] == '"') {
        // Three backslashes and a quote give one backslash and a literal quote. With two, the
        // quote stays unread and the next pass toggles quoted.
        item.append(count / 2, '\\');
        if (count % 2 == 1) {
          item += '"';
          ++i;
        }
      } else {
        item.append(count, '\\');
      }
      continue;
    }
    if (c == '"') {
      // A doubled quote inside a quoted part stands for one quote.
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        item += '"';
        i += 2;
        continue;
      }
      quoted = !quoted;
      ++i;
      continue;
    }
    item += c;
    ++i;
  }
  // A quote left open runs to the end of the line, and its item is still kept.
  if (inItem) items.push_back(std::move(item));
  return items;
}

bool LinuxLauncher::startProcess(const std::string& commandLine, LaunchError& error) {
  std::vector<std::string> items = splitCommandLine(commandLine);
  if (items.empty()) {
    error.number = ENOENT;
    error.message = std::strerror(ENOENT);
    return false;
  }
  std::vector<char*> argv;
  // The pointers lead into the strings of items, which must stay unchanged until the spawn
  // returns.
  for (auto& item : items) argv.push_back(item.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // The error number is the return value, not errno.
  const int result = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (result != 0) {
    error.number = static_cast<std::uint32_t>(result);
    error.message = std::strerror(result);
    return false;
  }
  // Not waited for: the main loop reaps the child when it ends.
  g_child_watch_add(pid, [](GPid child, gint, gpointer) { g_spawn_close_pid(child); }, nullptr);
  return true;
}

}  // namespace quelby
