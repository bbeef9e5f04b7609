#include <cmath>
#include <cstddef>
#include <cstring>

#include "CDamTile.h"
#include "CDamTree.h"
#include "DamBytes.h"

using namespace dambytes;

namespace {

enum : uint8_t {
  kFirstPresent = 1,
  kSecondPresent = 2,
  kShortHeight = 0x10,
  kShortError = 0x20,
  kErrorInherited = 0x40,
  kCoarse = 0x80,
};

// Bounds-checked reading of one record.
struct Cursor {
  const uint8_t *p;
  const uint8_t *end;
  bool ok = true;
  const uint8_t *take(size_t n) {
    if (!ok || p == nullptr || end - p < static_cast<ptrdiff_t>(n)) {
      ok = false;
      return nullptr;
    }
    const uint8_t *at = p;
    p += n;
    return at;
  }
};

// The longest block-form record: flags, water level, height, error, normal
// and two child references.
constexpr ptrdiff_t kLongestBlockRecord = 1 + 2 + 2 + 2 + 2 + 3 + 3;

// Reading of a record known to lie whole before its end: no check per field
// on the query's hot path.
struct WholeCursor {
  const uint8_t *p;
  const uint8_t *end;
  static constexpr bool ok = true;
  const uint8_t *take(size_t n) {
    const uint8_t *at = p;
    p += n;
    return at;
  }
};

int32_t scaledSigned(int32_t v, bool coarse) { return coarse ? v * 4 : v >> 1; }
int32_t scaledUnsigned(uint32_t v, bool coarse) { return static_cast<int32_t>(coarse ? v * 4 : v >> 1); }

struct Reference {
  int16_t block;
  int32_t offset;
};

template <class C>
Reference readReference(C &c) {
  const uint8_t *b = c.take(3);
  if (b == nullptr) return {-1, -1};
  const uint32_t v = b[0] | (b[1] << 8) | (static_cast<uint32_t>(b[2]) << 16);
  return {static_cast<int16_t>(v >> 14), static_cast<int32_t>(v & 0x3FFF)};
}

// The inline record at p, or null when it lies outside the block.
const uint8_t *inside(const uint8_t *p, const uint8_t *end) { return p != nullptr && p < end ? p : nullptr; }

// One corner of a triangle: where it is, its height, water level and normal.
struct Corner {
  DamPoint at;
  int32_t z, water;
  uint16_t normal;
};

// Straight field copies: no arrays indexed by side, so nothing goes through
// memory and back on the query's hot path.
void setLeft(DamNode *n, const Corner &c) {
  n->left = c.at, n->leftZ = c.z, n->leftWater = c.water, n->leftNormal = c.normal;
}
void setRight(DamNode *n, const Corner &c) {
  n->right = c.at, n->rightZ = c.z, n->rightWater = c.water, n->rightNormal = c.normal;
}

void deriveFromParent(DamNode *n, const DamNode *parent, int side) {
  const bool even = (parent->level & 1) == 0;
  // Which parent vertex becomes the child's left and right: the apex and
  // left, or the right and apex.
  const bool firstOfEven = (even && side == 0) || (!even && side == 1);
  const Corner apex{parent->apex, parent->apexZ, parent->apexWater, parent->apexNormal};
  if (firstOfEven) {
    setLeft(n, apex);
    setRight(n, Corner{parent->left, parent->leftZ, parent->leftWater, parent->leftNormal});
  } else {
    setLeft(n, Corner{parent->right, parent->rightZ, parent->rightWater, parent->rightNormal});
    setRight(n, apex);
  }
  n->apex = parent->mid;
  n->apexZ = parent->midZ;
  n->apexWater = parent->midWater;
  n->apexNormal = parent->midNormal;
  n->midWater = parent->midWater;
  n->level = static_cast<uint16_t>(parent->level + 1);
  n->id = 2 * parent->id + side;
  n->reserved = parent->reserved;
  n->recordBlock = parent->recordBlock;
}

}  // namespace

void DamNode_DamNode(DamNode *n) {
  std::memset(n, 0, sizeof *n);
  n->apexNormal = n->leftNormal = n->rightNormal = 0;
  n->recordBlock = -1;
  n->reserved = -1;
  n->spacing = 8;
  n->firstOffset = n->secondOffset = -1;
  n->firstBlock = n->secondBlock = -1;
}

