// The screen capture and the capture review view's logic: MARK freezes the
// screen and hands it to the card task; the review state machine with its hot
// menu; the three thumbnail slots, their keys, and the card task's reports.
// The review's drawing is t_view_review.cpp, the recording and playback
// displays t_view_recplay.cpp.
#include <cstdio>
#include <cstring>
#include <mutex>

#include "card/t_mmc_record.h"
#include "card/u_file.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "fcid.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_bmp.h"
#include "layer_id.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "menu/u_menu.h"
#include "nav/t_nav_mark.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_view_capture.h"
#include "t_view_private.h"
#include "texts/text_tables.h"
#include "util/u_utils.h"

// State shared by the key handlers, the slot functions and the card task. Key presses and menu
// actions turn the slots, change the view state or raise a flag. The card task's reports, on its
// own thread, set just flags and the latest type here. T_VIEW_vFillSlots and
// T_VIEW_vHandleDeletions later consume those flags, search the card task's list and send it load
// or delete messages. T_VIEW_vCaptureResetForTest must have run first, because it links the three
// slot pointers that the rest dereferences.
T_VIEW_REVIEW_STATE g_review;

namespace {

const FOURCHARID SCSC = FCID("SCSC");
const FOURCHARID SVCR = FCID("SVCR");
const FOURCHARID SRPS = FCID("SRPS");
const FOURCHARID SSPS = FCID("SSPS");
const FOURCHARID SSQS = FCID("SSQS");
const FOURCHARID CPSM = FCID("CPSM");
// The index is the card slot number; it is compared with the recording device and with the digit
// after "/mnt/mmc" in a playback path.
const FOURCHARID kCardIds[2] = {FCID("CSD0"), FCID("CSD1")};

// The stored value for "On"; "Off" is 0. Tests compare with exactly this value, so another
// non-zero setting counts as off.
constexpr U32 SCSC_ON = 2;
constexpr U32 COLOR_PAGE = 34;
// A capture whose save the card task has not reported after this many frozen
// frames (500 ms each) gives the screen back.
constexpr U32 kOverdueFrames = 60;

// The header's snapshot and recording pointers refer to the data and recording of the same Slot.
// Scrolling therefore permutes pointers to headers and never copies a Slot: a copied header would
// still point into the Slot it came from.
struct Slot {
  THUMBNAIL_HEADER_TYPE header{};
  THUMBNAIL_DATA_FILE data{};
  SONAR_RECORD_THUMB_HEADER recording{};
};
Slot s_slots[3];

// Set from the result of the registration, so a refused registration is tried again at the next
// update and a granted one is not repeated.
bool s_bMarkHeld = false;
bool s_bCursorHeld = false;
// The system state to put back when playback ends, saved by T_VIEW_vSetSRViewState before it
// writes STATE_PLAYBACK.
SYSTEM_STATE s_eStateBeforePlayback = STATE_NORMAL_RUN;
// Path of the recording last opened for playback. It is not cleared when playback stops, so it
// means something only together with SR_VIEW_PLAYBACK.
char s_acPlaybackName[MSG_DELETE_IMAGE_NAME_CHARS] = "";
// The review image's header: one for good, so that a load still running in the
// card task never writes through a freed one.
BITMAP *s_pReviewHeader = nullptr;

// The hot menu as last registered.
std::mutex s_menuLock;
bool s_bMenuRegistered = false;
// State, type and speed given to MenuItems when the present items were added. Removal needs these
// old values; with the current ones, items of the previous state would stay in the menu.
SR_VIEW_STATE s_eMenuState = SR_VIEW_INIT;
THUMBNAIL_TYPE s_eMenuType = THUMBNAIL_NONE;
U32 s_u32MenuSpeed = 0;

void Click(bool bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

// Looks the mailbox up afresh for each use. A missing or invalid TMMC item yields false and leaves
// *pMbox untouched.
bool CardTaskMailbox(MBOX *pMbox) {
  U32 u32 = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(TMMC, &u32, &bValid, nullptr) || !bValid) return false;
  *pMbox = static_cast<MBOX>(u32);
  return true;
}

// A message to the card task, priority 3; FALSE when it does not run (nothing sent).
template <class T>
bool SendToCard(T *pMsg, SEMA sema = 0) {
  // On false the message still belongs to the caller, who must free it and any strings it points
  // to. After true the caller must not touch it again.
  MBOX mbox = 0;
  if (!CardTaskMailbox(&mbox) || L_MBOX_Send(mbox, &pMsg->header.msghdr, NORMAL_PRIORITY, sema) != 0) return false;
  return true;
}

// Zeroing stands in for construction, so T must be a plain structure with a header member; fields
// that the caller does not set reach the receiver as zero or null.
template <class T>
T *NewMessage(CMD_ID cmd) {
  auto *p = static_cast<T *>(H_MEMORY_pvMalloc(sizeof(T)));
  std::memset(static_cast<void *>(p), 0, sizeof(T));
  p->header.Cmd = cmd;
  return p;
}

SR_VIEW_STATE State() { return static_cast<SR_VIEW_STATE>(g_review.eSRViewState.load()); }

THUMBNAIL_HEADER_TYPE *Current() { return g_review.psCurrentThumbnail; }
// A null pointer and a slot of type THUMBNAIL_NONE both count as empty, so callers need no null
// test of their own.
bool Holds(const THUMBNAIL_HEADER_TYPE *p) { return p != nullptr && p->eType != THUMBNAIL_NONE; }
// Clears just the type and the name. The snapshot and recording pointers stay, because the slot is
// filled again later.
void Empty(THUMBNAIL_HEADER_TYPE *p) {
  p->eType = THUMBNAIL_NONE;
  p->sName[0] = '\0';
}

// An entry found by the card task's list into a slot (and its position).
void Put(THUMBNAIL_HEADER_TYPE *p, THUMBNAIL_TYPE eType, const char *pcName) {
  // With THUMBNAIL_NONE pcName is not read, which lets callers pass a name buffer that a failed
  // search left unset.
  p->eType = eType;
  if (eType == THUMBNAIL_NONE) {
    p->sName[0] = '\0';
  } else {
    // At most 49 characters and the terminator are kept; a longer name is cut.
    std::snprintf(p->sName, sizeof p->sName, "%.49s", pcName);
  }
}

// The entry after the one in `from` into `to`, requested; its position.
U32 FillAfter(const THUMBNAIL_HEADER_TYPE *from, THUMBNAIL_HEADER_TYPE *to) {
  // An empty `from` makes `to` empty as well, so a gap never has an entry below it. The position
  // returned for an empty slot is 0, whatever the search left in pos.
  char name[64];
  U32 pos = 0;
  const THUMBNAIL_TYPE t = Holds(from) ? T_MMC_eFindNextThumbNail(from->sName, name, &pos) : THUMBNAIL_NONE;
  Put(to, t, name);
  if (Holds(to)) T_VIEW_vRequestThumbnailLoad(to);
  return Holds(to) ? pos : 0;
}

// The order matters: the bottom search starts from the middle slot just filled. With A, B and C in
// the list and A current, the middle gets B at 2 and the bottom C at 3; with just A and B, the
// bottom becomes empty at position 0.
void FillMiddleAndBottom() {
  g_review.scroll.u32MiddleThumbNailPosition = FillAfter(g_review.psCurrentThumbnail, g_review.psNextThumbnail);
  g_review.scroll.u32BottomThumbNailPosition = FillAfter(g_review.psNextThumbnail, g_review.psNextNextThumbnail);
}

// Reports just the type of the preceding entry, or THUMBNAIL_NONE for an empty slot or the start
// of the list; the name found is discarded.
THUMBNAIL_TYPE Before(const THUMBNAIL_HEADER_TYPE *p) {
  char name[64];
  return Holds(p) ? T_MMC_eFindPreviousThumbNail(p->sName, name, nullptr) : THUMBNAIL_NONE;
}

// The name up to its first '.' with another extension.
void NameWithExtension(const char *pcName, const char *pcExtension, char *pcOut, size_t size) {
  // Four bytes are held back for the extension added below. size must be greater than 4, since the
  // subtraction is unsigned and would wrap. The cut is at the first dot, so "A.B.SON" is reduced
  // to "A" before the new extension.
  std::snprintf(pcOut, size - 4, "%s", pcName);
  if (char *dot = std::strchr(pcOut, '.')) *dot = '\0';
  U_FILE_vAddExtension(pcOut, pcExtension);
}

// Asks the card task for an image into the bitmap, with a new request number.
bool RequestImage(BITMAP *pBitmap, const char *pcName, SEMA sema) {
  // The full picture is looked up under the PNG extension, whatever extension the list entry has.
  char name[U_FILE_NAME_BLOCK];
  NameWithExtension(pcName, "PNG", name, sizeof name);
  auto *p = NewMessage<MSG_LOAD_BITMAP>(CMD_ID_LOAD_BMP);
  p->pBitmap = pBitmap;
  // The message outlives this function, so it carries its own copy of the name instead of the
  // local buffer.
  p->pFileName = U_UTILS_strdup(name);
  // The message holds both its own number and the address of the running counter, so a receiver
  // can see that a newer request, or a release of the page, has overtaken it.
  p->u32RequestID = ++g_review.u32LatestRequestID;
  p->pu32LatestRequestID = &g_review.u32LatestRequestID;
  if (SendToCard(p, sema)) return true;
  // Nothing was sent, so both allocations are still owned here; the name goes first, while the
  // message that points to it exists.
  H_MEMORY_vFree(p->pFileName);
  H_MEMORY_vFree(p);
  return false;
}

// The review image's display page, taken when none is held; FALSE when none is free.
bool HoldReviewPage() {
  // A non-null pFileImage is the mark that a page is held, so stepping from image to image reuses
  // the same page.
  if (g_review.pFileImage.load() != nullptr) return true;
  U32 *pu32Page = T_VIEW_pu32TakeDisplayPage();
  if (pu32Page == nullptr) return false;
  if (s_pReviewHeader == nullptr) s_pReviewHeader = G_BUFFERS_pCreateFullScreenBitmapHeader();
  // The buffer is set before the header is published through pFileImage; a reader that sees the
  // pointer must find a usable page behind it.
  s_pReviewHeader->pBuffer = pu32Page;
  g_review.pFileImage = s_pReviewHeader;
  return true;
}

// Needs a filled current slot, as its name is read without a test. It refreshes the previous
// neighbours only; StepImage has set the next one before calling.
void LoadFullViewImage() {
  g_review.ePreviousThumbNail = Before(Current());
  char name[64];
  g_review.ePreviousThumbNailImage = T_MMC_eFindPreviousThumbNailImage(Current()->sName, name, nullptr);
  // With no display page free the request is left out, but the menu is still brought up to date.
  if (HoldReviewPage()) RequestImage(g_review.pFileImage.load(), Current()->sName, 0);
  T_VIEW_vUpdateSnapshotMenu();
}

// Used after the current slot jumped to another entry. The two lower slots followed the old entry,
// so they are emptied even when the current one turns out empty and nothing is searched.
void LoadImageThumbnails() {
  Empty(g_review.psNextThumbnail);
  Empty(g_review.psNextNextThumbnail);
  if (!Holds(Current())) return;
  T_VIEW_vRequestThumbnailLoad(Current());
  FillMiddleAndBottom();
}

// ---- The capture ----------------------------------------------------------------------

void MarkOrRefuse(U32 u32Key) {
  // The soft key also ends up here and is refused with the bad click; MARK alone sets a navigation
  // mark.
  if (u32Key == KEY_BIT_MARK) {
    T_NAV_vHandleMark();
    Click(true);
  } else {
    Click(false);
  }
}

// Freezes the screen and lends the frozen bitmap to the card task. The bitmap stays owned by the
// compositor, which frees it on SEMA_VIEW_RELEASE_BITMAP. A second capture is refused until a save
// has been reported.
void Capture() {
  MBOX mbox = 0;
  // Without the card task nobody would end the freeze: no capture.
  if (!g_review.bOkToCapture.load() || !CardTaskMailbox(&mbox)) {
    Click(false);
    return;
  }
  // Playback stays paused after the capture; this function does not start it again.
  if (State() == SR_VIEW_PLAYBACK) H_DATABASE_bUpdateValueU32(CPSP, PLAYBACK_MODE_PAUSED, P_NORMAL);
  T_VIEW_vToggleDisplayUpdateFreeze(TRUE);
  BITMAP *pFrozen = T_VIEW_pFrozenBitmap();
  // The freeze leaves no bitmap when memory ran out; bOkToCapture is still true then, so the next
  // key press may try again.
  if (pFrozen == nullptr) {
    Click(false);
    return;
  }
  // Cleared before the message goes out, because the card task reports on its own thread. Clearing
  // it after the send could wipe out a report that had already come, and further captures would be
  // refused.
  g_review.bOkToCapture = false;
  g_review.u32FrozenFrames = 0;
  Click(true);
  auto *p = NewMessage<MSG_GET_SCREEN_DUMP>(CMD_ID_SCREEN_DUMP);
  p->pBitmap = pFrozen;
  if (!SendToCard(p)) {
    H_MEMORY_vFree(p);
    // No report will follow an unsent message, so the permission and the live display are restored
    // here.
    g_review.bOkToCapture = true;
    T_VIEW_vToggleDisplayUpdateFreeze(FALSE);
  }
}

void HandleCaptureKey(U32 u32Key) {
  // During a recording MARK keeps its navigation meaning, even with snapshots switched on.
  if (State() == SR_VIEW_RECORDING) {
    MarkOrRefuse(u32Key);
  } else {
    // Starts at 0 so that a failed fetch is treated as snapshots off.
    U32 u32Scsc = 0;
    H_DATABASE_bFetchU32(SCSC, &u32Scsc, nullptr, nullptr);
    if (u32Scsc != SCSC_ON) {
      MarkOrRefuse(u32Key);
    } else {
      Capture();
    }
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// MARK comes to the view task while snapshots are on.
void Updated_SCSC(U32 u32Value) {
  // Acts on changes only: a repeated "on" does not register the key twice, and a repeated "off"
  // does not unregister a key that is not held.
  if (u32Value == SCSC_ON && !s_bMarkHeld) {
    s_bMarkHeld = U_KEYBOARD_bRegisterKeys(M_VIEW, KEY_BIT_MARK, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                           REGISTER_SCREEN_CAPTURE) != FALSE;
  } else if (u32Value != SCSC_ON && s_bMarkHeld) {
    U_KEYBOARD_bUnregisterKeys(M_VIEW, KEY_BIT_MARK);
    s_bMarkHeld = false;
  }
}

// The CURSOR key belongs to the view task while the review view is current.
void UpdatedView(S32 s32View) {
  const bool bReview = s32View == CAPTURE_REVIEW_VIEW_PRIORITY;
  if (bReview && !s_bCursorHeld) {
    s_bCursorHeld =
        U_KEYBOARD_bRegisterKeys(M_VIEW, KEY_BIT_CURSOR, KEY_DOWN, TRUE, FALSE, CURSOR_4, REGISTER_VIEW) != FALSE;
  } else if (!bReview && s_bCursorHeld) {
    U_KEYBOARD_bUnregisterKeys(M_VIEW, KEY_BIT_CURSOR);
    s_bCursorHeld = false;
  }
  // Any reported view value ends the full image, including the review view's own number arriving
  // again. The page is given back first, then the state returns to the thumbnails.
  if (State() == SR_VIEW_FULLIMAGE) {
    T_VIEW_vReleaseReviewImage();  // its page serves the other view's frames
    T_VIEW_vSetSRViewState(SR_VIEW_THUMBNAILS);
  }
}

// ---- The review's keys ----------------------------------------------------------------------

// Forward: the middle slot becomes current.
bool RotateForward() {
  // With A, B, C shown at 1, 2, 3 of four entries, the slots become B, C, D at 2, 3, 4. The slot
  // that held A is recycled for D, so just one thumbnail has to be loaded.
  THUMBNAIL_SCROLL_INFO &s = g_review.scroll;
  if (Holds(g_review.psNextThumbnail)) {
    THUMBNAIL_HEADER_TYPE *old = g_review.psCurrentThumbnail;
    g_review.ePreviousThumbNail = old->eType;
    g_review.psCurrentThumbnail = g_review.psNextThumbnail;
    g_review.psNextThumbnail = g_review.psNextNextThumbnail;
    g_review.psNextNextThumbnail = old;
    s.u32TopThumbNailPosition = s.u32MiddleThumbNailPosition;
    s.u32MiddleThumbNailPosition = s.u32BottomThumbNailPosition;
    // Searched after the pointers have moved: psNextThumbnail must already be the former bottom
    // entry, whose successor is wanted.
    s.u32BottomThumbNailPosition = FillAfter(g_review.psNextThumbnail, old);
    T_VIEW_vUpdateSnapshotMenu();
    return true;
  }
  // Past the last entry the view wraps. The slots are emptied and T_VIEW_vFillSlots starts again
  // from the first entry. The test for 0 keeps an empty list, where both numbers are 0, from
  // counting as a wrap.
  if (s.u32TopThumbNailPosition != 0 && s.u32TopThumbNailPosition == T_MMC_u32ThumbNailsInList()) {
    for (Slot &slot : s_slots) Empty(&slot.header);
    g_review.bInitialThumbNailSearch = true;
    return true;
  }
  return false;
}

// Back: the bottom slot takes the entry before the current one.
bool RotateBack() {
  // The mirror of RotateForward: B, C, D at 2, 3, 4 become A, B, C at 1, 2, 3, and the slot that
  // held D is recycled for A.
  THUMBNAIL_SCROLL_INFO &s = g_review.scroll;
  char name[64];
  U32 pos = 0;
  const THUMBNAIL_TYPE before =
      Holds(Current()) ? T_MMC_eFindPreviousThumbNail(Current()->sName, name, &pos) : THUMBNAIL_NONE;
  if (before != THUMBNAIL_NONE) {
    THUMBNAIL_HEADER_TYPE *old = g_review.psNextNextThumbnail;
    g_review.psNextNextThumbnail = g_review.psNextThumbnail;
    g_review.psNextThumbnail = g_review.psCurrentThumbnail;
    g_review.psCurrentThumbnail = old;
    s.u32BottomThumbNailPosition = s.u32MiddleThumbNailPosition;
    s.u32MiddleThumbNailPosition = s.u32TopThumbNailPosition;
    s.u32TopThumbNailPosition = pos;
    Put(old, before, name);
    T_VIEW_vRequestThumbnailLoad(old);
    // Looked up once `old` carries its new name, since the search starts from that name.
    g_review.ePreviousThumbNail = Before(old);
    T_VIEW_vUpdateSnapshotMenu();
    return true;
  }
  // Going back from the first entry wraps to the last. Nothing follows the last entry, so the
  // lower slots are emptied and just the current one is loaded.
  if (Holds(Current()) && s.u32TopThumbNailPosition == 1) {
    Empty(g_review.psNextThumbnail);
    Empty(g_review.psNextNextThumbnail);
    const THUMBNAIL_TYPE last = T_MMC_eFindLastThumbNail(name, &pos);
    Put(Current(), last, name);
    s.u32TopThumbNailPosition = pos;
    if (Holds(Current())) T_VIEW_vRequestThumbnailLoad(Current());
    g_review.ePreviousThumbNail = Before(Current());
    T_VIEW_vUpdateSnapshotMenu();
    return true;
  }
  return false;
}

// The full image steps to the previous (or next) image, wrapping.
bool StepImage(bool bForward) {
  // With no image on either side the current one is the only image, and stepping would just load
  // it again.
  if (g_review.ePreviousThumbNailImage == THUMBNAIL_NONE && g_review.eNextThumbNailImage == THUMBNAIL_NONE)
    return false;
  char name[64];
  U32 pos = 0;
  THUMBNAIL_TYPE t = bForward ? T_MMC_eFindNextThumbNailImage(Current()->sName, name, &pos)
                              : T_MMC_eFindPreviousThumbNailImage(Current()->sName, name, &pos);
  // At either end the search starts over from the other one. Recordings are passed over: with
  // images at 1 and 3 and a recording at 2, forward goes from 1 to 3, and forward again to 1.
  if (t == THUMBNAIL_NONE)
    t = bForward ? T_MMC_eFindFirstThumbNailImage(name, &pos) : T_MMC_eFindLastThumbNailImage(name, &pos);
  if (t == THUMBNAIL_NONE) return false;
  Put(Current(), t, name);
  g_review.scroll.u32TopThumbNailPosition = pos;
  // The slots are kept in step with the image, so that leaving the full view shows the thumbnails
  // around it; these include recordings.
  LoadImageThumbnails();
  g_review.eNextThumbNailImage = T_MMC_eFindNextThumbNailImage(Current()->sName, name, nullptr);
  LoadFullViewImage();
  return true;
}

bool OpenFullImage() {
  THUMBNAIL_HEADER_TYPE *p = Current();
  // HoldReviewPage stands last so that a display page is taken only once the entry has passed the
  // other tests; earlier, a refused entry would keep a page occupied.
  if (!Holds(p) || p->eType != THUMBNAIL_IMAGE_TYPE || p->bWrongSizeThumbnail || !HoldReviewPage()) return false;
  char name[64];
  g_review.ePreviousThumbNailImage = T_MMC_eFindPreviousThumbNailImage(p->sName, name, nullptr);
  g_review.eNextThumbNailImage = T_MMC_eFindNextThumbNailImage(p->sName, name, nullptr);
  RequestImage(g_review.pFileImage.load(), p->sName, 0);
  T_VIEW_vSetSRViewState(SR_VIEW_FULLIMAGE);
  return true;
}

// Serves recordings only. OpenFullImage refuses these, which is why CURSOR_EAST can try the two in
// turn.
bool OpenPlayback() {
  THUMBNAIL_HEADER_TYPE *p = Current();
  if (!Holds(p) || p->eType != THUMBNAIL_RECORDING_TYPE) return false;
  char name[U_FILE_NAME_BLOCK];
  NameWithExtension(p->sName, "SON", name, sizeof name);
  // The file must open before the state changes, because entering SR_VIEW_PLAYBACK also switches
  // the system state and the current view.
  if (!T_MMC_bOpenPlaybackFile(TRUE, name)) return false;
  // Kept so that T_VIEW_bCaptureNewData can tell whether a removed card held this recording.
  std::snprintf(s_acPlaybackName, sizeof s_acPlaybackName, "%.49s", name);
  T_VIEW_vSetSRViewState(SR_VIEW_PLAYBACK);
  return true;
}

// The arrow of the move shows highlighted in a frame of its own.
void Highlight(THUMBNAIL_SCROLL_STATE e) {
  // Composes a frame at once, before the move is made. The result of the move appears with the
  // redraw that T_VIEW_vHandleKeys signals afterwards.
  g_review.scroll.eScrollState = e;
  T_VIEW_vHandleRefreshDisplay();
}

// The result selects the good or the bad key click. The state is read once, so the move after the
// highlighted frame matches the state the key was pressed in.
bool HandleCursor(CURSOR_POSITION eCursor) {
  const SR_VIEW_STATE st = State();
  switch (eCursor) {
    case CURSOR_NORTH:
      if (st != SR_VIEW_THUMBNAILS && st != SR_VIEW_FULLIMAGE) return false;
      Highlight(THUMBNAIL_SCROLL_STATE_UP);
      return st == SR_VIEW_THUMBNAILS ? RotateBack() : StepImage(false);
    case CURSOR_SOUTH:
      if (st != SR_VIEW_THUMBNAILS && st != SR_VIEW_FULLIMAGE) return false;
      Highlight(THUMBNAIL_SCROLL_STATE_DOWN);
      return st == SR_VIEW_THUMBNAILS ? RotateForward() : StepImage(true);
    case CURSOR_EAST:
      if (st == SR_VIEW_PLAYBACK) return T_VIEW_bUpdatePlaybackMode(CURSOR_EAST) != FALSE;
      if (st != SR_VIEW_THUMBNAILS) return false;
      Highlight(THUMBNAIL_SCROLL_STATE_RIGHT);
      return OpenFullImage() || OpenPlayback();
    case CURSOR_WEST:
      if (st == SR_VIEW_PLAYBACK) return T_VIEW_bUpdatePlaybackMode(CURSOR_WEST) != FALSE;
      if (st != SR_VIEW_FULLIMAGE) return false;
      Highlight(THUMBNAIL_SCROLL_STATE_LEFT);
      T_VIEW_vReleaseReviewImage();
      T_VIEW_vSetSRViewState(SR_VIEW_THUMBNAILS);
      return true;
    default:
      return true;  // only the redraw
  }
}

// ---- The hot menu --------------------------------------------------------------------------

const MENU_LIMITS kPingRateLimits[] = {{U_NONE, 1, 11, 1}};

void RegisterAction(MENU_TEXT_TABLE name, const ICON *icon, MENU_PRIORITY prio, M_ACTION_FUNCTION *fn, BOOLEAN bConfirm,
                    LAYER_ID view) {
  U_MENU_bRegisterHotActionMenu(name, icon, prio, fn, bConfirm, M_BASIC, view, SPLIT_FULL_WINDOW);
}

// "Playback Speed" with the choices of a speed list.
void RegisterSpeedItem(U32 u32Speed) {
  // The choices depend on u32Speed, but name and view do not, so a later call replaces the list of
  // the same item.
  const ICON *const *ppIcons = nullptr;
  const U32 *pValues = nullptr;
  U32 n = 0;
  T_VIEW_vPlaybackSpeedChoices(u32Speed, &ppIcons, &pValues, &n);
  U_MENU_bRegisterHotIconSelectorMenu(&REVIEW_Playback_Speed, &quickpane_playspeed_icon, MENU_PLAYBACK_SPEED, CPSM, n,
                                      ppIcons, pValues, M_BASIC, USED_BY_ALL, SPLIT_FULL_WINDOW);
}

// The items of a state, registered (bAdd) or removed.
void MenuItems(SR_VIEW_STATE st, THUMBNAIL_TYPE eType, U32 u32Speed, bool bAdd) {
  // Adding and removing share one set of conditions so that they mirror each other. An item must
  // be removed with the same text and the same view it was registered with.
  const LAYER_ID review = CAPTURE_REVIEW_VIEW_PRIORITY;
  auto remove = [](MENU_TEXT_TABLE name, LAYER_ID view) {
    U_MENU_bUnregisterHotMenuItem(name, view, SPLIT_FULL_WINDOW);
  };
  if (st == SR_VIEW_THUMBNAILS || st == SR_VIEW_FULLIMAGE) {
    if (bAdd) {
      RegisterAction(&REVIEW_Start_Recording, &quickpane_start_rec_icon, MENU_START_RECORDING,
                     T_VIEW_vToggleRecordingState, FALSE, review);
      // The single deletion follows the current entry's type. An empty slot offers neither item,
      // while the two "delete all" items stay.
      if (eType == THUMBNAIL_IMAGE_TYPE)
        RegisterAction(&REVIEW_Delete_Image, &delete_image_icon, MENU_DELETE_IMAGE, T_VIEW_vDeleteCurrentImage, TRUE,
                       review);
      if (eType == THUMBNAIL_RECORDING_TYPE)
        RegisterAction(&REVIEW_Delete_Recording, &delete_image_icon, MENU_DELETE_RECORDING, T_VIEW_vDeleteCurrentImage,
                       TRUE, review);
      RegisterAction(&REVIEW_Delete_All_Images, &delete_image_all_icon, MENU_DELETE_ALL_IMAGES, T_VIEW_vDeleteAllImages,
                     TRUE, review);
      RegisterAction(&REVIEW_Delete_All_Recordings, &delete_image_all_icon, MENU_DELETE_ALL_RECORDINGS,
                     T_VIEW_vDeleteAllRecordings, TRUE, review);
    } else {
      remove(&REVIEW_Start_Recording, review);
      if (eType == THUMBNAIL_IMAGE_TYPE) remove(&REVIEW_Delete_Image, review);
      if (eType == THUMBNAIL_RECORDING_TYPE) remove(&REVIEW_Delete_Recording, review);
      remove(&REVIEW_Delete_All_Images, review);
      remove(&REVIEW_Delete_All_Recordings, review);
    }
  }
  if (st == SR_VIEW_THUMBNAILS || st == SR_VIEW_FULLIMAGE || st == SR_VIEW_RECORDING) {
    if (bAdd) {
      U_MENU_bRegisterHotProgBarMenu(&REVIEW_Pings_Per_Second, &quickpane_ping_rate_icon, MENU_PING_RATE, SRPS,
                                     kPingRateLimits, nullptr, &REVIEW_Auto, nullptr, M_BASIC, review,
                                     SPLIT_FULL_WINDOW);
    } else {
      remove(&REVIEW_Pings_Per_Second, review);
    }
  }
  if (st == SR_VIEW_RECORDING) {
    if (bAdd) {
      // Registered for all views, because the user may leave the review while recording; the stop
      // items for playback do the same, as playback itself switches to another view.
      RegisterAction(&REVIEW_Stop_Recording, &quickpane_stop_rec_icon, MENU_STOP_RECORDING,
                     T_VIEW_vToggleRecordingState, FALSE, USED_BY_ALL);
    } else {
      remove(&REVIEW_Stop_Recording, USED_BY_ALL);
    }
  }
  if (st == SR_VIEW_PLAYBACK) {
    if (bAdd) {
      RegisterAction(&REVIEW_Stop_Playback, &quickpane_stop_playback_icon, MENU_STOP_PLAYBACK, T_VIEW_vStopPlayback,
                     FALSE, USED_BY_ALL);
    } else {
      remove(&REVIEW_Stop_Playback, USED_BY_ALL);
    }
  }
  if (st == SR_VIEW_PLAYBACK) {
    if (bAdd) {
      RegisterSpeedItem(u32Speed);
    } else {
      remove(&REVIEW_Playback_Speed, USED_BY_ALL);
    }
  }
}

// A pending deletion of the thumbnails state (one of the three flags).
void SendDelete(const char *pcName) {
  // The file name is stored inside the message, so a failed send leaves just one block to free.
  // "all images" and "all recordings" travel in the same field as a real name.
  auto *p = NewMessage<MSG_DELETE_IMAGE>(CMD_ID_DELETE_IMAGE);
  std::snprintf(p->FileName, sizeof p->FileName, "%s", pcName);
  if (!SendToCard(p)) H_MEMORY_vFree(p);
}

// Only notes the wish; T_VIEW_vHandleDeletions sends the message and rearranges the slots. All
// three deletions are refused while the current slot is empty, the "delete all" ones too.
void RequestDeletion(std::atomic<bool> &bFlag) {
  const SR_VIEW_STATE st = State();
  if ((st != SR_VIEW_THUMBNAILS && st != SR_VIEW_FULLIMAGE) || !Holds(Current())) {
    Click(false);
    return;
  }
  bFlag = true;
  Click(true);
  if (st == SR_VIEW_FULLIMAGE) T_VIEW_vSetSRViewState(SR_VIEW_THUMBNAILS);
}

}  // namespace

// ---- For the compositor ----------------------------------------------------------------------

void T_VIEW_vCaptureInit(void) {
  for (int slot = 0; slot < 2; ++slot)
    H_DATABASE_bRegisterForDataWithConditions(kCardIds[slot], M_VIEW, TRUE, FALSE, FALSE);
  // Not just for tests: this call links the slots and sets the starting state, so it must come
  // before any use of Current().
  T_VIEW_vCaptureResetForTest();
  T_VIEW_vRecPlayInit();
}

// Runs for each CMD_ID_RUN_SYSTEM message, not just the first. The defaults are written before the
// menu and the key handling that depend on them.
void T_VIEW_vCaptureRunSystem(void) {
  H_DATABASE_bUpdateEverythingU32(SCSC, 0, P_DEFAULT_SETTING, D_UNKNOWN, REVIEW_Screen_Snapshot, DB_TIMEOUT_NEVER);
  H_DATABASE_bRegisterForDataWithConditions(SCSC, M_VIEW, TRUE, FALSE, TRUE);
  H_DATABASE_bUpdateEverythingBoolean(SVCR, TRUE, P_DEFAULT_SETTING, D_UNKNOWN, REVIEW_View_Name, DB_TIMEOUT_NEVER);
  U_VIEW_bRegisterLayer(T_VIEW_vDrawCaptureReviewView, CAPTURE_REVIEW_VIEW_PRIORITY, USED_BY_NONE, 0, SVCR, TRUE,
                        nullptr, nullptr, nullptr);
  static const MENU_TEXT_TABLE kChoices[] = {&REVIEW_Off, &REVIEW_On};
  // Paired by index with kChoices: "Off" stores 0 and "On" stores 2.
  static const U32 kValues[] = {0, SCSC_ON};
  U_MENU_bRegisterMainSelectorMenu(&REVIEW_Screen_Snapshot, &Startup_Tab_Accessories, MENU_SCREEN_CAPTURE, SCSC, 2,
                                   kChoices, kValues, M_BASIC);
  U_MENU_bRegisterQuickpaneMenu(CAPTURE_REVIEW_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
  T_VIEW_vUpdateSnapshotMenu();
  // The stored setting is applied directly, so MARK is taken over at once when snapshots were
  // already on.
  U32 u32Scsc = 0;
  H_DATABASE_bFetchU32(SCSC, &u32Scsc, nullptr, nullptr);
  Updated_SCSC(u32Scsc);
}

void T_VIEW_vCaptureResetDefaults(void) {
  H_DATABASE_bUpdateValueU32(SCSC, 0, P_NORMAL);
  // Gives MARK back immediately. When the database change is reported later, the key is no longer
  // held and nothing more happens.
  Updated_SCSC(0);
  H_DATABASE_bUpdateValueBoolean(SVCR, TRUE, P_NORMAL);
  T_VIEW_vSetSRViewState(SR_VIEW_THUMBNAILS);
}

// TRUE means the item was dealt with here; on FALSE the compositor offers it to the layer
// settings, apart from CVEW, which it handles itself.
BOOLEAN T_VIEW_bCaptureNewData(FOURCHARID id, DB_DATA_TYPE dbValue, BOOLEAN bValid) {
  if (id == SCSC) {
    Updated_SCSC(dbValue.u32Val);
    return TRUE;
  }
  if (id == CVEW) {
    UpdatedView(dbValue.s32Val);
    return FALSE;  // the compositor follows it too
  }
  for (int slot = 0; slot < 2; ++slot) {
    if (id != kCardIds[slot]) continue;
    // A change of either card makes the list start again from its first entry.
    g_review.bInitialThumbNailSearch = true;
    if (bValid && dbValue.u32Val == FALSE) {
      // The card of the recording or of the playback has gone.
      const SR_VIEW_STATE st = State();
      const char *root = "/mnt/mmc";
      // The root is 8 characters long, so the character at index 8 is the slot digit:
      // "/mnt/mmc1/..." matches slot 1 and not slot 0.
      const bool bPlayingFrom = std::strncmp(s_acPlaybackName, root, std::strlen(root)) == 0 &&
                                s_acPlaybackName[std::strlen(root)] == '0' + slot;
      // Only the card in use ends the activity; removing the other one leaves the recording or
      // playback running. Going through the state setter also clears CSRE or restores the system
      // state.
      if ((st == SR_VIEW_RECORDING && T_VIEW_u8RecordingDevice() == slot) || (st == SR_VIEW_PLAYBACK && bPlayingFrom))
        T_VIEW_vSetSRViewState(SR_VIEW_THUMBNAILS);
    }
    return TRUE;
  }
  return T_VIEW_bRecPlayNewData(id, dbValue, bValid);
}

// Capture keys give their own click further down, and the cursor key clicks by the result of its
// move. A redraw is signalled either way.
void T_VIEW_vHandleKeys(const MSG_KEY_CHANGE *pMsg) {
  if (pMsg->key == KEY_BIT_MARK || pMsg->key == KEY_BIT_SOFT_KEY_1) {
    HandleCaptureKey(pMsg->key);
    return;
  }
  if (pMsg->key == KEY_BIT_CURSOR) Click(HandleCursor(pMsg->cursor));
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

BOOLEAN T_VIEW_bCaptureOverdue(void) {
  // Called after each frozen frame. While a save is outstanding the count rises, and the 60th call
  // returns TRUE: 60 frames of 500 ms are about 30 seconds. A reported save ends the counting.
  if (g_review.bOkToCapture.load()) return FALSE;
  if (++g_review.u32FrozenFrames < kOverdueFrames) return FALSE;
  log_me("T_VIEW: the card task has not saved the snapshot after %u frozen frames; the screen goes on",
         static_cast<unsigned>(g_review.u32FrozenFrames));
  return TRUE;
}

// Leaves bOkToCapture alone; the save reports set that.
void T_VIEW_vCaptureReported(void) { g_review.u32FrozenFrames = 0; }

void T_VIEW_vScreenCapture(void) {
  // Unlike the key path, this tests neither the snapshot setting nor a running recording.
  Capture();
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_VIEW_vReleaseReviewImage(void) {
  // The exchange lets one caller alone return the page, even if two arrive together. Pending loads
  // are outdated before the page goes back, as it may then be handed out for another frame. The
  // header is kept for the next image.
  BITMAP *p = g_review.pFileImage.exchange(nullptr);
  if (p == nullptr) return;
  ++g_review.u32LatestRequestID;  // a load still waiting for the card task is dropped
  T_VIEW_vReturnDisplayPage(p->pBuffer);
}

// ---- The slots --------------------------------------------------------------------------------

void T_VIEW_vRequestThumbnailLoad(THUMBNAIL_HEADER_TYPE *pSlot) {
  if (!Holds(pSlot)) return;
  // The load finishes later on the card task, so what the slot still shows of its former entry is
  // cleared first.
  pSlot->bWrongSizeThumbnail = FALSE;
  pSlot->u32CardSizeKB = 0;
  pSlot->u32CardAvailableKB = 0;
  CMD_ID cmd;
  if (pSlot->eType == THUMBNAIL_RECORDING_TYPE) {
    pSlot->recording->bWaypointValid = FALSE;
    pSlot->recording->u32NumberOfPings = 0;
    pSlot->recording->RecordingStartWaypoint.sName[0] = '\0';
    cmd = CMD_ID_LOAD_RECORDING;
  } else {
    pSlot->snapshot->header.WaypointValid = FALSE;
    // The picture is blanked to the page colour; otherwise the old thumbnail would appear under
    // the new name until the load is done.
    for (COLOR &c : pSlot->snapshot->ImageData) c = gCOLOR_pcolColorTable[COLOR_PAGE];
    cmd = CMD_ID_LOAD_THUMBNAIL;
  }
  auto *p = NewMessage<MSG_LOAD_THUMBNAIL>(cmd);
  // A copy, because the slot's own name can change by scrolling before the card task reads the
  // message.
  p->pFilename = U_UTILS_strdup(pSlot->sName);
  // The slots are static, so this address remains valid however the current, next and last
  // pointers are exchanged meanwhile.
  p->pThumbnailDestination = pSlot;
  if (!SendToCard(p)) {
    H_MEMORY_vFree(p->pFilename);
    H_MEMORY_vFree(p);
  }
}

// Two events fill the slots: a finished save puts the newest entry of its type on top, and a
// pending initial search puts the first list entry there.
void T_VIEW_vFillSlots(BITMAP *pBitmap) {
  char name[64];
  U32 pos = 0;
  // Taken and cleared in one step, so a report from the card task's thread arriving just after is
  // kept for the next call.
  const U32 latest = g_review.eLatestThumbNailType.exchange(THUMBNAIL_NONE);
  if (latest != THUMBNAIL_NONE) {
    const THUMBNAIL_TYPE t = T_MMC_eFindLatestThumbnail(name, static_cast<THUMBNAIL_TYPE>(latest), &pos);
    if (t != THUMBNAIL_NONE) {
      Put(Current(), t, name);
      g_review.scroll.u32TopThumbNailPosition = pos;
      T_VIEW_vRequestThumbnailLoad(Current());
      FillMiddleAndBottom();
      g_review.ePreviousThumbNail = Before(Current());
      g_review.bInitialThumbNailSearch = false;
    } else {
      // If the saved entry cannot be found, the block below starts from the first entry in the
      // same call.
      g_review.bInitialThumbNailSearch = true;
    }
    T_VIEW_vUpdateSnapshotMenu();
  }
  if (g_review.bInitialThumbNailSearch.load()) {
    const THUMBNAIL_TYPE t = T_MMC_eFindFirstThumbNail(name, &pos);
    if (t != THUMBNAIL_NONE) {
      Put(Current(), t, name);
      g_review.scroll.u32TopThumbNailPosition = pos;
      T_VIEW_vRequestThumbnailLoad(Current());
      g_review.bInitialThumbNailSearch = false;
      FillMiddleAndBottom();
    } else {
      // The search flag stays set while the list is empty, so each call looks again and the slots
      // fill as soon as an entry exists.
      T_VIEW_vDrawEmptyListMessage(pBitmap);
      for (Slot &slot : s_slots) Empty(&slot.header);
      g_review.scroll.u32TopThumbNailPosition = 0;
    }
    g_review.ePreviousThumbNail = THUMBNAIL_NONE;
    T_VIEW_vUpdateSnapshotMenu();
  }
  if (Current()->eType == THUMBNAIL_RECORDING_TYPE) T_VIEW_vUpdateRecThumbParameters(Current()->recording);
}

void T_VIEW_vHandleDeletions(BITMAP *pBitmap) {
  // The slots are emptied at once, without waiting for the card task. This also makes a single
  // deletion pending at the same time fall away, since the current slot no longer holds anything.
  if (g_review.bDeleteAllImages.exchange(false)) {
    for (Slot &slot : s_slots) Empty(&slot.header);
    SendDelete("all images");
  }
  if (g_review.bDeleteAllRecordings.exchange(false)) {
    for (Slot &slot : s_slots) Empty(&slot.header);
    SendDelete("all recordings");
  }
  if (g_review.bDeleteCurrentImage.exchange(false) && Holds(Current())) {
    // Sent while the name is still in the slot; the steps below overwrite it.
    SendDelete(Current()->sName);
    THUMBNAIL_SCROLL_INFO &s = g_review.scroll;
    char name[64];
    U32 pos = 0;
    // The next entry moves up and the freed slot is refilled at the bottom. The top position is
    // not changed, because the entry moving up takes the deleted one's place in the list.
    if (Holds(g_review.psNextThumbnail)) {
      THUMBNAIL_HEADER_TYPE *old = g_review.psCurrentThumbnail;
      g_review.psCurrentThumbnail = g_review.psNextThumbnail;
      g_review.psNextThumbnail = g_review.psNextNextThumbnail;
      g_review.psNextNextThumbnail = old;
      // The list still holds the deleted entry until the card task has done.
      s.u32MiddleThumbNailPosition = s.u32BottomThumbNailPosition;
      s.u32BottomThumbNailPosition = FillAfter(g_review.psNextThumbnail, old);
    } else if (const THUMBNAIL_TYPE before = T_MMC_eFindPreviousThumbNail(Current()->sName, name, &pos);
               before != THUMBNAIL_NONE) {
      // The last entry was deleted, so the one before it becomes current.
      Put(Current(), before, name);
      s.u32TopThumbNailPosition = pos;
      g_review.ePreviousThumbNail = Before(Current());
      T_VIEW_vRequestThumbnailLoad(Current());
    } else {
      Empty(Current());
    }
    T_VIEW_vUpdateSnapshotMenu();
  }
  // The message needs both conditions: three empty slots and a deletion already reported by the
  // card task.
  bool bEmpty = true;
  for (const Slot &slot : s_slots) bEmpty = bEmpty && slot.header.eType == THUMBNAIL_NONE;
  if (bEmpty && g_review.bAllDeleted.load()) T_VIEW_vDrawEmptyListMessage(pBitmap);
}

void T_VIEW_vUpdateSnapshotMenu(void) {
  // The lock spans comparing, removing and registering; two callers interleaving could otherwise
  // leave the items of two states in the menu.
  std::lock_guard<std::mutex> g(s_menuLock);
  SR_VIEW_STATE st = State();
  // The first call moves the state machine from its initial state to the thumbnails.
  if (st == SR_VIEW_INIT) {
    st = SR_VIEW_THUMBNAILS;
    g_review.eSRViewState = SR_VIEW_THUMBNAILS;
  }
  const THUMBNAIL_TYPE eType = Current() != nullptr ? Current()->eType : THUMBNAIL_NONE;
  const U32 u32Speed = T_VIEW_u32PlaybackSpeedMenu();
  // Nothing is registered again while state and type are unchanged. A new speed matters only in
  // playback, where the speed item gets another list.
  if (s_bMenuRegistered && st == s_eMenuState && eType == s_eMenuType) {
    if (st == SR_VIEW_PLAYBACK && u32Speed != s_u32MenuSpeed) {
      s_u32MenuSpeed = u32Speed;
      RegisterSpeedItem(u32Speed);  // the same item again, with the new list
    }
    return;
  }
  // The old items go out by their recorded state and type before the new ones come in.
  if (s_bMenuRegistered) MenuItems(s_eMenuState, s_eMenuType, s_u32MenuSpeed, false);
  MenuItems(st, eType, u32Speed, true);
  s_bMenuRegistered = true;
  s_eMenuState = st;
  s_eMenuType = eType;
  s_u32MenuSpeed = u32Speed;
}

void T_VIEW_vCaptureResetForTest(void) {
  for (int i = 0; i < 3; ++i) {
    // The fresh Slot clears its header, so the two pointers have to be linked after this
    // assignment.
    s_slots[i] = Slot{};
    s_slots[i].header.snapshot = &s_slots[i].data;
    s_slots[i].header.recording = &s_slots[i].recording;
  }
  g_review.psCurrentThumbnail = &s_slots[0].header;
  g_review.psNextThumbnail = &s_slots[1].header;
  g_review.psNextNextThumbnail = &s_slots[2].header;
  g_review.scroll = THUMBNAIL_SCROLL_INFO{};
  g_review.eSRViewState = SR_VIEW_INIT;
  g_review.ePreviousThumbNail = g_review.ePreviousThumbNailImage = g_review.eNextThumbNailImage = THUMBNAIL_NONE;
  // Makes the first T_VIEW_vFillSlots search from the start of the list.
  g_review.bInitialThumbNailSearch = true;
  g_review.eLatestThumbNailType = THUMBNAIL_NONE;
  g_review.bAllDeleted = g_review.bDeleteCurrentImage = g_review.bDeleteAllImages = g_review.bDeleteAllRecordings =
      false;
  g_review.pFileImage = nullptr;
  g_review.bOkToCapture = true;
  g_review.u32FrozenFrames = 0;
  s_bMarkHeld = s_bCursorHeld = false;
  s_acPlaybackName[0] = '\0';
  s_bMenuRegistered = false;
  s_eMenuState = SR_VIEW_INIT;
  s_eMenuType = THUMBNAIL_NONE;
  s_u32MenuSpeed = 0;
  T_VIEW_vRecPlayResetForTest();
}

// ---- The card task's reports (its thread) ------------------------------------------------------

void T_VIEW_vSnapshotSaveComplete(void) {
  // The list search is left to T_VIEW_vFillSlots; this thread just leaves word of what was saved
  // and permits the next capture.
  g_review.eLatestThumbNailType = THUMBNAIL_IMAGE_TYPE;
  g_review.bOkToCapture = true;
}

void T_VIEW_vRecordingSaveComplete(void) {
  g_review.eLatestThumbNailType = THUMBNAIL_RECORDING_TYPE;
  g_review.bOkToCapture = true;
}

void T_VIEW_vDeleteComplete(void) { g_review.bAllDeleted = true; }

void T_VIEW_vDeleteAllComplete(void) {
  // Unlike a single deletion, this starts a new search: the slots were all emptied, though entries
  // of the other kind may remain in the list.
  g_review.bAllDeleted = true;
  g_review.bInitialThumbNailSearch = true;
}

// ---- Requests of other tasks -------------------------------------------------------------------

BOOLEAN T_VIEW_bRequestSnapshotImage(BITMAP **ppBitmap, const char *sName, SEMA sema) {
  // A null *ppBitmap is filled with a bitmap on a free display page. It stays with the caller even
  // when the request then fails. The request number is shared with the review image, so a request
  // from either side outdates an earlier one from the other.
  if (ppBitmap == nullptr || sName == nullptr) return FALSE;
  if (*ppBitmap == nullptr) {
    *ppBitmap = T_VIEW_pCreateXMWeatherImageBitmap();
    if (*ppBitmap == nullptr) return FALSE;
  }
  G_BMP_vSet(*ppBitmap, gCOLOR_pcolColorTable[COLOR_PAGE]);
  // Nothing sent means nobody will signal sema: the caller must not wait.
  return RequestImage(*ppBitmap, sName, sema) ? TRUE : FALSE;
}

// ---- The state machine and the menu actions -----------------------------------------------------

SR_VIEW_STATE T_VIEW_eGetSRViewState(void) { return State(); }

// Performs the entry and exit actions, then stores the state and rebuilds the menu. Asking for the
// present state does nothing, so no action is repeated.
void T_VIEW_vSetSRViewState(SR_VIEW_STATE eNewViewState) {
  const SR_VIEW_STATE cur = State();
  if (eNewViewState == cur) return;
  if (eNewViewState == SR_VIEW_RECORDING) {
    H_DATABASE_bUpdateValueBoolean(CSRE, TRUE, P_NORMAL);
    H_DATABASE_bUpdateValueU32(CPSP, PLAYBACK_MODE_RECORD, P_NORMAL);
  }
  if (cur == SR_VIEW_RECORDING) {
    BOOLEAN b = FALSE;
    // Written only if still TRUE, so a recording that was already switched off through CSRE is not
    // reported as a change again.
    if (H_DATABASE_bFetchBoolean(CSRE, &b, nullptr, nullptr) && b)
      H_DATABASE_bUpdateValueBoolean(CSRE, FALSE, P_NORMAL);
  }
  if (eNewViewState == SR_VIEW_PLAYBACK) {
    U32 u32Value = 0;
    if (H_DATABASE_bFetchU32(SSPS, &u32Value, nullptr, nullptr))
      H_DATABASE_bUpdateEverythingU32(SSQS, u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    // The running state must be fetched before the next write replaces it with STATE_PLAYBACK, or
    // leaving playback would have nothing to return to. If the fetch fails, the value saved
    // earlier is kept.
    U32 u32State = STATE_NORMAL_RUN;
    if (H_DATABASE_bFetchU32(CCST, &u32State, nullptr, nullptr))
      s_eStateBeforePlayback = static_cast<SYSTEM_STATE>(u32State);
    H_DATABASE_bUpdateValueU32(CCST, STATE_PLAYBACK, P_NORMAL);
    H_DATABASE_bUpdateValueU32(CPSP, PLAYBACK_MODE_FORWARD, P_NORMAL);
    // Playback time starts at the recording's start waypoint, or at 0 without a current slot.
    const THUMBNAIL_HEADER_TYPE *p = Current();
    H_DATABASE_bUpdateEverythingU32(CRST, p != nullptr ? p->recording->RecordingStartWaypoint.u32DateTime : 0, P_NORMAL,
                                    D_DATETIME, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateValueS32(CVEW, CHART_PLUS_SIDESCAN_VIEW_PRIORITY, P_NORMAL);
  } else if (cur == SR_VIEW_PLAYBACK) {
    // Restores what entering playback changed: the saved system state and the review view in place
    // of the chart and sidescan view.
    H_DATABASE_bUpdateValueU32(CCST, s_eStateBeforePlayback, P_NORMAL);
    H_DATABASE_bUpdateValueS32(CVEW, CAPTURE_REVIEW_VIEW_PRIORITY, P_NORMAL);
  }
  // Recording and playback begin with cleared figures; entering the thumbnails or the full image
  // sets the playback mode to stop instead.
  if (eNewViewState == SR_VIEW_RECORDING || eNewViewState == SR_VIEW_PLAYBACK) {
    T_VIEW_vClearRecordingFigures();
  } else {
    H_DATABASE_bUpdateValueU32(CPSP, PLAYBACK_MODE_STOP, P_NORMAL);
  }
  // Stored before the menu update, which reads the state again to choose its items.
  g_review.eSRViewState = eNewViewState;
  T_VIEW_vUpdateSnapshotMenu();
}

void T_VIEW_vDeleteCurrentImage(void) { RequestDeletion(g_review.bDeleteCurrentImage); }
void T_VIEW_vDeleteAllImages(void) { RequestDeletion(g_review.bDeleteAllImages); }
void T_VIEW_vDeleteAllRecordings(void) { RequestDeletion(g_review.bDeleteAllRecordings); }

// Recording can start from the thumbnails or the full image. During playback the call has no
// effect and gives no click.
void T_VIEW_vToggleRecordingState(void) {
  const SR_VIEW_STATE st = State();
  if (st == SR_VIEW_THUMBNAILS || st == SR_VIEW_FULLIMAGE) {
    T_VIEW_vSetSRViewState(SR_VIEW_RECORDING);
  } else if (st == SR_VIEW_RECORDING) {
    T_VIEW_vSetSRViewState(SR_VIEW_THUMBNAILS);
    Click(true);
  }
}

void T_VIEW_vStopPlayback(void) {
  if (State() != SR_VIEW_PLAYBACK) {
    Click(false);
    return;
  }
  // With the review already on screen the state change is enough, and the good click is given
  // here.
  if (U_VIEW_eCurrentView() == CAPTURE_REVIEW_VIEW_PRIORITY) {
    T_VIEW_vSetSRViewState(SR_VIEW_THUMBNAILS);
    Click(true);
    return;
  }
  // Another view is on screen with the hot menu open: EXIT closes the menu.
  U32 u32Menu = 0;
  BOOLEAN bValid = FALSE;
  if (H_DATABASE_bFetchU32(FCID("TMNU"), &u32Menu, &bValid, nullptr) && bValid) {
    auto *p = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvMalloc(sizeof(MSG_KEY_CHANGE)));
    *p = MSG_KEY_CHANGE{};
    p->header.Cmd = CMD_ID_KEY_CHANGE;
    p->key = KEY_BIT_EXIT;
    p->state = KEY_DOWN;
    p->count = 0;
    p->cursor = CURSOR_ILLEGAL;
    // If the menu task does not take the message, it still belongs here and is freed.
    if (L_MBOX_Send(static_cast<MBOX>(u32Menu), &p->header.msghdr, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(p);
  }
  // Also puts the review view back on screen, since leaving SR_VIEW_PLAYBACK writes CVEW.
  T_VIEW_vSetSRViewState(SR_VIEW_THUMBNAILS);
}
