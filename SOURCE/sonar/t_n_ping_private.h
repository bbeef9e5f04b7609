// The ping task's state and its parts: start-up and loop (t_n_ping.cpp), its
// data-store items (t_n_ping_items.cpp), the ping cycles
// (t_n_ping_cycles.cpp), the ping data director and the recorded-ping reader
// (t_read_record_pingdata.cpp) and this unit's own sonar sources
// (t_n_ping_sources.cpp). Everything here runs in the ping task's thread
// unless a field says otherwise.
#pragma once

#include <atomic>

#include "LSVC/l_timer.h"
#include "database/h_database.h"
#include "network/gmsg.h"
#include "network/u_gmsg.h"
#include "network/u_ping.h"
#include "sonar/s_coproc.h"
#include "sonar/s_sonar.h"
#include "system_state.h"

// The ping descriptors' sample blocks: one of 770,000 bytes per seven descriptors.
constexpr U32 PING_BLOCK_BYTES = 770000;
constexpr U32 PING_DESCRIPTORS_PER_BLOCK = 7;
constexpr U32 PING_DESCRIPTOR_STRIDE = 2 * SONAR_MAX_SAMPLES;

// What one pass of either ping function remembers of the programme it sent.
struct PING_PROGRAMME_MEMORY {
  BEAM CurrentBeamSelected = 255;
  U32 ePreviousTxPower = 0;
  U32 u32PreviousTransmitCycles = 0;
  float fLastDepthPinged = 0.0f;
  U8 u8LastBWControl200KHz = 0;
  U8 u8LastBWControlLF = 0;
  U8 u8LastBWControlFV = 0;
  U32 u32PreviousSideViewFrequency = 0;
  BOOLEAN bPreviousSimulateState = FALSE;
  U32 u32PreviousView = 1;
  BOOLEAN bPreviousBurnInMode = FALSE;
  float fPreviousRangeToAcquire = 0.0f;
  U32 u32PreviousTransmitFrequencyHighkHz = 200;
  U32 u32PreviousTransmitFrequencyLowkHz = 83;
  BOOLEAN bPreviousClientUsingLFBeam = FALSE;
  U32 u32PreviousSonarSources = 0;
  S8 s8BeamSequenceSave = 1;
  S8 s8BeamSequenceCountDown = 0;
};

// The ping task's statics (their initial values are the task's start values).
struct PING_TASK_STATE {
  // Loop and transceiver.
  BOOLEAN bSystemPinging = FALSE;
  BOOLEAN bBurnInMode = FALSE;
  BOOLEAN bSimulateCoprocessor = FALSE;
  BOOLEAN bZeroAllPingDataBeforeSending = FALSE;
  BOOLEAN bSwitchToLocalPing = FALSE;
  BOOLEAN LostClient = FALSE;
  U32 TimeStampOfLastPing = 0;
  BOOLEAN bClockwise = FALSE;
  S16 s16PPIStepperPosition = 0;
  U16 u16PPISectorStepFactor = 4;
  TIMER_INFO *pSonarTriggerTimer = nullptr;
  BOOLEAN bShutDown = FALSE;
  BOOLEAN bNetworkSetUp = FALSE;
  BOOLEAN bDeploy = FALSE;
  // Read failures in a row, for their log lines.
  U32 u32FailedReads = 0;

  // Mirrors of data-store items.
  BOOLEAN bSonarEnabled = TRUE;
  // The sonar clients' states (2-D, side-looking, 360) 'ISEN' was last judged on.
  NETWORK_CLIENT_STATE aeJudgedClients[3] = {};
  DB_DATA_TYPE db_MaximumDepthToPing{};
  DB_DATA_TYPE db_u32TransmitCycles{};
  DB_DATA_TYPE db_u32TransmitPower{};
  UNIT_TYPE unitsDepth = U_FEET;
  DB_DATA_TYPE db_TransducerSelect{};
  BOOLEAN bJiggingModeOn = FALSE;
  U32 u32MaxPingsPerSecond = 11;
  BOOLEAN bRecordingActive = FALSE;
  BOOLEAN bReverseScroll = FALSE;
  BOOLEAN bSelectTvgView = TRUE;
  U32 u32SweepMode = 0;
  BOOLEAN bPodIsBowMounted = FALSE;
  U32 u32ClientPingMask = 0;
  U32 u32LocalPingMask = 0;
  BOOLEAN bPingMaskChanged = TRUE;
  S32 s32LocalPingMaskSonarOff = -1;
  U32 u32WaterType = 0;
  BOOLEAN bAutoDepthRange = TRUE;
  U32 u32DelayAfterLFBeamMS = 0;

