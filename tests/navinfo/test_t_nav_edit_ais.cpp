// The CPA limits dialog: the limits as fixed-width texts (also those too large
// for them), digit editing with wrap-around and skipped separators, the field
// moves, and saving only what was changed through the "Save Changes?" question;
// the chart cursor moved onto an AIS target.
#include <string>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "ais/ais_pool.h"
#include "key_message.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_conf.h"
#include "navinfo/t_nav_edit.h"
#include "navinfo/t_nav_info.h"
#include "navinfo_test.h"
#include "neighbour_mailboxes.h"
#include "t_nav_edit_private.h"
#include "test_surface.h"

using namespace navinfotest;
using testsupport::Key;

namespace {

// Drives the dialog with strings of keys: n, s, e and w are the cursor directions and x is Exit.
// Results are read from the dialog's texts and state, and from the database once saved.
class AisLimits : public DialogTest {
 protected:
  // The limits must be in the database before the set-up, which builds its texts from them. The
  // TCPA is in minutes.
  static void Open(float fCPA, U32 nTCPA) {
    H_DATABASE_bUpdateEverythingFloat(FCID("SCPA"), fCPA, P_NORMAL, D_DISTANCE, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingU32(FCID("STCP"), nTCPA, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    T_NAV_EDIT_vAisLimitsSetUp();
  }
  static void Keys(const std::string &keys) { PressKeys(keys); }
  static std::string Texts() {
    // Exactly the fixed widths plus the terminator: "00.50NM" needs 8 bytes and "01:30" needs 6.
    char acCPA[8], acTCPA[6];
    T_NAV_EDIT_vAisLimitsTexts(acCPA, acTCPA);
    return std::string(acCPA) + " " + acTCPA;
  }
  static float CPA() {
    // No limit is negative, so a failed fetch shows up as -1 instead of passing for a stored
    // value.
    float f = -1;
    H_DATABASE_bFetchFloat(FCID("SCPA"), &f, nullptr, nullptr);
    return f;
  }
  static U32 TCPA() {
    U32 u = 0;
    H_DATABASE_bFetchU32(FCID("STCP"), &u, nullptr, nullptr);
    return u;
  }
};

TEST_F(AisLimits, LimitsOpenAsFixedWidthTexts) {
  struct Case {
    float cpa;
    U32 tcpa;
    // Minutes are split into hours and minutes: 90 gives 01:30, and 5999 = 99 * 60 + 59 gives
    // 99:59.
    const char *shown;
  } cases[] = {
      {0.5f, 90, "00.50NM 01:30"},  {12.25f, 5, "12.25NM 00:05"}, {0.0f, 0, "00.00NM 00:00"},
      {99.99f, 5999, "99.99NM 99:59"},
      // Beyond what the fields hold (99 h 99 min saves as 6,039 minutes): the largest shown value.
      {150.0f, 6039, "99.99NM 99:59"}, {100.0f, 6000, "99.99NM 99:59"},
  };
  for (const Case &c : cases) {
    // The dialog is still open from the case before, so the set-up must also replace the old texts
    // and return to the CPA field.
    Open(c.cpa, c.tcpa);
    EXPECT_EQ(Texts(), c.shown) << c.cpa << " " << c.tcpa;
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_AIS_CPA_LIMIT);
    EXPECT_EQ(T_NAV_EDIT_eAisLimitsState(), AIS_EDIT_CPA);
  }
}

TEST_F(AisLimits, RaisingTheFirstDigitAndSavingWritesOnlyTheCPA) {
  Open(0.5f, 90);
  // Changed behind the dialog: a TCPA write would put 90 back.
  H_DATABASE_bUpdateValueU32(FCID("STCP"), 45, P_NORMAL);
  // East enters the digits at the tens, north raises that digit from 0 to 1.
  Keys("en");
  EXPECT_EQ(Texts(), "10.50NM 01:30");
  Keys("xx");  // out of the digits, then the question
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_AIS_CPA_LIMIT) << "open until answered";
  Keys("e");  // Yes
  EXPECT_FLOAT_EQ(CPA(), 10.5f);
  EXPECT_EQ(TCPA(), 45u);
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
}

TEST_F(AisLimits, MinutesAboveFiftyNineAreAddedAndTheColonIsSkipped) {
  Open(0.5f, 0);
  // South to the TCPA, east into its digits, then twice east over the hours' ones and the colon to
  // the tens of minutes: seven steps up give 7, and five on the next digit give 5. The digits are
  // free up to 9, so 00:75 is accepted and saved as 0 * 60 + 75.
  Keys("se" "e" "e" "nnnnnnn" "e" "nnnnn");
  EXPECT_EQ(Texts(), "00.50NM 00:75");
  Keys("e");
  EXPECT_EQ(T_NAV_EDIT_eAisLimitsState(), AIS_EDIT_SAVE) << "east after the last digit";
  Keys("ee");  // ask, Yes
  EXPECT_EQ(TCPA(), 75u);
  EXPECT_FLOAT_EQ(CPA(), 0.5f);
}

TEST_F(AisLimits, DigitsWrapWithoutCarryAndWestLeavesAtTheFirst) {
  Open(0.5f, 90);
  // South on a 0 gives 9 and leaves the neighbouring digits as they were.
  Keys("e" "s");
  EXPECT_EQ(Texts(), "90.50NM 01:30");
  Keys("eennn");  // past the point to the tenths
  EXPECT_EQ(Texts(), "90.80NM 01:30");
  Keys("w" "s");  // back over the point to the ones
  EXPECT_EQ(Texts(), "99.80NM 01:30");
  // The first west goes from the ones to the tens, the second leaves the digits for the field.
  Keys("ww");
  EXPECT_EQ(T_NAV_EDIT_eAisLimitsState(), AIS_EDIT_CPA);
  // One key to enter, three to reach the hundredths, and the fifth leaves for the next field.
  Keys("eeeee");  // in, through the four digits, never onto the letters
  EXPECT_EQ(T_NAV_EDIT_eAisLimitsState(), AIS_EDIT_TCPA);
}

TEST_F(AisLimits, ExitClosesWithoutQuestionUnlessChangedAndNoWritesNothing) {
  Open(0.5f, 90);
  Keys("sew");  // into the TCPA digits and back out
  EXPECT_EQ(T_NAV_EDIT_eAisLimitsState(), AIS_EDIT_TCPA);
  ClearSemas();
  Keys("x");
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  EXPECT_TRUE(Signalled(102));

  Open(0.5f, 90);
  // North makes it 11:30 and south steps the same digit down again before Exit leaves the digits.
  // The question still follows, so it depends on a digit having been stepped, not on the text
  // differing from the start.
  Keys("sensx");  // TCPA 11:30, then back to the field
  Keys("x");
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_AIS_CPA_LIMIT);
  // Exit answers No, as east answers Yes.
  Keys("x");  // No
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  EXPECT_EQ(TCPA(), 90u);
}

