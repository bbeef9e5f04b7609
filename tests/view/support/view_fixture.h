// Shared by the view tests: an empty data store in a data directory of its own,
// the view task's state driven from the test's thread, a display of four pages
// in memory that records every frame shown, a clock the test sets, and test
// layers that fill their window with the colour of their user word.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <vector>

#include "graphics/g_bitmap.h"
#include "graphics/g_box.h"
#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "t_viewkey.h"
#include "keyboard/u_keyboard.h"
#include "temp_dir.h"

namespace viewtest {

constexpr size_t kPagePixels = G_SCREEN_WIDTH * G_SCREEN_HEIGHT;
constexpr COLOR kRed = 0xF800, kBlue = 0x001F, kGreen = 0x07E0, kYellow = 0xFFE0;
constexpr COLOR kGrey = 0xA514, kWhite = 0xFFFF, kBlack = 0x0000;

// One draw call as the layer saw it.
struct DrawCall {
  LAYER_ID layer;  // from the user word's high half
  WINDOW_SPECIFICATION spec;
};

// The user word of a test layer: its layer id and its colour.
constexpr U32 User(LAYER_ID layer, COLOR color) { return (static_cast<U32>(layer) << 16) | color; }

inline std::vector<DrawCall> g_calls;
// Called at the start of every test-layer draw (for requests "from another task" during a frame).
inline void (*g_pfnDuringDraw)(const DrawCall &) = nullptr;

// Fills the window it may draw into with its colour.
inline void FillLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pSpec) {
  const DrawCall call{static_cast<LAYER_ID>(pSpec->u32User >> 16), *pSpec};
  g_calls.push_back(call);
  if (g_pfnDuringDraw != nullptr) g_pfnDuringDraw(call);
  const WINDOW_LOCATION &w = pSpec->drawWindow;
  if (w.s32ClipRight < w.s32ClipLeft || w.s32ClipTop < w.s32ClipBottom) return;
  POINT at{w.s32ClipLeft, w.s32ClipBottom};
  G_BOX_vDrawFilled(pBitmap, static_cast<COLOR>(pSpec->u32User & 0xFFFF), &at,
                    static_cast<U32>(w.s32ClipRight - w.s32ClipLeft + 1),
                    static_cast<U32>(w.s32ClipTop - w.s32ClipBottom + 1));
}

// Draws a 10 x 10 box of its colour at the window's lower-left corner: an overlay.
inline void SmallBoxLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pSpec) {
  const DrawCall call{static_cast<LAYER_ID>(pSpec->u32User >> 16), *pSpec};
  g_calls.push_back(call);
  if (g_pfnDuringDraw != nullptr) g_pfnDuringDraw(call);
  POINT at{pSpec->drawWindow.s32ClipLeft, pSpec->drawWindow.s32ClipBottom};
  G_BOX_vDrawFilled(pBitmap, static_cast<COLOR>(pSpec->u32User & 0xFFFF), &at, 10, 10);
}

// A message for the view-key task in the key-change layout (key down once); the
// commands without a key use the same layout.
inline GENERIC_MESSAGE *NewKeyMessage(CMD_ID cmd, U32 key = 0) {
  struct KeyMsg {
    GENERIC_MESSAGE header;
    U32 key, state, count, cursor, flag;
  };
  auto *pMsg = static_cast<KeyMsg *>(H_MEMORY_pvMalloc(sizeof(KeyMsg)));
  *pMsg = KeyMsg{};
  pMsg->header.Cmd = cmd;
  pMsg->key = key;
  pMsg->state = 2;
  pMsg->count = 1;
  return &pMsg->header;
}

// ---- The display in memory ----------------------------------------------------------

struct Frame {
  std::vector<COLOR> pixels;  // memory order: row 0 is the top line
  COLOR At(int x, int yUp) const { return pixels[static_cast<size_t>(479 - yUp) * 800 + x]; }
};

inline std::array<std::vector<U32>, 4> g_pages;
inline std::array<bool, 4> g_idle;
inline int g_shownPage = -1;
inline std::vector<Frame> g_frames;
inline int g_unseen = 0;
inline COLOR g_dumpColor = kYellow;  // the screen a freeze captures

inline int PageOf(const U32 *p) {
  for (int i = 0; i < 4; ++i)
    if (g_pages[i].data() == p) return i;
  return -1;
}
inline U32 *GetPage() {
  for (int i = 0; i < 4; ++i) {
    if (g_idle[i]) {
      g_idle[i] = false;
      return g_pages[i].data();
    }
  }
  return nullptr;
}
inline void FreePage(U32 *p) {
  ++g_unseen;
  const int i = PageOf(p);
  if (i >= 0) g_idle[i] = true;
}
inline void ShowPage(BITMAP *pBitmap) {
  const int i = PageOf(pBitmap->pBuffer);
  ASSERT_GE(i, 0) << "only display pages are shown";
  const auto *px = reinterpret_cast<const COLOR *>(pBitmap->pBuffer);
  g_frames.push_back(Frame{std::vector<COLOR>(px, px + kPagePixels)});
  if (g_shownPage >= 0) g_idle[g_shownPage] = true;
  g_shownPage = i;
}
inline void Dump(U32 *p) {
  auto *px = reinterpret_cast<COLOR *>(p);
  for (size_t i = 0; i < kPagePixels; ++i) px[i] = g_dumpColor;
}
inline const T_VIEW_DISPLAY_CALLS kMemoryDisplay = {GetPage, FreePage, ShowPage, Dump};

inline U32 g_nowMs = 1'000'000;
inline U32 NowMs() { return g_nowMs; }

