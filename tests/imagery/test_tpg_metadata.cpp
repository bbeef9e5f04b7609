// The metadata section of a tiled photo container: its exact bytes when
// appended, reading back and rewriting unchanged, key editing, and sections
// damaged or grown refused or moved rather than trusted.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "imagery/iit_tpg.h"

namespace {

// A container header with no section, followed by 18 bytes of "tile data".
std::vector<U8> Container() {
  std::vector<U8> b(70, 0xAB);
  // Clearing the header leaves the section offset at byte 48 at 0, which Read takes as no section.
  // The 18 bytes after it keep 0xAB.
  std::memset(b.data(), 0, TPG_HEADER_SIZE);
  std::memcpy(b.data(), "TPG100a0", 8);
  return b;
}

class Metadata : public ::testing::Test {
 protected:
  void SetUp() override { TpgMetadata_InitMetadataSection(&s_); }
  void TearDown() override {
    TpgMetadata_ReleaseMetadataSection(&s_);
    if (f_ != nullptr) std::fclose(f_);
    std::remove(path_.c_str());
  }
  // Replaces the whole file and closes the previous stream, so a FILE pointer from an earlier call
  // is dead afterwards. The fixture owns the returned stream and TearDown closes it.
  FILE *Open(const std::vector<U8> &bytes) {
    if (f_ != nullptr) std::fclose(f_);
    FILE *w = std::fopen(path_.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), w);
    std::fclose(w);
    f_ = std::fopen(path_.c_str(), "r+b");
    return f_;
  }
  // Leaves the stream at the end of the file, so a Read or Write that follows has to find its own
  // position.
  std::vector<U8> Contents() {
    std::fflush(f_);
    std::fseek(f_, 0, SEEK_END);
    std::vector<U8> b(static_cast<size_t>(std::ftell(f_)));
    std::fseek(f_, 0, SEEK_SET);
    EXPECT_EQ(std::fread(b.data(), 1, b.size(), f_), b.size());
    return b;
  }
  // Arguments are key, element size, element count and data, so the values take 4 + 4 + 6 = 14
  // bytes. A failed ASSERT here leaves only this helper, not the test that called it.
  void AddThree() {
    const U8 abcd[4] = {'a', 'b', 'c', 'd'};
    const U32 word = 0x01020304;
    const U16 three[3] = {1, 2, 3};
    ASSERT_EQ(TpgMetadata_AddValue(&s_, 1, 1, 4, abcd), 0);
    ASSERT_EQ(TpgMetadata_AddValue(&s_, 2, 4, 1, &word), 0);
    ASSERT_EQ(TpgMetadata_AddValue(&s_, 3, 2, 3, three), 0);
  }
  TpgMetadataSection s_{};
  FILE *f_ = nullptr;
  // The process id keeps test processes that run at the same time off each other's file.
  std::string path_ = "/tmp/velmar-i106-meta-" + std::to_string(getpid()) + ".tpg";
};

TEST_F(Metadata, AppendedSectionBytesAndUnchangedRewrite) {
  FILE *f = Open(Container());
  AddThree();
  ASSERT_EQ(TpgMetadata_Write(f, &s_), 0);
  const std::vector<U8> written = Contents();
  // The section is 8 bytes of tag and count, 3 entries of 16 bytes and 14 bytes of values: 8 + 48
  // + 14 = 70.
  ASSERT_EQ(written.size(), 70u + 70u);
  EXPECT_EQ(written[48], 70);  // the old length
  const std::vector<U8> section(written.begin() + 70, written.end());
  // Each entry holds id, element size, offset and count as little-endian words. Offsets count from
  // the start of the section, so the first value is at 8 + 48 = 56 and the next ones at 60 and 64.
  const std::vector<U8> expected = {
      0x30, 0x31, 0x30, 0x30, 3, 0, 0, 0,                                  //
      1, 0, 0, 0, 1, 0, 0, 0, 56, 0, 0, 0, 4, 0, 0, 0,                      //
      2, 0, 0, 0, 4, 0, 0, 0, 60, 0, 0, 0, 1, 0, 0, 0,                      //
      3, 0, 0, 0, 2, 0, 0, 0, 64, 0, 0, 0, 3, 0, 0, 0,                      //
      0x61, 0x62, 0x63, 0x64, 0x04, 0x03, 0x02, 0x01, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00};
  EXPECT_EQ(section, expected);
  TpgMetadataSection back;
  TpgMetadata_InitMetadataSection(&back);
  ASSERT_EQ(TpgMetadata_Read(f, &back), 0);
  ASSERT_EQ(TpgMetadata_GetKeyCount(&back), 3);
  ASSERT_EQ(TpgMetadata_Write(f, &back), 0);
  EXPECT_EQ(Contents(), written);
  U16 two[2] = {};
  // Starts at element 1 and takes two, which are the values 2 and 3, hence 23.
  EXPECT_EQ(TpgMetadata_GetValue(&back, 3, 1, 2, two), 0);
  EXPECT_EQ(two[0] * 10 + two[1], 23);
  U32 size = 0, count = 0;
  EXPECT_EQ(TpgMetadata_GetKeyInfo(&back, 1, &size, &count), 0);
  EXPECT_EQ(size * 10 + count, 14u);
  TpgMetadata_ReleaseMetadataSection(&back);
}

