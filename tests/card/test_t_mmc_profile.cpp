// The unit profile "profile.txt": its text, its parser, and what inserting a
// card with or without one does to the card and to the unit.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "card_task.h"
#include "cmd_id.h"
#include "settings/t_nvram.h"
#include "system_state.h"
#include "t_mmc_profile.h"

namespace {

// The settings task's personalisation block, kept by a stand-in task 14.
std::mutex g_lock;
std::string g_personal;  // bytes up to the NUL
std::atomic<int> g_writes{0};

// Runs as its own task and never returns. It waits for mail, answers in the memory the sender
// pointed to, sets bSuccess and then disposes of the mail. A command other than the two is
// disposed of without an answer.
void SettingsBody() {
  for (;;) {
    RTXCMSG *m = L_MBOX_ReceiveWait(M_NVRAM);
    // The cast comes before the command is known. That works because both commands use the same
    // message structure.
    auto *p = reinterpret_cast<MSG_READ_PERSONALIZED *>(m);
    std::lock_guard<std::mutex> g(g_lock);
    char *block = reinterpret_cast<char *>(p->pPersonData);
    if (p->msg.Cmd == CMD_ID_READ_PERSONALIZED) {
      // The whole block is cleared first, so the shorter text copied over it ends in a NUL. The
      // text has to be shorter than the block.
      std::memset(block, 0, sizeof *p->pPersonData);
      std::memcpy(block, g_personal.data(), g_personal.size());
      p->bSuccess = TRUE;
    } else if (p->msg.Cmd == CMD_ID_WRITE_PERSONALIZED) {
      // The search for the NUL stops at the end of the block, so a block filled to its last byte
      // is not read past.
      g_personal.assign(block, strnlen(block, sizeof *p->pPersonData));
      ++g_writes;
      p->bSuccess = TRUE;
    }
    H_MEMORY_vDumpMail(m);
  }
}

std::string Personal() {
  std::lock_guard<std::mutex> g(g_lock);
  return g_personal;
}

// An independent reading of profile.txt: 18 CR LF lines of the documented forms.
std::vector<std::string> CheckedLines(const std::string &text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
    // Without this break the loop would not end: npos + 2 wraps round to 1, and the search would
    // start again near the front of the text.
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  EXPECT_EQ(lines.size(), 18u);
  if (lines.size() != 18u) return lines;
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(Profile:Ver\.\d\.\d{3})"))) << lines[0];
  EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(Ver\.[^;]*;Dat\.[^;]*;Rev\.[^;]*;Spd\..*)"))) << lines[1];
  const char *ids[] = {"SEDB", "SEDU", "SEIB", "SEIU", "SENB", "SENU", "SETB", "SMDL", "SIMT", "WVER", "RVER", "TVER"};
  for (int i = 0; i < 12; ++i) {
    EXPECT_TRUE(std::regex_match(lines[2 + i], std::regex(std::string(ids[i]) + ";0x[0-9a-f]{8}"))) << lines[2 + i];
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(std::regex_match(lines[14 + i], std::regex("P" + std::to_string(i + 1) + ";.{0,20}"))) << lines[14 + i];
  }
  return lines;
}

class CardProfile : public CardTask {
 protected:
  void SetUp() override {
    CardTask::SetUp();
    {
      std::lock_guard<std::mutex> g(g_lock);
      // The four lines are joined by the byte 3, and the third is empty, hence two of them in a
      // row. The byte is added as a character because inside one literal the digits 555 would be
      // read as part of the hexadecimal escape.
      g_personal = std::string("Ann") + '\x03' + "Main St" + '\x03' + '\x03' + "555";
    }
    H_DATABASE_bUpdateEverythingU32(FCID("TNVR"), M_NVRAM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    ASSERT_EQ(TEST_s32StartTask(14, SettingsBody), 0);
    // SMDL is given in decimal: 291 is 0x123, which the profile shows as 0x00000123.
    const std::pair<const char *, U32> ids[] = {{"SEDB", 0x11}, {"SEDU", 0x22}, {"SEIB", 0x33},
                                                {"SEIU", 0x44}, {"SENB", 0x55}, {"SENU", 0x66},
                                                {"SETB", 0x77}, {"SMDL", 291},  {"SIMT", 9}};
    for (const auto &[id, v] : ids) H_DATABASE_bUpdateValueU32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL);
    // The normal running state; with the burn-in, diagnostic and inline test states, the table
    // below expects card and settings to stay as they are.
    H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL);
  }

