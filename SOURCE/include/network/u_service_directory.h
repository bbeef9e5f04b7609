// Service directories: small sets of texts, one per service known to the
// unit (in the service-location client each is the attribute list of one
// service). Filters by substring and set differences answer what the unit
// needs to know about the network; the one global directory that the client
// publishes is read by other tasks between obtain and release (lock 81).
#pragma once

#include "LSVC/l_svc.h"
#include "types.h"

constexpr RESOURCE RES_GLOBAL_SERVICE_DIRECTORY = 81;

struct tag_ServiceDirectoryType;
typedef struct tag_ServiceDirectoryType ServiceDirectoryType;  // opaque

// Every operation takes NULL for a directory without harm.
ServiceDirectoryType *U_SERVICE_DIRECTORY_pNew(void);
BOOLEAN U_SERVICE_DIRECTORY_vFree(ServiceDirectoryType *pDirectory);
// Appends the item; the directory owns it from then on (a block of the program allocator).
BOOLEAN U_SERVICE_DIRECTORY_bAddElement(ServiceDirectoryType *pDirectory, char *pcElement);
// No user: does nothing.
BOOLEAN U_SERVICE_DIRECTORY_bRemoveElement(ServiceDirectoryType *pDirectory, const char *pcElement);
U32 U_SERVICE_DIRECTORY_u32GetNumberOfItems(const ServiceDirectoryType *pDirectory);
// The item itself (not a copy); NULL past the end.
char *U_SERVICE_DIRECTORY_u32GetItem(const ServiceDirectoryType *pDirectory, U32 u32Index);
BOOLEAN U_SERVICE_DIRECTORY_pcContainsItem(const ServiceDirectoryType *pDirectory, const char *pcItem);
// New directories of copies, owned by the caller; NULL when nothing matches.
ServiceDirectoryType *U_SERVICE_DIRECTORY_pcFindElementsMatchingAttribute(const ServiceDirectoryType *pDirectory,
                                                                          const char *pcMatchAttribute);
// Every one of the substrings; the list ends with NULL.
ServiceDirectoryType *U_SERVICE_DIRECTORY_pcFindElementsMatchingAttributes(const ServiceDirectoryType *pDirectory,
                                                                           const char *pcAttribute, ...);
// Copies of the items of A that equal no item of B, in A's order; NULL when
// either is NULL.
ServiceDirectoryType *U_SERVICE_DIRECTORY_pcSetDifference(const ServiceDirectoryType *pDirectoryA,
                                                          const ServiceDirectoryType *pDirectoryB);
void U_SERVICE_DIRECTORY_vPrint(const ServiceDirectoryType *pDirectory);

// The global directory: obtain takes lock 81 and returns it, or returns NULL
// holding nothing when there is none; release only after a directory came.
ServiceDirectoryType *U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory(void);
void U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(ServiceDirectoryType *pDirectory);
// Frees the current one under the lock and installs this one (NULL = none).
BOOLEAN U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(ServiceDirectoryType *pDirectory);