TEST_F(AisLimits, FieldMovesAndTheRefusedStep) {
  Open(0.5f, 90);
  // Each step starts where the one before ended, so the order matters. North and west on the top
  // field stay there without a refusal; only south on Save is refused. The last step enters the
  // CPA digits for the held key below.
  struct Step {
    char key;
    AIS_EDIT_STATE after;
    bool refused;
  } steps[] = {{'n', AIS_EDIT_CPA, false},  {'w', AIS_EDIT_CPA, false},  {'s', AIS_EDIT_TCPA, false},
               {'s', AIS_EDIT_SAVE, false}, {'s', AIS_EDIT_SAVE, true},  {'w', AIS_EDIT_TCPA, false},
               {'n', AIS_EDIT_CPA, false},  {'e', AIS_EDIT_CPA_VALUE, false}};
  for (const Step &s : steps) {
    ClearSemas();
    Keys(std::string(1, s.key));
    EXPECT_EQ(T_NAV_EDIT_eAisLimitsState(), s.after) << s.key;
    EXPECT_EQ(Signalled(103), s.refused) << s.key;
    EXPECT_EQ(Signalled(102), !s.refused) << s.key;
  }
  // A held key steps the digit without a click for each repeat.
  ClearSemas();
  // The first CPA digit is still selected, so the repeat turns 00.50 into 10.50.
  MSG_KEY_CHANGE k = Key(KEY_BIT_CURSOR, CURSOR_NORTH, 3);
  EXPECT_TRUE(T_NAV_EDIT_bHandleKeys(&k));
  EXPECT_FALSE(Signalled(102));
  EXPECT_EQ(Texts(), "10.50NM 01:30");
}

