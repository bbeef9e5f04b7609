// The metadata section of a tiled photo container: a tag, a directory of
// keys and their values, at the offset the container header names. A
// section read from a card is checked against the file's length before any
// of its sizes reaches the allocator; a rewrite that would grow over what
// follows it in the file goes to the end instead.
#include <cstring>

#include "imagery/iit_tpg.h"
#include "runtime/h_memory.h"

namespace {

// Keeps a container's extra values in memory as a list of separately allocated keys and carries
// that list to and from the file. On disk the section is a 4-byte tag, a 4-byte count, one 16-byte
// entry per key (id, size, offset, count) and then the value bytes, with offsets counted from the
// section's start. ReadDirectory checks the entries for both directions: the reader then loads
// keys from them, and the rewrite learns how much room the old section takes. A key owns a heap
// block when its value is over 4 bytes, so keys leave the list through TpgKey_Release.
constexpr S32 kDirEntry = 16;
constexpr U32 kInline = 4;  // values of at most this many bytes live in the key
const char kTag[4] = {'0', '1', '0', '0'};

// Widened before multiplying: a size and count of 65536 each would wrap to 0 in 32 bits and pass
// for an inline value.
U64 Bytes(const TpgKey *k) { return U64{k->size} * k->count; }

const U8 *ValueBytes(const TpgKey *k) { return Bytes(k) > kInline ? k->value.block : k->value.inlineBytes; }

// Returns the first match. Nothing stops two keys from sharing an id, so a later duplicate is
// reached only once the earlier one is removed.
S32 Find(const TpgMetadataSection *s, U32 id) {
  for (S32 i = 0; i < s->count; ++i) {
    if (s->keys[i]->id == id) return i;
  }
  return -1;
}

void Put32(U8 *p, U32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<U8>(v >> (8 * i));
}

long FileLength(FILE *f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  return std::ftell(f);
}

bool ReadAt(FILE *f, U64 at, U8 *dst, size_t n) {
  return at <= 0x7FFFFFFF && std::fseek(f, static_cast<long>(at), SEEK_SET) == 0 && std::fread(dst, 1, n, f) == n;
}

// The section's directory at M: false when it is not one this reader takes.
// end: the furthest byte of the section, counted from M.
S32 ReadDirectory(FILE *f, U32 M, long length, U32 *n, U8 **dir, U64 *end) {
  U8 head[8];
  if (static_cast<U64>(M) + 8 > static_cast<U64>(length) || !ReadAt(f, M, head, sizeof head)) return -11;
  // Compared byte by byte, so a tag that sorts after this one is accepted too and only an earlier
  // one is refused.
  if (std::memcmp(head, kTag, 4) < 0) return -9;
  const U8 *p = head + 4;
  *n = iitReadLong(&p);
  if (*n > TPG_MAX_KEYS || M + 8 + U64{*n} * kDirEntry > static_cast<U64>(length)) return -11;
  *dir = nullptr;
  *end = 8 + U64{*n} * kDirEntry;
  if (*n == 0) return 0;
  *dir = static_cast<U8 *>(H_MEMORY_pvMallocNoWait(*n * kDirEntry));
  if (*dir == nullptr) return -1;
  if (!ReadAt(f, U64{M} + 8, *dir, *n * kDirEntry)) {
    H_MEMORY_vFree(*dir);
    *dir = nullptr;
    return -11;
  }
  const U8 *q = *dir;
  for (U32 i = 0; i < *n; ++i) {
    iitReadLong(&q);
    const U32 size = iitReadLong(&q), offset = iitReadLong(&q), count = iitReadLong(&q);
    // Computed in 64 bits, where even the largest fields cannot wrap. With offset 40, size 2 and
    // count 5 the value stops at 50, and end is raised to 50 if it was lower.
    const U64 stop = U64{offset} + U64{size} * count;
    if (U64{M} + stop > static_cast<U64>(length)) {
      H_MEMORY_vFree(*dir);
      *dir = nullptr;
      return -11;
    }
    if (stop > *end) *end = stop;
  }
  // The caller now owns the directory and must free it.
  return 0;
}

}  // namespace

