// Typed messages between units: the 72-byte header, addresses, message ids and
// classes, composing and parsing, message maps and the outstanding requests.
#pragma once

#include "LSVC/l_svc.h"
#include "network/datatype.h"
#include "network/gsocket.h"
#include "types.h"

typedef U32 GMSG_ID_TYPE;
typedef U32 GMSG_ADDRESS_TYPE;
typedef RESOURCE GMUTEX;  // an LSVC resource: recursive, exists from start-up

constexpr RESOURCE RES_GMSG_MBOX_LIST = 75;  // the list of network mailboxes

typedef char QUEUE_ADDRESS[16];

typedef union tag_GMSG_ADDRESS_U {
  GSOCKET_ADDRESS Socket;
  QUEUE_ADDRESS Queue;
} GMSG_ADDRESS_U;

typedef struct tag_GMSG_ADDRESS {
  GMSG_ADDRESS_TYPE MsgAddressType;  // 0 = socket address, the only kind built
  GMSG_ADDRESS_U uAddr;
} GMSG_ADDRESS;

constexpr U32 GMSG_SIGNATURE = 0x47534D47u;  // "GMSG" on the wire
constexpr U32 GMSG_FLAG_REQUEST = 1u;
constexpr U32 GMSG_FLAG_REPLY = 2u;
constexpr U32 GMSG_HEADER_SIZE = 72;
constexpr U32 GMSG_MAX_BLOCK = 0x40000;                           // largest message block
constexpr U32 GMSG_MAX_BODY = GMSG_MAX_BLOCK - GMSG_HEADER_SIZE;  // 262,072 bytes
constexpr U64 GMSG_NO_TOKEN = 0xFFFFFFFFFFFFFFFFull;

// The header as it lies in memory in front of the body; it goes to and comes
// from the wire only through GMSG_vHeaderToWire / GMSG_bHeaderFromWire.
typedef struct tag_GMSG_HEADER {
  U32 u32MsgSignature;
  GMSG_ID_TYPE u32MsgId;
  U32 u32MsgFlags;
  U32 u32MsgSize;
  GMSG_ADDRESS SrcAddress;
  GMSG_ADDRESS DstAddress;
  U64 u64Token;
  U64 __u64ReplyToken;
} GMSG_HEADER;

typedef struct tag_GMSG_INFO {
  GMSG_HEADER *pMsgHeader;  // header and, right behind it, the serialised body
  const G_DATA_TYPE *pDataType;
  void *pRawMsg;
  void *pStructMsg;  // the decoded body of a received message
  const G_DATA_TYPE *pRequestDataType;
  void *pRequestMsg;
  BOOLEAN bReceived;
  BOOLEAN bReply;
  U32 u32UdpLength;
  U32 u32TimeoutInMs;
} GMSG_INFO;

typedef BOOLEAN (*GMSG_HANDLER_FP)(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);

typedef struct tag_GMSG_MAP_INFO {
  GMSG_ID_TYPE MsgIdType;  // 0 ends a map
  GMSG_HANDLER_FP pfHandler;
  const G_DATA_TYPE *pDataType;
  void *pvParam1;
  void *pvParam2;
} GMSG_MAP_INFO;

// The body of GMSG_ID_STATUS.
typedef struct tag_GMSG_STATUS {
  U32 u32MsgStatus;  // 2 not handled by the receiver, 3 timed out locally
  U32 u32MsgId;
  U64 u64Token;
} GMSG_STATUS;

constexpr U32 GMSG_STATUS_UNHANDLED = 2;
constexpr U32 GMSG_STATUS_TIMEOUT = 3;

extern const G_DATA_TYPE DT_GMSG_STATUS;
extern const G_DATA_TYPE DT_GSOCKET_ADDRESS;
extern const G_DATA_TYPE DT_GMSG_ADDRESS;