TEST_F(AisLimits, DrawsTheEditedDigitBoxed) {
  Open(0.5f, 90);
  Keys("e");
  Surface s(800, 480);
  gCOLOR_pcolColorTable[130] = 0x07E0;
  T_NAV_EDIT_vRender(&s.bm, nullptr);
  // The value box's rim and the box of the edited first digit, at (433, 329).
  EXPECT_EQ(s.At(428, 340), 0x07E0);
  EXPECT_EQ(s.At(436, 330), 0x07E0);
  // The same column 44 rows lower, where the TCPA's first digit would have its box.
  EXPECT_NE(s.At(436, 286), 0x07E0) << "the TCPA digits are not being edited";
}

}  // namespace

namespace {

class CursorToAis : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    ClearSemas();
    H_DATABASE_bUpdateEverythingBoolean(FCID("ICAC"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    target.aisInfo.MMSI = 366999001;
    target.aisInfo.Latitude = 44.5;
    target.aisInfo.Longitude = -88.0;
    // Without this flag the position counts as unknown and the cursor move is refused.
    target.aisInfo.validityFlag[SHIPPOS_FLAG_INDEX] = TRUE;
  }
  // The position is always stored and the heading only on request, so a test can take away the
  // heading alone.
  static void Boat(bool bHeading) {
    H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 5500000, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingS32(FCID("ILON"), -9800000, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_TIMEOUT_NEVER);
    if (bHeading)
      H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), 45.0f, P_NORMAL, D_HEADING, nullptr, DB_TIMEOUT_NEVER);
  }
  // Fetches without a destination, for the result alone. The id must have four characters.
  static bool Exists(const char *id) {
    return H_DATABASE_bFetch(FCID(id[0], id[1], id[2], id[3]), nullptr, nullptr, nullptr) != FALSE;
  }
  ais_DeviceInfo target{};
};

TEST_F(CursorToAis, CursorGoesOntoTheTargetWithTheBoatsHeading) {
  Boat(true);
  // Differs from the 45 degrees of IHDG, so the heading stored for the cursor tells which source
  // was used.
  H_DATABASE_bUpdateEverythingFloat(FCID("IHDC"), 50.0f, P_NORMAL, D_HEADING, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SDTM"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  T_NAV_vCursorToAisPoint(&target);
  POSITION pos{44.5, -88.0};
  POINT pt{};
  // The cursor is stored twice: ICLT and ICLN hold this conversion's y and x, ICTD and ICND the
  // degrees.
  nv_DegrToMeter(&pos, &pt);
  S32 y = 0, x = 0;
  float h = 0, lat = 0, lon = 0;
  EXPECT_TRUE(H_DATABASE_bFetchS32(FCID("ICLT"), &y, nullptr, nullptr));
  EXPECT_TRUE(H_DATABASE_bFetchS32(FCID("ICLN"), &x, nullptr, nullptr));
  EXPECT_EQ(y, pt.y);
  EXPECT_EQ(x, pt.x);
  EXPECT_TRUE(H_DATABASE_bFetchFloat(FCID("ICHD"), &h, nullptr, nullptr));
  EXPECT_FLOAT_EQ(h, 50.0f) << "the compass heading wins";
  EXPECT_TRUE(H_DATABASE_bFetchFloat(FCID("ICTD"), &lat, nullptr, nullptr));
  EXPECT_TRUE(H_DATABASE_bFetchFloat(FCID("ICND"), &lon, nullptr, nullptr));
  EXPECT_NEAR(lat, 44.5, 0.01);
  EXPECT_NEAR(lon, -88.0, 0.01);
  EXPECT_TRUE(Signalled(102));
  EXPECT_FALSE(Signalled(103));
}

TEST_F(CursorToAis, RefusedWithoutBoatDataOrTargetPosition) {
  struct Case {
    bool heading, position;
  } cases[] = {{false, true}, {true, false}};
  // Each case takes away one requirement and keeps the other, so either one missing must be enough
  // to refuse.
  for (const Case &c : cases) {
    // A fresh database for each case, so an entry found afterwards was written by that case.
    H_DATABASE_vInit();
    ClearSemas();
    Boat(c.heading);
    target.aisInfo.validityFlag[SHIPPOS_FLAG_INDEX] = c.position;
    T_NAV_vCursorToAisPoint(&target);
    EXPECT_TRUE(Signalled(103));
    // A refusal must leave nothing half done: neither the cursor's position nor its heading is
    // stored.
    EXPECT_FALSE(Exists("ICLT"));
    EXPECT_FALSE(Exists("ICHD"));
  }
}

}  // namespace
