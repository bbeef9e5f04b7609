// Sonar recordings on a card (see card/t_mmc_record.h): the writer in the
// sonar processing task's thread, the playback reader in the sonar ping task's
// thread, and the figures that the recording and playback displays show.
#include "card/t_mmc_record.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "card/u_file.h"
#include "card/u_mmc.h"
#include "database/h_database.h"
#include "database/h_database_position.h"
#include "fcid.h"
#include "history/t_n_history.h"
#include "keyboard/u_keyboard.h"
#include "layer_id.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_path.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "LSVC/l_utils.h"
#include "LSVC/linux_fs.h"
#include "mbox_id.h"
#include "nav/t_nav_mark.h"
#include "nav/u_datum.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_mmc_record_task.h"
#include "t_mmc_snapshot_task.h"
#include "t_mmc_task.h"

namespace {

// Writes sonar pings to a recording on a card and reads them back for playback. A recording is
// opened, gets one call per ping and is closed: each beam has a SON file of tagged records and an
// IDX file of time stamps and offsets, and a header file sums up the whole. Playback opens the
// same files, recovers records the index lacks, and then picks, for each read, the beam whose ping
// is due first. s_w holds the writer's state, s_r the reader's under s_readerLock, and s_fig the
// displayed figures that both sides feed through T_MMC_vUpdateViewParameters.
const FOURCHARID SFSR = FCID("SFSR");
const FOURCHARID CSBP = FCID("CSBP");

// Consecutive numbers tried for a free directory, counted from the one after the last used.
constexpr U32 kFirstNumberTries = 21;
// The largest number five digits hold; once it is reached, numbering starts again at 1.
constexpr U32 kLastNumber = 99999;
constexpr S64 kLargestOffset = 0x7FFFFFFF;  // index offsets are 32 bits, file positions signed
constexpr U32 kCountdown = 8;               // pings a beam stays a reference candidate
constexpr U32 kNoBeam = 255;
constexpr int kAttempts = 10;
constexpr int kMaxTags = 256;  // a record with more is damaged

// ---- Big-endian -------------------------------------------------------------------------

void PutBe32(U8 *p, U32 v) {
  p[0] = static_cast<U8>(v >> 24);
  p[1] = static_cast<U8>(v >> 16);
  p[2] = static_cast<U8>(v >> 8);
  p[3] = static_cast<U8>(v);
}
U32 Be32(const U8 *p) { return U32{p[0]} << 24 | U32{p[1]} << 16 | U32{p[2]} << 8 | p[3]; }

std::string Board(const std::string &platformPath) { return L_PATH_Board(platformPath.c_str()); }

// Succeeds only with a value that is valid and finite, so callers can round and convert it without
// meeting NaN or infinity.
bool FetchFloat(FOURCHARID id, float *pf) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchFloat(id, pf, &bValid, nullptr) && bValid && std::isfinite(*pf);
}

// A non-negative float as a whole U32, held within range.
U32 Whole(double d) {
  // Written as a negated test so that NaN gives 0 too. The upper bound is needed because
  // converting a double beyond the range of U32 is undefined.
  if (!(d > 0)) return 0;
  return d >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<U32>(d);
}

