// The downrigger task driven directly, for tests whose own fixture holds the
// link task's private names (the two tasks' private headers clash): its
// state reset on a simulated clock, its link found, its ticks, its mailbox
// and the replies to its requests handled as its loop does.
#pragma once

#include "accessory/u_accessory.h"
#include "types.h"

namespace drdriver {

// A fresh task with the store's alarm and accessory mailboxes and feet for
// depths; it sleeps and reads the time through the functions given.
void Start(U32 (*pfNowMs)(void), void (*pfSleepMs)(U32));
// The link on this unit's own bus reports the version given.
void Found(U16 u16Version);
void Tick();
// Every message in the task's mailbox, handled; how many there were.
int Deliver();
// A request of the task with its reply (or error) filled in.
void HandleReply(MSG_SEND_2_ACCESSORY *pMsg);
// The units are the other unit's, used through the link.
bool bRemoteLink();
// The task holds n units (their records as they are).
void SetUnits(U8 n);
void Stop();

}  // namespace drdriver
