// The pilot-book viewer driven message by message in its own thread, on page
// files written into a card's "roduvidi/charts/pb/": the URL a request asks
// for, the home page and 'IPPB', the buttons, the fallback to the index, the
// comment a port's page opens at, scrolling and the selection of links and
// buttons. The page toolkit is a recording stand-in of this file that reads a
// page as lines: "height N", "link TARGET Y", "comment NAME Y", any other
// line one element of text (an empty or missing file has none).
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "LSVC/l_path.h"
#include "LSVC/l_sema.h"
#include "chart/t_html.h"
#include "chart_board.h"
#include "pilot_book_task.h"
#include "mbox_id.h"
#include "neighbour_mailboxes.h"
#include "screen_compare.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_html_private.h"
#include "view/t_view.h"

namespace {

struct LINK {
  std::string target;
  S32 y;
};
struct PAGE {
  std::vector<LINK> links;
  std::vector<LINK> comments;
  int active = -1;
  std::vector<std::string> loads;  // every path htk_loadPage was given
  int draws = 0;
} s_page;

}  // namespace

// ---- The page toolkit, recording ----------------------------------------------------------------

ERRORCODE htk_loadPage(const PIXELDIM *window, const char *fileName, HTML_PAGE_INFO *page) {
  s_page.loads.push_back(fileName);
  s_page.links.clear();
  s_page.comments.clear();
  s_page.active = -1;
  PAGE_DETAILS &d = page->displayinfo.page_details;
  d.winDim = *window;
  d.max_height = window->ph;
  int elements = 0;
  std::ifstream in(L_PATH_Board(fileName));
  std::string word;
  for (std::string line; std::getline(in, line);) {
    char target[256] = "";
    int y = 0;
    if (std::sscanf(line.c_str(), "height %d", &y) == 1) {
      d.max_height = y;
    } else if (std::sscanf(line.c_str(), "link %255s %d", target, &y) == 2) {
      s_page.links.push_back({target, y});
    } else if (std::sscanf(line.c_str(), "comment %255s %d", target, &y) == 2) {
      s_page.comments.push_back({target, y});
    }
    ++elements;
  }
  page->displayinfo.num_display_elements = elements;
  page->displayinfo.num_hyper_links = static_cast<SINT>(s_page.links.size());
  return HTK_OK;
}
ERRORCODE htk_activateHyperLink(HTML_PAGE_INFO *, SINT how, HYPER_LINK_INFO *out) {
  const int n = static_cast<int>(s_page.links.size());
  if (n == 0) {
    s_page.active = -1;
    return HTK_OK;
  }
  int next = how == HTK_FIRST      ? 0
             : how == HTK_LAST     ? n - 1
             : how == HTK_PREVIOUS ? s_page.active - 1
                                   : s_page.active + 1;
  if (next < 0) return 0x10400001u;
  if (next >= n) return 0x10400002u;
  s_page.active = next;
  std::snprintf(reinterpret_cast<char *>(out->hyper_link), sizeof out->hyper_link, "%s",
                s_page.links[static_cast<size_t>(next)].target.c_str());
  out->pos = PIXELPOS{10, s_page.links[static_cast<size_t>(next)].y};
  return HTK_OK;
}
ERRORCODE htk_deactivateHyperLink(HTML_PAGE_INFO *) {
  s_page.active = -1;
  return HTK_OK;
}
ERRORCODE htk_getCommentPos(HTML_PAGE_INFO *, SINT, const char *text, PIXELPOS *pos) {
  *pos = PIXELPOS{0, 0};
  for (const LINK &c : s_page.comments) {
    if (strncasecmp(c.target.c_str(), text, std::strlen(text)) == 0) {
      *pos = PIXELPOS{7, c.y};
      return HTK_OK;
    }
  }
  return HTK_COMMENT_NOT_FOUND;
}
ERRORCODE htk_drawPage(HTML_PAGE_INFO *, GRCONTEXTPTR, const PIXELPOS *, const PIXELPOS *, BOOL) {
  ++s_page.draws;
  return HTK_OK;
}

