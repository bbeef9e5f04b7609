// The accessory firmware push's decisions, with service location recorded and
// card slots as directories of a board root of the test's own: which update
// file a card offers (magic, version marker, size, CRC), what a newer, equal
// or older file does, the question and its answers, a declined row staying
// quiet until the card changes, the accessories' announcements read, and the
// status layer on screen (tests/network/expected/).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "LSVC/l_mbox.h"
#include "LSVC/l_path.h"
#include "LSVC/l_sema.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "fcid.h"
#include "keyboard/u_keyboard.h"
#include "mbox_id.h"
#include "network/slp.h"
#include "network/t_eth_updater.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "system_state.h"
#include "test_surface.h"
#include "util/u_crc16.h"

// ---- Service location, recorded ----
namespace {
// One entry for every registration, deregistration and search, in the order made. SLPOpen hands
// out its address as a non-null handle; nothing is read through it.
std::vector<std::string> g_slp;
std::map<std::string, std::vector<std::string>> g_found;  // type -> the URLs a search finds
}  // namespace

SLPError SLPOpen(const char *, SLPBoolean, SLPHandle *phSLP) {
  *phSLP = &g_slp;
  return SLP_OK;
}
void SLPClose(SLPHandle) {}
// The callback runs before the function returns, with the caller's own cookie, so a registration
// is already confirmed when the updater's call comes back. SLPDereg does the same.
SLPError SLPReg(SLPHandle h, const char *pcSrvURL, const unsigned short, const char *, const char *, SLPBoolean,
                SLPRegReport callback, void *pvCookie) {
  g_slp.push_back(std::string("reg ") + pcSrvURL);
  callback(h, SLP_OK, pvCookie);
  return SLP_OK;
}
SLPError SLPDereg(SLPHandle h, const char *pcSrvURL, SLPRegReport callback, void *pvCookie) {
  g_slp.push_back(std::string("dereg ") + pcSrvURL);
  callback(h, SLP_OK, pvCookie);
  return SLP_OK;
}
// Each URL that g_found holds for the type goes to the callback with SLP_OK; a last call with a
// null URL and SLP_LAST_CALL ends the search. A callback that answers SLP_FALSE stops it early,
// and then the last call is not made.
SLPError SLPFindSrvs(SLPHandle h, const char *pcServiceType, const char *, const char *, SLPSrvURLCallback callback,
                     void *pvCookie) {
  g_slp.push_back(std::string("find ") + pcServiceType);
  for (const std::string &url : g_found[pcServiceType]) {
    if (callback(h, url.c_str(), 65535, SLP_OK, pvCookie) == SLP_FALSE) return SLP_OK;
  }
  callback(h, nullptr, 0, SLP_LAST_CALL, pvCookie);
  return SLP_OK;
}

