// The pilot-book viewer with the real page toolkit and web library, driven
// message by message in its own thread on pages of a card: a port's page
// asked for by its guide name (".HTM" with an anchor) with the harbour's name
// opens at the line of the comment naming that harbour, and is drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "GRLIB/grlib.h"
#include "LSVC/l_mbox.h"
#include "chart/t_html.h"
#include "chart_board.h"
#include "pilot_book_task.h"
#include "graphics/g_bitmap.h"
#include "html/htk.h"
#include "mbox_id.h"
#include "neighbour_mailboxes.h"
#include "runtime/h_memory.h"
#include "t_html_private.h"

namespace {

class PilotBookPages : public ChartBoard {
 protected:
  void SetUp() override {
    ChartBoard::SetUp();
    static FONT fonts[3];
    fnt_INIT_Roduvidis06x09(&fonts[0]);
    fnt_INIT_Roduvidis06x11(&fonts[1]);
    fnt_INIT_Roduvidis09x15(&fonts[2]);
    for (FONTINDEX i = 0; i < 3; ++i) gr_AddFont(&fonts[i], i);
    gr_SetColorPalette(&gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE]);
    H_DATABASE_bUpdateEverythingU32(FCID("THTM"), M_HTML, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateValueS32(FCID("SZCH"), 50, P_NORMAL);
    H_DATABASE_bUpdateValueS32(FCID("CVEW"), 29, P_NORMAL);
    H_DATABASE_bUpdateValueS32(FCID("CVAS"), SPLIT_RIGHT_WINDOW, P_NORMAL);
  }
  void TearDown() override {
    testsupport::Drain(M_HTML);
    ChartBoard::TearDown();
  }
  void Page(const std::string &name, const std::string &text) {
    const std::string path = Card(0) + "/RODUVIDI/CHARTS/PB/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
  }
  // Runs body in the viewer's thread, then every message waiting for it.
  static void InTask(const std::function<void()> &body) { InPilotBookTask(body); }
  static HTML_BROWSER_INFO &B() { return *T_HTML_psBrowser(); }
  // The page y of the line whose first element's text begins with text; -1 without one.
  static S32 LineOf(const std::string &text) {
    const HTML_DISPLAY_INFO &di = B().PageInfo.displayinfo;
    for (SINT i = 0; i < di.num_display_elements; ++i) {
      const DISPLAY_ELEMENT &e = di.display_elements[i];
      if (e.limits.text != nullptr && e.limits.len >= static_cast<SINT>(text.size()) &&
          std::memcmp(e.limits.text, text.data(), text.size()) == 0) {
        return e.origin.py;
      }
    }
    return -1;
  }
};

}  // namespace

TEST_F(PilotBookPages, APortPageOpensAtTheCommentNamingItsHarbour) {
  Insert(0);
  Page("INDEX.PBP", "<h2>Contents</h2><a href=\"CH1/SKARN.HTM\">Skarn</a>");
  std::string port = "<html><body><!-- Skarn Harbour --><h3>Skarn Harbour</h3>\n";
  for (int i = 1; i <= 30; ++i) port += "<p>Approach note " + std::to_string(i) + ".</p>\n";
  port += "<!-- Skarn Marina --><p>Marina: 40 berths for visitors.</p>\n";
  for (int i = 1; i <= 10; ++i) port += "<p>Services note " + std::to_string(i) + ".</p>\n";
  port += "</body></html>\n";
  Page("CH1/SKARN.PBP", port);
  InTask([] {
    T_HTML_vStart();
    GENERIC_MESSAGE m{};
    m.Cmd = CMD_ID_RUN_SYSTEM;
    T_HTML_vHandleMessage(&m);
  });
  ASSERT_STREQ(B().cURL, "file:////mnt/mmc0/roduvidi/charts/pb/index.pbp");

  // As the information page asks for a port's page: the guide's name, the
  // harbour's name as the comment to look for.
  InTask([] {
    T_HTML_vLoadURL(0, "file:///mnt/mmc0/roduvidi/charts/pb/CH1/SKARN.HTM#port", HTML_DEVICE_MMC0, "Skarn Marina",
                    FALSE);
  });
  EXPECT_STREQ(B().cURL, "file:////mnt/mmc0/roduvidi/charts/pb/ch1/skarn.pbp");
  const S32 marina = LineOf("Marina: 40 berths");
  ASSERT_GT(marina, B().PageInfo.displayinfo.page_details.winDim.ph)
      << "the marina's line is not below the first window";
  EXPECT_EQ(B().StartPos.py, marina);
  EXPECT_EQ(B().StartPos.px, 0);
  EXPECT_TRUE(B().bActiveBitmapValid);

  // The harbour's own comment stands on the page's first line; a name no
  // comment holds opens the page at its top.
  InTask([] { T_HTML_vLoadURL(0, "./skarn.htm", HTML_DEVICE_MMC0, "Skarn Harbour", TRUE); });
  EXPECT_EQ(B().StartPos.py, LineOf("Skarn Harbour"));
  InTask([] { T_HTML_vLoadURL(0, "./skarn.htm", HTML_DEVICE_MMC0, "Alma Marina", TRUE); });
  EXPECT_EQ(B().StartPos.py, 0);
}
