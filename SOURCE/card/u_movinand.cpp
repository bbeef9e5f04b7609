// The internal map storage: its state from "movinand.sig", and the procedure
// that a card's "movinand.inf" starts. The storage's raw content stands in a
// regular file of its root, "movinand.img".
#include "card/u_movinand.h"

#include <sched.h>
#include <sys/stat.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>

#include "card/u_file.h"
#include "database/h_database.h"
#include "dialog/u_dialog.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_bmp.h"
#include "layer_id.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_path.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "LSVC/l_utils.h"
#include "LSVC/linux_fs.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "settings/u_shutdown.h"
#include "system_state.h"
#include "t_mmc_task.h"
#include "u_movinand_task.h"

namespace {

// Each text in kSignatures is exactly 25 characters long, so the comparisons use memcmp over this
// count and leave out the closing NUL. A marker of another length would break both
// U_MOVINAND_eGetMovinandState and ImageLength.
constexpr size_t kSignatureChars = 25;
// Limit for one read of "movinand.inf" and of the signature file; whatever stands after the first
// 512 bytes is ignored. The buffers are one byte larger and zero-filled, so their text ends in a
// NUL even when the read fills them.
constexpr size_t kInfBytes = 512;
// U_MOVINAND_bParseMovinandInf stops after ten lines, so the three keys must stand within them.
// Blank lines after a line of text are skipped together with its line end and do not count.
constexpr int kInfLines = 10;
constexpr size_t kBlock = 1024 * 1024;
// The step at which ImageLength looks for a marker; a 1 MiB block holds 64 such pages.
constexpr size_t kPage = 16384;
constexpr size_t kMessageChars = 100;
// Must stay equal to the chart task's number, because TakeOver ends that task by it.
constexpr TASK kChartTask = 13;
constexpr char kSignatureFile[] = "movinand.sig";
constexpr char kRawFile[] = "movinand.img";

// The order must match kSignatureStates, since the index of a matching text selects the state.
constexpr const char *kSignatures[] = {"MOVINAND_SIGNATURE_GRIDUM", "MOVINAND_SIGNATURE_BVLMAP",
                                       "MOVINAND_SIGNATURE_NVBMAP"};
// Entry i is the state for kSignatures[i]. The loop in U_MOVINAND_eGetMovinandState has its bound
// of 3 written out, so a new pair needs a change there too.
constexpr MOVINAND_STATE kSignatureStates[] = {MOVINAND_STATE_GRIDUM, MOVINAND_STATE_BATHYVEIL, MOVINAND_STATE_NVB};

std::atomic<bool> s_bCheckedMoviNANDState{false};
std::atomic<U32> s_eState{MOVINAND_STATE_BLANK};

// The progress text, written by the card task and read by the view task.
std::mutex s_messageLock;
// Holds 99 characters and a NUL; vsnprintf cuts a longer text, such as one with a long file name.
char s_cMvnMessage[kMessageChars] = "";
// The outcome detail (card task only).
char s_cMvnSubMsg[kMessageChars] = "";
// Both pointers lead into CompareMemory and must be set before CompareFiles runs. RunMethod sets
// and clears them around its comparison, while U_MOVINAND_bCompareDirectory sets them when they
// are null and leaves them set.
U8 *s_pu8MoviNANDCompareBuffer1 = nullptr;
U8 *s_pu8MoviNANDCompareBuffer2 = nullptr;

void HoldForEver() {
  for (;;) L_CLOCK_Sleep(60 * 1000);
}
// The last step of U_MOVINAND_bUpdateMoviNAND; replaceable through U_MOVINAND_vSetFinalHold and
// never null.
void (*s_pfnHold)(void) = HoldForEver;

void SetMessage(const char *format, ...) __attribute__((format(printf, 1, 2)));
void SetMessage(const char *format, ...) {
  va_list args;
  va_start(args, format);
  {
    // The inner block ends the lock before the view is signalled, so a view task that wakes at
    // once does not have to wait for it.
    std::lock_guard<std::mutex> g(s_messageLock);
    std::vsnprintf(s_cMvnMessage, sizeof s_cMvnMessage, format, args);
  }
  va_end(args);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void SetSubMessage(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Takes no lock and gives no signal: the detail becomes visible only when
// U_MOVINAND_bUpdateMoviNAND puts it into the final message. The arguments must not point into
// s_cMvnSubMsg, as the formatting would read the buffer it is writing.
void SetSubMessage(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(s_cMvnSubMsg, sizeof s_cMvnSubMsg, format, args);
  va_end(args);
}

// Rounds down: 3 MiB of 8 MiB gives 300 / 8 = 37. An empty file gives 0 instead of a division by
// zero, and the product is formed in 64 bits so that large images do not overflow it.
int Percent(U64 done, U64 size) { return size == 0 ? 0 : static_cast<int>(done * 100 / size); }

// The internal storage's root ("/usr/velmar/"), as a string.
std::string InternalRoot(U32 unit = 0) {
  // The name comes as a heap block that is copied and freed here, so callers have nothing to
  // release. A null name becomes an empty string. Callers append a file name directly, relying on
  // the root's closing slash.
  char *root = U_FILE_psCreateDeviceName("mvn", unit);
  std::string s = root != nullptr ? root : "";
  H_MEMORY_vFree(root);
  return s;
}

FILE *OpenPlatform(const std::string &path, const char *mode) {
  return std::fopen(L_PATH_Board(path.c_str()).c_str(), mode);
}

// The 1 MiB transfer buffer and the two comparison blocks (kept for the run).
U8 *TransferBuffer() {
  // Allocated at the first call and then reused. The file copy, both image copies and the image
  // comparison share this one block, so two transfers must not run at the same time.
  static U8 *p = reinterpret_cast<U8 *>(H_MMU_pu32AllocateNonCachedArea(kBlock));
  return p;
}
U8 *CompareMemory() {
  // One area of two blocks: the first starts at offset 0, the second at kBlock.
  static U8 *p = reinterpret_cast<U8 *>(H_MMU_pu32AllocateNonCachedArea(2 * kBlock));
  return p;
}

// The content of the internal signature file up to its first NUL (512 bytes at most).
bool ReadSignatureFile(std::string *pContent) {
  FILE *f = OpenPlatform(InternalRoot() + kSignatureFile, "rb");
  if (f == nullptr) return false;
  char buffer[kInfBytes + 1] = {};
  const size_t got = std::fread(buffer, 1, kInfBytes, f);
  std::fclose(f);
  // The length is bounded by the bytes read. A line end in the file is kept, so it counts when the
  // content is compared with the signature from "movinand.inf".
  pContent->assign(buffer, strnlen(buffer, got));
  return true;
}

// Writes a whole file or nothing: temporary file, flushed to the storage, renamed
// with its folder synced.
bool WriteWhole(const std::string &path, const U8 *pData, size_t size) {
  const std::string board = L_PATH_Board(path.c_str()), temporary = board + ".tmp";
  FILE *f = std::fopen(temporary.c_str(), "wb");
  if (f == nullptr) return false;
  // The data must be on the storage before the rename. Otherwise a power loss could leave the
  // final name on a file whose content was never written.
  bool ok = std::fwrite(pData, 1, size, f) == size && std::fflush(f) == 0 && fsync(fileno(f)) == 0;
  // The close stands first in the expression so that it also runs after a failed write; its own
  // failure counts as well, since it can report a late write error.
  ok = LS_fclose(f) == 0 && ok;
  ok = ok && LS_bReplaceFile(temporary.c_str(), board.c_str());
  if (!ok) std::remove(temporary.c_str());
  return ok;
}

// ---- Directory comparison and copy (platform paths ending in '/') -------------------------

bool CompareFiles(const std::string &card, const std::string &internal, const char *name) {
  FILE *a = OpenPlatform(card + name, "rb");
  FILE *b = OpenPlatform(internal + name, "rb");
  bool ok = false;
  if (a == nullptr || b == nullptr) {
    SetSubMessage("Open file failed on compare %s", name);
  } else if (FS_GetFileSize(a) != FS_GetFileSize(b)) {
    SetSubMessage("File size mismatch on compare %s", name);
  } else {
    const U64 size = FS_GetFileSize(a);
    U64 compared = 0;
    ok = true;
    while (compared < size) {
      SetMessage("Comparing %s to MoviNAND (%d%%)", name, Percent(compared, size));
      // The card's block decides how much is asked of the internal file. As both sizes are equal,
      // fewer bytes from the internal side can only be a read failure.
      const size_t got = std::fread(s_pu8MoviNANDCompareBuffer1, 1, kBlock, a);
      if (got == 0) {
        SetSubMessage("MMC Read failed on compare %s", name);
        ok = false;
      } else if (std::fread(s_pu8MoviNANDCompareBuffer2, 1, got, b) < got) {
        SetSubMessage("MoviNAND Read failed on compare %s", name);
        ok = false;
      } else if (std::memcmp(s_pu8MoviNANDCompareBuffer1, s_pu8MoviNANDCompareBuffer2, got) != 0) {
        SetSubMessage("File data mismatch on compare %s", name);
        ok = false;
      }
      // Leaves before the block is counted, so the last percentage covers only data that matched.
      if (!ok) break;
      compared += got;
    }
    SetMessage("Comparing %s to MoviNAND (%d%%)", name, Percent(compared, size));
  }
  if (a != nullptr) std::fclose(a);
  if (b != nullptr) std::fclose(b);
  return ok;
}

// Hands each entry of an open directory to pfnEntry (its name, whether it is
// a directory) until one answers false; closes the directory. False when an
// entry failed.
bool WalkDirectory(VELMAR_DIR *pDir, const std::function<bool(const char *, bool)> &pfnEntry) {
  // The directory must be open on entry and is closed here on success and failure alike, so
  // callers must not close it again.
  bool ok = true;
  while (ok) {
    VELMAR_DIRENT *pEnt = FS_ReadDir(pDir);
    if (pEnt == nullptr) break;
    char name[FS_PATH_MAX];
    U8 attr = 0;
    FS_DirEnt2Name(pEnt, name);
    FS_DirEnt2Attr(pEnt, &attr);
    ok = pfnEntry(name, attr == FS_ATTR_DIRECTORY);
  }
  FS_CloseDir(pDir);
  return ok;
}

// Only the card's entries are listed, so files that exist solely in the internal storage do not
// make the comparison fail. RunMethod recognises the text "Couldn't find directories" by its
// beginning, so the wording here and the check there must change together.
bool CompareTree(const std::string &card, const std::string &internal, bool bRecursive) {
  VELMAR_DIR *pCard = FS_OpenDir(L_PATH_Board(card.c_str()).c_str());
  VELMAR_DIR *pInternal = FS_OpenDir(L_PATH_Board(internal.c_str()).c_str());
  if (pCard == nullptr || pInternal == nullptr) {
    // A directory that cannot be opened counts as compared.
    SetSubMessage("Couldn't find directories %s %s", card.c_str(), internal.c_str());
    if (pCard != nullptr) FS_CloseDir(pCard);
    if (pInternal != nullptr) FS_CloseDir(pInternal);
    return true;
  }
  // The internal directory was opened just to see that it exists; its files are opened by name
  // later.
  FS_CloseDir(pInternal);
  return WalkDirectory(pCard, [&](const char *name, bool bDirectory) {
    // Without recursion a subdirectory counts as equal. With it, the slash is added because
    // CompareTree joins names directly to its paths.
    if (bDirectory) return !bRecursive || CompareTree(card + name + "/", internal + name + "/", true);
    return CompareFiles(card, internal, name);
  });
}

// Copies one card file into the internal storage, whole or not at all.
bool CopyFile(const std::string &from, const std::string &to, const char *name) {
  FILE *in = OpenPlatform(from, "rb");
  if (in == nullptr) return false;
  // The temporary file stands beside its target, so the replacement stays a rename within one
  // folder.
  const std::string temporary = L_PATH_Board((to + ".tmp").c_str());
  FILE *out = std::fopen(temporary.c_str(), "wb");
  bool ok = out != nullptr;
  const U64 size = FS_GetFileSize(in);
  U64 done = 0;
  while (ok) {
    SetMessage("Copying %s to MoviNAND (%d%%)", name, Percent(done, size));
    const size_t got = std::fread(TransferBuffer(), 1, kBlock, in);
    // Zero bytes can mean the end of the file or a read error; the check after the loop tells them
    // apart by ferror and by the total.
    if (got == 0) break;
    ok = std::fwrite(TransferBuffer(), 1, got, out) == got;
    done += got;
  }
  ok = ok && std::ferror(in) == 0 && done == size;
  std::fclose(in);
  if (out != nullptr) {
    // Flush, sync and close stand before "&& ok", so they are still carried out when the copy has
    // already failed and the file does not stay open.
    ok = std::fflush(out) == 0 && fsync(fileno(out)) == 0 && ok;
    ok = LS_fclose(out) == 0 && ok;
  }
  ok = ok && LS_bReplaceFile(temporary.c_str(), L_PATH_Board(to.c_str()).c_str());
  if (!ok) std::remove(temporary.c_str());
  return ok;
}

// Merges the card's tree into the internal one: files of the same name are replaced, others stay.
// The walk stops at the first failure, and files copied before it remain.
bool CopyTree(const std::string &card, const std::string &internal) {
  // The result is not checked because the directory usually exists already. If it is truly absent,
  // the first file copied into it fails and reports that.
  mkdir(L_PATH_Board(internal.c_str()).c_str(), 0777);
  VELMAR_DIR *pDir = FS_OpenDir(L_PATH_Board(card.c_str()).c_str());
  if (pDir == nullptr) {
    SetSubMessage("Copy failed on %s", card.c_str());
    return false;
  }
  return WalkDirectory(pDir, [&](const char *name, bool bDirectory) {
    // A failure deeper down has already set its detail, so it is passed up without replacing the
    // text.
    if (bDirectory) return CopyTree(card + name + "/", internal + name + "/");
    if (CopyFile(card + name, internal + name, name)) return true;
    SetSubMessage("Copy failed on %s", name);
    return false;
  });
}

// ---- The methods: each leaves its outcome detail in s_cMvnSubMsg ---------------------------

// The card's image file, or NULL with the outcome detail set.
FILE *OpenImage(const std::string &target) {
  FILE *in = OpenPlatform(target, "rb");
  if (in == nullptr) SetSubMessage("Couldn't open image %s", target.c_str());
  return in;
}

// Writes the image into "movinand.img" in place, without the temporary file that CopyFile uses;
// opening it empties the old content at once.
bool CopyImage(const std::string &target) {
  FILE *in = OpenImage(target);
  if (in == nullptr) return false;
  const std::string raw = L_PATH_Board((InternalRoot() + kRawFile).c_str());
  FILE *out = std::fopen(raw.c_str(), "wb");
  const U64 size = FS_GetFileSize(in);
  U64 done = 0;
  bool ok = out != nullptr;
  while (ok) {
    SetMessage("Copying SD Image to MoviNAND (%d%%)", Percent(done, size));
    const size_t got = std::fread(TransferBuffer(), 1, kBlock, in);
    // The loop reads before it looks at the size, so zero bytes here mean a failed read or an
    // empty image file; both are reported as a read failure.
    if (got == 0) {
      SetSubMessage("Read failed on image copy from %s", target.c_str());
      ok = false;
      break;
    }
    done += got;
    if (std::fwrite(TransferBuffer(), 1, got, out) < got) {
      SetSubMessage("Copy failed on %s", kRawFile);
      ok = false;
    }
    // The count is tested as well as the end-of-file state. With an image of exactly 2 MiB the
    // second read fills its block without meeting the end, and a third read would return nothing
    // and be taken for an error.
    if (LS_feof(in) || done >= size) break;
  }
  SetMessage("Copying SD Image to MoviNAND (%d%%)", Percent(done, size));
  std::fclose(in);
  if (out == nullptr) {
    SetSubMessage("Copy failed on %s", kRawFile);
  } else if (!(std::fflush(out) == 0 && fsync(fileno(out)) == 0 && LS_fclose(out) == 0) && ok) {
    SetSubMessage("Copy failed on %s", kRawFile);
    ok = false;
  }
  return ok;
}

// Compares just the length of the card's image; raw content that goes on after it is not looked
// at. As in CopyImage, an empty image ends as a read failure.
bool CompareImage(const std::string &target) {
  FILE *in = OpenImage(target);
  if (in == nullptr) return false;
  FILE *raw = OpenPlatform(InternalRoot() + kRawFile, "rb");
  const U64 size = FS_GetFileSize(in);
  U64 compared = 0;
  bool ok = true;
  for (;;) {
    SetMessage("Comparing SD Image to MoviNAND (%d%%)", Percent(compared, size));
    const size_t got = std::fread(CompareMemory(), 1, kBlock, in);
    if (got == 0) {
      SetSubMessage("MMC Read failed on compare image %s", target.c_str());
      ok = false;
      break;
    }
    // A raw file that could not be opened yields 0 bytes and so ends as a data mismatch.
    const size_t have = raw != nullptr ? std::fread(TransferBuffer(), 1, got, raw) : 0;
    if (have < got || std::memcmp(CompareMemory(), TransferBuffer(), got) != 0) {
      SetSubMessage("File data mismatch on compare image %s", target.c_str());
      ok = false;
      break;
    }
    compared += got;
    if (LS_feof(in) || compared >= size) break;
  }
  SetMessage("Comparing SD Image to MoviNAND (%d%%)", Percent(compared, size));
  std::fclose(in);
  if (raw != nullptr) std::fclose(raw);
  return ok;
}

// The length of a 1 MiB block to write: up to the 16 KiB page that begins with
// the last marker in it, or the whole block; *pbFound when a marker stood there.
size_t ImageLength(const U8 *pBlock, size_t got, const char *marker, bool *pbFound) {
  // Example: in a full block with markers at offsets 0 and 49152, the first sets the length to
  // 16384 and the second to 49152 + 16384 = 65536. The search does not stop at a hit, so the last
  // marker decides.
  size_t length = got;
  *pbFound = false;
  // The first condition keeps the 25-byte comparison within the data read; a marker that does not
  // begin on a page boundary is not found.
  for (size_t at = 0; at + kSignatureChars <= got && at < kBlock; at += kPage) {
    if (std::memcmp(pBlock + at, marker, kSignatureChars) == 0) {
      // In a short block the marker's page may be incomplete, so the length is capped at the bytes
      // present.
      length = std::min(at + kPage, got);
      *pbFound = true;
    }
  }
  return length;
}

bool MakeImage(const std::string &target) {
  // Checked before the target is opened, because opening for writing would empty an existing image
  // on the card.
  const MOVINAND_STATE eState = U_MOVINAND_eGetMovinandState(0);
  if (eState != MOVINAND_STATE_GRIDUM && eState != MOVINAND_STATE_NVB) {
    SetSubMessage("Nothing to image");
    return false;
  }
  FILE *out = OpenPlatform(target, "wb");
  if (out == nullptr) {
    SetSubMessage("Couldn't create image %s", target.c_str());
    return false;
  }
  // Must be the same texts as in kSignatures, as ImageLength compares 25 characters of them.
  const char *marker = eState == MOVINAND_STATE_GRIDUM ? "MOVINAND_SIGNATURE_GRIDUM" : "MOVINAND_SIGNATURE_NVBMAP";
  FILE *raw = OpenPlatform(InternalRoot() + kRawFile, "rb");
  int blocks = 0;
  bool ok = true;
  for (;;) {
    SetMessage("Copying MoviNAND to SD Image (%d MB)", blocks);
    // Counts blocks begun, so a raw file of 2.5 MiB without a marker ends with "3 MB".
    ++blocks;
    // The storage's next 1 MiB; past its end the image ends too.
    const size_t got = raw != nullptr ? std::fread(TransferBuffer(), 1, kBlock, raw) : 0;
    bool found = false;
    const size_t length = ImageLength(TransferBuffer(), got, marker, &found);
    if (std::fwrite(TransferBuffer(), 1, length, out) < length) {
      SetSubMessage("Write failed on imaging to %s", target.c_str());
      ok = false;
      break;
    }
    // The image ends with the block that holds a marker, or with the first one shorter than 1 MiB.
    if (found || got < kBlock) break;
  }
  SetMessage("Copying MoviNAND to SD Image (%d MB)", blocks);
  if (raw != nullptr) std::fclose(raw);
  // The close writes out what is still buffered, so its result belongs to the outcome. An earlier
  // failure keeps its own text.
  if (LS_fclose(out) != 0 && ok) {
    SetSubMessage("Write failed on imaging to %s", target.c_str());
    ok = false;
  }
  return ok;
}

bool RunMethod(MOVINAND_METHOD eMethod, const std::string &target, const std::string &signature) {
  if (eMethod == MOVINAND_METHOD_IMAGE) {
    // Here and in the branches below the success text is set before the work starts, and a step
    // that fails replaces it. A new failure path must therefore set its own detail, or the screen
    // shows "ERROR:" with a success text.
    SetSubMessage("Image %s was created successfully", target.c_str());
    return MakeImage(target);
  }
  const U8 attr = FS_GetFileAttributes(L_PATH_Board(target.c_str()).c_str());
  const bool copy = eMethod == MOVINAND_METHOD_COPY;
  if (attr == FS_ATTR_MISSING) {
    SetSubMessage(copy ? "Couldn't find image/directory %s for copy" : "Couldn't find image/directory %s for compare",
                  target.c_str());
    return false;
  }
  const bool directory = attr == FS_ATTR_DIRECTORY;
  if (copy) {
    SetSubMessage(directory ? "Directory %s was copied successfully" : "Image %s was copied successfully",
                  target.c_str());
    // The tree functions need the closing slash on the card path. The signature is written only
    // after everything has been copied, so an interrupted copy is not mistaken for a complete one.
    bool ok = directory ? CopyTree(target + "/", InternalRoot()) : CopyImage(target);
    // The storage now holds the card's content: say so, so that the same card
    // does not start the copy again.
    if (ok && !WriteWhole(InternalRoot() + kSignatureFile, reinterpret_cast<const U8 *>(signature.data()),
                          signature.size())) {
      SetSubMessage("Signature write failure");
      ok = false;
    }
    return ok;
  }
  if (!directory) {
    SetSubMessage("Image %s was compared successfully", target.c_str());
    return CompareImage(target);
  }
  SetSubMessage("Directory %s was compared successfully", target.c_str());
  s_pu8MoviNANDCompareBuffer1 = CompareMemory();
  s_pu8MoviNANDCompareBuffer2 = CompareMemory() + kBlock;
  // A copy is taken because CompareTree may overwrite the buffer.
  const std::string detail = s_cMvnSubMsg;
  bool ok = CompareTree(target + "/", InternalRoot(), true);
  s_pu8MoviNANDCompareBuffer1 = nullptr;
  s_pu8MoviNANDCompareBuffer2 = nullptr;
  if (!ok) return false;
  // 25 is the length of "Couldn't find directories". That text may be left by a comparison that
  // still counts as passed, and it is kept so that the screen shows it; otherwise the success text
  // is put back.
  if (std::strncmp(s_cMvnSubMsg, "Couldn't find directories", 25) != 0) {
    std::snprintf(s_cMvnSubMsg, sizeof s_cMvnSubMsg, "%s", detail.c_str());
  }
  std::string content;
  if (!ReadSignatureFile(&content)) {
    SetSubMessage("Signature open failure");
    return false;
  }
  if (content != signature) {
    SetSubMessage("Signature mismatch");
    return false;
  }
  return true;
}

void TakeOver() {
  SetMessage("Starting");
  H_DATABASE_bUpdateEverythingBoolean(FCID("SVL9"), TRUE, P_HIGHEST, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  // The progress screen is registered and made the current view before the other parts are shut
  // down, so that there is something to show during the procedure.
  U_VIEW_bRegisterLayer(U_MOVINAND_vDrawProgressScreen, COLOR_TEST9_PRIORITY, USED_BY_NONE, 0, FCID("SVL9"), TRUE,
                        nullptr, nullptr, nullptr);
  H_DATABASE_bUpdateValueU32(FCID("CVEW"), COLOR_TEST9_PRIORITY, P_HIGHEST);
  H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_UPDATING_CODE, P_NORMAL);
  static const FOURCHARID fcidExcludeList[] = {FCID("TMMC"), FCID("TVUE"), FCID("TDSP"), 0};
  U_SHUTDOWN_vShutdown(fcidExcludeList);
  // Ends the chart task after the shutdown call, so it no longer runs while the storage is being
  // read or rewritten.
  L_TASK_Terminate(kChartTask);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  T_MMC_vPause();
}

}  // namespace

MOVINAND_STATE U_MOVINAND_eGetMovinandState(U32 u32DeviceId) {
  // The first answer is kept for later calls, whatever device number they pass, until
  // U_MOVINAND_vForgetState clears the flag.
  if (s_bCheckedMoviNANDState.load()) return static_cast<MOVINAND_STATE>(s_eState.load());
  MOVINAND_STATE eState = MOVINAND_STATE_BLANK;
  if (FILE *f = OpenPlatform(InternalRoot(u32DeviceId) + kSignatureFile, "rb"); f != nullptr) {
    char head[kSignatureChars] = {};
    const size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    // An existing file counts as incomplete until a marker is recognised; only a file that cannot
    // be opened leaves the state blank. With fewer than 25 bytes the loop does not run at all.
    eState = MOVINAND_STATE_INCOMPLETE;
    for (size_t i = 0; got == kSignatureChars && i < 3; ++i) {
      if (std::memcmp(head, kSignatures[i], kSignatureChars) == 0) {
        eState = kSignatureStates[i];
        break;
      }
    }
  }
  // The state is stored before the flag, so another task that sees the flag set also finds the
  // state.
  s_eState.store(eState);
  s_bCheckedMoviNANDState.store(true);
  return eState;
}

const char *U_MOVINAND_pcGetMovinandStateText(MOVINAND_STATE eState) {
  switch (eState) {
    case MOVINAND_STATE_INCOMPLETE:
      return "MoviNAND Incomplete";
    case MOVINAND_STATE_GRIDUM:
      return "Gridum Complete";
    case MOVINAND_STATE_NVB:
      return "NVB Complete";
    case MOVINAND_STATE_BATHYVEIL:
      return "Bathyveil Complete";
    default:
      return "MoviNAND Blank";
  }
}

// With the key "FILE", the line " FILE = a=b.img " gives "a=b.img": the split is at the first
// equals sign and both sides are trimmed. The key must match in upper and lower case. The result
// is a heap block that the caller frees with H_MEMORY_vFree; a missing key or an empty value gives
// null.
char *U_MOVINAND_psParseMovinandInfLine(const char *pLine, const char *pKey) {
  if (pLine == nullptr || pKey == nullptr) return nullptr;
  const char *eq = std::strchr(pLine, '=');
  if (eq == nullptr) return nullptr;
  auto trim = [](const char *b, const char *e) {
    while (b < e && std::isspace(static_cast<unsigned char>(*b))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(e[-1]))) --e;
    return std::string(b, e);
  };
  const std::string key = trim(pLine, eq);
  if (key.empty() || key != pKey) return nullptr;
  const std::string value = trim(eq + 1, eq + std::strlen(eq));
  if (value.empty()) return nullptr;
  auto *out = static_cast<char *>(H_MEMORY_pvMalloc(static_cast<U32>(value.size() + 1)));
  std::memcpy(out, value.c_str(), value.size() + 1);
  return out;
}

// On success the caller owns pFileName and pSignature and must free both. All three keys are
// required. An unreadable or empty file returns before pInfData is touched, while an incomplete
// one sets both pointers to null.
BOOLEAN U_MOVINAND_bParseMovinandInf(const char *pMovinandInf, MOVINAND_INF_DATA *pInfData) {
  FILE *f = OpenPlatform(pMovinandInf, "rb");
  if (f == nullptr) return FALSE;
  char buffer[kInfBytes + 1] = {};
  const size_t got = std::fread(buffer, 1, kInfBytes, f);
  std::fclose(f);
  if (got == 0) return FALSE;
  const char *keys[] = {"FILE", "METHOD", "SIGNATURE"};
  char *values[3] = {nullptr, nullptr, nullptr};
  char *line = buffer;
  // Each round ends the current line with NULs in place of its line break, so the line parser
  // cannot run on into the next line.
  for (int n = 0; n < kInfLines && line < buffer + got && *line != '\0'; ++n) {
    char *end = line + std::strcspn(line, "\r\n");
    char *next = end;
    while (*next == '\r' || *next == '\n') *next++ = '\0';
    for (int k = 0; k < 3; ++k) {
      // The first usable value of a key wins; later lines with the same key are not parsed for it,
      // which also avoids losing the earlier heap block.
      if (values[k] == nullptr) values[k] = U_MOVINAND_psParseMovinandInfLine(line, keys[k]);
    }
    line = next;
  }
  MOVINAND_METHOD eMethod = MOVINAND_METHOD_UNDEFINED;
  if (values[1] != nullptr) {
    if (strcasecmp(values[1], "COPY") == 0) eMethod = MOVINAND_METHOD_COPY;
    if (strcasecmp(values[1], "COMPARE") == 0) eMethod = MOVINAND_METHOD_COMPARE;
    if (strcasecmp(values[1], "IMAGE") == 0) eMethod = MOVINAND_METHOD_IMAGE;
  }
  // Only the enum value is needed from here on, so the method's text is released on both paths.
  H_MEMORY_vFree(values[1]);
  if (values[0] == nullptr || values[2] == nullptr || eMethod == MOVINAND_METHOD_UNDEFINED) {
    H_MEMORY_vFree(values[0]);
    H_MEMORY_vFree(values[2]);
    pInfData->pFileName = nullptr;
    pInfData->pSignature = nullptr;
    return FALSE;
  }
  pInfData->pFileName = values[0];
  pInfData->pSignature = values[2];
  pInfData->eMethod = eMethod;
  return TRUE;
}

// Both buffers are changed in place and need room for one more character.
BOOLEAN U_MOVINAND_bCompareDirectory(char *pDirName1, char *pDirName2, BOOLEAN bRecursive) {
  std::strcat(pDirName1, "/");
  std::strcat(pDirName2, "/");
  std::string internal = pDirName2;
  unsigned unit = 0;
  char colon = 0;
  // "mvn:0:" is replaced as a whole by the root of unit 0, and text after the second colon is
  // dropped. A name without this form is used as a path as it stands.
  if (std::sscanf(pDirName2, "mvn:%u%c", &unit, &colon) == 2 && colon == ':') internal = InternalRoot(unit);
  if (s_pu8MoviNANDCompareBuffer1 == nullptr) {
    s_pu8MoviNANDCompareBuffer1 = CompareMemory();
    s_pu8MoviNANDCompareBuffer2 = CompareMemory() + kBlock;
  }
  return CompareTree(pDirName1, internal, bRecursive != FALSE) ? TRUE : FALSE;
}

// FALSE means that there was nothing to do and the system runs on untouched. Once TakeOver has
// been called there is no way back to normal operation: COPY ends in a reset, the other methods in
// the final hold.
BOOLEAN U_MOVINAND_bUpdateMoviNAND(int numID) {
  s_cMvnSubMsg[0] = '\0';
  char *root = U_FILE_psCreateDeviceName("mmc", static_cast<U32>(numID));
  if (root == nullptr) return FALSE;
  const std::string cardRoot = root;
  H_MEMORY_vFree(root);
  const std::string inf = cardRoot + "movinand.inf";
  MOVINAND_INF_DATA data{};
  if (FS_GetFileAttributes(L_PATH_Board(inf.c_str()).c_str()) == FS_ATTR_MISSING ||
      !U_MOVINAND_bParseMovinandInf(inf.c_str(), &data)) {
    return FALSE;
  }
  const std::string signature = data.pSignature;
  const MOVINAND_METHOD eMethod = data.eMethod;
  char *target = U_FILE_psComposeFileName(cardRoot.c_str(), data.pFileName);
  H_MEMORY_vFree(data.pFileName);
  H_MEMORY_vFree(data.pSignature);
  if (target == nullptr) return FALSE;  // logged: the name does not fit
  const std::string targetPath = target;
  H_MEMORY_vFree(target);
  std::string content;
  const bool bSignatureChange = !ReadSignatureFile(&content) || content != signature;
  // COPY runs only if the storage carries another signature or none, which keeps the same card
  // from copying again at each start. COMPARE and IMAGE need the matching signature.
  const bool bProcedeWithMethod = eMethod == MOVINAND_METHOD_COPY ? bSignatureChange : !bSignatureChange;
  if (!bProcedeWithMethod) return FALSE;

  TakeOver();
  const bool ok = RunMethod(eMethod, targetPath, signature);
  L_SEMA_Signal(ok ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
  // The detail is passed as an argument, not as the format, so a percent sign in a file name stays
  // plain text.
  SetMessage(ok ? "DONE: %s" : "ERROR: %s", s_cMvnSubMsg);
  // The pauses keep the outcome on the screen for a while before COPY resets the unit.
  for (int i = 0; i < 10; ++i) T_MMC_vPause();
  if (eMethod == MOVINAND_METHOD_COPY) U_RESET_vReset();
  // Returns only if another hold function was set and that function returns.
  s_pfnHold();
  return TRUE;
}

void U_MOVINAND_vDrawProgressScreen(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  char text[kMessageChars];
  // Works on a copy, so the message lock is not held while drawing.
  U_MOVINAND_vGetMessage(text, sizeof text);
  G_BMP_vSet(pBitmap, 0x2080);
  // The dialog takes two thirds of the bitmap's width, for example 320 of 480 pixels.
  U_DIALOG_vDrawDialog(pBitmap, text, std_16x17_font_def_ptr, 2, static_cast<U16>(pBitmap->pixels_wide * 2 / 3),
                       nullptr, nullptr, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

void U_MOVINAND_vGetMessage(char *pcText, size_t size) {
  std::lock_guard<std::mutex> g(s_messageLock);
  std::snprintf(pcText, size, "%s", s_cMvnMessage);
}

void U_MOVINAND_vSetFinalHold(void (*pfnHold)(void)) { s_pfnHold = pfnHold != nullptr ? pfnHold : HoldForEver; }

// Only the flag is cleared; the stored state stays until the next query reads the signature file
// again.
void U_MOVINAND_vForgetState(void) { s_bCheckedMoviNANDState.store(false); }