namespace {

constexpr MBOX KEYBOARD_MBOX = 10, VIEW_MBOX = 5;

// An update file: "XYZZY" and the magic at `magicAt`, the version marker and
// version at `versionAt` (none when negative), then bytes of a pattern.
std::vector<U8> UpdateFile(U32 magic, U32 version, size_t size, size_t magicAt = 16, long versionAt = 64) {
  // size must leave room for 9 bytes from magicAt, and for 12 from versionAt when that is not
  // negative; nothing here checks it.
  std::vector<U8> d(size);
  // Neighbouring bytes differ by 7 modulo 256, while X and Y are 1 apart, so the pattern cannot
  // hold a second XYZZY by chance.
  for (size_t i = 0; i < size; ++i) d[i] = static_cast<U8>(i * 7 + 3);
  std::memcpy(d.data() + magicAt, "XYZZY", 5);
  for (int i = 0; i < 4; ++i) d[magicAt + 5 + i] = static_cast<U8>(magic >> (8 * i));
  if (versionAt >= 0) {
    std::memcpy(d.data() + versionAt, "@V@e@r@\0", 8);
    for (int i = 0; i < 4; ++i) d[static_cast<size_t>(versionAt) + 8 + i] = static_cast<U8>(version >> (8 * i));
  }
  return d;
}

// Gives every test a fresh board root, database and updater state, and calls the updater's
// handlers on the test's own thread. Card and Key hand it messages, Gateway lets it find an
// accessory, and Requests and g_slp show what it asked of the other tasks and of service location.
class Updater : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/velmar-upd-XXXXXX";
    // On failure the assertion leaves SetUp, and gtest skips the test body but still runs
    // TearDown; root_ is then empty and the rm there gets no path.
    ASSERT_NE(mkdtemp(dir), nullptr);
    root_ = dir;
    std::system(("mkdir -p " + root_ + "/mnt/mmc0 " + root_ + "/mnt/mmc1").c_str());
    setenv("VELMAR_ROOT", root_.c_str(), 1);
    L_PATH_vReset();
    H_DATABASE_vInit();
    H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), KEYBOARD_MBOX, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), VIEW_MBOX, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingU32(FCID("SLNG"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingU32(CCST, STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    T_ETH_UPDATER_vSetSleep([](S32) {});
    T_ETH_UPDATER_vInit();
    g_slp.clear();
    g_found.clear();
    // Called for its side effect: it empties both mailboxes, so the first Requests() in a test
    // returns that test's messages alone.
    Requests();
  }
  void TearDown() override {
    T_ETH_UPDATER_vResetState();
    T_ETH_UPDATER_vSetSleep(nullptr);
    Requests();
    while (RTXCMSG *p = L_MBOX_Receive(M_ETHUPDATE)) H_MEMORY_vDumpMail(p);
    std::system(("rm -rf " + root_).c_str());
    unsetenv("VELMAR_ROOT");
    L_PATH_vReset();
  }
  void Write(const std::string &name, const std::vector<U8> &d, int slot = 0) {
    FILE *f = std::fopen((root_ + "/mnt/mmc" + std::to_string(slot) + "/" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(d.data(), 1, d.size(), f);
    std::fclose(f);
  }
  // Slot 0 is sent as CSD0, another number as CSD1. The handler runs before this returns, so a
  // test may check the state right after it. The card's files have to be written first, since
  // their versions are looked up on this message.
  void Card(int slot, BOOLEAN present) {
    auto *m = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvMalloc(sizeof(MESSAGE_NEW_DATA)));
    std::memset(static_cast<void *>(m), 0, sizeof *m);
    m->Header.Cmd = CMD_ID_NEW_DATA;
    m->FourCharId = slot == 0 ? FCID("CSD0") : FCID("CSD1");
    m->dbValue.u32Val = present;
    m->bValid = TRUE;
    T_ETH_UPDATER_vHandleMessage(&m->Header);
  }
  void Key(U32 key, CURSOR_POSITION c = CURSOR_UP) {
    auto *m = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvMalloc(sizeof(MSG_KEY_CHANGE)));
    std::memset(static_cast<void *>(m), 0, sizeof *m);
    m->header.Cmd = CMD_ID_KEY_CHANGE;
    m->key = key;
    m->state = KEY_DOWN;
    m->cursor = c;
    T_ETH_UPDATER_vHandleMessage(&m->header);
  }
  // "keys+MASK/USAGE", "keys-MASK", "layer+N", "layer-N".
  static std::vector<std::string> Requests() {
    // The keyboard mailbox is emptied before the view's, so key entries come before layer entries
    // whatever order the updater sent them in. Masks are in hexadecimal, usages and layers in
    // decimal.
    std::vector<std::string> out;
    for (MBOX m : {KEYBOARD_MBOX, VIEW_MBOX}) {
      while (RTXCMSG *p = L_MBOX_Receive(m)) {
        auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
        char t[48] = "";
        if (g->Cmd == CMD_ID_REGISTER_FOR_KEYS) {
          auto *r = reinterpret_cast<MSG_REGISTER_FOR_KEYS *>(p);
          std::snprintf(t, sizeof t, "keys+%X/%u", r->keys, static_cast<unsigned>(r->usage));
        } else if (g->Cmd == CMD_ID_UNREGISTER_FOR_KEYS) {
          std::snprintf(t, sizeof t, "keys-%X", reinterpret_cast<MSG_UNREGISTER_FOR_KEYS *>(p)->keys);
        } else if (g->Cmd == CMD_ID_REGISTER_LAYER) {
          std::snprintf(t, sizeof t, "layer+%d", reinterpret_cast<MSG_REGISTER_LAYER *>(p)->layer);
        } else if (g->Cmd == CMD_ID_UNREGISTER_LAYER) {
          std::snprintf(t, sizeof t, "layer-%d", reinterpret_cast<MSG_UNREGISTER_LAYER *>(p)->layer);
        }
        if (t[0] != '\0') out.push_back(t);
        H_MEMORY_vDumpMail(p);
      }
    }
    return out;
  }
  // An accessory of row 1 announcing itself with this version.
  void Gateway(U32 version) {
    char url[96];
    std::snprintf(url, sizeof url, "service:ethacc.quorvalen:%04u:gw://10.20.0.2", version);
    g_found["service:ethacc.quorvalen"] = {url};
    T_ETH_UPDATER_vLookForClients();
  }
  std::string root_;
};

// An autopilot message must come whole within the wait, whether its bytes
// come at once, in drips shorter than the wait, or not at all.
TEST_F(Updater, AnAutopilotMessageMustComeWholeWithinTheWait) {
  struct ROW {
    const char *what;
    int nPieces;    // the 12 bytes in this many pieces
    int nGapMs;     // before each piece
    KORVEL_UPDMSG_ID eResult;
  } rows[] = {
      {"at once", 1, 0, UPDMSG_CONNECT},
      {"in three pieces within the wait", 3, 40, UPDMSG_CONNECT},
      {"dripped past the wait", 12, 60, UPDMSG_TIMEOUT},
      {"silent", 0, 0, UPDMSG_TIMEOUT},
  };
  // Against waits of 300 ms, three pieces of 4 bytes arrive by about 120 ms, while twelve single
  // bytes need about 720 ms. Their gaps of 60 ms are shorter than the wait, so a wait begun anew
  // at each byte would take the message that must time out.
  T_ETH_UPDATER_vSetWaits(300, 300, 300);
  for (const ROW &row : rows) {
    SCOPED_TRACE(row.what);
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    T_ETH_UPDATER_vTakeAutopilotConnection(sv[0]);
    U8 b[KORVEL_UPDMSG_BYTES];
    const KORVEL_UPDMSG m{0x7773526Bu, UPDMSG_CONNECT, 0, 0, 0};
    T_ETH_UPDATER_vEncodeKorvelMsg(&m, b);
    // The sender needs its own thread because eKorvelGetMsg waits on this one. It uses row, b and
    // sv by reference, so it has to be joined before they go out of scope.
    std::thread part([&] {
      const int each = row.nPieces > 0 ? static_cast<int>(sizeof b) / row.nPieces : 0;
      for (int i = 0; i < row.nPieces; ++i) {
        usleep(static_cast<useconds_t>(row.nGapMs) * 1000);
        // After a timeout the updater may have closed its end while bytes are still being dripped;
        // without MSG_NOSIGNAL such a send would raise SIGPIPE and end the test program.
        send(sv[1], b + i * each, static_cast<size_t>(each), MSG_NOSIGNAL);
      }
    });
    const auto start = std::chrono::steady_clock::now();
    KORVEL_UPDMSG got{};
    EXPECT_EQ(T_ETH_UPDATER_eKorvelGetMsg(&got), row.eResult);
    // 600 ms leaves slack over a single 300 ms wait but lies below the 720 ms of the dripped row.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(600));
    part.join();
    close(sv[1]);
  }
}

TEST_F(Updater, TheFirstBinFileWithTheRowsMagicIsTakenWithItsVersionSizeAndCrc) {
  Write("NOTES.TXT", UpdateFile(110, 1200, 600));            // not a .BIN file
  Write("SHORT.BIN", UpdateFile(110, 1200, 500));            // shorter than its header: skipped
  Write("OTHER.BIN", UpdateFile(337, 1200, 600));            // another accessory's
  // Bytes 503 to 511 hold the letters and the magic, so they end exactly where the 512-byte header
  // does. The lower-case name shows that .BIN is matched in either case.
  Write("late.bin", UpdateFile(110, 1300, 3000, 503, 200));  // the magic in the header's last bytes
  U32 size = 0, version = 0;
  U16 crc = 0;
  FILE *f = T_ETH_UPDATER_pfFindUpdateFile(NMEA2K, 0, &size, &version, &crc);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(size, 3000u);
  EXPECT_EQ(version, 1300u);
  const auto d = UpdateFile(110, 1300, 3000, 503, 200);
  U16 want = 0;
  U_CRC16_vCrc16(&want, d.data(), static_cast<U16>(d.size()), TRUE);
  EXPECT_EQ(crc, want);
  // The CRC covers the whole file, so the finder has read to its end; the caller gets it rewound
  // and has to close it.
  EXPECT_EQ(std::ftell(f), 0L) << "open at its start";
  std::fclose(f);
  f = T_ETH_UPDATER_pfFindUpdateFile(MSS, 0, &size, &version, &crc);
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(T_ETH_UPDATER_pfFindUpdateFile(KR2C, 0, &size, &version, &crc), nullptr);
  EXPECT_EQ(T_ETH_UPDATER_pfFindUpdateFile(NMEA2K, 1, &size, &version, &crc), nullptr) << "the other slot is empty";
  // Without the version marker: 9999; a marker whose version would pass the header's end: not read.
  Write("A.BIN", UpdateFile(346, 0, 700, 0, -1), 1);
  f = T_ETH_UPDATER_pfFindUpdateFile(KR2C, 1, &size, &version, &crc);
  ASSERT_NE(f, nullptr);
  // UpdateFile wrote no version at all here, so 9999 comes from the finder.
  EXPECT_EQ(version, 9999u);
  std::fclose(f);
}

TEST_F(Updater, HeadersAndPacketSizesAreReadWithinTheirBytes) {
  U32 version = 0;
  auto h = UpdateFile(110, 42, 512, 0, 500);  // marker at 500: its version ends exactly at 512
  EXPECT_TRUE(T_ETH_UPDATER_bParseHeader(h.data(), 512, 110, &version));
  EXPECT_EQ(version, 42u);
  // The marker fills bytes 501 to 508 and the version 509 to 512, one byte past the 512 passed in.
  // The buffer does hold that byte, but it must not be read, and the header still counts as a
  // match.
  h = UpdateFile(110, 42, 520, 0, 501);  // one further: the version does not fit in the 512
  EXPECT_TRUE(T_ETH_UPDATER_bParseHeader(h.data(), 512, 110, &version));
  EXPECT_EQ(version, 9999u);
  EXPECT_FALSE(T_ETH_UPDATER_bParseHeader(h.data(), 512, 111, &version));
  const struct {
    U32 size;
    bool ok;
  } sizes[] = {{1023, false}, {1024, true}, {1048575, true}, {1048576, false}, {0, false}};
  for (const auto &c : sizes) {
    // Low byte first, so 1024 arrives as 00 04 00 00. Accepted sizes run from 1024 up to but not
    // including 1048576.
    U8 r[4] = {static_cast<U8>(c.size), static_cast<U8>(c.size >> 8), static_cast<U8>(c.size >> 16),
               static_cast<U8>(c.size >> 24)};
    U32 got = 0;
    EXPECT_EQ(T_ETH_UPDATER_bPacketSize(r, &got), c.ok) << c.size;
    if (c.ok) {
      EXPECT_EQ(got, c.size);
    }
  }
  KORVEL_UPDMSG m{0x7773526B, UPDMSG_SEND_SW, 'C', 0x1234, 1536};
  U8 b[12];
  T_ETH_UPDATER_vEncodeKorvelMsg(&m, b);
  // 0x7773526B goes out low byte first as 6B 52 73 77, which reads kRsw.
  EXPECT_EQ(std::string(reinterpret_cast<char *>(b), 4), "kRsw");
  EXPECT_EQ(b[4], 'J');
  KORVEL_UPDMSG back{};
  T_ETH_UPDATER_vDecodeKorvelMsg(b, &back);
  EXPECT_EQ(back.u16Version, 0x1234);
  EXPECT_EQ(back.u32Length, 1536u);
}

// An accessory's announcement: its version from the four digits after its
// name; anything not of that form is passed over.
TEST_F(Updater, AccessoriesAreKnownByTheVersionInTheirAnnouncement) {
  // The first has a letter among its digits and the second nothing after them; both are skipped
  // and the search goes on to the third, whose 0987 is read as decimal 987.
  g_found["service:ethacc.quorvalen"] = {"service:ethacc.quorvalen:12a4:x://1.2.3.4", "service:ethacc.quorvalen:1234",
                                         "service:ethacc.quorvalen:0987:x://1.2.3.4"};
  g_found["service:mssacc.quorvalen"] = {"service:mssacc.quorvalen:2001:://1.2.3.5"};
  T_ETH_UPDATER_vLookForClients();
  EXPECT_EQ(g_slp, (std::vector<std::string>{"find service:ethacc.quorvalen", "find service:mssacc.quorvalen"}));
  EXPECT_TRUE(T_ETH_UPDATER_psRow(NMEA2K)->bClientReady);
  EXPECT_EQ(T_ETH_UPDATER_psRow(NMEA2K)->clientVersion, 987u);
  EXPECT_EQ(T_ETH_UPDATER_psRow(MSS)->clientVersion, 2001u);
  EXPECT_EQ(T_ETH_UPDATER_u32GetClientVersion("NMEA2K Gateway"), 987u);
  EXPECT_EQ(T_ETH_UPDATER_u32GetClientVersion("Orbvue"), 2001u);
  EXPECT_EQ(T_ETH_UPDATER_u32GetClientVersion("Radar"), 0u);
  EXPECT_FALSE(T_ETH_UPDATER_psRow(KR2C)->bClientReady) << "no autopilot known";
}

TEST_F(Updater, ANewerFileIsServedAtOnceAnEqualOneCausesNothing) {
  Write("GW.BIN", UpdateFile(110, 1200, 3000));
  Card(0, TRUE);
  EXPECT_EQ(T_ETH_UPDATER_psRow(NMEA2K)->updateVersion, 1200u);
  EXPECT_EQ(T_ETH_UPDATER_eState(), SEARCHING) << "no accessory known yet";
  Gateway(1200);
  // Row 0 stands for nothing registered.
  EXPECT_EQ(T_ETH_UPDATER_s8Registered(), 0) << "the same version";
  EXPECT_EQ(T_ETH_UPDATER_eState(), SEARCHING);
  g_slp.clear();
  Gateway(1000);
  EXPECT_EQ(T_ETH_UPDATER_eState(), UPDATING);
  EXPECT_EQ(T_ETH_UPDATER_s8Registered(), NMEA2K);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"layer+293"})) << "no question, no keys";
  // Entry 0 is the search that found the accessory, entry 1 the registration made in answer to it.
  ASSERT_GE(g_slp.size(), 2u);
  const U16 crc = T_ETH_UPDATER_psRow(NMEA2K)->crcVal;
  char want[96];
  // Version in four digits, size in eight decimal digits and CRC in eight hexadecimal ones. What
  // follows the :// is compared just at its end, by the second check below.
  std::snprintf(want, sizeof want, "reg service:ethhost.quorvalen:1200:00003000:%08x:4d425ce7://", crc);
  EXPECT_EQ(g_slp[1].substr(0, std::strlen(want)), want);
  EXPECT_EQ(g_slp[1].substr(g_slp[1].size() - 6), ",50001");
  Surface s(800, 480, 0x2945);
  COLOR_vSetStandardPalette();
  T_ETH_UPDATER_vDrawStatus(&s.bm, nullptr);
  CheckScreen(s.bm, "network", "accessory_updating");
}

