// Shared by the view task's screen capture, capture review view and recording
// and playback displays (t_view_capture.cpp, t_view_review.cpp,
// t_view_recplay.cpp) and the compositor that dispatches to them.
#pragma once

#include <atomic>

#include "card/t_mmc_snapshot.h"
#include "gfx_assets/g_fonts.h"
#include "keyboard/u_keyboard.h"
#include "view/t_view.h"

// ---- The review's slots -----------------------------------------------------------------

// Which arrow the next frame draws highlighted (3 left, 4 right).
typedef enum tag_THUMBNAIL_SCROLL_STATE : U32 {
  THUMBNAIL_SCROLL_STATE_NONE = 0,
  THUMBNAIL_SCROLL_STATE_UP = 1,
  THUMBNAIL_SCROLL_STATE_DOWN = 2,
  THUMBNAIL_SCROLL_STATE_LEFT = 3,
  THUMBNAIL_SCROLL_STATE_RIGHT = 4,
} THUMBNAIL_SCROLL_STATE;

typedef struct tag_THUMBNAIL_SCROLL_INFO {
  U32 u32TopThumbNailPosition;  // 1-based positions in the card task's list
  U32 u32BottomThumbNailPosition;
  U32 u32MiddleThumbNailPosition;
  U32 nThumbNailsDisplayed;
  THUMBNAIL_SCROLL_STATE eScrollState;
} THUMBNAIL_SCROLL_INFO;

// The review state the view task's modules share. The card and menu tasks
// touch only the atomics.
struct T_VIEW_REVIEW_STATE {
  std::atomic<U32> eSRViewState{SR_VIEW_INIT};
  THUMBNAIL_HEADER_TYPE *psCurrentThumbnail = nullptr;   // the top slot: the entry the keys act on
  THUMBNAIL_HEADER_TYPE *psNextThumbnail = nullptr;      // the middle slot
  THUMBNAIL_HEADER_TYPE *psNextNextThumbnail = nullptr;  // the bottom slot
  THUMBNAIL_SCROLL_INFO scroll{};
  THUMBNAIL_TYPE ePreviousThumbNail = THUMBNAIL_NONE;
  THUMBNAIL_TYPE ePreviousThumbNailImage = THUMBNAIL_NONE;
  THUMBNAIL_TYPE eNextThumbNailImage = THUMBNAIL_NONE;
  std::atomic<bool> bInitialThumbNailSearch{true};
  std::atomic<U32> eLatestThumbNailType{THUMBNAIL_NONE};
  std::atomic<bool> bAllDeleted{false};
  std::atomic<bool> bDeleteCurrentImage{false};
  std::atomic<bool> bDeleteAllImages{false};
  std::atomic<bool> bDeleteAllRecordings{false};
  std::atomic<BITMAP *> pFileImage{nullptr};  // the full image, in a display page
  std::atomic<U32> u32LatestRequestID{0};
  std::atomic<bool> bOkToCapture{true};
  U32 u32FrozenFrames = 0;  // frozen frames waiting for the card task
};
extern T_VIEW_REVIEW_STATE g_review;

// ---- The capture and the review (t_view_capture.cpp) --------------------------------------

// Start: the card items, the recording and playback items and the slots.
void T_VIEW_vCaptureInit(void);
// Every run-system message: 'SCSC', 'SVCR', the review view, its menus.
void T_VIEW_vCaptureRunSystem(void);
// Reset to defaults.
void T_VIEW_vCaptureResetDefaults(void);
// New data of the capture, review, recording and playback ids; FALSE for others.
BOOLEAN T_VIEW_bCaptureNewData(FOURCHARID id, DB_DATA_TYPE dbValue, BOOLEAN bValid);
// Command 37: MARK and SOFT1, and the CURSOR key of the review view.
void T_VIEW_vHandleKeys(const MSG_KEY_CHANGE *pMsg);
// A frozen frame went by without the card task's report (semaphore 80): TRUE
// once it is overdue and the capture has given up.
BOOLEAN T_VIEW_bCaptureOverdue(void);
// The frozen bitmap is the card task's until it reports (semaphore 135).
void T_VIEW_vCaptureReported(void);
// The slots' work at each frame of the thumbnails state.
void T_VIEW_vFillSlots(BITMAP *pBitmap);
// The deletions asked for by the hot menu, at the end of a thumbnails frame.
void T_VIEW_vHandleDeletions(BITMAP *pBitmap);
void T_VIEW_vUpdateSnapshotMenu(void);
void T_VIEW_vRequestThumbnailLoad(THUMBNAIL_HEADER_TYPE *pSlot);
// The view-key task: gives back the full image's page after every key.
void T_VIEW_vReleaseReviewImage(void);
// Back to the start (tests).
void T_VIEW_vCaptureResetForTest(void);

