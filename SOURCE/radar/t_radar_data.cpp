// The radar data task. Sweeps are kept packed as control lines when they
// arrive and unpacked once per picture; the picture is built one eighth of
// the circle at a time, finding each pixel's line by an incremental search
// in a cotangent table instead of an arc tangent per pixel.
#include "radar/t_radar_data.h"

#include <dirent.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <cstdlib>
#include <cstring>
#include <string>

#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "layer_id.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "system_state.h"

namespace {

constexpr U32 LINES = RADAR_LINES;
constexpr U32 SAMPLES = RADAR_SAMPLES;
// Each byte carries two samples of 4 bits.
constexpr U32 PACKED = SAMPLES / 2;  // bytes of one full line
// A sample value like those from the sweeps, which range from 0 to 15.
constexpr U8 BLANK = 8;

// One sweep waiting to be unpacked, still two samples to a byte. s32BytesInLine is at most PACKED,
// so the second half of u8Data stays unused.
typedef struct tag_CONTROL_BUF_LINE {
  S32 s32BytesInLine;
  U32 u32StepSize;
  U32 u32SweepPosition;
  U32 u32RangeIdx;
  U8 u8Data[SAMPLES];
} CONTROL_BUF_LINE;

// s32Line counts the waiting entries of BufLine. u8Data holds the unpacked samples by line and
// distance and lasts from picture to picture, so lines without a new sweep keep their last echo.
typedef struct tag_RADAR_RAW_DATA_STRUCT {
  S32 s32Line;
  U8 u8Data[LINES][SAMPLES];
  CONTROL_BUF_LINE BufLine[LINES];
} RADAR_RAW_DATA_STRUCT;

typedef struct tag_RADAR_IMAGE_DATA_STRUCT {
  U8 u8ImageLayout[RADAR_IMAGE_SIZE][RADAR_IMAGE_SIZE];
} RADAR_IMAGE_DATA_STRUCT;

RADAR_RAW_DATA_STRUCT s_RadarRawData;
// The finished picture, with the centre at [511][511]. RES_RADAR_DATA is held while it is built,
// cleared or copied.
RADAR_IMAGE_DATA_STRUCT s_RadarImage;

RADAR_STATE s_eRadarState = RADAR_STATE_NOT_PRESENT;
// While it is on, the READY state does not clear the picture, so the echoes survive the pauses
// between transmissions.
BOOLEAN s_bTimedTransmissionOn = FALSE;
BOOLEAN s_bCurrentlyInRadarView = FALSE;
U32 s_u32SectorBlankStart = 0;
U32 s_u32SectorBlankEnd = 0;
BOOLEAN s_bRadarDataReadyToggle = FALSE;
BOOLEAN s_bRadarRecordingOn = FALSE;
FILE *s_pRecordingFile = nullptr;
// Null means no timer is running; the start, the cancel and the main loop all rely on that.
TIMER_INFO *s_pRadarDataTimer = nullptr;
BOOLEAN s_bRunSystemFlag = FALSE;
BOOLEAN s_bPOS_mode = FALSE;

// Lowest byte first whatever the machine's own order, so recordings can be exchanged: 0x12345678
// is stored as 78 56 34 12.
void s_vPut32(U8 *p, U32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<U8>(v >> (8 * i));
}
U32 s_u32Get(const U8 *p) {
  return static_cast<U32>(p[0]) | (static_cast<U32>(p[1]) << 8) | (static_cast<U32>(p[2]) << 16) |
         (static_cast<U32>(p[3]) << 24);
}

// 65536 times the cotangent for steps of 1/4096 of a circle, up to 45 degrees; the other octants
// follow by symmetry. Entry 256, at 22.5 degrees, is 65536 * 2.41421 = 158218. Entry 0 stands in
// for infinity.
struct TangentTable {
  float v[512];
  TangentTable() {
    v[0] = 2147483648.0f;
    for (int k = 1; k < 512; ++k) v[k] = static_cast<float>(std::lround(65536.0 / std::tan(k * 2.0 * M_PI / 4096.0)));
    // The unit's own table differs from the exact cotangent near the axis;
    // its first boundary is kept so that pictures match the unit's.
    v[4] = 10681740.0f;
  }
};
const TangentTable s_Tangents;

// The sector boundaries as integers: q <= T for the whole quotient q of
// y * 65536 / x and an integral T is y * 65536 < (T + 1) * x, which needs no
// division per pixel.
struct SectorBounds {
  // Every fourth tangent entry, because 1024 lines make a circle of 4096 steps. Entry k holds T +
  // 1 for the boundary between lines k - 1 and k; entry 0 is never compared.
  U64 v[128];
  SectorBounds() {
    v[0] = 0;
    for (int k = 1; k < 128; ++k) v[k] = static_cast<U64>(s_Tangents.v[4 * k]) + 1;
  }
};
// Must stay below s_Tangents: objects in one source file are constructed in order, and this one
// reads that table.
const SectorBounds s_Bounds;

void s_vToggleReady(void) {
  // The value itself carries nothing; the change tells readers of CRDR that a new picture is
  // there.
  s_bRadarDataReadyToggle = s_bRadarDataReadyToggle ? FALSE : TRUE;
  H_DATABASE_bUpdateEverythingBoolean(radar_id::CRDR, s_bRadarDataReadyToggle, 2, D_UNKNOWN, nullptr,
                                      DB_TIMEOUT_NEVER);
}

void s_vCancelTimer(void) {
  if (s_pRadarDataTimer == nullptr) return;
  L_TIMER_Release(s_pRadarDataTimer);
  // Cleared so that a later sweep can start a new timer and a late signal of the old one is
  // ignored.
  s_pRadarDataTimer = nullptr;
}

void s_vStartTimer(U32 u32DelayTime, U32 u32RunTime, SEMA nSema) {
  // Called for every message in radar view; a timer already running keeps its rhythm.
  if (s_pRadarDataTimer != nullptr) return;
  s_pRadarDataTimer = L_TIMER_Start(nullptr, static_cast<S32>(u32DelayTime), static_cast<S32>(u32RunTime), nSema);
  if (s_pRadarDataTimer == nullptr) {
    ERROR_error(__FILE__, __LINE__, "T_RADAR_DATA_vStart_Timer Data Display Timer- Out of timers");
    U_RESET_vReset();
  }
}

void s_vCloseRecording(void) {
  if (s_pRecordingFile == nullptr) return;
  std::fclose(s_pRecordingFile);
  s_pRecordingFile = nullptr;
}

// Each recording goes on after the highest number already in the directory,
// so earlier recordings, of this run or of earlier ones, are never overwritten.
U32 s_u32FirstFreeRecordingNumber(const char *pcDir) {
  U32 highest = 0;
  DIR *d = opendir(pcDir);
  // A directory that can't be opened counts as empty, and numbering starts at 1.
  if (d == nullptr) return 1;
  static const char kPrefix[] = "RadarRecording";
  while (const dirent *e = readdir(d)) {
    if (std::strncmp(e->d_name, kPrefix, sizeof kPrefix - 1) != 0) continue;
    const char *digits = e->d_name + sizeof kPrefix - 1;
    // strtoul would also accept blanks or a sign, so the first character has to be a digit.
    if (*digits < '0' || *digits > '9') continue;
    char *end = nullptr;
    const unsigned long n = std::strtoul(digits, &end, 10);
    // The number must reach the end of the name: "RadarRecording12" counts, "RadarRecording12.bak"
    // does not. The upper limit keeps highest + 1 from wrapping to 0.
    if (*end == '\0' && n > highest && n < 0xFFFFFFFFul) highest = static_cast<U32>(n);
  }
  closedir(d);
  return highest + 1;
}

void s_vClearPictureAndBuffer(void) {
  L_MUTEX_HOLD hold(RES_RADAR_DATA);
  std::memset(&s_RadarImage, 0, sizeof s_RadarImage);
  std::memset(s_RadarRawData.u8Data, 0, sizeof s_RadarRawData.u8Data);
  // Resetting the count is enough to drop the waiting lines; their contents are overwritten when
  // the entries are used again.
  s_RadarRawData.s32Line = 0;
}


}  // namespace

