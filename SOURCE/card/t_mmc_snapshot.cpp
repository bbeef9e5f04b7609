// Screen snapshots and the thumbnail list of the storage card task: the frozen
// screen saved as a PNG with its thumbnail, autopilot screenshots, the list of
// snapshots and recordings on the cards with its searches, thumbnails and
// recording headers loaded for the capture review, and deletion.
#include "card/t_mmc_snapshot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "card/u_file.h"
#include "card/u_mmc.h"
#include "database/h_database.h"
#include "fcid.h"
#include "LSVC/l_path.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "LSVC/linux_fs.h"
#include "nav/t_nav_mark.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_mmc_png.h"
#include "t_mmc_snapshot_task.h"
#include "t_mmc_task.h"
#include "texts/text_tables.h"
#include "util/u_utils.h"
#include "view/t_view.h"

namespace {

// SFID holds the last image number given out and is advanced by both kinds of screenshot. SFSR is
// only read here, to name the latest recording. IDEP and IDTM supply the depth and time written
// into a thumbnail header.
const FOURCHARID SFID = FCID("SFID");
const FOURCHARID SFSR = FCID("SFSR");
const FOURCHARID IDEP = FCID("IDEP");
const FOURCHARID IDTM = FCID("IDTM");

constexpr U32 kSnapshotIcon = 29;
constexpr U32 kNumbers = 100000;  // file numbers run 1 to 99,999
// Both sizes include the NUL, so a node holds at most 13 characters of name and 27 of directory.
// ReadNode turns longer ones away, and CopyName relies on that when it copies without knowing the
// size of the caller's buffer.
constexpr size_t kFileNameChars = 14;
constexpr size_t kFilePathChars = 28;

// ---- Big-endian fields ------------------------------------------------------------------

void PutBe16(U8 *p, U16 v) {
  // Shifting fixes the byte order whatever the processor's own: 0x1234 is stored as 0x12, 0x34.
  p[0] = static_cast<U8>(v >> 8);
  p[1] = static_cast<U8>(v);
}
void PutBe32(U8 *p, U32 v) {
  p[0] = static_cast<U8>(v >> 24);
  p[1] = static_cast<U8>(v >> 16);
  p[2] = static_cast<U8>(v >> 8);
  p[3] = static_cast<U8>(v);
}
U16 Be16(const U8 *p) { return static_cast<U16>(p[0] << 8 | p[1]); }
// The bytes are widened to U32 before shifting; as a plain int, a first byte of 0x80 or more would
// be shifted into the sign bit.
U32 Be32(const U8 *p) { return U32{p[0]} << 24 | U32{p[1]} << 16 | U32{p[2]} << 8 | p[3]; }

// A WAYPOINT_V2 record: status and icon, depth, date and time, x, y, name.
void PutWaypoint(U8 *p, const WAYPOINT &w) {
  // The first byte as the unit lays it out: status in bits 0-5, hidden, not shared.
  p[0] = static_cast<U8>((w.u8Status & 0x3F) | (w.bHide << 6) | (w.bWpNotShared << 7));
  p[1] = w.u8Icon;
  PutBe16(p + 2, w.u16Depth);
  PutBe32(p + 4, w.u32DateTime);
  // Coordinates are signed. The cast keeps their bit pattern, so -1 is stored as four 0xFF bytes
  // and GetWaypoint's cast back to S32 restores it.
  PutBe32(p + 8, static_cast<U32>(w.pt.x));
  PutBe32(p + 12, static_cast<U32>(w.pt.y));
  // The name starts at byte 16, and Place steps over 28 bytes for the record, which leaves 12
  // bytes for the name.
  std::memcpy(p + 16, w.sName, sizeof w.sName);
}
void GetWaypoint(const U8 *p, WAYPOINT *w) {
  // Undoes the packing of PutWaypoint: 0x85 gives status 5, not hidden, not shared.
  w->u8Status = p[0] & 0x3F;
  w->bHide = (p[0] >> 6) & 1;
  w->bWpNotShared = (p[0] >> 7) & 1;
  w->u8Icon = p[1];
  w->u16Depth = Be16(p + 2);
  w->u32DateTime = Be32(p + 4);
  w->pt.x = static_cast<S32>(Be32(p + 8));
  w->pt.y = static_cast<S32>(Be32(p + 12));
  std::memcpy(w->sName, p + 16, sizeof w->sName);
  w->sName[sizeof w->sName - 1] = '\0';  // a name from a card is kept terminated
}

// The two headers field by field, in file order: one list serves the encoder
// (big-endian bytes out) and the decoder (bytes in).
struct Encoder {
  // A cursor that each call moves past the field it wrote. Nothing checks the end of the buffer,
  // so the caller must provide room for the whole header.
  U8 *p;
  void Byte(const U8 &v) { *p++ = v; }
  void Word(const U32 &v) {
    PutBe32(p, v);
    p += 4;
  }
  void Place(const WAYPOINT &w) {
    PutWaypoint(p, w);
    p += 28;
  }
};
struct Decoder {
  // The same cursor for reading. The method names match Encoder's, which is what lets one field
  // list drive both.
  const U8 *p;
  void Byte(U8 &v) { v = *p++; }
  void Word(U32 &v) {
    v = Be32(p);
    p += 4;
  }
  void Place(WAYPOINT &w) {
    GetWaypoint(p, &w);
    p += 28;
  }
};

// Header is deduced as const when encoding and as writable when decoding. Four bytes and a 28-byte
// waypoint make 32 bytes, so a field added or moved here changes the file format in both
// directions.
template <class Io, class Header>
void ThumbnailFields(Io &io, Header &h) {
  io.Byte(h.Version);
  io.Byte(h.WaypointValid);
  io.Byte(h.Priority);
  io.Byte(h.u8Spare);
  io.Place(h.Image_Waypoint);
}

// Four bytes, three words, the waypoint and five words come to 4 + 12 + 28 + 20 = 64 bytes.
template <class Io, class Header>
void RecordFields(Io &io, Header &h) {
  io.Byte(h.u8Version);
  io.Byte(h.u8WaterType);
  io.Byte(h.u8BatteryVoltage);
  io.Byte(h.bWaypointValid);
  // The order inside the braces is the order in the file. The pointers become pointers to const
  // when encoding, so the same loop serves both directions.
  for (auto *w : {&h.u32ModelNumber, &h.u32Temperature, &h.u32Pressure}) io.Word(*w);
  io.Place(h.RecordingStartWaypoint);
  for (auto *w : {&h.u32NumberOfPings, &h.u32TotalTimeMs, &h.u32PingSizeBytes, &h.u32FirstPingPeriodMs, &h.u32BeamMask})
    io.Word(*w);
}

// Paths are kept in platform form throughout and converted only at the call that touches the file
// system; converting earlier would pass a converted path through here twice.
std::string Board(const std::string &platformPath) { return L_PATH_Board(platformPath.c_str()); }

// ---- The list --------------------------------------------------------------------------

struct ThumbNail_File_Node {
  ThumbNail_File_Node *next = nullptr;
  ThumbNail_File_Node *prev = nullptr;
  struct {
    // Set only when the header was read in full and its waypoint flag is on. Without it, the date
    // and pt below mean nothing.
    BOOLEAN bDateTimeValid = FALSE;
    U32 u32DateTime = 0;
  } eCapture;
  THUMBNAIL_TYPE eType = THUMBNAIL_NONE;
  POINT pt{0, 0};
  char cFileName[kFileNameChars] = "";
  char cFilePath[kFilePathChars] = "";
  // Counted from 1 and set by Renumber alone, so it is out of date between a change to the links
  // and the next Renumber.
  U32 u32PositionInList = 0;

