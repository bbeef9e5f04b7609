// The weather store: the data tiles around the boat loaded one at a time from
// the receiver, the weather near the boat and its alert list, loop frames,
// the composed screen tile with its pixel queries, the city records and the
// point requests and nearest searches.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "mbox_id.h"
#include "nav/u_nav.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_xmweather_data_private.h"
#include "weather/u_xmweather.h"

namespace xmweather {

// The live tiles. Slots 0 to 8 hold the boat's tile and its eight neighbours, which the alert list
// and the nearest searches depend on. Tile flags are changed under RES_XMWEATHER_DATA, and bUpdate
// marks a tile that still needs loading.
std::array<DATA_TILE, XMWEATHER_NUM_TILES> s_aXMWeatherData{};
std::array<std::array<DATA_TILE, XMWEATHER_NUM_TILES>, XMWEATHER_LOOP_FRAMES> s_aLoopData{};
// There is one reader for all tiles. Its busy flag is the claim: whoever sets it owns
// psStorePointer and the segment count until busy is cleared.
READ_BLOCK_CONTROL s_sReadBlockControl{};
// A slot with type -1 is free. Only the first s_u32MaxAlertDisplayCount slots are looked at, and
// removing an alert leaves that count as it is, so free slots can lie between used ones.
std::array<WEATHER_ALERT_DATA, XMWEATHER_MAX_ALERTS> s_aAlertDisplayList{};
U32 s_u32MaxAlertDisplayCount = 0;
// Code of the last warning sent, -1 for none. It keeps one code found at many points from sending
// a message for each of them.
S8 s_s8LastWarningAlert = -1;
// The highest and lowest near tile seen so far. They start crossed over, 0 and 8, so that the
// first tile to arrive sets the lower bound.
U8 s_u8MaxAreaOfInterestDataIdx = 0;
U8 s_u8MinAreaOfInterestDataIdx = 8;
std::array<std::array<U8, XMWEATHER_CITY_RECORD>, 512> s_aXMWeatherCityInfo{};
READ_POINT_CONTROL s_sReadPointData{};
SCREEN_TILE s_XMWeatherTile{};
U8 s_u8DataResolution = 0;

}  // namespace xmweather

using namespace xmweather;

