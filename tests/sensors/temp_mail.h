// The water-temperature task's mail as the data store and the
// service-location task send it, handed straight to the task's message
// handler, and the task's table of peers that asked for its temperatures.
#pragma once

#include "cmd_id.h"
#include "fcid.h"
#include "runtime/h_memory.h"
#include "t_temp_private.h"

inline void TempNewData(FOURCHARID id, DB_DATA_TYPE v, BOOLEAN bValid = TRUE) {
  auto *p = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MESSAGE_NEW_DATA)));
  p->Header.Cmd = CMD_ID_NEW_DATA;
  p->FourCharId = id;
  p->dbValue = v;
  p->bValid = bValid;
  T_TEMP_vHandleMessage(&p->Header);
}

// A converter item ('AD02', 'AD00') with its raw value.
inline void TempReading(const char (&id)[5], U32 raw, BOOLEAN bValid = TRUE) {
  DB_DATA_TYPE v{};
  v.u32Val = raw;
  TempNewData(FCID(id), v, bValid);
}

// The service-location task's word to register with (or leave) a server.
inline void TempRegister(BOOLEAN bRegister, U32 ip, U32 userData) {
  auto *p = static_cast<NETWORK_REGISTER_4DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(NETWORK_REGISTER_4DATA_MESSAGE)));
  p->header.Cmd = CMD_ID_NETWORK_REGISTER_4DATA;
  p->bRegister = bRegister;
  p->ip = ip;
  p->port = SERVICE_PORT_TEMP;
  p->userData = userData;
  T_TEMP_vHandleMessage(&p->header);
}

inline U32 TempDestinations() {
  U32 index = 0, word = 0, n = 0;
  while (U_NETWORKDEST_gapNext(temp::pvNetworkDestinations(), &index, &word) != nullptr) ++n;
  return n;
}