// Outstanding requests of one mailbox.
typedef struct tag_GMSG_REQUEST {
  U32 u32MsgId;
  S32 s32RequestTimeout;  // ticks left: 12 new, 0 expired, -1 expiry reported
  U64 u64Token;
  U64 __u64ReplyToken;
  const G_DATA_TYPE *pDataType;
  void *pData;  // decoded copy of the request's body
} GMSG_REQUEST;

typedef struct tag_GMSG_REQUEST_NODE {
  GMSG_REQUEST MsgRequest;
  struct tag_GMSG_REQUEST_NODE *pNext;
} GMSG_REQUEST_NODE;

typedef struct tag_GMSG_REQUEST_INFO {
  GMUTEX RequestMutex;
  GMSG_REQUEST_NODE *pHead;
} GMSG_REQUEST_INFO;

constexpr S32 GMSG_REQUEST_TICKS = 12;

typedef struct tag_GMSG_SOCKET {
  GMSG_ADDRESS MsgAddress;  // the peer mailbox, once known
  GSOCKET Socket;
} GMSG_SOCKET;

struct tag_GMSG_SOCKET_NODE;

typedef struct tag_GMSG_SOCKET_INFO {
  struct tag_GMSG_SOCKET_NODE *pHead;
  GMUTEX SocketInfoMutex;
} GMSG_SOCKET_INFO;

// One registered network mailbox.
typedef struct tag_GMSG_MAILBOX {
  MBOX RtxcMailbox;  // the owner's mailbox, which receives the messages
  SEMA RtxcSema;
  U32 MsgMailboxType;  // 0 = socket mailbox
  GMSG_ADDRESS MsgAddress;
  GMSG_OBJECT MsgObject;  // the listening TCP socket, or the bound UDP socket
  const GMSG_MAP_INFO *pMsgMapInfoArray;
  GMSG_REQUEST_INFO MsgRequestInfo;
  GMSG_SOCKET_INFO MsgSocketInfo;
  int nReading;
  int nAccess;
  BOOLEAN bMarkForDelete;
  BOOLEAN bUdp;
} GMSG_MAILBOX;

typedef enum {
  SERVICE_CLASS_DEFAULT = 0,
  SERVICE_CLASS_SYSTEM,
  SERVICE_CLASS_SERVICE,
  SERVICE_CLASS_DATABASE,
  SERVICE_CLASS_SERIAL,
  SERVICE_CLASS_SONAR,
  SERVICE_CLASS_XSONAR,
  SERVICE_CLASS_NMEA,
  SERVICE_CLASS_GPS,
  SERVICE_CLASS_AIS,
  SERVICE_CLASS_COMPASS,
  SERVICE_CLASS_AUTOPILOT,
  SERVICE_CLASS_CHART,
  SERVICE_CLASS_NAV,
  SERVICE_CLASS_TWR,
  SERVICE_CLASS_RADAR,
  SERVICE_CLASS_WEATHER,
  SERVICE_CLASS_LOG,
  SERVICE_CLASS_SOCKET_SERVER,
  SERVICE_CLASS_VIDEO,
  SERVICE_CLASS_PANE,
  SERVICE_CLASS_TEST,
  SERVICE_CLASS_VC_NMEA,
  SERVICE_CLASS_VC_TEMP,
  SERVICE_CLASS_VC_SONAR,
  SERVICE_CLASS_VC_ALARM,
  SERVICE_CLASS_VC_NAV,
  SERVICE_CLASS_VC_MULTICAST,
  SERVICE_CLASS_KORVEL,
  SERVICE_CLASS_LAST,
  SERVICE_CLASS_COUNT = SERVICE_CLASS_LAST
} SERVICE_CLASS_TYPE;

constexpr GMSG_ID_TYPE GMSG_MAKE_ID(SERVICE_CLASS_TYPE eClass, U32 u32Offset) {
  return (static_cast<U32>(eClass) << 16) | u32Offset;
}