namespace {

const std::string kTop = "file:////mnt/mmc0/roduvidi/charts/pb/index.pbp";

class PilotBook : public ChartBoard {
 protected:
  void SetUp() override {
    ChartBoard::SetUp();
    s_page = PAGE{};
    H_DATABASE_bUpdateEverythingU32(FCID("THTM"), M_HTML, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateValueS32(FCID("SZCH"), 50, P_NORMAL);
    Pane(29, SPLIT_RIGHT_WINDOW);
    Clear();
  }
  void TearDown() override {
    testsupport::Drain(M_HTML);
    ChartBoard::TearDown();
  }
  static void Pane(S32 view, S32 split) {
    H_DATABASE_bUpdateValueS32(FCID("CVEW"), view, P_NORMAL);
    H_DATABASE_bUpdateValueS32(FCID("CVAS"), split, P_NORMAL);
  }
  static void Clear() {
    for (SEMA s : {SEMA_KEYCLICK_GOOD, SEMA_KEYCLICK_BAD}) L_SEMA_SetPending(s);
  }
  // A page file below the pilot book of the card in the slot.
  void Page(const std::string &name, const std::string &text, int slot = 0) {
    const std::string path = Card(slot) + "/roduvidi/charts/pb/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
  }
  // Runs body in the viewer's thread, then every message waiting for it.
  static void InTask(const std::function<void()> &body) { InPilotBookTask(body); }
  // The viewer started on the card(s) put in.
  static void Start() {
    InTask([] {
      T_HTML_vStart();
      GENERIC_MESSAGE m{};
      m.Cmd = CMD_ID_RUN_SYSTEM;
      T_HTML_vHandleMessage(&m);
    });
  }
  static void Load(const char *url, bool relative, const char *comment = nullptr) {
    InTask([&] { T_HTML_vLoadURL(0, url, HTML_DEVICE_MMC0, comment, relative ? TRUE : FALSE); });
  }
  static void Key(U32 key, KEY_STATE state, CURSOR_POSITION cursor = CURSOR_UP, U32 count = 1) {
    InTask([&] {
      MSG_KEY_CHANGE m{};
      m.header.Cmd = CMD_ID_KEY_CHANGE;
      m.key = key;
      m.state = state;
      m.cursor = cursor;
      m.count = count;
      T_HTML_vHandleMessage(&m.header);
    });
  }
  static HTML_BROWSER_INFO &B() { return *T_HTML_psBrowser(); }
  static std::string Url() { return B().cURL; }
  static bool IPPB() {
    BOOLEAN b = FALSE;
    return H_DATABASE_bFetchBoolean(FCID("IPPB"), &b, nullptr, nullptr) && b;
  }
  static std::string Buttons() {
    return std::string(B().bPrevEnable ? "P" : "-") + (B().bHomeEnable ? "H" : "-") + (B().bNextEnable ? "N" : "-");
  }
  // A pilot book: top index, a chapter with its index and pages 1 and 2, a port page.
  void Book() {
    Insert(0);
    Page("index.pbp", "Pilot book\nlink ch1/index.pbp 30\n");
    Page("ch1/index.pbp", "Chapter 1\nlink 1.pbp 30\n");
    Page("ch1/1.pbp", "One\n");
    Page("ch1/2.pbp", "Two\n");
    Page("ports/alma.pbp", "height 2000\ncomment Marina 1200\ncomment Port_Alma_Marina 900\n");
  }
};

// The request's URL: lower case, ".htm" (".html", an anchor after it) asked
// for as ".pbp"; the search text unchanged; a URL of 512 characters or more
// refused, one of 511 sent.
TEST_F(PilotBook, LoadUrlAsksForThePbpName) {
  struct CASE {
    const char *url, *expected;
  } cases[] = {
      {"FILE:///MNT/MMC0/RODUVIDI/CHARTS/PB/Ports/Alma.HTM#x", "file:///mnt/mmc0/roduvidi/charts/pb/ports/alma.pbp"},
      {"ports/Beta.html", "ports/beta.pbp"},
      {"./3.pbp", "./3.pbp"},
  };
  for (const CASE &c : cases) {
    T_HTML_vLoadURL(0, c.url, HTML_DEVICE_MMC1, "Port Alma", TRUE);
    auto *p = reinterpret_cast<MSG_HTML_LOAD_URL *>(L_MBOX_Receive(M_HTML));
    ASSERT_NE(p, nullptr) << c.url;
    EXPECT_STREQ(p->pURL, c.expected);
    EXPECT_STREQ(p->pSearchComment, "Port Alma");
    EXPECT_EQ(p->eDevice, HTML_DEVICE_MMC1);
    EXPECT_TRUE(p->bRelative);
    H_MEMORY_vFree(p->pURL);
    H_MEMORY_vFree(p->pSearchComment);
    H_MEMORY_vDumpMail(p);
  }
  const std::string ok(511, 'a'), tooLong(512, 'a');
  T_HTML_vLoadURL(0, tooLong.c_str(), HTML_DEVICE_MMC0, nullptr, FALSE);
  EXPECT_EQ(L_MBOX_Receive(M_HTML), nullptr);
  T_HTML_vLoadURL(0, ok.c_str(), HTML_DEVICE_MMC0, nullptr, FALSE);
  auto *p = reinterpret_cast<MSG_HTML_LOAD_URL *>(L_MBOX_Receive(M_HTML));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::strlen(p->pURL), 511u);
  H_MEMORY_vFree(p->pURL);
  H_MEMORY_vDumpMail(p);
}

TEST_F(PilotBook, MakeUrl) {
  char *p = T_HTML_psMakeURL("file", nullptr, HTML_DEVICE_MMC1, "roduvidi/charts/pb/ports/alma.htm");
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "file:///mnt/mmc1/roduvidi/charts/pb/ports/alma.htm");
  H_MEMORY_vFree(p);
  p = T_HTML_psMakeURL("file", "", HTML_DEVICE_NAND, "x");
  EXPECT_STREQ(p, "file://x");
  H_MEMORY_vFree(p);
  const std::string longPath(500, 'p');
  EXPECT_EQ(T_HTML_psMakeURL("file", nullptr, HTML_DEVICE_MMC0, longPath.c_str()), nullptr);
}

