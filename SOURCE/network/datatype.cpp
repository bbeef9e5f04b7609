// The standard hooks of the network value descriptors: encoding, bounded
// decoding, encoded length, release and alignment, plus unit conversion and
// descriptor compatibility.
#include "network/datatype.h"

#include <bit>
#include <cstring>

#include "LSVC/l_utils.h"
#include "gmsg_bytes.h"
#include "runtime/h_memory.h"

namespace {

// Written ahead of a pointed-to value; a null pointer is written as 0 instead. The decoder takes
// any nonzero word as "a value follows".
constexpr U32 POINTER_MARKER = 0x87654321u;
// Hooks return a byte count or one of these codes through the same int, so every code must stay
// negative.
constexpr int ERR_LENGTH = -1, ERR_VERSION = -2, ERR_ALLOC = -3, ERR_FORMAT = -4, ERR_XML_WRITE = -6, ERR_XML_READ = -7,
              ERR_ALIGN = -8, ERR_SHORT = -10;

// Decoded values come from the allocator without waiting: a peer's message must
// not stall a task, and a size beyond the largest block is refused before asking.
void *s_pvAlloc(S64 s64Size) {
  if (s64Size < 0 || s64Size > static_cast<S64>(H_MEMORY_LARGEST)) return nullptr;
  // An empty value still gets a one-byte block, so a null result means failure and nothing else.
  U32 u32Size = s64Size == 0 ? 1u : static_cast<U32>(s64Size);
  void *p = H_MEMORY_pvMallocNoWait(u32Size);
  // Decoding may stop halfway. With the block zeroed, pointers not yet filled read as null and the
  // release passes over them.
  if (p != nullptr) std::memset(p, 0, u32Size);
  return p;
}

void s_vFree(void *p) {
  if (p != nullptr) H_MEMORY_vFree(p);
}

// Bytes a scalar takes on the wire (0 = not a fixed-size scalar).
int s_nScalarWireSize(const G_DATA_TYPE *t) {
  switch (t->eDataFormat) {
    case G_DF_UNSIGNED64:
    case G_DF_SIGNED64:
    case G_DF_DOUBLE:
      return 8;
    case G_DF_UNSIGNED32:
    case G_DF_SIGNED32:
    case G_DF_FLOAT:
    case G_DF_VOID_POINTER:
      return 4;
    case G_DF_UNSIGNED16:
    case G_DF_SIGNED16:
      return 2;
    case G_DF_BOOLEAN:
    case G_DF_UNSIGNED8:
    case G_DF_SIGNED8:
      return 1;
    case G_DF_ENUM:
      // An enum travels at the size its descriptor gives. A size outside 1 to 8 yields 0, which
      // the encoder and the length hook turn into ERR_FORMAT.
      return t->nSizeofType > 0 && t->nSizeofType <= 8 ? t->nSizeofType : 0;
    default:
      return 0;
  }
}

// Bytes a scalar takes in memory (a void pointer is the PC's 8 bytes).
int s_nScalarMemSize(const G_DATA_TYPE *t) {
  return t->eDataFormat == G_DF_VOID_POINTER ? static_cast<int>(sizeof(void *)) : s_nScalarWireSize(t);
}

// An element that is a plain scalar with the standard hooks: its bytes in
// memory are its wire bytes on a little-endian host, so arrays of it move in
// one copy. Answers its size, or 0.
int s_nPlainElement(const G_DATA_TYPE *e) {
  // An element with its own serializer must be encoded by it one at a time, so it does not count
  // as plain. A void pointer is excluded because its memory and wire sizes differ.
  if (e == nullptr || e->pfSerialize != DATATYPE_nStandardSerializer || e->DataTypes != nullptr ||
      e->eDataFormat == G_DF_VOID_POINTER) {
    return 0;
  }
  int n = s_nScalarWireSize(e);
  // The bulk copy uses one number as both stride and width, so the two sizes must agree.
  return n == e->nSizeofType ? n : 0;
}

// Serves both directions, because reversing the bytes of each element is its own inverse. On a
// big-endian host with nSize 4, output byte 0 comes from input byte 3.
void s_vCopyPlain(U8 *to, const U8 *from, S64 s64Count, int nSize) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(to, from, static_cast<size_t>(s64Count * nSize));
  } else {
    for (S64 i = 0; i < s64Count; ++i) {
      for (int b = 0; b < nSize; ++b) to[i * nSize + b] = from[i * nSize + (nSize - 1 - b)];
    }
  }
}

bool s_bHasList(const G_DATA_TYPE *t) { return t->DataTypes != nullptr && t->DataTypes[0] != nullptr; }
// Null when there is no list or the list is empty, so callers test this one result for both.
const G_DATA_TYPE *s_pElement(const G_DATA_TYPE *t) { return t->DataTypes != nullptr ? t->DataTypes[0] : nullptr; }

bool s_bMisaligned(const void *pv, int nAlign) {
  // An alignment of zero or less counts as misaligned, which also keeps the modulo from dividing
  // by zero.
  return nAlign <= 0 || (reinterpret_cast<uintptr_t>(pv) % static_cast<uintptr_t>(nAlign)) != 0;
}

// Every standard hook but alignment first checks the value's own alignment.
int s_nCheckAlignment(const void *pv, const G_DATA_TYPE *t) {
  // ALIGN_MEMORY is the looser rule: an 8-byte scalar needs only a multiple of 4 here, though as a
  // struct member it is placed on a multiple of 8.
  int a = t->pfAlignment(ALIGN_MEMORY, t);
  if (a < 0) return a;
  return s_bMisaligned(pv, a) ? ERR_ALIGN : 0;
}

// Rounds up to a multiple of a, which must be positive: 12 with 8 gives 19 / 8 * 8 = 16, and 16
// stays 16.
int s_nRoundUp(int n, int a) { return (n + a - 1) / a * a; }

// Walks a structure's members at their aligned offsets; fn(member, offset)
// answers a negative code to stop the walk with it.
template <typename FN>
int s_nForEachMember(const G_DATA_TYPE *t, FN fn) {
  // Offsets are derived to match the C++ layout. For a pointer, a U32 and a buffer, the pointer
  // sits at 0, the U32 at 8, and the buffer moves from 12 up to 16.
  int nOffset = 0;
  for (const G_DATA_TYPE *const *pm = t->DataTypes; pm != nullptr && *pm != nullptr; ++pm) {
    int a = (*pm)->pfAlignment(ALIGN_STRUCT, *pm);
    if (a <= 0) return ERR_ALIGN;
    nOffset = s_nRoundUp(nOffset, a);
    int r = fn(*pm, nOffset);
    if (r < 0) return r;
    nOffset += (*pm)->nSizeofType;
  }
  return 0;
}

