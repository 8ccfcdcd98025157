/*
 * Checks the text helpers that turn a page address into the address of its dat, and the one that
 * unifies line ends. The address parts are found by counting segments from the end, so odd input
 * still gives some address instead of an error. Each table pairs an input with its exact result.
 */
#include <gtest/gtest.h>

#include "UnitMain.h"

using namespace oriskel;

namespace {

TEST(DatUrlTest, ToDatUrlCases) {
  // From the end: key, board, two skipped segments, host. For h/a/b/c/123 that is 123, c, then h.
  // A text with no slash left fills each remaining part, so "abc" appears three times.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"http://h/a/b/c/123/", u"http://h/c/dat/123.dat"},
      {u"http://h/a/b/c/123", u"http://h/c/dat/123.dat"},
      {u"https://h/a/b/c/123/", u"http://h/c/dat/123.dat"},
      {u"http://h/test/read.cgi/board/1234567890/", u"http://h/board/dat/1234567890.dat"},
      {u"http://127.0.0.1:8080/test/read.cgi/b/1/", u"http://127.0.0.1:8080/b/dat/1.dat"},
      // An extra segment after the key shifts everything by one.
      {u"http://h/a/b/c/123/l50", u"http://a/123/dat/l50.dat"},
      {u"abc", u"http://abc/abc/dat/abc.dat"},
      {u"//", u"http:////dat/.dat"},  // every segment empty
      {u"", u"http:////dat/.dat"},
      {u"h/b/k", u"http://h/b/dat/k.dat"},
  };
  for (const auto& [address, url] : cases) EXPECT_EQ(ToDatUrl(address), url) << StringToUtf8(address);
}

TEST(DatUrlTest, KeepingHttpsKeepsOnlyAnHttpsScheme) {
  // The scheme matches in any case but needs both slashes: "https:/h" falls back to http. A port
  // stays.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"https://h/a/b/c/123/", u"https://h/c/dat/123.dat"},
      {u"HTTPS://h:8443/a/b/c/123", u"https://h:8443/c/dat/123.dat"},
      {u"http://h/a/b/c/123/", u"http://h/c/dat/123.dat"},
      {u"ftp://h/a/b/c/123/", u"http://h/c/dat/123.dat"},
      {u"https:/h/a/b/c/123/", u"http://h/c/dat/123.dat"},
      {u"abc", u"http://abc/abc/dat/abc.dat"},
  };
  for (const auto& [address, url] : cases) EXPECT_EQ(ToDatUrl(address, true), url) << StringToUtf8(address);
  EXPECT_EQ(ToDatUrl(u"https://h/a/b/c/123/", false), u"http://h/c/dat/123.dat");
}

// CutLastSegment shortens its argument, except when there is no slash: then it returns the whole
// text and leaves it as it was.
TEST(DatUrlTest, CutLastSegmentAndDropTrailingSlash) {
  String s = u"a/b/c";
  EXPECT_EQ(CutLastSegment(s), u"c");
  EXPECT_EQ(s, u"a/b");
  s = u"a/";
  EXPECT_EQ(CutLastSegment(s), u"");
  EXPECT_EQ(s, u"a");
  s = u"plain";
  EXPECT_EQ(CutLastSegment(s), u"plain");
  EXPECT_EQ(s, u"plain");

  EXPECT_EQ(DropTrailingSlash(u"a//"), u"a/");
  EXPECT_EQ(DropTrailingSlash(u"a"), u"a");
  EXPECT_EQ(DropTrailingSlash(u""), u"");
  EXPECT_EQ(DropTrailingSlash(u"/"), u"");
}

TEST(LineEndsTest, EveryLineEndBecomesCrLf) {
  // CR LF counts as one end, so "a\r\r\nb" has two: a lone CR, then a pair. A last line without an
  // end gets one; empty text stays empty.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"a\r\nb", u"a\r\nb\r\n"},
      {u"a\rb\nc\r\n", u"a\r\nb\r\nc\r\n"},
      {u"a\n\nb", u"a\r\n\r\nb\r\n"},
      {u"a\r\r\nb", u"a\r\n\r\nb\r\n"},
      {u"\r\n", u"\r\n"},
      {u"", u""},
      {u"\n\r", u"\r\n\r\n"},  // LF, then a lone CR
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(NormaliseLineEnds(in), out) << StringToUtf8(in);
  // A NUL ends the text.
  EXPECT_EQ(NormaliseLineEnds(String(u"a\nb\0c\nd", 7)), u"a\r\nb\r\n");
}

}  // namespace