// The page number between the last '/' and the last '.', read in place.
TEST_F(PilotBook, PageNumbers) {
  const std::string longDigits = "file:////a/" + std::string(5000, '9') + ".pbp";
  const std::string longName = "file:////a/12" + std::string(5000, 'x') + ".pbp";
  struct CASE {
    std::string url;
    S32 n;
  } cases[] = {{"file:////mnt/mmc0/roduvidi/charts/pb/ch1/12.pbp", 12},
               {kTop, 0},
               {"file:////mnt/mmc0/a/7abc.pbp", 7},
               {"a.b/c", 0},
               {"nothing", 0},
               {"x/-2.pbp", -2},
               {"x/ 5.pbp", 5},
               {"x/3", 0},
               {longDigits, INT_MAX},
               {longName, 12}};
  for (const CASE &c : cases) EXPECT_EQ(T_HTML_s32PageNumber(c.url.c_str()), c.n) << c.url.substr(0, 60);
  EXPECT_EQ(T_HTML_s32PageNumber(nullptr), 0);
}

// A card with a pilot book: 'IPPB', the top index on show with every button
// unavailable; the first slot with one wins; without one 'IPPB' stays FALSE.
TEST_F(PilotBook, HomePageAndIPPB) {
  Insert(0);
  Insert(1);
  Page("index.pbp", "Top of card 1\n", 1);
  Start();
  EXPECT_TRUE(IPPB());
  EXPECT_EQ(Url(), "file:////mnt/mmc1/roduvidi/charts/pb/index.pbp");
  EXPECT_EQ(B().eDevice, HTML_DEVICE_MMC1);
  EXPECT_EQ(Buttons(), "---");
  EXPECT_TRUE(B().bActiveBitmapValid);
  EXPECT_GE(s_page.draws, 1);

  Page("index.pbp", "Top of card 0\n", 0);
  InTask([] {
    MESSAGE_NEW_DATA m{};
    m.Header.Cmd = CMD_ID_NEW_DATA;
    m.FourCharId = FCID("CSD0");
    T_HTML_vHandleMessage(&m.Header);
  });
  EXPECT_EQ(Url(), kTop);

  Remove(0);
  Remove(1);
  InTask([] { T_HTML_vLoadHomepage(); });
  EXPECT_FALSE(IPPB());
  EXPECT_EQ(Url(), kTop);  // the page on show stays
}

// Without a pilot book nothing is loaded, and a refresh (a palette or split
// change) before any page has been shown loads nothing either.
TEST_F(PilotBook, NoPilotBookNoPage) {
  Insert(0);
  Start();
  EXPECT_FALSE(IPPB());
  InTask([] { T_HTML_vRefreshAllBrowsers(); });
  EXPECT_TRUE(s_page.loads.empty());
  EXPECT_FALSE(B().bActiveBitmapValid);
}

