// Files in the scratch folders: what quelby.exe wrote, and what a test puts
// there before starting it. Paths are Windows paths.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quelby::e2e {

// Creates the folder and its missing parents; throws on failure.
void makeDirs(const std::string& dir);
// Removes a folder and everything in it; a missing folder is fine.
void removeTree(const std::string& dir);
bool fileExists(const std::string& path);
// The whole file as bytes, or nothing when it cannot be read.
std::optional<std::string> readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
// The names of the files (not folders) in `dir`, sorted.
std::vector<std::string> listFiles(const std::string& dir);
// `text` left-aligned in a list file's field of `width` bytes: filled with
// spaces, or cut.
std::string listField(const std::string& text, std::size_t width);

// A fresh, empty folder under the output folder, named after the test.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name);
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace quelby::e2e