  // Ping cycles.
  U32 u32CurrentTransducer = 0;  // the transducer of the last programme either function sent
  PING_PROGRAMME_MEMORY AltDown;
  PING_PROGRAMME_MEMORY SideScan;
  BOOLEAN bLastPingWasNullPing = FALSE;
  U8 au8NoiseData[ECHO_MAX_NOISE_SAMPLES] = {};
  U32 u32InvalidDepthCnt = 0;
  U16 u16DepthSearchThrottle = 0;
  int iNewPingIndex = 0;

  // Network sharing (served by the sharing module once it is built).
  float fNetworkActualDepthToListen = 10.0f;
  float fNetworkActualDepthToPing = 10.0f;

  // Recorded-ping reader.
  U8 su8BeamPingCountDown[4] = {};
  U32 su32OldBeamPingingMask = 0;
};

extern PING_TASK_STATE g_sPing;

// Shared with the recorded-ping reader (task 60) and read by other threads.
extern std::atomic<U32> g_u32PlaybackMode;            // 'CPSP'
extern std::atomic<BOOLEAN> g_bNeedSeekPing;          // playback must seek before its next read
extern std::atomic<U32> g_u32TimeOfNextRecordedPing;  // when the next recorded ping is due; 0 = not set
extern std::atomic<U32> g_u32MSSState;                // the 360 head's deploy state; 2 = deployed
extern std::atomic<U32> g_u32NetworkPingMask;         // 'ENPM'
extern std::atomic<U32> g_au32SonarSourceMAC[4];      // the chosen unit of each source (low 24 bits)

// The descriptor pool.
extern PING_DESCRIPTOR PingDescriptor[PING_POOL_DESCRIPTORS];

// ---- Shared by the task's parts ---------------------------------------------------------
// The simulation and point-of-sale states, in which the transceiver only listens.
bool T_N_PING_bSimulationState(U32 u32State);
// TRUE and the item's value when it holds a valid one.
bool T_N_PING_bFetchValid(FOURCHARID id, U32 *pu32Value);
// A source's transducer item 'YST1' to 'YST4' (priority 2, never expiring).
void T_N_PING_vWriteYst(U32 u32Source, U32 u32Transducer);

// ---- Time (tests replace it) ----------------------------------------------------------
U32 T_N_PING_u32NowMs(void);
void T_N_PING_vSleepMs(U32 u32Ms);
void T_N_PING_vSetClock(U32 (*pfnNowMs)(void));
void T_N_PING_vSetSleep(void (*pfnSleepMs)(U32));