// Copies src into the key. A key passed as existing is overwritten without freeing a block it
// held, so release that first. With a null src the value stays zeroed, and TpgKey_Load relies on
// this to fill it in itself.
TpgKey *TpgKey_New(U32 id, U32 size, U32 count, const void *src, TpgKey *existing) {
  TpgKey *k = existing;
  if (k == nullptr) {
    k = static_cast<TpgKey *>(H_MEMORY_pvMallocNoWait(sizeof(TpgKey)));
    if (k == nullptr) return nullptr;
  }
  k->id = id;
  k->size = size;
  k->count = count;
  std::memset(&k->value, 0, sizeof k->value);
  const U64 bytes = Bytes(k);
  if (src != nullptr && bytes > kInline) {
    k->value.block = bytes <= UINT32_MAX ? static_cast<U8 *>(H_MEMORY_pvMallocNoWait(static_cast<U32>(bytes))) : nullptr;
    if (k->value.block == nullptr) {
      // Only a key allocated here is freed; one supplied by the caller stays the caller's.
      if (existing == nullptr) H_MEMORY_vFree(k);
      return nullptr;
    }
    std::memcpy(k->value.block, src, bytes);
  } else if (src != nullptr && bytes > 0) {
    std::memcpy(k->value.inlineBytes, src, bytes);
  }
  return k;
}

// Reads from the current file position, so the caller must seek to the value first.
TpgKey *TpgKey_Load(U32 id, U32 size, U32 count, FILE *f, TpgKey *existing) {
  TpgKey *k = TpgKey_New(id, size, count, nullptr, existing);
  if (k == nullptr) return nullptr;
  const U64 bytes = Bytes(k);
  if (bytes > kInline) {
    k->value.block = bytes <= UINT32_MAX ? static_cast<U8 *>(H_MEMORY_pvMallocNoWait(static_cast<U32>(bytes))) : nullptr;
    if (k->value.block == nullptr) {
      if (existing == nullptr) H_MEMORY_vFree(k);
      return nullptr;
    }
    // Cleared first so that a short read leaves zeros in the tail, not stray heap bytes.
    std::memset(k->value.block, 0, bytes);
    (void)std::fread(k->value.block, 1, bytes, f);
  } else if (bytes > 0) {
    (void)std::fread(k->value.inlineBytes, 1, bytes, f);
  }
  return k;
}

// Flag 1 frees the block and flag 2 the key itself, so 3 drops both. Clearing the value keeps a
// later release of a surviving key from freeing the block twice.
void TpgKey_Release(TpgKey *key, U32 flags) {
  if (key == nullptr) return;
  if ((flags & 1) != 0 && Bytes(key) > kInline && key->value.block != nullptr) H_MEMORY_vFree(key->value.block);
  std::memset(&key->value, 0, sizeof key->value);
  if ((flags & 2) != 0) H_MEMORY_vFree(key);
}

void TpgMetadata_InitMetadataSection(TpgMetadataSection *s) { s->count = 0; }

S32 TpgMetadata_GetKeyCount(const TpgMetadataSection *s) { return s->count; }

S32 TpgMetadata_GetKeyInfo(const TpgMetadataSection *s, U32 id, U32 *size, U32 *count) {
  const S32 i = Find(s, id);
  if (i < 0) return -14;
  *size = s->keys[i]->size;
  *count = s->keys[i]->count;
  return 0;
}

S32 TpgMetadata_GetValue(const TpgMetadataSection *s, U32 id, U32 first, U32 count, void *dst) {
  const S32 i = Find(s, id);
  if (i < 0) return -14;
  const TpgKey *k = s->keys[i];
  // first and count are elements, not bytes. For a key of five 2-byte elements, first 3 and count
  // 2 copies 4 bytes from byte 6, while first 4 and count 2 is refused.
  if (U64{first} + count > k->count) return -14;
  if (k->size > 0 && count > 0) std::memcpy(dst, ValueBytes(k) + U64{first} * k->size, U64{count} * k->size);
  return 0;
}

S32 TpgMetadata_AddValue(TpgMetadataSection *s, U32 id, U32 size, U32 count, const void *src) {
  if (s->count >= TPG_MAX_KEYS) return -14;
  TpgKey *k = TpgKey_New(id, size, count, src, nullptr);
  if (k == nullptr) return -1;
  s->keys[s->count++] = k;
  return 0;
}

S32 TpgMetadata_RemoveValue(TpgMetadataSection *s, U32 id) {
  const S32 i = Find(s, id);
  if (i < 0) return -14;
  TpgKey_Release(s->keys[i], 3);
  // Closing the gap keeps the remaining keys in order, which is also the order they are written
  // in.
  for (S32 j = i; j + 1 < s->count; ++j) s->keys[j] = s->keys[j + 1];
  --s->count;
  return 0;
}

void TpgMetadata_RemoveAllValues(TpgMetadataSection *s) {
  for (S32 i = 0; i < s->count; ++i) TpgKey_Release(s->keys[i], 3);
  s->count = 0;
}

void TpgMetadata_ReleaseMetadataSection(TpgMetadataSection *s) { TpgMetadata_RemoveAllValues(s); }