namespace {

// Latitude and longitude steps in degrees from the boat's tile. The order matters: the first nine
// entries are the boat's tile and the ring around it, which other code picks out by index 0 to 8,
// and earlier tiles are also the first to ask for the reader.
constexpr POSITION s_sDataBlockOffsets[XMWEATHER_AREA_TILES] = {
    {0, 0},   {2, -2},  {0, -2},  {-2, -2}, {2, 0},   {-2, 0},  {2, 2},   {0, 2},   {-2, 2},
    {4, -4},  {2, -4},  {0, -4},  {-2, -4}, {-4, -4}, {4, -2},  {-4, -2}, {4, 0},   {-4, 0},
    {4, 2},   {-4, 2},  {4, 4},   {2, 4},   {0, 4},   {-2, 4},  {-4, 4},  {4, -6},  {2, -6},
    {0, -6},  {-2, -6}, {-4, -6}, {4, 6},   {2, 6},   {0, 6},   {-2, 6},  {-4, 6}};

// A city's place in this table is also its index in s_aXMWeatherCityInfo, so entries cannot be
// moved or inserted without shifting every later city away from its record.
constexpr POSITION s_aXMWeatherCityLocation[XMWEATHER_NUM_CITIES] = {
    {32.44, -99.69}, {40.94, -81.47}, {42.75, -73.81}, {35.06, -106.63}, {40.66, -75.47}, {35.25, -101.72},
    {35.44, -82.56}, {33.66, -84.44}, {39.47, -74.59}, {30.22, -97.69}, {39.31, -76.63}, {30.56, -91.16},
    {45.81, -108.56}, {33.59, -86.75}, {46.81, -100.78}, {43.59, -116.25}, {42.38, -71.03}, {41.19, -73.16},
    {25.94, -97.44}, {42.97, -78.75}, {44.47, -73.16}, {46.88, -68.03}, {42.91, -106.50}, {32.91, -80.06},
    {38.41, -81.59}, {35.22, -80.97}, {35.06, -85.22}, {41.19, -104.81}, {42.00, -87.91}, {39.13, -84.44},
    {41.41, -81.88}, {38.84, -104.72}, {33.97, -81.13}, {32.53, -84.97}, {40.00, -82.91}, {43.22, -71.53},
    {27.78, -97.53}, {32.88, -96.88}, {39.91, -84.25}, {29.19, -81.06}, {39.84, -104.69}, {41.56, -93.69},
    {42.44, -83.03}, {46.84, -92.25}, {31.81, -106.41}, {38.91, -79.88}, {42.09, -80.19}, {44.16, -123.22},
    {38.06, -87.53}, {46.94, -96.81}, {35.16, -111.69}, {42.97, -83.75}, {35.34, -94.38}, {41.00, -85.22},
    {36.78, -119.75}, {39.38, -101.72}, {39.16, -108.56}, {42.91, -85.53}, {47.50, -111.41}, {44.50, -88.16},
    {36.13, -79.97}, {40.22, -76.78}, {41.75, -72.66}, {46.63, -111.97}, {29.47, -95.09}, {34.66, -86.81},
    {39.75, -86.31}, {32.34, -90.09}, {30.50, -81.72}, {39.31, -94.75}, {24.56, -81.78}, {35.84, -84.00},
    {30.16, -93.25}, {42.78, -84.59}, {36.09, -115.16}, {38.06, -84.63}, {40.84, -96.78}, {34.75, -92.25},
    {33.97, -118.41}, {38.19, -85.75}, {33.69, -101.84}, {32.72, -83.66}, {43.16, -89.38}, {42.41, -122.88},
    {35.06, -90.00}, {25.81, -80.34}, {31.97, -102.22}, {42.97, -87.91}, {30.72, -88.25}, {32.31, -86.41},
    {44.91, -93.25}, {36.13, -86.72}, {30.00, -90.28}, {40.78, -73.91}, {40.69, -74.19}, {36.91, -76.22},
    {41.13, -100.69}, {35.41, -97.63}, {41.31, -95.91}, {28.44, -81.34}, {37.06, -88.78}, {45.72, -118.84},
    {40.69, -89.69}, {39.88, -75.25}, {33.44, -112.06}, {40.53, -80.28}, {42.94, -112.59}, {43.66, -70.31},
    {45.59, -122.63}, {41.75, -71.44}, {38.31, -104.50}, {35.88, -78.81}, {44.06, -103.06}, {39.50, -119.78},
    {37.53, -77.34}, {37.34, -80.00}, {43.13, -77.69}, {42.22, -89.09}, {38.72, -121.63}, {44.94, -123.00},
    {40.78, -112.00}, {31.38, -100.50}, {29.56, -98.47}, {32.75, -117.19}, {37.63, -122.38}, {37.38, -121.94},
    {35.63, -106.13}, {32.13, -81.22}, {47.47, -122.34}, {32.47, -93.84}, {42.41, -96.41}, {43.59, -96.78},
    {41.72, -86.34}, {47.63, -117.53}, {39.88, -89.69}, {37.25, -93.41}, {38.78, -90.38}, {46.25, -84.47},
    {43.13, -76.13}, {30.41, -84.38}, {27.97, -82.56}, {41.59, -83.81}, {39.09, -95.66}, {32.16, -110.97},
    {36.22, -95.91}, {34.28, -88.78}, {26.69, -80.13}, {31.63, -97.25}, {38.88, -77.06}, {37.66, -97.44},
    {34.00, -98.50}, {41.34, -75.75}, {39.69, -75.63}, {46.59, -120.56}, {41.28, -80.69}, {32.66, -114.63}};

constexpr U16 REG_BLOCK_LOAD = 160;
constexpr U16 REG_POINT = 176;
constexpr U16 REG_CITIES = 256;
// A tile of 32 by 32 cells arrives as 64 segments of 16 cells, two segments to a column.
constexpr U32 SEGMENTS = 64;
constexpr U32 STALE_MS = 90000;
constexpr double EARTH_TURN_M = 40076600.0;
constexpr double HALF_TURN_M = 20038300.0;

U32 u32NowMs() { return static_cast<U32>(L_CLOCK_qwGetTimeInMillis()); }

void vSendToView(GENERIC_MESSAGE *p) { L_MBOX_Send(M_XMWEATHER, &p->msghdr, NORMAL_PRIORITY, 0); }

// T must begin with a header member that holds the command. The memory comes zeroed, so fields the
// caller leaves alone read as 0, and the receiving task releases the message.
template <class T>
T *pNewMessage(CMD_ID eCmd) {
  auto *p = static_cast<T *>(H_MEMORY_pvCalloc(1, sizeof(T)));
  p->header.Cmd = eCmd;
  return p;
}

POINT ptMM(const POSITION &pos) {
  POINT pt{};
  nv_DegrToMeter(&pos, &pt);
  return pt;
}

// Takes the short way round the earth: a difference of 39000000 becomes -1076600. The argument is
// a double because the difference of two 32-bit coordinates may not fit in 32 bits. One turn at
// most is corrected.
S32 s32Wrap(double dx) {
  if (dx > HALF_TURN_M) dx -= EARTH_TURN_M;
  if (dx < -HALF_TURN_M) dx += EARTH_TURN_M;
  return static_cast<S32>(dx);
}

// Sends the load command for whatever tile the reader control describes, so the reader must have
// been claimed first. Longitude goes before latitude, and the register number is split high byte
// first.
void vStartRead() {
  const READ_BLOCK_CONTROL &c = s_sReadBlockControl;
  U8 *f = U_ACCESSORY_pu8GetTxMessageBuffer(3, SKYRELAY_ADDRESS);
  f[2] = static_cast<U8>(REG_BLOCK_LOAD >> 8);
  f[3] = static_cast<U8>(REG_BLOCK_LOAD & 0xFF);
  U_ACCESSORY_vInsertRegister(f, 0, static_cast<U16>(c.s16Long));
  U_ACCESSORY_vInsertRegister(f, 1, static_cast<U16>(c.s16Lat));
  U_ACCESSORY_vInsertRegister(f, 2, c.u16ResolutionCode);
  U_ACCESSORY_vSendTransmitMessage(f, REQUEST_LOAD_WEATHER_DATA_BLOCK, 0, s_mboxAccTsk, M_XMWEATHER_DATA);
}

// The reader taken for pTile, under lock 69; FALSE when it is busy.
bool bClaimReader(DATA_TILE *pTile) {
  READ_BLOCK_CONTROL &c = s_sReadBlockControl;
  // A refused claim changes nothing, so the tile keeps its bUpdate flag and is picked up by a
  // later scan.
  if (c.busy) return false;
  c.psStorePointer = pTile;
  c.busy = TRUE;
  // The cast drops fractions of a degree. Tile corners are built as whole degrees, so nothing is
  // lost here.
  c.s16Lat = static_cast<S16>(pTile->posStart.lat);
  c.s16Long = static_cast<S16>(pTile->posStart.lon);
  c.u32Retries = 0;
  c.u16ReadSequence = 0;
  // The code is the tile's width in degrees: 16 cells to a degree give 32 / 16 = 2. Resolution 0
  // is caught to avoid dividing by zero.
  c.u16ResolutionCode = static_cast<U16>(pTile->u8Resolution != 0 ? 32 / pTile->u8Resolution : 0);
  // Both flags are cleared as the load begins, so an abort seen later was raised while this load
  // was running.
  pTile->bUpdate = 0;
  pTile->bAbort = 0;
  // The age counts from the start of the load, not its end, so a load that fails is also tried
  // again once the time is up.
  pTile->u32Timestamp = u32NowMs();
  return true;
}

void vSendWarning(S8 s8Code) {
  // Noted before the message goes out, so the next alert with the same code finds it and stays
  // quiet.
  s_s8LastWarningAlert = s8Code;
  auto *p = pNewMessage<MSG_XMWEATHER_WARNING_ALERT>(CMD_ID_XMWEATHER_WARNING_ALERT);
  p->u8AlertType = static_cast<U8>(s8Code);
  vSendToView(&p->header);
}

}  // namespace

