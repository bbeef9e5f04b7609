// Service directories: an array of owned texts in insertion order, grown by
// 32 slots, with substring filters and set differences that always deep-copy.
#include "network/u_service_directory.h"

#include <cstdarg>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "runtime/h_memory.h"
#include "util/u_utils.h"

// Keeps lists of text entries that callers build, query, filter and free, plus one shared list
// guarded by a mutex. A text accepted by the add call belongs to the directory from then on, and
// freeing the directory frees it. Filters and differences build a fresh directory through the same
// create and add calls, so the caller frees the result separately from its source. The shared list
// is reached by an obtain and release pair: a non-null obtain leaves the mutex locked until the
// release, and setting a new list frees the old one under that mutex.
struct tag_ServiceDirectoryType {
  U32 u32Allocated;
  U32 u32Used;
  char **pValueArray;
};
typedef ServiceDirectoryType RealServiceDirectoryType;

namespace {

constexpr U32 GROW_STEP = 32;

ServiceDirectoryType *pGlobalServiceDirectory = nullptr;

// The match is a case-sensitive substring found anywhere in an entry: "gps" finds "my-gps-1" but
// not "GPS".
ServiceDirectoryType *s_pCopyMatching(const ServiceDirectoryType *d, const char *pcMatch) {
  if (d == nullptr || pcMatch == nullptr) return nullptr;
  ServiceDirectoryType *out = U_SERVICE_DIRECTORY_pNew();
  if (out == nullptr) return nullptr;
  for (U32 i = 0; i < d->u32Used; ++i) {
    if (std::strstr(d->pValueArray[i], pcMatch) != nullptr) {
      U_SERVICE_DIRECTORY_bAddElement(out, U_UTILS_strdup(d->pValueArray[i]));
    }
  }
  // No match yields null, not an empty directory, so a caller cannot tell it from a null argument.
  if (out->u32Used == 0) {
    U_SERVICE_DIRECTORY_vFree(out);
    return nullptr;
  }
  return out;
}

}  // namespace

ServiceDirectoryType *U_SERVICE_DIRECTORY_pNew(void) {
  auto *d = static_cast<ServiceDirectoryType *>(H_MEMORY_pvMallocNoWait(sizeof(ServiceDirectoryType)));
  if (d != nullptr) *d = ServiceDirectoryType{0, 0, nullptr};
  return d;
}

BOOLEAN U_SERVICE_DIRECTORY_vFree(ServiceDirectoryType *pDirectory) {
  if (pDirectory == nullptr) return FALSE;
  for (U32 i = 0; i < pDirectory->u32Used; ++i) H_MEMORY_vFree(pDirectory->pValueArray[i]);
  H_MEMORY_vFree(pDirectory->pValueArray);
  H_MEMORY_vFree(pDirectory);
  return TRUE;
}

// Stores the pointer itself, so the text must come from a heap that H_MEMORY_vFree can release. On
// FALSE the text still belongs to the caller.
BOOLEAN U_SERVICE_DIRECTORY_bAddElement(ServiceDirectoryType *pDirectory, char *pcElement) {
  if (pDirectory == nullptr || pcElement == nullptr) return FALSE;
  // Also true for a new directory, where both counts are 0: the first add makes room for 32 and
  // the 33rd for 64.
  if (pDirectory->u32Used == pDirectory->u32Allocated) {
    pDirectory->u32Allocated = pDirectory->u32Used + GROW_STEP;
    pDirectory->pValueArray = static_cast<char **>(
        H_MEMORY_pvRealloc(pDirectory->pValueArray, pDirectory->u32Allocated * static_cast<U32>(sizeof(char *))));
  }
  pDirectory->pValueArray[pDirectory->u32Used++] = pcElement;
  return TRUE;
}

BOOLEAN U_SERVICE_DIRECTORY_bRemoveElement(ServiceDirectoryType *, const char *) { return FALSE; }

U32 U_SERVICE_DIRECTORY_u32GetNumberOfItems(const ServiceDirectoryType *pDirectory) {
  return pDirectory == nullptr ? 0 : pDirectory->u32Used;
}

// Hands out the stored pointer, not a copy: the caller must not free it or use it after the
// directory is freed.
char *U_SERVICE_DIRECTORY_u32GetItem(const ServiceDirectoryType *pDirectory, U32 u32Index) {
  return (pDirectory == nullptr || u32Index >= pDirectory->u32Used) ? nullptr : pDirectory->pValueArray[u32Index];
}

