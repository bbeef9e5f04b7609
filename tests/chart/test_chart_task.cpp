// The chart task's logic driven directly: each setting's reaction (images,
// the rendering in progress, saved pictures, the redraw request), the
// palettes, auto zoom, the course-up heading, shut-down, run system and a
// card change, the defaults, the chart-source selector, and its fatal
// start-up errors.
#include <atomic>
#include <cstring>
#include <type_traits>

#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "chart/t_chart_palette.h"
#include "chart_board.h"
#include "cmd_id.h"
#include "fcid.h"
#include "graphics/g_bitmap.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "sema_id.h"

namespace {

class ChartTask : public ChartBoard {
 protected:
  static MESSAGE_NEW_DATA Msg(FOURCHARID id, U32 value, BOOLEAN bValid = TRUE) {
    MESSAGE_NEW_DATA m{};
    m.Header.Cmd = CMD_ID_NEW_DATA;
    m.FourCharId = id;
    m.dbValue.u32Val = value;
    m.bValid = bValid;
    return m;
  }
  struct SEEN {
    bool images, abort, main, left, weather, redraw;
    bool operator==(const SEEN &) const = default;
  };
  static void Clear() {
    chart::s_bInvalidateChartImages = FALSE;
    chart::s_bAbortDetailedRender = FALSE;
    for (CHART_BITMAP_STATE *p : {&chart::s_stateMain, &chart::s_stateLeft, &chart::s_stateXMWeather}) {
      p->bInvalidateSavedBitmap = FALSE;
    }
    L_SEMA_SetPending(SEMA_VIEW_UPDATE);
  }
  static SEEN React(FOURCHARID id, U32 value, BOOLEAN bInCheckpoint) {
    Clear();
    const MESSAGE_NEW_DATA m = Msg(id, value);
    T_CHART_vHandleNewData(&m, bInCheckpoint);
    return SEEN{chart::s_bInvalidateChartImages != FALSE,
                chart::s_bAbortDetailedRender != FALSE,
                chart::s_stateMain.bInvalidateSavedBitmap != FALSE,
                chart::s_stateLeft.bInvalidateSavedBitmap != FALSE,
                chart::s_stateXMWeather.bInvalidateSavedBitmap != FALSE,
                L_SEMA_WaitTicks(SEMA_VIEW_UPDATE, 0) == 0};
  }
  static U32 U(const char *id) {
    U32 v = 0xDEAD;
    H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
    return v;
  }
  static void Send(CMD_ID cmd) {
    auto *p = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    std::memset(static_cast<void *>(p), 0, sizeof *p);
    p->Cmd = cmd;
    ASSERT_EQ(L_MBOX_Send(M_CHART, &p->msghdr, 3, 0), 0);
  }
};

}  // namespace

// What each setting's change does, outside and inside a detailed rendering.
TEST_F(ChartTask, SettingReactions) {
  struct CASE {
    const char *id;
    U32 value;
    SEEN outside;  // images, abort, main, left, weather, redraw
  };
  const SEEN all{true, false, true, true, true, true};
  const SEEN scale{false, false, true, true, true, true};
  const SEEN palette{true, false, true, true, false, true};
  const SEEN none{false, false, false, false, false, false};
  const SEEN redrawOnly{false, false, true, true, true, true};
  const CASE cases[] = {
      {"SCMB", 2, all},    {"SCSS", 0, all},    {"SCSD", 1, all},        {"SCSN", 0, all},     {"SCLG", 1, all},
      {"SCDC", 1, all},    {"SCCL", 0, all},    {"SCHD", 1, all},        {"SCHR", 1, all},     {"SCHZ", 1, all},
      {"SCLO", 1, all},    {"IPCG", 1, all},    {"YUDP", 1, all},        {"SPOT", 50, all},    {"SPCO", 2, all},
      {"JL03", 1, all},    {"SLNG", 5, all},    {"SCDL", 4, all},        {"SNCS", 13, scale},  {"SNCL", 13, scale},
      {"INCN", 13, scale}, {"SNCW", 13, scale}, {"SUDS", 1, redrawOnly}, {"SPAL", 2, palette}, {"SCOR", 2, none},
      {"KZHD", 1, none},   {"CALT", 80, none},
  };
  for (const CASE &c : cases) {
    const FOURCHARID id = FCID(c.id[0], c.id[1], c.id[2], c.id[3]);
    EXPECT_EQ(React(id, c.value, FALSE), c.outside) << c.id;
    SEEN inside = c.outside;
    // Every row that makes images stale, and the scales, end a rendering in progress.
    const std::string name = c.id;
    inside.abort = c.outside.images || name == "SNCS" || name == "SNCL" || name == "INCN" || name == "SNCW";
    EXPECT_EQ(React(id, c.value, TRUE), inside) << c.id << " inside a rendering";
  }
  EXPECT_EQ(chart::s_eOverlayStyle, PLATINUM_OVERLAY_LAND_AND_WATER);
  EXPECT_EQ(chart::s_u8DepthloomUserDataAlpha, 80 * 255 / 100);
}