// A value whose encoding can take no bytes at all (nothing bounds its count).
bool s_bZeroWidth(const G_DATA_TYPE *t) {
  if (t->eDataFormat == G_DF_EXCLUDED) return true;
  // A fixed array writes no count, so an array of excluded elements takes no bytes either. A
  // struct never qualifies, as its version word takes four.
  return t->eDataFormat == G_DF_FIXED_ARRAY && s_pElement(t) != nullptr && s_bZeroWidth(s_pElement(t));
}

// ---- Encoding ----

struct Writer {
  // The position is the writer's own, but both counters belong to the caller and are shared by all
  // nested hooks. The three must move together.
  U8 *p;
  int *pnRemaining;
  int *pnSize;
  bool put(U64 v, int n) {
    // Room is checked before anything moves, so a refused write leaves position and counters as
    // they were.
    if (*pnRemaining < n) return false;
    GMSG_vPutLE(p, v, n);
    p += n;
    *pnRemaining -= n;
    *pnSize += n;
    return true;
  }
  bool bytes(const void *src, int n) {
    if (n < 0 || *pnRemaining < n) return false;
    if (n > 0) std::memcpy(p, src, static_cast<size_t>(n));
    p += n;
    *pnRemaining -= n;
    *pnSize += n;
    return true;
  }
  int plain(const U8 *from, S64 s64Count, int nSize) {
    // The product is formed in 64 bits and compared with the room left before it is narrowed to
    // int.
    if (s64Count * nSize > *pnRemaining) return ERR_SHORT;
    int n = static_cast<int>(s64Count * nSize);
    s_vCopyPlain(p, from, s64Count, nSize);
    p += n;
    *pnRemaining -= n;
    *pnSize += n;
    return 0;
  }
  // Encodes a nested value with its own hook and moves past it.
  int nested(void *pv, const G_DATA_TYPE *t) {
    // A non-null output makes the nested hook write in place instead of allocating. That hook
    // updates the shared counters itself, so only p is advanced here; adjusting the counters too
    // would count the bytes twice.
    void *out = p;
    int r = t->pfSerialize(pv, &out, pnRemaining, pnSize, t);
    if (r >= 0) p += r;
    return r;
  }
};

// Answers 0 or a negative code, not a length; the caller measures the length from how far the
// writer moved.
int s_nEncode(U8 *base, Writer &w, const G_DATA_TYPE *t) {
  switch (t->eDataFormat) {
    case G_DF_STRING:
      // The terminator is sent too and is the only mark of where the text ends: "abc" takes 4
      // bytes.
      return w.bytes(base, static_cast<int>(std::strlen(reinterpret_cast<const char *>(base)) + 1)) ? 0 : ERR_SHORT;
    case G_DF_WSTRING: {
      const U32 *pw = reinterpret_cast<const U32 *>(base);
      for (;; ++pw) {
        // The unit is written before it is tested, so the terminating zero goes out as well.
        if (!w.put(*pw, 4)) return ERR_SHORT;
        if (*pw == 0) return 0;
      }
    }
    case G_DF_BUFFER: {
      const auto *pb = reinterpret_cast<const C_BUFFER *>(base);
      if (pb->nSize < 0) return ERR_FORMAT;
      // The count goes first, then the raw bytes: a 3-byte buffer takes 4 + 3 = 7.
      return w.put(static_cast<U32>(pb->nSize), 4) && w.bytes(pb->pData, pb->nSize) ? 0 : ERR_SHORT;
    }
    case G_DF_OPAQUE:
      return w.bytes(base, t->nSizeofType) ? 0 : ERR_SHORT;
    case G_DF_EXCLUDED:
      return 0;
    case G_DF_FIXED_ARRAY: {
      const G_DATA_TYPE *e = s_pElement(t);
      if (e == nullptr || e->nSizeofType <= 0) return ERR_FORMAT;
      // The element count is not sent, because both sides derive it from the descriptors: a
      // 12-byte array of 4-byte elements holds 3.
      if (s_nPlainElement(e) != 0) return w.plain(base, t->nSizeofType / e->nSizeofType, e->nSizeofType);
      for (int i = 0; i < t->nSizeofType / e->nSizeofType; ++i) {
        int r = w.nested(base + i * e->nSizeofType, e);
        if (r < 0) return r;
      }
      return 0;
    }
    case G_DF_DYNAMIC_ARRAY: {
      const G_DATA_TYPE *e = s_pElement(t);
      const auto *pa = reinterpret_cast<const DATATYPE_DYNAMIC_ARRAY *>(base);
      if (e == nullptr) return ERR_FORMAT;
      if (!w.put(static_cast<U32>(pa->nCount), 4)) return ERR_SHORT;
      // An empty array skips the bulk copy and falls through to a loop that does nothing, so
      // pElements may be null.
      if (s_nPlainElement(e) != 0 && pa->nCount > 0) {
        return w.plain(static_cast<const U8 *>(pa->pElements), pa->nCount, e->nSizeofType);
      }
      for (S32 i = 0; i < pa->nCount; ++i) {
        int r = w.nested(static_cast<U8 *>(pa->pElements) + static_cast<S64>(i) * e->nSizeofType, e);
        if (r < 0) return r;
      }
      return 0;
    }
    case G_DF_NULL_TERM_PTR_ARRAY: {
      const G_DATA_TYPE *e = s_pElement(t);
      if (e == nullptr || e->eDataFormat != G_DF_POINTER_TO_TYPE) return ERR_FORMAT;
      // A null array is sent as count 0, just like an array holding only its terminator, and both
      // decode to null.
      void **pp = *reinterpret_cast<void ***>(base);
      U32 n = 0;
      while (pp != nullptr && pp[n] != nullptr) ++n;
      if (!w.put(n, 4)) return ERR_SHORT;
      for (U32 i = 0; i < n; ++i) {
        // The element type is itself a pointer, so its hook gets the address of the slot, not the
        // pointer in it. Each entry therefore goes out as a marker followed by the value.
        int r = w.nested(&pp[i], e);
        if (r < 0) return r;
      }
      return 0;
    }
    case G_DF_POINTER_TO_TYPE: {
      void *pv = *reinterpret_cast<void **>(base);
      if (pv == nullptr) return w.put(0, 4) ? 0 : ERR_SHORT;
      if (s_pElement(t) == nullptr) return ERR_FORMAT;
      if (!w.put(POINTER_MARKER, 4)) return ERR_SHORT;
      int r = w.nested(pv, s_pElement(t));
      // The nested hook answers a byte count, while this function reports success as 0.
      return r < 0 ? r : 0;
    }
    case G_DF_STRUCT:
      // The version leads so that a decoder can choose the matching layout before it reads a
      // member. Each nested struct carries its own.
      if (!w.put(static_cast<U32>(t->nVersion), 4)) return ERR_SHORT;
      return s_nForEachMember(t, [&](const G_DATA_TYPE *m, int off) { return w.nested(base + off, m); });
    default: {
      int n = s_nScalarWireSize(t);
      // A format without a scalar width, or a scalar that carries a member list, is a malformed
      // descriptor.
      if (n == 0 || s_bHasList(t)) return ERR_FORMAT;
      // A void pointer goes as the low four bytes of its value.
      return w.put(GMSG_u64GetLE(base, n), n) ? 0 : ERR_SHORT;
    }
  }
}