// The buttons of a chapter's pages and where they lead.
TEST_F(PilotBook, ButtonsAndWhereTheyLead) {
  Book();
  Start();
  Load("ch1/index.pbp", true);
  EXPECT_EQ(Url(), "file:////mnt/mmc0/roduvidi/charts/pb/ch1/index.pbp");
  EXPECT_EQ(Buttons(), "-H-");
  Load("./1.pbp", true);
  EXPECT_EQ(Buttons(), "-HN");  // no page 0
  B().eLinkState = LINK_STATE_NEXT;
  Key(KEY_BIT_GOTO, KEY_DOWN);
  EXPECT_EQ(Url(), "file:////mnt/mmc0/roduvidi/charts/pb/ch1/2.pbp");
  EXPECT_EQ(Buttons(), "PH-");
  EXPECT_EQ(B().eLinkState, LINK_STATE_INACTIVE);  // NEXT is unavailable now
  B().eLinkState = LINK_STATE_PREVIOUS;
  Key(KEY_BIT_GOTO, KEY_DOWN);
  EXPECT_EQ(Url(), "file:////mnt/mmc0/roduvidi/charts/pb/ch1/1.pbp");
  EXPECT_EQ(B().eLinkState, LINK_STATE_INACTIVE);  // no page 0: PREVIOUS is unavailable
  B().eLinkState = LINK_STATE_HOME;
  Key(KEY_BIT_GOTO, KEY_DOWN);
  EXPECT_EQ(Url(), "file:////mnt/mmc0/roduvidi/charts/pb/ch1/index.pbp");
  Key(KEY_BIT_GOTO, KEY_DOWN);  // from a chapter index home is the top index
  EXPECT_EQ(Url(), kTop);
  Page("ch1/0.pbp", "Zero\n");
  B().eLinkState = LINK_STATE_HOME;
  Load("ch1/1.pbp", true);
  EXPECT_EQ(Buttons(), "PHN");
  EXPECT_EQ(B().eLinkState, LINK_STATE_HOME);  // a button still available stays selected
}

// A missing or empty page: one request for the index above the page on show;
// when that index is missing too, no further request.
TEST_F(PilotBook, FallbackToTheIndexOncePerRequest) {
  Book();
  Page("ch1/empty.pbp", "");
  Start();
  Load("ch1/1.pbp", true);
  s_page.loads.clear();
  Load("./empty.pbp", true);
  EXPECT_EQ(s_page.loads.size(), 2u);
  EXPECT_EQ(Url(), "file:////mnt/mmc0/roduvidi/charts/pb/index.pbp");  // ../index.pbp of ch1/1.pbp

  // On the top index its parent index is missing: one fallback, then nothing.
  s_page.loads.clear();
  Load("./missing.pbp", true);
  EXPECT_EQ(s_page.loads, (std::vector<std::string>{"/mnt/mmc0/roduvidi/charts/pb/missing.pbp",
                                                    "/mnt/mmc0/roduvidi/charts/index.pbp"}));
  EXPECT_EQ(L_MBOX_Receive(M_HTML), nullptr);
  EXPECT_EQ(Url(), kTop);
}

// A page whose stored URL ("file:///" and its path) would not fit the 512
// bytes kept is not shown; one a character shorter is.
TEST_F(PilotBook, UrlOfThePageOnShowMustFit) {
  Book();
  Start();
  const std::string base = "file:///mnt/mmc0/roduvidi/charts/pb/";
  const auto pageOf = [&](size_t urlLength) {
    // Folders of 200 characters, then a file name making the URL that long.
    std::string rel;
    while (base.size() + rel.size() + 200 + 1 + 20 < urlLength) rel += std::string(200, 'd') + "/";
    rel += std::string(urlLength - base.size() - rel.size() - 4, 'f') + ".pbp";
    Page(rel, "Deep\n");
    return base + rel;
  };
  const std::string fits = pageOf(510), tooLong = pageOf(511);  // stored with one character more
  Load(fits.c_str(), false);
  EXPECT_EQ(Url().size(), 511u);
  Load(tooLong.c_str(), false);
  EXPECT_EQ(Url().size(), 511u);  // still the page before
}

// A port's page opens with the line of its comment at the top; the link on the
// card's own page names it with ".htm" and an anchor.
TEST_F(PilotBook, PortPageOpensAtItsComment) {
  Book();
  Start();
  Load("file:///mnt/mmc0/roduvidi/charts/pb/PORTS/ALMA.HTM#top", false, "port_alma");
  EXPECT_EQ(Url(), "file:////mnt/mmc0/roduvidi/charts/pb/ports/alma.pbp");
  EXPECT_EQ(B().StartPos.py, 900);
  EXPECT_EQ(B().StartPos.px, 0);
  Load("./alma.pbp", true, "no such harbour");
  EXPECT_EQ(B().StartPos.py, 0);
}

