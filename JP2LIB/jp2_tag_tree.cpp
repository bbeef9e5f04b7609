// Tag trees of the packet headers: the inclusion tree (decided layer by layer
// against a threshold) and the zero bit-plane tree (read once, in full).
#include <algorithm>

#include "jp2_internal.h"

namespace {
// The two readers give this mark different meanings: JP2_Tag_Rec_Read_Tree takes it as "not read
// yet", JP2_Tag_Rec_Read_Part_Tree as "settled, no more bits to read".
constexpr S32 UNKNOWN = -1;

// Index of the parent of (col, row) at level k: first node of k + 1 plus its raster position.
S32 parent_index(const JP2_Tag_Tree *t, S32 level, S32 first, S32 col, S32 row) {
  // level_table holds three words per level: width, height and node count. With 5 x 3 leaves, node
  // (3, 2) of level 0 has its parent at 15 + 1 + 3 * 1 = 19.
  S32 next_first = first + t->level_table[3 * level + 2];
  return next_first + col / 2 + t->level_table[3 * (level + 1)] * (row / 2);
}

// Upper levels as the minimum of their up to four children.
void build_levels(JP2_Tag_Tree *t) {
  S32 first = 0;
  for (S32 k = 0; k + 1 < t->levels; ++k) {
    S32 w = t->level_table[3 * k], h = t->level_table[3 * k + 1];
    S32 next = first + t->level_table[3 * k + 2];
    S32 nw = t->level_table[3 * (k + 1)], nh = t->level_table[3 * (k + 1) + 1];
    for (S32 r = 0; r < nh; ++r) {
      for (S32 c = 0; c < nw; ++c) {
        S32 m = 0x7FFFFFFF;
        for (S32 dy = 0; dy < 2; ++dy)
          for (S32 dx = 0; dx < 2; ++dx) {
            S32 cc = 2 * c + dx, rr = 2 * r + dy;
            // With an odd width or height the last parent has fewer than four children; the test
            // keeps nodes of the next row or level out of its minimum.
            if (cc < w && rr < h) m = std::min(m, t->nodes[first + cc + w * rr]);
          }
        t->nodes[next + c + nw * r] = m;
      }
    }
    first = next;
  }
}
}  // namespace

S32 JP2_Tag_Num_Levels(S32 width, S32 height) {
  // Counts the halvings, rounded up, that lead to a single node, plus the leaf level. For 5 the
  // sizes are 5, 3, 2, 1: v runs 4, 2, 1, l ends at 2 and the result is 4.
  S32 big = std::max(width, height);
  if (big <= 1) return 1;
  S32 l = 0;
  for (U32 v = static_cast<U32>(big - 1); v > 1; v >>= 1) ++l;
  return l + 2;
}

S32 JP2_Tag_Calc_Sum_Elements(S32 width, S32 height, S32 levels) {
  S32 sum = 0;
  for (S32 k = 0; k < levels; ++k) {
    sum += width * height;
    width = (width + 1) / 2;
    height = (height + 1) / 2;
  }
  return sum;
}

S64 JP2_Tag_Storage_Words(S32 width, S32 height) {
  S32 levels = JP2_Tag_Num_Levels(width, height);
  // For 5 x 3: 12 table words, 15 + 6 + 2 + 1 = 24 nodes and one spare word, 37 in all.
  return 3 * S64{levels} + JP2_Tag_Calc_Sum_Elements(width, height, levels) + 1;
}

// The block must hold JP2_Tag_Storage_Words(width, height) words and stays the lender's. Nothing
// is filled in here, so JP2_Tag_Init_Tree must still run, with the same dimensions.
void JP2_Tag_Lend_Storage(JP2_Tag_Tree *t, S32 *words, S32 width, S32 height) {
  t->width = width;
  t->height = height;
  t->levels = JP2_Tag_Num_Levels(width, height);
  t->level_table = words;
  t->nodes = words + 3 * t->levels;
  t->lent = 1;
}