// Valid indices are 0 to 511, although the steps are 1/4096 of a circle.
const float *const fpTangentTable4096 = s_Tangents.v;

// ---- Records ------------------------------------------------------------------------
void U_RADAR_vEncodeRecord(const MSG_RADAR_DATA *m, U8 *p) {
  // Zeroes the whole record first, which is what leaves the header bytes 0. The fields sit at
  // fixed offsets that U_RADAR_bDecodeRecordBody has to match.
  std::memset(p, 0, RADAR_RECORD_SIZE);
  std::memcpy(p, "CRDR", 4);
  // 16 bytes of mailbox header carry nothing for the playback: left 0.
  s_vPut32(p + 20, CMD_ID_RADAR_DATA);
  s_vPut32(p + 24, m->u32Step);
  s_vPut32(p + 28, m->u32SweepPosition);
  s_vPut32(p + 32, m->u32DataLen);
  s_vPut32(p + 36, m->u32SweepsPerRevolution);
  s_vPut32(p + 40, m->u32SweepsPerPacket);
  s_vPut32(p + 44, m->u32RangeIdx);
  s_vPut32(p + 48, m->u32Gain);
  std::memcpy(p + 52, m->u32Data, RADAR_SWEEP_DATA_ROOM);
}

// The body is the record without its 4 byte "CRDR" tag, so each offset is 4 less than in
// U_RADAR_vEncodeRecord: the step is written at 24 and read at 20. On FALSE from the limits check
// the message has already been filled and must not be used.
BOOLEAN U_RADAR_bDecodeRecordBody(const U8 *b, U32 u32Len, MSG_RADAR_DATA *m) {
  if (b == nullptr || u32Len < RADAR_RECORD_BODY) return FALSE;
  m->header.Cmd = CMD_ID_RADAR_DATA;
  m->u32Step = s_u32Get(b + 20);
  m->u32SweepPosition = s_u32Get(b + 24);
  m->u32DataLen = s_u32Get(b + 28);
  m->u32SweepsPerRevolution = s_u32Get(b + 32);
  m->u32SweepsPerPacket = s_u32Get(b + 36);
  m->u32RangeIdx = s_u32Get(b + 40);
  m->u32Gain = s_u32Get(b + 44);
  std::memcpy(m->u32Data, b + 48, RADAR_SWEEP_DATA_ROOM);
  // These values come from a file; the length is later used to walk the data and the index to pick
  // a range.
  if (m->u32DataLen > RADAR_SWEEP_DATA_ROOM || m->u32RangeIdx >= RADAR_RANGE_COUNT) {
    log_me("radar: recording record with data length %u, range index %u, skipped", m->u32DataLen, m->u32RangeIdx);
    return FALSE;
  }
  return TRUE;
}