// ---- Decoding ----

struct Reader {
  // Mirrors the writer: the position is local, while both counters are the caller's and are shared
  // with nested hooks.
  const U8 *p;
  int *pnRemaining;
  int *pnSize;
  bool get(U64 *v, int n) {
    // On failure neither the position nor *v changes.
    if (n < 0 || *pnRemaining < n) return false;
    *v = GMSG_u64GetLE(p, n);
    skip(n);
    return true;
  }
  // Checks nothing itself; callers must first make sure that n bytes remain.
  void skip(int n) {
    p += n;
    *pnRemaining -= n;
    *pnSize += n;
  }
  int plain(U8 *to, S64 s64Count, int nSize) {
    if (s64Count * nSize > *pnRemaining) return ERR_SHORT;
    s_vCopyPlain(to, p, s64Count, nSize);
    skip(static_cast<int>(s64Count * nSize));
    return 0;
  }
  // With *ppv null the hook allocates the value; otherwise it decodes into the memory given. The
  // cast only fits the hook's signature, as the standard hook reads the input without writing to
  // it.
  int nested(void **ppv, const G_DATA_TYPE *t) {
    int r = t->pfDeserialize(ppv, const_cast<U8 *>(p), pnRemaining, pnSize, t);
    if (r >= 0) p += r;
    return r;
  }
};

int s_nDecodeMembers(U8 *base, Reader &rd, const G_DATA_TYPE *t) {
  return s_nForEachMember(t, [&](const G_DATA_TYPE *m, int off) {
    // The pointer is never null, so members decode inside their parent. A bare string member
    // therefore fails with ERR_FORMAT; text in a struct must sit behind a pointer type.
    void *pm = base + off;
    return rd.nested(&pm, m);
  });
}

// Releases what a value's members hold, in place, without its own block.
void s_vReleaseInPlace(void *pv, const G_DATA_TYPE *t) { t->pfDeallocate(pv, FALSE, t); }

