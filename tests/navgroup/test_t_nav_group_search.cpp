// The case-blind search of names, with the end of the source ending a match.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "t_nav_group_priv.h"

namespace {

TEST(Stristr, FindsTheFirstPlaceOfEitherCase) {
  struct {
    const char *source, *needle;
    long at;  // -1: not found
  } const cases[] = {
      {"Pike Hole", "HOLE", 5}, {"Pike Hole", "", 9},   {"aXbY", "xb", 1},  {"aXbY", "XBYZ", -1},
      {"abc", "abcd", -1},      {"hole", "HOLE", 0},     {"HoLe hole", "hole", 0},
      {"Bay", "bay ", -1},  // a blank never matches the end of the source
      {"", "a", -1},            {"", "", 0},
  };
  for (const auto &c : cases) {
    // Exactly sized copies: a compare past the terminator is caught under ASan.
    const size_t n = std::strlen(c.source) + 1;
    std::unique_ptr<char[]> src(new char[n]);
    std::memcpy(src.get(), c.source, n);
    const char *p = stristr(src.get(), c.needle);
    EXPECT_EQ(p == nullptr ? -1 : p - src.get(), c.at) << c.source << " / " << c.needle;
  }
  EXPECT_EQ(stristr(nullptr, "a"), nullptr);
}

}  // namespace
