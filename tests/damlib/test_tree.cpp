// Node records, child layouts, node geometry and walks over the trees of a
// written tile.
#include <cmath>

#include "damlib_fixture.h"

namespace damtest {
namespace {

// A tree of a tile without normals, its root in slot 1 with heights 0.
struct Bench {
  DamTile tile;
  Bench() {
    DamTile_DamTile(&tile, 0);
    tile.spacing = 512;
  }
  ~Bench() { DamTile_Destructor(&tile); }
  // Reads a record into the root, or into the slot right after the parent. There is one slot for
  // each depth, so reading a second child overwrites its sibling. The node keeps pointers into the
  // record, which may be followed only while the caller's bytes live.
  DamNode *Read(const std::vector<uint8_t> &record, DamNode *parent = nullptr, int side = 0) {
    DamNode *n = parent == nullptr ? &tile.tree0->nodes[1] : parent + 1;
    EXPECT_EQ(DamNode_InitBlockNode(n, parent, side, record.data(), record.data() + record.size()), 1);
    return n;
  }
};

// Flag bit 7 selects the coarse scale, which multiplies stored values by 4; without it they are
// halved. Bit 4 makes the height one byte, bit 5 the error. In the second record 0xFD is -3 and
// gives -12, and the error 7 gives 28. The last field, 5, is the distance between the children,
// which start at 6 and 6 + 5 = 11.
TEST(DamNodeRecord, ReadsTheExampleRecords) {
  // Bits 5 and 6 together put a water value first: in the third record 16 / 2 = 8 is water, 8 / 2
  // = 4 the height, 48 / 2 = 24 the error. A child in another block takes three bytes, the low 14
  // bits its offset and the upper 10 its block, so 0x028005 is block 10, offset 5.
  const struct {
    std::vector<uint8_t> bytes;
    int32_t difference, error, water;
    long first, second;  // record offsets, -1 absent
    int16_t firstBlock, secondBlock;
    int32_t firstOffset, secondOffset;
  } cases[] = {
      {{0x31, 0x06, 0x14}, 3, 10, 0, 3, -1, -1, -1, -1, -1},
      {{0x93, 0xFD, 0x07, 0x00, 0x05, 0x00}, -12, 28, 0, 6, 11, -1, -1, 0, 5},
      {{0x6F, 0x10, 0x00, 0x08, 0x00, 0x30, 0x00, 0xFF, 0xFF, 0xFF, 0x05, 0x80, 0x02}, 4, 24, 8, -1, -1, 1023, 10,
       16383, 5},
      {{0x00, 0xFA, 0xFF, 0x02, 0x00}, -3, 1, 0, -1, -1, -1, -1, -1, -1},          // 16-bit -6 fine: -3
      {{0x80, 0xFD, 0xFF, 0x01, 0x00}, -12, 4, 0, -1, -1, -1, -1, -1, -1},         // 16-bit -3 coarse: -12
  };
  for (const auto &c : cases) {
    std::vector<uint8_t> bytes = c.bytes;
    bytes.resize(bytes.size() + 12, 0);  // the children's records
    Bench b;
    const DamNode *n = b.Read(bytes);
    EXPECT_EQ(n->midZ, c.difference);
    EXPECT_EQ(n->error, c.error);
    EXPECT_EQ(n->midWater, c.water);
    EXPECT_EQ(n->firstRecord ? n->firstRecord - bytes.data() : -1, c.first);
    EXPECT_EQ(n->secondRecord ? n->secondRecord - bytes.data() : -1, c.second);
    EXPECT_EQ(n->firstBlock, c.firstBlock);
    EXPECT_EQ(n->secondBlock, c.secondBlock);
    EXPECT_EQ(n->firstOffset, c.firstOffset);
    EXPECT_EQ(n->secondOffset, c.secondOffset);
    if (c.water != 0) {
      EXPECT_EQ(n->flags & 0x60, 0);  // the water bits are read as clear
    }
  }
}

TEST(DamNodeRecord, ReadsTheLegacyForm) {
  // Height and error take 16 bits in these records. Flag bits 2-3 and 4-5 give the byte sizes of
  // the two child fields. A reference has the block in its low four bits and the offset above
  // them, so 0x53 is block 3, offset 5. In the first case the inline children follow the fields at
  // 7, and the first one's length of 3 puts the second at 10.
  const struct {
    std::vector<uint8_t> bytes;
    int32_t midZ, error;
    long first, second;
    int16_t firstBlock, secondBlock;
    int32_t firstOffset;
  } cases[] = {
      {{0x14, 0x10, 0x00, 0x04, 0x00, 0x03, 0x00}, 8, 2, 7, 10, -1, -1, 0},        // both inline, first 3 bytes
      {{0x09, 0x10, 0x00, 0x04, 0x00, 0x53, 0x00}, 8, 2, -1, -1, 3, -1, 5},        // first in block 3 at 5
      {{0x89, 0xFD, 0xFF, 0x01, 0x00, 0x53, 0x00}, -12, 4, -1, -1, 3, -1, 5},      // coarse scale
      {{0x15, 0x00, 0x00, 0x00, 0x00, 0x21, 0x09}, 0, 0, -1, 7, 1, -1, 2},         // second inline after the fields
      {{0x00, 0x00, 0x00, 0x00, 0x00}, 0, 0, -1, -1, -1, -1, -1},                  // no child fields: a leaf
  };
  for (const auto &c : cases) {
    std::vector<uint8_t> bytes = c.bytes;
    bytes.resize(bytes.size() + 8, 0);
    Bench b;
    DamNode *n = &b.tile.tree0->nodes[1];
    ASSERT_EQ(DamNode_InitNode(n, nullptr, 0, bytes.data(), bytes.data() + bytes.size()), 1);
    EXPECT_EQ(n->midZ, c.midZ);
    EXPECT_EQ(n->error, c.error);
    EXPECT_EQ(n->firstRecord ? n->firstRecord - bytes.data() : -1, c.first);
    EXPECT_EQ(n->secondRecord ? n->secondRecord - bytes.data() : -1, c.second);
    EXPECT_EQ(n->firstBlock, c.firstBlock);
    EXPECT_EQ(n->secondBlock, c.secondBlock);
    EXPECT_EQ(n->firstOffset, c.firstOffset);
  }
  Bench b;
  const std::vector<uint8_t> cut = {0x3C, 0x00, 0x00, 0x00, 0x00, 0x01};  // fields of 3 and 3 bytes, one there
  EXPECT_EQ(DamNode_InitNode(&b.tile.tree0->nodes[1], nullptr, 0, cut.data(), cut.data() + cut.size()), 0);
}

// Bits 0 and 1 say that a child exists, bits 2 and 3 that it lies in another block. A reference
// bit without its exists bit voids the whole layout, so 6 (binary 0110) does not even yield its
// second child.
TEST(DamNodeRecord, ChildLayouts) {
  // Flags, then the height and error bytes (short forms), then the layout's fields.
  const struct {
    uint8_t layout;
    bool first, second, firstRef, secondRef;
  } cases[] = {{0, false, false, false, false}, {1, true, false, false, false}, {2, false, true, false, false},
               {3, true, true, false, false},   {5, false, false, true, false}, {7, false, true, true, false},
               {10, false, false, false, true}, {11, true, false, false, true}, {15, false, false, true, true},
               {4, false, false, false, false}, {6, false, false, false, false}, {8, false, false, false, false},
               {9, false, false, false, false}, {12, false, false, false, false}, {13, false, false, false, false},
               {14, false, false, false, false}};
  for (const auto &c : cases) {
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(0x30 | c.layout), 0, 0};
    if (c.layout == 3) bytes.insert(bytes.end(), {2, 0});
    if (c.firstRef || c.secondRef) bytes.insert(bytes.end(), {0x07, 0x40, 0x00});  // block 1, offset 7
    if (c.firstRef && c.secondRef) bytes.insert(bytes.end(), {0x09, 0x80, 0x00});  // block 2, offset 9
    bytes.resize(bytes.size() + 8, 0);
    Bench b;
    const DamNode *n = b.Read(bytes);
    EXPECT_EQ(n->firstRecord != nullptr, c.first) << int(c.layout);
    EXPECT_EQ(n->secondRecord != nullptr, c.second) << int(c.layout);
    EXPECT_EQ(n->firstBlock, c.firstRef ? 1 : -1) << int(c.layout);
    // When only the second child is a reference, its field is the first one written, hence block
    // 1.
    EXPECT_EQ(n->secondBlock, c.secondRef ? (c.firstRef ? 2 : 1) : -1) << int(c.layout);
    if (c.layout == 7) {
      EXPECT_EQ(n->secondRecord - bytes.data(), 6);
    }
    if (c.layout == 11) {
      EXPECT_EQ(n->firstRecord - bytes.data(), 6);
    }
    if (c.layout == 3) {
      EXPECT_EQ(n->secondRecord - n->firstRecord, 2);
    }
  }
}

// A missing error byte fails the read, while a child starting at or past the end is only marked
// absent and the node still counts as read. One node serves all three reads, so the last null also
// shows that the pointer set by the second read is cleared.
TEST(DamNodeRecord, FieldsAndChildrenPastTheBlockAreAbsent) {
  Bench b;
  DamNode *n = &b.tile.tree0->nodes[1];
  const std::vector<uint8_t> cut = {0x33, 0x02};  // the error byte is missing
  EXPECT_EQ(DamNode_InitBlockNode(n, nullptr, 0, cut.data(), cut.data() + cut.size()), 0);
  EXPECT_EQ(n->firstRecord, nullptr);
  const std::vector<uint8_t> far = {0x33, 0x02, 0x02, 0xF0, 0x00, 0x00};  // second child 240 bytes on
  EXPECT_EQ(DamNode_InitBlockNode(n, nullptr, 0, far.data(), far.data() + far.size()), 1);
  EXPECT_NE(n->firstRecord, nullptr);
  EXPECT_EQ(n->secondRecord, nullptr);
  const std::vector<uint8_t> end = {0x31, 0x02, 0x02};  // the first child would start at the end
  EXPECT_EQ(DamNode_InitBlockNode(n, nullptr, 0, end.data(), end.data() + end.size()), 1);
  EXPECT_EQ(n->firstRecord, nullptr);
}

TEST(DamNodeGeometry, ChildrenTakeTheParentsVerticesByLevel) {
  Bench b;
  DamNode *root = &b.tile.tree0->nodes[1];
  root->apex = {0, 0};
  root->left = {32, 0};
  root->right = {0, 32};
  root->apexZ = 80;
  root->leftZ = 16;
  root->rightZ = 48;
  const std::vector<uint8_t> node = {0x33, 0x00, 0x00, 0x03, 0x00, 0x30, 0x00, 0x00, 0x30, 0x00, 0x00};
  // The stored difference is 0, which leaves midZ at the mean of left and right, (16 + 48) / 2 =
  // 32. The children's records start at 5 and 8.
  b.Read(node);
  EXPECT_EQ(root->mid.x, 16);
  EXPECT_EQ(root->midZ, 32);
  // Level 1 is odd: side 0 takes (mid, right, apex), side 1 (mid, apex, left).
  DamNode *first = b.Read(std::vector<uint8_t>(node.begin() + 5, node.end()), root, 0);
  EXPECT_EQ(first->left.y, 32);
  EXPECT_EQ(first->right.x, 0);
  EXPECT_EQ(first->leftZ, 48);
  EXPECT_EQ(first->apexZ, 32);
  EXPECT_EQ(first->level, 2);
  EXPECT_EQ(first->id, 2);
  // Level 2 is even: side 0 takes (mid, apex, left).
  DamNode *grand = b.Read(std::vector<uint8_t>(node.begin() + 8, node.end()), first, 0);
  EXPECT_EQ(grand->left.x, first->apex.x);
  EXPECT_EQ(grand->left.y, first->apex.y);
  EXPECT_EQ(grand->right.y, first->left.y);
  // This read lands in the slot that first points at, so the checks on first and grand have to
  // come before it.
  DamNode *second = b.Read(std::vector<uint8_t>(node.begin() + 8, node.end()), root, 1);
  EXPECT_EQ(second->left.x, 0);
  EXPECT_EQ(second->leftZ, 80);
  EXPECT_EQ(second->right.x, 32);
  EXPECT_EQ(second->id, 3);
  // An inherited error (bit 6 alone) comes from the parent.
  DamNode *inherits = b.Read({0x50, 0x00}, second, 0);
  EXPECT_EQ(inherits->error, second->error);
}

// The record has both children within its bytes, so the level alone makes them absent. The
// parent's level is set by hand, which spares reading a record for each level above.
TEST(DamNodeRecord, NoChildrenBelowTheDeepestLevel) {
  Bench b;
  DamNode parent;
  DamNode_DamNode(&parent);
  parent.tree = b.tile.tree0;
  parent.level = kDamMaxLevel - 1;
  DamNode n;
  DamNode_DamNode(&n);
  n.tree = b.tile.tree0;
  const std::vector<uint8_t> node = {0x33, 0x00, 0x00, 0x03, 0x00, 0x30, 0x00, 0x00, 0x30, 0x00, 0x00};
  ASSERT_EQ(DamNode_InitBlockNode(&n, &parent, 0, node.data(), node.data() + node.size()), 1);
  EXPECT_EQ(n.level, kDamMaxLevel);
  EXPECT_EQ(n.firstRecord, nullptr);
  EXPECT_EQ(n.secondRecord, nullptr);
}

class DamWalk : public DamTest {
 protected:
  // Depth-first over every node reachable; checks each split vertex's height.
  int Visit(DamTree *t, int k, const terraingen::Options &o, double x0, double y0, double step) {
    // Slot k stays valid through both recursions, as they write only to later slots. Side 0 has to
    // be walked to its end before side 1 is read, because both children use slot k + 1.
    const DamNode &n = t->nodes[k];
    const double h = o.height(x0 + n.mid.x * step, y0 + n.mid.y * step);
    EXPECT_NEAR(n.midZ / 8.0, h, 0.2) << "node " << n.id;
    int count = 1;
    for (int side = 0; side < 2; ++side) {
      if (DamTree_InitChild(t, k, side)) count += Visit(t, k + 1, o, x0, y0, step);
    }
    return count;
  }
  // A full tree of n levels has 2^n - 1 split vertices, 1,023 for ten levels. Tile 1 starts at x =
  // 2,048 m, and its grid points are 64 m apart.
  void WalkAll(const terraingen::Options &o) {
    ASSERT_TRUE(Open(o));
    ASSERT_EQ(LoadTile(1), 1);
    const DamTile *tile = gDatasetMgr.tileObjects[1];
    for (DamTree *t : {tile->tree0, tile->tree1}) {
      ASSERT_EQ(DamTree_InitRoot(t), 1);
      EXPECT_EQ(Visit(t, 1, o, 2048.0, 0.0, 64.0), (1 << o.levels) - 1);
    }
    // No stage was asked for, so the walk itself has to bring in every block.
    EXPECT_EQ(GetTileLoadedBlocks(1), GetTileBlocks(1));
  }
};

TEST_F(DamWalk, ReadsEveryNodeOfEveryBlockForm) {
  for (terraingen::Blocks blocks : {terraingen::Blocks::Zlib, terraingen::Blocks::Indexed, terraingen::Blocks::Fixed}) {
    terraingen::Options o = Hills();
    o.blocks = blocks;
    o.normals = blocks == terraingen::Blocks::Indexed;
    o.water = blocks == terraingen::Blocks::Fixed;
    WalkAll(o);
    // Each block form starts from a fresh fixture, and the last SetUp pairs with the TearDown that
    // the test framework runs after the body.
    TearDown();
    SetUp();
  }
}

TEST_F(DamWalk, AFullCacheLeavesChildrenAbsent) {
  cacheBlocks_ = 2;
  ReleaseBlockCache();
  // Room for two blocks is too little for a whole tree. The small cache has to be in place before
  // the tile loads and the walk starts asking for blocks.
  ASSERT_EQ(InitBlockCache(2, 4096, nullptr), 2 * 4096);
  ASSERT_TRUE(Open(Hills()));
  ASSERT_EQ(LoadTile(0), 1);
  DamTree *t = gDatasetMgr.tileObjects[0]->tree0;
  ASSERT_EQ(DamTree_InitRoot(t), 1);
  // When a child's block finds no room, DamTree_InitChild reports no child and the walk carries on
  // with the next branch, so it ends early instead of failing.
  EXPECT_LT(Visit(t, 1, Hills(), 0.0, 0.0, 64.0), (1 << 10) - 1);
  EXPECT_EQ(gBlockCache.usedCount, 2);
}

}  // namespace
}  // namespace damtest