// Takes ppv rather than the value because decoding text may move the block, and the caller must
// see the new address. Answers 0 or a negative code.
int s_nDecode(void **ppv, bool bAllocated, Reader &rd, const G_DATA_TYPE *t) {
  U8 *base = static_cast<U8 *>(*ppv);
  U64 v = 0;
  switch (t->eDataFormat) {
    case G_DF_STRING:
    case G_DF_WSTRING: {
      // Only a value allocated here can be sized to the text.
      if (!bAllocated) return ERR_FORMAT;
      int unit = t->eDataFormat == G_DF_STRING ? 1 : 4;
      int n = 0;
      for (;;) {
        // The limit is tested before each unit is read, so text without a terminator ends in
        // ERR_SHORT instead of running past the input.
        if ((n + 1) * unit > *rd.pnRemaining) return ERR_SHORT;
        if (GMSG_u64GetLE(rd.p + n * unit, unit) == 0) break;
        ++n;
      }
      // Includes the terminator: "hello" gives n = 5, so 6 bytes, or 24 when wide.
      int bytes = (n + 1) * unit;
      void *grown = H_MEMORY_pvRealloc(*ppv, static_cast<U32>(bytes));
      if (grown == nullptr) return ERR_ALLOC;
      *ppv = grown;
      std::memcpy(grown, rd.p, static_cast<size_t>(bytes));
      rd.skip(bytes);
      return 0;
    }
    case G_DF_BUFFER: {
      auto *pb = reinterpret_cast<C_BUFFER *>(base);
      if (!rd.get(&v, 4)) return ERR_SHORT;
      // The claimed length is held against the bytes really left before allocating, so a short
      // message cannot ask for a large block. It also keeps the casts to int in range.
      if (v > static_cast<U64>(*rd.pnRemaining)) return ERR_SHORT;
      pb->pData = s_pvAlloc(static_cast<S64>(v));
      if (pb->pData == nullptr) return ERR_ALLOC;
      // Set only once the block exists, so a failed allocation does not leave a size without data.
      pb->nSize = static_cast<int>(v);
      std::memcpy(pb->pData, rd.p, static_cast<size_t>(v));
      rd.skip(static_cast<int>(v));
      return 0;
    }
    case G_DF_OPAQUE:
      if (*rd.pnRemaining < t->nSizeofType) return ERR_SHORT;
      std::memcpy(base, rd.p, static_cast<size_t>(t->nSizeofType));
      rd.skip(t->nSizeofType);
      return 0;
    case G_DF_EXCLUDED:
      // Excluded members consume no input; clearing them gives the receiver a known value.
      std::memset(base, 0, static_cast<size_t>(t->nSizeofType));
      return 0;
    case G_DF_FIXED_ARRAY: {
      const G_DATA_TYPE *e = s_pElement(t);
      if (e == nullptr || e->nSizeofType <= 0) return ERR_FORMAT;
      if (s_nPlainElement(e) != 0) return rd.plain(base, t->nSizeofType / e->nSizeofType, e->nSizeofType);
      for (int i = 0; i < t->nSizeofType / e->nSizeofType; ++i) {
        void *pe = base + i * e->nSizeofType;
        int r = rd.nested(&pe, e);
        if (r < 0) return r;
      }
      return 0;
    }
    case G_DF_DYNAMIC_ARRAY: {
      const G_DATA_TYPE *e = s_pElement(t);
      auto *pa = reinterpret_cast<DATATYPE_DYNAMIC_ARRAY *>(base);
      if (e == nullptr || e->nSizeofType <= 0) return ERR_FORMAT;
      if (!rd.get(&v, 4)) return ERR_SHORT;
      S32 n = static_cast<S32>(static_cast<U32>(v));
      // Emptied before the checks below, so that a refusal leaves nothing for a later release to
      // walk.
      pa->nCount = 0;
      pa->pElements = nullptr;
      // No encoder writes a negative count: taken as empty it would not
      // encode back to the bytes it came from.
      if (n < 0) return ERR_FORMAT;
      if (n == 0) return 0;
      // Each element takes at least a byte, so the count cannot exceed what is left.
      if ((!s_bZeroWidth(e) && n > *rd.pnRemaining) ||
          static_cast<S64>(n) * e->nSizeofType > static_cast<S64>(H_MEMORY_LARGEST)) {
        return ERR_SHORT;
      }
      U8 *pe = static_cast<U8 *>(s_pvAlloc(static_cast<S64>(n) * e->nSizeofType));
      if (pe == nullptr) return ERR_ALLOC;
      // Count and block are stored before the elements are decoded, because the release after a
      // failure finds the elements through them.
      pa->nCount = n;
      pa->pElements = pe;
      int r = 0;
      if (s_nPlainElement(e) != 0) {
        r = rd.plain(pe, n, e->nSizeofType);
      } else {
        for (S32 i = 0; r >= 0 && i < n; ++i) {
          void *pi = pe + static_cast<S64>(i) * e->nSizeofType;
          r = rd.nested(&pi, e);
        }
      }
      if (r < 0) {
        // The zeroed elements behind a failed one release as empty.
        s_vReleaseInPlace(pa, t);
        // The value holding this array may be released again by its own failure path. Without
        // clearing, the same block would be freed twice.
        pa->nCount = 0;
        pa->pElements = nullptr;
        return r;
      }
      return 0;
    }
    case G_DF_NULL_TERM_PTR_ARRAY: {
      const G_DATA_TYPE *e = s_pElement(t);
      if (e == nullptr || e->eDataFormat != G_DF_POINTER_TO_TYPE) return ERR_FORMAT;
      void ***ppArray = reinterpret_cast<void ***>(base);
      *ppArray = nullptr;
      if (!rd.get(&v, 4)) return ERR_SHORT;
      S32 n = static_cast<S32>(static_cast<U32>(v));
      if (n < 0) return ERR_FORMAT;
      if (n == 0) return 0;
      // Each entry needs at least its 4-byte marker, so with 20 bytes left 5 entries can pass and
      // 6 cannot. The size test counts one extra slot for the terminator.
      if (n > *rd.pnRemaining / 4 ||
          (static_cast<S64>(n) + 1) * static_cast<S64>(sizeof(void *)) > static_cast<S64>(H_MEMORY_LARGEST)) {
        return ERR_SHORT;
      }
      // The block arrives zeroed, so the extra slot already ends the array. While entries are
      // being filled, the first empty slot ends it too, which lets a failed decode release just
      // what was stored.
      void **slots = static_cast<void **>(s_pvAlloc((static_cast<S64>(n) + 1) * static_cast<S64>(sizeof(void *))));
      if (slots == nullptr) return ERR_ALLOC;
      *ppArray = slots;
      for (S32 i = 0; i < n; ++i) {
        void *ps = &slots[i];
        int r = rd.nested(&ps, e);
        // A NULL entry would end the array early: its release would stop
        // there and keep every entry after it.
        if (r >= 0 && slots[i] == nullptr) r = ERR_FORMAT;
        if (r < 0) {
          // Frees the stored entries and the slot block; the array pointer is then cleared so that
          // an outer release finds nothing.
          s_vReleaseInPlace(base, t);
          *ppArray = nullptr;
          return r;
        }
      }
      return 0;
    }
    case G_DF_POINTER_TO_TYPE: {
      void **pp = reinterpret_cast<void **>(base);
      *pp = nullptr;
      if (!rd.get(&v, 4)) return ERR_SHORT;
      if (v == 0) return 0;
      if (s_pElement(t) == nullptr) return ERR_FORMAT;
      // A null start makes the target's hook allocate the value, which is what allows a string to
      // be decoded here. If it fails, the standard hook has freed its own block and the member
      // stays null.
      void *pv = nullptr;
      int r = rd.nested(&pv, s_pElement(t));
      if (r < 0) return r;
      *pp = pv;
      return 0;
    }
    case G_DF_STRUCT: {
      if (!rd.get(&v, 4)) return ERR_SHORT;
      int nVersion = static_cast<int>(static_cast<U32>(v));
      // The common case decodes straight into place; only another version takes the detour through
      // a temporary.
      if (nVersion == t->nVersion) return s_nDecodeMembers(base, rd, t);
      // The search starts at the previous descriptor, as the current version was just ruled out. A
      // version not in the chain gives ERR_VERSION.
      const G_DATA_TYPE *old = DATATYPE_pFindVersion(t->pPreviousVersionType, nVersion);
      if (old == nullptr || old->pfVersionConvert == nullptr) return ERR_VERSION;
      U8 *tmp = static_cast<U8 *>(s_pvAlloc(old->nSizeofType));
      if (tmp == nullptr) return ERR_ALLOC;
      // The bytes follow the old layout, so they are read with the old descriptor into a block of
      // the old size, and then converted into base.
      int r = s_nDecodeMembers(tmp, rd, old);
      if (r >= 0) r = old->pfVersionConvert(base, tmp, t, old);
      // After a successful conversion only the temporary block itself is freed. Whatever its
      // members point to is the converter's business: it must have moved or released them.
      if (r < 0) s_vReleaseInPlace(tmp, old);
      s_vFree(tmp);
      return r < 0 ? r : 0;
    }
    default: {
      int n = s_nScalarWireSize(t);
      if (n == 0 || s_bHasList(t)) return ERR_FORMAT;
      if (!rd.get(&v, n)) return ERR_SHORT;
      // A void pointer arrives as four bytes and is stored as eight with the upper half zero. For
      // the other scalars both sizes are equal.
      GMSG_vPutLE(base, v, s_nScalarMemSize(t));
      return 0;
    }
  }
}

}  // namespace

// With *ppvSerialized null, allocates a block of the exact length, which the caller then owns, and
// sets the counters. Otherwise writes into the caller's space and moves its counters. Answers the
// encoded length or a negative code.
int DATATYPE_nStandardSerializer(void *pvStruct, void **ppvSerialized, int *pnRemaining, int *pnSize,
                                 const G_DATA_TYPE *t) {
  int r = s_nCheckAlignment(pvStruct, t);
  if (r < 0) return r;
  // The length is measured first, so the block can be sized and a lack of room noticed before a
  // byte is written. Nested hooks measure their own part again.
  int nLength = t->pfLength(pvStruct, t);
  if (nLength < 0) return nLength;
  bool bOwn = *ppvSerialized == nullptr;
  if (bOwn) {
    *ppvSerialized = s_pvAlloc(nLength);
    if (*ppvSerialized == nullptr) return ERR_ALLOC;
    *pnRemaining = nLength;
    *pnSize = 0;
  }
  if (*pnRemaining < nLength) return ERR_SHORT;
  Writer w{static_cast<U8 *>(*ppvSerialized), pnRemaining, pnSize};
  r = s_nEncode(static_cast<U8 *>(pvStruct), w, t);
  // Measuring and encoding are separate walks over the value. If they disagree, the result is
  // refused.
  if (r >= 0 && w.p - static_cast<U8 *>(*ppvSerialized) != nLength) r = ERR_LENGTH;
  if (r < 0) {
    // Only a block allocated here is freed. A caller's buffer stays, possibly with part of the
    // value written and its counters moved.
    if (bOwn) {
      s_vFree(*ppvSerialized);
      *ppvSerialized = nullptr;
    }
    return r;
  }
  return nLength;
}