namespace {

// The node's triangle, heights, water levels and normals from its parent (or
// the root's preset slot), and its split vertex.
// Inlined: it runs for every record a query reads.
[[gnu::always_inline]] inline void placeNode(DamNode *n, DamNode *parent, int side) {
  if (parent != nullptr) {
    deriveFromParent(n, parent, side);
  } else {
    const DamTree *tree = n->tree;
    n->apexNormal = tree->rootNormals[0];
    n->leftNormal = tree->rootNormals[1];
    n->rightNormal = tree->rootNormals[2];
    n->reserved = 0;
    n->midWater = n->apexWater;
    n->level = 1;
  }
  // In 64 bits: a corrupt tile's corners may lie anywhere.
  n->mid = {static_cast<int32_t>((static_cast<int64_t>(n->left.x) + n->right.x) >> 1),
            static_cast<int32_t>((static_cast<int64_t>(n->left.y) + n->right.y) >> 1)};
}

// Radius and spacing of the node's level; no children yet.
void clearChildren(DamNode *n, const DamTile *tile, const uint8_t *end) {
  n->recordEnd = end;
  n->firstRecord = n->secondRecord = nullptr;
  n->firstOffset = n->secondOffset = -1;
  n->firstBlock = n->secondBlock = -1;
  n->radius = tile != nullptr && n->level < kDamRadii ? tile->radii[n->level] : 0;
  n->spacing = tile != nullptr ? tile->spacing : 8;
}

// The steps both record forms share up to the flags byte; false when there
// is no record or no flags byte.
template <class C>
bool openRecord(DamNode *n, DamNode *parent, int side, const DamTile *tile, const uint8_t *record, const uint8_t *end,
                C *c, uint8_t *flags) {
  placeNode(n, parent, side);
  if (record == nullptr) return false;
  clearChildren(n, tile, end);
  *c = C{record, end};
  const uint8_t *f = c->take(1);
  if (f == nullptr) return false;
  *flags = *f;
  return true;
}

// The split vertex's normal index, present when the tile carries normals.
template <class C>
void readNormal(DamNode *n, const DamTile *tile, C *c) {
  n->midNormal = 0;
  if (tile != nullptr && tile->normals) {
    if (const uint8_t *m = c->take(2)) n->midNormal = Le16(m);
  }
}

template <class C>
int readBlockRecord(DamNode *n, DamNode *parent, int side, const DamTile *tile, const uint8_t *record,
                    const uint8_t *end) {
  C c{nullptr, nullptr};
  uint8_t flags;
  if (!openRecord(n, parent, side, tile, record, end, &c, &flags)) return 0;
  const bool coarse = flags & kCoarse;
  if ((flags & (kShortError | kErrorInherited)) == (kShortError | kErrorInherited)) {
    if (const uint8_t *w = c.take(2)) n->midWater = scaledSigned(LeS16(w), coarse);
    flags = static_cast<uint8_t>(flags & ~(kShortError | kErrorInherited));
  }
  n->flags = flags;
  int32_t difference = 0;
  if (flags & kShortHeight) {
    if (const uint8_t *h = c.take(1)) difference = scaledSigned(static_cast<int8_t>(*h), coarse);
  } else if (const uint8_t *h = c.take(2)) {
    difference = scaledSigned(LeS16(h), coarse);
  }
  n->midZ = static_cast<int32_t>(((static_cast<int64_t>(n->leftZ) + n->rightZ) >> 1) + difference);
  if (parent != nullptr && (flags & kErrorInherited)) {
    n->error = parent->error;
  } else if (flags & kShortError) {
    if (const uint8_t *e = c.take(1)) n->error = scaledUnsigned(*e, coarse);
  } else if (const uint8_t *e = c.take(2)) {
    n->error = scaledUnsigned(Le16(e), coarse);
  }
  readNormal(n, tile, &c);
  if (!c.ok) return 0;
  // Children below the deepest level of the node stack are not kept.
  if (n->level >= kDamMaxLevel) return 1;
  switch (flags & 0x0F) {
    case 1:
      n->firstRecord = inside(c.p, end);
      break;
    case 2:
      n->secondRecord = inside(c.p, end);
      break;
    case 3: {
      const uint8_t *s = c.take(2);
      if (s == nullptr) break;
      const uint16_t size = Le16(s);
      n->firstRecord = inside(c.p, end);
      n->secondRecord = end - c.p > size ? c.p + size : nullptr;
      if (n->firstRecord != nullptr) n->firstOffset = 0;
      if (n->secondRecord != nullptr) n->secondOffset = size;
      break;
    }
    case 5:
    case 7:
    case 15: {
      const Reference r = readReference(c);
      n->firstBlock = r.block;
      n->firstOffset = r.offset;
      if ((flags & 0x0F) == 7) {
        n->secondRecord = inside(c.p, end);
        if (n->secondRecord != nullptr) n->secondOffset = 0;
      } else if ((flags & 0x0F) == 15) {
        const Reference s = readReference(c);
        n->secondBlock = s.block;
        n->secondOffset = s.offset;
      }
      break;
    }
    case 10:
    case 11: {
      const Reference r = readReference(c);
      n->secondBlock = r.block;
      n->secondOffset = r.offset;
      if ((flags & 0x0F) == 11) {
        n->firstRecord = inside(c.p, end);
        if (n->firstRecord != nullptr) n->firstOffset = 0;
      }
      break;
    }
    default:
      break;  // a leaf
  }
  return 1;
}

const DamTile *tileOf(const DamNode *n) { return n->tree != nullptr ? n->tree->tile : nullptr; }

}  // namespace