// ---- Sweep buffer ----------------------------------------------------------------------
void U_RADAR_vFillRadarDataMessage(MSG_RADAR_DATA *m, const U8 *pData, const RADAR_SWEEP_HEADER &h, U32 u32RangeIdx,
                                   U32 u32Gain) {
  // Turns the count per rotation into steps of a 4096 step circle: 2048 sweeps give 2. The count
  // must not be 0, and the length must not exceed RADAR_SWEEP_DATA_ROOM.
  m->u32Step = 4096 / h.u32SweepsPerRot;
  m->u32SweepPosition = h.u32FirstSweep;
  m->u32DataLen = h.u32Length;
  m->u32SweepsPerRevolution = h.u32SweepsPerRot;
  m->u32SweepsPerPacket = h.u32Sweeps;
  m->u32RangeIdx = u32RangeIdx;
  m->u32Gain = u32Gain;
  // The sweep header is copied along with the samples; T_RADAR_DATA_vUpdateRadarData skips it.
  std::memcpy(m->u32Data, pData, h.u32Length);
}

void T_RADAR_DATA_vUpdateRadarData(const MSG_RADAR_DATA *pData) {
  const U32 n = pData->u32SweepsPerPacket;
  const U32 len = pData->u32DataLen;
  if (n == 0) return;
  // The position is tested first, so LINES minus the position can't go below zero, and comparing n
  // with that difference avoids a sum that could overflow.
  if (len < RADAR_SWEEP_HEADER_SIZE || len > RADAR_SWEEP_DATA_ROOM || pData->u32SweepPosition >= LINES ||
      n > LINES - pData->u32SweepPosition) {
    log_me("radar: sweep message of %u bytes, sweeps %u+%u, dropped", len, pData->u32SweepPosition, n);
    return;
  }
  // All sweeps of a message have the same length: what follows the header is divided evenly among
  // them.
  const U32 b = (len - RADAR_SWEEP_HEADER_SIZE) / n;
  // A line holds 512 samples: longer sweeps are clipped to it.
  const U32 c = b < PACKED ? b : PACKED;
  // Sweeps start at multiples of 4 bytes from the first one, so a length of 131 gives a stride of
  // 128. As the stride never exceeds b, the last sweep still ends inside the message.
  const U32 stride = b & ~3u;
  const U8 *src = reinterpret_cast<const U8 *>(pData->u32Data);
  if (b > PACKED) log_me("WARNING: received radar data larger than buffer, data will be clipped");
  for (U32 i = 0; i < n; ++i) {
    // Taken anew for each line, so that a copy of the picture doesn't have to wait for the whole
    // message.
    L_MUTEX_HOLD hold(RES_RADAR_DATA);
    if (s_RadarRawData.s32Line >= static_cast<S32>(LINES)) {
      log_me("WARNING: Control buffer full, discarding data");
      // The queue empties at the next picture; until then further sweeps are dropped and the
      // waiting ones kept.
      continue;
    }
    CONTROL_BUF_LINE &l = s_RadarRawData.BufLine[s_RadarRawData.s32Line++];
    l.s32BytesInLine = static_cast<S32>(c);
    l.u32StepSize = pData->u32Step;
    l.u32SweepPosition = pData->u32SweepPosition + i;
    l.u32RangeIdx = pData->u32RangeIdx;
    std::memcpy(l.u8Data, src + RADAR_SWEEP_HEADER_SIZE + i * stride, c);
  }
}