// The chart source reloads the chart set and is remembered.
TEST_F(ChartTask, ChartSourceReloads) {
  Insert(0);
  WriteCell(0, "A.NV2");
  H_DATABASE_bUpdateValueU32(FCID("SCSL"), CHART_SELECT_INTERNAL, P_NORMAL);
  SEEN seen{};
  InChartTask([&] { seen = React(FCID("SCSL"), CHART_SELECT_INTERNAL, TRUE); });
  EXPECT_EQ(seen, (SEEN{true, true, true, true, true, true}));
  EXPECT_EQ(chart::s_ChartSelect, CHART_SELECT_INTERNAL);
  EXPECT_EQ(T_CHART_nNumCharts(), 1);
  EXPECT_TRUE(T_CHART_bChartsAreLoaded());
}

// The three palettes, and any other value as white, in entries 96-111 and 148-195.
TEST_F(ChartTask, Palettes) {
  struct CASE {
    COLOR_PALETTE_ID id;
    const COLOR *nav;
    const COLOR *carto;
  };
  for (const CASE &c : {CASE{PALETTE1, chart::acNavPaletteWhiteBackground, acCartographyPaletteWhiteBackground},
                        CASE{PALETTE2, chart::acNavPaletteBlueBackground, chart::acCartographyPaletteBlueBackground},
                        CASE{PALETTE3, chart::acNavPaletteBlackBackground, chart::acCartographyPaletteBlackBackground},
                        CASE{PALETTE4, chart::acNavPaletteWhiteBackground, acCartographyPaletteWhiteBackground}}) {
    T_CHART_vHandlePaletteChange(c.id);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(gCOLOR_pcolColorTable[96 + i], c.nav[i]) << c.id << " " << i;
    for (int i = 0; i < 48; ++i) EXPECT_EQ(gCOLOR_pcolColorTable[148 + i], c.carto[i]) << c.id << " " << i;
  }
  EXPECT_EQ(gCOLOR_pcolColorTable[96], 0xFFFF);
  T_CHART_vHandlePaletteChange(PALETTE2);
  EXPECT_EQ(gCOLOR_pcolColorTable[96], 0x2815);
  EXPECT_EQ(gCOLOR_pcolColorTable[148 + 15], 0x2815);
  EXPECT_EQ(gCOLOR_pcolColorTable[148 + 32], 0xE400);
}

// A scale chosen by hand holds for 20 ticks of the auto-zoom timer; the 20th
// gives the scale back to auto zoom.
TEST_F(ChartTask, AutoZoomTakesOverAfterTwentyTicks) {
  H_DATABASE_bUpdateValueU32(FCID("KZMC"), 1, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("KTMC"), 0, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("KZLC"), 0, P_NORMAL);
  for (int tick = 1; tick <= 19; ++tick) {
    T_CHART_vCheckAutoZoom();
    EXPECT_EQ(U("KTMC"), static_cast<U32>(tick));
    EXPECT_EQ(U("KZMC"), 1u);
    EXPECT_FALSE(chart::s_bUpdateAutoZoomScale);
  }
  T_CHART_vCheckAutoZoom();
  EXPECT_EQ(U("KZMC"), 0u);
  EXPECT_EQ(U("KTMC"), 0u);
  EXPECT_TRUE(chart::s_bUpdateAutoZoomScale);
  EXPECT_EQ(U("KTLC"), 0xDEADu) << "the left pane was not zoomed by hand";
}