BOOLEAN T_XMWEATHER_DATA_bBoatPosition(POSITION *pBoat) {
  S32 lat = 0, lon = 0;
  BOOLEAN bLat = FALSE, bLon = FALSE;
  // A position counts only if both values are stored and marked valid. Otherwise the caller's
  // variable is left untouched, so the result must be checked before it is used.
  if (!H_DATABASE_bFetchS32(FCID("ILAT"), &lat, &bLat, nullptr) || !bLat ||
      !H_DATABASE_bFetchS32(FCID("ILON"), &lon, &bLon, nullptr) || !bLon)
    return FALSE;
  const POINT pt = {lon, lat};
  nv_MeterToDegr(&pt, pBoat);
  return TRUE;
}

// The route angle is worked out first because the distance call takes it as input. The result is
// converted from nautical miles to the internal distance unit, in which it is compared with the
// alert radius.
double T_XMWEATHER_DATA_dDistanceToBoat(const POSITION &cell, const POSITION &boat) {
  const POINT a = ptMM(cell), b = ptMM(boat);
  DOUBLE angle = 0, nm = 0;
  nv_RouteAngle(&a, &b, &angle);
  nv_CalcDistance(&cell, &boat, angle, &nm);
  return dConvertToInternal(nm, D_DISTANCE, U_NAUT_MILES);
}

// ---- Clearing and planning --------------------------------------------------------

void T_XMWEATHER_DATA_vClearStore(void) {
  L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
  std::memset(static_cast<void *>(s_aXMWeatherData.data()), 0, sizeof(DATA_TILE) * XMWEATHER_NUM_TILES);
  // This also drops the store pointer, so a reply still on its way finds nothing loading and is
  // ignored.
  s_sReadBlockControl = READ_BLOCK_CONTROL{};
  // Zeroing would not do here, since 0 is not the free mark; each slot needs -1.
  for (auto &a : s_aAlertDisplayList) a = WEATHER_ALERT_DATA{{0, 0}, -1};
  s_u32MaxAlertDisplayCount = 0;
  s_s8LastWarningAlert = -1;
  s_u8MaxAreaOfInterestDataIdx = 0;
  s_u8MinAreaOfInterestDataIdx = 8;
}

// Empties the tiles and frees the reader but, unlike the full clear, keeps the alert list and the
// last warning code. With resolution 0 the tiles are passed over by the stale check until they are
// planned again.
void T_XMWEATHER_DATA_vAbortStore(void) {
  L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
  for (DATA_TILE &t : s_aXMWeatherData) {
    std::memset(static_cast<void *>(&t), 0, sizeof t);
    t.bAbort = 1;
  }
  s_sReadBlockControl.busy = FALSE;
}

void T_XMWEATHER_DATA_vInitInfoBoxData(void) {
  POSITION boat{};
  if (!T_XMWEATHER_DATA_bBoatPosition(&boat)) return;
  // Gives the upper left corner of the two degree tile around the boat. A boat at 41.5, -87.3
  // gives 42, -88, so the tile covers latitudes 42 to 40 and longitudes -88 to -86.
  const double baseLat = std::trunc(boat.lat + 1), baseLon = std::trunc(boat.lon - 1);
  for (U32 i = 0; i < XMWEATHER_AREA_TILES; ++i) {
    const POSITION corner = {baseLat + s_sDataBlockOffsets[i].lat, baseLon + s_sDataBlockOffsets[i].lon};
    DATA_TILE &t = s_aXMWeatherData[i];
    // Corners outside longitude -132 to -60 or latitude 0 to 75 are not loaded. Resolution 0 keeps
    // the stale check away from them, and the abort flag stops a load already running into the
    // slot.
    if (corner.lon > -60 || corner.lon < -132 || corner.lat < 0 || corner.lat > 75) {
      L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
      t.bUpdate = 0;
      t.bValid = 0;
      t.bAbort = 1;
      t.u16Index = static_cast<U16>(i);
      t.posStart = corner;
      t.u8Resolution = 0;
      continue;
    }
    bool bSame = false;
    {
      L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
      // Corners are whole degrees, so comparing them exactly works. A tile whose corner has not
      // moved keeps its data and its flags.
      bSame = t.posStart.lat == corner.lat && t.posStart.lon == corner.lon;
      if (!bSame) {
        // A moved tile makes the collected values near the boat out of date; crossing the bounds
        // over again starts a new round with the next near tile.
        s_u8MaxAreaOfInterestDataIdx = 0;
        s_u8MinAreaOfInterestDataIdx = 8;
        t.bValid = 0;
        t.bUpdate = 1;
        // If the reader is filling this slot for its old corner, the flag makes the next reply end
        // that load. If the reader is free, the claim below clears it again.
        t.bAbort = 1;
        t.u16Index = static_cast<U16>(i);
        t.posStart = corner;
        t.u8Resolution = XMWEATHER_RESOLUTION;
      }
    }
    // The first changed tile gets the reader. The others are refused while it is busy and wait
    // with bUpdate set until the running load ends and scans for the next one.
    if (!bSame) T_XMWEATHER_DATA_bStartReadDataBlock(&t);
  }
}

