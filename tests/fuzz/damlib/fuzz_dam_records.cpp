// Blocks of node records from the input, walked depth-first through both
// trees of a tile: every record read stays inside its block, every node
// stays within the node stack, and block references reach only the tile's
// blocks; and the legacy record form read from every few bytes.
#include <cstring>

#include "CDamTile.h"
#include "DAMLIB/damlib.h"
#include "dam_fuzz.h"

using damfuzz::Require;

namespace {

using damfuzz::kInputBlocks;
using damfuzz::kInputBlockSize;

// A cap on the nodes of one walk: references may lead back to a record already read.
int sBudget;

void Visit(DamTree *tree, int k) {
  const DamNode &n = tree->nodes[k];
  Require(n.level == k && k <= kDamMaxLevel);
  Require(n.error >= 0 || (n.flags & 0x80));
  for (int side = 0; side < 2 && --sBudget > 0; ++side) {
    if (DamTree_InitChild(tree, k, side)) Visit(tree, k + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  damfuzz::SetUpOnce();
  damfuzz::gInput = data + 1;
  damfuzz::gInputSize = size - 1;
  DamTile *t = damfuzz::NewInputTile(data[0] & 1);
  const DamLoadBlockFn previous = SetLoadBlockCallback(damfuzz::InputBlock);
  for (DamTree *tree : {t->tree0, t->tree1}) {
    sBudget = 4000;
    if (DamTree_InitRoot(tree)) Visit(tree, 1);
  }
  SetLoadBlockCallback(previous);
  // The legacy form from every offset of the input, as a root and as a child.
  DamNode root = t->tree0->nodes[1], child;
  for (size_t at = 0; at < damfuzz::gInputSize; at += 7) {
    DamNode_DamNode(&child);
    child.tree = t->tree0;
    if (DamNode_InitNode(&root, nullptr, 0, damfuzz::gInput + at, damfuzz::gInput + damfuzz::gInputSize)) {
      Require(root.firstRecord == nullptr || root.firstRecord < damfuzz::gInput + damfuzz::gInputSize);
      Require(root.secondRecord == nullptr || root.secondRecord < damfuzz::gInput + damfuzz::gInputSize);
    }
    DamNode_InitNode(&child, &root, data[0] >> 7, damfuzz::gInput + at, damfuzz::gInput + damfuzz::gInputSize);
  }
  damfuzz::FreeInputTile(t);
  return 0;
}