// ---- The task (t_n_ping.cpp) --------------------------------------------------------------
void vInitialisePingDescriptorQueue(void);
void T_N_PING_vInit(void);
// One pass of the loop's decisions before its wait.
void T_N_PING_vBeforeWait(void);
// One message of the mailbox, handled (not released).
void T_N_PING_vHandleMessage(GENERIC_MESSAGE *pMsg);
// The mailbox drained; every message released.
void T_N_PING_vDrainMailbox(void);
// A descriptor came back: choose and make the next ping.
void T_N_PING_vPing(void);
BOOLEAN bShouldSystemPing(void);
void vUpdateSystemState(SYSTEM_STATE eNewSystemState);
BOOLEAN T_N_PING_bHandleTransducerChange(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
void T_N_PING_vRetract(void);
void vRecordPingRateDelay(void);
// Every static back to its start value (tests).
void T_N_PING_vResetState(void);

// ---- Data-store items (t_n_ping_items.cpp) --------------------------------------------------
void vRegisterDatabaseItems(BOOLEAN bForceFactoryDefaults);
void vHandleNewData(const MESSAGE_NEW_DATA *pMsg);

// ---- Ping cycles (t_n_ping_cycles.cpp) -----------------------------------------------------
void vPerformAltDownPing(void);
void vPerformSideScanPing(void);
void vPerformNullPing(void);
U8 u8FetchBandwidth(BEAM beam);
// The echoed sequence into a channel's descriptor (0 down, 1 and 2 imaging):
// Beam 255 when the channel was not received or its pulse is none this unit
// expects (a short-transmit echo).
void vConvertSideScanTxSequenceToPingDescriptor(const TX_SEQUENCE &seq, U8 u8Channel, U32 u32Frequency200,
                                                PING_DESCRIPTOR *p);
// The channel's noise levels and echo samples, bounded by the descriptor's
// buffer and by the samples per channel that the bytes read hold (u32Held).
void T_N_PING_vExtractChannel(const TX_SEQUENCE &seq, const U8 *pu8Start, U32 u32Held, U8 u8Channel,
                              PING_DESCRIPTOR *p);
// Takes one descriptor from the pool, waiting.
PING_DESCRIPTOR *T_N_PING_pTakeDescriptor(void);
// Puts a descriptor back, waiting while the pool is full.
void T_N_PING_vReturnDescriptor(PING_DESCRIPTOR *p);

// ---- Director and reader (t_read_record_pingdata.cpp) ---------------------------------------
typedef enum tag_networkSonarProcessType : U32 {
  NETWORK_SONAR_PROCESS = 0,
  NETWORK_SONAR_PROCESS_BLANK = 1,
  NETWORK_SONAR_PROCESS_3D = 2,
} networkSonarProcessType;
void X_pingDataDirector(NET_SOURCE_TYPE eNetSourceType, BOOLEAN isRecordPlayback, networkSonarProcessType processType,
                        int blankPing, PING_DESCRIPTOR *pReturn1, PING_DESCRIPTOR *pReturn2, PING_DESCRIPTOR *pReturn3);
void vUpdateReadBeamPinging(BEAM Beam, BOOLEAN bInitialize, BOOLEAN bClearBeam);

// ---- This unit's sources (t_n_ping_sources.cpp) ----------------------------------------------
void vRegisterFcidsOfInterest(void);
// The mask of the first row of the control table that holds fcid as a control
// (bUIControl) or a saved setting (bSavedSetting); 0 when none does.
U32 isFcidOfInterest(FOURCHARID fcid, BOOLEAN bUIControl, BOOLEAN bSavedSetting);
// The other id of fcid's row and the row's mask (fcid and 0 outside the table).
FOURCHARID T_N_PING_fcidTranslateRemoteFcid(FOURCHARID fcid, U32 *pu32Mask);
// Writes an item (priority 2) without telling the ping task through its
// mailbox and runs the task's reaction to it at once, so that the change does
// not come back to the task as a change of its own.
void T_N_PING_vWriteQuietly(FOURCHARID fcid, U32 value);
// Mirrors a control change onto its pair of this unit's own source.
BOOLEAN T_N_PING_bControlChangeSend(FOURCHARID fcid, U32 value, U32 advise, GMSG_ADDRESS *pOriginAddress);

// ---- Network sharing (t_n_ping_share.cpp, t_n_ping_share_msgs.cpp) ---------------------------
// Body of the transducer-change message (0x180005) from a sharing unit.
typedef struct tag_sonarTransducerChangeType {
  U32 u32SupportedBeams;
  U32 u32TransducerId;
} sonarTransducerChangeType;
// Body of the control-change message (0x180003): an item's 32-bit value (floats
// as their bits); advise 1 is a notice from the server, applied and not passed on.
typedef struct tag_controlChangeType {
  FOURCHARID fcid;
  U32 value;
  U32 advise;
} controlChangeType;
extern const G_DATA_TYPE DT_CONTROL_CHANGE;
extern const G_DATA_TYPE DT_SONAR_TRANSDUCER_CHANGE;
// A whole descriptor with its samples (0x180002). Decoded, it is a descriptor
// of its own whose raw samples are a block of the program allocator, both
// released by the type's deallocator; the gain-corrected samples and the fish
// list are not carried.
extern const G_DATA_TYPE DT_PING_DESCRIPTOR;
// The first member of the typed ping whose walk offset is not its record's; -1 when all agree.
int T_N_PING_nPingWireOffsetCheck(void);
// The ping service's message map (TCP 50688).
extern const GMSG_MAP_INFO s_PING_MsgMapInfo[];

// The first message from a server of a source that this unit registered with.
void T_N_PING_vSetConnected(NET_SOURCE_TYPE eSource);
// A control change of the sources in the mask (bit n source n) to their
// clients and their servers.
void T_N_PING_vForwardControlChange(U32 u32Sources, FOURCHARID fcid, U32 value, GMSG_ADDRESS *pOriginAddress);
// Once the unit's address is ready: the ping service and its monitors.
void T_N_PING_SetupNetworkInterface(void);
// A ping to the clients of its source before local processing.
BOOLEAN T_N_PING_bSendToNetworkDestinations(networkSonarProcessType processType, int blankPing, PING_DESCRIPTOR *ping1,
                                            PING_DESCRIPTOR *ping2, PING_DESCRIPTOR *ping3,
                                            NET_SOURCE_TYPE eNetSourceType);
// A client is registered for some source (the destination table has an entry).
BOOLEAN T_N_PING_bHaveNetworkDestinations(void);
// The client lists, for the transducer-change message and the shut-down.
void T_N_PING_vSendTransducerChange(U32 u32TransducerId);
BOOLEAN T_N_PING_bUnregisterForAllNetworkData(void);
BOOLEAN T_N_PING_bRemoveAllClients(void);
BOOLEAN T_N_PING_bHandlePeerDisconnect(GENERIC_MESSAGE *pMsg, BOOLEAN bCauseServerMonitorTimeout);
void T_N_PING_vClearClientLists(void);
// Leaves the server of a source; the server is forgotten even when the
// message to it cannot be sent.
BOOLEAN T_N_PING_vUnregisterForNetworkData(U32 u32ServerIP, U32 u32ServerPort, U32 u32SonarSource);
// Adds (a record with the client's sample limit) or removes destination slots
// of an address; a removal after a lost peer removes every slot of it.
BOOLEAN T_N_PING_bRegisterNetworkDestination(void *table, GMSG_ADDRESS *destAddr, BOOLEAN bRegister, U32 userData);
// The control table's row: its control and saved ids and its mask; FALSE past the last row.
BOOLEAN T_N_PING_bControlRow(U32 u32Row, FOURCHARID *pControl, FOURCHARID *pSaved, U32 *pu32Mask);
// A client changed the side-imaging range (read and cleared by the history).
BOOLEAN T_N_PING_bSyncLocalSideScanRange(void);
void T_N_PING_vResetLocalSideScanRangeCondVar(void);

// The map's handlers (run in the ping task through U_GMSG_bHandleReceive).
BOOLEAN T_N_PING_bHandleNewDataRequest(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
BOOLEAN T_N_PING_bHandleDataRecieve(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
BOOLEAN T_N_PING_bHandleControlChangeRecieve(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
BOOLEAN T_N_PING_bHandleReceivePingDepth(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
BOOLEAN T_N_PING_bHandleNiceMessageAboutSomethingInThePast(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1,
                                                           void *pvParam2);

// What the sharing state holds, for tests: a source's client list (0-3) and
// the error count of a client's record (-1 when the client has none).
U32 T_N_PING_u32ClientCount(U32 u32SonarSource);
BOOLEAN T_N_PING_bIsListedClient(U32 u32SonarSource, U32 u32ClientIP);
S32 T_N_PING_s32ClientErrorCount(U32 u32ClientIP);
U32 T_N_PING_u32DestinationSlots(U32 u32ClientIP);

// The message layer's calls that the sharing makes; tests record them instead.
typedef struct tag_PING_SHARE_SENDS {
  BOOLEAN (*pfnSendAsync)(MBOX, GMSG_ADDRESS *, GMSG_ID_TYPE, const G_DATA_TYPE *, void *, U64, U32);
  BOOLEAN (*pfnSendNoWait)(MBOX, GMSG_ADDRESS *, GMSG_ID_TYPE, const G_DATA_TYPE *, void *, U64, U32);
  BOOLEAN (*pfnSendAlt)(MBOX, GMSG_ADDRESS *, GMSG_ID_TYPE, const G_DATA_TYPE *, void *, U64, GMSG_ALT_TRANSPORT *);
  BOOLEAN (*pfnDisconnect)(MBOX, GMSG_ADDRESS *);
  BOOLEAN (*pfnRegisterMailbox)(MBOX, RESOURCE, SEMA, const GMSG_MAP_INFO *, U16);
} PING_SHARE_SENDS;
// nullptr: the message layer's own.
void T_N_PING_vSetShareSends(const PING_SHARE_SENDS *pSends);
// The sharing state back to its start (tests).
void T_N_PING_vResetShareState(void);
