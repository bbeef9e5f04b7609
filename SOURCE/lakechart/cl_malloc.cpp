// First-fit allocator over the block the application lends (ClSetHeap). The
// header is one 8-byte unit on every host: the link to the next free block
// is kept as a unit index into the block (a pointer would not fit beside the
// size on a 64-bit PC). The list's closing header `base` lies outside the
// block and has the index kBase.
#include "lakechart/cl_malloc.h"

#include <cstdint>

#include "LSVC/l_utils.h"
#include "runtime/u_reset.h"

namespace {

struct Header {
  U32 next;  // unit index of the next free block, kBase for base
  U32 size;  // units, header included
};
static_assert(sizeof(Header) == 8, "one header is one unit");

constexpr U32 kBase = 0xFFFFFFFFu;
constexpr size_t kUnit = sizeof(Header);

Header *heap = nullptr;  // the block (heapStart)
U8 *heapEnd = nullptr;   // one past its last byte
U32 heapSize = 0;        // units
U32 freep = kBase;       // where the next search starts
bool freepSet = false;   // false before first use
Header base = {kBase, 0};
U32 unNumAllocUnits = 0;

Header *At(U32 index) { return index == kBase ? &base : heap + index; }

bool Valid(U32 index) { return index == kBase || index < heapSize; }

[[noreturn]] void Fatal(U32 line, const char *text) {
  ERROR_error("ClMalloc", line, text);
  U_RESET_vReset();
}

void InitList() {
  if (!freepSet) {
    base.next = kBase;
    base.size = 0;
    freep = kBase;
    freepSet = true;
  }
}

// Releases the block of units at index into the address-ordered free list,
// merging it with its free neighbours.
void Release(U32 bp) {
  Header *b = At(bp);
  U32 q = freep;
  // Walk to q < bp < q->next, or to the wrap-around point (base has the
  // highest index, kBase, so it is always a wrap point).
  for (U32 steps = 0;; ++steps) {
    if (steps > heapSize + 1 || !Valid(q) || !Valid(At(q)->next)) Fatal(__LINE__, "invalid ptr free list");
    const U32 n = At(q)->next;
    if (q == bp) return;  // already free
    if (q < bp && bp < n) break;
    if (q >= n && (bp > q || bp < n)) break;
    q = n;
  }
  Header *qh = At(q);
  const U32 n = qh->next;
  if (n != kBase && bp + b->size == n) {
    b->size += At(n)->size;
    b->next = At(n)->next;
  } else {
    b->next = n;
  }
  if (q != kBase && q + qh->size == bp) {
    qh->size += b->size;
    qh->next = b->next;
  } else {
    qh->next = bp;
  }
  freep = q;
}

}  // namespace

void (*g_pfnClEntryHook)(const char *pcEntry) = nullptr;

int ClSetHeap(void *pBlock, U32 u32Length) {
  CL_ENTRY();
  if (pBlock == nullptr || u32Length < 16 || heap != nullptr) return 0;
  // The block is the caller's; a misaligned start loses the bytes before the
  // first unit boundary.
  const uintptr_t addr = reinterpret_cast<uintptr_t>(pBlock);
  const uintptr_t aligned = (addr + kUnit - 1) & ~static_cast<uintptr_t>(kUnit - 1);
  const U32 lost = static_cast<U32>(aligned - addr);
  if (u32Length - lost < 16) return 0;
  heap = reinterpret_cast<Header *>(aligned);
  heapSize = (u32Length - lost) / kUnit;
  heapEnd = reinterpret_cast<U8 *>(heap) + static_cast<size_t>(heapSize) * kUnit;
  freepSet = false;
  InitList();
  heap[0].size = heapSize;
  heap[0].next = kBase;
  Release(0);
  unNumAllocUnits = 0;
  return 1;
}

int ClReleaseHeap(void **ppBlock) {
  CL_ENTRY();
  if (ppBlock != nullptr) *ppBlock = heap;
  base.next = kBase;
  base.size = 0;
  freep = kBase;
  freepSet = true;
  heap = nullptr;
  heapEnd = nullptr;
  heapSize = 0;
  unNumAllocUnits = 0;
  return 1;
}

