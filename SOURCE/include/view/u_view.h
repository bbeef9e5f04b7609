// Layers: the types every drawing task shares with the view task, the layer
// messages, and the client functions through which any task registers and
// removes its layers and reads the current view.
#pragma once

#include "graphics/g_bitmap.h"
#include "LSVC/l_svc.h"
#include "layer_id.h"
#include "types.h"

// A 22-language text table (one text per language), as the data store keeps them.
typedef const char *const *VIEW_TEXT_TABLE;

// The side of a split view a layer draws. Layers are registered only for
// SPLIT_FULL_WINDOW, SPLIT_LEFT_WINDOW and SPLIT_RIGHT_WINDOW.
typedef enum tag_SPLIT_WINDOW_TYPE : S32 {
  UNKNOWN_SPLIT = -3,
  NO_SPLIT_WINDOW = -2,
  SPLIT_FULL_WINDOW = 1,
  SPLIT_LEFT_WINDOW = 2,
  SPLIT_RIGHT_WINDOW = 3,
  SPLIT_QUICK_WINDOW = 4,  // the quick menu only
} SPLIT_WINDOW_TYPE;

// An inclusive clip rectangle in the target bitmap's coordinates (origin
// bottom-left, y upwards: the top edge is the largest y).
typedef struct tag_WINDOW_LOCATION {
  S32 s32ClipLeft;
  S32 s32ClipTop;
  S32 s32ClipRight;
  S32 s32ClipBottom;
} WINDOW_LOCATION;

// What the view task tells a draw function. One instance, owned by the view
// task, is filled anew before each call: read it, never keep the pointer.
typedef struct tag_WINDOW_SPECIFICATION {
  LAYER_ID currentLayer;             // the view being composed ('CVEW')
  SPLIT_WINDOW_TYPE activeWindow;    // the active side of a split view ('CVAS')
  SPLIT_WINDOW_TYPE drawWindowType;  // the side this call draws
  WINDOW_LOCATION drawWindow;        // where this call may draw
  BOOLEAN bExpedited;                // an expedited frame: take the fast path
  U32 u32User;                       // the user word of the layer's registration
} WINDOW_SPECIFICATION;
typedef WINDOW_SPECIFICATION *WINDOW_SPECIFICATION_POINTER;

// A layer's draw function, called in the view task's thread. It draws only
// inside drawWindow and returns early once T_VIEW_bViewUpdateCancelled() is TRUE.
typedef void DRAW_FUNCTION(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);

// One registered layer, or one side of a split view. The list and its items
// belong to the view task; other tasks read them only under lock 16.
typedef struct tag_LAYER_ITEM {
  LAYER_ID layer;       // identity and sort key
  LAYER_ID where_used;  // USED_BY_NONE: selectable view; a view: its overlay; USED_BY_ALL
  DRAW_FUNCTION *pDrawFunction;
  FOURCHARID fcidDisplay;           // the item saying whether the layer is shown; 0 = always
  BOOLEAN bDefault;                 // that item's default
  BOOLEAN bCurrentDisplayMode;      // the layer's visibility now
  VIEW_TEXT_TABLE pString;          // the display item's text: the view's menu name
  VIEW_TEXT_TABLE pPlaybackString;  // banner texts of this view by system state
  VIEW_TEXT_TABLE pSimString;
  VIEW_TEXT_TABLE pPOSString;
  U32 user;                       // passed back in u32User
  struct tag_LAYER_ITEM *next;    // the next layer of the list
  struct tag_LAYER_ITEM *pSplit;  // the next side of the same layer
  FOURCHARID fcidSplitControl;    // the split position item (percent); 0 = full window
  S32 s32SplitPercentage;         // its value; 0 until fetched
  SPLIT_WINDOW_TYPE eSplit;       // the side this item draws
} LAYER_ITEM;

// Command 13 to the view task. flag is written by the view task: TRUE when the
// registration was accepted.
typedef struct tag_MSG_REGISTER_LAYER {
  GENERIC_MESSAGE header;
  LAYER_ID layer;
  LAYER_ID where_used;
  DRAW_FUNCTION *pDrawFunction;
  FOURCHARID fcidDisplayFlag;
  BOOLEAN bDisplay;  // the display item's default
  U32 user;
  VIEW_TEXT_TABLE pPlaybackString;
  VIEW_TEXT_TABLE pSimString;
  VIEW_TEXT_TABLE pPOSString;
  SPLIT_WINDOW_TYPE eLocation;
  FOURCHARID fcidSplitControl;
  BOOLEAN flag;
} MSG_REGISTER_LAYER;

// Command 14 to the view task. flag: TRUE when something was removed.
typedef struct tag_MSG_UNREGISTER_LAYER {
  GENERIC_MESSAGE header;
  LAYER_ID layer;
  SPLIT_WINDOW_TYPE eLocation;
  BOOLEAN flag;
} MSG_UNREGISTER_LAYER;

// Command 135 to the view task: make this view current.
typedef struct tag_MSG_SET_VIEW {
  GENERIC_MESSAGE header;
  LAYER_ID layer;
} MSG_SET_VIEW;

// ---- Client functions, callable from any task ---------------------------------
// Each sends its request to the view task's mailbox ('TVUE') and returns TRUE,
// or FALSE without sending while the view task has not published it. The
// result says only that the request was sent.

BOOLEAN U_VIEW_bRegisterLayer(DRAW_FUNCTION *pfnDraw, LAYER_ID layer, LAYER_ID layerWhereUsed, U32 u32User,
                              FOURCHARID fcidControl, BOOLEAN bDefaultState, VIEW_TEXT_TABLE pPlaybackString,
                              VIEW_TEXT_TABLE pSimString, VIEW_TEXT_TABLE pPOSString);
// One side of a split view: a split view is registered by two calls, one for
// each side, with the same layer, fcidControl and fcidSplitControl.
BOOLEAN U_VIEW_bRegisterLayerSplit(DRAW_FUNCTION *pfnDraw, LAYER_ID layer, LAYER_ID layerWhereUsed, U32 u32User,
                                   FOURCHARID fcidControl, BOOLEAN bDefaultState, VIEW_TEXT_TABLE pPlaybackString,
                                   VIEW_TEXT_TABLE pSimString, VIEW_TEXT_TABLE pPOSString, SPLIT_WINDOW_TYPE eLocation,
                                   FOURCHARID fcidSplitControl);
// Removes a full-window layer; the sides of a split view are not touched.
BOOLEAN U_VIEW_bUnRegisterLayer(LAYER_ID layer);
BOOLEAN U_VIEW_bUnRegisterLayerSplit(LAYER_ID layer, SPLIT_WINDOW_TYPE eLocation);

// 'CVEW', or NO_VIEW_PRIORITY when it cannot be read. Reads the data store only.
LAYER_ID U_VIEW_eCurrentView(void);
// 'CVAS', or NO_SPLIT_WINDOW when it cannot be read. Reads the data store only.
SPLIT_WINDOW_TYPE U_VIEW_eCurrentSplit(void);