S32 JP2_Tag_Init_Tree(JP2_Tag_Tree *t, JP2_Memory *mem, S32 *leaves, S32 width, S32 height, JP2_Buffer *buf,
                      S32 mode) {
  if (t->lent && (width != t->width || height != t->height)) return JP2_ERR_INTERNAL;
  // A tree of other dimensions cannot reuse the block it holds.
  if (!t->lent && t->nodes && (width != t->width || height != t->height)) JP2_Tag_Free_Tree(t, mem);
  t->width = width;
  t->height = height;
  t->leaves = leaves;
  t->buffer = buf;
  t->levels = JP2_Tag_Num_Levels(width, height);
  S32 total = JP2_Tag_Calc_Sum_Elements(width, height, t->levels) + 1;
  // Null nodes mean that no block is held, which is why JP2_Tag_Free_Tree clears them. Table and
  // nodes share one block, owned through level_table.
  if (!t->nodes) {
    t->level_table = JP2_Alloc_Array<S32>(mem, JP2_Tag_Storage_Words(width, height));
    if (!t->level_table) return JP2_ERR_MEMORY;
    t->nodes = t->level_table + 3 * t->levels;
  }
  S32 w = width, h = height;
  for (S32 k = 0; k < t->levels; ++k) {
    t->level_table[3 * k] = w;
    t->level_table[3 * k + 1] = h;
    t->level_table[3 * k + 2] = w * h;
    w = (w + 1) / 2;
    h = (h + 1) / 2;
  }
  // Modes 1 and 3 prepare for reading: UNKNOWN makes the full reader fetch a node, while 0 is the
  // lowest bound from which the threshold reader counts up. Other modes load the leaves and derive
  // the minima.
  if (mode == 1 || mode == 3) {
    std::fill(t->nodes, t->nodes + total, mode == 1 ? UNKNOWN : 0);
    return JP2_OK;
  }
  S32 leaves_n = width * height;
  for (S32 i = 0; i < leaves_n; ++i) t->nodes[i] = leaves ? leaves[i] : 0;
  std::fill(t->nodes + leaves_n, t->nodes + total, mode == 0 ? 0 : UNKNOWN);
  build_levels(t);
  return JP2_OK;
}

S32 JP2_Tag_Rec_Read_Tree(JP2_Tag_Tree *t, S32 level, S32 col, S32 row, S32 first, JP2_Read_Bits *rb) {
  S32 w = t->level_table[3 * level];
  S32 count = 0;
  if (level + 1 < t->levels) {
    S32 pi = parent_index(t, level, first, col, row);
    // Siblings share a parent, so its bits are consumed by the first child that asks. The node
    // itself is not tested: reading the same leaf twice would consume bits twice.
    if (t->nodes[pi] == UNKNOWN) {
      S32 rc = JP2_Tag_Rec_Read_Tree(t, level + 1, col / 2, row / 2, first + t->level_table[3 * level + 2], rb);
      if (rc != 0) return rc;
    }
    count = t->nodes[pi];
  }
  // A failed read (255) ends the value as a 1 does.
  while (JP2_Read_Bits_Get_Next_Bit(rb) == 0) ++count;
  t->nodes[first + col + w * row] = count;
  if (level == 0 && t->leaves) t->leaves[col + w * row] = count;
  return JP2_OK;
}

S32 JP2_Tag_Rec_Read_Part_Tree(JP2_Tag_Tree *t, S32 level, S32 col, S32 row, S32 first, S32 threshold,
                               JP2_Read_Bits *rb) {
  S32 w = t->level_table[3 * level], h = t->level_table[3 * level + 1];
  S32 idx = first + col + w * row;
  S32 d = t->nodes[idx];
  bool top = level + 1 >= t->levels;
  S32 pi = top ? -1 : parent_index(t, level, first, col, row);
  // The parent is visited from its top-left child alone, so nodes must be read in raster order
  // within a layer. Raising the threshold by one per layer is what makes it the right bound for
  // the children below.
  if ((col & 1) == 0 && (row & 1) == 0 && !top && t->nodes[pi] != UNKNOWN) {
    S32 rc = JP2_Tag_Rec_Read_Part_Tree(t, level + 1, col / 2, row / 2, first + t->level_table[3 * level + 2],
                                        threshold, rb);
    if (rc != 0) return rc;
    if (t->nodes[pi] == UNKNOWN) {
      // The parent became known at this threshold: its children are at least that.
      S32 c1 = std::min(col + 1, w - 1), r1 = std::min(row + 1, h - 1);
      t->nodes[first + col + w * row] = threshold;
      t->nodes[first + c1 + w * row] = threshold;
      t->nodes[first + col + w * r1] = threshold;
      t->nodes[first + c1 + w * r1] = threshold;
      d = threshold;
    }
  }
  if (d != UNKNOWN && (top || t->nodes[pi] == UNKNOWN)) {
    // Compared unsigned, UNKNOWN is the largest value, so a 1 bit ends the loop. At threshold 1
    // with d = 1, a 0 leaves d = 2, and the next layer resumes from there.
    while (static_cast<U32>(d) <= static_cast<U32>(threshold)) {
      if (JP2_Read_Bits_Get_Next_Bit(rb) != 0) {
        d = UNKNOWN;
      } else {
        ++d;
      }
    }
  }
  t->nodes[idx] = d;
  if (level == 0 && t->leaves) t->leaves[col + w * row] = d;
  return JP2_OK;
}