  std::string FullName() const { return std::string(cFilePath) + cFileName; }
};

// The view and navigation tasks search and rebuild the list while the card task
// saves, deletes and marks it stale: everything on it goes under this lock.
std::recursive_mutex s_listLock;
ThumbNail_File_Node *s_pHead = nullptr;
U32 s_u32Count = 0;
// Atomic because T_MMC_vMarkThumbNailListStale clears it without taking the lock. The old nodes
// stay in place until the next ListHold or delete command rebuilds the list.
std::atomic<bool> s_bListValid{false};

// The caller holds the lock; pointers to nodes kept from before are dead afterwards.
void FreeList() {
  while (s_pHead != nullptr) {
    // The link is read before the node that holds it is deleted.
    ThumbNail_File_Node *next = s_pHead->next;
    delete s_pHead;
    s_pHead = next;
  }
  s_u32Count = 0;
}

// Inserting and unlinking touch neither the positions nor the count, so each batch of changes has
// to end with this call.
void Renumber() {
  U32 n = 0;
  for (ThumbNail_File_Node *p = s_pHead; p != nullptr; p = p->next) p->u32PositionInList = ++n;
  s_u32Count = n;
}

// pAt must already be in the list; when it was the first node, the head moves to the new one.
void InsertBefore(ThumbNail_File_Node *pNew, ThumbNail_File_Node *pAt) {
  pNew->next = pAt;
  pNew->prev = pAt->prev;
  if (pAt->prev != nullptr) {
    pAt->prev->next = pNew;
  } else {
    s_pHead = pNew;
  }
  pAt->prev = pNew;
}

// pLast is the current tail, or nullptr for an empty list, in which case the new node becomes the
// head.
void Append(ThumbNail_File_Node *pNew, ThumbNail_File_Node *pLast) {
  pNew->prev = pLast;
  pNew->next = nullptr;
  if (pLast != nullptr) {
    pLast->next = pNew;
  } else {
    s_pHead = pNew;
  }
}

// An undated node counts as 0, which sorts it below any date above 0.
U32 NodeDate(const ThumbNail_File_Node *p) { return p->eCapture.bDateTimeValid ? p->eCapture.u32DateTime : 0; }

// Newest dated entries first; undated ones after them in name order.
void Insert(ThumbNail_File_Node *pNew) {
  ThumbNail_File_Node *p = s_pHead, *pLast = nullptr;
  // The comparison is strict, so a node with the same date as a listed one goes in front of it: a
  // second 200 added to 300, 200 lands between the two.
  while (p != nullptr && NodeDate(p) > NodeDate(pNew)) {
    pLast = p;
    p = p->next;
  }
  if (p == nullptr) {
    Append(pNew, pLast);
    return;
  }
  if (p->eCapture.bDateTimeValid) {
    InsertBefore(pNew, p);
    return;
  }
  while (p != nullptr && std::strcmp(pNew->cFileName, p->cFileName) > 0) {
    pLast = p;
    p = p->next;
  }
  if (p == nullptr) {
    Append(pNew, pLast);
  } else {
    InsertBefore(pNew, p);
  }
}

// A node for one DAT file of a card directory; nullptr when it cannot be read.
ThumbNail_File_Node *ReadNode(const std::string &dir, const char *name) {
  // The limits leave room for the NUL: a name of 13 characters passes and one of 14 is refused, so
  // the copies below cannot cut anything off.
  if (std::strlen(name) >= kFileNameChars || dir.size() >= kFilePathChars) {
    log_me("T_MMC: %s%s skipped: its name is too long for the list", dir.c_str(), name);
    return nullptr;
  }
  const std::string full = dir + name;
  FILE *f = std::fopen(Board(full).c_str(), "rb");
  if (f == nullptr) return nullptr;
  auto *node = new ThumbNail_File_Node;
  std::snprintf(node->cFileName, sizeof node->cFileName, "%s", name);
  std::snprintf(node->cFilePath, sizeof node->cFilePath, "%s", dir.c_str());
  // The first letter alone decides the type: R in either case is a recording, and any other DAT
  // file counts as an image. The type in turn sets how many header bytes are read.
  const bool bRecording = name[0] == 'R' || name[0] == 'r';
  node->eType = bRecording ? THUMBNAIL_RECORDING_TYPE : THUMBNAIL_IMAGE_TYPE;
  U8 bytes[SONAR_RECORD_THUMB_HEADER_BYTES];
  const size_t want = bRecording ? SONAR_RECORD_THUMB_HEADER_BYTES : THUMBNAIL_FILE_HEADER_BYTES;
  // A file too short for its header still gets a node, only without date or position, so it can be
  // seen and deleted.
  if (std::fread(bytes, 1, want, f) == want) {
    BOOLEAN bValid = FALSE;
    WAYPOINT w{};
    if (bRecording) {
      SONAR_RECORD_THUMB_HEADER h;
      T_MMC_vDecodeRecordHeader(bytes, &h);
      bValid = h.bWaypointValid;
      w = h.RecordingStartWaypoint;
    } else {
      THUMBNAIL_FILE_HEADER h;
      T_MMC_vDecodeThumbnailHeader(bytes, &h);
      bValid = h.WaypointValid;
      w = h.Image_Waypoint;
    }
    // One flag covers date and position alike: when it is off, a time stored in the header is
    // ignored too.
    if (bValid) {
      node->eCapture.bDateTimeValid = TRUE;
      node->eCapture.u32DateTime = w.u32DateTime;
      node->pt = w.pt;
    }
  }
  std::fclose(f);
  return node;
}

// The caller holds the lock. The old list is dropped first, then each DAT file on the cards
// present is inserted in its sorted place.
void BuildList() {
  FreeList();
  for (int slot = 0; slot < T_MMC_NUM_SLOTS; ++slot) {
    if (!T_MMC_sGetCardFlags(slot).bCardPresent) continue;
    char *root = U_FILE_psCreateDeviceName("mmc", static_cast<U32>(slot));
    if (root == nullptr) continue;
    // The KORVEL directory is not among these, so autopilot screenshots do not show up in the list
    // and saving one need not mark it stale.
    for (const char *sub : {"IMAGES", "SNAPSHOT", "RECORD"}) {
      const std::string dir = std::string(root) + sub + "/";
      VELMAR_DIR *pDir = FS_OpenDir(Board(dir).c_str());
      while (pDir != nullptr) {
        VELMAR_DIRENT *pEnt = FS_ReadDir(pDir);
        if (pEnt == nullptr) break;
        U8 attr = 0;
        FS_DirEnt2Attr(pEnt, &attr);
        char name[FS_PATH_MAX];
        FS_DirEnt2Name(pEnt, name);
        // Directories are passed over, such as the one that bears a recording's name beside its
        // DAT file.
        if (attr == FS_ATTR_DIRECTORY || !U_FILE_bCheckExtension(name, "DAT")) continue;
        if (ThumbNail_File_Node *node = ReadNode(dir, name)) Insert(node);
      }
      if (pDir != nullptr) FS_CloseDir(pDir);
    }
    // The device name is allocated for each slot and belongs to this loop.
    H_MEMORY_vFree(root);
  }
  Renumber();
  s_bListValid.store(true);
}

// Holds the list, built afresh when it is stale.
struct ListHold {
  // Members are constructed before the constructor's body runs, so the lock is already held when
  // BuildList starts. A node pointer is good only while the hold lives.
  std::lock_guard<std::recursive_mutex> g{s_listLock};
  ListHold() {
    if (!s_bListValid.load()) BuildList();
  }
};

void CopyName(const ThumbNail_File_Node *p, char *pName) {
  // The name is optional: callers that want only the type or position pass nullptr.
  if (pName == nullptr) return;
  const std::string full = p->FullName();
  std::memcpy(pName, full.c_str(), full.size() + 1);  // at most 27 + 13 characters and the NUL
}

THUMBNAIL_TYPE Found(const ThumbNail_File_Node *p, char *pName, U32 *pPosition) {
  // Nothing is written to the outputs here, unlike in Step, which fills in the text for no entry.
  if (p == nullptr) return THUMBNAIL_NONE;
  CopyName(p, pName);
  if (pPosition != nullptr) *pPosition = p->u32PositionInList;
  return p->eType;
}

void WriteNone(char *pName) {
  // The buffer must hold 42 bytes, one more than the longest name CopyName writes, with its NUL.
  if (pName != nullptr) std::snprintf(pName, 42, "%s", T_MMC_pcText(MMC_None));
}

// Compares the full path exactly, case included, since the same file name can exist on two cards.
// The caller holds the lock.
ThumbNail_File_Node *FindByName(const char *pFullName) {
  if (pFullName == nullptr) return nullptr;
  for (ThumbNail_File_Node *p = s_pHead; p != nullptr; p = p->next)
    if (p->FullName() == pFullName) return p;
  return nullptr;
}

ThumbNail_File_Node *Last() {
  // No tail pointer is kept, so this walks the whole list.
  ThumbNail_File_Node *p = s_pHead;
  while (p != nullptr && p->next != nullptr) p = p->next;
  return p;
}

// The next (or previous) entry from the named one, of any type or snapshots only.
THUMBNAIL_TYPE Step(const char *pCurrent, char *pOut, U32 *pPosition, bool bForward, bool bImagesOnly) {
  // One hold covers finding, stepping and copying, so the entry cannot be deleted in between.
  ListHold hold;
  ThumbNail_File_Node *p = FindByName(pCurrent);
  if (p != nullptr) {
    // Moves before it tests, so the current entry is not returned as its own neighbour. With
    // images only, it goes on past recordings.
    do {
      p = bForward ? p->next : p->prev;
    } while (p != nullptr && bImagesOnly && p->eType != THUMBNAIL_IMAGE_TYPE);
  }
  // Reached at either end of the list and also when the current name is not in it; the caller
  // cannot tell the two apart.
  if (p == nullptr) {
    WriteNone(pOut);
    return THUMBNAIL_NONE;
  }
  return Found(p, pOut, pPosition);
}

// Takes the node out and frees it. Its files are left alone and the positions are not renumbered;
// both are up to the caller.
void Unlink(ThumbNail_File_Node *p) {
  if (p->prev != nullptr) {
    p->prev->next = p->next;
  } else {
    s_pHead = p->next;
  }
  if (p->next != nullptr) p->next->prev = p->prev;
  delete p;
}

// ---- Card files -------------------------------------------------------------------------

bool RemoveFile(const std::string &platformPath) { return FS_Remove(Board(platformPath).c_str()) == 0; }

// The name with its extension replaced ("/x/S00001.DAT" -> "/x/S00001.PNG").
std::string WithExtension(const std::string &name, const char *ext) {
  const size_t slash = name.rfind('/');
  // The search starts after the last slash, so a dot in a directory name is not taken for the
  // extension. It stops at the first dot of the file name, and a name without one just gets the
  // extension added.
  const size_t dot = name.find('.', slash == std::string::npos ? 0 : slash + 1);
  return (dot == std::string::npos ? name : name.substr(0, dot)) + "." + ext;
}

// The card's size and free space for a file on it.
void FillCardSizes(const char *pFileName, THUMBNAIL_HEADER_TYPE *pInfo) {
  char device[U_FILE_NAME_BLOCK];
  // The device name is cut out of a local copy, which leaves the caller's path whole for later
  // use.
  std::snprintf(device, sizeof device, "%s", pFileName);
  U_FILE_vMarkDeviceName(device);
  // Starts at zero, and the result of the lookup is not checked: if it fills in nothing, both
  // sizes are reported as 0.
  VOL_INFO v{};
  T_MMC_bGetVolumeInfoFromDeviceName(device, &v);
  pInfo->u32CardSizeKB = v.u32TotalKB;
  pInfo->u32CardAvailableKB = v.u32FreeKB;
}

// ---- File numbers -------------------------------------------------------------------------

// The next free "S%05d" of the directory after 'SFID'; 0 when none is free.
U32 NextImageNumber(const char *pcDirectory) {
  U32 n = 0;
  BOOLEAN bValid = FALSE;
  if (H_DATABASE_bFetchU32(SFID, &n, &bValid, nullptr)) {
    n += 1;
  } else {
    // Creates the entry on first use, when there is no earlier number to count on from.
    H_DATABASE_bUpdateEverythingU32(SFID, 1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    n = 1;
  }
  // Every name's first six characters, upper case: "S%05d" of a taken number.
  std::set<std::string> taken;
  VELMAR_DIR *pDir = FS_OpenDir(L_PATH_Board(pcDirectory).c_str());
  // An unreadable directory gives 0 as well, since a number could not be checked against the files
  // in it.
  if (pDir == nullptr) return 0;
  while (VELMAR_DIRENT *pEnt = FS_ReadDir(pDir)) {
    char name[FS_PATH_MAX];
    FS_DirEnt2Name(pEnt, name);
    // "S00012.DAT" and "s00012.png" both give "S00012", so a number counts as taken if any file
    // uses it, whatever its extension or case.
    std::string prefix(name, std::min<size_t>(6, std::strlen(name)));
    for (char &c : prefix) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    taken.insert(prefix);
  }
  FS_CloseDir(pDir);
  // The count of tries bounds the search, so that a full directory ends in 0 and not in an endless
  // loop.
  for (U32 tries = 0; tries <= kNumbers - 1;) {
    // Wraps the numbers: 99,999 + 1 becomes 0 here and then 1, as 0 is the sign for no free
    // number.
    n %= kNumbers;
    if (n == 0) {
      n = 1;
      tries += 2;
      continue;
    }
    char want[16];
    std::snprintf(want, sizeof want, "S%05u", static_cast<unsigned>(n));
    if (taken.count(want) == 0) {
      // Stored before any file is written, so the next call starts after this number even if the
      // save fails.
      H_DATABASE_bUpdateEverythingU32(SFID, n, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
      return n;
    }
    ++n;
    ++tries;
  }
  return 0;
}

// ---- Writing through the buffered writer ---------------------------------------------------

struct BufferedFile {
  BUFFERED_IO_CONTROL ctl{};
  FILE *pFile = nullptr;
  // Stays false once a write has failed. There is no destructor, so each Open that succeeded needs
  // its Close.
  bool bOk = true;
  bool Open(const std::string &platformPath) {
    pFile = std::fopen(Board(platformPath).c_str(), "wb");
    if (pFile == nullptr) return false;
    // Whole blocks go straight to the card, so that a failed write shows where
    // it happens, the last one included, rather than unseen when the file closes.
    std::setvbuf(pFile, nullptr, _IONBF, 0);
    U_MMC_bBufferedIO(INITIALIZE_WRITE, &ctl, nullptr, 0, pFile);
    return true;
  }
  void Write(const void *p, U32 n) {
    // After the first failure later blocks are dropped, so callers may write on and look at bOk
    // once at the end.
    if (bOk && !U_MMC_bBufferedIO(BUFFERED_WRITE, &ctl, const_cast<void *>(p), static_cast<int>(n), pFile)) bOk = false;
  }
  // The last block and the close: a failure here is a failure of the file.
  bool Close() {
    if (pFile == nullptr) return false;
    const BOOLEAN closed = U_MMC_bBufferedIO(CLOSE_WRITE, &ctl, nullptr, 0, pFile);
    // Cleared so that a second Close returns false and does not touch the closed file.
    pFile = nullptr;
    bOk = bOk && closed;
    return bOk;
  }
};

BOOLEAN PngSink(void *pvContext, const U8 *pu8Bytes, U32 u32Count) {
  // pvContext is the BufferedFile given to the encoder along with this function; the return value
  // passes a failed write back to it.
  auto *f = static_cast<BufferedFile *>(pvContext);
  f->Write(pu8Bytes, u32Count);
  return f->bOk ? TRUE : FALSE;
}

// The 48,032 bytes of a snapshot's thumbnail file.
void WriteThumbnail(BufferedFile &f, const BITMAP *pBitmap, const char *pcPngName, const POINT &pt, BOOLEAN bValid) {
  THUMBNAIL_FILE_HEADER h{};
  h.WaypointValid = bValid;
  float fDepth = 0;
  BOOLEAN bDepthValid = FALSE;
  if (H_DATABASE_bFetchFloat(IDEP, &fDepth, &bDepthValid, nullptr) && bDepthValid) {
    // Depth is stored in hundredths, rounded so that 0.29 gives 29 and not 28 through float error.
    // The result is held to the range of a U16: 0 or less gives 0, and 655.35 or more gives 65535.
    const double cm = std::round(static_cast<double>(fDepth) * 100.0);
    h.Image_Waypoint.u16Depth = cm <= 0 ? 0 : cm >= 65535 ? 65535 : static_cast<U16>(cm);
  }
  U32 u32Time = 0;
  BOOLEAN bTimeValid = FALSE;
  if (H_DATABASE_bFetchU32(IDTM, &u32Time, &bTimeValid, nullptr) && bTimeValid) h.Image_Waypoint.u32DateTime = u32Time;
  // Stored even when invalid; WaypointValid tells a reader whether to use it.
  h.Image_Waypoint.pt = pt;
  std::snprintf(h.Image_Waypoint.sName, sizeof h.Image_Waypoint.sName, "%s", pcPngName);
  U8 head[THUMBNAIL_FILE_HEADER_BYTES];
  T_MMC_vEncodeThumbnailHeader(&h, head);
  f.Write(head, sizeof head);
  const COLOR *pPixels = reinterpret_cast<const COLOR *>(pBitmap->pBuffer);
  U8 row[2 * THUMBNAIL_WIDTH];
  for (U32 k = 0; k < THUMBNAIL_HEIGHT; ++k) {
    // Takes each fourth row from the last one in the buffer upwards: with 480 rows, 479, 475, 471
    // and so on. The bitmap must have at least 4 * THUMBNAIL_HEIGHT - 3 rows, or the unsigned
    // result would wrap.
    const U32 memoryRow = static_cast<U32>(pBitmap->pixels_high_full_screen) - 1 - 4 * k;
    // Rows are spaced by the buffer's width, which may differ from the width of the screen.
    const COLOR *pRow = pPixels + static_cast<size_t>(memoryRow) * pBitmap->__u32PixelWidthOfBuffer;
    // Each fourth pixel is taken as it is, without averaging, and stored high byte first as
    // Load_Snapshot_Thumbnail expects.
    for (U32 j = 0; j < THUMBNAIL_WIDTH; ++j) PutBe16(row + 2 * j, pRow[4 * j]);
    f.Write(row, sizeof row);
  }
}

U32 ThumbnailBytes(const BITMAP *pBitmap) {
  const U32 w = static_cast<U32>(pBitmap->pixels_wide_full_screen);
  const U32 h = static_cast<U32>(pBitmap->pixels_high_full_screen);
  // Quarter sizes are rounded up, and the 16 extra pixels of two bytes stand for the 32-byte
  // header: 800 by 480 gives (200 * 120 + 16) * 2 = 48,032.
  return ((w + 3) / 4 * ((h + 3) / 4) + 16) * 2;
}

// Deletes a node's files; TRUE when a BMP file was among them.
bool DeleteNodeFiles(const ThumbNail_File_Node *p) {
  const std::string full = p->FullName();
  RemoveFile(full);
  if (p->eType == THUMBNAIL_IMAGE_TYPE) {
    // Both picture formats are tried and a missing one is ignored; only the BMP result is passed
    // on, for the name shown afterwards.
    RemoveFile(WithExtension(full, "PNG"));
    return RemoveFile(WithExtension(full, "BMP"));
  }
  // A recording keeps its data in a directory named like its DAT file: "/x/R00001.DAT" goes with
  // "/x/R00001".
  const size_t dot = full.rfind('.');
  T_MMC_vRemoveDirectory(full.substr(0, dot).c_str());
  return false;
}

// The caller holds the lock and has made sure that the list is valid.
void DeleteAllOfType(THUMBNAIL_TYPE eType) {
  for (ThumbNail_File_Node *p = s_pHead; p != nullptr;) {
    // Saved first because Unlink frees the node.
    ThumbNail_File_Node *next = p->next;
    if (p->eType == eType) {
      DeleteNodeFiles(p);
      Unlink(p);
    }
    p = next;
  }
  Renumber();
}

}  // namespace

// ---- File records ------------------------------------------------------------------------

void T_MMC_vEncodeThumbnailHeader(const THUMBNAIL_FILE_HEADER *pHeader, U8 *pu8Bytes) {
  Encoder io{pu8Bytes};
  ThumbnailFields(io, *pHeader);
}

void T_MMC_vDecodeThumbnailHeader(const U8 *pu8Bytes, THUMBNAIL_FILE_HEADER *pHeader) {
  Decoder io{pu8Bytes};
  ThumbnailFields(io, *pHeader);
}

void T_MMC_vEncodeRecordHeader(const SONAR_RECORD_THUMB_HEADER *pHeader, U8 *pu8Bytes) {
  Encoder io{pu8Bytes};
  RecordFields(io, *pHeader);
}

void T_MMC_vDecodeRecordHeader(const U8 *pu8Bytes, SONAR_RECORD_THUMB_HEADER *pHeader) {
  // Reads a full header without checking, so callers compare the length they read before calling.
  Decoder io{pu8Bytes};
  RecordFields(io, *pHeader);
}

// ---- The list's searches -------------------------------------------------------------------

void T_MMC_vMarkThumbNailListStale(void) { s_bListValid.store(false); }

// In list order, so the first entry is the newest dated one when there is any.
THUMBNAIL_TYPE T_MMC_eFindFirstThumbNail(char *pFirstThumbNailName, U32 *u32PositionInList) {
  ListHold hold;
  return Found(s_pHead, pFirstThumbNailName, u32PositionInList);
}

THUMBNAIL_TYPE T_MMC_eFindLastThumbNail(char *pLastThumbNailName, U32 *u32PositionInList) {
  ListHold hold;
  return Found(Last(), pLastThumbNailName, u32PositionInList);
}

THUMBNAIL_TYPE T_MMC_eFindFirstThumbNailImage(char *pFirstThumbNailName, U32 *u32PositionInList) {
  ListHold hold;
  ThumbNail_File_Node *p = s_pHead;
  while (p != nullptr && p->eType != THUMBNAIL_IMAGE_TYPE) p = p->next;
  return Found(p, pFirstThumbNailName, u32PositionInList);
}

THUMBNAIL_TYPE T_MMC_eFindLastThumbNailImage(char *pLastThumbNailName, U32 *u32PositionInList) {
  ListHold hold;
  ThumbNail_File_Node *p = Last();
  while (p != nullptr && p->eType != THUMBNAIL_IMAGE_TYPE) p = p->prev;
  return Found(p, pLastThumbNailName, u32PositionInList);
}

THUMBNAIL_TYPE T_MMC_eFindNextThumbNail(const char *pCurrentThumbNailName, char *pNextThumbNailName,
                                        U32 *u32PositionInList) {
  return Step(pCurrentThumbNailName, pNextThumbNailName, u32PositionInList, true, false);
}

THUMBNAIL_TYPE T_MMC_eFindPreviousThumbNail(const char *pCurrentThumbNailName, char *pPreviousThumbNailName,
                                            U32 *u32PositionInList) {
  return Step(pCurrentThumbNailName, pPreviousThumbNailName, u32PositionInList, false, false);
}

THUMBNAIL_TYPE T_MMC_eFindNextThumbNailImage(const char *pCurrentThumbNailName, char *pNextThumbNailName,
                                             U32 *u32PositionInList) {
  return Step(pCurrentThumbNailName, pNextThumbNailName, u32PositionInList, true, true);
}

THUMBNAIL_TYPE T_MMC_eFindPreviousThumbNailImage(const char *pCurrentThumbNailName, char *pPreviousThumbNailName,
                                                 U32 *u32PositionInList) {
  return Step(pCurrentThumbNailName, pPreviousThumbNailName, u32PositionInList, false, true);
}

THUMBNAIL_TYPE T_MMC_eFindLatestThumbnail(char *pCurrentThumbNailName, THUMBNAIL_TYPE eThumbNailType,
                                          U32 *u32PositionInList) {
  if (eThumbNailType != THUMBNAIL_IMAGE_TYPE && eThumbNailType != THUMBNAIL_RECORDING_TYPE) return THUMBNAIL_NONE;
  const bool bImage = eThumbNailType == THUMBNAIL_IMAGE_TYPE;
  U32 n = 0;
  // The latest entry is found through the number counter and not by date, so a wrong clock does
  // not matter. A number whose DAT file is not in the list gives THUMBNAIL_NONE.
  if (!H_DATABASE_bFetchU32(bImage ? SFID : SFSR, &n, nullptr, nullptr)) return THUMBNAIL_NONE;
  char want[32];
  std::snprintf(want, sizeof want, "%c%05u.DAT", bImage ? 'S' : 'R', static_cast<unsigned>(n));
  ListHold hold;
  // Compares the file name without its directory, so the entry is found on whichever card holds
  // it.
  for (ThumbNail_File_Node *p = s_pHead; p != nullptr; p = p->next)
    if (std::strcmp(p->cFileName, want) == 0) return Found(p, pCurrentThumbNailName, u32PositionInList);
  return THUMBNAIL_NONE;
}

U32 T_MMC_u32ThumbNailsInList(void) {
  ListHold hold;
  return s_u32Count;
}

THUMBNAIL_HEADER_TYPE *T_MMC_pFindThumbNailInListByLocation(U32 nWaypoint) {
  const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(nWaypoint);
  if (pWaypoint == nullptr) return nullptr;
  // The name is copied out under the lock, which is released before the slow card read below.
  std::string name;
  {
    ListHold hold;
    for (ThumbNail_File_Node *p = s_pHead; p != nullptr; p = p->next) {
      // The match must be exact in both coordinates, which works because a snapshot's header
      // stores the position of its own mark. Of several at one place, the first in the list wins.
      if (p->eType == THUMBNAIL_IMAGE_TYPE && p->eCapture.bDateTimeValid && p->pt.x == pWaypoint->pt.x &&
          p->pt.y == pWaypoint->pt.y) {
        name = p->FullName();
        break;
      }
    }
  }
  if (name.empty()) return nullptr;
  // The result lives in static storage: the caller must not free it, and the next call overwrites
  // it.
  static THUMBNAIL_DATA_FILE s_data;
  static THUMBNAIL_HEADER_TYPE s_info;
  // Reset on each call so that a wrong-size flag from the previous file does not carry over.
  s_info = THUMBNAIL_HEADER_TYPE{};
  s_info.eType = THUMBNAIL_IMAGE_TYPE;
  s_info.snapshot = &s_data;
  std::snprintf(s_info.sName, sizeof s_info.sName, "%s", name.c_str());
  // The loader frees the name it is given, so it gets a heap copy.
  T_MMC_vLoad_Snapshot_Thumbnail(U_UTILS_strdup(name.c_str()), &s_info);
  return &s_info;
}

// ---- The card task's commands ---------------------------------------------------------------

void T_MMC_vSaveSnapshot(BITMAP *pBitmap) {
  T_MMC_vSetFileName("");
  T_MMC_vSetStatus(BUSY);
  T_MMC_vShowOverlay();
  T_MMC_vResetCompressArena();
  T_MMC_vSnapshotRows().store(0);

  static char kSnapshot[] = "SNAPSHOT", kImages[] = "IMAGES";
  // The names and sizes run in parallel and end with nullptr and 0.
  char *dirs[] = {kSnapshot, kImages, nullptr};
  U32 sizes[] = {SNAPSHOT_RAW_BYTES, pBitmap != nullptr ? ThumbnailBytes(pBitmap) : 0, 0};
  char *pcDir = pBitmap != nullptr ? T_MMC_pcDeviceMakeDirectory(dirs, sizes) : nullptr;
  // 0 covers a missing bitmap, no usable directory and no free number alike, so one branch handles
  // them all.
  const U32 n = pcDir != nullptr ? NextImageNumber(pcDir) : 0;
  if (n == 0) {
    // Unless the chart-card refusal has been shown instead.
    if (T_MMC_eGetStatus() != RODUVIDIS_WRITE_DISABLE) T_MMC_vSetStatus(NO_MMC);
    // The directory name can still be set here, when all that failed was finding a number.
    H_MEMORY_vFree(pcDir);
  } else {
    char name[16];
    std::snprintf(name, sizeof name, "S%05u", static_cast<unsigned>(n));
    POINT pt{0, 0};
    BOOLEAN bValid = FALSE;
    // The mark is made before the files because its position goes into the thumbnail header, where
    // T_MMC_pFindThumbNailInListByLocation later looks for it.
    T_NAV_vHandleNamedMarkWithIcon(name, kSnapshotIcon, &pt, &bValid);
    const std::string pngName = std::string(name) + ".PNG";
    T_MMC_vSetFileName(pngName.c_str());
    // Lets the view show the file name while the slow encoding is still running.
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
    // Both files share one base name, which is how deletion gets from the listed DAT file to its
    // PNG.
    const std::string base = std::string(pcDir) + "/" + name;
    H_MEMORY_vFree(pcDir);
    BufferedFile png, dat;
    // The two flags record which files were opened, and so which must be closed and, after a
    // failure, removed.
    const bool bPng = png.Open(base + ".PNG");
    const bool bDat = bPng && dat.Open(base + ".DAT");
    bool bOk = bPng && bDat;
    // The thumbnail is written only once the picture is complete, as it would otherwise point to a
    // broken PNG.
    if (bOk) bOk = T_MMC_bEncodeSnapshotPng(pBitmap, PngSink, &png, &T_MMC_vSnapshotRows()) != FALSE;
    if (bOk) {
      WriteThumbnail(dat, pBitmap, pngName.c_str(), pt, bValid);
      bOk = dat.bOk;
    }
    // The final blocks are part of the files: a failure there fails the snapshot.
    if (bPng && !png.Close()) bOk = false;
    // Close is called even after an earlier failure, since it is also what releases the file.
    if (bDat && !dat.Close()) bOk = false;
    if (bOk) {
      T_MMC_vSetStatus(SUCCESS);
    } else {
      log_me("T_MMC: snapshot %s failed", base.c_str());
      if (bPng) RemoveFile(base + ".PNG");
      if (bDat) RemoveFile(base + ".DAT");
      T_MMC_vSetStatus(FAILURE);
    }
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
    // Done after a failure too; the next search then reads the cards again.
    T_MMC_vMarkThumbNailListStale();
  }
  // Runs on each path, failures included, because the view holds the bitmap until it is told.
  L_SEMA_Signal(SEMA_VIEW_RELEASE_BITMAP);
  T_VIEW_vSnapshotSaveComplete();
}

void T_MMC_vSaveKorvelScreenshot(U32 u32Length, U8 *pData) {
  T_MMC_vSetFileName("");
  T_MMC_vSetStatus(BUSY);
  T_MMC_vShowOverlay();
  static char kKorvel[] = "KORVEL";
  char *dirs[] = {kKorvel, nullptr};
  U32 sizes[] = {u32Length, 0};
  char *pcDir = (pData != nullptr && u32Length != 0) ? T_MMC_pcDeviceMakeDirectory(dirs, sizes) : nullptr;
  // Draws from the same counter as snapshots, so the two kinds share one run of numbers.
  const U32 n = pcDir != nullptr ? NextImageNumber(pcDir) : 0;
  if (n == 0) {
    if (T_MMC_eGetStatus() != RODUVIDIS_WRITE_DISABLE) T_MMC_vSetStatus(NO_MMC);
    H_MEMORY_vFree(pcDir);
  } else {
    char name[16];
    std::snprintf(name, sizeof name, "S%05u.PNG", static_cast<unsigned>(n));
    T_MMC_vSetFileName(name);
    const std::string path = std::string(pcDir) + "/" + name;
    H_MEMORY_vFree(pcDir);
    BufferedFile f;
    bool bOk = f.Open(path);
    if (bOk) {
      // The result of the write needs no check of its own, as Close returns false if any write
      // failed.
      f.Write(pData, u32Length);
      bOk = f.Close();
    }
    if (bOk) {
      T_MMC_vSetStatus(SUCCESS);
    } else {
      RemoveFile(path);
      T_MMC_vSetStatus(FAILURE);
    }
  }
  // The data belongs to this function and is freed whatever the outcome.
  H_MEMORY_vFree(pData);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Takes ownership of pFileName, which must come from the heap and is freed on each path, the early
// return included.
void T_MMC_vLoad_Snapshot_Thumbnail(char *pFileName, THUMBNAIL_HEADER_TYPE *pFileInfo) {
  if (pFileName == nullptr || pFileInfo == nullptr || pFileInfo->snapshot == nullptr) {
    H_MEMORY_vFree(pFileName);
    return;
  }
  // One static buffer for the whole file, so two calls must not overlap.
  static U8 s_bytes[THUMBNAIL_DATA_FILE_BYTES];
  U32 got = 0;
  U32 size = 0;
  BUFFERED_IO_CONTROL *pIo = U_MMC_psBufferedOpen(pFileName, "rb", nullptr, 0);
  if (pIo != nullptr) {
    size = FS_GetFileSize(pIo->pFile);
    got = static_cast<U32>(U_MMC_nBufferedRead(s_bytes, static_cast<int>(sizeof s_bytes), pIo));
    U_MMC_nBufferedClose(pIo);
  }
  THUMBNAIL_DATA_FILE *pData = pFileInfo->snapshot;
  // A short file still yields what it has: the header only if complete, then the whole pixels that
  // were read. The rest of the caller's data stays as it was.
  if (got >= THUMBNAIL_FILE_HEADER_BYTES) T_MMC_vDecodeThumbnailHeader(s_bytes, &pData->header);
  // Both bytes of a pixel must be present: with 35 bytes read, pixel 0 is taken from bytes 32 and
  // 33, and the odd last byte is dropped.
  for (U32 i = 0; THUMBNAIL_FILE_HEADER_BYTES + 2 * i + 1 < got; ++i)
    pData->ImageData[i] = Be16(s_bytes + THUMBNAIL_FILE_HEADER_BYTES + 2 * i);
  // The size on the card is compared, not the bytes read, so a file that is too long is flagged as
  // well. pIo is already closed and only tested for nullptr.
  if (pIo == nullptr || size != THUMBNAIL_DATA_FILE_BYTES) pFileInfo->bWrongSizeThumbnail = TRUE;
  FillCardSizes(pFileName, pFileInfo);
  H_MEMORY_vFree(pFileName);
}

void T_MMC_vLoadRecordingHeader(char *pFileName, THUMBNAIL_HEADER_TYPE *pFileInfo) {
  // The name is owned here as in the snapshot loader, so it is freed even when there is nowhere to
  // put the header.
  if (pFileName == nullptr || pFileInfo == nullptr || pFileInfo->recording == nullptr) {
    H_MEMORY_vFree(pFileName);
    return;
  }
  U8 bytes[SONAR_RECORD_THUMB_HEADER_BYTES];
  int got = 0;
  if (BUFFERED_IO_CONTROL *pIo = U_MMC_psBufferedOpen(pFileName, "rb", nullptr, 0)) {
    got = U_MMC_nBufferedRead(bytes, static_cast<int>(sizeof bytes), pIo);
    U_MMC_nBufferedClose(pIo);
  }
  if (got == static_cast<int>(sizeof bytes)) {
    T_MMC_vDecodeRecordHeader(bytes, pFileInfo->recording);
  } else {
    // A header cut short says nothing reliable: nothing of it is shown.
    pFileInfo->bWrongSizeThumbnail = TRUE;
  }
  FillCardSizes(pFileName, pFileInfo);
  H_MEMORY_vFree(pFileName);
}

void T_MMC_vDeleteImages(const char *pFileName) {
  char name[MSG_DELETE_IMAGE_NAME_CHARS];
  std::snprintf(name, sizeof name, "%s", pFileName != nullptr ? pFileName : "");
  // Held to the end of the function, across the file deletions and the calls to the view, so no
  // other task sees entries whose files are already gone.
  std::lock_guard<std::recursive_mutex> g(s_listLock);
  if (!s_bListValid.load()) BuildList();
  // Two fixed texts stand for whole groups; anything else is taken as the full path of one entry.
  if (std::strcmp(name, "all images") == 0) {
    T_MMC_vSetFileName("all images");
    DeleteAllOfType(THUMBNAIL_IMAGE_TYPE);
    T_VIEW_vDeleteAllComplete();
    return;
  }
  if (std::strcmp(name, "all recordings") == 0) {
    T_MMC_vSetFileName("all recordings");
    DeleteAllOfType(THUMBNAIL_RECORDING_TYPE);
    T_VIEW_vDeleteAllComplete();
    return;
  }
  // A name that is not in the list deletes nothing, but completion is still reported below so that
  // the view does not wait.
  ThumbNail_File_Node *p = FindByName(name);
  if (p != nullptr) {
    const bool bImage = p->eType == THUMBNAIL_IMAGE_TYPE;
    // The list holds DAT names, while the name shown is that of the content: PNG for a snapshot,
    // SON for a recording, or BMP if such a file was removed.
    std::string shown = WithExtension(p->cFileName, bImage ? "PNG" : "SON");
    if (DeleteNodeFiles(p)) shown = WithExtension(p->cFileName, "BMP");
    T_MMC_vSetFileName(shown.c_str());
    // Comes last because it frees the node whose name was used above.
    Unlink(p);
    Renumber();
  }
  T_VIEW_vDeleteComplete();
}

void T_MMC_vRemoveDirectory(const char *pcDirectory) {
  const std::string dir = pcDirectory;
  VELMAR_DIR *pDir = FS_OpenDir(Board(dir).c_str());
  while (pDir != nullptr) {
    VELMAR_DIRENT *pEnt = FS_ReadDir(pDir);
    if (pEnt == nullptr) break;
    char name[FS_PATH_MAX];
    FS_DirEnt2Name(pEnt, name);
    // Skips "." and ".." along with any other name that starts with a dot.
    if (name[0] != '.') RemoveFile(dir + "/" + name);
  }
  if (pDir != nullptr) FS_CloseDir(pDir);
  // rmdir removes only an empty directory, so one that still holds a subdirectory or an undeleted
  // file stays on the card.
  rmdir(Board(dir).c_str());
}

// Leaves the list empty and stale, so the next search reads the cards anew.
void T_MMC_vResetThumbNailListForTest(void) {
  std::lock_guard<std::recursive_mutex> g(s_listLock);
  FreeList();
  s_bListValid.store(false);
}
