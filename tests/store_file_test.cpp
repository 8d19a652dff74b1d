// The list file steps both stores share, on the simulated file system: a
// file written elsewhere keeps every byte nobody changed, and a file that
// another process holds is tried again for about a second.
#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "platform/sim/sim_codepage.h"
#include "platform/sim/sim_files.h"
#include "platform/sim/sim_loop.h"
#include "platform/sim/sim_protection.h"
#include "store/list_record.h"
#include "store/notes_store.h"
#include "store/password_seal.h"
#include "store/password_store.h"
#include "store_test_util.h"

using namespace quelby;
using namespace quelby::sim;
using namespace std::string_literals;
using quelby::testing::fileImage;
using quelby::testing::record;

namespace {

// Byte offset of a field in the file.
std::size_t fieldAt(int row, int column) {
  return rowOffset(row) + static_cast<std::size_t>(kColumnOffset[column - 1]);
}

// Every byte of `after` equals `before` outside the given fields.
::testing::AssertionResult sameOutside(const std::string& after, const std::string& before,
                                       const std::vector<std::pair<int, int>>& fields) {
  if (after.size() != before.size())
    return ::testing::AssertionFailure() << "sizes " << after.size() << " and " << before.size();
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i] == before[i]) continue;
    bool inside = false;
    for (const auto& [row, column] : fields)
      inside = inside || (i >= fieldAt(row, column) && i < fieldAt(row, column) + kColumnWidth[column - 1]);
    if (!inside) return ::testing::AssertionFailure() << "byte " << i << " changed";
  }
  return ::testing::AssertionSuccess();
}

// A file another program wrote: every odd field the format allows.
std::string foreignRows(const std::string& sealed) {
  std::mt19937 random(5);
  std::string image(4608, '\0');
  for (char& ch : image) ch = static_cast<char>(random());  // records 1 to 9: not ours
  auto row = [](std::vector<std::string> fields) {
    std::string r;
    for (int c = 0; c < kColumns; ++c) {
      std::string f = c < static_cast<int>(fields.size()) ? fields[static_cast<std::size_t>(c)] : std::string();
      f.resize(static_cast<std::size_t>(kColumnWidth[c]), ' ');
      r += f;
    }
    return r;
  };
  image += row({"  Mail  ", " me ", "Tab", "Enter", sealed, "\x01\x02 six"});
  image += row({"\0hidden name"s, "\0\0\0"s, "(None)\x7F\x01tail"s, "", "\0plain after a NUL"s, "\xFF\xFE"});
  image += row({"Caf\xE9 \x80", "", "x\x1Fy"s, "  ", std::string(300, ' '), std::string(26, '\0')});
  image += std::string(21 * 512, '\0');  // rows never written
  image += "bytes after the last row";
  return image;
}

TEST(ChangedCells, APasswordFileWrittenElsewhereKeepsEveryByteNobodyChanged) {
  SimFiles files;
  SimCodePage codePage;
  SimProtection protection;
  std::string sealed;
  {
    PasswordSealer sealer(files, protection);
    std::string error;
    ASSERT_TRUE(sealer.seal(" spaced secret ", sealed, error)) << error;
  }
  const std::string original = foreignRows(sealed);
  files.put("palist.dat", original);
  PasswordStore store(files, codePage, protection);
  ASSERT_TRUE(store.load().ok);
  EXPECT_EQ(store.working().cell(1, 1), "Mail");
  EXPECT_EQ(store.working().cell(1, 5), " spaced secret ");
  EXPECT_EQ(store.working().cell(2, 1), "");

  // No edit: both files hold the rows byte for byte.
  ASSERT_TRUE(store.save().ok);
  EXPECT_TRUE(files.content("palist.dat") == original);
  EXPECT_TRUE(files.content("palist.bak").substr(4608) == original.substr(4608, 16896 - 4608));

  // One edit and one cleared cell: only those two fields change.
  store.working().cell(3, 2) = "new login";
  store.working().cell(1, 2) = "";
  ASSERT_TRUE(store.save().ok);
  const std::string& after = files.content("palist.dat");
  EXPECT_TRUE(sameOutside(after, original, {{3, 2}, {1, 2}}));
  EXPECT_EQ(after.substr(fieldAt(3, 2), 50), padField("new login", 50));
  EXPECT_EQ(after.substr(fieldAt(1, 2), 50), std::string(50, ' ')) << "a cleared cell is cleared";
}