// With *ppvStruct null, allocates the value and passes it to the caller; otherwise fills the given
// memory. Answers the bytes consumed, which a nested call uses to move its reader.
int DATATYPE_nStandardDeserializer(void **ppvStruct, void *pvSerialized, int *pnRemaining, int *pnSize,
                                   const G_DATA_TYPE *t) {
  bool bAllocated = *ppvStruct == nullptr;
  if (bAllocated) {
    *ppvStruct = s_pvAlloc(t->nSizeofType);
    // The allocator refuses a negative size as well, so the two causes are told apart here.
    if (*ppvStruct == nullptr) return t->nSizeofType < 0 ? ERR_FORMAT : ERR_ALLOC;
  } else {
    int r = s_nCheckAlignment(*ppvStruct, t);
    if (r < 0) return r;
  }
  // The size counter runs on across nested calls, so this value's share is the difference from its
  // start.
  int nBefore = *pnSize;
  Reader rd{static_cast<const U8 *>(pvSerialized), pnRemaining, pnSize};
  int r = s_nDecode(ppvStruct, bAllocated, rd, t);
  if (r < 0) {
    if (bAllocated) {
      // The hook from the descriptor is used so that a type with its own release is respected. A
      // value decoded in place is not released here; that falls to whoever owns the enclosing
      // memory.
      t->pfDeallocate(*ppvStruct, TRUE, t);
      *ppvStruct = nullptr;
    }
    return r;
  }
  return *pnSize - nBefore;
}

// Must agree byte for byte with s_nEncode, or the serializer answers ERR_LENGTH. Change a format
// in both places.
int DATATYPE_nStandardSerializedLength(void *pvStruct, const G_DATA_TYPE *t) {
  U8 *base = static_cast<U8 *>(pvStruct);
  // Only the formats from fixed array to struct may carry a member list.
  if (s_bHasList(t) && (t->eDataFormat < G_DF_FIXED_ARRAY || t->eDataFormat > G_DF_STRUCT)) return ERR_FORMAT;
  switch (t->eDataFormat) {
    case G_DF_STRING:
      return static_cast<int>(std::strlen(reinterpret_cast<const char *>(base)) + 1);
    case G_DF_WSTRING: {
      int n = 0;
      while (reinterpret_cast<const U32 *>(base)[n] != 0) ++n;
      return (n + 1) * 4;
    }
    case G_DF_BUFFER:
      return 4 + reinterpret_cast<const C_BUFFER *>(base)->nSize;
    case G_DF_OPAQUE:
      return t->nSizeofType;
    case G_DF_EXCLUDED:
      return 0;
    case G_DF_FIXED_ARRAY:
    case G_DF_DYNAMIC_ARRAY:
    case G_DF_NULL_TERM_PTR_ARRAY: {
      const G_DATA_TYPE *e = s_pElement(t);
      if (e == nullptr || e->nSizeofType <= 0) return ERR_FORMAT;
      // Counted arrays start with a 4-byte count; a fixed array has none.
      int total = t->eDataFormat == G_DF_FIXED_ARRAY ? 0 : 4;
      int n = 0;
      U8 *pe = base;
      if (t->eDataFormat == G_DF_FIXED_ARRAY) {
        n = t->nSizeofType / e->nSizeofType;
      } else if (t->eDataFormat == G_DF_DYNAMIC_ARRAY) {
        n = reinterpret_cast<DATATYPE_DYNAMIC_ARRAY *>(base)->nCount;
        pe = static_cast<U8 *>(reinterpret_cast<DATATYPE_DYNAMIC_ARRAY *>(base)->pElements);
      } else {
        if (e->eDataFormat != G_DF_POINTER_TO_TYPE) return ERR_FORMAT;
        void **pp = *reinterpret_cast<void ***>(base);
        while (pp != nullptr && pp[n] != nullptr) ++n;
        // For a null array n stayed 0, so this pointer is never followed.
        pe = reinterpret_cast<U8 *>(pp);
      }
      // Plain elements need no walk: a dynamic array of three 2-byte values takes 4 + 3 * 2 = 10.
      if (s_nPlainElement(e) != 0) return total + n * e->nSizeofType;
      for (int i = 0; i < n; ++i) {
        int r = e->pfLength(pe + static_cast<S64>(i) * e->nSizeofType, e);
        if (r < 0) return r;
        total += r;
      }
      return total;
    }
    case G_DF_POINTER_TO_TYPE: {
      void *pv = *reinterpret_cast<void **>(base);
      if (pv == nullptr) return 4;
      if (s_pElement(t) == nullptr) return ERR_FORMAT;
      int r = s_pElement(t)->pfLength(pv, s_pElement(t));
      // Marker plus target: a pointer to "abc" takes 4 + 4 = 8.
      return r < 0 ? r : 4 + r;
    }
    case G_DF_STRUCT: {
      // Starts with the version word. A struct of a pointer to "abc" and a U32 takes 4 + 8 + 4 =
      // 16.
      int total = 4;
      int r = s_nForEachMember(t, [&](const G_DATA_TYPE *m, int off) {
        int n = m->pfLength(base + off, m);
        if (n >= 0) total += n;
        // A negative length stops the walk and becomes the result; padding between members is not
        // counted, as it is not sent.
        return n;
      });
      return r < 0 ? r : total;
    }
    default: {
      int n = s_nScalarWireSize(t);
      return n == 0 ? ERR_FORMAT : n;
    }
  }
}

// bTypeAllocated says whether the value has a block of its own. Elements and members lie inside
// their parent and are released with FALSE; the target of a pointer is released with TRUE. A null
// value is accepted and does nothing.
int DATATYPE_nStandardDeallocator(void *pvStruct, BOOLEAN bTypeAllocated, const G_DATA_TYPE *t) {
  if (pvStruct == nullptr) return 0;
  U8 *base = static_cast<U8 *>(pvStruct);
  const G_DATA_TYPE *e = s_pElement(t);
  switch (t->eDataFormat) {
    case G_DF_FIXED_ARRAY:
      // Plain scalars hold nothing to release.
      if (e != nullptr && e->nSizeofType > 0 && s_nPlainElement(e) == 0) {
        for (int i = 0; i < t->nSizeofType / e->nSizeofType; ++i) e->pfDeallocate(base + i * e->nSizeofType, FALSE, e);
      }
      break;
    case G_DF_DYNAMIC_ARRAY: {
      auto *pa = reinterpret_cast<DATATYPE_DYNAMIC_ARRAY *>(base);
      if (e != nullptr && pa->nCount >= 1 && pa->pElements != nullptr) {
        for (S32 i = 0; s_nPlainElement(e) == 0 && i < pa->nCount; ++i) {
          e->pfDeallocate(static_cast<U8 *>(pa->pElements) + static_cast<S64>(i) * e->nSizeofType, FALSE, e);
        }
        // The elements go first, since they are reached through this block. The pointer is not
        // cleared, so a caller that keeps the value must clear it.
        s_vFree(pa->pElements);
      }
      break;
    }
    case G_DF_NULL_TERM_PTR_ARRAY: {
      if (e == nullptr || e->eDataFormat != G_DF_POINTER_TO_TYPE) return ERR_FORMAT;
      void **pp = *reinterpret_cast<void ***>(base);
      if (pp != nullptr) {
        // Stops at the first null slot, so an entry behind a gap would not be reached. The decoder
        // refuses null entries for this reason.
        for (int i = 0; pp[i] != nullptr; ++i) e->pfDeallocate(&pp[i], FALSE, e);
        s_vFree(pp);
      }
      break;
    }
    case G_DF_POINTER_TO_TYPE: {
      void *pv = *reinterpret_cast<void **>(base);
      // The target was allocated separately, so its own block goes too.
      if (pv != nullptr && e != nullptr) e->pfDeallocate(pv, TRUE, e);
      break;
    }
    case G_DF_STRUCT:
      s_nForEachMember(t, [&](const G_DATA_TYPE *m, int off) { return m->pfDeallocate(base + off, FALSE, m); });
      break;
    case G_DF_BUFFER:
      s_vFree(reinterpret_cast<C_BUFFER *>(base)->pData);
      break;
    // Scalars and text own nothing beyond their own block, which the flag below covers.
    default:
      break;
  }
  // Comes last, because the steps above still read pointers out of this block.
  if (bTypeAllocated) s_vFree(pvStruct);
  return 0;
}