long ClFreeMemorySize(void) {
  return (static_cast<long>(heapSize) - static_cast<long>(unNumAllocUnits) - 1) * static_cast<long>(kUnit);
}

int cl_chkmalloc(size_t n) { return (n + 7) / kUnit + 1 <= heapSize ? 1 : 0; }

void *cl_malloc(size_t n) {
  if (heap == nullptr) Fatal(__LINE__, "Heap ptr is NULL");
  if (n == 0) Fatal(__LINE__, "request 0 bytes");
  const size_t units = (n + 7) / kUnit + 1;
  if (units > heapSize) return nullptr;
  const U32 u = static_cast<U32>(units);
  InitList();
  U32 prev = freep;
  U32 steps = 0;
  for (U32 p = At(prev)->next;; prev = p, p = At(p)->next) {
    if (!Valid(p) || ++steps > heapSize + 2) {
      ClDumpFreeList();
      Fatal(__LINE__, "null ptr in free list");
    }
    Header *ph = At(p);
    if (ph->size >= u && p != kBase) {
      U32 block = p;
      if (ph->size == u) {
        At(prev)->next = ph->next;
      } else {
        if (ph->size > heapSize - p) {
          ClDumpFreeList();
          Fatal(__LINE__, "invalid ptr free list");
        }
        ph->size -= u;
        block = p + ph->size;
        heap[block].size = u;
      }
      freep = prev;
      unNumAllocUnits += u;
      return heap + block + 1;
    }
    if (p == freep) {
      // No free block is large enough: the caller takes its "does not fit"
      // path; the layout shows why.
      log_me("ClMalloc: no room for %zu bytes", n);
      ClDumpFreeList();
      return nullptr;
    }
  }
}

void cl_free(void *p) {
  if (heap == nullptr) Fatal(__LINE__, "Heap ptr is NULL");
  if (p == nullptr) Fatal(__LINE__, "ptr is NULL");
  const U8 *bytes = static_cast<const U8 *>(p);
  const U8 *start = reinterpret_cast<const U8 *>(heap);
  if (bytes < start + kUnit || bytes >= heapEnd || (bytes - start) % kUnit != 0) Fatal(__LINE__, "invalid ptr free list");
  const U32 bp = static_cast<U32>((bytes - start) / kUnit) - 1;
  const U32 size = heap[bp].size;
  if (size == 0 || size > heapSize - bp) Fatal(__LINE__, "invalid ptr free list");
  InitList();
  unNumAllocUnits -= size <= unNumAllocUnits ? size : unNumAllocUnits;
  Release(bp);
}

void ClDumpFreeList(void) {
  if (heap == nullptr) {
    log_me("Heap does not exist.");
    return;
  }
  log_me("Header Size: %ld", static_cast<long>(kUnit));
  log_me("Heap Size: %ld units\t%ld bytes", static_cast<long>(heapSize), static_cast<long>(heapSize) * 8);
  log_me("Heap Start: %p", static_cast<void *>(heap));
  log_me("Heap End: %p", static_cast<void *>(heapEnd - 1));
  log_me("cl_malloc Search Start:\t%p", static_cast<void *>(At(At(freep)->next)));
  log_me("cl_malloc Search End:\t%p", static_cast<void *>(At(freep)));
  log_me("Free List\n----------\n");
  long index = 1;
  for (U32 b = base.next; b != kBase; b = At(b)->next, ++index) {
    if (b >= heapSize) {
      log_me("Free list pointer is INVALID - %p", static_cast<void *>(heap + b));
      return;
    }
    if (index > static_cast<long>(heapSize)) {
      log_me("Free list pointer is INVALID - %p", static_cast<void *>(heap + b));
      return;
    }
    const Header *h = heap + b;
    log_me("Index:%ld \tStart:%p \tLast:%ld \tsize:%ld \tbytes:%ld \tNext:%p", index, static_cast<const void *>(h),
           static_cast<long>(reinterpret_cast<uintptr_t>(h) + h->size * kUnit - 1), static_cast<long>(h->size),
           static_cast<long>(h->size) * 8, static_cast<void *>(At(h->next)));
  }
}
