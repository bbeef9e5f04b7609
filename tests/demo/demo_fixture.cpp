/*
 * Gives each test a private board root in a temporary directory and drives the demonstration by
 * hand. SetUp() replaces the demonstration's timer start with a recorder, so a step runs when a
 * test calls Tick(), and the delays asked for are read back from a list shared under a lock.
 * Simulated keys are routed to one mailbox, where DrainKeys() collects them. Tests write a script,
 * run the system, call StartScript() and then tick line by line; TearDown() releases surfaces,
 * mail and directories.
 */
#include "demo_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unistd.h>

#include "graphics/g_bmp.h"
#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_path.h"
#include "LSVC/l_sema.h"

namespace demotest {

namespace {

std::mutex s_lock;
std::vector<U32> s_delays;

void s_vRecordDelay(U32 u32Ms) {
  std::lock_guard<std::mutex> g(s_lock);
  s_delays.push_back(u32Ms);
}

// The comparison is exact, so "VIEW Sonar" in a script is found only if the name arrives here in
// capitals.
LAYER_ID s_lookup(const char *pcName) {
  if (std::string(pcName) == "SONAR") return VIEW_SONAR;
  if (std::string(pcName) == "CHART PLUS SONAR") return VIEW_CHART;
  return UNKNOWN_VIEW;
}

void s_vDrain(MBOX m) {
  while (RTXCMSG *p = L_MBOX_Receive(m)) H_MEMORY_vDumpMail(p);
}

}  // namespace

void DemoTest::SetUp() {
  // mkdtemp() writes the unique name into this array, so it cannot be a string literal.
  char tmpl[] = "/tmp/velmar_demo_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  root_ = tmpl;
  // Cards are directories; a mounted card is a link at its mount point.
  std::filesystem::create_directories(root_ + "/cards/slot0");
  std::filesystem::create_directories(root_ + "/cards/slot1");
  std::filesystem::create_directories(root_ + "/mnt");
  std::filesystem::create_directory_symlink(root_ + "/cards/slot0", root_ + "/mnt/mmc0");
  std::filesystem::create_directory_symlink(root_ + "/cards/slot1", root_ + "/mnt/mmc1");
  setenv("VELMAR_ROOT", root_.c_str(), 1);
  L_PATH_vReset();
  H_DATABASE_vInit();
  COLOR_vSetStandardPalette();
  H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), MB_VIEW, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), MB_KBD, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  // 6 is the point-of-sale state; tests send 3 to leave it and 6 to come back.
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), 6, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  {
    std::lock_guard<std::mutex> g(s_lock);
    // The list is static and outlives the fixture object, so delays of an earlier test would
    // otherwise be counted here.
    s_delays.clear();
  }
  T_KEYBOARD_vSetPOSTimerStart(s_vRecordDelay);
  T_KEYBOARD_vSetPOSViewLookup(s_lookup);
  for (SEMA s : {static_cast<SEMA>(102), static_cast<SEMA>(103), static_cast<SEMA>(106)}) L_SEMA_SetPending(s);
}

void DemoTest::TearDown() {
  T_KEYBOARD_vPOSResetState();
  T_KEYBOARD_vSetPOSTimerStart(nullptr);
  T_KEYBOARD_vSetPOSViewLookup(nullptr);
  DrainAll();
  // Tests never free what Screen() returns; the fixture owns it until here.
  for (BITMAP *p : screens_) G_BUFFERS_vFreeFullScreenBitmap(p);
  std::filesystem::remove_all(root_);
}

// Binary mode and the string's own length keep CR LF pairs and embedded zero bytes as given. An
// earlier script in the same slot is replaced.
void DemoTest::PutCardScript(const std::string &text, int slot) {
  std::ofstream f(root_ + "/mnt/mmc" + std::to_string(slot) + "/POSDemo.txt", std::ios::binary);
  f << text;
}

void DemoTest::Tick() { T_KEYBOARD_vPOSTick(); }

// Needs the demonstration to be started first. A failed ASSERT leaves only this helper, not the
// calling test.
void DemoTest::StartScript() {
  Tick();  // the tutorial start
  ASSERT_TRUE(T_KEYBOARD_sPOSStatus().bInTutorial);
  ASSERT_FALSE(T_KEYBOARD_sPOSStatus().bUseDefaultPOS);
  // The preamble: the view key every 10 s, then the script.
  while (T_KEYBOARD_sPOSStatus().u32PreambleCount > 1) {
    Tick();
    ASSERT_EQ(LastDelay(), 10000u);
  }
  // Discards the preamble's view keys, so a later DrainKeys() returns just those sent by the
  // script.
  DrainKeys();
}

