// The handheld remote's dongle and the GPS with heading sensor on the
// external GPS port, against a fake dongle and a fake sensor on the line: the
// remote task's messages (mailbox 71), acknowledgements, the remote task's
// requests, the compass's answers, its commands, menus and calibration.
#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "mbox_id.h"
#include "menu/u_menu.h"
#include "nmea/t_nmea_remote.h"
#include "nmea_test_support.h"
#include "runtime/h_memory.h"

namespace {

// Exercises the NMEA task from both sides. Sentences are fed into the external GPS port and
// messages go to T_NMEA_vHandleMessage; the results are then read from the mailboxes, the database
// and the fake line. SetUp publishes the remote and menu mailboxes before the port is opened.
// Reading RemoteMessages or MenuRequests empties the mailbox, so an expectation sees only what
// came since the last read, whereas Heard returns the whole list again on repeated calls.
class Accessories : public NmeaTest {
 protected:
  void SetUp() override {
    NmeaTest::SetUp();
    // Mail left over from an earlier test would otherwise show up in this test's first read.
    Drain(M_BT_REMOTE);
    Drain(M_MENU);
    Drain(M_NMEA);
    // The remote task's messages are queued only while TBTR holds its mailbox number; with 0
    // there, they are dropped.
    H_DATABASE_bUpdateEverythingU32(FCID("TBTR"), M_BT_REMOTE, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    ext = Port(ID_EXTERNAL_GPS);
    Attach(0, &line);
  }
  void TearDown() override {
    Drain(M_BT_REMOTE);
    Drain(M_MENU);
    Drain(M_NMEA);
    NmeaTest::TearDown();
  }
  // The receiver owns each message it takes, so each one has to be released here; the loop ends
  // when the mailbox returns null.
  static void Drain(MBOX m) {
    while (RTXCMSG *p = L_MBOX_Receive(m)) H_MEMORY_vDumpMail(p);
  }
  // The remote task's messages, as "type key state" / "type status bytes" / "type value".
  static std::vector<std::string> RemoteMessages() {
    std::vector<std::string> out;
    while (RTXCMSG *p = L_MBOX_Receive(M_BT_REMOTE)) {
      auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
      EXPECT_EQ(g->Cmd, CMD_ID_BLUETOOTH_REMOTE_RX);
      // The type is read from directly behind the generic header, before the real structure is
      // known. The three casts below work only while their structures keep the type there.
      const auto type = *reinterpret_cast<REMOTE_MSG_TYPE *>(g + 1);
      if (type == BLUETOOTH_TYPE_BUTTON) {
        auto *m = reinterpret_cast<MSG_BLUETOOTH_REMOTE_BUTTON *>(g);
        out.push_back("button " + std::to_string(m->eRemoteKey) + " " + std::to_string(m->eRemoteKeyState));
      } else if (type == BLUETOOTH_TYPE_STATUS) {
        auto *m = reinterpret_cast<MSG_BLUETOOTH_REMOTE_STATUS *>(g);
        // A status text may fill its 8 bytes without a terminator, so the length is capped instead
        // of searching for the zero.
        out.push_back("status " + std::to_string(m->eStatusType) + " " +
                      std::string(reinterpret_cast<const char *>(m->au8Status),
                                  strnlen(reinterpret_cast<const char *>(m->au8Status), 8)));
      } else {
        auto *m = reinterpret_cast<MSG_BLUETOOTH_REMOTE_GENERIC *>(g);
        out.push_back("generic " + std::to_string(m->eMsgtype) + " " + std::to_string(m->u8Value));
      }
      // Release comes last because m points into this same message; the strings in out are already
      // copies.
      H_MEMORY_vDumpMail(p);
    }
    return out;
  }
  // Menu requests as "+English name" and "-English name" (the receiver
  // override that every detection rebuilds left out).
  static std::vector<std::string> MenuRequests() {
    std::vector<std::string> out;
    while (RTXCMSG *p = L_MBOX_Receive(M_MENU)) {
      auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
      std::string name;
      if (g->Cmd == CMD_ID_REGISTER_MENU_ITEM)
        name = std::string("+") + (*reinterpret_cast<MSG_ADD_MENU_ITEM *>(g)->descriptor.pMenuName)[0];
      else if (g->Cmd == CMD_ID_UNREGISTER_MENU_ITEM)
        name = std::string("-") + (*reinterpret_cast<MSG_REMOVE_MENU *>(g)->pMenuName)[0];
      // Mail with any other command leaves the name empty and is skipped, but it is still released
      // below.
      if (!name.empty() && name.find("GPS Receiver Override") == std::string::npos) out.push_back(name);
      H_MEMORY_vDumpMail(p);
    }
    return out;
  }
  // Hands the command directly to the handler instead of posting it to M_NMEA, so the tests can
  // check its effects as soon as the call returns.
  static void Compass(CMD_ID cmd, S32 arg) {
    auto *m = static_cast<COMPASS_MSG *>(H_MEMORY_pvCalloc(1, sizeof(COMPASS_MSG)));
    m->Header.Cmd = cmd;
    m->s32CompassCmd = arg;
    T_NMEA_vHandleMessage(&m->Header);
  }
  static void RemoteTx(REMOTE_MSG_TYPE type, U8 value) {
    auto *m = static_cast<MSG_BLUETOOTH_REMOTE_GENERIC *>(H_MEMORY_pvCalloc(1, sizeof(MSG_BLUETOOTH_REMOTE_GENERIC)));
    m->Header.Cmd = CMD_ID_BLUETOOTH_REMOTE_TX;
    m->eMsgtype = type;
    m->u8Value = value;
    T_NMEA_vHandleMessage(&m->Header);
  }
  std::vector<std::string> Heard() const {
    std::vector<std::string> out;
    for (const LINE_EVENT &e : line.Heard()) out.push_back(e.text);
    return out;
  }
  NMEA_PORT_INFO *ext = nullptr;
  // Attach keeps working with this object during the test, so it is a member and not a local of
  // SetUp.
  PlainReceiver line;
};

// The checksum digits of a sentence as the dongle sends it.
std::string Digits(const std::string &sentence) { return sentence.substr(sentence.find('*') + 1, 2); }
// A sentence as the line hears it (without CR LF).
std::string Line(const std::string &body) {
  // Nmea adds the '$', the checksum and CR LF; the last two characters are cut off because the
  // line's events carry none.
  const std::string n = Nmea(body);
  return n.substr(0, n.size() - 2);
}

}  // namespace

TEST_F(Accessories, RemoteSentencesBecomeTheRemoteTasksMessages) {
  // Key code 3B arrives as key 2 and 39 as key 0; the second field is the state, and the last
  // field does not appear in the message.
  Feed(ext, Nmea("PQVL100,3B,01,00"));
  Feed(ext, Nmea("PQVL100,39,00,7F"));
  // The values are hexadecimal: 5A becomes 90 under type 4, and 4C becomes 76 under type 3.
  Feed(ext, Nmea("PQVL103,5A,"));
  Feed(ext, Nmea("PQVL125,4C,"));
  EXPECT_EQ(RemoteMessages(), (std::vector<std::string>{"button 2 1", "button 0 0", "generic 4 90", "generic 3 76"}));
  EXPECT_TRUE(Heard().empty());
}

TEST_F(Accessories, HelloAndStatusAreAcknowledgedWithTheirOwnChecksum) {
  const std::string hello = Nmea("PQVL102,1");
  const std::string status = Nmea("PQVL101,04,V1.2.3");
  Feed(ext, hello);
  Feed(ext, status);
  // The acknowledgement's field is the checksum of the sentence received; the reply then gets a
  // checksum of its own from Line.
  EXPECT_EQ(Heard(), (std::vector<std::string>{Line("PQVL125," + Digits(hello)), Line("PQVL125," + Digits(status))}));
  EXPECT_EQ(RemoteMessages(), (std::vector<std::string>{"generic 5 0", "status 4 V1.2.3"}));
}

TEST_F(Accessories, RemoteSentencesWithoutTheirFieldsAreDropped) {
  // In turn: a missing last field, a lower-case hex digit, an empty key, a key of three digits, no
  // fields at all (twice), and a value that is not hex.
  for (const char *bad : {"PQVL100,3B,01", "PQVL100,3b,01,00", "PQVL100,,01,00", "PQVL100,3B0,01,00", "PQVL101",
                          "PQVL103", "PQVL125,XY,"})
    Feed(ext, Nmea(bad));
  // Sentences without a checksum cannot be acknowledged.
  Feed(ext, "$PQVL102,1\r\n");
  EXPECT_TRUE(RemoteMessages().empty());
  EXPECT_TRUE(Heard().empty());
  // Before the remote task publishes its mailbox nothing is queued for it.
  H_DATABASE_bUpdateEverythingU32(FCID("TBTR"), 0, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  Feed(ext, Nmea("PQVL100,3B,01,00"));
  EXPECT_EQ(L_MBOX_Receive(M_BT_REMOTE), nullptr);
}

TEST_F(Accessories, RemoteRequestsGoToTheDongleWithTheirChecksum) {
  // These two types have no sentence: nothing goes to the line and nothing comes back to the
  // remote task.
  RemoteTx(BLUETOOTH_TYPE_ACK, 1);
  RemoteTx(BLUETOOTH_TYPE_NONE, 1);
  EXPECT_TRUE(Heard().empty());
  EXPECT_TRUE(RemoteMessages().empty());
  RemoteTx(BLUETOOTH_TYPE_STATUS, 1);
  RemoteTx(BLUETOOTH_TYPE_SET_MODE, 0x2a);
  RemoteTx(BLUETOOTH_TYPE_BAUDRATE, 3);
  RemoteTx(BLUETOOTH_TYPE_POLLINGRATE, 10);
  const std::vector<std::string> want = {"PQVL127,01", "PQVL126,2a", "PQVL128,03", "PQVL129,0a"};
  std::vector<std::string> sums;
  for (const std::string &w : want) {
    const std::string s = Nmea(w);
    // Each request sent also reports its checksum to the remote task as type 9, converted from hex
    // to a number. PQVL127,01 has checksum 02, which gives "generic 9 2".
    sums.push_back("generic 9 " + std::to_string(std::stoi(Digits(s), nullptr, 16)));
  }
  // Stops the test here if the count is wrong, since the loop below indexes Heard() up to 3.
  ASSERT_EQ(Heard().size(), 4u);
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(Heard()[i], Line(want[i]));
  EXPECT_EQ(RemoteMessages(), sums);
}

TEST_F(Accessories, CompassAnswersWriteTheirItemsUpToTheLastComma) {
  Feed(ext, Nmea("PQVL151,1,12,34,56789,"));
  EXPECT_EQ(S32Of("JCSV"), 12);
  EXPECT_EQ(S32Of("JCHV"), 34);
  EXPECT_EQ(U32Of("JCCB"), 56789u);
  // A value counts only when a comma closes it: 0.5 is the sixth value and is stored, while 1.25
  // is the seventh and is not.
  Feed(ext, Nmea("PQVL151,5,-1,-2,-3,4,5,0.5,1.25"));
  EXPECT_EQ(S32Of("JCZX"), -1);
  EXPECT_EQ(S32Of("JCHY"), 5);
  EXPECT_FLOAT_EQ(FloatOf("JCSX"), 0.5f);
  EXPECT_FALSE(Has("JCSY"));  // followed by '*', not by a comma
  Feed(ext, Nmea("PQVL151,2,7,7,"));
  // JCZZ may be absent or hold an earlier value; the check fails only if this short answer's 7 was
  // stored.
  EXPECT_FALSE(Has("JCZZ") && S32Of("JCZZ") == 7);
  Feed(ext, Nmea("PQVL160,-4,12,"));
  EXPECT_EQ(S32Of("IPTH"), -4);
  EXPECT_EQ(S32Of("IROL"), 12);
  EXPECT_EQ(TimeoutOf("IPTH"), 4u);
  EXPECT_EQ(ext->eGPSType, GPS_TYPE_COMPASS);
  EXPECT_TRUE(nmea::s_aPortStatusArray[0].bLocked);
}

TEST_F(Accessories, IdentifiedSensorGetsItsMenusOnceAndTheSuperUserItems) {
  Feed(ext, Nmea("PQVL160,1,2,"));
  Feed(ext, Nmea("PQVL160,1,2,"));
  // The second identical sentence adds neither menu items nor another rate command.
  EXPECT_EQ(MenuRequests(), (std::vector<std::string>{"+Heading Offset", "+Heading Line"}));
  EXPECT_EQ(Heard(), (std::vector<std::string>{Line("PQVL153,5")}));
  EXPECT_EQ(U32Of("BPTH"), FCID("IPTH"));
  EXPECT_EQ(U32Of("BROL"), FCID("IROL"));
  EXPECT_EQ(U32Of("BHDI"), FCID("IHDC"));
  EXPECT_FALSE(Has("CHDR"));
  // Gone and found again, now with super-user menus.
  T_NMEA_vResetCompassAndMenu();
  EXPECT_EQ(MenuRequests(), (std::vector<std::string>{"-Heading Offset", "-Heading Line"}));
  EXPECT_EQ(U32Of("GPSC"), 0u);
  EXPECT_EQ(U32Of("SGPP"), static_cast<U32>(ID_AUTO_SELECT));
  // SMSU has to be set before the sensor is found again, because the extra items are registered on
  // that detection.
  H_DATABASE_bUpdateEverythingBoolean(FCID("SMSU"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  Feed(ext, Nmea("PQVL160,1,2,"));
  EXPECT_EQ(MenuRequests(), (std::vector<std::string>{"+Heading Offset", "+Heading Line", "+/HDG Frequency (Hz)",
                                                      "+Compass Calibration Start"}));
  EXPECT_EQ(S32Of("CHDR"), 5);
}

TEST_F(Accessories, CompassCommandsCheckTheirArguments) {
  // Heading rates 0 and 11 are refused while 10 is sent, so the upper limit is inclusive.
  Compass(CMD_ID_COMPASS_HDG_RATE, 0);
  Compass(CMD_ID_COMPASS_HDG_RATE, 11);
  // 259 is 0x103, whose low byte is 3.
  Compass(CMD_ID_COMPASS_PNR_RATE, 256 + 3);  // taken as a signed byte: 3
  Compass(CMD_ID_COMPASS_HDG_RATE, 10);
  Compass(CMD_ID_COMPASS_TEST_CMD, 6);
  Compass(CMD_ID_COMPASS_TEST_CMD, 5);
  Compass(CMD_ID_COMPASS_MODE_CMD, 0);
  Compass(CMD_ID_COMPASS_BAUD_RATE, 19200);
  // Forgets earlier rate changes so that the count below covers the 9600 command alone.
  rates.clear();
  Compass(CMD_ID_COMPASS_BAUD_RATE, 9600);
  std::vector<std::string> want;
  for (const char *s : {"PQVL154,3", "PQVL153,10", "PQVL151,5", "PQVL152,9600"}) want.push_back(Line(s));
  // The sensor is told the new rate before the port switches; in the other order the command would
  // leave at a rate the sensor is not yet using.
  want.push_back("RATE 9600");
  EXPECT_EQ(Heard(), want);
  EXPECT_EQ(ext->pSerialInfo->nBaudRate, 9600);
  EXPECT_EQ(ext->pSerialInfo->nNewBaudRate, 9600);
  ASSERT_EQ(rates.size(), 1u);
  EXPECT_EQ(rates[0], (std::pair<U8, U32>{0, 9600}));
}

TEST_F(Accessories, CalibrationSendsModeTestThenTestModeAndSwapsTheItem) {
  u32SleptMs = 0;
  T_NMEA_vCompassCalibrationStart();
  EXPECT_EQ(MenuRequests(), (std::vector<std::string>{"-Compass Calibration Start", "+Compass Calibration Stop"}));
  T_NMEA_vCompassCalibrationStop();
  EXPECT_EQ(MenuRequests(), (std::vector<std::string>{"-Compass Calibration Stop", "+Compass Calibration Start"}));
  std::vector<std::string> want;
  // The stop mirrors the start: mode then test going in, test then mode coming out.
  for (const char *s : {"PQVL150,1", "PQVL151,3", "PQVL151,4", "PQVL150,2"}) want.push_back(Line(s));
  EXPECT_EQ(Heard(), want);
  // The total of the waits over both calls, counted from the reset at the top.
  EXPECT_EQ(u32SleptMs, 510u);
}

TEST_F(Accessories, ARateChangeOfTheHeadingItemIsSent) {
  auto *m = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MESSAGE_NEW_DATA)));
  m->Header.Cmd = CMD_ID_NEW_DATA;
  m->FourCharId = FCID("CHDR");
  // A changed CHDR value goes out as the same PQVL153 sentence that the heading rate command uses.
  m->dbValue.u32Val = 7;
  m->bValid = TRUE;
  T_NMEA_vHandleMessage(&m->Header);
  EXPECT_EQ(Heard(), (std::vector<std::string>{Line("PQVL153,7")}));
}