TEST_F(Metadata, KeysEditedAndLookedUp) {
  AddThree();
  const U8 big[9] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
  ASSERT_EQ(TpgMetadata_AddValue(&s_, 1, 9, 1, big), 0);  // a second key 1: look-ups find the first
  U8 got[9] = {};
  EXPECT_EQ(TpgMetadata_GetValue(&s_, 1, 0, 4, got), 0);
  EXPECT_EQ(std::memcmp(got, "abcd", 4), 0);
  // Key 1 has four elements, so one from index 3 fits and two do not. Start 0xFFFFFFFF plus 2
  // wraps to 1 in 32 bits, so a check of the sum alone would accept it. Key 7 was not added.
  struct {
    U32 id, first, count;
    S32 result;
  } const cases[] = {{1, 0, 4, 0}, {1, 3, 1, 0}, {1, 3, 2, -14}, {1, 0xFFFFFFFF, 2, -14}, {3, 2, 1, 0},
                     {3, 0, 4, -14}, {7, 0, 1, -14}};
  for (const auto &c : cases) EXPECT_EQ(TpgMetadata_GetValue(&s_, c.id, c.first, c.count, got), c.result) << c.id;
  EXPECT_EQ(TpgMetadata_RemoveValue(&s_, 2), 0);
  EXPECT_EQ(TpgMetadata_RemoveValue(&s_, 2), -14);
  ASSERT_EQ(TpgMetadata_GetKeyCount(&s_), 3);
  // The remaining ids are 1, 3, 1: removal closes the gap and keeps the order.
  EXPECT_EQ(s_.keys[0]->id * 100 + s_.keys[1]->id * 10 + s_.keys[2]->id, 131u);
  TpgMetadata_RemoveAllValues(&s_);
  for (S32 i = 0; i < TPG_MAX_KEYS; ++i) ASSERT_EQ(TpgMetadata_AddValue(&s_, static_cast<U32>(i), 8, 1, big), 0);
  EXPECT_EQ(TpgMetadata_AddValue(&s_, 999, 1, 1, big), -14);
  EXPECT_EQ(TpgMetadata_GetKeyCount(&s_), TPG_MAX_KEYS);
}

TEST_F(Metadata, DamagedSectionsReadAsEmpty) {
  FILE *f = Open(Container());
  ASSERT_EQ(TpgMetadata_Read(f, &s_), 0);  // no section
  EXPECT_EQ(TpgMetadata_GetKeyCount(&s_), 0);
  AddThree();
  ASSERT_EQ(TpgMetadata_Write(f, &s_), 0);
  // Emptied first, so a count of 0 below means no key of a damaged section was kept.
  TpgMetadata_RemoveAllValues(&s_);
  const std::vector<U8> good = Contents();
  // Positions are absolute: tag at 70, key count at 74, first entry at 78 with its offset at 86
  // and count at 90. 200 keys pass the limit of 256 but need 3208 bytes of a 70-byte section.
  struct {
    const char *what;
    size_t at;
    U32 value;
    S32 result;
  } const cases[] = {
      {"offset past the end", 48, 1000, -11},      {"older tag", 70, 0x30303030, -9},
      {"more than 256 keys", 74, 257, -11},        {"directory past the end", 74, 200, -11},
      {"value past the end", 70 + 8 + 8, 80, -11}, {"huge count", 70 + 8 + 12, 0x40000000, -11},
      {"no keys", 74, 0, 0},
  };
  for (const auto &c : cases) {
    std::vector<U8> b = good;
    for (int i = 0; i < 4; ++i) b[c.at + static_cast<size_t>(i)] = static_cast<U8>(c.value >> (8 * i));
    EXPECT_EQ(TpgMetadata_Read(Open(b), &s_), c.result) << c.what;
    EXPECT_EQ(TpgMetadata_GetKeyCount(&s_), 0) << c.what;
  }
}

// A section that grows is not written over what follows it.
TEST_F(Metadata, GrownSectionMovesToTheEnd) {
  std::vector<U8> b = Container();
  FILE *f = Open(b);
  AddThree();
  ASSERT_EQ(TpgMetadata_Write(f, &s_), 0);
  std::vector<U8> withTiles = Contents();
  withTiles.insert(withTiles.end(), 30, 0xCD);  // data after the section
  f = Open(withTiles);
  const U8 more[20] = {};
  // Adds a 16-byte entry and 20 bytes of values, so the section grows from 70 to 106 bytes and
  // would run into the 30 bytes behind it.
  ASSERT_EQ(TpgMetadata_AddValue(&s_, 4, 1, 20, more), 0);
  ASSERT_EQ(TpgMetadata_Write(f, &s_), 0);
  const std::vector<U8> after = Contents();
  // Compared from 52 because the offset field in bytes 48 to 51 is meant to change.
  EXPECT_TRUE(std::equal(withTiles.begin() + 52, withTiles.end(), after.begin() + 52));
  EXPECT_EQ(after[48] | after[49] << 8, static_cast<int>(withTiles.size()));
  TpgMetadata_RemoveAllValues(&s_);
  ASSERT_EQ(TpgMetadata_Read(f, &s_), 0);
  EXPECT_EQ(TpgMetadata_GetKeyCount(&s_), 4);
  // A smaller one stays in place.
  TpgMetadata_RemoveValue(&s_, 4);
  TpgMetadata_RemoveValue(&s_, 3);
  ASSERT_EQ(TpgMetadata_Write(f, &s_), 0);
  // Two keys need 8 + 32 + 8 = 48 bytes, less than the 106 in place, so the file keeps its length.
  EXPECT_EQ(Contents().size(), after.size());
}

}  // namespace