void T_RADAR_DATA_vSetSectorBlank(U32 u32Start, U32 u32End) {
  // Masking wraps the bearing into the circle and depends on LINES being a power of two. Equal
  // start and end mean no sector.
  s_u32SectorBlankStart = u32Start & (LINES - 1);
  s_u32SectorBlankEnd = u32End & (LINES - 1);
  if (s_u32SectorBlankStart != s_u32SectorBlankEnd) T_RADAR_DATA_vProcessSectorBlankData();
}

void T_RADAR_DATA_vProcessSectorBlankData(void) {
  const U32 s = s_u32SectorBlankStart, e = s_u32SectorBlankEnd;
  if (s == e) return;
  const U32 count = (e + LINES - s - 1) % LINES;
  // Overwrites the samples themselves, so new sweeps bring the echoes back and the blanking has to
  // be repeated after each unpacking.
  for (U32 i = 0; i < count; ++i) std::memset(s_RadarRawData.u8Data[(s + i) % LINES], BLANK, SAMPLES);
}

void T_RADAR_DATA_vGenerateRadarImageData(void) {
  L_MUTEX_HOLD hold(RES_RADAR_DATA);
  // In order of arrival, so when two waiting sweeps have the same position the later one wins.
  for (S32 k = 0; k < s_RadarRawData.s32Line; ++k) {
    const CONTROL_BUF_LINE &l = s_RadarRawData.BufLine[k];
    U8 *dst = s_RadarRawData.u8Data[l.u32SweepPosition % LINES];
    for (S32 j = 0; j < l.s32BytesInLine; ++j) {
      // The upper half of a byte is the nearer sample: 0xA3 unpacks to 10, then 3.
      dst[2 * j] = static_cast<U8>(l.u8Data[j] >> 4);
      dst[2 * j + 1] = static_cast<U8>(l.u8Data[j] & 0x0F);
    }
  }
  // Under the same lock as the loop, so no sweep can arrive between the unpacking and the emptying
  // and be lost.
  s_RadarRawData.s32Line = 0;
}