// The ids of the message layer itself and of the services built so far; the
// other classes' ids are declared with their owners.
constexpr GMSG_ID_TYPE GMSG_ID_DEFAULT_UNKNOWN = GMSG_MAKE_ID(SERVICE_CLASS_DEFAULT, 0);
constexpr GMSG_ID_TYPE GMSG_ID_STATUS = GMSG_MAKE_ID(SERVICE_CLASS_DEFAULT, 1);
constexpr GMSG_ID_TYPE GMSG_ID_TEST = GMSG_MAKE_ID(SERVICE_CLASS_DEFAULT, 2);
constexpr GMSG_ID_TYPE GMSG_ID_TIMER = GMSG_MAKE_ID(SERVICE_CLASS_DEFAULT, 3);
constexpr GMSG_ID_TYPE GMSG_ID_TIMER2 = GMSG_MAKE_ID(SERVICE_CLASS_DEFAULT, 4);
constexpr GMSG_ID_TYPE GMSG_ID_NOTIFY = GMSG_MAKE_ID(SERVICE_CLASS_DEFAULT, 5);
constexpr GMSG_ID_TYPE GMSG_ID_DATABASE_FETCH = GMSG_MAKE_ID(SERVICE_CLASS_DATABASE, 1);
constexpr GMSG_ID_TYPE GMSG_ID_DATABASE_REGISTER = GMSG_MAKE_ID(SERVICE_CLASS_DATABASE, 2);
constexpr GMSG_ID_TYPE GMSG_ID_DATABASE_UNREGISTER = GMSG_MAKE_ID(SERVICE_CLASS_DATABASE, 3);
constexpr GMSG_ID_TYPE GMSG_ID_DATABASE_UPDATE = GMSG_MAKE_ID(SERVICE_CLASS_DATABASE, 4);
constexpr GMSG_ID_TYPE GMSG_ID_DATABASE_NEW_DATA = GMSG_MAKE_ID(SERVICE_CLASS_DATABASE, 5);
constexpr GMSG_ID_TYPE GMSG_ID_RADAR_RECEIVE_DATA = GMSG_MAKE_ID(SERVICE_CLASS_RADAR, 1);  // every raw UDP datagram
constexpr GMSG_ID_TYPE GMSG_ID_UDP_MSG = GMSG_MAKE_ID(SERVICE_CLASS_RADAR, 2);
constexpr GMSG_ID_TYPE GMSG_ID_TEST_PING = GMSG_MAKE_ID(SERVICE_CLASS_TEST, 12);
constexpr GMSG_ID_TYPE GMSG_ID_TEST_PONG = GMSG_MAKE_ID(SERVICE_CLASS_TEST, 13);

extern const char *const s_cServiceClass[SERVICE_CLASS_COUNT];

// Header <-> wire: every field little-endian, no padding.
void GMSG_vHeaderToWire(const GMSG_HEADER *pHeader, U8 au8Wire[GMSG_HEADER_SIZE]);
// FALSE (nothing filled) when fewer than 72 bytes are given or the signature is not "GMSG".
BOOLEAN GMSG_bHeaderFromWire(const U8 *pu8Wire, U32 u32Length, GMSG_HEADER *pHeader);

void GMSG_vMakeSocketAddress(GMSG_ADDRESS *pAddress, U32 u32Address, U32 u32Port);
BOOLEAN GMSG_bAddressEqual(const GMSG_ADDRESS *pMsgAddress1, const GMSG_ADDRESS *pMsgAddress2);

BOOLEAN GMSG_bCompose(GMSG_INFO *pMsgInfo, GMSG_ADDRESS *pSrcAddress, GMSG_ADDRESS *pDstAddress, GMSG_ID_TYPE eMsgId,
                      const G_DATA_TYPE *pDataType, void *pData, U64 u64Token, U64 __u64ReplyToken, U32 u32Flags,
                      BOOLEAN bUdp, U32 u32UdpLength);