int DamNode_InitBlockNode(DamNode *n, DamNode *parent, int side, const uint8_t *record, const uint8_t *end) {
  const DamTile *tile = tileOf(n);
  // A record with room for its longest form before the end is read
  // unchecked; one near the end field by field.
  if (record != nullptr && end - record >= kLongestBlockRecord)
    return readBlockRecord<WholeCursor>(n, parent, side, tile, record, end);
  return readBlockRecord<Cursor>(n, parent, side, tile, record, end);
}

int DamNode_InitNode(DamNode *n, DamNode *parent, int side, const uint8_t *record, const uint8_t *end) {
  const DamTile *tile = tileOf(n);
  Cursor c{nullptr, nullptr};
  uint8_t flags;
  if (!openRecord(n, parent, side, tile, record, end, &c, &flags)) return 0;
  n->flags = flags;
  const bool coarse = flags & kCoarse;
  if (const uint8_t *z = c.take(2)) n->midZ = scaledSigned(LeS16(z), coarse);
  if (const uint8_t *e = c.take(2)) n->error = scaledUnsigned(Le16(e), coarse);
  readNormal(n, tile, &c);
  // Two child fields of 0 to 3 bytes; a field of no bytes means no child.
  const int widths[2] = {(flags >> 2) & 3, (flags >> 4) & 3};
  uint32_t fields[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    const uint8_t *v = c.take(static_cast<size_t>(widths[k]));
    for (int b = 0; v != nullptr && b < widths[k]; ++b) fields[k] |= static_cast<uint32_t>(v[b]) << (8 * b);
  }
  if (!c.ok) return 0;
  n->firstExternal = flags & 1;
  n->secondExternal = (flags >> 1) & 1;
  if (n->level >= kDamMaxLevel) return 1;
  const uint8_t *after = c.p;  // the first inline record follows the fields
  if (widths[0] > 0) {
    if (n->firstExternal) {
      n->firstBlock = static_cast<int16_t>(fields[0] & 0x0F);
      n->firstOffset = static_cast<int32_t>(fields[0] >> 4);
    } else {
      n->firstRecord = inside(after, end);
      if (n->firstRecord != nullptr) n->firstOffset = 0;
      after = end - after > static_cast<ptrdiff_t>(fields[0]) ? after + fields[0] : end;
    }
  }
  if (widths[1] > 0) {
    if (n->secondExternal) {
      n->secondBlock = static_cast<int16_t>(fields[1] & 0x0F);
      n->secondOffset = static_cast<int32_t>(fields[1] >> 4);
    } else {
      n->secondRecord = inside(after, end);
      if (n->secondRecord != nullptr) n->secondOffset = static_cast<int32_t>(after - c.p);
    }
  }
  return 1;
}