// Answers the alignment a value needs, or a negative code. ALIGN_STRUCT serves for placing members
// and ALIGN_MEMORY for checking an address.
int DATATYPE_nStandardAlignment(ALIGN_TYPE eAlignType, const G_DATA_TYPE *t) {
  // Pointer-bearing values hold the PC's 8-byte pointers in memory.
  constexpr int POINTER_ALIGN = static_cast<int>(alignof(void *));
  // The limit for 8-byte scalars, enums and opaque data: a double is placed on a multiple of 8 in
  // a struct but accepted on a multiple of 4 in memory.
  int b = eAlignType == ALIGN_STRUCT ? 8 : 4;
  if (s_bHasList(t)) {
    switch (t->eDataFormat) {
      case G_DF_FIXED_ARRAY:
        // An array needs no more than its element, whatever its length.
        return s_pElement(t)->pfAlignment(eAlignType, s_pElement(t));
      case G_DF_DYNAMIC_ARRAY:
      case G_DF_NULL_TERM_PTR_ARRAY:
      case G_DF_POINTER_TO_TYPE:
        return POINTER_ALIGN;
      case G_DF_STRUCT: {
        // A struct is as strict as its strictest member: one with a U8 and a U32 aligns to 4.
        int largest = 1;
        for (const G_DATA_TYPE *const *pm = t->DataTypes; *pm != nullptr; ++pm) {
          int a = (*pm)->pfAlignment(eAlignType, *pm);
          if (a < 0) return a;
          if (a > largest) largest = a;
        }
        return largest;
      }
      default:
        return ERR_FORMAT;
    }
  }
  // Reached without a member list, so the array and pointer formats appear here again and get the
  // same answer as above.
  switch (t->eDataFormat) {
    case G_DF_UNSIGNED64:
    case G_DF_SIGNED64:
    case G_DF_DOUBLE:
      return b;
    case G_DF_WSTRING:
      return 4;
    case G_DF_VOID_POINTER:
    case G_DF_BUFFER:
    case G_DF_DYNAMIC_ARRAY:
    case G_DF_NULL_TERM_PTR_ARRAY:
    case G_DF_POINTER_TO_TYPE:
      return POINTER_ALIGN;
    case G_DF_ENUM:
      return t->nSizeofType < b ? t->nSizeofType : b;
    case G_DF_OPAQUE:
    case G_DF_EXCLUDED:
      // Opaque data has no format to derive an alignment from, so the descriptor states it, capped
      // by the limit for this use.
      return t->nAlignment < b ? t->nAlignment : b;
    case G_DF_STRING:
    case G_DF_STRUCT:
      return 1;
    default: {
      // The other scalars align to their own size.
      int n = s_nScalarWireSize(t);
      return n == 0 ? ERR_FORMAT : n;
    }
  }
}

// The standard hooks offer no XML form: both leave their arguments untouched and answer a fixed
// code. A type that needs XML must bring its own hooks.
int DATATYPE_nStandardXmlWriter(void *, GXML_WRITER *, const char *, const G_DATA_TYPE *) { return ERR_XML_WRITE; }
int DATATYPE_nStandardXmlReader(void **, GXML_READER *, const G_DATA_TYPE *) { return ERR_XML_READ; }

// Tests t itself first and then each older descriptor in the chain; null when none matches, and
// also when t is null.
const G_DATA_TYPE *DATATYPE_pFindVersion(const G_DATA_TYPE *t, int nVersion) {
  for (; t != nullptr; t = t->pPreviousVersionType) {
    if (t->nVersion == nVersion) return t;
  }
  return nullptr;
}

int DATATYPE_nMemberOffset(const G_DATA_TYPE *t, int nIndex) {
  // The starting value is the answer for an index outside the list. The walk goes on after the
  // match, so a bad alignment in a later member still turns the result into an error.
  int nFound = -4, i = 0;
  int r = s_nForEachMember(t, [&](const G_DATA_TYPE *, int off) {
    if (i++ == nIndex) nFound = off;
    return 0;
  });
  return r < 0 ? r : nFound;
}

// Compares structure only: names, units and versions play no part, so a depth and a temperature,
// both floats, are compatible.
BOOLEAN DATATYPE_bCompatibleTypes(const G_DATA_TYPE *a, const G_DATA_TYPE *b) {
  if (a == b) return TRUE;
  if (a == nullptr || b == nullptr || a->eDataFormat != b->eDataFormat) return FALSE;
  switch (a->eDataFormat) {
    case G_DF_ENUM:
    case G_DF_OPAQUE:
    case G_DF_EXCLUDED:
      return a->nSizeofType == b->nSizeofType;
    case G_DF_FIXED_ARRAY:
    case G_DF_DYNAMIC_ARRAY:
    case G_DF_NULL_TERM_PTR_ARRAY:
    case G_DF_POINTER_TO_TYPE:
      // Two missing elements compare as equal through the pointer test at the top, while one
      // missing element does not match.
      return DATATYPE_bCompatibleTypes(s_pElement(a), s_pElement(b));
    case G_DF_STRUCT: {
      const G_DATA_TYPE *const *pa = a->DataTypes;
      const G_DATA_TYPE *const *pb = b->DataTypes;
      for (; pa != nullptr && pb != nullptr && *pa != nullptr && *pb != nullptr; ++pa, ++pb) {
        if (!DATATYPE_bCompatibleTypes(*pa, *pb)) return FALSE;
      }
      // Both lists must end together; otherwise a struct would match a longer one that starts with
      // the same members.
      bool aEnd = pa == nullptr || *pa == nullptr;
      bool bEnd = pb == nullptr || *pb == nullptr;
      return aEnd && bEnd ? TRUE : FALSE;
    }
    default:
      // For scalars, text and buffers an equal format is enough. Formats outside this range match
      // only when both sides are the same descriptor.
      return a->eDataFormat >= G_DF_UNSIGNED64 && a->eDataFormat <= G_DF_STRUCT ? TRUE : FALSE;
  }
}