// Data directory of this process (for FATAL.LOG).
inline void UseTempDataDir() {
  static const bool done = [] {
    const std::string dir = testsupport::MakeProcessTempDir("view");
    if (!dir.empty()) setenv("VELMAR_CWD", dir.c_str(), 1);
    return true;
  }();
  (void)done;
}

inline bool Signalled(SEMA sema) { return L_SEMA_GetWaitingTaskID(sema) == -lsSEMA_DONE; }

// A U32 item by its four letters, written (priority 2, created as needed) and read.
inline void SetU32(const char *id, U32 v) {
  H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}
inline U32 GetU32(const char *id) {
  U32 v = 0;
  H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
  return v;
}

// The unit's colours, and times and dates as a user set them (24-hour clock,
// day first, no zone offset), for whole screens.
inline void UseUnitColoursAndClock() {
  COLOR_vSetStandardPalette();
  H_DATABASE_bUpdateEverythingU32(FCID("SITF"), 4, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SIDF"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(FCID("SLTZ"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SDST"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTempDataDir();
    H_DATABASE_vInit();
    L_MBOX_DefineSema(M_VIEW, SEMA_MBOX_VIEW);
    PublishKeyboard();
    for (auto &page : g_pages) page.assign(kPagePixels / 2, 0);
    g_idle.fill(true);
    g_shownPage = -1;
    g_frames.clear();
    g_unseen = 0;
    g_calls.clear();
    g_pfnDuringDraw = nullptr;
    gCOLOR_pcolColorTable[34] = kGrey;
    gCOLOR_pcolColorTable[128] = kWhite;
    gCOLOR_pcolColorTable[131] = kBlack;
    T_VIEW_vSetDisplayCalls(&kMemoryDisplay);
    T_VIEW_vSetClock(&NowMs);
    T_VIEW_vInit();
    Settle();
    g_frames.clear();
    g_calls.clear();
  }
  void TearDown() override {
    DrainKeyboard();
    T_VIEW_vReset();
    T_VIEWKEY_vReset();
    T_VIEW_vSetDisplayCalls(nullptr);
    T_VIEW_vSetClock(nullptr);
  }

  // The keyboard task's mailbox as it publishes it ('TKBD'), so that the
  // view-key task's key requests are taken; nobody serves it.
  static constexpr MBOX kKeyboardMailbox = 10;
  static void PublishKeyboard() {
    H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), kKeyboardMailbox, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  }
  // The key requests sent since the last call, oldest first; each is released.
  static std::vector<MSG_REGISTER_FOR_KEYS> DrainKeyboard() {
    std::vector<MSG_REGISTER_FOR_KEYS> requests;
    while (auto *pMsg = reinterpret_cast<GENERIC_MESSAGE *>(L_MBOX_Receive(kKeyboardMailbox))) {
      if (pMsg->Cmd == CMD_ID_REGISTER_FOR_KEYS) requests.push_back(*reinterpret_cast<MSG_REGISTER_FOR_KEYS *>(pMsg));
      H_MEMORY_vDumpMail(pMsg);
    }
    return requests;
  }

  // Does what the view task's loop would: drains mailbox 5 and serves redraw
  // requests until nothing is left (timers excepted).
  void Settle() {
    for (int guard = 0; guard < 100; ++guard) {
      if (Signalled(SEMA_MBOX_VIEW)) {
        L_SEMA_SetPending(SEMA_MBOX_VIEW);
        T_VIEW_vHandleSemaphore(SEMA_MBOX_VIEW);
      } else if (Signalled(SEMA_VIEW_UPDATE)) {
        L_SEMA_SetPending(SEMA_VIEW_UPDATE);
        T_VIEW_vHandleSemaphore(SEMA_VIEW_UPDATE);
      } else {
        return;
      }
    }
    ADD_FAILURE() << "the view task never settles";
  }

  void Register(LAYER_ID layer, LAYER_ID where, COLOR color, FOURCHARID fcidDisplay = 0,
                DRAW_FUNCTION *pfn = &FillLayer) {
    ASSERT_TRUE(
        U_VIEW_bRegisterLayer(pfn, layer, where, User(layer, color), fcidDisplay, TRUE, nullptr, nullptr, nullptr));
  }
  void RegisterSide(LAYER_ID layer, SPLIT_WINDOW_TYPE side, COLOR color, FOURCHARID fcidSplit,
                    FOURCHARID fcidDisplay = 0) {
    ASSERT_TRUE(U_VIEW_bRegisterLayerSplit(&FillLayer, layer, USED_BY_NONE, User(layer, color), fcidDisplay, TRUE,
                                           nullptr, nullptr, nullptr, side, fcidSplit));
  }
  // A view switch as another task makes it.
  void SetView(LAYER_ID layer) {
    H_DATABASE_bUpdateValueS32(FCID("CVEW"), layer, P_NORMAL);
    Settle();
  }
  static LAYER_ID CurrentView() { return U_VIEW_eCurrentView(); }
  // The layers of the list in order, sides as negative entries after their first side.
  static std::vector<int> ListShape() {
    std::vector<int> shape;
    for (const LAYER_ITEM *p = T_VIEW_pGetLayerList(); p != nullptr; p = p->next) {
      shape.push_back(p->layer);
      for (const LAYER_ITEM *s = p->pSplit; s != nullptr; s = s->pSplit) shape.push_back(-s->eSplit);
    }
    return shape;
  }
  static std::vector<int> CalledLayers() {
    std::vector<int> layers;
    for (const DrawCall &c : g_calls) layers.push_back(c.layer);
    return layers;
  }
};

}  // namespace viewtest
