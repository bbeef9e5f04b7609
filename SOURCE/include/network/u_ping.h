// Sonar sharing between units: the state that the ping task and the network
// sonar client (task 67) share, the registered-client lists of the ping
// server, the messages of the ping service and the ping image that travels on
// a sonar stream. The per-type states and handles are atomic words; a type's
// server address (20 bytes) is read and written under lock 100.
#pragma once

#include "LSVC/l_svc.h"
#include "layer_id.h"
#include "network/datatype.h"
#include "network/gmsg.h"
#include "sonar/s_sonar.h"
#include "system_state.h"
#include "types.h"

constexpr RESOURCE RES_SONAR_SHARE = 100;  // the sonar network clients
constexpr U32 NET_SONAR_TYPES = 4;         // 2-D, down-looking, side-looking, 360

// ---- The ping service (TCP 50688) --------------------------------------------------------

constexpr GMSG_ID_TYPE GMSG_ID_VC_SONAR_UNKNOWN = GMSG_MAKE_ID(SERVICE_CLASS_VC_SONAR, 0);
constexpr GMSG_ID_TYPE GMSG_ID_SONAR_REQUEST_DATA = GMSG_MAKE_ID(SERVICE_CLASS_VC_SONAR, 1);
constexpr GMSG_ID_TYPE GMSG_ID_SONAR_RECEIVE_DATA = GMSG_MAKE_ID(SERVICE_CLASS_VC_SONAR, 2);
constexpr GMSG_ID_TYPE GMSG_ID_SONAR_CONTROL_CHANGE = GMSG_MAKE_ID(SERVICE_CLASS_VC_SONAR, 3);
constexpr GMSG_ID_TYPE GMSG_ID_SONAR_PING_DEPTH_DATA = GMSG_MAKE_ID(SERVICE_CLASS_VC_SONAR, 4);
constexpr GMSG_ID_TYPE GMSG_ID_SONAR_TRANSDUCER_CHANGE = GMSG_MAKE_ID(SERVICE_CLASS_VC_SONAR, 5);
constexpr U16 SONAR_SERVICE_PORT = 50688;
constexpr U32 SONAR_REQUEST_SAMPLE_LIMIT = 55000;  // the most samples a ping of a registration may have

// Body of GMSG_ID_SONAR_REQUEST_DATA: register (1, 55,000) or leave (0, 0).
typedef struct tag_sonarRequestDataType {
  U32 registerFlag;
  U32 pingArrayLimit;
  U32 u32SonarSource;  // 0 to 3
} sonarRequestDataType;

// Body of GMSG_ID_SONAR_PING_DEPTH_DATA: how deep the server is to ping (metres).
typedef struct tag_sonarPingDepthType {
  float fActualDepthToListen;
  float fActualDepthToPing;
} sonarPingDepthType;

extern const G_DATA_TYPE DT_SONAR_REQUEST_DATA;
extern const G_DATA_TYPE DT_SONAR_PING_DEPTH;

// ---- The ping image of a sonar stream ----------------------------------------------------

// The unit's 276-byte descriptor record, little-endian, followed by its samples.
constexpr U32 PING_IMAGE_HEADER_SIZE = 276;

// Decodes an image field by field into a descriptor, keeping the
// descriptor's own sample buffers (the sender's pointers are ignored, a fish's
// link to an earlier one is cleared) and copying the samples into its raw
// buffer. FALSE (the descriptor unchanged) when the message is shorter than
// the record and its samples, or has more samples than a descriptor holds.
BOOLEAN U_PING_bDecodePingImage(const U8 *pu8Message, U32 u32Length, PING_DESCRIPTOR *pPing);
// The image of a descriptor and its samples (PING_IMAGE_HEADER_SIZE +
// u32NumberOfSamples bytes); the sample pointers are sent as 0.
void U_PING_vEncodePingImage(const PING_DESCRIPTOR *pPing, U8 *pu8Image);
// The same with the first u32Samples samples only (at most the descriptor's),
// the count in the image being u32Samples: a client's limit cuts the copy
// sent, never the descriptor.
void U_PING_vEncodePingImageSamples(const PING_DESCRIPTOR *pPing, U32 u32Samples, U8 *pu8Image);

// ---- State shared by the ping task and the network sonar client --------------------------

typedef enum tag_NETWORK_CLIENT_STATE : U32 {
  NETWORK_CLIENT_STATE_INIT = 1,
  NETWORK_CLIENT_STATE_LOCAL = 2,  // this unit's own transducer serves the type
  NETWORK_CLIENT_STATE_REGISTER = 3,
  NETWORK_CLIENT_STATE_CONNECTED = 4,
  NETWORK_CLIENT_STATE_DISCONNECTED = 5,
} NETWORK_CLIENT_STATE;

// The per-type accessors take the type 0 to 3 and do not check it.
NETWORK_CLIENT_STATE U_PING_eGetNetworkClientState(U16 u16Index);
void U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE eState, U16 u16Index);
void U_PING_vGetServerAddress(GMSG_ADDRESS *pAddress, U16 u16Index);
void U_PING_vSetServerAddress(GMSG_ADDRESS address, U16 u16Index);
// Every type's server address cleared.
void U_PING_vInitServerAddress(void);
S32 U_PING_s32GetServerMonitorHandle(U16 u16Index);
void U_PING_vSetServerMonitorHandle(S32 s32Handle, U16 u16Index);
// The first type whose handle is this one; -1 when none.
S32 U_PING_s32GetSonarIndexFromServerMonitorHandle(S32 s32Handle);

SYSTEM_STATE U_PING_eGetSystemState(void);
void U_PING_vSetSystemState(SYSTEM_STATE eState);
BOOLEAN U_PING_bGetPlayback(void);
void U_PING_vSetPlayback(BOOLEAN bPlayback);
BOOLEAN U_PING_bGetDeepWaterMode(void);
void U_PING_vSetDeepWaterMode(BOOLEAN bDeep);
U32 U_PING_u32GetDepthKnownCnt(void);
void U_PING_vSetDepthKnownCnt(U32 u32Count);
void U_PING_vIncrementDepthKnownCnt(U32 u32Add);
float U_PING_fGetCurrentDepth(void);
void U_PING_vSetCurrentDepth(float fDepth);
BEAM U_PING_beamGetBeamSelected(void);
void U_PING_vSetBeamSelected(BEAM beam);
LAYER_ID U_PING_layeridGetCurrentView(void);
void U_PING_vSetCurrentView(LAYER_ID eView);
BOOLEAN U_PING_bGetMSSDeployState(void);
void U_PING_vSetMSSDeployState(BOOLEAN bDeployed);
// Sets or clears a type's bit of a ping mask ('ELPM', 'ENPM'; priority 2),
// written only when it changes.
void U_PING_vSetMaskBit(FOURCHARID id, U32 u32Bit, BOOLEAN bSet);
// Every value back to its start value (tests; the unit starts with them).
void U_PING_vResetState(void);

// ---- The ping server's registered clients --------------------------------------------------

typedef struct tag_sonarRegisteredClientNode {
  U32 u32ClientAddress;  // IPv4 as the socket layer stores it
  struct tag_sonarRegisteredClientNode *next;
} sonarRegisteredClientNode;

// An address already listed is not added again; a node that cannot be had is
// a fatal error.
void U_PING_vAddClientNode(sonarRegisteredClientNode **p, U32 u32ClientAddress);
void U_PING_vDeleteClientNode(sonarRegisteredClientNode **p, U32 u32ClientAddress);
void U_PING_vAllDeleteClientNodes(sonarRegisteredClientNode **p);
