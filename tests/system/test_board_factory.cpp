// scripts/board's factory data: a new board gets a serial number and a MAC
// address of its own in its settings files, a board made again keeps them,
// and a board whose unit ran before without them (its serial number stored
// unprogrammed) gets them beside the settings it holds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "board_factory.h"
#include "nvr_files.h"
#include "temp_dir.h"

namespace {

using boardfactory::Factory;
using boardfactory::ReadBytes;
using boardfactory::ReadFactory;
using nvrfile::slotOf;

class BoardFactory : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::MakeProcessTempDir("board_factory");
    ASSERT_FALSE(dir_.empty());
    const char *source = std::getenv("VELMAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    script_ = std::string(source) + "/scripts/board";
  }

  // scripts/board on a board of the scratch directory; its data directory.
  std::string MakeBoard(const std::string &name) {
    const std::string root = dir_ + "/" + name;
    EXPECT_EQ(std::system((script_ + " " + root + " > /dev/null").c_str()), 0);
    return root + "/usr/velmar";
  }

  bool Stored(const std::string &data, const char (&id)[5], uint32_t *value) {
    const auto statbit = ReadBytes(data + "/nvr_statbit.dat"), entries = ReadBytes(data + "/nvr_entries.dat");
    if (!nvrfile::bitSet(statbit, slotOf(id))) return false;
    *value = nvrfile::getU32(entries, 4 * size_t(slotOf(id)));
    return true;
  }

  std::string dir_, script_;
};

TEST_F(BoardFactory, EveryNewBoardHasAnIdentityOfItsOwn) {
  std::set<std::string> names, serials;
  std::set<uint32_t> ids;
  for (const char *name : {"a", "b", "c", "d"}) {
    const std::string data = MakeBoard(name);
    const Factory f = ReadFactory(data);
    ASSERT_TRUE(f.complete) << name;
    names.insert(f.Name());
    serials.insert(f.SerialNumber());
    ids.insert(f.id);
    EXPECT_EQ(f.Name().size(), 12u) << f.Name();
    EXPECT_GE(f.serial, 2u);
    EXPECT_LE(f.serial, 9999u);
    EXPECT_GT(f.id, 1u);
    EXPECT_LT(f.id, 0xFFFFFFu);
    // The settings layout the unit expects of files it did not make.
    EXPECT_TRUE(nvrfile::bitSet(ReadBytes(data + "/nvr_statbit.dat"), nvrfile::kNver));
    EXPECT_EQ(nvrfile::getU32(ReadBytes(data + "/nvr_entries.dat"), 4 * size_t(nvrfile::kNver)), 0xFFFFFFF8u);
    // The circuit board's serial number.
    uint32_t part = 0;
    EXPECT_TRUE(Stored(data, "SEIB", &part) && Stored(data, "SEDB", &part) && Stored(data, "SETB", &part) &&
                Stored(data, "SENB", &part));
  }
  EXPECT_EQ(names.size(), 4u);
  EXPECT_EQ(serials.size(), 4u);
  EXPECT_EQ(ids.size(), 4u);
}

TEST_F(BoardFactory, ABoardMadeAgainKeepsItsFactoryData) {
  const std::string data = MakeBoard("a");
  const auto entries = ReadBytes(data + "/nvr_entries.dat"), statbit = ReadBytes(data + "/nvr_statbit.dat");
  MakeBoard("a");
  EXPECT_EQ(ReadBytes(data + "/nvr_entries.dat"), entries);
  EXPECT_EQ(ReadBytes(data + "/nvr_statbit.dat"), statbit);
}

TEST_F(BoardFactory, AnUnprogrammedBoardThatRanBeforeGetsFactoryDataAndKeepsItsSettings) {
  const std::string data = dir_ + "/old/usr/velmar";
  ASSERT_TRUE(nvrfile::writeFiles(data, {{nvrfile::kNver, 0xFFFFFFF8u},
                                         {slotOf("SENU"), 0xFFFFFFFFu},
                                         {slotOf("SMAC"), 0},
                                         {slotOf("SLNG"), 3},
                                         {slotOf("SVEW"), 49}}));
  MakeBoard("old");
  const Factory f = ReadFactory(data);
  ASSERT_TRUE(f.complete);
  EXPECT_NE(f.serial, 0xFFFFFFFFu);
  EXPECT_GT(f.id, 1u);
  uint32_t v = 0;
  EXPECT_TRUE(Stored(data, "SLNG", &v));
  EXPECT_EQ(v, 3u);
  EXPECT_TRUE(Stored(data, "SVEW", &v));
  EXPECT_EQ(v, 49u);
}

}  // namespace