// Scrolling by the cursor and the zoom keys; past either end the position is
// held with the refused click; a short page does not scroll at all.
TEST_F(PilotBook, ScrollingClampsAtBothEnds) {
  Book();
  Start();
  Load("ports/alma.pbp", true);  // 2000 high, a window of 369
  Key(KEY_BIT_CURSOR, KEY_DOWN, CURSOR_NORTH);
  EXPECT_EQ(B().StartPos.py, 0);
  EXPECT_TRUE(testsupport::Signalled(SEMA_KEYCLICK_BAD));
  Clear();
  Key(KEY_BIT_CURSOR, KEY_DOWN, CURSOR_SOUTH);
  EXPECT_EQ(B().StartPos.py, 19);
  EXPECT_EQ(B().eScrollState, SCROLL_STATE_DOWN);
  EXPECT_TRUE(testsupport::Signalled(SEMA_KEYCLICK_GOOD));
  EXPECT_FALSE(testsupport::Signalled(SEMA_KEYCLICK_BAD));
  Key(KEY_BIT_CURSOR, KEY_UP, CURSOR_UP);
  EXPECT_EQ(B().eScrollState, SCROLL_STATE_NONE);
  Key(KEY_BIT_ZOOM_OUT, KEY_DOWN);
  EXPECT_EQ(B().StartPos.py, 19 + 350);
  for (int i = 0; i < 6; ++i) Key(KEY_BIT_ZOOM_OUT, KEY_DOWN);
  EXPECT_EQ(B().StartPos.py, 2000 - 369);
  Clear();
  Key(KEY_BIT_CURSOR, KEY_DOWN, CURSOR_SOUTH);
  EXPECT_EQ(B().StartPos.py, 2000 - 369);
  EXPECT_TRUE(testsupport::Signalled(SEMA_KEYCLICK_BAD));
  Key(KEY_BIT_ZOOM_IN, KEY_DOWN);
  EXPECT_EQ(B().StartPos.py, 2000 - 369 - 350);
  for (int i = 0; i < 6; ++i) Key(KEY_BIT_ZOOM_IN, KEY_DOWN);
  EXPECT_EQ(B().StartPos.py, 0);

  Load("ch1/1.pbp", true);  // shorter than the window
  Clear();
  Key(KEY_BIT_CURSOR, KEY_DOWN, CURSOR_SOUTH);
  EXPECT_EQ(B().StartPos.py, 0);
  EXPECT_TRUE(testsupport::Signalled(SEMA_KEYCLICK_BAD));

  // Outside view 29's right half the keys scroll nothing.
  Load("ports/alma.pbp", true);
  Pane(29, SPLIT_LEFT_WINDOW);
  Key(KEY_BIT_CURSOR, KEY_DOWN, CURSOR_SOUTH);
  EXPECT_EQ(B().StartPos.py, 0);
}

// Cursor east walks the visible links, then the available buttons; west
// walks back; the select key follows the link.
TEST_F(PilotBook, CursorWalksLinksAndButtons) {
  Book();
  Page("ch1/3.pbp", "height 1000\nlink ../ports/alma.htm#x 100\nlink 2.pbp 200\nlink 1.pbp 600\n");
  Start();
  Load("ch1/3.pbp", true);
  EXPECT_EQ(Buttons(), "PH-");
  const auto east = [] { Key(KEY_BIT_CURSOR, KEY_DOWN, CURSOR_EAST); };
  const auto west = [] { Key(KEY_BIT_CURSOR, KEY_DOWN, CURSOR_WEST); };
  east();
  EXPECT_EQ(B().eLinkState, LINK_STATE_HYPERLINK);
  EXPECT_EQ(s_page.active, 0);
  east();
  EXPECT_EQ(s_page.active, 1);
  east();  // the third link lies below the window
  EXPECT_EQ(B().eLinkState, LINK_STATE_PREVIOUS);
  EXPECT_EQ(s_page.active, -1);
  east();
  EXPECT_EQ(B().eLinkState, LINK_STATE_HOME);
  east();  // NEXT is unavailable: round to the first visible link
  EXPECT_EQ(B().eLinkState, LINK_STATE_HYPERLINK);
  EXPECT_EQ(s_page.active, 0);
  west();  // before the first link: NEXT (unavailable), so HOME
  EXPECT_EQ(B().eLinkState, LINK_STATE_HOME);
  west();
  EXPECT_EQ(B().eLinkState, LINK_STATE_PREVIOUS);
  west();  // the last visible link, skipping the one below
  EXPECT_EQ(B().eLinkState, LINK_STATE_HYPERLINK);
  EXPECT_EQ(s_page.active, 1);
  west();
  EXPECT_EQ(s_page.active, 0);
  Key(KEY_BIT_GOTO, KEY_DOWN);
  EXPECT_EQ(Url(), "file:////mnt/mmc0/roduvidi/charts/pb/ports/alma.pbp");
  EXPECT_EQ(B().eLinkState, LINK_STATE_INACTIVE);
}

