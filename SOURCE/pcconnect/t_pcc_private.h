// The PC-connect task's pieces, reachable by its tests: the receiver, the
// command table, the reply primitives, the connection and the handlers.
#pragma once

#include "LSVC/l_svc.h"
#include "database/h_database.h"
#include "types.h"
#include "view/u_view.h"

// The receiver's state.
typedef enum tag_RX_STATE : U8 {
  RX_WAIT_PREFIX = 1,
  RX_WAIT_COMMAND = 2,
  RX_WAIT_DATA = 3,
  RX_WAIT_CR = 4,
  // After an over-long argument: the rest of its line is not read as commands.
  RX_DISCARD_LINE = 5,
} RX_STATE;

// A command handler: the argument text for a command with argument, null for
// one without; FALSE from a command without argument ends the connection.
typedef BOOLEAN PC_FUNCTION(U8 *pu8Buffer);

typedef struct tag_PC_COMMAND_ENTRY {
  PC_FUNCTION *pFunction;
  const U8 u8FunctionCode;
  const BOOLEAN bHasData;
} PC_COMMAND_ENTRY;

constexpr U32 PCC_COMMAND_COUNT = 21;
constexpr U32 PCC_ARGUMENT_BUFFER = 512;  // 511 characters and the terminating zero

extern const PC_COMMAND_ENTRY s_tLookupCommand[PCC_COMMAND_COUNT];

// Task start: mailbox published, '#' listener on channel 0.
void T_PCC_vInit(void);
// One semaphore of the wait list handled.
void T_PCC_vHandleSemaphore(SEMA sema);
// Reads the receive queue empty; ends the connection when the last command asked.
BOOLEAN T_PCC_bHandleRX(void);
void T_PCC_vSetPCConnectMode(void);
BOOLEAN T_PCC_bExitPCConnectMode(void);
void T_PCC_vDrawScreen(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_PCC_vShiftBaudrate(U32 u32Rate);

void T_PCC_vSendAck(void);
void T_PCC_vSendNak(void);
void T_PCC_vSendString(const U8 *pu8Text);
void T_PCC_vSendResponse(const U8 *pu8Buffer, U32 u32Count);
void T_PCC_vSendItem(FOURCHARID fcid, DB_DATA_TYPE data);

// The handlers (t_pcc_commands.cpp).
BOOLEAN T_PCC_bSendTest(U8 *pu8Buffer);
BOOLEAN T_PCC_bSetNormalBaudRate(U8 *pu8Buffer);
BOOLEAN T_PCC_bSetFastBaudRate(U8 *pu8Buffer);
BOOLEAN T_PCC_bQuit(U8 *pu8Buffer);
BOOLEAN T_PCC_bSendModel(U8 *pu8Buffer);
BOOLEAN T_PCC_bSendVersion(U8 *pu8Buffer);
BOOLEAN T_PCC_bSendSerialNum(U8 *pu8Buffer);
BOOLEAN T_PCC_bFetchNavNVRAMVer(U8 *pu8Buffer);
BOOLEAN T_PCC_bFetchNavVersions(U8 *pu8Buffer);
BOOLEAN T_PCC_bGetNavDataSpace(U8 *pu8Buffer);
BOOLEAN T_PCC_bSendAccessories(U8 *pu8Buffer);
BOOLEAN T_PCC_bSendSItems(U8 *pu8Buffer);
BOOLEAN T_PCC_bWriteSettings(U8 *pu8Buffer);
BOOLEAN T_PCC_bPersonalize(U8 *pu8Buffer);
BOOLEAN T_PCC_bSendExGPSData(U8 *pu8Buffer);
BOOLEAN T_PCC_bSendGPSData(U8 *pu8Buffer);
BOOLEAN T_PCC_bGetExGPSData(U8 *pu8Buffer);
BOOLEAN T_PCC_bGetGPSData(U8 *pu8Buffer);
BOOLEAN T_PCC_bWipeFlash(U8 *pu8Buffer);
BOOLEAN T_PCC_bStartReFlash(U8 *pu8Buffer);

namespace pcc {

// Where every reply byte goes: channel 0's transmit queue, waiting while it
// is full. Tests collect the bytes instead.
extern void (*s_pfPutByte)(U8 u8Byte);

// The connection's statics, for the tests and the screen.
extern BOOLEAN s_bShowWarningWindow;
extern BOOLEAN s_bFirstOn;
extern U32 s_u32PreviousSystemState;
extern S32 s_nLightIndex;
// The wait list {46, 109, 16 inside PC-connect mode else 0, 0}.
extern SEMA s_aWaitList[4];

// Everything back as at program start (the argument buffer released).
void vResetState(void);
// The receiver's state now.
RX_STATE eRxState(void);

}  // namespace pcc