// Asks pred before each tick and once after the last, so a condition that already holds costs no
// tick.
bool DemoTest::TickUntil(const std::function<bool()> &pred, int n) {
  for (int i = 0; i < n; ++i) {
    if (pred()) return true;
    Tick();
  }
  return pred();
}

std::vector<KEYMSG> DemoTest::DrainKeys() {
  std::vector<KEYMSG> out;
  while (RTXCMSG *p = L_MBOX_Receive(MB_KEYS)) {
    auto *m = reinterpret_cast<MSG_KEY_CHANGE *>(p);
    EXPECT_EQ(m->header.Cmd, CMD_ID_KEY_CHANGE);
    // The fields are copied out before the mail is released on the next line.
    out.push_back({m->key, m->state, m->count, m->cursor, m->flag});
    H_MEMORY_vDumpMail(p);
  }
  return out;
}

void DemoTest::DrainAll() {
  for (MBOX m : {MB_VIEW, MB_KBD, MB_KEYS, static_cast<MBOX>(10)})
    s_vDrain(m);  // 10: the keyboard task's notifications
}

U32 DemoTest::DelayCount() {
  std::lock_guard<std::mutex> g(s_lock);
  return static_cast<U32>(s_delays.size());
}

U32 DemoTest::LastDelay() {
  std::lock_guard<std::mutex> g(s_lock);
  // The marker for no recorded start differs from 0, which is a real delay: "WAIT 0.04" records 0.
  return s_delays.empty() ? 0xFFFFFFFFu : s_delays.back();
}

std::vector<U32> DemoTest::Delays() {
  std::lock_guard<std::mutex> g(s_lock);
  return s_delays;
}

S32 DemoTest::CurrentView() {
  S32 v = 0;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchS32(FCID("CVEW"), &v, &bValid, nullptr) && bValid ? v : -100;
}

BITMAP *DemoTest::Screen(COLOR c) {
  BITMAP *p = G_BUFFERS_pCreateFullScreenBitmap();
  G_BMP_vSet(p, c);
  screens_.push_back(p);
  return p;
}

COLOR DemoTest::Pixel(const BITMAP *pBitmap, S32 x, S32 y) {
  const auto *pc = reinterpret_cast<const COLOR *>(pBitmap->pBuffer);
  // y counts up from the bottom while rows are stored from the top: with 480 rows, y = 0 reads row
  // 479 and y = 479 reads row 0. Coordinates are not range-checked.
  const S32 row = pBitmap->pixels_high_full_screen - 1 - y;
  return pc[static_cast<size_t>(row) * pBitmap->__u32PixelWidthOfBuffer + static_cast<size_t>(x)];
}

void DemoTest::Shot(const BITMAP *pBitmap, const char *pcName) {
  const char *pcDir = std::getenv("VELMAR_DEMO_SHOTS");
  if (pcDir == nullptr) return;
  std::ofstream f(std::string(pcDir) + "/" + pcName + ".ppm", std::ios::binary);
  f << "P6\n" << G_SCREEN_WIDTH << " " << G_SCREEN_HEIGHT << "\n255\n";
  // PPM stores the top row first, hence the countdown from the highest y.
  for (S32 y = static_cast<S32>(G_SCREEN_HEIGHT) - 1; y >= 0; --y) {
    for (S32 x = 0; x < static_cast<S32>(G_SCREEN_WIDTH); ++x) {
      const COLOR c = Pixel(pBitmap, x, y);
      // Widens 5-6-5 colour parts to eight bits: red 31 becomes 248 and green 63 becomes 252.
      const char rgb[3] = {static_cast<char>(G_COLOR_u32Red(c) << 3), static_cast<char>(G_COLOR_u32Green(c) << 2),
                           static_cast<char>(G_COLOR_u32Blue(c) << 3)};
      f.write(rgb, 3);
    }
  }
}

COLOR DemoTest::Black() { return gCOLOR_pcolColorTable[32]; }
COLOR DemoTest::White() { return gCOLOR_pcolColorTable[35]; }

}  // namespace demotest

// Every simulated key goes to the test's mailbox, as if that task headed each
// key's registration list. It stands in for the keyboard task's look-up, whose
// module these tests do not link.
BOOLEAN T_KEYBOARD_bFindKeyReceiver(U32, MBOX mboxSkip, MBOX *pMailbox, U32 *pu32Flag) {
  // With its one receiver to be skipped, the look-up has no other to offer and leaves both outputs
  // untouched.
  if (mboxSkip == demotest::MB_KEYS) return FALSE;
  *pMailbox = demotest::MB_KEYS;
  *pu32Flag = demotest::KEY_FLAG;
  return TRUE;
}