// Without visible links: straight to the one available button; with none
// available the selection ends inactive.
TEST_F(PilotBook, CursorWithoutLinks) {
  Book();
  Start();
  Load("ch1/1.pbp", true);
  B().bHomeEnable = FALSE;  // only NEXT
  Key(KEY_BIT_CURSOR, KEY_DOWN, CURSOR_EAST);
  EXPECT_EQ(B().eLinkState, LINK_STATE_NEXT);
  B().bNextEnable = FALSE;
  B().eLinkState = LINK_STATE_INACTIVE;
  const int draws = s_page.draws;
  Key(KEY_BIT_CURSOR, KEY_DOWN, CURSOR_EAST);
  EXPECT_EQ(B().eLinkState, LINK_STATE_INACTIVE);
  EXPECT_EQ(s_page.draws, draws + 1);
}

// The view callback copies the published picture into its window, and fills
// the window with the background before there is one.
TEST_F(PilotBook, ViewCallbackCopiesThePicture) {
  std::vector<U32> screen(800 * 480 / 2, 0);
  BITMAP target{};
  G_BUFFERS_pCreateBitmap(800, 480, &target, screen.data());
  WINDOW_SPECIFICATION spec{};
  const S32 left = 800 - T_VIEW_s32SplitViewRightWidth(800, 50);
  spec.drawWindow = WINDOW_LOCATION{left, 479, 799, 0};
  T_HTML_vDrawHtmlView(&target, &spec);
  const auto *px = reinterpret_cast<const COLOR *>(screen.data());
  EXPECT_EQ(px[100 * 800 + 799], gCOLOR_pcolColorTable[163]);
  EXPECT_EQ(px[100 * 800 + 0], 0);
  Book();
  Start();
  ASSERT_TRUE(B().bActiveBitmapValid);
  std::fill(screen.begin(), screen.end(), 0u);
  T_HTML_vDrawHtmlView(&target, &spec);
  const auto *pic = reinterpret_cast<const COLOR *>(B().HtmlActiveBitmap.pBuffer);
  const S32 stride = static_cast<S32>(B().HtmlActiveBitmap.__u32PixelWidthOfBuffer);
  const S32 src = B().s32LeftBitmapMargin == 1 ? 1 : 0;
  for (S32 row : {0, 200, 479}) {
    EXPECT_EQ(px[row * 800 + left], pic[row * stride + src]) << row;
    EXPECT_EQ(px[row * 800 + 799], pic[row * stride + src + B().s32ScreenBitmapWidth - 1]) << row;
  }
  EXPECT_EQ(px[100 * 800 + left - 1], 0);
}

}  // namespace

namespace {

// The viewer's frame in the right half of the screen: title, scroll bar with
// its thumb, the three buttons (previous unavailable, home selected, next
// available); the page itself is the toolkit's and drawn by its stand-in.
TEST_F(PilotBook, ViewerFrame) {
  Book();
  Page("ch1/1.pbp", "height 1200\nOne\n");
  Start();
  Load("ch1/1.pbp", true);
  B().eLinkState = LINK_STATE_HOME;
  Key(KEY_BIT_CURSOR, KEY_DOWN, CURSOR_SOUTH);
  Key(KEY_BIT_CURSOR, KEY_UP, CURSOR_UP);
  std::vector<U32> screen(800 * 480 / 2, 0);
  BITMAP target{};
  G_BUFFERS_pCreateBitmap(800, 480, &target, screen.data());
  WINDOW_SPECIFICATION spec{};
  spec.drawWindow = WINDOW_LOCATION{800 - T_VIEW_s32SplitViewRightWidth(800, 50), 479, 799, 0};
  T_HTML_vDrawHtmlView(&target, &spec);
  const auto *px = reinterpret_cast<const COLOR *>(screen.data());
  screentest::CheckScreen(std::vector<U16>(px, px + 800 * 480), 800, 480, "chart", "pilot_book_frame");
}

}  // namespace
