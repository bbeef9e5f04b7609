// The alarm-peer client: the network sharing tasks tell the alarm task which
// other display units take part in alarm sharing. The request itself
// (ALARM_NETWORK_PEER_ADD_MSG, command 123) is the alarm task's business.
#pragma once

#include "types.h"

// The network layer's address of a peer unit.
struct tag_GMSG_ADDRESS;
typedef struct tag_GMSG_ADDRESS GMSG_ADDRESS;

// Each sends the request to mailbox 20 (the alarm task, 'TALR') without looking
// the mailbox up; FALSE only when no message block is obtained. The message
// waits in the mailbox until the alarm task reads it.
BOOLEAN U_ALARM_bAddPeer(GMSG_ADDRESS *PeerAddress);
BOOLEAN U_ALARM_bRemovePeer(GMSG_ADDRESS *PeerAddress);
