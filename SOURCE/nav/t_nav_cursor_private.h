// The chart cursor's state shared by the cursor, the navigation keys, the
// marks, the target and grid and the data-store reactions, and the pane
// questions they ask. Everything runs in the navigation task unless a comment
// says otherwise.
#pragma once

#include <atomic>

#include "card/t_mmc_snapshot.h"
#include "nav/t_nav_overlay.h"
#include "t_nav_private.h"

namespace navtask {

// ---- The cursor -------------------------------------------------------------------------------

// The snapshot shown beside the cursor waypoint (null: none), and whether its
// layer still has to be registered by the next chart drawing. Written by every
// caller of the cursor functions in its own thread; single pointers.
extern std::atomic<THUMBNAIL_HEADER_TYPE *> s_pSnapshotThumbnailPreview;
extern std::atomic<BOOLEAN> s_bRegisterThumbnailLayer;
// A snapshot picture fills the screen.
extern std::atomic<BOOLEAN> s_bSnapshotPreviewImage;
// The chart pane's geometry at its last drawing with the cursor on, where the
// thumbnail is placed (view task only).
extern NAV_VIEW_INFO s_SnapshotNVI;
// Set by the information page when it switches to the pilot-book view: the
// next change of view keeps the cursor on.
extern std::atomic<BOOLEAN> s_bOpenPilotBook;

// 'ICLT', 'ICLN' and the degrees 'ICTD', 'ICND' (in the map datum) of pt.
void vPublishCursor(POINT pt);
// "Set Map Offset" or "Clear Map Offset" as the offset now stands; both away.
void vRegisterMapOffsetItem(void);
void vRemoveMapOffsetItems(void);
// The snapshot preview's layer goes and the preview is forgotten.
void vCloseSnapshotPreview(void);
// The current pane: the view, and the side (full for the chart view).
void vCurrentPane(LAYER_ID *peView, SPLIT_WINDOW_TYPE *peSplit);

// ---- The keys ---------------------------------------------------------------------------------

extern BOOLEAN s_bKeysRegistered;
extern U32 s_nSnapCount;
extern POINT s_ptLastSnap;

// ---- The panes and menus of the chart panes (the navigation menus') -------------------------

// The twelve panes that carry "Cursor To" and the aerial-photo slider.
constexpr U32 NAV_CHART_VIEW_COUNT = 12;
extern const VIEW_AND_SPLIT s_aChartViews[NAV_CHART_VIEW_COUNT];
// The AIS menus are up (written by the NMEA task).
extern std::atomic<BOOLEAN> s_bAISMenusRegistered;
// The chart items of the chart cards and the map offset, by chart set: the
// standard set takes the card items away and offers the map offset; the
// lake-chart set offers the cards' layers and lake list, and no map offset.
void vStandardChartCardMenus(void);
void vLakeChartCardMenus(void);

// Every state of this header, and of the data-store reactions, back to
// program start (tests).
void vResetCursorState(void);
void vResetNewDataState(void);

}  // namespace navtask