// Compares whole texts, unlike the substring search of the filters.
BOOLEAN U_SERVICE_DIRECTORY_pcContainsItem(const ServiceDirectoryType *pDirectory, const char *pcItem) {
  if (pDirectory == nullptr || pcItem == nullptr) return FALSE;
  for (U32 i = 0; i < pDirectory->u32Used; ++i) {
    if (std::strcmp(pDirectory->pValueArray[i], pcItem) == 0) return TRUE;
  }
  return FALSE;
}

ServiceDirectoryType *U_SERVICE_DIRECTORY_pcFindElementsMatchingAttribute(const ServiceDirectoryType *pDirectory,
                                                                          const char *pcMatchAttribute) {
  return s_pCopyMatching(pDirectory, pcMatchAttribute);
}

// An entry must contain all the attributes. The argument list has to end with a null char pointer,
// because that is what stops the loop.
ServiceDirectoryType *U_SERVICE_DIRECTORY_pcFindElementsMatchingAttributes(const ServiceDirectoryType *pDirectory,
                                                                           const char *pcAttribute, ...) {
  if (pDirectory == nullptr || pcAttribute == nullptr) return nullptr;
  va_list ap;
  va_start(ap, pcAttribute);
  ServiceDirectoryType *result = s_pCopyMatching(pDirectory, pcAttribute);
  for (const char *next = va_arg(ap, const char *); result != nullptr && next != nullptr;
       next = va_arg(ap, const char *)) {
    // The narrower copy is made before the old result is freed, since it reads the old result's
    // texts. With "a b" and "a c", the attributes "a" and "c" give both entries first, then "a c"
    // alone.
    ServiceDirectoryType *narrower = s_pCopyMatching(result, next);
    U_SERVICE_DIRECTORY_vFree(result);
    result = narrower;
  }
  va_end(ap);
  return result;
}

// Entries of A are tested one by one, so duplicates survive: {x, y, y} minus {x} gives {y, y}. An
// empty difference is an empty directory, not null as with the filters.
ServiceDirectoryType *U_SERVICE_DIRECTORY_pcSetDifference(const ServiceDirectoryType *pDirectoryA,
                                                          const ServiceDirectoryType *pDirectoryB) {
  if (pDirectoryA == nullptr || pDirectoryB == nullptr) return nullptr;
  ServiceDirectoryType *out = U_SERVICE_DIRECTORY_pNew();
  if (out == nullptr) return nullptr;
  for (U32 i = 0; i < pDirectoryA->u32Used; ++i) {
    if (!U_SERVICE_DIRECTORY_pcContainsItem(pDirectoryB, pDirectoryA->pValueArray[i])) {
      U_SERVICE_DIRECTORY_bAddElement(out, U_UTILS_strdup(pDirectoryA->pValueArray[i]));
    }
  }
  return out;
}

void U_SERVICE_DIRECTORY_vPrint(const ServiceDirectoryType *pDirectory) {
  const RealServiceDirectoryType *pRealDirectory = pDirectory;
  // The array stays null until the first add, so a new directory is reported as empty too.
  if (pRealDirectory == nullptr || pRealDirectory->pValueArray == nullptr) {
    log_me("pRealDirectory is EMPTY!\n");
    return;
  }
  for (U32 i = 0; i < pRealDirectory->u32Used; ++i) {
    log_me("pRealDirectory->pValueArray[%d] = %s\n", static_cast<int>(i), pRealDirectory->pValueArray[i]);
  }
}

ServiceDirectoryType *U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory(void) {
  L_MUTEX_LockWait(RES_GLOBAL_SERVICE_DIRECTORY);
  if (pGlobalServiceDirectory == nullptr) {
    // With nothing to hand out the mutex is given back here, so the release call must follow a
    // non-null result only.
    L_MUTEX_Unlock(RES_GLOBAL_SERVICE_DIRECTORY);
    return nullptr;
  }
  return pGlobalServiceDirectory;
}

// The argument is ignored; what counts is that the caller holds the mutex from a successful
// obtain.
void U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(ServiceDirectoryType *) {
  L_MUTEX_Unlock(RES_GLOBAL_SERVICE_DIRECTORY);
}

// Takes ownership of pDirectory. The old list is freed inside the lock, so nobody who obtained it
// can still be reading it; passing null just clears it.
BOOLEAN U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(ServiceDirectoryType *pDirectory) {
  L_MUTEX_LockWait(RES_GLOBAL_SERVICE_DIRECTORY);
  U_SERVICE_DIRECTORY_vFree(pGlobalServiceDirectory);
  pGlobalServiceDirectory = pDirectory;
  L_MUTEX_Unlock(RES_GLOBAL_SERVICE_DIRECTORY);
  return TRUE;
}