namespace {

// The corners of a face in grid units, heights in metres.
struct Face {
  float x[3], y[3], z[3];
};

Face faceOf(const DamNode *f, int32_t DamNode::*const *zOf) {
  const DamPoint pts[3] = {f->apex, f->left, f->right};
  Face out;
  for (int k = 0; k < 3; ++k) {
    out.x[k] = static_cast<float>(pts[k].x);
    out.y[k] = static_cast<float>(pts[k].y);
    out.z[k] = static_cast<float>(f->*zOf[k]) / 8.0f;
  }
  return out;
}

// The plane through the face's corners at (px, py); 0 for a face with no
// extent in x and y.
float planeAt(const Face &f, float px, float py) {
  const float e1x = f.x[1] - f.x[0], e1y = f.y[1] - f.y[0];
  const float e2x = f.x[2] - f.x[0], e2y = f.y[2] - f.y[0];
  const float dzL = f.z[1] - f.z[0], dzR = f.z[2] - f.z[0];
  const float det = e2y * e1x - e2x * e1y;
  if (det == 0.0f) return 0.0f;
  const float a = e1y * dzR - e2y * dzL;
  const float b = e2x * dzL - e1x * dzR;
  return (a * f.x[0] + b * f.y[0] + det * f.z[0] - b * py - a * px) / det;
}

constexpr int32_t DamNode::*const kHeights[3] = {&DamNode::apexZ, &DamNode::leftZ, &DamNode::rightZ};
constexpr int32_t DamNode::*const kWaters[3] = {&DamNode::apexWater, &DamNode::leftWater, &DamNode::rightWater};

int64_t cross(DamPoint s, DamPoint e, const int32_t *p) {
  return (static_cast<int64_t>(e.y) - s.y) * (p[0] - 8 * static_cast<int64_t>(s.x)) -
         (static_cast<int64_t>(e.x) - s.x) * (p[1] - 8 * static_cast<int64_t>(s.y));
}

// The half of the node on the point's side as a face: for side 0 (mid,
// right, apex), for side 1 (mid, apex, left).
// Only the fields a face query reads are set.
void halfFace(const DamNode *n, int side, DamNode &f) {
  f.apex = n->mid;
  f.apexZ = n->midZ;
  f.apexWater = n->midWater;
  f.apexNormal = n->midNormal;
  if (side == 0) {
    f.left = n->right, f.leftZ = n->rightZ, f.leftWater = n->rightWater, f.leftNormal = n->rightNormal;
    f.right = n->apex, f.rightZ = n->apexZ, f.rightWater = n->apexWater, f.rightNormal = n->apexNormal;
  } else {
    f.left = n->apex, f.leftZ = n->apexZ, f.leftWater = n->apexWater, f.leftNormal = n->apexNormal;
    f.right = n->left, f.rightZ = n->leftZ, f.rightWater = n->leftWater, f.rightNormal = n->leftNormal;
  }
}

}  // namespace

int DamNode_Contains(const DamNode *n, const int32_t *p) {
  return cross(n->apex, n->left, p) <= 0 && cross(n->left, n->right, p) <= 0 && cross(n->right, n->apex, p) <= 0;
}

int32_t DamNode_GetFaceValue(const DamNode *face, const int32_t *p, int32_t *water) {
  const float px = static_cast<float>(p[0]) / 8.0f, py = static_cast<float>(p[1]) / 8.0f;
  const int32_t height = DamFixed_FromFloat(planeAt(faceOf(face, kHeights), px, py));
  if (water != nullptr) {
    int32_t level = face->apexWater;
    if (face->leftWater != level || face->rightWater != level) {
      level = DamFixed_FromFloat(planeAt(faceOf(face, kWaters), px, py));
    }
    const int64_t depth = static_cast<int64_t>(level) - height;
    *water = depth > 0 ? static_cast<int32_t>(depth) : 0;
  }
  return height;
}