// Values published here do not expire; they stand until they are overwritten or deleted.
void Publish(FOURCHARID id, U32 value) {
  H_DATABASE_bUpdateEverythingU32(id, value, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// ---- The figures -----------------------------------------------------------------------

struct Figures {
  // The flag is set when playback opens or moves, and holds for a fresh recording by this default,
  // so that periods are not measured across a jump.
  bool bReset = true;  // the next call starts the statistics afresh
  bool bHavePrev = false;
  U32 u32PrevRefTs = 0;
  U64 u64PrevRefBytes = 0;
  // Sum of the periods between reference pings; divided by u32Count it gives the published
  // average.
  U64 u64Total = 0;
  U32 u32Count = 0;
  U32 u32LastTs = 0;  // 'CRTS' as last published in playback
  bool bFullReported = false;
} s_fig;

// ---- Writer state (sonar processing task) ------------------------------------------------------

struct Writer {
  std::string recordPath;  // the recording's directory; empty while none is open
  // Lies beside the recording's directory, not inside it, so removing a recording takes two steps.
  std::string headerPath;  // R<nnnnn>.DAT
  // Opened at the beam's first ping; null means that the beam has not pinged in this recording.
  FILE *son[SONAR_RECORD_BEAMS] = {};
  FILE *idx[SONAR_RECORD_BEAMS] = {};
  BUFFERED_IO_CONTROL idxCtl[SONAR_RECORD_BEAMS] = {};
  FILE *header = nullptr;
  SONAR_RECORD_THUMB_HEADER hdr{};
  U32 u32PingIndex = 0;
  U32 u32StartTs = 0;
  U32 u32CurrentTs = 0;
  U32 u32FirstPingPeriod = 0;
  U32 u32LastPingSize = 0;
  U64 u64BytesWritten = 0;
  // The lowest-numbered beam among 0 to 3 that pinged lately; periods and sizes on the display are
  // measured from one of its pings to the next.
  U8 u8RefBeam = kNoBeam;
  U8 au8Countdown[4] = {};
  // Read once at the opening. The space left is worked out from it and the bytes written, without
  // asking the card again.
  VOL_INFO vol{};
  bool bVolKnown = false;
} s_w;

// The record being written: its 72-byte head and the largest ping.
U8 s_au8Record[SONAR_RECORD_HEAD_BYTES + SONAR_MAX_SAMPLES];

bool Recording() { return !s_w.recordPath.empty(); }

// The header record as it stands, over the header file's 64 bytes.
bool WriteHeader() {
  // Always starts at offset 0, so a later call replaces the earlier header. The flush makes a
  // failed write show here and not at the close.
  U8 bytes[SONAR_RECORD_THUMB_HEADER_BYTES];
  T_MMC_vEncodeRecordHeader(&s_w.hdr, bytes);
  return std::fseek(s_w.header, 0, SEEK_SET) == 0 && std::fwrite(bytes, 1, sizeof bytes, s_w.header) == sizeof bytes &&
         std::fflush(s_w.header) == 0;
}

// The calling task runs 10 priority numbers more urgently while it writes.
class PriorityRaise {
 public:
  PriorityRaise() : m_s32Old(L_TASK_GetPriority(0)) {
    // Within 11 to 100 the lowered number stays at 1 or above: 50 becomes 40. Other priorities are
    // left alone.
    if (m_s32Old > 10 && m_s32Old <= 100) L_TASK_SetPriority(0, m_s32Old - 10);
  }
  ~PriorityRaise() {
    // Repeats the constructor's test on the saved value, so only a priority that was changed is
    // set back. As a destructor it also covers the early returns of the caller.
    if (m_s32Old > 10 && m_s32Old <= 100) L_TASK_SetPriority(0, m_s32Old);
  }
  PriorityRaise(const PriorityRaise &) = delete;
  PriorityRaise &operator=(const PriorityRaise &) = delete;

 private:
  S32 m_s32Old;
};

// err: the failed call's errno, 0 when no call failed.
void WriteError(const char *pcWhat, U32 u32Beam, int err = 0) {
  // Ends the recording but keeps what is on the card. err is handed in because other calls may
  // have changed errno by now. After the close Recording() is false, so further pings are ignored.
  log_me("T_MMC: recording stopped, beam %u: %s%s%s", static_cast<unsigned>(u32Beam), pcWhat, err != 0 ? ": " : "",
         err != 0 ? std::strerror(err) : "");
  T_MMC_vSetStatus(MMC_WRITE_ERROR);
  T_MMC_vShowOverlay();
  T_MMC_vCloseSonarMMCFiles(FALSE);
  H_DATABASE_bUpdateValueBoolean(CSRE, FALSE, P_NORMAL);
}

void TooBig(U32 u32Beam, U32 u32Size, long lPosition) {
  // Taken first, before another call can change errno.
  const int err = errno;
  log_me("T_MMC: recording at its largest: errno %d (%s), beam %u, record %u bytes, position %ld", err,
         std::strerror(err), static_cast<unsigned>(u32Beam), static_cast<unsigned>(u32Size), lPosition);
  U_KEYBOARD_bRegisterKeys(M_MMC, KEY_BIT_EXIT, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_VIEW);
  T_MMC_vSetStatus(MMC_FILE_TOO_BIG);
  T_MMC_vShowOverlay();
  T_MMC_vCloseSonarMMCFiles(FALSE);
  H_DATABASE_bUpdateValueBoolean(CSRE, FALSE, P_NORMAL);
  L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}

// The 72-byte tagged head of a ping record.
U32 BuildHead(const PING_DESCRIPTOR *pPing, U32 u32Ts, U32 u32Samples, U8 *p) {
  // Builds what Decode reads back. After four lead bytes come tagged fields: the top two bits of a
  // tag give the value's length (0, 1, 4 or 8 bytes), the low six its number. 0x92 is thus field
  // 18 with four bytes, 0x53 field 19 with one. The size is 4 + 11 x 5 + 6 x 2 + 1 = 72 and has to
  // match SONAR_RECORD_HEAD_BYTES, because the samples are copied in at that offset.
  p[0] = 0xC0;
  p[1] = 0xDE;
  p[2] = 0xAB;
  p[3] = pPing->bSimulated ? 0x20 : 0x21;
  U8 *q = p + 4;
  auto put4 = [&q](U8 tag, U32 v) {
    *q++ = tag;
    PutBe32(q, v);
    q += 4;
  };
  auto put1 = [&q](U8 tag, U8 v) {
    *q++ = tag;
    *q++ = v;
  };
  U32 u32Heading = 0, u32Speed = 0, u32Depth = 0;
  float f = 0;
  // 'IHDC' takes the place of 'IHDG' when it can be fetched and is finite, but without a valid
  // 'IHDG' no heading is recorded.
  if (FetchFloat(FCID("IHDG"), &f)) {
    float fHdc = 0;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchFloat(FCID("IHDC"), &fHdc, &bValid, nullptr) && std::isfinite(fHdc)) f = fHdc;
    // Tenths in the low 16 bits, with bit 16 marking a known value, so that a heading of 0 differs
    // from none: 7.5 becomes 75, stored as 0x1004B. Speed uses the same form and playback tests
    // the same bit.
    u32Heading = std::min<U32>(Whole(f * 10.0), 0xFFFF) | 0x10000u;
  }
  if (FetchFloat(FCID("ISPD"), &f)) u32Speed = std::min<U32>(Whole(f * 10.0), 0xFFFF) | 0x10000u;
  // Depth has no such mark: 0 stands for none.
  if (FetchFloat(FCID("IDEP"), &f)) u32Depth = Whole(f * 10.0);
  put4(0x80, s_w.u32PingIndex);
  put4(0x81, u32Ts);
  put4(0x82, static_cast<U32>(pPing->Location.s32LongitudeMM));
  put4(0x83, static_cast<U32>(pPing->Location.s32LatitudeMM));
  put4(0x84, u32Heading);
  put4(0x85, u32Speed);
  put4(0x86, pPing->u32PPIPositionInfo);
  put4(0x87, u32Depth);
  put1(0x50, pPing->Beam);
  put1(0x51, pPing->u8Transducer);
  put4(0x92, pPing->u32TransmitFrequencyHertz);
  put1(0x53, pPing->u8TransmitCycles);
  put1(0x54, pPing->u8TransmitPower);
  put4(0x95, pPing->u32SamplePeriodMicroSeconds);
  put1(0x56, pPing->u8NoiseLevel);
  put1(0x57, pPing->u8PeakNoiseLevel);
  // The sample count has to come before the closing tag 0x21: a reader stops at that tag and takes
  // the bytes behind it as samples.
  put4(0xA0, u32Samples);
  *q++ = 0x21;
  return static_cast<U32>(q - p);
}

// An empty path is skipped, so nothing is removed when no recording was named.
void RemoveRecording(const std::string &dir, const std::string &headerPath) {
  if (!headerPath.empty()) FS_Remove(Board(headerPath).c_str());
  if (!dir.empty()) T_MMC_vRemoveDirectory(dir.c_str());
}

// ---- Reader state (sonar ping task) -------------------------------------------------------------

struct PlaybackBeam {
  FILE *son = nullptr;
  FILE *idx = nullptr;
  S32 s32Entries = 0;   // index entries: those of the card's index, then the recovered ones
  S32 s32Indexed = 0;   // entries in the card's index
  std::vector<U8> recovered;  // entries of whole records past the index's end, as the index holds them
  // -1 stands before the first entry and s32Entries behind the last, so one step in the playing
  // direction lands on an end entry.
  S32 s32Last = -1;     // the entry last read; the next is one step on in the playing direction
  S64 s64NextTs = -1;   // time stamp of the next ping, -1 for none
  S32 s32Delay = -1;    // ms until its ping, -1 for none
  bool bBlank = false;  // no more pings this way: blank pings
  // Replaced by the beam's own mean period when the file is first positioned; 300 ms stays for a
  // beam with fewer than six entries.
  S32 s32BlankDelay = 300;
  U8 u8FastCount = 0;        // fast modes: pings still to skip
  bool bEndPending = false;  // its last ping was shown; its end is reported next
};

struct Reader {
  PlaybackBeam beam[SONAR_RECORD_BEAMS];
  bool bOpen = false;
  bool bPositionOnNext = false;  // the next read starts at the beginning
  bool bBlankDelayKnown = false;
  // Kept between calls, because while paused no beam is chosen and the last one is used again.
  U32 u32CurrentBeam = 0;
  U32 u32CurrentTs = 0;
  U32 u32CurrentOffset = 0;
  // What reverse playback adds to a ping's time stamp for display: the difference between the time
  // in the history's column and the ping about to be read.
  S32 s32ReverseOffset = 0;
  U32 u32PingCounter = 0;
  PLAYBACK_MODE_TYPE eLastMode = PLAYBACK_MODE_STOP;
  bool bSeekRequested = false;
  // -1 leaves the beam without a next ping when the seek is carried out.
  S32 as32Seek[SONAR_RECORD_BEAMS] = {-1, -1, -1, -1, -1};
  // The transducer publication.
  bool bArmed = true;
  S32 s32LastTransducer = -1;
  // Wider than the frequency itself, so that -1 cannot equal a real one and the first ping counts
  // as a change.
  S64 as64LastFrequency[4] = {-1, -1, -1, -1};
} s_r;

// The ping task reads while the view task opens and the processing task seeks.
std::recursive_mutex s_readerLock;

// Rests on the order of the enumerators from 4XREVERSE to REVERSE_SLOW. Filling the display at the
// end of a recording also reads backwards.
bool Reverse(PLAYBACK_MODE_TYPE e) {
  return (e >= PLAYBACK_MODE_4XREVERSE && e <= PLAYBACK_MODE_REVERSE_SLOW) || e == PLAYBACK_MODE_END_FILL;
}
bool Forward(PLAYBACK_MODE_TYPE e) { return e >= PLAYBACK_MODE_FORWARD_SLOW && e <= PLAYBACK_MODE_4XFORWARD; }
bool TwoTimes(PLAYBACK_MODE_TYPE e) { return e == PLAYBACK_MODE_2XREVERSE || e == PLAYBACK_MODE_2XFORWARD; }
bool FourTimes(PLAYBACK_MODE_TYPE e) { return e == PLAYBACK_MODE_4XREVERSE || e == PLAYBACK_MODE_4XFORWARD; }
bool Paused(PLAYBACK_MODE_TYPE e) {
  return e == PLAYBACK_MODE_PAUSED || e == PLAYBACK_MODE_PAUSED_BEGIN || e == PLAYBACK_MODE_PAUSED_END;
}

bool ReadEntry(const PlaybackBeam &b, S32 s32Entry, U32 *pu32Ts, U32 *pu32Offset) {
  // Callers step past either end on purpose and take the refusal as "no more pings this way".
  if (b.idx == nullptr || s32Entry < 0 || s32Entry >= b.s32Entries) return false;
  U8 e[SONAR_RECORD_INDEX_BYTES];
  if (s32Entry >= b.s32Indexed) {
    // Entries from s32Indexed on exist only in memory. They are numbered on from the card's own:
    // with 100 indexed, entry 102 is the third recovered one.
    std::memcpy(e, b.recovered.data() + static_cast<size_t>(s32Entry - b.s32Indexed) * sizeof e, sizeof e);
  } else if (std::fseek(b.idx, static_cast<long>(s32Entry) * SONAR_RECORD_INDEX_BYTES, SEEK_SET) != 0 ||
             std::fread(e, 1, sizeof e, b.idx) != sizeof e) {
    return false;
  }
  *pu32Ts = Be32(e);
  if (pu32Offset != nullptr) *pu32Offset = Be32(e + 4);
  return true;
}

// -1 means that there is no such entry; the wider type keeps it apart from every 32-bit stamp.
S64 EntryTs(const PlaybackBeam &b, S32 s32Entry) {
  U32 ts = 0;
  return ReadEntry(b, s32Entry, &ts, nullptr) ? static_cast<S64>(ts) : -1;
}

// The record at offset of a SON file of u32Size bytes: its time stamp and
// where it ends; FALSE when no whole record starts there.
bool RecordExtent(FILE *son, U32 u32Size, S64 s64Offset, U32 *pu32Ts, S64 *ps64End) {
  U8 magic[4];
  if (std::fseek(son, static_cast<long>(s64Offset), SEEK_SET) != 0 || std::fread(magic, 1, 4, son) != 4 ||
      magic[0] != 0xC0 || magic[1] != 0xDE || magic[2] != 0xAB)
    return false;
  U32 u32Count = 0;
  bool bTs = false;
  for (int n = 0; n < kMaxTags; ++n) {
    const int tag = std::fgetc(son);
    if (tag == EOF) return false;
    static constexpr size_t kLengths[4] = {0, 1, 4, 8};
    // The length comes from the tag alone, so fields with unknown numbers can be stepped over.
    const size_t len = kLengths[(tag >> 6) & 3];
    U8 v[8] = {};
    if (len > 0 && std::fread(v, 1, len, son) != len) return false;
    const U32 value = len >= 4 ? Be32(v) : v[0];
    if ((tag & 0x3F) == 1) {
      *pu32Ts = value;
      bTs = true;
    } else if ((tag & 0x3F) == 32) {
      u32Count = value;
    } else if ((tag & 0x3F) == 33) {
      const long pos = std::ftell(son);
      // A record without a time stamp is no use here, since an index entry could not be made from
      // it.
      if (pos < 0 || !bTs) return false;
      *ps64End = static_cast<S64>(pos) + std::min(u32Count, SONAR_MAX_SAMPLES);
      // A record cut off by the end of the file fails here, as its samples would reach past the
      // end.
      return *ps64End <= static_cast<S64>(u32Size);
    }
  }
  return false;
}

// A card pulled or filled mid-recording keeps records whose index entries
// were still in memory: the whole records past the last indexed one are
// found from the records themselves, so that playback shows every one.
void RecoverEntries(PlaybackBeam &b, U32 u32Beam) {
  const U32 u32Size = FS_GetFileSize(b.son);
  // The size could not be read, so nothing is recovered.
  if (u32Size == 0xFFFFFFFFu) return;
  S64 s64Next = 0;
  U32 u32Ts = 0, u32Offset = 0;
  if (b.s32Indexed > 0) {
    // The index tells where its last record starts but not where it ends, so that record is walked
    // to find the next. If it is damaged, recovery is given up. Without an index the walk starts
    // at offset 0.
    if (!ReadEntry(b, b.s32Indexed - 1, &u32Ts, &u32Offset) || !RecordExtent(b.son, u32Size, u32Offset, &u32Ts, &s64Next))
      return;
  }
  S64 s64End = 0;
  // Ends at the first place where no whole record starts. Each record found is longer than zero
  // bytes, so the walk moves on every time.
  while (s64Next < static_cast<S64>(u32Size) && s64Next <= kLargestOffset &&
         RecordExtent(b.son, u32Size, s64Next, &u32Ts, &s64End)) {
    U8 e[SONAR_RECORD_INDEX_BYTES];
    PutBe32(e, u32Ts);
    PutBe32(e + 4, static_cast<U32>(s64Next));
    b.recovered.insert(b.recovered.end(), e, e + sizeof e);
    // s32Indexed stays as it is; the gap between the two counts tells ReadEntry where the memory
    // entries begin.
    ++b.s32Entries;
    s64Next = s64End;
  }
  if (!b.recovered.empty())
    log_me("T_MMC: beam %u: %u records past the index found in the recording", static_cast<unsigned>(u32Beam),
           static_cast<unsigned>(b.recovered.size() / SONAR_RECORD_INDEX_BYTES));
}

void CloseReader() {
  for (PlaybackBeam &b : s_r.beam) {
    if (b.son != nullptr) std::fclose(b.son);
    if (b.idx != nullptr) std::fclose(b.idx);
    // Also drops the recovered entries and the position, so the next opening starts from the
    // defaults.
    b = PlaybackBeam{};
  }
  s_r.bOpen = false;
}

S32 Clamp32(S64 v) { return static_cast<S32>(std::clamp<S64>(v, -0x7FFFFFFF, 0x7FFFFFFF)); }

// Decodes the record at the SON file's position into the descriptor. FALSE for
// a damaged record (*pnCost: what the attempt counts); *pbSkip for a ping that
// a fast mode passes over.
struct Decoded {
  // A position counts only with both halves present. Heading and speed keep their recorded form,
  // bit 16 included, for PublishPlaybackPing.
  bool bLon = false, bLat = false;
  U32 u32Heading = 0, u32Speed = 0;
};

// Reads tag after tag until the samples, and fills the descriptor as the fields come.
// pu8RawSonarData must have room for SONAR_MAX_SAMPLES bytes. A FALSE return may leave the
// descriptor partly filled.
bool Decode(PlaybackBeam &b, U32 u32Beam, PLAYBACK_MODE_TYPE eMode, PING_DESCRIPTOR *pPing, Decoded *pOut, int *pnCost,
            bool *pbSkip) {
  U8 magic[4];
  // A wrong lead costs two attempts and damage further in costs one, so the reader gives up after
  // five bad leads or ten records damaged inside.
  if (std::fread(magic, 1, 4, b.son) != 4 || magic[0] != 0xC0 || magic[1] != 0xDE || magic[2] != 0xAB ||
      (magic[3] != 0x21 && magic[3] != 0x20 && magic[3] != 0xC0 && magic[3] != 0xC1)) {
    *pnCost = 2;
    return false;
  }
  *pnCost = 1;
  pPing->bSimulated = FALSE;
  U32 u32Count = 0;
  for (int n = 0;; ++n) {
    if (n >= kMaxTags) return false;
    const int tag = std::fgetc(b.son);
    if (tag == EOF) return false;
    static constexpr size_t kLengths[4] = {0, 1, 4, 8};
    const size_t len = kLengths[(tag >> 6) & 3];
    U8 v[8] = {};
    if (len > 0 && std::fread(v, 1, len, b.son) != len) return false;
    // An eight-byte value is reduced to its first four bytes; a tag without data gives 0.
    const U32 value = len == 1 ? v[0] : len >= 4 ? Be32(v) : 0;
    switch (tag & 0x3F) {
      case 0:
        pPing->u32PingIndex = value;
        break;
      case 1:
        pPing->u32TimeStampMilliSeconds = value;
        break;
      case 2:
        pPing->Location.s32LongitudeMM = static_cast<S32>(value);
        pOut->bLon = true;
        break;
      case 3:
        pPing->Location.s32LatitudeMM = static_cast<S32>(value);
        pOut->bLat = true;
        break;
      case 4:
        pOut->u32Heading = value;
        break;
      case 5:
        pOut->u32Speed = value;
        break;
      case 6:
        pPing->u32PPIPositionInfo = value;
        break;
      case 16:
        pPing->Beam = static_cast<U8>(value);
        break;
      case 17:
        pPing->u8Transducer = static_cast<U8>(value);
        break;
      case 18:
        pPing->u32TransmitFrequencyHertz = value;
        break;
      case 19:
        pPing->u8TransmitCycles = static_cast<U8>(value);
        // The fast modes decide here, before the samples are read. A count of 0 lets the ping
        // through and sets 1 or 3 to skip, so 2x shows one ping in two and 4x one in four. Pings
        // with 0 cycles and those of beam 4 are not skipped.
        if (value != 0 && u32Beam < 4 && (TwoTimes(eMode) || FourTimes(eMode))) {
          if (b.u8FastCount == 0) {
            b.u8FastCount = TwoTimes(eMode) ? 1 : 3;
          } else {
            --b.u8FastCount;
            *pbSkip = true;
            // Returned as a success, so that it does not count as damage. The file is left in the
            // middle of the record, which is fine because each read seeks to its own offset first.
            return true;
          }
        }
        break;
      case 20:
        pPing->u8TransmitPower = static_cast<U8>(value);
        break;
      case 21:
        pPing->u32SamplePeriodMicroSeconds = value;
        break;
      case 22:
        pPing->u8NoiseLevel = static_cast<U8>(value);
        break;
      case 23:
        pPing->u8PeakNoiseLevel = static_cast<U8>(value);
        break;
      case 32:
        u32Count = value;
        break;
      case 33: {
        // The count is held to the same limit the writer uses, whatever the record says.
        const U32 n32 = std::min(u32Count, SONAR_MAX_SAMPLES);
        if (n32 > 0 && (pPing->pu8RawSonarData == nullptr || std::fread(pPing->pu8RawSonarData, 1, n32, b.son) != n32))
          return false;
        pPing->u32NumberOfSamples = n32;
        // One coordinate alone does not make a position.
        pPing->Location.bPositionValid = (pOut->bLon && pOut->bLat) ? TRUE : FALSE;
        return true;
      }
      default:  // depth (7) is read and dropped; unknown tags are passed over
        break;
    }
  }
}

void PublishPlaybackPing(const PING_DESCRIPTOR *pPing, const Decoded &d) {
  T_MMC_vSetPlaybackTransducer(pPing, FALSE);
  if (pPing->Location.bPositionValid) {
    H_DATABASE_bUpdatePosition(pPing->Location.s32LatitudeMM, pPing->Location.s32LongitudeMM, P_NORMAL,
                               DB_TIMEOUT_NEVER);
    const POINT pt{pPing->Location.s32LongitudeMM, pPing->Location.s32LatitudeMM};
    POSITION pos{};
    // The recording holds metres, while 'ILTD' and 'ILND' take degrees, in the unit's datum when
    // one can be fetched and in WGS84 otherwise.
    nv_MeterToDegr(&pt, &pos);
    double lat = pos.lat, lon = pos.lon;
    U32 u32Datum = 0;
    if (H_DATABASE_bFetchU32(FCID("SDTM"), &u32Datum, nullptr, nullptr))
      WGS84_2_Datum(pos.lat, pos.lon, &lat, &lon, static_cast<DATUM_PLANE>(u32Datum));
    H_DATABASE_bUpdateEverythingFloat(FCID("ILTD"), static_cast<float>(lat), P_NORMAL, D_POSITION_LAT, nullptr,
                                      DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingFloat(FCID("ILND"), static_cast<float>(lon), P_NORMAL, D_POSITION_LON, nullptr,
                                      DB_TIMEOUT_NEVER);
  }
  // Without bit 16 the recording had no heading, and the database keeps what it has.
  if (d.u32Heading & 0x10000u)
    H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), static_cast<float>(d.u32Heading & 0xFFFFu) * 0.1f, P_NORMAL,
                                      D_HEADING, nullptr, DB_TIMEOUT_NEVER);
  if (d.u32Speed & 0x10000u) {
    const float fSpeed = static_cast<float>(d.u32Speed & 0xFFFFu) * 0.1f;
    H_DATABASE_bUpdateEverythingFloat(FCID("ISPD"), fSpeed, P_NORMAL, D_SPEED, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingFloat(FCID("ISOG"), fSpeed, P_NORMAL, D_SPEED, nullptr, DB_TIMEOUT_NEVER);
  }
  // Stays 0 when no start time can be fetched. Stamps are milliseconds from the first ping, so a
  // start of 1,000 and a stamp of 5,500 give 1,005.
  U32 u32Start = 0;
  H_DATABASE_bFetchU32(CRST, &u32Start, nullptr, nullptr);
  H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), u32Start + pPing->u32TimeStampMilliSeconds / 1000, P_NORMAL, D_DATETIME,
                                  nullptr, DB_TIMEOUT_NEVER);
  if (T_NAV_bIsMyChartView(UNKNOWN_VIEW) || T_NAV_bIsMyBirdsEyeView(UNKNOWN_VIEW)) L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// The beams turn round: each one's next ping is the neighbour, in the new