// ---- Units ----

namespace {

// A value in the base unit of its dimension is value * fRatio + fOffset. Only units of the same
// dimension convert into each other.
struct UNIT_ROW {
  G_DATA_DIMENSION eDimension;
  float fRatio;  // single-precision constants, widened when used
  float fOffset;
};

// Indexed by G_DATA_UNIT, so the rows must keep the order of that enum. Units that serve as a base
// have ratio 1 and offset 0.
constexpr UNIT_ROW s_UnitTable[G_DATA_UNIT_COUNT] = {
    {G_DD_SCALAR, 1.0f, 0.0f},
    {G_DD_DISTANCE_DEPTH_ALTITUDE, 1.0f, 0.0f},
    {G_DD_DISTANCE_DEPTH_ALTITUDE, 1609.3472f, 0.0f},
    {G_DD_DISTANCE_DEPTH_ALTITUDE, 1852.0f, 0.0f},
    {G_DD_DISTANCE_DEPTH_ALTITUDE, 1000.0f, 0.0f},
    {G_DD_DISTANCE_DEPTH_ALTITUDE, 0.0254f, 0.0f},
    {G_DD_DISTANCE_DEPTH_ALTITUDE, 0.3048f, 0.0f},
    {G_DD_DISTANCE_DEPTH_ALTITUDE, 1.8288037f, 0.0f},
    {G_DD_SPEED, 1.0f, 0.0f},
    {G_DD_SPEED, 0.5144456f, 0.0f},
    {G_DD_SPEED, 0.44704f, 0.0f},
    {G_DD_SPEED, 0.2777778f, 0.0f},
    {G_DD_TIME, 1.0f, 0.0f},
    {G_DD_TIME, 60.0f, 0.0f},
    {G_DD_TIME, 3600.0f, 0.0f},
    {G_DD_TIME, 86400.0f, 0.0f},
    {G_DD_PRESSURE, 1.0f, 0.0f},
    {G_DD_PRESSURE, 1.0f, 0.0f},
    {G_DD_PRESSURE, 33.8639f, 0.0f},
    {G_DD_PRESSURE, 1.33322f, 0.0f},
    {G_DD_VOLUME, 1.0f, 0.0f},
    {G_DD_VOLUME, 0.001f, 0.0f},
    {G_DD_VOLUME, 0.0037854118f, 0.0f},
    {G_DD_VOLUME, 0.004546092f, 0.0f},
    {G_DD_POTENTIAL, 1.0f, 0.0f},
    {G_DD_CURRENT, 1.0f, 0.0f},
    {G_DD_CURRENT, 0.001f, 0.0f},
    {G_DD_TEMPERATURE, 1.0f, 0.0f},
    {G_DD_TEMPERATURE, 0.5555556f, -17.777779f},
    {G_DD_HEADING, 1.0f, 0.0f},
    {G_DD_RATEOFTURN, 1.0f, 0.0f},
    {G_DD_LATITUDE, 1.0f, 0.0f},
    {G_DD_LONGITUDE, 1.0f, 0.0f},
};

}  // namespace

// Indexed by the format value; a new format needs its name at the matching place.
const char *const gDATATYPE_DataFormatString[G_DATA_FORMAT_COUNT] = {
    "Undefined", "Unsigned64", "Signed64",     "Double",           "Unsigned32",    "Signed32",
    "Enum",      "Float",      "VoidPointer",  "Boolean",          "Unsigned16",    "Signed16",
    "Unsigned8", "Signed8",    "String",       "WideString",       "Buffer",        "Opaque",
    "Excluded",  "FixedArray", "DynamicArray", "NullTermPtrArray", "PointerToType", "Struct",
    "Custom"};

// Runs parallel to s_UnitTable: the same index names the unit and finds its ratio, so both must
// change together.
const char *const gDATATYPE_DataUnitString[G_DATA_UNIT_COUNT] = {"Scalar",
                                                                 "Meters",
                                                                 "StatuteMiles",
                                                                 "NauticalMiles",
                                                                 "Kilometers",
                                                                 "Inches",
                                                                 "Feet",
                                                                 "Fathoms",
                                                                 "MetersPerSecond",
                                                                 "Knots",
                                                                 "MilesPerHour",
                                                                 "KilometersPerHour",
                                                                 "Seconds",
                                                                 "Minutes",
                                                                 "Hours",
                                                                 "Days",
                                                                 "Hectopascals",
                                                                 "Millibars",
                                                                 "InchesOfMercury",
                                                                 "MillimetersOfMercury",
                                                                 "Cubic_Meters",
                                                                 "Liters",
                                                                 "GallonsUS",
                                                                 "GallonsUK",
                                                                 "Volts",
                                                                 "Amperes",
                                                                 "Milliamperes",
                                                                 "DegreesCelcius",
                                                                 "DegreesFahrenheit",
                                                                 "DegreesTrue",
                                                                 "DegreesPerMinute",
                                                                 "DegreesLatitude",
                                                                 "DegreesLongitude"};

const char *const gDATATYPE_DataDimensionString[G_DATA_DIMENSION_COUNT] = {
    "Scalar",  "DistanceDepthAltitude", "Speed",   "Time",       "Pressure", "Volume",   "Potential",
    "Current", "Temperature",           "Heading", "RateOfTurn", "Latitude", "Longitude"};

// Indexed by dimension. Each entry must be a unit whose row in s_UnitTable has ratio 1 and offset
// 0.
const G_DATA_UNIT gDATATYPE_BaseDataUnit[G_DATA_DIMENSION_COUNT] = {
    G_DU_NONE,    G_DU_METERS,  G_DU_MPS,      G_DU_SECONDS,        G_DU_HECTOPASCALS, G_DU_M3,           G_DU_VOLTS,
    G_DU_AMPERES, G_DU_CELSIUS, G_DU_DEG_TRUE, G_DU_DEG_PER_MINUTE, G_DU_DEG_LATITUDE, G_DU_DEG_LONGITUDE};

