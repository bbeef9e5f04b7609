// Navigation data received from a PC. The records are collected in a spool
// file of the data directory first: a transfer the PC cancels or the link
// gives up must not cost the unit the data it had, so the store is replaced
// only after the transfer has ended normally.
#include <cstdio>
#include <string>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "nav/t_nav_data_link.h"
#include "nav/t_nav_twr.h"
#include "runtime/h_memory.h"

namespace {

U8 *s_pu8SaveBuffer = nullptr;
NAV_DATA_REASSEMBLY s_tSave{nullptr, 0, 0};
FILE *s_pSpool = nullptr;
U32 s_u32Spooled = 0;
bool s_bSpoolFailed = false;
bool s_bCommitted = false;

std::string sSpoolPath() { return std::string(L_UTILS_cpGetPathnamePtr()) + "/navlink.tmp"; }

void vSpool(U8 *pu8Record, U32 u32Length, void * /*pParam*/) {
  if (s_pSpool == nullptr || s_bSpoolFailed) return;
  if (std::fwrite(&u32Length, sizeof u32Length, 1, s_pSpool) != 1 ||
      std::fwrite(pu8Record, u32Length, 1, s_pSpool) != 1) {
    log_me("PC link: navigation records could not be kept aside; the transfer will change nothing");
    s_bSpoolFailed = true;
    return;
  }
  ++s_u32Spooled;
}

// One spooled record into the store: to host order, to the current layout,
// and back to the form the store takes.
void vStore(U8 *pu8Record, U32 u32Length, U8 *pu8Converted) {
  if (T_NAV_DATA_bRecordToHost(pu8Record, u32Length) == FALSE) return;
  auto *pHeader = reinterpret_cast<NAV_DATA_STRUCTURE_HEADER *>(pu8Converted);
  const S32 nSize =
      T_NAV_DATA_nConvertRecord(pHeader, pu8Converted + NAV_DATA_HEADER_SIZE, pu8Record, static_cast<S32>(u32Length));
  if (nSize < 0) return;
  const U32 u32Stored = nSize == 0 ? NAV_DATA_TRACK_RECORD_SIZE : static_cast<U32>(nSize);
  T_NAV_DATA_vHostToBigEndian(pu8Converted);
  T_NAV_vConvertAndSaveItem(pu8Converted, u32Stored);
}

void vReplaceStore(void) {
  auto *pu8Converted = static_cast<U8 *>(H_MEMORY_pvCalloc(1, NAV_DATA_TRACK_RECORD_SIZE));
  T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
  T_NAV_vDeleteAllTracksWaypointsRoutes(TRUE);
  std::rewind(s_pSpool);
  U32 u32Length = 0, u32Stored = 0;
  while (std::fread(&u32Length, sizeof u32Length, 1, s_pSpool) == 1 && u32Length <= NAV_DATA_TRACK_RECORD_SIZE &&
         std::fread(s_pu8SaveBuffer, u32Length, 1, s_pSpool) == 1) {
    vStore(s_pu8SaveBuffer, u32Length, pu8Converted);
    ++u32Stored;
  }
  // Clearing the flag sends the whole table to the network peers once.
  T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
  H_MEMORY_vFree(pu8Converted);
  log_me("PC link: %u navigation records received and stored", u32Stored);
}

}  // namespace

void T_NAV_DATA_vSaveBufferInit(void) {
  if (s_pu8SaveBuffer != nullptr) T_NAV_DATA_vSaveBufferFree();  // a receive left open changes nothing
  s_pu8SaveBuffer = static_cast<U8 *>(H_MEMORY_pvMalloc(NAV_DATA_TRACK_RECORD_SIZE));
  s_tSave = NAV_DATA_REASSEMBLY{s_pu8SaveBuffer, 0, 0};
  s_u32Spooled = 0;
  s_bCommitted = false;
  s_pSpool = std::fopen(sSpoolPath().c_str(), "w+b");
  s_bSpoolFailed = s_pSpool == nullptr;
  if (s_bSpoolFailed) log_me("PC link: no room to keep navigation records aside; the transfer will change nothing");
  L_MUTEX_LockWait(RES_NAV_DATA);
}

void T_NAV_DATA_vSaveBufferSegment(U32 u32Count, U8 *pu8Buffer, void * /*pParam*/) {
  if (u32Count == 0 || s_pu8SaveBuffer == nullptr) return;
  T_NAV_DATA_vReassembleBlock(&s_tSave, pu8Buffer, NAV_DATA_LINK_BLOCK, vSpool, nullptr);
}

void T_NAV_DATA_vSaveBufferCommit(void) {
  if (s_pu8SaveBuffer != nullptr) s_bCommitted = true;
}

void T_NAV_DATA_vSaveBufferFree(void) {
  if (s_pu8SaveBuffer == nullptr) return;
  if (s_tSave.nExpecting != 0) log_me("PC link: the last navigation record came incomplete and is dropped");
  if (s_bCommitted && !s_bSpoolFailed && s_u32Spooled > 0 && std::fflush(s_pSpool) == 0) {
    vReplaceStore();
  } else {
    log_me("PC link: transfer %s with %u records; the navigation data is kept",
           s_bCommitted ? "ended" : "not completed", s_u32Spooled);
  }
  L_MUTEX_Unlock(RES_NAV_DATA);
  if (s_pSpool != nullptr) {
    std::fclose(s_pSpool);
    std::remove(sSpoolPath().c_str());
  }
  s_pSpool = nullptr;
  H_MEMORY_vFree(s_pu8SaveBuffer);
  s_pu8SaveBuffer = nullptr;
  s_tSave = NAV_DATA_REASSEMBLY{nullptr, 0, 0};
}