S32 TpgMetadata_Read(FILE *f, TpgMetadataSection *s) {
  // Keys already in the section are forgotten here, not freed, so it must be empty on entry.
  s->count = 0;
  U8 header[TPG_HEADER_SIZE];
  if (!ReadAt(f, 0, header, sizeof header)) return -11;
  TpgHeader h;
  TpgParseHeader(header, &h);
  const U32 M = static_cast<U32>(h.metadataOffset);
  if (M == 0) return 0;
  const long length = FileLength(f);
  U32 n = 0;
  U8 *dir = nullptr;
  U64 end = 0;
  S32 e = ReadDirectory(f, M, length, &n, &dir, &end);
  const U8 *q = dir;
  for (U32 i = 0; i < n && e == 0; ++i) {
    const U32 id = iitReadLong(&q), size = iitReadLong(&q), offset = iitReadLong(&q), count = iitReadLong(&q);
    if (std::fseek(f, static_cast<long>(U64{M} + offset), SEEK_SET) != 0) {
      e = -11;
      break;
    }
    TpgKey *k = TpgKey_Load(id, size, count, f, nullptr);
    if (k == nullptr) {
      e = -1;
      break;
    }
    // Needs no bound check, because ReadDirectory has refused more than TPG_MAX_KEYS entries.
    s->keys[s->count++] = k;
  }
  if (dir != nullptr) H_MEMORY_vFree(dir);
  // A failure part way leaves an empty section, never a partly loaded one.
  if (e != 0) TpgMetadata_RemoveAllValues(s);
  return e;
}

S32 TpgMetadata_Write(FILE *f, TpgMetadataSection *s) {
  U8 header[TPG_HEADER_SIZE];
  if (!ReadAt(f, 0, header, sizeof header)) return -1;
  TpgHeader h;
  TpgParseHeader(header, &h);
  U32 M = static_cast<U32>(h.metadataOffset);
  const long length = FileLength(f);
  if (length < 0) return -1;
  U64 size = 8 + U64{static_cast<U32>(s->count)} * kDirEntry;
  for (S32 i = 0; i < s->count; ++i) size += Bytes(s->keys[i]);
  bool bAppend = M == 0;
  if (!bAppend) {
    // In place when the new section fits where the old one was or nothing
    // follows it; else the old bytes stay and the section moves to the end.
    U32 n = 0;
    U8 *dir = nullptr;
    U64 end = 0;
    const bool bOld = ReadDirectory(f, M, length, &n, &dir, &end) == 0;
    if (dir != nullptr) H_MEMORY_vFree(dir);
    // If the old section ends at 100 and more data follows, a new one of 80 bytes is written in
    // place and one of 120 is appended. An old section that cannot be read has no known extent, so
    // it is left alone.
    bAppend = !bOld || (size > end && U64{M} + end < static_cast<U64>(length));
  }
  if (bAppend) M = static_cast<U32>(length);
  const U32 dirBytes = static_cast<U32>(s->count) * kDirEntry;
  U8 *dir = dirBytes > 0 ? static_cast<U8 *>(H_MEMORY_pvMallocNoWait(dirBytes)) : nullptr;
  if (dirBytes > 0 && dir == nullptr) return -1;
  U8 head[8];
  std::memcpy(head, kTag, 4);
  Put32(head + 4, static_cast<U32>(s->count));
  std::fseek(f, static_cast<long>(M), SEEK_SET);
  std::fwrite(head, 1, sizeof head, f);
  // Zeros hold the directory's place so that the values land right behind it; the real entries are
  // written over them once the offsets are known.
  if (dirBytes > 0) {
    std::memset(dir, 0, dirBytes);
    std::fwrite(dir, 1, dirBytes, f);
  }
  // For values of 2 and 10 bytes the directory takes 32 bytes, so they get offsets 40 and 42.
  // Inline values are written out here as well.
  U32 offset = 8 + dirBytes;
  for (S32 i = 0; i < s->count; ++i) {
    const TpgKey *k = s->keys[i];
    U8 *e = dir + i * kDirEntry;
    Put32(e, k->id);
    Put32(e + 4, k->size);
    Put32(e + 8, offset);
    Put32(e + 12, k->count);
    const U64 bytes = Bytes(k);
    if (bytes > 0) std::fwrite(ValueBytes(k), 1, bytes, f);
    offset += static_cast<U32>(bytes);
  }
  if (dirBytes > 0) {
    std::fseek(f, static_cast<long>(M) + 8, SEEK_SET);
    std::fwrite(dir, 1, dirBytes, f);
    H_MEMORY_vFree(dir);
  }
  if (bAppend) {
    // Byte 48 is the metadata offset, after the 8-byte signature and ten 4-byte fields. It is
    // rewritten only after the section has been written.
    Put32(header + 48, M);
    std::fseek(f, 0, SEEK_SET);
    std::fwrite(header, 1, sizeof header, f);
  }
  std::fflush(f);
  return 0;
}