TEST(ChangedCells, ANotesFileWrittenElsewhereKeepsEveryByteNobodyChanged) {
  SimFiles files;
  SimCodePage codePage;
  const std::string original = foreignRows("  a note's text  ");
  files.put("navilist.dat", original);
  NotesStore store(files, codePage);
  ASSERT_TRUE(store.load().ok);
  ASSERT_EQ(store.notes(), (NoteList{{"Mail", "a note's text"}, {"Caf\xC3\xA9 \xE2\x82\xAC", ""}}));
  // Row 2 holds no note (its title begins with a zero byte); the note of
  // row 3 closes the gap, so the titles of rows 2 and 3 are written.
  ASSERT_TRUE(store.save(store.notes()).ok);
  const std::string& after = files.content("navilist.dat");
  EXPECT_TRUE(sameOutside(after, original, {{2, 1}, {3, 1}}));
  EXPECT_EQ(after.substr(fieldAt(2, 1), 100), padField("Caf\xE9 \x80", 100));
  EXPECT_EQ(after.substr(fieldAt(3, 1), 100), std::string(100, ' '));
  // Row 2's text field began with a zero byte: it reads as the empty text the
  // moved note has, so it keeps its bytes.
  EXPECT_EQ(after.substr(fieldAt(2, 5), 300), original.substr(fieldAt(2, 5), 300));
  // A second save without a change writes the same bytes again.
  const std::string once = after;
  ASSERT_TRUE(store.save(store.notes()).ok);
  EXPECT_TRUE(files.content("navilist.dat") == once);
}

// ---------------------------------------------------------------- retries

struct HeldCase {
  const char* what;
  const char* file;   // the file another process holds
  double seconds;     // for this long (simulated time)
  Sharing sharing;
  bool saved;         // the change reaches the data file
  const char* named;  // the file the message names ("" when no message)
};

TEST(Retries, AFileHeldForLessThanASecondIsSavedAndOneHeldLongerIsReported) {
  const double allPauses = std::accumulate(kRetryPauses.begin(), kRetryPauses.end(), 0.0);
  ASSERT_GE(allPauses, 0.9);
  ASSERT_LE(allPauses, 1.2);
  const HeldCase cases[] = {
      {"a reader without delete sharing, briefly", "navilist.dat", 0.25, Sharing::Reading, true, ""},
      {"a reader without delete sharing, nearly the whole second", "navilist.dat", 0.95, Sharing::Reading, true, ""},
      {"a reader without delete sharing, too long", "navilist.dat", 1.5, Sharing::Reading, false, "navilist.dat"},
      {"a holder without any sharing, briefly", "navilist.dat", 0.4, Sharing::Nothing, true, ""},
      {"a holder without any sharing, too long", "navilist.dat", 5, Sharing::Nothing, false, "navilist.dat"},
      {"the backup, too long", "navilist.bak", 5, Sharing::Reading, true, "navilist.bak"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SimFiles files;
    SimCodePage codePage;
    NotesStore store(files, codePage);
    ASSERT_TRUE(store.load().ok);
    ASSERT_TRUE(store.save({{"First", "1"}}).ok);
    const std::string before = files.content("navilist.dat");
    files.holdOpenFor(c.file, c.seconds, c.sharing);
    const double start = files.now();
    const StoreResult r = store.save({{"First", "1"}, {"Second", "2"}});
    const double took = files.now() - start;
    EXPECT_EQ(r.dataWritten, c.saved);
    EXPECT_EQ(files.content("navilist.dat").find("Second") != std::string::npos, c.saved);
    if (!c.saved) {
      EXPECT_TRUE(files.content("navilist.dat") == before);
    }
    if (*c.named) {
      EXPECT_FALSE(r.ok);
      EXPECT_NE(r.message.find(c.named), std::string::npos) << r.message;
      EXPECT_NEAR(took, allPauses, 1e-9) << "every try, then the message";
    } else {
      EXPECT_TRUE(r.ok) << r.message;
      EXPECT_GE(took, c.seconds);
      EXPECT_LT(took, c.seconds + 0.5);
    }
    for (const std::string& name : files.names()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
  }
}

TEST(Retries, APasswordSaveWaitsForAReaderToo) {
  SimLoop loop;
  SimFiles files;
  files.loop = &loop;  // the loop's clock, as in the program
  SimCodePage codePage;
  SimProtection protection;
  PasswordStore store(files, codePage, protection);
  ASSERT_TRUE(store.load().ok);
  store.working().cell(1, 1) = "Mail";
  store.working().cell(1, 5) = "secret";
  files.holdOpenFor("palist.dat", 0.3, Sharing::Reading);
  bool ranMeanwhile = false;
  loop.after(0.1, [&] { ranMeanwhile = true; });
  const StoreResult r = store.save();
  EXPECT_TRUE(r.ok) << r.message;
  EXPECT_GE(loop.now(), 0.3);
  EXPECT_FALSE(ranMeanwhile) << "no event is handled while the save waits";
  PasswordStore check(files, codePage, protection);
  ASSERT_TRUE(check.load().ok);
  EXPECT_EQ(check.working().cell(1, 5), "secret");
}

}  // namespace