void DamNode_GetFaceNormal(const DamNode *face, const int32_t *p, float normal[3]) {
  const Face f = faceOf(face, kHeights);
  const float e1[3] = {f.x[1] - f.x[0], f.y[1] - f.y[0], f.z[1] - f.z[0]};
  const float e2[3] = {f.x[2] - f.x[0], f.y[2] - f.y[0], f.z[2] - f.z[0]};
  const float d[3] = {static_cast<float>(p[0]) / 8.0f - f.x[0], static_cast<float>(p[1]) / 8.0f - f.y[0],
                      static_cast<float>(p[2]) / 8.0f - f.z[0]};
  // Barycentric weights in the first projection where the face has an extent.
  float D = e2[1] * e1[0] - e2[0] * e1[1], wL, wR;
  if (D != 0.0f) {
    wL = d[0] * e2[1] - d[1] * e2[0];
    wR = d[1] * e1[0] - d[0] * e1[1];
  } else if ((D = e1[1] * e2[2] - e2[1] * e1[2]) != 0.0f) {
    wL = d[1] * e2[2] - e2[1] * d[2];
    wR = e1[1] * d[2] - d[1] * e1[2];
  } else if ((D = e2[0] * e1[2] - e1[0] * e2[2]) != 0.0f) {
    wL = e2[0] * d[2] - d[0] * e2[2];
    wR = d[0] * e1[2] - e1[0] * d[2];
  } else {
    return;
  }
  const float wA = D - wL - wR;
  const float *nA = DamTile_sNormTable[face->apexNormal];
  const float *nL = DamTile_sNormTable[face->leftNormal];
  const float *nR = DamTile_sNormTable[face->rightNormal];
  float n[3];
  for (int k = 0; k < 3; ++k) n[k] = wA * nA[k] + wL * nL[k] + wR * nR[k];
  const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (int k = 0; k < 3; ++k) normal[k] = len != 0.0f && len != 1.0f ? n[k] / len : n[k];
}

namespace {

// On which side of the line from the apex to the split vertex the point lies.
int sideOf(const DamNode *n, const int32_t *p) {
  const int64_t side = (p[0] - 8 * static_cast<int64_t>(n->apex.x)) * 8 *
                           (static_cast<int64_t>(n->left.y) + n->right.y - 2 * static_cast<int64_t>(n->apex.y)) -
                       (p[1] - 8 * static_cast<int64_t>(n->apex.y)) * 8 *
                           (static_cast<int64_t>(n->left.x) + n->right.x - 2 * static_cast<int64_t>(n->apex.x));
  return side > 0 ? 1 : 0;
}

}  // namespace

int DamNode_RefineBlockNodeZValue(DamNode *n, const int32_t *p, int32_t *height, int32_t *water, float normal[3],
                                  int32_t triangle[9]) {
  // Down the stack in a loop: the finest node whose child is absent
  // evaluates; when a child's block cannot be had, its parent evaluates
  // instead (and nothing does when that is the starting node).
  DamTree *t = n->tree;
  const int first = static_cast<int>(n - t->nodes);
  int k = first;
  int s = sideOf(n, p), parentSide = 0;
  for (;;) {
    const DamNode *at = &t->nodes[k];
    const int read = DamTree_ReadChild(t, k, (at->level & 1) == s ? 1 : 0, 1);
    if (read == 1) {
      t->top = k + 1;
      ++k;
      parentSide = s;
      s = sideOf(&t->nodes[k], p);
      continue;
    }
    if (read < 0) {
      if (k == first) return 0;
      --k;
      s = parentSide;
    }
    break;
  }
  n = &t->nodes[k];
  DamNode f;
  halfFace(n, s, f);
  const int32_t z = DamNode_GetFaceValue(&f, p, water);
  if (normal != nullptr) {
    const int32_t at[3] = {p[0], p[1], z};
    DamNode_GetFaceNormal(&f, at, normal);
  }
  if (triangle != nullptr) {
    const DamPoint pts[3] = {f.apex, f.left, f.right};
    const int32_t zs[3] = {f.apexZ, f.leftZ, f.rightZ};
    for (int v = 0; v < 3; ++v) {
      triangle[3 * v] = static_cast<int32_t>(static_cast<uint32_t>(pts[v].x) * 8u);
      triangle[3 * v + 1] = static_cast<int32_t>(static_cast<uint32_t>(pts[v].y) * 8u);
      triangle[3 * v + 2] = zs[v];
    }
  }
  if (height != nullptr) *height = z;
  return 1;
}
