// What the link task sent, as the tests' stand-in of the message layer keeps
// it (one stand-in for the whole test program): address, id, token and the
// encoded body.
#pragma once

#include <vector>

#include "network/gmsg.h"

struct KORVEL_SENT {
  U32 u32Address, u32Port;
  GMSG_ID_TYPE id;
  U64 u64Token;
  std::vector<U8> body;
};
extern std::vector<KORVEL_SENT> g_korvelSent;