S32 JP2_Tag_Free_Tree(JP2_Tag_Tree *t, JP2_Memory *mem) {
  if (t->lent) return JP2_OK;
  t->nodes = nullptr;
  return JP2_Memory_Free(mem, &t->level_table);
}

void _JP2_Tag_Create_Value_Levels_WRITE(JP2_Tag_Tree *t) {
  build_levels(t);
  // Each child keeps only its difference from its parent's minimum.
  S32 first = 0;
  // Going upwards matters: a parent must still hold its minimum when its children subtract it.
  // Leaves 3 and 5 under a minimum of 3 become 0 and 2; the top node keeps its full value.
  for (S32 k = 0; k + 1 < t->levels; ++k) {
    S32 w = t->level_table[3 * k], h = t->level_table[3 * k + 1];
    for (S32 r = 0; r < h; ++r)
      for (S32 c = 0; c < w; ++c) t->nodes[first + c + w * r] -= t->nodes[parent_index(t, k, first, c, r)];
    first += t->level_table[3 * k + 2];
  }
}

S32 JP2_Tag_Rec_Build_Tree(JP2_Tag_Tree *t, S32 level, S32 col, S32 row, S32 first) {
  // Parents first; each node writes its difference as zeros ended by a one.
  if (level + 1 < t->levels) {
    S32 rc = JP2_Tag_Rec_Build_Tree(t, level + 1, col / 2, row / 2, first + t->level_table[3 * level + 2]);
    if (rc != 0) return rc;
  }
  // Relies on the differences made by _JP2_Tag_Create_Value_Levels_WRITE: a difference of 2 goes
  // out as 0, 0, 1.
  S32 v = t->nodes[first + col + t->level_table[3 * level] * row];
  for (S32 i = 0; i < v; ++i)
    if (S32 rc = JP2_Buffer_Put_Bit(t->buffer, 0); rc != 0) return rc;
  return JP2_Buffer_Put_Bit(t->buffer, 1);
}

S32 JP2_Tag_Rec_Build_Part_Tree(JP2_Tag_Tree *t, S32 level, S32 col, S32 row, S32 first, S32 threshold) {
  // Writes, parents first, whether each node's value (as differences) stays at most the threshold.
  S32 sum = 0;
  S32 chain[2 * JP2_MAX_LEVELS];
  S32 n = 0;
  S32 f = first;
  // Collects the path from the node up to the top, to be walked backwards below.
  for (S32 k = level; k < t->levels; ++k) {
    chain[n++] = f + col + t->level_table[3 * k] * row;
    f += t->level_table[3 * k + 2];
    col /= 2;
    row /= 2;
  }
  for (S32 i = n - 1; i >= 0; --i) {
    sum += t->nodes[chain[i]];
    // Differences are not negative, so once the sum passes the threshold all deeper nodes pass it
    // too and one 0 settles them. With differences 1 then 2 and threshold 1, the bits are 1, 0.
    if (sum > threshold) return JP2_Buffer_Put_Bit(t->buffer, 0);
    if (S32 rc = JP2_Buffer_Put_Bit(t->buffer, 1); rc != 0) return rc;
  }
  return JP2_OK;
}