namespace {

// The octant walk: for every pixel within radius 512 it names the sweep line
// and the sample that feed it; put(a, b, line, sample).
template <typename PUT>
void s_vWalkPicture(PUT put) {
  // Walks one octant, 0 <= x <= y, and mirrors each pixel into the other seven. Along a row both
  // the line s and the radius r can only grow, so each continues from the last pixel instead of
  // being worked out afresh.
  const U64 *bound = s_Bounds.v;
  for (U32 y = 511; y >= 1; --y) {
    U32 s = 0;
    U32 r = y;  // the whole square root of x * x + y * y, grown along the row
    const U64 num = static_cast<U64>(y) * 65536;
    for (U32 x = 0; x <= y; ++x) {
      const U32 r2 = x * x + y * y;
      // 512 squared; further along the row the pixels are only farther out.
      if (r2 > 262144) break;
      // The pixels right next to the centre are left out and keep the 0 of the cleared picture.
      if (r2 <= 3) continue;
      while ((r + 1) * (r + 1) <= r2) ++r;
      const U32 sample = r > 511 ? 511 : r;
      // The axes belong to exactly one line each, 0, 256, 512 and 768, and x = 0 has no quotient
      // to compare.
      if (x == 0) {
        put(511, 511 + y, 0, sample);
        put(511, 511 - y, 512, sample);
        put(511 + y, 511, 256, sample);
        put(511 - y, 511, 768, sample);
        continue;
      }
      while (s <= 126 && num < bound[s + 1] * x) ++s;
      put(511 + x, 511 + y, s, sample);
      put(511 - x, 511 + y, 1023 - s, sample);
      put(511 - x, 511 - y, 511 + s, sample);
      put(511 + x, 511 - y, 511 - s, sample);
      // On the diagonal the swapped pixels are the same four again and would be overwritten with
      // the neighbouring line.
      if (x != y) {
        put(511 + y, 511 + x, 255 - s, sample);
        put(511 + y, 511 - x, 255 + s, sample);
        put(511 - y, 511 - x, 767 - s, sample);
        put(511 - y, 511 + x, 767 + s, sample);
      }
    }
  }
}

}  // namespace

void T_RADAR_DATA_vPrepareImageLayout(void) {
  L_MUTEX_HOLD hold(RES_RADAR_DATA);
  s_vWalkPicture([](U32 a, U32 b, U32 line, U32 sample) {
    s_RadarImage.u8ImageLayout[a][b] = s_RadarRawData.u8Data[line][sample];
  });
}

// The destination needs room for RADAR_IMAGE_SIZE squared bytes. The lock ensures that a
// half-built picture is never copied.
BOOLEAN T_RADAR_DATA_bCopyRadarData(U8 *pDataDestination) {
  L_MUTEX_HOLD hold(RES_RADAR_DATA);
  std::memcpy(pDataDestination, &s_RadarImage, sizeof s_RadarImage);
  return TRUE;
}

// ---- Recording ---------------------------------------------------------------------
void T_RADAR_DATA_vRadarRecord(const MSG_RADAR_DATA *pLine) {
  // The file is opened when data arrives, not when recording is switched on. After a failed open
  // the pointer stays null, so the next message tries again.
  if (s_pRecordingFile == nullptr) {
    const char *dir = L_UTILS_cpGetPathnamePtr();
    const std::string name = std::string(dir) + "/RadarRecording" + std::to_string(s_u32FirstFreeRecordingNumber(dir));
    s_pRecordingFile = std::fopen(name.c_str(), "wb");
    log_me("radar: recording to %s%s", name.c_str(), s_pRecordingFile == nullptr ? " (cannot open)" : "");
    return;
  }
  // Static to keep the large record off the task's stack, so this function must stay with a single
  // task.
  static U8 record[RADAR_RECORD_SIZE];
  U_RADAR_vEncodeRecord(pLine, record);
  if (std::fwrite(record, 1, RADAR_RECORD_SIZE, s_pRecordingFile) != RADAR_RECORD_SIZE)
    log_me("radar: short write to the recording");
}