// ---- Loading ------------------------------------------------------------------------------

BOOLEAN T_XMWEATHER_DATA_bStartReadDataBlock(DATA_TILE *pTile) {
  {
    L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
    if (!bClaimReader(pTile)) return FALSE;
  }
  vStartRead();
  return TRUE;
}

// Sends the load command again for the tile already claimed; the argument is not used and the
// retry count stays as it is.
void T_XMWEATHER_DATA_vRequestLoadWeatherDataBlock(U32) { vStartRead(); }

void T_XMWEATHER_DATA_vRequestTileData(U32 u32RestartRetries) {
  if (u32RestartRetries != 0) s_sReadBlockControl.u32Retries = 0;
  // Each segment has its own address 32 registers after the last: segment 0 is at 8192, segment 1
  // at 8224 and segment 63 at 10208. The 32 registers are 16 cells of two words.
  U_ACCESSORY_vSendReceiveMessage(REQUEST_READ_WEATHER_DATA_SEGMENT, 0, s_mboxAccTsk, M_XMWEATHER_DATA,
                                  static_cast<U16>(32 * (256 + s_sReadBlockControl.u16ReadSequence)), 32,
                                  SKYRELAY_ADDRESS);
}

void T_XMWEATHER_DATA_vStartNextDataBlockFetch(U32 u32Start) {
  // Callers pass the index after the finished tile, which may be one past the end; this wraps it
  // to 0.
  u32Start %= XMWEATHER_NUM_TILES;
  for (U32 n = 0; n < XMWEATHER_NUM_TILES; ++n) {
    const U32 i = (u32Start + n) % XMWEATHER_NUM_TILES;
    bool bFlagged = false;
    {
      L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
      bFlagged = s_aXMWeatherData[i].bUpdate;
    }
    // Only the first flagged tile is tried, since there is a single reader. Its completion calls
    // this method again, and so the chain goes on until no flag is left.
    if (bFlagged) {
      T_XMWEATHER_DATA_bStartReadDataBlock(&s_aXMWeatherData[i]);
      return;
    }
  }
}

void T_XMWEATHER_DATA_vRequestTileFailure(void) {
  {
    L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
    // The failed tile's bUpdate was cleared when it was claimed, so the scan does not pick it
    // straight away unless it has been flagged since. It comes back through the stale check, and
    // one bad tile does not hold up the others.
    s_sReadBlockControl.busy = FALSE;
  }
  T_XMWEATHER_DATA_vStartNextDataBlockFetch(0);
}

void T_XMWEATHER_DATA_vCheckStaleTiles(void) {
  DATA_TILE *pCandidate = nullptr;
  {
    L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
    const U32 now = u32NowMs();
    for (DATA_TILE &t : s_aXMWeatherData) {
      if (t.u8Resolution == 0) continue;
      // Unsigned subtraction stays right when the clock wraps: a stamp of 4294957296 and a time of
      // 10000 give an age of 20000.
      if (!t.bUpdate && now - t.u32Timestamp > STALE_MS) t.bUpdate = 1;
      // Later tiles overwrite earlier ones, so the last flagged tile is the one tried. The rest
      // keep their flags for the next call.
      if (t.bUpdate) pCandidate = &t;
    }
    // Choosing and claiming happen under one hold of the lock, so no other caller can take the
    // reader in between. The command itself goes out after the lock is released.
    if (pCandidate == nullptr || !bClaimReader(pCandidate)) return;
  }
  vStartRead();
}

void T_XMWEATHER_DATA_vProcessBlockData(const U8 *d) {
  READ_BLOCK_CONTROL &c = s_sReadBlockControl;
  DATA_TILE *t = nullptr;
  U32 u32Index = 0;
  {
    L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
    t = c.psStorePointer;
    if (t == nullptr || !c.busy) return;  // nothing loading: a stray reply
    u32Index = t->u16Index;
    // The tile was moved or cleared during the load, so this segment is dropped. The scan then
    // restarts at the same index, and a moved tile is loaded at once for its new corner.
    if (t->bAbort) {
      c.busy = FALSE;
    } else {
      const U32 seq = c.u16ReadSequence;
      // Even segments fill the upper half of a column and odd ones the lower half: segment 5 goes
      // to column 2, rows 16 to 31.
      const U32 col = seq / 2, row0 = 16 * (seq % 2);
      for (U32 k = 0; k < 16; ++k) {
        WEATHER_DATA &w = t->aData[col][row0 + k];
        // Each cell is four bytes, two words with the high byte first, so one segment uses 64
        // bytes of d.
        w.u16CurrentData = static_cast<U16>((d[4 * k] << 8) | d[4 * k + 1]);
        w.u16AdvisoryData = static_cast<U16>((d[4 * k + 2] << 8) | d[4 * k + 3]);
      }
      // This mark in the very first cell means the block is not ready. The tile stays flagged for
      // another try, but the scan starts one further on so that other tiles get their turn.
      if (seq == 0 && t->aData[0][0].u16CurrentData == XMWEATHER_NO_DATA_YET) {
        c.busy = FALSE;
        t->bUpdate = 1;
        t->bValid = 0;
        ++u32Index;
      } else if (++c.u16ReadSequence < SEGMENTS) {
        // A null t tells the code after the lock to ask for the next segment.
        t = nullptr;  // more segments to read
      } else {
        t->bValid = 1;
      }
    }
  }
  if (t == nullptr) {
    c.u32Retries = 0;
    T_XMWEATHER_DATA_vRequestTileData(0);
    return;
  }
  // The abort and not-ready paths have cleared busy by now, so only a full block gets here. The
  // reader stays claimed until the values are used, which keeps another load from starting
  // meanwhile.
  if (c.busy) {  // the block is complete
    // Only the nine tiles around the boat count towards the conditions and alerts near it.
    if (u32Index <= 8) T_XMWEATHER_DATA_vUpdateInfoBoxValues(t);
    T_XMWEATHER_DATA_vNotifyWeatherTaskOfNewDataBlock(t);
    {
      L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
      c.busy = FALSE;
    }
    ++u32Index;
  }
  T_XMWEATHER_DATA_vStartNextDataBlockFetch(u32Index);
}

