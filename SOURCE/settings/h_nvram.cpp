#include "settings/h_nvram.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/dd_util_linux.h"
#include "LSVC/l_path.h"
#include "LSVC/l_utils.h"

namespace {

constexpr size_t NVR_PATH_MAX = 256;   // path bytes, NUL included
constexpr mode_t NVR_DIR_MODE = 0777;  // before the umask
constexpr mode_t NVR_FILE_MODE = 0666;
const char *const velmar_tmp_path = "/tmp/velmar";  // under the board root

const char *const velmar_filenames[nfCOUNT] = {"sonar.dat", "personal.dat", "nvr_statbit.dat", "nvr_entries.dat"};

// Open handles of the two settings files (-1 = not open; 0 is a valid descriptor).
// The block files are replaced whole on every write and so never kept open.
int velmar_filehands[nfCOUNT] = {-1, -1, -1, -1};

// The slot bitmap as loaded from its file and kept in step with every write.
U32 fcid_statbits[NVR_STATBIT_WORDS];

// The walk cursor: word, single-bit mask (0 = start of the word), bit number.
U32 fcread_offset = 0;
U32 fcread_offbit = 0;
U32 fcread_offbno = 0;

// Marked slots the current walk passed over, for its one summary line.
U32 s_u32WalkNoSetting = 0;
U32 s_u32WalkUnreadable = 0;

constexpr FOURCHARID special_fcids[3] = {FCID("NVER"), FCID("CREV"), FCID("FFST")};

UNIT_HEADER_CONTROL s_4chHeader[NVR_HEADER_ROWS] = {
    {FCID("NVER"), FALSE},   {FCID("CREV"), FALSE},   {FCID("SCFO"), FALSE},   {FCID("SMDL"), FALSE},
    {FCID("SENB"), FALSE},   {FCID("SENU"), FALSE},   {FCID("SEDB"), FALSE},   {FCID("SEDU"), FALSE},
    {FCID("SEIB"), FALSE},   {FCID("SEIU"), FALSE},   {FCID("SETB"), FALSE},   {FCID("SCOM"), FALSE},
    {FCID("SSTD"), FALSE},   {FCID("SMAC"), FALSE},   {NVR_HEADER_END, FALSE}, {NVR_HEADER_END, FALSE},
    {NVR_HEADER_END, FALSE}, {NVR_HEADER_END, FALSE}, {NVR_HEADER_END, FALSE}, {NVR_HEADER_END, FALSE},
};

using IdText = NVR_ID_TEXT;

void s_vPutU32(U8 *p, U32 v) {
  p[0] = static_cast<U8>(v);
  p[1] = static_cast<U8>(v >> 8);
  p[2] = static_cast<U8>(v >> 16);
  p[3] = static_cast<U8>(v >> 24);
}

U32 s_u32GetU32(const U8 *p) {
  return static_cast<U32>(p[0]) | (static_cast<U32>(p[1]) << 8) | (static_cast<U32>(p[2]) << 16) |
         (static_cast<U32>(p[3]) << 24);
}

// "%s/%s" of the data directory and a name; false (and a log line) when it does not fit.
bool s_bBuildPath(char *pcBuffer, const char *pcName) {
  const int n = std::snprintf(pcBuffer, NVR_PATH_MAX, "%s/%s", L_UTILS_cpGetPathnamePtr(), pcName);
  if (n < 0 || static_cast<size_t>(n) >= NVR_PATH_MAX) {
    log_me("settings: path of %s in %s is too long", pcName, L_UTILS_cpGetPathnamePtr());
    pcBuffer[0] = '\0';
    return false;
  }
  return true;
}

// Creates a directory and any missing parents; an existing one is no error.
void s_vMakeDirectory(const std::string &path) {
  if (path.empty()) return;
  for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
    (void)mkdir(path.substr(0, pos).c_str(), NVR_DIR_MODE);
  }
  if (mkdir(path.c_str(), NVR_DIR_MODE) != 0 && errno != EEXIST) {
    log_me("settings: cannot create %s: %s", path.c_str(), std::strerror(errno));
  }
}