// ---- Messages and timer --------------------------------------------------------------
void T_RADAR_DATA_vProcessRadarData(const MSG_RADAR_DATA *pData) {
  // Outside the radar views sweeps are neither kept nor recorded, and the timer isn't started.
  if (!s_bCurrentlyInRadarView) return;
  s_vStartTimer(500, 500, SEMA_TIMER_RADAR_DATA);
  if (pData->u32SweepsPerPacket != 0) T_RADAR_DATA_vUpdateRadarData(pData);
  if (s_bRadarRecordingOn) T_RADAR_DATA_vRadarRecord(pData);
}

// The order matters: unpacking overwrites the blanked lines, so blanking follows it; the picture
// is built from the result; and readers are told last, when the picture is complete.
void T_RADAR_DATA_vHandleTimer(void) {
  T_RADAR_DATA_vGenerateRadarImageData();
  if (s_eRadarState == RADAR_STATE_ACTIVE) T_RADAR_DATA_vProcessSectorBlankData();
  T_RADAR_DATA_vPrepareImageLayout();
  s_vToggleReady();
}

void T_RADAR_DATA_vHandleNewData(const MESSAGE_NEW_DATA *m) {
  const U32 v = m->dbValue.u32Val;
  switch (m->FourCharId) {
    case radar_id::CRSE: {
      s_eRadarState = static_cast<RADAR_STATE>(v);
      const bool clear = v == RADAR_STATE_NOT_PRESENT || v == RADAR_STATE_WARMING_UP || v == RADAR_STATE_STANDBY ||
                         v == RADAR_STATE_MANUAL_TUNE || (v == RADAR_STATE_READY && !s_bTimedTransmissionOn);
      if (clear) {
        s_vClearPictureAndBuffer();
        // Clearing wiped the blanked lines too; they are put back so that the sector shows in the
        // next picture.
        T_RADAR_DATA_vProcessSectorBlankData();
        // Tells readers that the picture is now empty; with the timer cancelled nothing else would
        // until sweeps arrive again.
        s_vToggleReady();
        s_vCancelTimer();
      }
      break;
    }
    case radar_id::CRRD:
      s_bRadarRecordingOn = (v == 1) ? TRUE : FALSE;
      // Closing here means the next recording gets a file and a number of its own.
      if (!s_bRadarRecordingOn) s_vCloseRecording();
      break;
    case radar_id::CRXT:
      s_bTimedTransmissionOn = (v == 1) ? TRUE : FALSE;
      break;
    default:
      if (m->FourCharId == CVEW) {
        s_bCurrentlyInRadarView = (v == RADAR_VIEW_PRIORITY || v == RADAR_PLUS_CHART_VIEW_PRIORITY) ? TRUE : FALSE;
        // No pictures are built while nobody sees them; the first sweep after coming back starts
        // the timer again.
        if (!s_bCurrentlyInRadarView) s_vCancelTimer();
      }
      break;
  }
}

void T_RADAR_DATA_vHandleShutdown(void) {
  s_vCloseRecording();
  s_vCancelTimer();
}

void T_RADAR_DATA_vHandleMessage(RTXCMSG *pMsg) {
  const GENERIC_MESSAGE *g = reinterpret_cast<const GENERIC_MESSAGE *>(pMsg);
  switch (g->Cmd) {
    case CMD_ID_RADAR_DATA:
      T_RADAR_DATA_vProcessRadarData(reinterpret_cast<const MSG_RADAR_DATA *>(pMsg));
      break;
    case CMD_ID_SECTOR_BLANK_DATA: {
      const MSG_SECTOR_BLANK_DATA *s = reinterpret_cast<const MSG_SECTOR_BLANK_DATA *>(pMsg);
      T_RADAR_DATA_vSetSectorBlank(s->u32SectorBlankStart, s->u32SectorBlankEnd);
      break;
    }
    case CMD_ID_NEW_DATA:
      T_RADAR_DATA_vHandleNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
      break;
    case CMD_ID_RUN_SYSTEM: {
      s_bRunSystemFlag = TRUE;
      U32 state = 0;
      if (H_DATABASE_bFetchU32(CCST, &state, nullptr, nullptr) && state == STATE_POINT_OF_SALE) s_bPOS_mode = TRUE;
      break;
    }
    case CMD_ID_SHUTDOWN:
      T_RADAR_DATA_vHandleShutdown();
      break;
    default:
      break;
  }
  // Every message ends here, whatever its command, so the handlers must copy what they want to
  // keep.
  H_MEMORY_vDumpMail(pMsg);
}