// Switching auto zoom resets the hand-zoom items and asks for a new scale.
TEST_F(ChartTask, AutoZoomSwitch) {
  chart::s_autozoomblk = L_TIMER_Allocate();
  for (const char *id : {"KZMC", "KZLC", "KTMC", "KTLC"})
    H_DATABASE_bUpdateValueU32(FCID(id[0], id[1], id[2], id[3]), 5, P_NORMAL);
  React(FCID("SAZM"), TRUE, FALSE);
  EXPECT_TRUE(chart::s_bUpdateAutoZoomScale);
  for (const char *id : {"KZMC", "KZLC", "KTMC", "KTLC"}) EXPECT_EQ(U(id), 0u) << id;
  float f = 1.0f;
  ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("KSMC"), &f, nullptr, nullptr));
  EXPECT_EQ(f, 0.0f);
  React(FCID("SAZM"), FALSE, FALSE);
  L_TIMER_Stop(chart::s_autozoomblk);
}

// Course up captures the heading once (the compass heading when there is
// one); any other orientation forgets it. A held zoom key ends the auto-range
// override.
TEST_F(ChartTask, CourseUpHeadingAndZoomKey) {
  React(FCID("SCOR"), 2, FALSE);
  EXPECT_FALSE(chart::s_bGrabInstaneousHeading) << "no heading yet";
  H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), 90.0f, P_NORMAL, D_FLOAT, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("IHDC"), 93.0f, P_NORMAL, D_FLOAT, nullptr, DB_TIMEOUT_NEVER);
  React(FCID("SCOR"), 2, FALSE);
  EXPECT_TRUE(chart::s_bGrabInstaneousHeading);
  EXPECT_EQ(chart::s_fGrabInstaneousHeading, 93.0f);
  H_DATABASE_bUpdateEverythingFloat(FCID("IHDC"), 120.0f, P_NORMAL, D_FLOAT, nullptr, DB_TIMEOUT_NEVER);
  React(FCID("SCOR"), 2, FALSE);
  EXPECT_EQ(chart::s_fGrabInstaneousHeading, 93.0f) << "captured once";
  React(FCID("SCOR"), 0, FALSE);
  EXPECT_FALSE(chart::s_bGrabInstaneousHeading);

  H_DATABASE_bUpdateValueBoolean(FCID("IARO"), TRUE, P_NORMAL);
  React(FCID("KZHD"), FALSE, FALSE);
  EXPECT_EQ(U("IARO") & 0xFF, 1u);
  React(FCID("KZHD"), TRUE, FALSE);
  EXPECT_EQ(U("IARO") & 0xFF, 0u);
}

// A shut-down message ends a rendering in progress and changes nothing else;
// every message is released, a waiting sender's included.
TEST_F(ChartTask, ShutdownAndMail) {
  Clear();
  Send(CMD_ID_SHUTDOWN);
  Send(CMD_ID_CHART_WAKE_UP);
  T_CHART_vHandleMail(FALSE);
  EXPECT_FALSE(chart::s_bAbortDetailedRender);
  EXPECT_EQ(L_MBOX_Receive(M_CHART), nullptr);
  Send(CMD_ID_SHUTDOWN);
  T_CHART_vHandleMail(TRUE);
  EXPECT_TRUE(chart::s_bAbortDetailedRender);
}

// Reset to defaults writes the factory values with priority 2; the start's
// defaults (priority 14) leave values the user chose.
TEST_F(ChartTask, Defaults) {
  H_DATABASE_bUpdateValueU32(FCID("SCDL"), 1, P_NORMAL);
  T_CHART_vSetDefaultSettings(FALSE);
  EXPECT_EQ(U("SCDL"), 1u);
  EXPECT_EQ(U("SCMB"), 1u);
  EXPECT_EQ(U("CALT"), 50u);
  EXPECT_EQ(U("SCSL"), 0u);
  float f = 0.0f;
  ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("SCSD"), &f, nullptr, nullptr));
  EXPECT_NEAR(f, 5.0f, 0.01f);  // metres on an export model
  Send(CMD_ID_RESET_POS);
  T_CHART_vHandleMail(FALSE);
  EXPECT_EQ(U("SCDL"), 3u);
}

// A stored chart source whose card is gone is reset to automatic.
TEST_F(ChartTask, ChartSourceOfAMissingCardIsReset) {
  struct CASE {
    int card;  // -1 none
    U32 stored;
    U32 after;
  };
  for (const CASE &c : {CASE{-1, 4, 0}, CASE{-1, 1, 1}, CASE{0, 4, 0}, CASE{0, 2, 2}, CASE{1, 3, 0}, CASE{1, 5, 5}}) {
    Remove(0);
    Remove(1);
    std::filesystem::remove_all(Card(0));
    std::filesystem::remove_all(Card(1));
    if (c.card >= 0) {
      Insert(c.card);
      WriteCell(c.card, "C.NV2");
    }
    U_CHART_CACHE_vCloseAllChartFiles();
    T_CHART_vFreeAll();
    Scan();
    H_DATABASE_bUpdateValueU32(FCID("SCSL"), c.stored, P_NORMAL);
    T_CHART_vRegisterChartSelectMenuItem();
    EXPECT_EQ(U("SCSL"), c.after) << c.card << " " << c.stored;
  }
}

