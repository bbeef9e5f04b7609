// The NMEA 2000 gateway receiver (task 62, no mailbox): NMEA 2000 gateways
// on the Ethernet send one value per 96-byte datagram to UDP port 60000; the
// task checks each, hands the value with its source to the NMEA 2000 source
// lists, keeps the network GPS sources and chooses one, and notices a GPS that
// falls silent. In the simulation and point-of-sale states it makes up such
// values ten times a second instead. Its GPS list, the chosen entry and the
// gateway position are shared with other tasks under one lock of its own.
#pragma once

#include "Nmea2k/n2k_source.h"
#include "types.h"

constexpr U16 ETHBCAST_PORT = 60000;
constexpr U32 ETHBCAST_DATAGRAM_BYTES = 96;
constexpr U32 ETHBCAST_START_WORD = 0x45448083u;
constexpr U32 ETHBCAST_END_WORD = 0x45448045u;
constexpr U16 ETHBCAST_LENGTH_FIELD = 86;  // bytes from offset 6 up to the end word
constexpr U32 ETHBCAST_GPS_ENTRIES = 10;
constexpr U32 ETHBCAST_NO_GPS = 10;  // the chosen index when none is chosen
constexpr U32 ETHBCAST_SILENCE_MS = 5000;

// One accepted datagram: its value, data id and type, and its source text
// (64 bytes as received, always terminated here).
typedef struct tag_ETHBCAST_DATUM {
  DATA_ID eDataId;
  DATA_TYPE eDataType;
  U32 u32Value;
  char acSource[NMEA2K_SOURCE_TEXT_BYTES + 1];
} ETHBCAST_DATUM;

// TRUE, with the datum filled, for a datagram of exactly 96 bytes with the
// start and end words, a right CRC over bytes 6 to 91, format 1, length field
// 86 and a data id up to 333. Anything else is dropped without a word.
BOOLEAN T_ETHBCAST_bParseDatagram(const U8 *pu8Data, U32 u32Length, ETHBCAST_DATUM *pDatum);
// An accepted datum: the heartbeat stops there; else the source lists and
// values, the chosen GPS's position, freshness, and the GPS entries' silence.
void T_ETHBCAST_vHandleDatum(const ETHBCAST_DATUM *pDatum);

// The receiver's steps (the task loops over them; tests drive them): the
// sockets once the address is ready (FALSE when the port socket cannot be
// had), one datagram within the time (its length, 0 when none came, -1 when
// receiving failed), and the sockets closed.
BOOLEAN T_ETHBCAST_bOpenReceiver(void);
S32 T_ETHBCAST_s32ReceiveOnce(U32 u32WaitMs);
void T_ETHBCAST_vCloseReceiver(void);

// One 100 ms tick of the simulation.
void T_SIMULATION_vTick(void);
// TRUE once the simulation has set up its map.
BOOLEAN T_SIMULATION_bGetSimulationMode(void);
// Empties the simulation's map, so that the next tick builds it again.
void T_SIMULATION_vClearIDMAP(void);

// The last gateway latitude and longitude (degrees) while a gateway GPS is
// selected in the source lists; FALSE and nothing written otherwise.
BOOLEAN T_ETHBCAST_bFetctNMEA2kPosition(float *pfLat, float *pfLon);
// A network GPS the source lists learnt: its 64-byte text, serial number and
// place in the list; an eleventh is not kept.
void T_ETHBCAST_vAddGPSinfo(const char *pcName, U32 u32Serial, U8 u8Slot);
// Chooses the network GPS: the one selected in the source lists while the
// gateway GPS is the position source, else the available one with the
// highest serial number (the earliest among equals).
void T_ETHBCAST_vSwtichGPS(void);
// No entries, none chosen (the network settings' defaults).
void T_ETHBCAST_vRestoreDefault(void);
// One datagram to 255.255.255.255 on the port through the broadcast socket;
// FALSE when there is nothing to send, no socket, or it was not sent whole.
BOOLEAN T_ETHBCAST_bBroadcastData(const void *pData, U32 u32Length, U16 u16Port);

// What the module holds, for tests: the GPS entries (name, serial, slot,
// available), the chosen index, and the module's state as at process start.
typedef struct tag_ETHBCAST_GPS_VIEW {
  char acName[NMEA2K_SOURCE_TEXT_BYTES + 1];
  U32 u32Serial;
  U8 u8Slot;
  BOOLEAN bAvail;
} ETHBCAST_GPS_VIEW;
U32 T_ETHBCAST_u32GetGPSInfo(ETHBCAST_GPS_VIEW *pEntries, U32 *pu32Chosen);
void T_ETHBCAST_vResetState(void);
