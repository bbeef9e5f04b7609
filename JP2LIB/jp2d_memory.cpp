// The memory manager: every block comes from the caller's malloc callback with
// an 8-byte header in front, and goes back through its free callback.
#include <cstring>

#include "jp2_internal.h"
#include "runtime/h_memory.h"

namespace {
// The same 8 bytes are added in JP2_Memory_Alloc and taken off in JP2_Memory_Free, so the two must
// change together.
constexpr S64 HEADER = 8;

void *program_malloc(S32 size, void *) { return H_MEMORY_pvMalloc(static_cast<U32>(size)); }
S32 program_free(void *ptr, void *) {
  H_MEMORY_vFree(ptr);
  return 0;
}
}  // namespace

S32 JP2_Memory_New(JP2_Memory **mem, JP2_Callback_Malloc m, void *mp, JP2_Callback_Free f, void *fp) {
  *mem = nullptr;
  if (!m) {
    m = program_malloc;
    mp = nullptr;
  }
  if (!f) {
    f = program_free;
    fp = nullptr;
  }
  // The record itself comes straight from the callback, without the header, which is why
  // JP2_Memory_Delete hands it to the free callback unshifted.
  auto *rec = static_cast<JP2_Memory *>(m(static_cast<S32>(sizeof(JP2_Memory)), mp));
  if (!rec) return JP2_ERR_MEMORY;
  *rec = JP2_Memory{m, mp, f, fp, 1};
  *mem = rec;
  return JP2_OK;
}

void JP2_Memory_Add_Ref(JP2_Memory *mem) { ++mem->refs; }

S32 JP2_Memory_Delete(JP2_Memory **mem) {
  JP2_Memory *rec = *mem;
  if (!rec) return JP2_OK;
  if (--rec->refs > 0) return JP2_OK;
  *mem = nullptr;
  // Callback and parameter are copied out first because the call releases the record that holds
  // them.
  JP2_Callback_Free f = rec->free_cb;
  void *fp = rec->free_param;
  return f(rec, fp);
}

U32 JP2_Memory_Align(U32 size) { return (size + 3u) & ~3u; }

void *JP2_Memory_Alloc(JP2_Memory *mem, S64 size) {
  // The sum must fit the callback's S32 size, so the largest request is 0x7FFFFFF7 bytes.
  if (size <= 0 || size > 0x7FFFFFFF - HEADER) return nullptr;
  auto *block = static_cast<U8 *>(mem->malloc_cb(static_cast<S32>(size + HEADER), mem->malloc_param));
  if (!block) return nullptr;
  std::memset(block, 0, static_cast<size_t>(size + HEADER));
  return block + HEADER;
}

S32 JP2_Memory_Free(JP2_Memory *mem, void *ptr_of_ptr) {
  void **slot = static_cast<void **>(ptr_of_ptr);
  if (!*slot) return JP2_OK;
  U8 *block = static_cast<U8 *>(*slot) - HEADER;
  *slot = nullptr;
  return mem->free_cb(block, mem->free_param);
}

void *JP2_Memory_Realloc(JP2_Memory *mem, void *old, S64 old_size, S64 new_size) {
  // A new size not above the old returns null and leaves the old block alone. Past this test the
  // old block is freed, even when the new one cannot be had.
  if (new_size <= old_size) return nullptr;
  void *fresh = JP2_Memory_Alloc(mem, new_size);
  if (fresh && old) std::memcpy(fresh, old, static_cast<size_t>(old_size));
  JP2_Memory_Free(mem, &old);
  return fresh;
}