BOOLEAN GMSG_bCreate(GMSG_INFO *pMsgInfo, GMSG_ADDRESS *pMyAddress, GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *pDataType,
                     void *pData, U32 u32Flags);
BOOLEAN GMSG_bSerialize(GMSG_INFO *pMsgInfo);
BOOLEAN GMSG_bAddress(GMSG_INFO *pMsgInfo, GMSG_ADDRESS *pDstAddress, U64 u64Token);
// Decodes a received body; a body that does not decode leaves pStructMsg NULL
// and answers FALSE (logged).
BOOLEAN GMSG_bParse(GMSG_INFO *pMsgInfo, const G_DATA_TYPE *pDataType);
BOOLEAN GMSG_bFree(GMSG_INFO *pMsgInfo);
BOOLEAN GMSG_bHandleMsg(GMSG_MAILBOX *pMsgMailbox, GMSG_INFO *pMsgInfo);
BOOLEAN GMSG_bDefaultMsgHandler(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);

BOOLEAN GMSG_bAddRequest(GMSG_REQUEST_INFO *pInfo, GMSG_INFO *pMsgInfo);
BOOLEAN GMSG_bHandleRequests(GMSG_REQUEST_INFO *pInfo, GMSG_INFO *pMsgInfo);
BOOLEAN GMSG_bHandleReplies(GMSG_REQUEST_INFO *pInfo, GMSG_INFO *pMsgInfo);
GMSG_REQUEST_NODE *GMSG_pFindRequest(GMSG_REQUEST_INFO *pInfo, U64 __u64ReplyToken);
BOOLEAN GMSG_bDeleteRequest(GMSG_REQUEST_INFO *pInfo, GMSG_REQUEST_NODE *pNode);
BOOLEAN GMSG_bDeleteRequestByToken(GMSG_REQUEST_INFO *pInfo, U64 __u64ReplyToken);
GMSG_REQUEST_NODE *GMSG_pFindExpiredRequest(GMSG_REQUEST_INFO *pInfo);
BOOLEAN GMSG_bMessageTimeout(GMSG_MAILBOX *pMsgMailbox);
// Deletes every request of a closing mailbox and releases their copies.
void GMSG_vDeleteAllRequests(GMSG_REQUEST_INFO *pInfo);

// Moving one message across a socket.
constexpr U32 GMSG_UDP_MAX = 4024;  // datagram bytes behind the header area of a 4,096-byte block
BOOLEAN GMSG_bInitSocketMailbox(GMSG_MAILBOX *pMsgMailbox, const GMSG_MAP_INFO *pMsgMapInfo, U16 u16Port, int nBacklog,
                                MBOX Mailbox, RESOURCE Resource, SEMA Sema, BOOLEAN bUdp);
BOOLEAN GMSG_bCloseMailbox(GMSG_MAILBOX *pMsgMailbox);
BOOLEAN GMSG_bAcceptMessage(GMSG_MAILBOX *pMsgMailbox, GSOCKET *pReceiveSocket);
BOOLEAN GMSG_bNewSocket(GSOCKET *pSocket, GMSG_ADDRESS *pDstAddress);
BOOLEAN GMSG_bMsgAvailable(GSOCKET *pSocket, GMSG_HEADER *pHeader);
BOOLEAN GMSG_bMsgAvailableUdp(GSOCKET *pSocket, GMSG_HEADER *pHeader);
BOOLEAN GMSG_bMsgAvailableAll(GSOCKET *pSocket, GMSG_HEADER *pHeader, BOOLEAN bUdp);
// Receives one message from a stream, waiting for it: a header that comes in
// pieces is waited for (up to 5 s per piece like the body, the whole within
// the deadline below); a body larger than the largest message is refused
// before anything is allocated.
BOOLEAN GMSG_bReceiveSocket(GSOCKET *pSocket, GMSG_INFO *pMsgInfo);
BOOLEAN GMSG_bReceiveMessage(GMSG_MAILBOX *pMsgMailbox, GSOCKET *pSocket, GMSG_INFO *pMsgInfo);