TEST_F(Updater, AnOlderFileIsOfferedAndDecliningKeepsTheRowQuietUntilTheCardChanges) {
  Write("GW.BIN", UpdateFile(110, 1200, 3000));
  Card(0, TRUE);
  Gateway(1234);
  EXPECT_EQ(T_ETH_UPDATER_eState(), QUERYING);
  // FFEF and 10 do not overlap and together make FFFF, the mask given back in one request when the
  // question closes.
  EXPECT_EQ(Requests(), (std::vector<std::string>{"keys+FFEF/14", "keys+10/14", "layer+293"}));
  Surface s(800, 480, 0x2945);
  COLOR_vSetStandardPalette();
  T_ETH_UPDATER_vDrawStatus(&s.bm, nullptr);
  CheckScreen(s.bm, "network", "accessory_query");
  Key(KEY_BIT_MENU);
  EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_BAD), -5) << "other keys are refused";
  // Set back to pending so that this refusal is not seen by a later check of the same semaphore.
  L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
  Key(KEY_BIT_EXIT);
  EXPECT_EQ(T_ETH_UPDATER_eState(), SEARCHING);
  EXPECT_TRUE(T_ETH_UPDATER_psRow(NMEA2K)->bQueried);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"keys-FFFF", "layer-293"}));
  g_slp.clear();
  Gateway(1234);
  EXPECT_EQ(T_ETH_UPDATER_eState(), SEARCHING) << "a declined row is not offered again";
  EXPECT_EQ(g_slp, (std::vector<std::string>{"find service:mssacc.quorvalen"})) << "nor searched for";
  // The card comes again: the question too; right confirms, with version 9999 announced.
  Card(0, FALSE);
  Card(0, TRUE);
  Gateway(1234);
  EXPECT_EQ(T_ETH_UPDATER_eState(), QUERYING);
  g_slp.clear();
  Key(KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_EQ(T_ETH_UPDATER_eState(), UPDATING);
  ASSERT_FALSE(g_slp.empty());
  // A confirmed older file is announced as 9999 and not as its own 1200; the deregistration below
  // has to name the same 9999.
  EXPECT_EQ(g_slp[0].substr(0, 36), "reg service:ethhost.quorvalen:9999:0");
  // The card goes while the accessory is awaited: the update is given up.
  g_slp.clear();
  Card(0, FALSE);
  EXPECT_EQ(T_ETH_UPDATER_eState(), SEARCHING);
  EXPECT_EQ(T_ETH_UPDATER_s8Registered(), 0);
  ASSERT_FALSE(g_slp.empty());
  EXPECT_EQ(g_slp[0].substr(0, 36), "dereg service:ethhost.quorvalen:9999");
}

TEST_F(Updater, NothingIsDecidedWhileTheUnitUpdatesItsOwnCode) {
  // With the same file and accessory version the updater starts serving in STATE_NORMAL_RUN; this
  // state alone holds it back.
  H_DATABASE_bUpdateValueU32(CCST, STATE_UPDATING_CODE, P_NORMAL);
  Write("GW.BIN", UpdateFile(110, 1200, 3000));
  Card(0, TRUE);
  Gateway(1000);
  EXPECT_EQ(T_ETH_UPDATER_s8Registered(), 0);
  EXPECT_EQ(T_ETH_UPDATER_eState(), SEARCHING);
}

}  // namespace