// ---- Drawing the review view (t_view_review.cpp) -------------------------------------------

// Small helpers of the review's and the banners' drawing.
inline COLOR T_VIEW_colorOf(U32 u32Index) { return gCOLOR_pcolColorTable[u32Index]; }
inline S32 T_VIEW_s32TextWidth(const FONT_DEF *pFont, const char *pcText) {
  return static_cast<S32>(G_STRING_u32GetWidth(pFont, reinterpret_cast<const BYTE *>(pcText)));
}

void T_VIEW_vDrawCaptureReviewView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// The empty-list message and the title.
void T_VIEW_vDrawEmptyListMessage(BITMAP *pBitmap);
// The box behind the information text: one row for an image, two otherwise.
void T_VIEW_vDrawImageInfoBox(BITMAP *pBitmap, BOOLEAN bTwoRows);
// Text cell k (0-5): one centred line (cell 0) or two lines.
void T_VIEW_vDrawInfoCell(BITMAP *pBitmap, U32 k, const char *pcTop, const char *pcBottom);
// Cells 1 and 2 of a waypoint when it is valid: time over date, latitude over
// longitude (in the chart datum and position format of the settings).
void T_VIEW_vDrawWaypointCells(BITMAP *pBitmap, const WAYPOINT &w, BOOLEAN bValid);
// One of them: a time (seconds since 1970) over its date; a Mercator position.
void T_VIEW_vDrawTimeCell(BITMAP *pBitmap, U32 k, U32 u32Seconds);
void T_VIEW_vDrawPositionCell(BITMAP *pBitmap, U32 k, const POINT &pt);
// The time ("%d:%02d") anchored at the middle of its colon, baseline y.
void T_VIEW_vDrawAnchoredTime(BITMAP *pBitmap, S32 anchorX, S32 y, const char *pcText);
// Centred on the slot's place: the current slot's lower edge is at y = 315.
constexpr S32 T_VIEW_SLOT_X = 36;
constexpr S32 T_VIEW_SLOT_Y[3] = {315, 148, 14};
constexpr U32 T_VIEW_SLOT_W = 200, T_VIEW_SLOT_H = 120;

// ---- Recording, playback and the banners (t_view_recplay.cpp) ------------------------------

void T_VIEW_vRecPlayInit(void);
// First run-system message: the simulation-message setting and 'CCST'.
void T_VIEW_vRecPlayRunSystem(void);
BOOLEAN T_VIEW_bRecPlayNewData(FOURCHARID id, DB_DATA_TYPE dbValue, BOOLEAN bValid);
// Command 16.
void T_VIEW_vHandleRecPlayStartData(const MSG_PING_VIEW_START *pMsg);
// Semaphore 84: one tick of the banner.
void T_VIEW_vHandleSimTimer(void);
// Entering the recording or playback state: the figures start again.
void T_VIEW_vClearRecordingFigures(void);
// A recording's figures from its header, when its slot becomes current.
void T_VIEW_vUpdateRecThumbParameters(const SONAR_RECORD_THUMB_HEADER *pHeader);
// The figures of a frame of the recording and playback states.
void T_VIEW_vUpdateRecPlayPingData(void);
// Cells 3 to 5 (and 0 to 2 in the recording and playback states).
void T_VIEW_vDrawRecPlayInfoText(BITMAP *pBitmap, const THUMBNAIL_HEADER_TYPE *pSlot);
// The progress panel for the state and the current slot.
void T_VIEW_vDrawProgressBar(BITMAP *pBitmap, const THUMBNAIL_HEADER_TYPE *pSlot);
// The speed list the "Playback Speed" item offers (0-3), and its icons and values.
U32 T_VIEW_u32PlaybackSpeedMenu(void);
void T_VIEW_vPlaybackSpeedChoices(U32 u32List, const ICON *const **pppIcons, const U32 **ppValues, U32 *pu32Count);
// The recording's card slot and whether a card change ends the state.
U8 T_VIEW_u8RecordingDevice(void);
// Which banner phase and texts are up (tests).
BOOLEAN T_VIEW_bBannerVisible(void);
void T_VIEW_vRecPlayResetForTest(void);