// direction, of the one last shown.
void Redirect(bool bReverse) {
  // Works from s32Last, the entry last read: after entry 10 a turn to reverse makes entry 9 the
  // next, and a turn to forward makes it 11.
  for (PlaybackBeam &b : s_r.beam) {
    if (b.idx == nullptr) continue;
    b.bEndPending = false;
    const S32 next = b.s32Last + (bReverse ? -1 : 1);
    // Running out backwards leads to blank pings, running out forwards to no ping at all.
    b.bBlank = bReverse && next < 0;
    b.s64NextTs = EntryTs(b, next);
    // Time to the neighbour is measured from the stamp last shown, as a distance, since in reverse
    // the neighbour is the earlier one.
    b.s32Delay = b.s64NextTs < 0 ? (b.bBlank ? b.s32BlankDelay : -1)
                                 : Clamp32(std::llabs(b.s64NextTs - static_cast<S64>(s_r.u32CurrentTs)));
  }
}

}  // namespace

// ---- Recording ---------------------------------------------------------------------------------

BOOLEAN T_MMC_bOpenSonarMMCFiles(void) {
  // Opening while a recording runs closes that one first and keeps it.
  if (Recording()) T_MMC_vCloseSonarMMCFiles(FALSE);
  s_w = Writer{};
  s_fig = Figures{};
  static char kRecord[] = "RECORD";
  char *dirs[] = {kRecord, nullptr};
  char *pcDir = T_MMC_pcDeviceMakeDirectory(dirs, nullptr);
  if (pcDir == nullptr) return FALSE;
  const std::string dir = pcDir;
  H_MEMORY_vFree(pcDir);

  U32 first = 1, u32Last = 0;
  // A stored 41 makes R00042 the first try; a number that is missing, or 99999 and above, starts
  // at 1.
  if (H_DATABASE_bFetchU32(SFSR, &u32Last, nullptr, nullptr) && u32Last < kLastNumber) first = u32Last + 1;
  U32 number = 0;
  std::string root;
  for (U32 k = 0; k < kFirstNumberTries && number == 0; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "R%05u", static_cast<unsigned>(first + k));
    // mkdir doubles as the test for a free number, because it fails when the name exists.
    if (mkdir(Board(dir + "/" + name).c_str(), 0777) == 0) {
      number = first + k;
      root = name;
    }
  }
  if (number == 0) {
    log_me("T_MMC: no free recording number from R%05u", static_cast<unsigned>(first));
    // Moves the start on by one for the next opening: after 42 to 62 failed, 43 to 63 are tried.
    H_DATABASE_bUpdateEverythingU32(SFSR, first, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    return FALSE;
  }
  // Stored before the files are made, so a number is used up even when the opening fails later.
  H_DATABASE_bUpdateEverythingU32(SFSR, number, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  // From here Recording() is true, so each failure below has to go through the close, which with
  // TRUE also removes what was made.
  s_w.recordPath = dir + "/" + root;
  s_w.headerPath = dir + "/" + root + ".DAT";
  s_w.header = std::fopen(Board(s_w.headerPath).c_str(), "wb");
  if (s_w.header == nullptr) {
    log_me("T_MMC: cannot create %s", s_w.headerPath.c_str());
    T_MMC_vCloseSonarMMCFiles(TRUE);
    return FALSE;
  }
  char device[U_FILE_NAME_BLOCK];
  std::snprintf(device, sizeof device, "%s", dir.c_str());
  U_FILE_vMarkDeviceName(device);
  s_w.bVolKnown = T_MMC_bGetVolumeInfoFromDeviceName(device, &s_w.vol) != FALSE;
  // When the volume cannot be read, recording goes ahead without the check for space.
  if (s_w.bVolKnown && s_w.vol.u32FreeKB <= SONAR_RECORD_MIN_FREE_KB) {
    log_me("T_MMC: %u KB free on %s: no recording", static_cast<unsigned>(s_w.vol.u32FreeKB), device);
    T_MMC_vCloseSonarMMCFiles(TRUE);
    return FALSE;
  }

  SONAR_RECORD_THUMB_HEADER &h = s_w.hdr;
  h.u8Version = SONAR_RECORD_VERSION;
  std::snprintf(h.RecordingStartWaypoint.sName, sizeof h.RecordingStartWaypoint.sName, "%s.SON", root.c_str());
  S32 lat = 0, lon = 0;
  BOOLEAN bLat = FALSE, bLon = FALSE;
  if (H_DATABASE_bFetchS32(FCID("ILAT"), &lat, &bLat, nullptr) &&
      H_DATABASE_bFetchS32(FCID("ILON"), &lon, &bLon, nullptr) && bLat && bLon) {
    h.bWaypointValid = TRUE;
    h.RecordingStartWaypoint.pt = POINT{lon, lat};
  }
  U32 u32Value = 0;
  BOOLEAN bValid = FALSE;
  if (H_DATABASE_bFetchU32(FCID("IDTM"), &u32Value, &bValid, nullptr) && bValid)
    h.RecordingStartWaypoint.u32DateTime = u32Value;
  float f = 0;
  // Goes through a signed value so that frost survives in the unsigned field: -3 is stored as
  // 0xFFFFFFFD.
  if (FetchFloat(FCID("ITMP"), &f)) h.u32Temperature = static_cast<U32>(static_cast<S32>(std::lround(f)));
  if (FetchFloat(FCID("IBAR"), &f)) h.u32Pressure = Whole(std::round(f));
  // Stands for an unknown water type until a valid setting replaces it.
  h.u8WaterType = 255;
  if (H_DATABASE_bFetchU32(FCID("YSWA"), &u32Value, &bValid, nullptr) && bValid)
    h.u8WaterType = static_cast<U8>(u32Value);
  // Tenths of a volt held to one byte: 12.6 is stored as 126, and 25.5 and above as 255.
  if (FetchFloat(FCID("IVLT"), &f)) h.u8BatteryVoltage = static_cast<U8>(std::min<U32>(Whole(std::round(f * 10)), 255));
  if (H_DATABASE_bFetchU32(SMDL, &u32Value, nullptr, nullptr)) h.u32ModelNumber = u32Value;

  // The start is on the card at once, so a card pulled before the close still
  // names the recording, its time and place; the close rewrites it whole.
  if (!WriteHeader()) {
    log_me("T_MMC: header of %s not written", s_w.recordPath.c_str());
    T_MMC_vCloseSonarMMCFiles(TRUE);
    return FALSE;
  }

  U32 u32View = 0;
  if (H_DATABASE_bFetchU32(FCID("TVUE"), &u32View, &bValid, nullptr) && bValid) {
    // Tells the view that the recording has begun. The message is cleared first, so fields that
    // are not set below read as 0.
    auto *pMsg = static_cast<MSG_PING_VIEW_START *>(H_MEMORY_pvMalloc(sizeof(MSG_PING_VIEW_START)));
    *pMsg = MSG_PING_VIEW_START{};
    pMsg->header.Cmd = CMD_ID_PING_START;
    pMsg->u32StartDateTime = h.RecordingStartWaypoint.u32DateTime;
    pMsg->u32CardAvailableKB = s_w.vol.u32FreeKB;
    pMsg->u32CardSizeKB = s_w.vol.u32TotalKB;
    pMsg->u8DeviceNumber = static_cast<U8>(device[std::strlen(device) - 1] == '1' ? 1 : 0);
    std::memcpy(pMsg->sFileName, root.c_str(), std::min<size_t>(root.size(), sizeof pMsg->sFileName));
    // A message that was not accepted still belongs to this function; after a successful send it
    // must not be touched.
    if (L_MBOX_Send(static_cast<MBOX>(u32View), &pMsg->header.msghdr, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(pMsg);
  }
  T_NAV_vHandleNamedMarkWithIcon(root.c_str(), 28, nullptr, nullptr);
  return TRUE;
}

void T_MMC_vSaveRawDataToMMC(PING_DESCRIPTOR *pPing) {
  if (!Recording() || pPing == nullptr) return;
  const U32 beam = pPing->Beam;
  // Checked before the number is used as an index or in a mask; a ping from an unknown beam ends
  // the recording.
  if (beam >= SONAR_RECORD_BEAMS) {
    WriteError("no such beam", beam);
    return;
  }
  if (s_w.son[beam] == nullptr) {
    char name[32];
    std::snprintf(name, sizeof name, "/B%03u.", static_cast<unsigned>(beam));
    s_w.son[beam] = std::fopen(Board(s_w.recordPath + name + "SON").c_str(), "wb");
    s_w.idx[beam] = std::fopen(Board(s_w.recordPath + name + "IDX").c_str(), "wb");
    // Both files are needed. If one was made, the close inside WriteError takes care of it.
    if (s_w.son[beam] == nullptr || s_w.idx[beam] == nullptr) {
      WriteError("its files cannot be made", beam, errno);
      return;
    }
    // Records and index blocks go straight to the card: a failed write is seen
    // at the ping it belongs to.
    std::setvbuf(s_w.son[beam], nullptr, _IONBF, 0);
    std::setvbuf(s_w.idx[beam], nullptr, _IONBF, 0);
    U_MMC_bBufferedIO(INITIALIZE_WRITE, &s_w.idxCtl[beam], nullptr, 0, s_w.idx[beam]);
  }
  // Held until the function returns, so the drop back to the old priority comes after the display
  // figures too.
  PriorityRaise raise;
  const U32 samples = std::min(pPing->u32NumberOfSamples, SONAR_MAX_SAMPLES);
  const U32 size = SONAR_RECORD_HEAD_BYTES + samples;
  // Serves three purposes: the size check, the offset in the index, and the length the file is cut
  // back to after a failed write.
  const long offset = std::ftell(s_w.son[beam]);
  // The index keeps 32-bit offsets: a record must end within them.
  if (offset < 0 || offset + static_cast<S64>(size) > kLargestOffset) {
    TooBig(beam, size, offset);
    return;
  }
  const bool bFirst = s_w.u32PingIndex == 0;
  if (bFirst) s_w.u32StartTs = pPing->u32TimeStampMilliSeconds;
  // Stamps count from the first ping of the recording, whichever beam it came from. The unsigned
  // subtraction survives a wrap of the timer: from 0xFFFFFF00 to 0x64 gives 356 ms.
  const U32 ts = bFirst ? 0 : pPing->u32TimeStampMilliSeconds - s_w.u32StartTs;
  if (s_w.u32PingIndex == 1) s_w.u32FirstPingPeriod = ts;
  // Must come before the index is counted up, since the head carries s_w.u32PingIndex and the
  // first ping is number 0.
  BuildHead(pPing, ts, samples, s_au8Record);
  // Samples that are announced but not delivered are written as zeros, so the record is as long as
  // its count says.
  if (samples > 0 && pPing->pu8RawSonarData != nullptr)
    std::memcpy(s_au8Record + SONAR_RECORD_HEAD_BYTES, pPing->pu8RawSonarData, samples);
  else if (samples > 0)
    std::memset(s_au8Record + SONAR_RECORD_HEAD_BYTES, 0, samples);
  ++s_w.u32PingIndex;
  s_w.u32CurrentTs = ts;
  s_w.u32LastPingSize = size;
  s_w.hdr.u32BeamMask |= 1u << beam;
  if (std::fwrite(s_au8Record, 1, size, s_w.son[beam]) != size) {
    // Kept for the message, because the cutting back below may set errno itself.
    const int err = errno;
    // A full card took part of the record: the file ends at its last whole one.
    if (std::ftell(s_w.son[beam]) > offset && ftruncate(fileno(s_w.son[beam]), offset) != 0)
      log_me("T_MMC: part of a record stays: %s", std::strerror(errno));
    WriteError("short write", beam, err);
    return;
  }
  s_w.u64BytesWritten += size;
  U8 entry[SONAR_RECORD_INDEX_BYTES];
  // The entry is written after its record, so the index does not point at a ping that failed to
  // reach the card.
  PutBe32(entry, ts);
  PutBe32(entry + 4, static_cast<U32>(offset));
  if (!U_MMC_bBufferedIO(BUFFERED_WRITE, &s_w.idxCtl[beam], entry, sizeof entry, s_w.idx[beam])) {
    WriteError("index not written", beam, errno);
    return;
  }
  // Each ping of beams 0 to 3 takes one from the running counts, and the lowest beam still
  // counting becomes the reference. If beam 0 stops while beam 2 goes on, beam 0 stays the
  // reference for eight more pings and beam 2 follows at the ninth.
  if (beam < 4) {
    U8 ref = kNoBeam;
    for (U8 b = 0; b < 4; ++b) {
      if (s_w.au8Countdown[b] == 0) continue;
      --s_w.au8Countdown[b];
      if (b < ref) ref = b;
    }
    s_w.u8RefBeam = ref;
    // Set after the reference is chosen, so the very first ping finds none and a beam can be the
    // reference from the next ping on.
    s_w.au8Countdown[beam] = kCountdown;
  }
  T_MMC_vUpdateViewParameters(pPing, PLAYBACK_MODE_RECORD);
}

// Files that are not open are skipped and an empty path removes nothing, so calling it without a
// recording does no harm. bRemove deletes the recording; otherwise it is kept.
void T_MMC_vCloseSonarMMCFiles(BOOLEAN bRemove) {
  bool bHeaderWritten = false;
  for (U32 b = 0; b < SONAR_RECORD_BEAMS; ++b) {
    if (s_w.son[b] != nullptr) LS_fclose(s_w.son[b]);
    if (s_w.idx[b] != nullptr) {
      // The index ends through its buffer control, because its latest entries may still be in
      // memory.
      if (!U_MMC_bBufferedIO(CLOSE_WRITE, &s_w.idxCtl[b], nullptr, 0, s_w.idx[b]))
        log_me("T_MMC: index of beam %u not completed", static_cast<unsigned>(b));
    }
    s_w.son[b] = nullptr;
    s_w.idx[b] = nullptr;
  }
  const std::string dir = s_w.recordPath;
  // Ends the recording for Recording(); the copy above serves the messages and the removal.
  s_w.recordPath.clear();
  if (s_w.header != nullptr) {
    // Without a ping the header stays as the opening wrote it, and no save is reported.
    if (s_w.u32PingIndex > 0) {
      SONAR_RECORD_THUMB_HEADER &h = s_w.hdr;
      h.u32NumberOfPings = s_w.u32PingIndex;
      h.u32TotalTimeMs = s_w.u32CurrentTs;
      h.u32PingSizeBytes = s_w.u32LastPingSize;
      h.u32FirstPingPeriodMs = s_w.u32FirstPingPeriod;
      bHeaderWritten = WriteHeader();
      if (!bHeaderWritten) log_me("T_MMC: header of %s not written", dir.c_str());
    }
    // A failed close takes back the success, since the header may not have reached the card.
    if (LS_fclose(s_w.header) != 0) bHeaderWritten = false;
    s_w.header = nullptr;
  }
  if (bRemove) {
    RemoveRecording(dir, s_w.headerPath);
  } else if (bHeaderWritten) {
    log_me("T_MMC: recording %s saved, %u pings", dir.c_str(), static_cast<unsigned>(s_w.u32PingIndex));
    // The thumbnail list and the view hear of the recording only when its final header was
    // written.
    T_MMC_vMarkThumbNailListStale();
    T_VIEW_vRecordingSaveComplete();
  }
  s_w.headerPath.clear();
  LS_sync();
}

void T_MMC_vUpdateViewParameters(PING_DESCRIPTOR *pPing, PLAYBACK_MODE_TYPE ePlaybackMode) {
  const bool bRecording = ePlaybackMode == PLAYBACK_MODE_RECORD;
  const U32 u32Ts = bRecording ? s_w.u32CurrentTs : s_r.u32CurrentTs;
  // In playback the figure is the ping's offset in its own beam's file; in recording it is the sum
  // over the beams.
  const U64 u64Bytes = bRecording ? s_w.u64BytesWritten : s_r.u32CurrentOffset;
  const U32 u32Shown = static_cast<U32>(static_cast<S64>(u32Ts) + (Reverse(ePlaybackMode) ? s_r.s32ReverseOffset : 0));
  if (s_fig.bReset) {
    // Clears everything and publishes starting values, so that the display does not keep those of
    // an earlier recording or position.
    s_fig = Figures{};
    s_fig.bReset = false;
    Publish(FCID("CRCP"), 0);
    Publish(FCID("CRAV"), 0);
    Publish(FCID("CRTS"), u32Shown);
    Publish(FCID("CRPB"), bRecording ? s_w.u32LastPingSize : 0);
    Publish(FCID("CRBS"), static_cast<U32>(std::min<U64>(u64Bytes, 0xFFFFFFFFu)));
    s_fig.u32LastTs = u32Shown;
  }
  const U32 ref = bRecording ? s_w.u8RefBeam : T_MMC_u32LowBeamPinging();
  const U32 u32BytesOut = static_cast<U32>(std::min<U64>(u64Bytes, 0xFFFFFFFFu));
  // Other beams ping in between, so period, average and ping size are taken from one reference
  // ping to the next. Without a reference the value 255 matches no beam.
  if (pPing != nullptr && pPing->Beam == ref) {
    if (s_fig.bHavePrev) {
      // Taken as a distance, because stamps fall in reverse playback.
      const U32 period = static_cast<U32>(std::llabs(static_cast<S64>(u32Ts) - s_fig.u32PrevRefTs));
      s_fig.u64Total += period;
      ++s_fig.u32Count;
      Publish(FCID("CRCP"), period);
      // The mean since the last reset: periods of 100 and 200 ms give 150.
      Publish(FCID("CRAV"), static_cast<U32>(s_fig.u64Total / s_fig.u32Count));
      const S64 bytes = static_cast<S64>(u64Bytes) - static_cast<S64>(s_fig.u64PrevRefBytes);
      Publish(FCID("CRPB"), static_cast<U32>(std::min<S64>(std::llabs(bytes), 0xFFFFFFFF)));
    }
    s_fig.bHavePrev = true;
    s_fig.u32PrevRefTs = u32Ts;
    s_fig.u64PrevRefBytes = u64Bytes;
    Publish(FCID("CRTS"), u32Shown);
    s_fig.u32LastTs = u32Shown;
    Publish(FCID("CRBS"), u32BytesOut);
  } else {
    Publish(FCID("CRBS"), u32BytesOut);
    // Between reference pings the time may only move in the playing direction, so a beam that lags
    // a little does not make it jump back.
    if (!bRecording && ((Forward(ePlaybackMode) && u32Shown > s_fig.u32LastTs) ||
                        (Reverse(ePlaybackMode) && u32Shown < s_fig.u32LastTs))) {
      Publish(FCID("CRTS"), u32Shown);
      s_fig.u32LastTs = u32Shown;
    }
  }
  // The card is full: checked on every recorded ping, so that a recording of
  // one beam stops here too rather than with a write error.
  if (bRecording && Recording() && s_w.bVolKnown && !s_fig.bFullReported &&
      static_cast<S64>(s_w.vol.u32FreeKB) - static_cast<S64>(s_w.u64BytesWritten / 1024) <= SONAR_RECORD_MIN_FREE_KB) {
    // Keeps the overlay from being raised again at later pings. The space left is the free space
    // at the opening less the record bytes written, in KB. The files are not closed in this
    // function.
    s_fig.bFullReported = true;
    log_me("T_MMC: card full: %u KB were free, %llu bytes recorded: recording stopped",
           static_cast<unsigned>(s_w.vol.u32FreeKB), static_cast<unsigned long long>(s_w.u64BytesWritten));
    T_MMC_vSetStatus(MMC_FULL);
    T_MMC_vShowOverlay();
    T_VIEW_vSetSRViewState(SR_VIEW_THUMBNAILS);
  }
}

// ---- Playback ----------------------------------------------------------------------------------

BOOLEAN T_MMC_bOpenPlaybackFile(BOOLEAN bOpenFile, const char *pFilename) {
  std::lock_guard<std::recursive_mutex> g(s_readerLock);
  // FALSE closes playback, and a fill that was still running is marked as done.
  if (!bOpenFile) {
    CloseReader();
    if (T_MMC_eGetStatus() == BUSY_ENDFILL) T_MMC_vSetStatus(BUSY_ENDFILL_DONE);
    return TRUE;
  }
  s_r.u32PingCounter = 0;
  if (pFilename == nullptr) return FALSE;
  CloseReader();
  std::string root = pFilename;
  const size_t slash = root.rfind('/');
  // The dot is looked for behind the last slash, so dots in directory names do not count:
  // "a.b/R00042.DAT" becomes "a.b/R00042".
  const size_t dot = root.find('.', slash == std::string::npos ? 0 : slash + 1);
  if (dot != std::string::npos) root.resize(dot);
  bool bAny = false;
  for (U32 b = 0; b < SONAR_RECORD_BEAMS; ++b) {
    char name[32];
    std::snprintf(name, sizeof name, "/B%03u.", static_cast<unsigned>(b));
    PlaybackBeam &pb = s_r.beam[b];
    pb.son = std::fopen(Board(root + name + "SON").c_str(), "rb");
    if (pb.son == nullptr) continue;
    pb.idx = std::fopen(Board(root + name + "IDX").c_str(), "rb");
    // A beam needs both files; one with only a SON file is left out of playback.
    if (pb.idx == nullptr) {
      std::fclose(pb.son);
      pb.son = nullptr;
      continue;
    }
    const U32 size = FS_GetFileSize(pb.idx);
    // The division drops an entry that was only partly written at the end of the index.
    pb.s32Indexed = size == 0xFFFFFFFFu ? 0 : static_cast<S32>(size / SONAR_RECORD_INDEX_BYTES);
    pb.s32Entries = pb.s32Indexed;
    // Needs both counts set, as it starts from the last indexed entry and adds to s32Entries.
    RecoverEntries(pb, b);
    bAny = true;
  }
  s_r.bOpen = bAny;
  // Positioning waits for the next read, because it depends on the playing direction.
  s_r.bPositionOnNext = true;
  s_r.bBlankDelayKnown = false;
  s_r.bSeekRequested = false;
  s_r.bArmed = true;
  s_fig.bReset = true;
  return bAny ? TRUE : FALSE;
}

void T_MMC_vSeekPingsInPlaybackFile(const U32 *pu32TimeStampMs) {
  if (pu32TimeStampMs == nullptr) return;
  std::lock_guard<std::recursive_mutex> g(s_readerLock);
  // Only notes the wish; the next read carries it out. Stamps are held below the sign bit because
  // a negative one means no position. The array must have four values.
  for (U32 b = 0; b < 4; ++b) s_r.as32Seek[b] = static_cast<S32>(std::min<U32>(pu32TimeStampMs[b], 0x7FFFFFFF));
  s_r.as32Seek[4] = -1;
  s_r.bSeekRequested = true;
}

// Three ways to position the beams: mode 2 puts them behind their last ping, stamps put each at
// its first ping at or after the stamp, and neither puts them at the start. The statistics start
// afresh in every case.
void T_MMC_vSetFilePosition(const S32 *ps32TimeStamps, int mode, PLAYBACK_MODE_TYPE ePlaybackMode) {
  std::lock_guard<std::recursive_mutex> g(s_readerLock);
  const bool bReverse = Reverse(ePlaybackMode);
  s_fig.bReset = true;
  for (PlaybackBeam &b : s_r.beam) {
    if (b.idx == nullptr) continue;
    b.u8FastCount = 0;
    b.s64NextTs = -1;
    b.s32Delay = -1;
    b.bBlank = false;
    b.bEndPending = false;
    if (!s_r.bBlankDelayKnown) {
      // Mean of the first five periods: stamps 0 and 500 give 100 ms. Worked out once per opening.
      const S64 t0 = EntryTs(b, 0), t5 = EntryTs(b, 5);
      b.s32BlankDelay = (t0 >= 0 && t5 >= 0) ? Clamp32((t5 - t0) / 5) : 300;
    }
    if (mode == 2) {
      // At the end only the way back leads anywhere.
      b.s64NextTs = EntryTs(b, b.s32Entries - 1);
      // One step back from here is the last entry.
      b.s32Last = b.s32Entries;
      continue;
    }
    b.s32Last = -1;
    const S32 stamp = ps32TimeStamps != nullptr ? ps32TimeStamps[&b - s_r.beam] : -1;
    if (ps32TimeStamps != nullptr) {
      // The beam then has no next ping and a delay of -1, so it is not chosen by its delay.
      if (stamp < 0) continue;
      for (S32 e = 0; e < b.s32Entries; ++e) {
        const S64 ts = EntryTs(b, e);
        if (ts < 0) break;
        if (ts >= stamp) {
          b.s64NextTs = ts;
          b.s32Delay = Clamp32(ts - stamp);
          // Set one entry off, on the side the reading comes from, so that the next step lands on
          // e: with e at 7 that is 8 in reverse and 6 in forward.
          b.s32Last = bReverse ? e + 1 : e - 1;
          break;
        }
      }
      // Nothing lies before time 0, so reverse playback goes straight to blank pings.
      if (stamp == 0 && bReverse) b.bBlank = true;
    } else {
      b.s64NextTs = EntryTs(b, 0);
      b.s32Delay = b.s64NextTs < 0 ? -1 : Clamp32(b.s64NextTs);
      if (bReverse) b.bBlank = true;
    }
  }
  s_r.bBlankDelayKnown = true;
  if (mode == 2) {
    // At the end the delays count back from the latest last ping: beams ending at 5,000 and 4,800
    // ms get 0 and 200.
    S64 top = -1;
    for (const PlaybackBeam &b : s_r.beam) top = std::max(top, b.s64NextTs);
    for (PlaybackBeam &b : s_r.beam)
      if (b.s64NextTs >= 0) b.s32Delay = Clamp32(std::llabs(b.s64NextTs - top));
  }
}

// One call gives at most one ping and the wait until the next. The order inside matters: a change
// of mode first, then positioning and seeks, then the choice of a beam, then its record.
U32 T_MMC_u32ReadPingFromMMC(PING_DESCRIPTOR *pPing, S32 *ps32PingDelayMs, PLAYBACK_MODE_TYPE ePlaybackMode,
                             BOOLEAN *pbNeedSeekPing) {
  std::lock_guard<std::recursive_mutex> g(s_readerLock);
  S32 dummy = 0;
  S32 &delay = ps32PingDelayMs != nullptr ? *ps32PingDelayMs : dummy;
  delay = 100;
  if (pPing == nullptr) return T_MMC_PING_NONE;
  if (ePlaybackMode != s_r.eLastMode) {
    for (PlaybackBeam &b : s_r.beam) b.u8FastCount = 0;
    const bool bWasReverse = Reverse(s_r.eLastMode), bWasForward = Forward(s_r.eLastMode);
    // Only a change straight from one direction to the other turns the beams round here.
    if ((bWasReverse && Forward(ePlaybackMode)) || (bWasForward && Reverse(ePlaybackMode)))
      Redirect(Reverse(ePlaybackMode));
    s_r.eLastMode = ePlaybackMode;
  }
  if (T_MMC_eGetStatus() == BUSY_ENDFILL && ePlaybackMode != PLAYBACK_MODE_END_FILL)
    T_MMC_vSetStatus(BUSY_ENDFILL_DONE);
  // Taken before the reading starts, so that the time spent can be taken off the delay at the end.
  const U32 u32Started = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  if (!s_r.bOpen) return T_MMC_PING_NONE;

  if (s_r.bPositionOnNext) {
    s_r.bPositionOnNext = false;
    T_MMC_vSetFilePosition(nullptr, 0, ePlaybackMode);
  }
  if (s_r.bSeekRequested) {
    s_r.bSeekRequested = false;
    T_MMC_vSetFilePosition(s_r.as32Seek, 0, ePlaybackMode);
    // The caller's flag is cleared by the seek it was waiting for; until that comes, the branch
    // below reads no ping.
    if (pbNeedSeekPing != nullptr) *pbNeedSeekPing = FALSE;
  } else if (pbNeedSeekPing != nullptr && *pbNeedSeekPing) {
    return T_MMC_PING_NONE;
  }

  if (ePlaybackMode == PLAYBACK_MODE_BEGIN) {
    T_MMC_vSetFilePosition(nullptr, 0, ePlaybackMode);
  } else if (ePlaybackMode == PLAYBACK_MODE_END) {
    T_MMC_vSetFilePosition(nullptr, 2, ePlaybackMode);
  } else if (!Paused(ePlaybackMode)) {
    // The beam whose ping comes first; beam 0 when none is due within 20 s.
    U32 chosen = 0;
    // Delays of 20 s and more do not compete. Of 40, 25 and -1, beam 1 wins.
    S32 best = s_r.beam[0].s32Delay < 0 || s_r.beam[0].s32Delay > 19999 ? 20000 : s_r.beam[0].s32Delay;
    for (U32 b = 1; b < SONAR_RECORD_BEAMS; ++b) {
      if (s_r.beam[b].s32Delay >= 0 && s_r.beam[b].s32Delay < best) {
        best = s_r.beam[b].s32Delay;
        chosen = b;
      }
    }
    // The wait for the chosen ping passes for the other beams too: with 25 chosen, a delay of 40
    // shrinks to 15.
    for (U32 b = 0; b < SONAR_RECORD_BEAMS; ++b)
      if (b != chosen && s_r.beam[b].s32Delay >= 0) s_r.beam[b].s32Delay = std::max(0, s_r.beam[b].s32Delay - best);
    s_r.u32CurrentBeam = chosen;
    s_r.s32ReverseOffset = 0;
    if (Reverse(ePlaybackMode) && chosen < 4) {
      // Beams missing from the history's answer keep a column time of 0.
      S32 columns[4] = {0, 0, 0, 0};
      T_N_HISTORY_vLookupColumnPingTimeStamps(columns);
      const PlaybackBeam &b = s_r.beam[chosen];
      s_r.s32ReverseOffset = b.bBlank ? columns[chosen] : Clamp32(static_cast<S64>(columns[chosen]) - b.s64NextTs);
    }
  }
  const U32 beam = s_r.u32CurrentBeam;
  PlaybackBeam &b = s_r.beam[beam];
  if (b.son == nullptr || b.idx == nullptr || s_r.bSeekRequested) return T_MMC_PING_NONE;

  if (b.bBlank && !Paused(ePlaybackMode) && ePlaybackMode != PLAYBACK_MODE_BEGIN &&
      ePlaybackMode != PLAYBACK_MODE_END) {
    // Delays outside 1 to 1,999 ms are replaced by 100 before the speed of the mode is applied.
    S32 d = (b.s32Delay >= 1 && b.s32Delay <= 1999) ? b.s32Delay : 100;
    if (ePlaybackMode == PLAYBACK_MODE_REVERSE_SLOW) d *= 2;
    if (ePlaybackMode == PLAYBACK_MODE_2XREVERSE) d /= 2;
    if (ePlaybackMode == PLAYBACK_MODE_4XREVERSE) d /= 4;
    if (ePlaybackMode == PLAYBACK_MODE_END_FILL) d = 5;
    delay = d;
    s_r.u32CurrentTs = 0;
    s_r.u32CurrentOffset = 0;
    T_MMC_vUpdateViewParameters(nullptr, ePlaybackMode);
    // The next blank ping of this beam follows at its usual period.
    b.s32Delay = b.s32BlankDelay;
    pPing->Beam = static_cast<U8>(beam);
    return T_MMC_PING_BLANK;
  }
  if (b.bEndPending && Forward(ePlaybackMode)) {
    // Reported once; the delay of -1 then takes the beam out of the choice.
    b.bEndPending = false;
    b.s32Delay = -1;
    pPing->Beam = static_cast<U8>(beam);
    delay = 10;
    return T_MMC_PING_BEAM_ENDED;
  }

  const bool bReverse = Reverse(ePlaybackMode);
  switch (ePlaybackMode) {
    case PLAYBACK_MODE_BEGIN:
      T_N_HISTORY_vPrepareForPlayback();
      // BEGIN is a passing state: the display is prepared and the mode moves on to paused at the
      // start.
      H_DATABASE_bUpdateValueU32(CPSP, PLAYBACK_MODE_PAUSED_BEGIN, P_NORMAL);
      T_MMC_vSetPlaybackTransducer(nullptr, TRUE);
      T_MMC_vUpdateViewParameters(nullptr, ePlaybackMode);
      delay = 300;
      return T_MMC_PING_NONE;
    case PLAYBACK_MODE_END:
      // END likewise moves on, to the fill that reads backwards until the display has its pings.
      H_DATABASE_bUpdateValueU32(CPSP, PLAYBACK_MODE_END_FILL, P_NORMAL);
      if (!T_MMC_bOverlayRegistered()) {
        T_MMC_vSetStatus(BUSY_ENDFILL);
        T_MMC_vShowOverlay();
      }
      T_MMC_vUpdateViewParameters(nullptr, ePlaybackMode);
      delay = 50;
      return T_MMC_PING_NONE;
    default:
      if (bReverse) {
        pPing->bReversePing = TRUE;
      } else if (Forward(ePlaybackMode)) {
        pPing->bReversePing = FALSE;
      } else {
        // Paused and other modes without a direction refresh the figures and read nothing.
        T_MMC_vUpdateViewParameters(nullptr, ePlaybackMode);
        delay = 300;
        return T_MMC_PING_NONE;
      }
  }

  const S32 step = bReverse ? -1 : 1;
  // Counts damaged records only; a good record or a missing entry returns at once.
  for (int attempts = 0; attempts < kAttempts;) {
    const S32 e = b.s32Last + step;
    U32 u32Ts = 0, u32Offset = 0;
    if (!ReadEntry(b, e, &u32Ts, &u32Offset) || std::fseek(b.son, static_cast<long>(u32Offset), SEEK_SET) != 0 ||
        u32Offset >= FS_GetFileSize(b.son)) {
      // No further entry, or an offset outside the file: playback pauses.
      H_DATABASE_bUpdateValueU32(CPSP, PLAYBACK_MODE_PAUSED, P_NORMAL);
      delay = 300;
      return T_MMC_PING_NONE;
    }
    // Moved on before decoding, so a damaged record is stepped over and not tried again.
    b.s32Last = e;
    bool bLastOne = false;
    const S64 next = EntryTs(b, e + step);
    if (next < 0) {
      if (bReverse) {
        b.bBlank = true;
      } else {
        // The beam's last ping: shown now, its end reported at the next turn.
        bLastOne = true;
      }
    }
    b.s64NextTs = next;
    // Distance between the two stamps. The last ping forwards gets 0, so that its end is reported
    // without a wait.
    b.s32Delay = b.bBlank ? b.s32BlankDelay : bLastOne ? 0 : Clamp32(std::llabs(next - static_cast<S64>(u32Ts)));
    b.bEndPending = bLastOne;
    Decoded d;
    int cost = 1;
    bool bSkip = false;
    if (!Decode(b, beam, ePlaybackMode, pPing, &d, &cost, &bSkip)) {
      log_me("T_MMC: damaged ping record, beam %u entry %d", static_cast<unsigned>(beam), static_cast<int>(e));
      attempts += cost;
      continue;
    }
    s_r.u32CurrentTs = u32Ts;
    s_r.u32CurrentOffset = u32Offset;
    ++s_r.u32PingCounter;
    if (bSkip) {
      // A skipped ping has moved the position on but shows nothing, so the next call should follow
      // almost at once.
      delay = 5;
      return T_MMC_PING_NONE;
    }
    // The file a ping came from decides its beam, not the number inside the record.
    pPing->Beam = static_cast<U8>(beam);
    // Pings that only fill the display are not published, so position, heading and time in the
    // database stay as they are.
    if (ePlaybackMode == PLAYBACK_MODE_END_FILL) {
      delay = 5;
      return T_MMC_PING_READ;
    }
    PublishPlaybackPing(pPing, d);
    // Long gaps are held to 2 s before the speed is applied, so slow playback waits at most 4 s.
    S32 out = std::min(b.s32Delay < 0 ? 0 : b.s32Delay, 2000);
    if (ePlaybackMode == PLAYBACK_MODE_REVERSE_SLOW || ePlaybackMode == PLAYBACK_MODE_FORWARD_SLOW) out *= 2;
    if (TwoTimes(ePlaybackMode)) out /= 2;
    if (FourTimes(ePlaybackMode)) out /= 4;
    const S32 took =
        static_cast<S32>(H_TICK_u32ElapsedTime(u32Started, H_TICK_u32ReadFreeRunningTimerInMilliSeconds()));
    // The work already done counts towards the wait: a period of 200 ms at 4x is 50, and after 12
    // ms of reading 38 remain.
    delay = std::max(0, out - took);
    T_MMC_vUpdateViewParameters(pPing, ePlaybackMode);
    return T_MMC_PING_READ;
  }
  // The attempts are used up; the next call goes on behind the records passed over.
  delay = 100;
  return T_MMC_PING_NONE;
}

void T_MMC_vSetPlaybackTransducer(const PING_DESCRIPTOR *pPing, BOOLEAN bReset) {
  std::lock_guard<std::recursive_mutex> g(s_readerLock);
  if (bReset) {
    // Arms the publication: the next ping's values go out even if they have not changed.
    s_r.bArmed = true;
    return;
  }
  if (pPing == nullptr) return;
  bool bPublished = false;
  if (s_r.bArmed || s_r.s32LastTransducer != pPing->u8Transducer) {
    Publish(FCID("CPTS"), pPing->u8Transducer);
    s_r.s32LastTransducer = pPing->u8Transducer;
    bPublished = true;
  }
  if (pPing->Beam < 4 && (s_r.bArmed || s_r.as64LastFrequency[pPing->Beam] != pPing->u32TransmitFrequencyHertz)) {
    // Beams 2 and 3 share one database entry.
    static const FOURCHARID kFrequency[4] = {FCID("CPFL"), FCID("CPF2"), FCID("CPFS"), FCID("CPFS")};
    Publish(kFrequency[pPing->Beam], pPing->u32TransmitFrequencyHertz);
    s_r.as64LastFrequency[pPing->Beam] = pPing->u32TransmitFrequencyHertz;
    bPublished = true;
  }
  if (bPublished) s_r.bArmed = false;
}

void T_MMC_vCleanupDatabaseAfterPlayback(void) {
  // Playback publishes its values without a timeout, so they would stand as if current until
  // deleted.
  for (const char *id : {"ILAT", "ILON", "ILTD", "ILND", "IHDG", "IDTM", "ISOG", "ISPD"})
    H_DATABASE_vDeleteEntry(FCID(id[0], id[1], id[2], id[3]));
}

U32 T_MMC_u32LowBeamPinging(void) {
  U32 u32Mask = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(CSBP, &u32Mask, &bValid, nullptr) || !bValid) return kNoBeam;
  // The lowest set bit wins: a mask of 6 gives beam 1. Beam 4 is not looked at.
  for (U32 b = 0; b < 4; ++b)
    if (u32Mask & (1u << b)) return b;
  return kNoBeam;
}

BOOLEAN T_MMC_bSeekRecordingForTest(U32 u32Beam, long lOffset) {
  if (u32Beam >= SONAR_RECORD_BEAMS || s_w.son[u32Beam] == nullptr) return FALSE;
  // The writer takes its offset from the file position, so a far seek brings the next ping to the
  // size limit without writing that much.
  return std::fseek(s_w.son[u32Beam], lOffset, SEEK_SET) == 0 ? TRUE : FALSE;
}