// Run system finds the cards of both slots and builds the chart set; a card
// removed rebuilds it without that card, its name gone.
TEST_F(ChartTask, RunSystemAndCardChange) {
  Insert(0);
  WriteCell(0, "WEST.NV2");
  InChartTask([] {
    Send(CMD_ID_RUN_SYSTEM);
    T_CHART_vHandleMail(FALSE);
  });
  EXPECT_TRUE(T_CHART_bChartsAreLoaded());
  EXPECT_EQ(T_CHART_nNumCharts(), 1);
  EXPECT_EQ(Name(0), "WEST");
  Remove(0);
  SEEN seen{};
  InChartTask([&] { seen = React(FCID("CSD0"), FALSE, TRUE); });
  EXPECT_TRUE(seen.abort && seen.redraw);
  EXPECT_EQ(T_CHART_nNumCharts(), 0);
  EXPECT_EQ(Name(0), "<null>");
  EXPECT_FALSE(chart::s_bSlotLeftInserted);
}

// Re-render all: every saved picture and image is forgotten at the end of the
// task's next pass.
TEST_F(ChartTask, ReRenderAll) {
  Clear();
  T_CHART_vInvalidateChartImages();
  T_CHART_pGetUnusedChartImage()->nChartScale = 12;
  T_CHART_vReRenderAll();
  EXPECT_TRUE(chart::s_stateXMWeather.bInvalidateSavedBitmap);
  T_CHART_vServeSemaphore(SEMA_CHART_AUTOZOOM_CHECK);
  EXPECT_FALSE(chart::s_bInvalidateChartImages);
  EXPECT_EQ(T_CHART_pChartImage(0)->pNewer, nullptr);
  POINT c{0, 0};
  EXPECT_EQ(T_CHART_pGetChartImage(&c, 0, 12, nullptr, nullptr, TRUE, FALSE, "", 0, 0), nullptr);
}

// Fatal start-up errors: a second chart task mailbox, and no timer for the tick.
TEST_F(ChartTask, MailboxRegisteredTwiceIsFatal) {
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        LogToStderr();
        H_DATABASE_bUpdateEverythingU32(FCID("TCRT"), 99, P_HIGHEST, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
        T_CHART_vStart();
      },
      ::testing::ExitedWithCode(10), "Somebody else registered the Chart Task Mailbox");
}

TEST_F(ChartTask, NoTimerForTheTickIsFatal) {
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        LogToStderr();
        // Auto zoom takes one timer; the tick finds none.
        while (L_TIMER_Allocate() != nullptr) {
        }
        T_CHART_vStart();
      },
      ::testing::ExitedWithCode(10), "No Timers");
}

// The flags the view task's draw functions read while the chart task writes
// them are atomic, so that a draw function never acts on a torn or stale
// value the compiler kept in a register.
TEST(ChartFlags, SharedWithTheViewThreadAreAtomic) {
  static_assert(std::is_same_v<decltype(chart::s_bChartsAvailable), std::atomic<BOOLEAN>>);
  static_assert(std::is_same_v<decltype(chart::s_bUpdateAutoZoomScale), std::atomic<BOOLEAN>>);
  static_assert(std::is_same_v<decltype(chart::s_bHasChartInPopupWindow), std::atomic<BOOLEAN>>);
  static_assert(std::is_same_v<decltype(chart::s_bDetailedRenderingInProgress), std::atomic<BOOLEAN>>);
  static_assert(std::is_same_v<decltype(CHART_BITMAP_STATE::bInvalidateSavedBitmap), std::atomic<BOOLEAN>>);
  static_assert(std::is_same_v<decltype(CHART_BITMAP_STATE::eSavedBitmapState), std::atomic<RENDERING_STATE>>);
  static_assert(std::is_same_v<decltype(CHART_BITMAP_STATE::bBitmapUpdateAvailable), std::atomic<BOOLEAN>>);
  EXPECT_TRUE(std::atomic<BOOLEAN>::is_always_lock_free);
  EXPECT_TRUE(std::atomic<RENDERING_STATE>::is_always_lock_free);
}
