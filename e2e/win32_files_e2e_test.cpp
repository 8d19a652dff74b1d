// The Win32 file primitives, in the test process, on real files: the cause
// each failure reports (the save transaction in the store decides by it) and
// what a rename does to the file it meets.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "driver/files.h"
#include "platform/win32/win32_files.h"
#include "store/file_transaction.h"

namespace quelby::e2e {
namespace {

// Writes `bytes` to a new temporary file beside `target`, closed; its path.
std::string temporaryWith(Files& files, const std::string& target, const std::string& bytes) {
  std::string temp;
  FileError error;
  auto file = files.createTemporary(target, temp, error);
  EXPECT_TRUE(file) << error.text;
  // The EXPECT above does not end the function, so a null file has to be caught here. Callers then
  // get an empty path.
  if (!file) return {};
  std::size_t wrote = 0;
  EXPECT_TRUE(file->write(bytes, wrote, error)) << error.text;
  EXPECT_EQ(wrote, bytes.size());
  EXPECT_TRUE(file->flush(error)) << error.text;
  // Closed before the path is returned, so that a caller's rename does not meet this function's
  // own open handle.
  EXPECT_TRUE(file->close(error)) << error.text;
  return temp;
}

TEST(Win32FilesE2E, ARenameReplacesOnlyWhenAskedAndTheTemporaryFileSitsBesideTheTarget) {
  ScratchDir dir("Win32FilesE2E.Rename");
  win32::Win32Files files;
  const std::string target = dir.file("list.dat");
  writeFile(target, "old");
  const std::string temp = temporaryWith(files, target, "new");
  // Being in the target's folder keeps the file on the same volume, where a rename can replace the
  // target without copying.
  EXPECT_EQ(temp.substr(0, dir.path().size()), dir.path()) << temp;

  FileError error;
  // Without leave to replace, the rename fails and both files stay, so the same temporary file
  // serves for the second try.
  EXPECT_FALSE(files.rename(temp, target, false, error));
  EXPECT_EQ(error.kind, FileErrorKind::Exists) << error.text;
  EXPECT_EQ(readFile(target), "old");
  ASSERT_TRUE(files.rename(temp, target, true, error)) << error.text;
  EXPECT_EQ(readFile(target), "new");
  EXPECT_FALSE(fileExists(temp));
  EXPECT_EQ(listFiles(dir.path()), std::vector<std::string>{"list.dat"});
}

// One error object serves all the calls, so each failure has to set its own kind over the one
// before.
TEST(Win32FilesE2E, EachFailureNamesItsCause) {
  ScratchDir dir("Win32FilesE2E.Causes");
  win32::Win32Files files;
  std::string content;
  FileError error;
  EXPECT_FALSE(files.read(dir.file("none.dat"), content, error));
  EXPECT_EQ(error.kind, FileErrorKind::NotFound) << error.text;
  // A missing parent folder is told apart from a missing file, so a caller can know that it has to
  // create folders first.
  EXPECT_FALSE(files.read(dir.file("no folder\\none.dat"), content, error));
  EXPECT_EQ(error.kind, FileErrorKind::FolderMissing) << error.text;
  EXPECT_NE(error.text.find("CreateFileW("), std::string::npos) << error.text;

  // A file held open without sharing can be neither read nor replaced.
  const std::string held = dir.file("held.dat");
  writeFile(held, "held");
  // Share mode 0 shuts out every other open, even though this handle only reads.
  HANDLE holder = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(files.read(held, content, error));
  EXPECT_EQ(error.kind, FileErrorKind::InUse) << error.text;
  // The held file does not prevent a new file beside it; only the rename onto it fails.
  const std::string temp = temporaryWith(files, held, "new");
  EXPECT_FALSE(files.rename(temp, held, true, error));
  EXPECT_EQ(error.kind, FileErrorKind::InUse) << error.text;
  CloseHandle(holder);
  // A failed rename leaves the temporary file in place, and removing it is the caller's task.
  ASSERT_TRUE(files.remove(temp, error)) << error.text;
  // Read only after the handle is closed, since a read before that would fail as the one above
  // did.
  EXPECT_EQ(readFile(held), "held");

  FileAttributes attributes;
  // Asking about a file that is not there is no error: the call succeeds and exists is false.
  ASSERT_TRUE(files.attributes(dir.file("none.dat"), attributes, error)) << error.text;
  EXPECT_FALSE(attributes.exists);
  ASSERT_TRUE(SetFileAttributesA(held.c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(files.attributes(held, attributes, error)) << error.text;
  EXPECT_TRUE(attributes.exists && attributes.readOnly && !attributes.folder);
  // Windows refuses to delete a read-only file, so the attribute is taken off again.
  SetFileAttributesA(held.c_str(), FILE_ATTRIBUTE_NORMAL);

  ASSERT_TRUE(files.makeFolder(dir.file("sub"), error)) << error.text;
  // A folder that is already there counts as a failure with its own kind, so a caller can choose
  // to accept it.
  EXPECT_FALSE(files.makeFolder(dir.file("sub"), error));
  EXPECT_EQ(error.kind, FileErrorKind::Exists) << error.text;
  // makeFolder creates one level only. Here the parent "a" is missing, so "b" cannot be made.
  EXPECT_FALSE(files.makeFolder(dir.file("a\\b"), error));
  EXPECT_EQ(error.kind, FileErrorKind::FolderMissing) << error.text;
  ASSERT_TRUE(files.attributes(dir.file("sub"), attributes, error)) << error.text;
  EXPECT_TRUE(attributes.exists && attributes.folder);
}

TEST(Win32FilesE2E, TheSaveTransactionKeepsAReadOnlyFileAndCreateNewNeverOverwrites) {
  ScratchDir dir("Win32FilesE2E.Transaction");
  win32::Win32Files files;
  const std::string target = dir.file("list.dat");
  writeFile(target, "old");
  ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY));
  FileError error;
  // The read-only mark must be respected even though the content would arrive by way of another
  // file.
  EXPECT_EQ(replaceFile(files, target, "new", error), WriteStatus::Failed);
  EXPECT_EQ(error.kind, FileErrorKind::ReadOnly) << error.text;
  SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(readFile(target), "old");
  // An existing target has a status of its own, apart from Failed, so the caller can tell that
  // another file was there first.
  EXPECT_EQ(createNewFile(files, target, "new", error), WriteStatus::Exists) << error.text;
  EXPECT_EQ(readFile(target), "old");
  // 3 << 20 is 3,145,728 bytes. A write reports how much it took, and the file must end up with
  // all of it.
  EXPECT_EQ(replaceFile(files, target, std::string(3 << 20, 'x'), error), WriteStatus::Ok) << error.text;
  EXPECT_EQ(readFile(target)->size(), std::size_t{3 << 20});
  // Creates all three levels in one call, which makeFolder alone would refuse.
  EXPECT_TRUE(makeFolders(files, dir.file("one\\two\\three"), error)) << error.text;
  EXPECT_EQ(createNewFile(files, dir.file("one\\two\\three\\key.bin"), "key", error), WriteStatus::Ok)
      << error.text;
  // key.bin lies in a subfolder and is not listed, so list.dat must be the only file directly in
  // the folder.
  EXPECT_EQ(listFiles(dir.path()), std::vector<std::string>{"list.dat"}) << "no temporary file is left";
}

}  // namespace
}  // namespace quelby::e2e