void T_RADAR_DATA_vInit(void) {
  // TRUE is taken to mean that the item already existed, so another task owns the role, and the
  // system is reset.
  if (H_DATABASE_bUpdateEverythingU32(radar_id::TRDD, M_RADAR_DATA, 2, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the Radar Task Maibox");
    U_RESET_vReset();
  }
  L_MBOX_DefineSema(M_RADAR_DATA, SEMA_MBOX_RADAR_DATA);
  for (FOURCHARID id : {CVEW, radar_id::CRSE, radar_id::CRRD, radar_id::CRXT})
    H_DATABASE_bRegisterForDataWithConditions(id, M_RADAR_DATA, TRUE, FALSE, FALSE);
  // Loads the stored sector as well, so the blanking has to come after it.
  T_RADAR_DATA_vClearAll();
  T_RADAR_DATA_vProcessSectorBlankData();
  H_DATABASE_bUpdateEverythingBoolean(radar_id::CRDR, FALSE, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  // Recording is off after each start, whatever the item held before.
  H_DATABASE_bUpdateEverythingBoolean(radar_id::CRRD, FALSE, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

void T_RADAR_DATA_vMain(void) {
  T_RADAR_DATA_vInit();
  // The list ends with 0.
  static const SEMA waitList[] = {SEMA_MBOX_RADAR_DATA, SEMA_TIMER_RADAR_DATA, 0};
  for (;;) {
    const S32 sema = L_SEMA_WaitMultiple(waitList);
    if (sema == SEMA_MBOX_RADAR_DATA) {
      while (RTXCMSG *m = L_MBOX_Receive(M_RADAR_DATA)) T_RADAR_DATA_vHandleMessage(m);
    } else if (sema == SEMA_TIMER_RADAR_DATA && s_pRadarDataTimer != nullptr) {
      T_RADAR_DATA_vHandleTimer();
    }
  }
}

// ---- For tests and the bench --------------------------------------------------------
const U8 *T_RADAR_DATA_pu8SweepLine(U32 u32Line) { return s_RadarRawData.u8Data[u32Line % LINES]; }
U8 *T_RADAR_DATA_pu8MutableSweepLine(U32 u32Line) { return s_RadarRawData.u8Data[u32Line % LINES]; }
U8 T_RADAR_DATA_u8Pixel(U32 a, U32 b) { return s_RadarImage.u8ImageLayout[a % 1024][b % 1024]; }
S32 T_RADAR_DATA_s32WaitingLines(void) { return s_RadarRawData.s32Line; }
// Also resets the sector to the stored one. Both ends are fetched into locals first, so if either
// item is missing the sector stays at 0 and 0, which means none.
void T_RADAR_DATA_vClearAll(void) {
  s_vClearPictureAndBuffer();
  s_u32SectorBlankStart = s_u32SectorBlankEnd = 0;
  U32 start = 0, end = 0;
  // The stored sector, when there is one.
  if (H_DATABASE_bFetchU32(radar_id::SRSB, &start, nullptr, nullptr) &&
      H_DATABASE_bFetchU32(radar_id::SRSE, &end, nullptr, nullptr)) {
    s_u32SectorBlankStart = start & (LINES - 1);
    s_u32SectorBlankEnd = end & (LINES - 1);
  }
}
BOOLEAN T_RADAR_DATA_bTimerRunning(void) { return s_pRadarDataTimer != nullptr ? TRUE : FALSE; }
