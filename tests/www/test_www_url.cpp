// URLs: parsing against a base, simplifying paths, and the conversions between
// the stored page URLs and card paths.
#include <gtest/gtest.h>

#include <string>

#include "www/htwww.h"

namespace {

// Table tests of the URL functions, from splitting and resolving a name to turning page URLs into
// card paths and back. HTParse, HTWWWToLocal and HTLocalToWWW return heap strings that the caller
// frees, so Take copies the result and releases it. A null result becomes "<null>", which lets the
// tables list refused conversions like any other outcome. HTSimplify works on the caller's own
// string instead and is checked without Take.
std::string Take(char *s) {
  std::string out = s != nullptr ? s : "<null>";
  HTMemory_free(s);
  return out;
}

// The wanted parts are bit flags, and PARSE_PUNCTUATION keeps the separators: "file" becomes
// "file:". A relative name replaces the last component of the base path, but ".." is left
// standing, since removing it is the work of HTSimplify.
TEST(HTParse, PartsOfANameResolvedAgainstItsBase) {
  struct Case {
    const char *name, *base;
    int wanted;
    const char *expected;
  } cases[] = {
      {"file:///mnt/mmc0/a/b.pbp#x", nullptr, PARSE_ALL, "file:///mnt/mmc0/a/b.pbp#x"},
      {"file:///mnt/mmc0/a/b.pbp#x", nullptr, PARSE_ACCESS, "file"},
      {"file:///mnt/mmc0/a/b.pbp#x", nullptr, PARSE_ACCESS | PARSE_PUNCTUATION, "file:"},
      {"file://host/x.pbp", nullptr, PARSE_HOST, "host"},
      {"file:///mnt/mmc0/a/b.pbp#x", nullptr, PARSE_PATH | PARSE_PUNCTUATION, "/mnt/mmc0/a/b.pbp"},
      {"file:///mnt/mmc0/a/b.pbp#x", nullptr, PARSE_ANCHOR, "x"},
      // The stored URLs carry four slashes: an empty host and a path of two.
      {"file:////mnt/mmc0/a/b.pbp", nullptr, PARSE_PATH | PARSE_PUNCTUATION, "//mnt/mmc0/a/b.pbp"},
      {"2.pbp", "file:////mnt/mmc0/pb/ch/1.pbp", PARSE_ALL, "file:////mnt/mmc0/pb/ch/2.pbp"},
      {"../index.pbp", "file:////mnt/mmc0/pb/ch/1.pbp", PARSE_PATH | PARSE_PUNCTUATION,
       "//mnt/mmc0/pb/ch/../index.pbp"},
      {"/x/y.pbp", "file:///mnt/mmc0/pb/1.pbp", PARSE_ALL, "file:///x/y.pbp"},
      {"#here", "file:///mnt/mmc0/pb/1.pbp", PARSE_ALL, "file:///mnt/mmc0/pb/1.pbp#here"},
      {"http://other/x", "file:///mnt/mmc0/pb/1.pbp", PARSE_ALL, "http://other/x"},
      {"x.pbp", nullptr, PARSE_ALL, "x.pbp"},
      {"", nullptr, PARSE_ALL, ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Take(HTParse(c.name, c.base, c.wanted)), c.expected) << c.name << " on " << (c.base ? c.base : "-");
  }
  EXPECT_EQ(HTParse(nullptr, "file:///x", PARSE_ALL), nullptr);
}

// Above the root of an absolute path ".." is dropped, while in a relative path it stays: in
// "a/../../x" the first ".." cancels "a" and the second remains. Anything after "?" or "#" is left
// alone, as is a leading double slash.
TEST(HTSimplify, DotSegmentsResolvedInPlace) {
  struct Case {
    const char *in, *out;
  } cases[] = {
      {"/a/b/../c", "/a/c"},
      {"/a/./b", "/a/b"},
      {"/a/b/..", "/a/"},
      {"/a/b/.", "/a/b/"},
      {"//mnt/mmc0/pb/ch/../index.pbp", "//mnt/mmc0/pb/index.pbp"},
      {"/../x", "/x"},
      {"../x", "../x"},
      {"a/../../x", "../x"},
      {"file:///mnt/a/../b.pbp?x=../y", "file:///mnt/b.pbp?x=../y"},
      {"http://h/a/../b#c/../d", "http://h/b#c/../d"},
      {"", ""},
  };
  for (const Case &c : cases) {
    // Edited in place through the pointer, so each case needs a writable heap copy rather than the
    // literal.
    char *s = HTStrDup(c.in);
    EXPECT_EQ(std::string(HTSimplify(&s)), c.out) << c.in;
    HTMemory_free(s);
  }
  EXPECT_EQ(HTSimplify(nullptr), nullptr);
}

// At least one character must stand before the colon, so ":x" is not absolute.
TEST(HTURL, AbsoluteMeansAnAccessScheme) {
  EXPECT_TRUE(HTURL_isAbsolute("file:///x"));
  EXPECT_TRUE(HTURL_isAbsolute("FILE:x"));
  EXPECT_FALSE(HTURL_isAbsolute("./2.pbp"));
  EXPECT_FALSE(HTURL_isAbsolute("../index.pbp"));
  EXPECT_FALSE(HTURL_isAbsolute("/mnt/mmc0/x"));
  EXPECT_FALSE(HTURL_isAbsolute(":x"));
  EXPECT_FALSE(HTURL_isAbsolute(nullptr));
}

TEST(HTWWWToLocal, PageUrlsBecomeCardPaths) {
  // Four slashes here, yet the resulting card paths start with a single one.
  const char *chapter = "file:////mnt/mmc0/roduvidi/charts/pb/ch1/3.pbp";
  struct Case {
    const char *url, *base, *expected;
  } cases[] = {
      // "../index.pbp" from a chapter page: the top index, below the card root.
      {"../index.pbp", chapter, "/mnt/mmc0/roduvidi/charts/pb/index.pbp"},
      {"./4.pbp", chapter, "/mnt/mmc0/roduvidi/charts/pb/ch1/4.pbp"},
      {"./index.pbp", chapter, "/mnt/mmc0/roduvidi/charts/pb/ch1/index.pbp"},
      {chapter, nullptr, "/mnt/mmc0/roduvidi/charts/pb/ch1/3.pbp"},
      // As the viewer asks: access, "://", the card root and the path.
      {"file:///mnt/mmc1/roduvidi/charts/pb/index.pbp", nullptr, "/mnt/mmc1/roduvidi/charts/pb/index.pbp"},
      // Parameters are no part of the file name; ';' wins over '?'.
      {"file:///mnt/mmc0/a.pbp;type=x?y", nullptr, "/mnt/mmc0/a.pbp"},
      {"file:///mnt/mmc0/a.pbp?x=1;y", nullptr, "/mnt/mmc0/a.pbp?x=1"},
      {"file:///mnt/mmc0/a.pbp?x=1", nullptr, "/mnt/mmc0/a.pbp"},
      {"file:///mnt/mmc0/a.pbp#anchor", nullptr, "/mnt/mmc0/a.pbp"},
      {"FILE:////mnt/mmc0/a.pbp", nullptr, "/mnt/mmc0/a.pbp"},
      {"file://localhost/mnt/mmc0/a.pbp", nullptr, "/mnt/mmc0/a.pbp"},
      {"cache:///tmp/a", nullptr, "/tmp/a"},
      {"file:///a%20b.pbp", nullptr, "/a%20b.pbp"},
      // Not local: another access or another host.
      {"http://host/a.pbp", nullptr, "<null>"},
      {"file://elsewhere/a.pbp", nullptr, "<null>"},
      {"./4.pbp", nullptr, "<null>"},
  };
  // A relative URL without a base has no access scheme and is refused. Escapes are not decoded:
  // "%20" stays in the file name.
  for (const Case &c : cases) {
    EXPECT_EQ(Take(HTWWWToLocal(c.url, c.base, nullptr)), c.expected) << c.url;
  }
}

TEST(HTLocalToWWW, AbsolutePathsGetFourSlashes) {
  EXPECT_EQ(Take(HTLocalToWWW("/mnt/mmc0/roduvidi/charts/pb/index.pbp", "file")),
            "file:////mnt/mmc0/roduvidi/charts/pb/index.pbp");
  // Without an access name "file" is used.
  EXPECT_EQ(Take(HTLocalToWWW("/x", nullptr)), "file:////x");
  EXPECT_EQ(HTLocalToWWW(nullptr, "file"), nullptr);
  // And back again.
  char *url = HTLocalToWWW("/mnt/mmc1/roduvidi/charts/pb/a/b.pbp", "file");
  // The URL is the input here and not the result, so it is freed separately below.
  EXPECT_EQ(Take(HTWWWToLocal(url, nullptr, nullptr)), "/mnt/mmc1/roduvidi/charts/pb/a/b.pbp");
  HTMemory_free(url);
}

TEST(HTWWWToLocal, LongUrlsNeedNoFixedBuffer) {
  std::string deep = "file:///mnt/mmc0/";
  for (int i = 0; i < 100; ++i) deep += "folder" + std::to_string(i) + "/";
  deep += "page.pbp";
  std::string local = Take(HTWWWToLocal(deep.c_str(), nullptr, nullptr));
  EXPECT_EQ(local, deep.substr(7));
  EXPECT_GT(local.size(), 512u);
}

}  // namespace