  // This unit's profile text, as written.
  std::string UnitText(const char *p1 = "Ann", const char *p2 = "Main St", const char *p3 = "",
                       const char *p4 = "555") {
    // The version line comes from the running unit, so the expected text follows it when the
    // software version changes.
    const VERSION_INFO *v = VERSION_pversion_infoGetCurrentVersion();
    std::ostringstream s;
    s << "Profile:Ver.1.000\r\n"
      << "Ver." << v->version << ";Dat." << v->date << ";Rev." << v->rev << ";Spd." << v->speed << "\r\n"
      << "SEDB;0x00000011\r\nSEDU;0x00000022\r\nSEIB;0x00000033\r\nSEIU;0x00000044\r\nSENB;0x00000055\r\n"
      << "SENU;0x00000066\r\nSETB;0x00000077\r\nSMDL;0x00000123\r\nSIMT;0x00000009\r\n"
      << "WVER;0x00000003\r\nRVER;0x00000003\r\nTVER;0x00000003\r\n"
      << "P1;" << p1 << "\r\nP2;" << p2 << "\r\nP3;" << p3 << "\r\nP4;" << p4 << "\r\n";
    return s.str();
  }
  // A profile of some unit: identity sedu/seiu/senu, the four lines.
  static std::string OtherText(U32 sedu, U32 seiu, U32 senu, const std::vector<std::string> &lines) {
    char ids[200];
    // Nine lines of 17 characters are 153, which fits the buffer together with the closing NUL.
    std::snprintf(ids, sizeof ids,
                  "SEDB;0x00000001\r\nSEDU;0x%08x\r\nSEIB;0x00000001\r\nSEIU;0x%08x\r\nSENB;0x00000001\r\n"
                  "SENU;0x%08x\r\nSETB;0x00000001\r\nSMDL;0x00000001\r\nSIMT;0x00000001\r\n",
                  sedu, seiu, senu);
    std::string s = std::string("Profile:Ver.1.000\r\nVer.1.0;Dat.x;Rev.y;Spd.z\r\n") + ids +
                    "WVER;0x00000003\r\nRVER;0x00000003\r\nTVER;0x00000003\r\n";
    // The lines are added as they come, so a test can change their order or leave one out.
    for (const auto &l : lines) s += l + "\r\n";
    return s;
  }
  std::string CardFile(const std::string &card) { return Card(card) + "/profile.txt"; }
  std::string ReadCard(const std::string &card) {
    // Opened as binary so that CR LF is compared as stored. A file that does not exist reads as an
    // empty string, which the cases without a profile rely on.
    std::ifstream in(CardFile(card), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void WriteCard(const std::string &card, const std::string &text) {
    std::ofstream(CardFile(card), std::ios::binary) << text;
  }
  // Puts the card in slot 0 after start and polls it.
  void InsertAndPoll(const std::string &card, bool bWriteProtected = false) {
    // The first poll finds the slot empty, so the second one sees the card arrive. That arrival is
    // what starts the work on the profile.
    T_MMC_vInit();
    T_MMC_vHandleTimer();
    Insert(0, card, bWriteProtected);
    T_MMC_vHandleTimer();
  }
};

TEST_F(CardProfile, ANewWritableCardReceivesThisUnitsProfile) {
  InsertAndPoll("new");
  const std::string text = ReadCard("new");
  EXPECT_EQ(text, UnitText());
  const auto lines = CheckedLines(text);
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[0], "Profile:Ver.1.000");
  EXPECT_EQ(lines[9], "SMDL;0x00000123");
  EXPECT_EQ(lines[13], "TVER;0x00000003");
  // A card without a profile brings no lines, so nothing may be written to the settings.
  EXPECT_EQ(g_writes.load(), 0);
}

// One kind of card and what must become of it: the text it brings, the conditions it is inserted
// under, and the expected contents of the card and of the settings afterwards.
struct OutcomeCase {
  const char *what;
  std::string cardText;  // "" for no profile.txt
  bool bWriteProtected;
  bool bChartCard;
  U32 state;
  // There is a third word, "unit+": this unit's identity with the personal lines the card brought.
  // Other text is compared as it stands, so "" means that no profile was written.
  std::string expectedCard;      // "=" unchanged, "unit" this unit's profile
  std::string expectedPersonal;  // the settings task's block afterwards
};

TEST_F(CardProfile, OutcomesOfTheKindsOfProfile) {
  const std::string unitBlock = std::string("Ann") + '\x03' + "Main St" + '\x03' + '\x03' + "555";
  const std::string sep(1, '\x03');
  // With SEDU and SEIU at 0, SENU decides. At 1 the lines are taken over and the card gets this
  // unit's identity, at 0 the lines are taken over and the card stays as it is, and at 2 neither
  // happens. The P lines may come in any order, but with one missing the profile is replaced by
  // the unit's own.
  const std::vector<OutcomeCase> cases = {
      {"this unit's, unchanged", UnitText(), false, false, STATE_NORMAL_RUN, "=", unitBlock},
      {"this unit's, other lines", UnitText("Boat One", "", "x", ""), false, false, STATE_NORMAL_RUN, "unit+",
       "Boat One" + sep + sep + "x" + sep},
      {"this unit's, older software",
       [&] {
         std::string t = UnitText();
         // The first line is 19 characters long with its CR LF. A search from 18 passes the "Ver."
         // inside it and finds the one at 19, and four further on the first character of the
         // version becomes 0.
         return t.replace(t.find("Ver.", 18) + 4, 1, "0");
       }(),
       false, false, STATE_NORMAL_RUN, "unit", unitBlock},
      {"blank card SENU 1", OtherText(0, 0, 1, {"P1;Boat One", "P2;", "P3;", "P4;"}), false, false, STATE_NORMAL_RUN,
       "unit+", "Boat One" + sep + sep + sep},
      {"blank card SENU 0", OtherText(0, 0, 0, {"P2;Two", "P1;One", "P4;Four", "P3;Three"}), false, false,
       STATE_NORMAL_RUN, "=", "One" + sep + "Two" + sep + "Three" + sep + "Four"},
      {"blank card SENU 2", OtherText(0, 0, 2, {"P1;a", "P2;b", "P3;c", "P4;d"}), false, false, STATE_NORMAL_RUN, "=",
       unitBlock},
      {"another unit's", OtherText(7, 8, 9, {"P1;a", "P2;b", "P3;c", "P4;d"}), false, false, STATE_NORMAL_RUN, "=",
       unitBlock},
      {"only three P lines", OtherText(0, 0, 1, {"P1;a", "P2;b", "P3;c"}), false, false, STATE_NORMAL_RUN, "unit",
       unitBlock},
      {"malformed, write-protected", "Profile\r\n", true, false, STATE_NORMAL_RUN, "=", unitBlock},
      {"none, write-protected", "", true, false, STATE_NORMAL_RUN, "", unitBlock},
      {"chart card", "", false, true, STATE_NORMAL_RUN, "", unitBlock},
      {"burn-in", "", false, false, STATE_BURN_IN, "", unitBlock},
      {"diagnostic", OtherText(0, 0, 1, {"P1;a", "P2;b", "P3;c", "P4;d"}), false, false, STATE_DIAGNOSTIC, "=",
       unitBlock},
      {"inline test", "", false, false, STATE_INLINE_TEST, "", unitBlock},
      {"larger than 512 bytes", UnitText() + std::string(600, 'x'), false, false, STATE_NORMAL_RUN, "unit", unitBlock},
  };
  // Done once for all cases. From here on each round leaves the slot empty and polled, as the next
  // insertion needs it.
  T_MMC_vInit();
  T_MMC_vHandleTimer();
  int n = 0;
  for (const auto &c : cases) {
    {
      std::lock_guard<std::mutex> g(g_lock);
      // A case before may have changed the settings, so each starts from the same block.
      g_personal = unitBlock;
    }
    // Each case has a card directory of its own, so files of an earlier case cannot be found.
    const std::string card = "outcome" + std::to_string(n++);
    Card(card);
    // It is this folder that makes the card count as a chart card, which gets no profile.
    if (c.bChartCard) std::filesystem::create_directories(Card(card) + "/RODUVIDI");
    if (!c.cardText.empty()) WriteCard(card, c.cardText);
    H_DATABASE_bUpdateValueU32(FCID("CCST"), c.state, P_NORMAL);
    Insert(0, card, c.bWriteProtected);
    // A single poll must do all of the work, since card and settings are compared right after it.
    T_MMC_vHandleTimer();
    const std::string now = ReadCard(card);
    if (c.expectedCard == "=") {
      EXPECT_EQ(now, c.cardText) << c.what;
    } else if (c.expectedCard == "unit") {
      EXPECT_EQ(now, UnitText()) << c.what;
    } else if (c.expectedCard == "unit+") {
      // This unit's identity with the lines the card brought.
      const MMC_PROFILE_DATA *r = T_MMC_pGetProfileRecord();
      // The expected lines come from the record the unit now holds; that they are the right ones
      // is checked through the settings block below.
      EXPECT_EQ(now, UnitText(r->PersonalizationData[0], r->PersonalizationData[1], r->PersonalizationData[2],
                              r->PersonalizationData[3]))
          << c.what;
      // Makes sure that the lines really changed; otherwise a plain profile of this unit would
      // pass as well.
      EXPECT_NE(now, UnitText()) << c.what;
    } else {
      EXPECT_EQ(now, c.expectedCard) << c.what;
    }
    EXPECT_EQ(Personal(), c.expectedPersonal) << c.what;
    Remove(0);
    // This poll notices the removal. Without it the next card might not be seen as a new one.
    T_MMC_vHandleTimer();
  }
}

// A text for the parser, whether it must be accepted, and the version expected in thousandths, so
// "1.001" is 1001. The version is not checked for refused texts.
struct ParseCase {
  const char *what;
  std::string text;
  bool ok;
  int version;
};

TEST(CardProfileParser, Table) {
  // The values count up from 1 so that a value stored in the wrong place shows. SMDL is the eighth
  // and holds 8, which the check of u32IdVals[7] relies on.
  const std::string ids =
      "SEDB;0x00000001\r\nSEDU;0x00000002\r\nSEIB;0x00000003\r\nSEIU;0x00000004\r\nSENB;0x00000005\r\n"
      "SENU;0x00000006\r\nSETB;0x00000007\r\nSMDL;0x00000008\r\nSIMT;0x00000009\r\nWVER;0x00000003\r\n"
      "RVER;0x00000003\r\nTVER;0x00000003\r\n";
  const std::string head = "Ver.7.670;Dat.Jun  1 2015;Rev.---;Spd.550Mhz\r\n";
  const std::string ps = "P1;a\r\nP2;b\r\nP3;c\r\nP4;d\r\n";
  // An unknown id is passed over, but a known id with a malformed value, a P line with another
  // digit or a missing P line refuses the whole text. CR LF is required between lines, though not
  // after the last.
  const ParseCase cases[] = {
      {"whole", "Profile:Ver.1.000\r\n" + head + ids + ps, true, 1000},
      {"no line end at the end", "Profile:Ver.1.000\r\n" + head + ids + "P1;a\r\nP2;b\r\nP3;c\r\nP4;d", true, 1000},
      {"version digits, not a float", "Profile:Ver.2.010\r\n" + head + ids + ps, true, 2010},
      {"version 1.001", "Profile:Ver.1.001\r\n" + head + ids + ps, true, 1001},
      {"unknown id skipped", "Profile:Ver.1.000\r\n" + head + "ABCD;0x00000001\r\n" + ids + ps, true, 1000},
      {"first line without a dot", "Profile:Ver1\r\n" + head + ids + ps, false, 0},
      {"version line short", "Profile:Ver.1.000\r\nVer.1;Dat.2\r\n" + ids + ps, false, 0},
      {"bad value", "Profile:Ver.1.000\r\n" + head + "SEDB;12345678\r\n" + ids + ps, false, 0},
      {"P line with digit 5", "Profile:Ver.1.000\r\n" + head + ids + "P5;a\r\n" + ps, false, 0},
      {"three P lines", "Profile:Ver.1.000\r\n" + head + ids + "P1;a\r\nP2;b\r\nP3;c\r\n", false, 0},
      {"LF line ends", "Profile:Ver.1.000\n" + head + ids + ps, false, 0},
      {"empty", "", false, 0},
  };
  for (const auto &c : cases) {
    // A new, cleared record for each text, so no field is left over from the one before.
    MMC_PROFILE_DATA d{};
    EXPECT_EQ(T_MMC_bParseProfile(c.text.data(), c.text.size(), &d), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(d.numVerNumX1000, c.version) << c.what;
      EXPECT_STREQ(reinterpret_cast<const char *>(d.sVersionInfo.date), "Jun  1 2015") << c.what;
      EXPECT_EQ(d.u32IdVals[7], 8u) << c.what;
      EXPECT_STREQ(d.PersonalizationData[3], "d") << c.what;
    }
  }
  // A personalisation line is cut at 20 characters.
  MMC_PROFILE_DATA d{};
  // The first P line has 24 digits, of which 20 must remain. The other three are empty, and the
  // last has no line end.
  const std::string longLine =
      "Profile:Ver.1.000\r\n" + head + ids + "P1;123456789012345678901234\r\nP2;\r\nP3;\r\nP4;";
  ASSERT_TRUE(T_MMC_bParseProfile(longLine.data(), longLine.size(), &d));
  EXPECT_STREQ(d.PersonalizationData[0], "12345678901234567890");
  // Format and parse agree.
  char text[512];
  const size_t n = T_MMC_nFormatProfile(&d, text, sizeof text);
  // Cleared like the first record, because the comparison below also covers the bytes after the
  // end of each text.
  MMC_PROFILE_DATA again{};
  ASSERT_TRUE(T_MMC_bParseProfile(text, n, &again));
  // Byte for byte, so a field that the formatter drops or the parser reads differently shows
  // without being named here.
  EXPECT_EQ(std::memcmp(&d, &again, sizeof d), 0);
}

}  // namespace
