// What the link's fuzz targets share: the message layer as the link task sees
// it (each send encoded and dropped) and the unit's settings store started
// once per process. Included by one file of each target.
#pragma once

#include "database/h_database.h"
#include "database/u_convert.h"
#include "network/u_gmsg.h"
#include "runtime/h_memory.h"

BOOLEAN U_GMSG_bSendMsgNoReply(MBOX, GMSG_ADDRESS *, GMSG_ID_TYPE, const G_DATA_TYPE *pDataType, void *pData, U64) {
  void *pOut = nullptr;
  int nRemaining = 0, nSize = 0;
  if (pDataType->pfSerialize(pData, &pOut, &nRemaining, &nSize, pDataType) < 0) return FALSE;
  H_MEMORY_vFree(pOut);
  return TRUE;
}

// TRUE the first time only, so that a target may start more of its own.
inline bool FUZZ_bKorvelStart() {
  static bool bStarted = false;
  if (bStarted) return false;
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  bStarted = true;
  return true;
}
