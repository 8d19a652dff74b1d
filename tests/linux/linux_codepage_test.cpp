// The Linux code page against the system's own Windows-1252 table (glibc's
// iconv): every byte the code page assigns converts as iconv converts it,
// both ways, and the five unassigned bytes travel as C1 controls as Windows
// converts them.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "platform/linux/linux_codepage.h"

using namespace quelby;

namespace {

// iconv's UTF-8 for one Windows-1252 byte, or empty when iconv holds it unassigned.
std::string iconvUtf8(unsigned char byte) {
  iconv_t cd = iconv_open("UTF-8", "CP1252");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* inp = in;
  char* outp = out;
  size_t inLeft = 1, outLeft = sizeof out;
  const size_t done = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return {};
  return std::string(out, sizeof out - outLeft);
}

}  // namespace

TEST(LinuxCodePage, EveryByteConvertsAsTheWindowsTableHasIt) {
  LinuxCodePage cp;
  int unassigned = 0;
  for (int b = 0; b < 256; ++b) {
    const std::string ansi(1, static_cast<char>(b));
    const std::string expected = iconvUtf8(static_cast<unsigned char>(b));
    const std::string utf8 = cp.fromAnsi(ansi);
    if (expected.empty()) {
      // 0x81, 0x8D, 0x8F, 0x90, 0x9D: the C1 control of the same value.
      ++unassigned;
      EXPECT_EQ(utf8, std::string({static_cast<char>(0xC2), static_cast<char>(b)})) << b;
    } else {
      EXPECT_EQ(utf8, expected) << b;
    }
    EXPECT_EQ(cp.toAnsi(utf8), ansi) << b;
  }
  EXPECT_EQ(unassigned, 5);
}

TEST(LinuxCodePage, WhatTheCodePageCannotHoldBecomesAQuestionMark) {
  LinuxCodePage cp;
  struct Case {
    const char* utf8;
    const char* ansi;
  } cases[] = {
      {"\xE6\x97\xA5\xE6\x9C\xAC", "??"},           // CJK
      {"\xF0\x9F\x98\x80", "?"},                     // beyond the BMP: one mark, not two
      {"\xC2\x80", "?"},                             // U+0080 is no byte of the code page (0x80 is the euro sign)
      {"a\xFF" "b", "a?b"},                          // invalid UTF-8
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "?\xF3" "d?"},   // no best fit: L-stroke and z-acute are not "L" and "z"
      {"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93" "q\x94"},  // curly quotes are in the code page
  };
  for (const auto& c : cases) EXPECT_EQ(cp.toAnsi(c.utf8), c.ansi) << c.utf8;
}