void T_XMWEATHER_DATA_vNotifyWeatherTaskOfNewDataBlock(DATA_TILE *pTile) {
  auto *p = pNewMessage<MSG_XMWEATHER_OVERLAY_NEW_DATA>(CMD_ID_XMWEATHER_OVERLAY_NEW_DATA);
  {
    L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
    p->u8Resolution = pTile->u8Resolution;
    // The lower right corner lies one tile width south and east: from 42, -88 with 16 cells to a
    // degree the span is 2, giving 40, -86.
    const double span = pTile->u8Resolution != 0 ? 32.0 / pTile->u8Resolution : 0;
    p->ptULMM = ptMM(pTile->posStart);
    p->ptLRMM = ptMM(POSITION{pTile->posStart.lat - span, pTile->posStart.lon + span});
    p->u32DataIdx = pTile->u16Index;
    pTile->bUpdate = 0;
  }
  vSendToView(&p->header);
}

// ---- Weather near the boat and the alert list ------------------------------------------

void T_XMWEATHER_DATA_vUpdateInfoBoxValues(DATA_TILE *pTile) {
  // These values build up over several calls, one for each near tile, and are published together
  // at the end of a round.
  static U8 s_u8Severity = 0;
  static U32 s_u32Class = 7, s_u32Vis = 0, s_u32Wind = 0, s_u32Fcst = 0;
  static BOOLEAN s_bLightning = FALSE, s_bStorm = FALSE;
  const U8 idx = static_cast<U8>(pTile->u16Index);
  s_u8MaxAreaOfInterestDataIdx = std::max(s_u8MaxAreaOfInterestDataIdx, idx);
  s_u8MinAreaOfInterestDataIdx = std::min(s_u8MinAreaOfInterestDataIdx, idx);
  // The lowest tile starts a round and the highest one publishes it. After a move the bounds grow
  // as tiles arrive, so tiles 0, 1 and 2 in turn are each the highest yet and each publish; once 8
  // has been seen, only tile 8 does.
  if (idx == s_u8MinAreaOfInterestDataIdx) {
    s_u8Severity = 0;
    s_u32Class = 7;
    s_bLightning = s_bStorm = FALSE;
    s_u32Vis = s_u32Wind = s_u32Fcst = 0;
    s_s8LastWarningAlert = -1;
  }
  POSITION boat{};
  if (!T_XMWEATHER_DATA_bBoatPosition(&boat)) return;
  DATA_TILE tile;
  {
    L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
    // Working on a copy keeps the lock short: the distance sums are slow, and the alert list
    // methods take the same lock themselves.
    std::memcpy(static_cast<void *>(&tile), pTile, sizeof tile);
  }
  for (U32 c = 0; c < XMWEATHER_TILE_CELLS; ++c) {
    for (U32 r = 0; r < XMWEATHER_TILE_CELLS; ++r) {
      // Columns run east and rows south in steps of 1/16 degree from the upper left corner. In a
      // tile at 42, -88, column 16 and row 8 lie at 41.5, -87.
      const POSITION cell = {tile.posStart.lat - r / 16.0, tile.posStart.lon + c / 16.0};
      if (T_XMWEATHER_DATA_dDistanceToBoat(cell, boat) > s_fAlertRadiusMeters) continue;
      const WEATHER_DATA &w = tile.aData[c][r];
      // The class sits in bits 8 to 11 and lightning in 0x2000: a word of 0x2C00 is class 12 with
      // lightning.
      const U32 cls = (w.u16CurrentData >> 8) & 0xF;
      if (cls < XMWEATHER_CURRENT_CLASSES) {
        const U8 sev = U_XMWEATHER_u8GetWeatherSeverity(static_cast<U8>(cls), XMWEATHER_CURRENT_DATA);
        // With equal severity the later cell wins. This also lets a class of severity 0 replace
        // the starting class 7.
        if (sev >= s_u8Severity) {
          s_u8Severity = sev;
          s_u32Class = cls;
        }
      }
      if (w.u16CurrentData & 0x2000) s_bLightning = TRUE;
      // Three two-bit fields share the low byte, and the largest value of each is kept. A byte of
      // 0x69 gives 2 here, 2 for the next field, 1 for the last, and has the storm bit 0x40 set.
      s_u32Vis = std::max<U32>(s_u32Vis, (w.u16AdvisoryData >> 4) & 3);
      s_u32Fcst = std::max<U32>(s_u32Fcst, (w.u16AdvisoryData >> 2) & 3);
      s_u32Wind = std::max<U32>(s_u32Wind, w.u16AdvisoryData & 3);
      if (w.u16AdvisoryData & 0x40) s_bStorm = TRUE;
      // Alerts are taken from every second column and row, one cell in four, so the list has
      // points at most every 1/8 degree.
      if (c % 2 == 0 && r % 2 == 0) {
        const U8 code = static_cast<U8>(w.u16AdvisoryData >> 8);
        if (code == XMWEATHER_NO_ALERT)
          T_XMWEATHER_DATA_vRemoveAlertFromDisplayList(ptMM(cell));
        else
          T_XMWEATHER_vAddAlertToDisplayList(ptMM(cell), static_cast<S8>(code));
      }
    }
  }
  {
    L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
    pTile->bUpdate = 0;
  }
  if (idx != s_u8MaxAreaOfInterestDataIdx) return;
  H_DATABASE_bUpdateEverythingU32(FCID("IXCC"), s_u32Class, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("IXCL"), s_bLightning, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("IXCV"), s_u32Vis, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("IXCW"), s_u32Wind, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("IXFW"), s_u32Fcst, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("IXFS"), s_bStorm, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

void T_XMWEATHER_DATA_vRemoveAlertFromDisplayList(POINT pt) {
  L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
  for (U32 i = 0; i < s_u32MaxAlertDisplayCount; ++i) {
    WEATHER_ALERT_DATA &a = s_aAlertDisplayList[i];
    // The type is checked first because freed slots hold the point 0, 0. Points can be compared
    // exactly since the same cell is converted from the same degrees each time.
    if (a.s8AlertType != -1 && a.ptMM.x == pt.x && a.ptMM.y == pt.y) {
      a = WEATHER_ALERT_DATA{{0, 0}, -1};
      return;
    }
  }
}

void T_XMWEATHER_vAddAlertToDisplayList(POINT pt, S8 s8Code) {
  bool bWarn = false;
  {
    L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
    S32 free = -1;
    bool bDone = false;
    for (U32 i = 0; i < s_u32MaxAlertDisplayCount && !bDone; ++i) {
      WEATHER_ALERT_DATA &a = s_aAlertDisplayList[i];
      if (a.ptMM.x == pt.x && a.ptMM.y == pt.y) {
        bDone = true;
        // A known point that keeps its code changes nothing. A new code replaces the old one and
        // warns unless it was the last one sent.
        if (a.s8AlertType != -1 && a.s8AlertType != s8Code) {
          a.s8AlertType = s8Code;
          bWarn = s8Code != s_s8LastWarningAlert;
        }
      } else if (a.s8AlertType == -1) {
        free = static_cast<S32>(i);
      }
    }
    if (!bDone) {
      // Freed slots are used before the list grows. When no slot is free and the list is at its
      // limit, the alert is dropped without a warning.
      if (free < 0 && s_u32MaxAlertDisplayCount < XMWEATHER_MAX_ALERTS) free = static_cast<S32>(s_u32MaxAlertDisplayCount++);
      if (free >= 0) {
        s_aAlertDisplayList[free] = WEATHER_ALERT_DATA{pt, s8Code};
        bWarn = s8Code != s_s8LastWarningAlert;
      }
    }
  }
  // Sent only after the lock is released. If code 5 turns up at ten new points in a row, just the
  // first one sends a message.
  if (bWarn) vSendWarning(s8Code);
}

// Start with an index of -1 and pass the same variable back each time; the scan goes on after it.
// The pointer leads into the shared list, and the lock is no longer held once the method returns.
BOOLEAN T_XMWEATHER_DATA_bScanAlertDisplayList(S32 *pu32Index, WEATHER_ALERT_DATA **ppAlertData) {
  L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
  for (S32 i = *pu32Index + 1; i < static_cast<S32>(s_u32MaxAlertDisplayCount); ++i) {
    if (s_aAlertDisplayList[i].s8AlertType == -1) continue;
    *pu32Index = i;
    *ppAlertData = &s_aAlertDisplayList[i];
    return TRUE;
  }
  *pu32Index = static_cast<S32>(s_u32MaxAlertDisplayCount);
  return FALSE;
}

void T_XMWEATHER_DATA_vVerifyAlertDisplayList(void) {
  POSITION boat{};
  // Without a position no distance can be judged, so the list stays as it is.
  if (!T_XMWEATHER_DATA_bBoatPosition(&boat)) return;
  L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
  for (U32 i = 0; i < s_u32MaxAlertDisplayCount; ++i) {
    WEATHER_ALERT_DATA &a = s_aAlertDisplayList[i];
    if (a.s8AlertType == -1) continue;
    POSITION p{};
    nv_MeterToDegr(&a.ptMM, &p);
    if (T_XMWEATHER_DATA_dDistanceToBoat(p, boat) > s_fAlertRadiusMeters) a = WEATHER_ALERT_DATA{{0, 0}, -1};
  }
}

void T_XMWEATHER_DATA_vCaptureLoopPlaybackData(U32 u32DataCaptureIdx) {
  if (u32DataCaptureIdx >= XMWEATHER_LOOP_FRAMES) return;
  L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
  // Copies the whole tile set under the lock, so a frame cannot mix tiles from before and after a
  // change.
  s_aLoopData[u32DataCaptureIdx] = s_aXMWeatherData;
}

// ---- Cities ------------------------------------------------------------------------------------

void T_XMWEATHER_DATA_vFetchNextCityData(U32 u32Retries) {
  // One request covers two cities at 14 registers each: index 10 reads from register 256 + 140 =
  // 396 and brings cities 10 and 11.
  U_ACCESSORY_vSendReceiveMessage(REQUEST_SELECTED_PLACES_DATA, u32Retries, s_mboxAccTsk, M_XMWEATHER_DATA,
                                  static_cast<U16>(REG_CITIES + 14 * s_nCurrentFetchCityIndex), 28, SKYRELAY_ADDRESS);
}

void T_XMWEATHER_DATA_vProcessSelectedPlacesData(const U8 *d) {
  L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
  const int i = s_nCurrentFetchCityIndex;
  std::memcpy(s_aXMWeatherCityInfo[i].data(), d, XMWEATHER_CITY_RECORD);
  std::memcpy(s_aXMWeatherCityInfo[i + 1].data(), d + XMWEATHER_CITY_RECORD, XMWEATHER_CITY_RECORD);
  // The index moves in steps of two and goes from 154 back to 0, so the records are refreshed
  // round and round.
  s_nCurrentFetchCityIndex = i + 2 > 155 ? 0 : i + 2;
}

BOOLEAN T_XMWEATHER_DATA_bGetCityLocation(U32 i, POSITION *pPos) {
  if (i >= XMWEATHER_NUM_CITIES) return FALSE;
  *pPos = s_aXMWeatherCityLocation[i];
  return TRUE;
}

// With XMWEATHER_NO_CITY the city is searched by position, otherwise its record is read by number.
// The output is cleared first, so a miss or a number out of range ends as FALSE.
BOOLEAN T_XMWEATHER_DATA_bLocateCity(U16 u16CityID, const POINT *pt, S32 s32MaxDiffMM, U8 *pCityInfo) {
  std::memset(pCityInfo, 0, XMWEATHER_CITY_RECORD);
  if (u16CityID == XMWEATHER_NO_CITY) {
    for (U32 i = 0; i < XMWEATHER_NUM_CITIES; ++i) {
      const POINT c = ptMM(s_aXMWeatherCityLocation[i]);
      // East-west distance is wrapped so that points on either side of the date line can match;
      // the north-south one is taken in 64 bits so it cannot overflow.
      const S32 dx = s32Wrap(static_cast<double>(c.x) - pt->x);
      const S64 dy = static_cast<S64>(c.y) - pt->y;
      // The match area is a square around the point, not a circle. The search does not stop at a
      // hit, so the last city inside it is the one returned.
      if (std::llabs(dx) <= s32MaxDiffMM && std::llabs(dy) <= s32MaxDiffMM) {
        L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
        std::memcpy(pCityInfo, s_aXMWeatherCityInfo[i].data(), XMWEATHER_CITY_RECORD);
      }
    }
  } else if (u16CityID < s_aXMWeatherCityInfo.size()) {
    L_MUTEX_HOLD hold(RES_XMWEATHER_DATA);
    std::memcpy(pCityInfo, s_aXMWeatherCityInfo[u16CityID].data(), XMWEATHER_CITY_RECORD);
  }
  // A record whose low five bits in byte 4 are 0 counts as empty, so a city in range whose record
  // has not arrived yet also gives FALSE.
  return (pCityInfo[4] & 0x1F) != 0 ? TRUE : FALSE;
}

// ---- Point requests ---------------------------------------------------------------------------

void T_XMWEATHER_DATA_vRequestPointLoad(U32) {
  U8 *f = U_ACCESSORY_pu8GetTxMessageBuffer(2, SKYRELAY_ADDRESS);
  f[2] = static_cast<U8>(REG_POINT >> 8);
  f[3] = static_cast<U8>(REG_POINT & 0xFF);
  U_ACCESSORY_vInsertRegister(f, 0, static_cast<U16>(s_sReadPointData.s16Longx16));
  U_ACCESSORY_vInsertRegister(f, 1, static_cast<U16>(s_sReadPointData.s16Latx16));
  U_ACCESSORY_vSendTransmitMessage(f, REQUEST_LOAD_POINT_DATA, 0, s_mboxAccTsk, M_XMWEATHER_DATA);
}

void T_XMWEATHER_DATA_vRequestPointRead(U32) {
  // The four registers are longitude, latitude and the two data words; the first two let the reply
  // be matched with the request.
  U_ACCESSORY_vSendReceiveMessage(REQUEST_READ_POINT_DATA, 0, s_mboxAccTsk, M_XMWEATHER_DATA, REG_POINT, 4,
                                  SKYRELAY_ADDRESS);
}

void T_XMWEATHER_DATA_vRequestInfoData(const POINT *pptMM, const POSITION *ppos, S32 s32MaxDiffMM) {
  U8 record[XMWEATHER_CITY_RECORD];
  READ_POINT_CONTROL &r = s_sReadPointData;
  // A city near the point is preferred and its own position is requested; otherwise the exact
  // point is used.
  if (T_XMWEATHER_DATA_bLocateCity(XMWEATHER_NO_CITY, pptMM, s32MaxDiffMM, record)) {
    r.u16CityPlaceID = static_cast<U16>(record[3] | ((record[4] & 0x20) >> 4));
    U_XMWEATHER_vConvertLocation(record, &r.pos);
    r.eAction = ACTION_INFO_CITY_INFO;
  } else {
    r.u16CityPlaceID = XMWEATHER_NO_CITY;
    r.pos = *ppos;
    r.eAction = ACTION_INFO_GRID_INFO;
  }
  r.u32Retries = 2;
  // Rounds west and north to the upper left corner of the 1/16 degree cell, as the tiles count
  // their cells. A point at 41.53, -87.30 becomes 665 and -1397.
  r.s16Longx16 = static_cast<S16>(std::floor(r.pos.lon * 16));
  r.s16Latx16 = static_cast<S16>(std::ceil(r.pos.lat * 16));
  // Start values that the answer carries if the read fails or the reply belongs to another
  // position; the class in them is 7.
  r.u16CurrentConditions = 0x0700;
  r.u16Advisories = 0x8000;
  T_XMWEATHER_DATA_vRequestPointLoad(0);
}

namespace {

void vPointResponse() {
  const READ_POINT_CONTROL &r = s_sReadPointData;
  auto *p = pNewMessage<MSG_XMWEATHER_INFO_RESPONSE>(CMD_ID_XMWEATHER_INFO_RESPONSE);
  p->eAction = r.eAction;
  p->pos = r.pos;
  p->bValidData = TRUE;
  p->u16CurrentData = r.u16CurrentConditions;
  p->u16AdvisoryData = r.u16Advisories;
  p->u16CityPlaceID = r.u16CityPlaceID;
  // The answer goes to the data task's own mailbox, not straight to the view. It is sent after a
  // failure too, so each request still gets one.
  L_MBOX_Send(M_XMWEATHER_DATA, &p->header.msghdr, NORMAL_PRIORITY, 0);
}

void vMenuResponse(BOOLEAN bFound, POSITION pos) {
  auto *p = pNewMessage<MSG_XMWEATHER_INFO_MENU_RESPONSE>(CMD_ID_XMWEATHER_INFO_MENU_RESPONSE);
  p->bResultFound = bFound;
  p->posWeatherLocation = pos;
  vSendToView(&p->header);
}

}  // namespace

void T_XMWEATHER_DATA_vProcessPointData(const U16 *r) {
  READ_POINT_CONTROL &p = s_sReadPointData;
  // A reply for a different position is not taken over, but the answer is sent all the same with
  // the start values.
  if (static_cast<S16>(r[0]) == p.s16Longx16 && static_cast<S16>(r[1]) == p.s16Latx16) {
    p.u16CurrentConditions = r[2];
    p.u16Advisories = r[3];
  }
  vPointResponse();
}

void T_XMWEATHER_DATA_vRequestPointFailure(void) { vPointResponse(); }

// ---- Nearest searches ----------------------------------------------------------------------------

void T_XMWEATHER_DATA_vLocateNearestWeather(XMWEATHER_INFO_MENU_SELECTION eSelection) {
  // Cities have their own search, and values above the last known selection are ignored without an
  // answer.
  if (eSelection == INFO_MENU_NEAREST_CITY || eSelection > INFO_MENU_NEAREST_WEATHER) return;
  T_XMWEATHER_DATA_vProcessInfoNearestWeather(eSelection);
}

void T_XMWEATHER_DATA_vProcessInfoNearestWeather(XMWEATHER_INFO_MENU_SELECTION eSelection) {
  POSITION boat{};
  // Without a boat position no answer is sent at all, unlike a search that finds nothing.
  if (!T_XMWEATHER_DATA_bBoatPosition(&boat)) return;
  BOOLEAN bFound = FALSE;
  double nearest = s_fAlertRadiusMeters + 1.0;
  POSITION where{};
  // The lock is held by hand over the whole search, so no path may leave the loops without
  // reaching the unlock below.
  L_MUTEX_LockWait(RES_XMWEATHER_DATA);
  for (U32 i = 0; i <= 8; ++i) {
    const DATA_TILE &t = s_aXMWeatherData[i];
    for (U32 c = 0; c < XMWEATHER_TILE_CELLS; ++c) {
      for (U32 r = 0; r < XMWEATHER_TILE_CELLS; ++r) {
        const WEATHER_DATA &w = t.aData[c][r];
        const U32 cls = (w.u16CurrentData >> 8) & 0xF;
        bool bMatch = false;
        if (eSelection == INFO_MENU_NEAREST_LIGHTNING) bMatch = (w.u16CurrentData & 0x2000) != 0;
        // A storm is any of the low four bits of the current word or the 0x40 advisory bit.
        if (eSelection == INFO_MENU_NEAREST_STORM) bMatch = (w.u16CurrentData & 0xF) != 0 || (w.u16AdvisoryData & 0x40) != 0;
        if (eSelection == INFO_MENU_NEAREST_WEATHER) bMatch = cls == 12 || cls == 13 || cls == 14 || (w.u16AdvisoryData & 3) == 2;
        if (!bMatch) continue;
        const POSITION cell = {t.posStart.lat - r / 16.0, t.posStart.lon + c / 16.0};
        const double d = T_XMWEATHER_DATA_dDistanceToBoat(cell, boat);
        // Only a strictly shorter distance replaces the result, so of two equally near cells the
        // first one found stays.
        if (d <= s_fAlertRadiusMeters && d < nearest) {
          nearest = d;
          bFound = TRUE;
          where = cell;
        }
      }
    }
  }
  // Released before the answer is allocated and sent, so the mailbox call does not run under the
  // lock.
  L_MUTEX_Unlock(RES_XMWEATHER_DATA);
  vMenuResponse(bFound, where);
}

// Only the first argument is used; the result goes out as a message, not through the pointer.
void T_XMWEATHER_DATA_vLocateNearestCity(POSITION pos, POINT, POSITION *) {
  double nearest = s_fAlertRadiusMeters + 1.0;
  BOOLEAN bFound = FALSE;
  POSITION where{};
  for (U32 i = 0; i < XMWEATHER_NUM_CITIES; ++i) {
    const POSITION &c = s_aXMWeatherCityLocation[i];
    // A city at exactly the given position cannot be bettered, so the search ends without working
    // out a distance.
    if (c.lat == pos.lat && c.lon == pos.lon) {
      bFound = TRUE;
      where = c;
      break;
    }
    const double d = T_XMWEATHER_DATA_dDistanceToBoat(c, pos);
    if (d < nearest) {
      nearest = d;
      bFound = TRUE;
      where = c;
    }
  }
  // An answer is sent in either case; when nothing was near enough it carries FALSE and a zero
  // position.
  vMenuResponse(bFound, where);
}