// A message that arrives on a connection in pieces, kept with that connection
// so that a slow or silent peer costs only its own message: it must come
// whole within GMSG_WHOLE_MS of its first byte, with no gap longer than
// GMSG_PIECE_MS. A zeroed record is an empty one.
constexpr U32 GMSG_PIECE_MS = 5000;
constexpr U32 GMSG_WHOLE_MS = 10000;
// A send waits at most this long of the unit's clock for each block it takes
// from the pool: when the pool stays empty the send fails, and nothing else.
constexpr U32 GMSG_MEMORY_MS = GMSG_PIECE_MS;
typedef struct tag_GMSG_PARTIAL {
  U8 au8Header[GMSG_HEADER_SIZE];  // the header as it came off the wire
  GMSG_HEADER *pBlock;             // header and body, once the header is whole
  U32 u32Have;                     // bytes of header and body in so far
  U64 u64FirstMs;                  // runtime clock of the first and the latest piece
  U64 u64LastMs;
} GMSG_PARTIAL;
typedef enum tag_GMSG_PIECES { GMSG_PIECES_MORE, GMSG_PIECES_WHOLE, GMSG_PIECES_FAILED } GMSG_PIECES;
// Takes what the stream holds now, never waiting and never reading past the
// message: WHOLE with the message in pMsgInfo (the record is empty again),
// MORE when it is still coming, FAILED (logged, everything freed) on a closed
// or failing stream, a bad header, no block for it, or a passed deadline.
GMSG_PIECES GMSG_eReceivePieces(GSOCKET *pSocket, GMSG_PARTIAL *pPartial, U64 u64NowMs, GMSG_INFO *pMsgInfo);
// The same, matching a whole reply with its request.
GMSG_PIECES GMSG_eReceiveMessagePieces(GMSG_MAILBOX *pMsgMailbox, GSOCKET *pSocket, GMSG_PARTIAL *pPartial,
                                       U64 u64NowMs, GMSG_INFO *pMsgInfo);
// TRUE (logged, the record emptied) when a begun message has passed a deadline at u64NowMs.
BOOLEAN GMSG_bExpirePartial(GMSG_PARTIAL *pPartial, U64 u64NowMs);
// Frees what a record holds and empties it.
void GMSG_vDropPartial(GMSG_PARTIAL *pPartial);
BOOLEAN GMSG_bReceiveUDPSocket(GSOCKET *pListenSocket, GMSG_INFO *pMsgInfo);
// Takes over a whole message block (allocated by the program allocator); its
// length must be the header's 72 + size.
BOOLEAN GMSG_bReceiveSocketAdapter(unsigned char *messageBody, int messageLen, GMSG_INFO *pMsgInfo);
BOOLEAN GMSG_bSendSocket(GMSG_INFO *pMsgInfo, GSOCKET *pSendSocket, BOOLEAN bFreeMsgInfo);
BOOLEAN GMSG_bSendSocketUDP(GSOCKET socket, unsigned char *pBuffer, int nLen, struct sockaddr *dstAddr);

// Lock wrappers over the LSVC resources.
BOOLEAN MUTEX_bInit(GMUTEX *pMutex, BOOLEAN bRecursive);
BOOLEAN MUTEX_bDestroy(GMUTEX *pMutex);
BOOLEAN MUTEX_bLock(GMUTEX *pMutex);
BOOLEAN MUTEX_bUnlock(GMUTEX *pMutex);
BOOLEAN MUTEX_bTryLock(GMUTEX *pMutex);

// Answers a received request with a status message (status 2 from dispatch).
BOOLEAN U_GMSG_bReplyWithStatus(MBOX Mailbox, GMSG_INFO *pMsgInfo, U32 u32MsgStatus);
