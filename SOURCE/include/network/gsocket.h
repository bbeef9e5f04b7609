// A thin layer over IPv4 BSD sockets for the network message layer, and the
// interface-address queries other tasks use.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include "types.h"

typedef struct tag_GSOCKET_ADDRESS {
  U32 u32Address;  // IPv4, network byte order as it lies in memory
  U32 u32Port;     // host order
  U32 u32Unused1;
  U32 u32Unused2;
} GSOCKET_ADDRESS;

typedef struct tag_GSOCKET {
  int nSocket;
  GSOCKET_ADDRESS Address;  // own (listening), the peer (connecting or accepted)
  int nBacklog;
  BOOLEAN bListen;
  BOOLEAN bNonBlocking;
} GSOCKET;

typedef union tag_GMSG_OBJECT {
  GSOCKET Socket;
} GMSG_OBJECT;

BOOLEAN GSOCKET_bGetLocalAddress(U32 *pu32Address, const char *pDevice);
BOOLEAN GSOCKET_bGetMacAddress(unsigned char *pcMacAddress, const char *pDevice);
// A stream group from another unit: TRUE only for a dotted text of at most 15
// characters (a zero among the first 16 bytes) naming a group of 239.0.0.0/8.
BOOLEAN GSOCKET_bParseGroupAddress(const char *pcText, U32 *pu32Group);
BOOLEAN GSOCKET_bOpenSocket(int *pSocket, struct sockaddr_in *pSockAddr, const char *hostname, U32 u32IPaddress,
                            U16 u16PortNumber, BOOLEAN bSetLinger, BOOLEAN bUdp);
BOOLEAN GSOCKET_bCreate(GSOCKET *pSocket, U32 u32Address, U16 u16Port, BOOLEAN bListen, int nBacklog,
                        BOOLEAN bNonBlocking);
BOOLEAN GSOCKET_bCreateUdp(GSOCKET *pSocket, U32 u32Address, U16 u16Port, BOOLEAN bListen, int nBacklog,
                           BOOLEAN bNonBlocking);
BOOLEAN GSOCKET_bConnect(GSOCKET *pSocket);
BOOLEAN GSOCKET_bAccept(GSOCKET *pListenSocket, GSOCKET *pConnectSocket, BOOLEAN bNonBlocking);
BOOLEAN GSOCKET_bSetNonBlocking(GSOCKET *pSocket, BOOLEAN bNonBlocking);
BOOLEAN GSOCKET_bSetBroadcastOptions(GSOCKET *pSocket);
BOOLEAN GSOCKET_bClose(GSOCKET *pSocket);
int GSOCKET_nSend(GSOCKET *pSocket, const char *pData, int nDataLength);
int GSOCKET_nReceive(GSOCKET *pSocket, char *pData, int nMaxData);
int GSOCKET_nReceiveFrom(GSOCKET *pSocket, char *pData, int nMaxData);
int GSOCKET_nDataAvailable(GSOCKET *pSocket, char *pData, int nMaxData);
int GSOCKET_nDataAvailableUdp(GSOCKET *pSocket, char *pData, int nMaxData);