double DATATYPE_dConvertUnitToUnit(double dValue, G_DATA_UNIT eFrom, G_DATA_UNIT eTo) {
  // The range tests come first because both values are used as table indexes. The 0.0 returned
  // here looks like a real zero to the caller; only the log tells them apart.
  if (eFrom < 0 || eFrom >= G_DATA_UNIT_COUNT || eTo < 0 || eTo >= G_DATA_UNIT_COUNT ||
      s_UnitTable[eFrom].eDimension != s_UnitTable[eTo].eDimension) {
    log_me("DATATYPE_dConvertDataToUnit: Incompatible unit conversion - returning 0.0");
    return 0.0;
  }
  const UNIT_ROW &f = s_UnitTable[eFrom];
  const UNIT_ROW &t = s_UnitTable[eTo];
  // Goes through the base unit: 212 Fahrenheit to Celsius is 212 * 0.5555556 - 17.777779, about
  // 100. Back again, (100 + 17.777779) / 0.5555556 gives about 212.
  return (dValue * static_cast<double>(f.fRatio) + static_cast<double>(f.fOffset) - static_cast<double>(t.fOffset)) /
         static_cast<double>(t.fRatio);
}

// The source unit comes from the descriptor, so pFrom must describe the value as it is stored.
double DATATYPE_dConvertDataToUnit(double dValue, const G_DATA_TYPE *pFrom, G_DATA_UNIT eTo) {
  return DATATYPE_dConvertUnitToUnit(dValue, pFrom->eDataUnit, eTo);
}

// The counterpart for storing: 10 feet for DT_DEPTH, which is kept in meters, becomes 3.048.
double DATATYPE_dConvertUnitToData(double dValue, G_DATA_UNIT eFrom, const G_DATA_TYPE *pTo) {
  return DATATYPE_dConvertUnitToUnit(dValue, eFrom, pTo->eDataUnit);
}

// ---- Standard descriptors ----

#define DT_SCALAR(name, format, size, unit) \
  const G_DATA_TYPE name = DATATYPE_Standard(#name, format, size, nullptr, unit)
// Builds the one-element list and the pointer descriptor around it. The element is named without
// its DT_ prefix, and the list is static because the descriptor keeps pointing to it.
#define DT_PTR_TO(elem)                                                         \
  static const G_DATA_TYPE *const s_##elem##_element[] = {&DT_##elem, nullptr}; \
  const G_DATA_TYPE DT_PTR_TO_##elem =                                          \
      DATATYPE_Standard("DT_PTR_TO_" #elem, G_DF_POINTER_TO_TYPE, sizeof(void *), s_##elem##_element)

// Has no wire width, so the standard hooks answer ERR_FORMAT when asked to encode or decode it.
DT_SCALAR(DT_DEFAULT, G_DF_UNDEFINED, 0, G_DU_NONE);
DT_SCALAR(DT_UNSIGNED64, G_DF_UNSIGNED64, 8, G_DU_NONE);
DT_SCALAR(DT_SIGNED64, G_DF_SIGNED64, 8, G_DU_NONE);
DT_SCALAR(DT_DOUBLE, G_DF_DOUBLE, 8, G_DU_NONE);
DT_SCALAR(DT_UNSIGNED32, G_DF_UNSIGNED32, 4, G_DU_NONE);
DT_SCALAR(DT_SIGNED32, G_DF_SIGNED32, 4, G_DU_NONE);
DT_SCALAR(DT_FLOAT, G_DF_FLOAT, 4, G_DU_NONE);
// Eight bytes in memory but four on the wire, so arrays of it are handled element by element.
DT_SCALAR(DT_POINTER, G_DF_VOID_POINTER, sizeof(void *), G_DU_NONE);
DT_SCALAR(DT_UNSIGNED16, G_DF_UNSIGNED16, 2, G_DU_NONE);
DT_SCALAR(DT_SIGNED16, G_DF_SIGNED16, 2, G_DU_NONE);
DT_SCALAR(DT_UNSIGNED8, G_DF_UNSIGNED8, 1, G_DU_NONE);
DT_SCALAR(DT_SIGNED8, G_DF_SIGNED8, 1, G_DU_NONE);
DT_SCALAR(DT_BOOLEAN, G_DF_BOOLEAN, 1, G_DU_NONE);
// The size of a text type is only that of the first block a decode allocates; the block is then
// resized to the text.
DT_SCALAR(DT_STRING, G_DF_STRING, 4, G_DU_NONE);
DT_SCALAR(DT_WSTRING, G_DF_WSTRING, 8, G_DU_NONE);
DT_SCALAR(DT_BUFFER, G_DF_BUFFER, sizeof(C_BUFFER), G_DU_NONE);
DT_PTR_TO(UNSIGNED64);
DT_PTR_TO(UNSIGNED32);
DT_PTR_TO(UNSIGNED16);
DT_PTR_TO(UNSIGNED8);
DT_PTR_TO(SIGNED64);
DT_PTR_TO(SIGNED32);
DT_PTR_TO(SIGNED16);
DT_PTR_TO(SIGNED8);
DT_PTR_TO(DOUBLE);
DT_PTR_TO(FLOAT);
DT_PTR_TO(POINTER);
DT_PTR_TO(BOOLEAN);
// The form in which text can be a struct member, since a bare string cannot be decoded in place.
DT_PTR_TO(STRING);
DT_PTR_TO(WSTRING);
DT_PTR_TO(BUFFER);
// From here on the descriptors add a unit to a plain scalar. The encoding is that of the scalar;
// the unit matters only to the conversion functions.
DT_SCALAR(DT_DISTANCE, G_DF_FLOAT, 4, G_DU_METERS);
DT_SCALAR(DT_DEPTH, G_DF_FLOAT, 4, G_DU_METERS);
DT_SCALAR(DT_ALTITUDE, G_DF_FLOAT, 4, G_DU_METERS);
DT_SCALAR(DT_SPEED, G_DF_FLOAT, 4, G_DU_MPS);
DT_SCALAR(DT_TIME, G_DF_FLOAT, 4, G_DU_SECONDS);
// Held as whole seconds in 32 bits, unlike DT_TIME, which is a float.
DT_SCALAR(DT_DATETIME, G_DF_UNSIGNED32, 4, G_DU_SECONDS);
DT_SCALAR(DT_PRESSURE, G_DF_FLOAT, 4, G_DU_HECTOPASCALS);
DT_SCALAR(DT_VOLUME, G_DF_FLOAT, 4, G_DU_M3);
DT_SCALAR(DT_POTENTIAL, G_DF_FLOAT, 4, G_DU_VOLTS);
DT_SCALAR(DT_CURRENT, G_DF_FLOAT, 4, G_DU_AMPERES);
DT_SCALAR(DT_TEMPERATURE, G_DF_FLOAT, 4, G_DU_CELSIUS);
DT_SCALAR(DT_HEADING, G_DF_FLOAT, 4, G_DU_DEG_TRUE);
DT_SCALAR(DT_MAGVAR, G_DF_FLOAT, 4, G_DU_DEG_TRUE);
DT_SCALAR(DT_RATEOFTURN, G_DF_FLOAT, 4, G_DU_DEG_PER_MINUTE);
DT_SCALAR(DT_LATITUDE, G_DF_FLOAT, 4, G_DU_DEG_LATITUDE);
DT_SCALAR(DT_LONGITUDE, G_DF_FLOAT, 4, G_DU_DEG_LONGITUDE);