void s_vMakeDirectories() {
  s_vMakeDirectory(L_UTILS_cpGetPathnamePtr());
  s_vMakeDirectory(L_PATH_Board(velmar_tmp_path));
}

// Reads exactly size bytes at offset; false on an error or a short read.
bool s_bReadAt(int fd, void *p, size_t size, off_t offset) {
  U8 *dst = static_cast<U8 *>(p);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd, dst + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool s_bWriteAt(int fd, const void *p, size_t size, off_t offset) {
  const U8 *src = static_cast<const U8 *>(p);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(fd, src + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Loads the bitmap from its freshly opened file; what the file lacks stays clear.
void s_vLoadStatbits(int fd) {
  std::memset(fcid_statbits, 0, sizeof fcid_statbits);
  struct stat st {};
  if (fstat(fd, &st) != 0) return;
  // Shorter is normal (only the words written so far exist); longer is not ours.
  if (st.st_size > static_cast<off_t>(NVR_STATBIT_BYTES)) {
    log_me("settings: %s holds %lld bytes, expected at most %u; the rest is ignored", velmar_filenames[nfFCID_STATBIT],
           static_cast<long long>(st.st_size), NVR_STATBIT_BYTES);
  }
  U8 raw[NVR_STATBIT_BYTES] = {};
  size_t have = 0;
  while (have < sizeof raw) {
    const ssize_t n = pread(fd, raw + have, sizeof raw - have, static_cast<off_t>(have));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    have += static_cast<size_t>(n);
  }
  for (U32 w = 0; w < NVR_STATBIT_WORDS; ++w) fcid_statbits[w] = s_u32GetU32(raw + 4 * w);

  // A bit whose value lies beyond the end of the value file stays set: that
  // slot simply reads as unreadable until it is written again.
}

// The result of the latest open of each file (0 = opened, else its errno).
// Every access retries a failed open; only a change is logged, so a file that
// stays unopenable says so once instead of at every access.
int s_aOpenError[nfCOUNT] = {};

void s_vNoteOpen(U32 u32Index, const char *pcPath, int nError) {
  if (nError == s_aOpenError[u32Index]) return;
  if (nError != 0) {
    log_me("settings: cannot open %s: %s", pcPath, std::strerror(nError));
  } else {
    log_me("settings: %s opens again", pcPath);
  }
  s_aOpenError[u32Index] = nError;
}

// Opens one of the settings files when it is not open yet.
bool H_NVRAM_bOpenFile(U32 u32Index) {
  if (u32Index != nfFCID_STATBIT && u32Index != nfFCID_ENTRIES) return false;
  if (velmar_filehands[u32Index] >= 0) return true;
  char path[NVR_PATH_MAX];
  if (!s_bBuildPath(path, velmar_filenames[u32Index])) return false;
  const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, NVR_FILE_MODE);
  s_vNoteOpen(u32Index, path, fd < 0 ? errno : 0);
  if (fd < 0) return false;
  velmar_filehands[u32Index] = fd;
  if (u32Index == nfFCID_STATBIT) s_vLoadStatbits(fd);
  return true;
}

// A write beyond the end of a value file that was cut short fills the gap with
// zeros. Slots in that gap whose bits are still set lost their values with the
// cut (they read as unreadable until then); left set, their bits would now name
// zeros as stored settings. So, before such a write, and only then, those bits
// are cleared and the bitmap is forced to storage. False when that fails.
bool s_bForgetSlotsInGap(int fdEntries, U32 u32Slot) {
  struct stat st {};
  if (fstat(fdEntries, &st) != 0) return false;
  if (st.st_size >= static_cast<off_t>(4) * u32Slot) return true;  // no gap before this slot
  const U32 firstLost = static_cast<U32>(st.st_size / 4);          // a partly present slot is lost too
  const int fdStatbit = velmar_filehands[nfFCID_STATBIT];
  U32 lost = 0;
  for (U32 w = firstLost / 32; w <= (u32Slot - 1) / 32; ++w) {
    U32 gap = 0xFFFFFFFFu;
    if (w == firstLost / 32) gap &= 0xFFFFFFFFu << (firstLost % 32);
    if (w == (u32Slot - 1) / 32) gap &= 0xFFFFFFFFu >> (31 - (u32Slot - 1) % 32);
    const U32 gone = fcid_statbits[w] & gap;
    if (gone == 0) continue;
    U8 word[4];
    s_vPutU32(word, fcid_statbits[w] & ~gone);
    if (!s_bWriteAt(fdStatbit, word, sizeof word, static_cast<off_t>(4) * w)) return false;
    fcid_statbits[w] &= ~gone;
    lost += static_cast<U32>(__builtin_popcount(gone));
  }
  if (lost == 0) return true;
  log_me("settings: %s ends at %lld bytes; %u stored settings beyond it were lost", velmar_filenames[nfFCID_ENTRIES],
         static_cast<long long>(st.st_size), lost);
  return fdatasync(fdStatbit) == 0;
}

// Every settings operation opens the value file first and the bitmap second.
bool s_bOpenSettingsFiles() { return H_NVRAM_bOpenFile(nfFCID_ENTRIES) && H_NVRAM_bOpenFile(nfFCID_STATBIT); }

bool s_bBitSet(U32 slot) { return (fcid_statbits[slot / 32] >> (slot % 32)) & 1u; }

// The next set bit of the walk up to word u32LastWord; false when the walk is done.
bool H_NVRAM_bTryNextEntry(U32 u32LastWord, U32 *pu32Slot) {
  while (fcread_offset <= u32LastWord) {
    const U32 word = fcid_statbits[fcread_offset];
    if (word != 0) {
      for (;;) {
        if (fcread_offbit == 0) {
          fcread_offbit = 1;
          fcread_offbno = 0;
        } else {
          fcread_offbit <<= 1;
          ++fcread_offbno;
          if (fcread_offbit == 0) break;  // shifted out: the word is finished
        }
        if (word & fcread_offbit) {
          *pu32Slot = fcread_offset * 32 + fcread_offbno;
          return true;
        }
      }
    }
    ++fcread_offset;
    fcread_offbit = 0;
    fcread_offbno = 0;
  }
  return false;
}

// One step of a walk: skips bits that name no setting or whose value cannot be
// read, so one damaged slot does not hide the settings after it.
BOOLEAN s_bReadNextEntry(U32 index, U32 u32FirstWord, U32 u32LastWord, NVR_ENTRY *pentry) {
  if (pentry == nullptr) return FALSE;
  if (index == 0) {
    if (!s_bOpenSettingsFiles()) return FALSE;
    s_u32WalkNoSetting = 0;
    s_u32WalkUnreadable = 0;
    fcread_offset = u32FirstWord;
    fcread_offbit = 0;
    fcread_offbno = 0;
  }
  U32 slot = 0;
  while (H_NVRAM_bTryNextEntry(u32LastWord, &slot)) {
    const FOURCHARID id = H_NVRAM_fcidXlatNumber(slot);
    if (id == NVR_NO_ID) {
      ++s_u32WalkNoSetting;
      continue;
    }
    NVR_ENTRY e{};
    e.id = id;
    if (H_NVRAM_bGetItemByNumber(slot, &e)) {
      *pentry = e;
      return TRUE;
    }
    ++s_u32WalkUnreadable;  // go on with the next stored setting
  }
  // A damaged bitmap can mark thousands of slots: one line for the whole walk.
  if (s_u32WalkNoSetting + s_u32WalkUnreadable != 0) {
    log_me("settings: %s marks %u slots that belong to no setting and %u whose value %s lacks; ignored",
           velmar_filenames[nfFCID_STATBIT], s_u32WalkNoSetting, s_u32WalkUnreadable, velmar_filenames[nfFCID_ENTRIES]);
    s_u32WalkNoSetting = 0;
    s_u32WalkUnreadable = 0;
  }
  return FALSE;
}

// Writes a whole block file through a temporary file and a rename.
bool s_bReplaceFile(const char *pcName, const U8 *pData, U32 u32Size) {
  char path[NVR_PATH_MAX];
  char tmpPath[NVR_PATH_MAX];
  char tmpName[64];
  std::snprintf(tmpName, sizeof tmpName, "%s.new", pcName);
  if (!s_bBuildPath(path, pcName) || !s_bBuildPath(tmpPath, tmpName)) return false;
  const int fd = open(tmpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, NVR_FILE_MODE);
  if (fd < 0) {
    log_me("settings: cannot create %s: %s", tmpPath, std::strerror(errno));
    return false;
  }
  bool ok = s_bWriteAt(fd, pData, u32Size, 0) && fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (ok && rename(tmpPath, path) != 0) ok = false;
  if (!ok) {
    log_me("settings: writing %s failed: %s", path, std::strerror(errno));
    (void)unlink(tmpPath);
    return false;
  }
  // The rename itself reaches storage with the directory.
  const int dfd = open(L_UTILS_cpGetPathnamePtr(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ok = fsync(dfd) == 0;
    close(dfd);
  }
  return ok;
}

}  // namespace

UNIT_HEADER_CONTROL *H_NVRAM_pGetUnitHeader() { return s_4chHeader; }

U32 H_NVRAM_u32XlatID(FOURCHARID id) {
  for (U32 i = 0; i < 3; ++i) {
    if (id == special_fcids[i]) return NVR_S_SLOTS + i;
  }
  if ((id & 0xFF) != 'S') return NVR_NO_SLOT;
  U32 slot = 0;
  for (int i = 1; i < 4; ++i) {
    const U8 c = static_cast<U8>(id >> (8 * i));
    // Only true digits: anything else would share another setting's slot.
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return NVR_NO_SLOT;
    slot = slot * 36 + DD_UTIL_XlatCapNumeric(c);
  }
  return slot;
}

FOURCHARID H_NVRAM_fcidXlatNumber(U32 u32Number) {
  if (u32Number >= NVR_SLOT_COUNT) return NVR_NO_ID;
  if (u32Number >= NVR_S_SLOTS) return special_fcids[u32Number - NVR_S_SLOTS];
  return FCID('S', static_cast<char>(DD_UTIL_FormCapNumeric(u32Number / 1296 % 36)),
              static_cast<char>(DD_UTIL_FormCapNumeric(u32Number / 36 % 36)),
              static_cast<char>(DD_UTIL_FormCapNumeric(u32Number % 36)));
}

NVR_STATE H_NVRAM_eInit() {
  s_vMakeDirectories();
  struct stat st {};
  if (stat(L_UTILS_cpGetPathnamePtr(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    log_me("settings: data directory %s is missing", L_UTILS_cpGetPathnamePtr());
    return STATE_HARDWARE_FAILURE;
  }
  char path[NVR_PATH_MAX];
  if (!s_bBuildPath(path, velmar_filenames[nfFCID_ENTRIES])) return STATE_HARDWARE_FAILURE;
  if (!s_bBuildPath(path, velmar_filenames[nfFCID_STATBIT])) return STATE_HARDWARE_FAILURE;
  if (stat(path, &st) != 0 || st.st_size == 0) return STATE_VIRGIN;
  return STATE_ACTIVE;
}

BOOLEAN H_NVRAM_bWriteFCID(NVR_ENTRY *pentry) {
  if (pentry == nullptr) return FALSE;
  if (!s_bOpenSettingsFiles()) return FALSE;
  const U32 slot = H_NVRAM_u32XlatID(pentry->id);
  if (slot == NVR_NO_SLOT) {
    // Every save offers the 'F' items, and only 'FFST' of them has a slot: the
    // others live in memory only, which is no fault.
    if (static_cast<char>(pentry->id & 0xFF) != 'F')
      log_me("settings: %s is no storable setting id; not stored", IdText(pentry->id).s);
    return FALSE;
  }
  U8 raw[4];
  s_vPutU32(raw, pentry->data.u32Val);
  const int fdEntries = velmar_filehands[nfFCID_ENTRIES];
  if (!s_bForgetSlotsInGap(fdEntries, slot)) return FALSE;
  if (!s_bWriteAt(fdEntries, raw, sizeof raw, static_cast<off_t>(4) * slot)) {
    log_me("settings: writing %s of %s failed: %s", IdText(pentry->id).s, velmar_filenames[nfFCID_ENTRIES],
           std::strerror(errno));
    return FALSE;
  }
  const U32 word = slot / 32;
  const U32 newWord = fcid_statbits[word] | (1u << (slot % 32));
  if (newWord == fcid_statbits[word]) return TRUE;
  // A new slot: its value must be on storage before its bit, or a power loss
  // could leave the bit naming a value that never arrived.
  if (fdatasync(fdEntries) != 0) {
    log_me("settings: flushing %s failed: %s", velmar_filenames[nfFCID_ENTRIES], std::strerror(errno));
    return FALSE;
  }
  s_vPutU32(raw, newWord);
  if (!s_bWriteAt(velmar_filehands[nfFCID_STATBIT], raw, sizeof raw, static_cast<off_t>(4) * word)) {
    log_me("settings: writing the bit of %s failed: %s", IdText(pentry->id).s, std::strerror(errno));
    return FALSE;
  }
  fcid_statbits[word] = newWord;
  return TRUE;
}

BOOLEAN H_NVRAM_bGetItemByNumber(U32 u32Number, NVR_ENTRY *pentry) {
  if (pentry == nullptr || u32Number >= NVR_SLOT_COUNT) return FALSE;
  if (!s_bOpenSettingsFiles()) return FALSE;
  if (!s_bBitSet(u32Number)) return FALSE;
  U8 raw[4];
  // Not logged here: saves ask for every setting, and a damaged bitmap would
  // repeat the line for each; the walks sum their misses up.
  if (!s_bReadAt(velmar_filehands[nfFCID_ENTRIES], raw, sizeof raw, static_cast<off_t>(4) * u32Number)) return FALSE;
  pentry->data = DB_DATA_TYPE{};
  pentry->data.u32Val = s_u32GetU32(raw);
  return TRUE;
}

BOOLEAN H_NVRAM_bGetItemByID(NVR_ENTRY *pentry) {
  if (pentry == nullptr) return FALSE;
  const U32 slot = H_NVRAM_u32XlatID(pentry->id);
  if (slot == NVR_NO_SLOT) return FALSE;
  if (!H_NVRAM_bGetItemByNumber(slot, pentry)) {
    pentry->id = NVR_NO_ID;
    pentry->data = DB_DATA_TYPE{};
    pentry->data.u32Val = 0xFFFFFFFFu;
    return FALSE;
  }
  return TRUE;
}

BOOLEAN H_NVRAM_bReadUnitHeaderEntry(U32 u32ItemNumber, NVR_ENTRY *pentry) {
  if (pentry == nullptr || u32ItemNumber >= NVR_HEADER_ROWS) return FALSE;
  *pentry = NVR_ENTRY{};
  pentry->id = s_4chHeader[u32ItemNumber].id;
  if (pentry->id == NVR_HEADER_END) {
    pentry->id = NVR_NO_ID;
    return FALSE;
  }
  return H_NVRAM_bGetItemByID(pentry);
}

BOOLEAN H_NVRAM_bReadSEntry(U32 index, NVR_ENTRY *pentry) {
  return s_bReadNextEntry(index, 0, NVR_STATBIT_WORDS - 2, pentry);
}

BOOLEAN H_NVRAM_bReadFEntry(U32 index, NVR_ENTRY *pentry) {
  return s_bReadNextEntry(index, NVR_STATBIT_WORDS - 1, NVR_STATBIT_WORDS - 1, pentry);
}

void H_NVRAM_vVersionChangeFindAndSave(FOURCHARID fcid) {
  NVR_ENTRY e{};
  e.id = fcid;
  if (H_NVRAM_bGetItemByID(&e)) H_DATABASE_bUpdateValue(fcid, e.data, P_NORMAL);
}

BOOLEAN H_NVRAM_bScratchNVR(U32 u32Code1, U32 u32Code2) {
  if (u32Code1 != NVR_SCRATCH_CODE_1 || u32Code2 != NVR_SCRATCH_CODE_2) return FALSE;
  BOOLEAN bResult = TRUE;
  for (U32 i = 0; i < nfCOUNT; ++i) {
    char path[NVR_PATH_MAX];
    if (!s_bBuildPath(path, velmar_filenames[i])) {
      bResult = FALSE;
      continue;
    }
    if (unlink(path) != 0 && errno != ENOENT) {
      log_me("settings: cannot remove %s: %s", path, std::strerror(errno));
      bResult = FALSE;
    }
  }
  H_NVRAM_vCloseFiles();
  s_vMakeDirectories();
  return bResult;
}

BOOLEAN H_NVRAM_bReadBlock(U32 u32Index, U8 *pData, U32 u32Size) {
  if (pData == nullptr || u32Index >= nfCOUNT) return FALSE;
  char path[NVR_PATH_MAX];
  if (!s_bBuildPath(path, velmar_filenames[u32Index])) return FALSE;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  // A block file that was never written is no fault.
  s_vNoteOpen(u32Index, path, (fd < 0 && errno != ENOENT) ? errno : 0);
  if (fd < 0) return FALSE;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0;
  if (ok && st.st_size != static_cast<off_t>(u32Size)) {
    log_me("settings: %s holds %lld bytes, expected %u; not used", path, static_cast<long long>(st.st_size), u32Size);
    ok = false;
  }
  ok = ok && s_bReadAt(fd, pData, u32Size, 0) && fsync(fd) == 0;
  close(fd);
  return ok ? TRUE : FALSE;
}

BOOLEAN H_NVRAM_bWriteBlock(U32 u32Index, U8 *pData, U32 u32Size) {
  if (pData == nullptr || u32Index >= nfCOUNT) return FALSE;
  return s_bReplaceFile(velmar_filenames[u32Index], pData, u32Size) ? TRUE : FALSE;
}

namespace {

template <size_t N>
BOOLEAN s_bReadWords(U32 u32Index, U16 (&words)[N]) {
  U8 raw[N * 2];
  if (!H_NVRAM_bReadBlock(u32Index, raw, sizeof raw)) return FALSE;
  for (size_t i = 0; i < N; ++i) words[i] = static_cast<U16>(raw[2 * i] | (raw[2 * i + 1] << 8));
  return TRUE;
}

template <size_t N>
BOOLEAN s_bWriteWords(U32 u32Index, const U16 (&words)[N]) {
  U8 raw[N * 2];
  for (size_t i = 0; i < N; ++i) {
    raw[2 * i] = static_cast<U8>(words[i]);
    raw[2 * i + 1] = static_cast<U8>(words[i] >> 8);
  }
  return H_NVRAM_bWriteBlock(u32Index, raw, sizeof raw);
}

static_assert(sizeof(SONAR_DATA_BLOCK::data) == NVR_SONAR_DATA_BYTES);
static_assert(sizeof(PERSONALIZATION_DATA_BLOCK::data) == NVR_PERSONAL_DATA_BYTES);

}  // namespace

BOOLEAN H_NVRAM_bReadSonarData(SONAR_DATA_BLOCK *pBlock) {
  return pBlock != nullptr ? s_bReadWords(nfSONAR_DATA, pBlock->data) : FALSE;
}
BOOLEAN H_NVRAM_bWriteSonarData(SONAR_DATA_BLOCK *pBlock) {
  return pBlock != nullptr ? s_bWriteWords(nfSONAR_DATA, pBlock->data) : FALSE;
}
BOOLEAN H_NVRAM_bReadPersonalizationData(PERSONALIZATION_DATA_BLOCK *pBlock) {
  return pBlock != nullptr ? s_bReadWords(nfPERSONAL_DATA, pBlock->data) : FALSE;
}
BOOLEAN H_NVRAM_bWritePersonalizationData(PERSONALIZATION_DATA_BLOCK *pBlock) {
  return pBlock != nullptr ? s_bWriteWords(nfPERSONAL_DATA, pBlock->data) : FALSE;
}

void H_NVRAM_vFlashWriteBack() {
  if (velmar_filehands[nfFCID_ENTRIES] >= 0) (void)fsync(velmar_filehands[nfFCID_ENTRIES]);
  if (velmar_filehands[nfFCID_STATBIT] >= 0) (void)fsync(velmar_filehands[nfFCID_STATBIT]);
}

void H_NVRAM_vCloseFiles() {
  for (int &fd : velmar_filehands) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  std::memset(fcid_statbits, 0, sizeof fcid_statbits);
  fcread_offset = 0;
  fcread_offbit = 0;
  fcread_offbno = 0;
}

BOOLEAN H_NVRAM_bOpenSettingsFiles() { return s_bOpenSettingsFiles() ? TRUE : FALSE; }

namespace {

constexpr U32 NVR_ASIDE_MAX = 99;  // pairs kept aside at most

bool s_bExists(const char *pcPath) {
  struct stat st {};
  return lstat(pcPath, &st) == 0;
}

}  // namespace

BOOLEAN H_NVRAM_bSetSettingsFilesAside(char *pcSuffix, U32 u32SuffixSize) {
  H_NVRAM_vCloseFiles();
  constexpr U32 aPair[2] = {nfFCID_ENTRIES, nfFCID_STATBIT};
  char from[2][NVR_PATH_MAX];
  for (U32 i = 0; i < 2; ++i) {
    if (!s_bBuildPath(from[i], velmar_filenames[aPair[i]])) return FALSE;
  }
  // The first suffix that names neither file: an earlier pair kept aside is
  // never overwritten.
  char suffix[24] = "";
  char to[2][NVR_PATH_MAX];
  bool bFree = false;
  for (U32 n = 1; n <= NVR_ASIDE_MAX && !bFree; ++n) {
    if (n == 1) {
      std::snprintf(suffix, sizeof suffix, ".unreadable");
    } else {
      std::snprintf(suffix, sizeof suffix, ".unreadable.%u", n);
    }
    bFree = true;
    for (U32 i = 0; i < 2; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "%s%s", velmar_filenames[aPair[i]], suffix);
      if (!s_bBuildPath(to[i], name)) return FALSE;
      bFree = bFree && !s_bExists(to[i]);
    }
  }
  if (!bFree) {
    log_me("settings: %u pairs of unreadable settings files are kept in %s already; no room for another",
           NVR_ASIDE_MAX, L_UTILS_cpGetPathnamePtr());
    return FALSE;
  }
  bool aMoved[2] = {false, false};
  for (U32 i = 0; i < 2; ++i) {
    if (!s_bExists(from[i])) continue;
    if (rename(from[i], to[i]) != 0) {
      log_me("settings: cannot move %s aside: %s", from[i], std::strerror(errno));
      // Half a pair aside would be read as a new start: the first goes back.
      if (i == 1 && aMoved[0] && rename(to[0], from[0]) != 0) {
        log_me("settings: cannot move %s back: %s", to[0], std::strerror(errno));
      }
      return FALSE;
    }
    aMoved[i] = true;
  }
  // The renames reach storage with the directory.
  const int dfd = open(L_UTILS_cpGetPathnamePtr(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    (void)fsync(dfd);
    close(dfd);
  }
  if (pcSuffix != nullptr && u32SuffixSize != 0) std::snprintf(pcSuffix, u32SuffixSize, "%s", suffix);
  return TRUE;
}

BOOLEAN H_NVRAM_bLockDataDirectory() {
  s_vMakeDirectories();
  // Locked on the directory itself: no file is added to the data directory.
  // The descriptor stays open for the life of the process, and with it the lock.
  const int fd = open(L_UTILS_cpGetPathnamePtr(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return TRUE;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int nError = errno;
    close(fd);
    if (nError == EWOULDBLOCK) return FALSE;
    log_me("settings: cannot lock the data directory %s: %s", L_UTILS_cpGetPathnamePtr(), std::strerror(nError));
  }
  return TRUE;
}
