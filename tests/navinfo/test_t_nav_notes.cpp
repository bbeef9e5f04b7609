// Navigation notes and errors in their one alarm slot: the parameter put in
// place of the first brace pair, the composition's bound, the countdown of
// the navigation tick, and errors and notes taking each other's place.
#include <string>
#include <vector>

#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_infobox.h"
#include "navinfo_test.h"
#include "t_nav_alarm_private.h"

using namespace navinfotest;

namespace {

// The tests set notes and errors, step the countdown with Tick and compare the mails sent to the
// alarm task. Reading the mails also empties the box, so each check sees only what was sent since
// the last one. The short form starts with + for a shown alarm and - for a cleared one. The alarm
// task is published after the store is emptied, because without it no mail is sent.
class NavNotes : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    PublishAlarmTask();
    AlarmMails();
  }
  void TearDown() override { AlarmMails(); }
  static void Tick() { T_NAV_vUpdateAlarms(FALSE, FALSE, FALSE, FALSE, nullptr); }
};

struct COMPOSE_CASE {
  const char *text;
  const char *param;
  std::string expected;
};

TEST(NavNoteText, ParameterTakesThePlaceOfTheFirstBracePair) {
  // Longer than the 255-byte buffer below, so both the parameter and the plain text are cut to 254
  // characters and the terminator. It must outlive the cases, which keep its pointer.
  const std::string k300(300, 'x');
  const std::vector<COMPOSE_CASE> cases = {
      {"Waypoint {XXX} Created", "ABC", "Waypoint ABC Created"},
      {"Waypoint {XXX} Created", nullptr, "Waypoint  Created"},
      {"Waypoint {XXX} Created", "", "Waypoint  Created"},
      {"Route {XXXXXX} Saved", "R1", "Route R1 Saved"},
      {"Total {#} items {XXX} copied.", "7", "Total 7 items {XXX} copied."},
      {"Depth {XXX without end", "5", "Depth 5"},
      {"No parameter here", "ABC", "No parameter here"},
      {"", "ABC", ""},
      {"{XXX}", k300.c_str(), std::string(254, 'x')},
      {k300.c_str(), nullptr, std::string(254, 'x')},
  };
  for (const COMPOSE_CASE &c : cases) {
    char out[255];
    T_NAV_ALARM_vComposeNote(c.text, c.param, out, sizeof out);
    EXPECT_EQ(out, c.expected) << c.text;
  }
}

// Only the first language has a text; the remaining entries are null.
const char *kCreated[NUMBER_OF_LANGUAGES] = {"Waypoint {XXX} Created"};
const char *kCopied[NUMBER_OF_LANGUAGES] = {"Total {XXX} items copied."};
const char *kError1[NUMBER_OF_LANGUAGES] = {"No Saved Waypoints Available"};
const char *kError2[NUMBER_OF_LANGUAGES] = {"Lake List Empty"};

TEST_F(NavNotes, NoteIsShownSilentlyAndGoesAfterItsCountdown) {
  char name[] = "ABC";
  T_NAV_vSetNavUINote(&kCreated, name, TRUE);
  name[0] = 'Z';  // the caller's buffer was copied
  const std::vector<ALARM_MAIL> m = AlarmMails();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].Short(), "+31");
  EXPECT_STREQ(m[0].pcText, "Waypoint ABC Created");
  EXPECT_EQ(m[0].first, TONE_USE_CUSTOM);
  EXPECT_EQ(m[0].pFirst, nullptr);
  EXPECT_EQ(m[0].pReminder, nullptr);
  EXPECT_EQ(m[0].pfnCancel, T_NAV_vUINoteCancelled);
  // The default countdown is five ticks: four pass silently and the fifth sends the clear. A sixth
  // must not send it again.
  for (int i = 1; i <= 4; ++i) {
    Tick();
    EXPECT_TRUE(AlarmMails().empty()) << "tick " << i;
  }
  Tick();
  EXPECT_EQ(ShortMails(), std::vector<std::string>{"-31"});
  Tick();
  EXPECT_TRUE(AlarmMails().empty());
}

TEST_F(NavNotes, CountdownTwoClearsOnTheSecondTickAndANegativeOneOnTheNext) {
  T_NAV_vSetNavUINoteWithTimeout(&kCopied, nullptr, 2, FALSE);
  EXPECT_EQ(ShortMails(), std::vector<std::string>{"+31 Total  items copied."});
  Tick();
  EXPECT_TRUE(AlarmMails().empty());
  Tick();
  EXPECT_EQ(ShortMails(), std::vector<std::string>{"-31"});

  T_NAV_ALARM_vSetNavUIRawNoteWithTimeout("raw", -3);
  AlarmMails();
  Tick();
  EXPECT_EQ(ShortMails(), std::vector<std::string>{"-31"});
  Tick();
  EXPECT_TRUE(AlarmMails().empty()) << "cleared once";
}

TEST_F(NavNotes, SecondNoteReplacesTheFirstAndKeepsItsOwnCountdown) {
  T_NAV_ALARM_vSetNavUIRawNote("first");
  EXPECT_EQ(ShortMails(), std::vector<std::string>{"+31 first"});
  Tick();
  // The first note has four ticks left here. The second starts its own count of three, so its
  // clear comes on the third tick from now.
  T_NAV_ALARM_vSetNavUIRawNoteWithTimeout("second", 3);
  // This call arrives after the second note was set and must not end that note's countdown, or the
  // clear expected below would never come.
  T_NAV_vUINoteCancelled();  // the alarm task replaced the first
  EXPECT_EQ(ShortMails(), std::vector<std::string>{"+31 second"});
  Tick();
  Tick();
  EXPECT_TRUE(AlarmMails().empty());
  Tick();
  EXPECT_EQ(ShortMails(), std::vector<std::string>{"-31"});
}

TEST_F(NavNotes, DismissedNoteIsNotClearedLater) {
  T_NAV_ALARM_vSetNavUIRawNote("note");
  AlarmMails();
  T_NAV_vUINoteCancelled();
  // Six ticks, one more than the default countdown, so a count still running would have sent its
  // clear.
  for (int i = 0; i < 6; ++i) Tick();
  EXPECT_TRUE(AlarmMails().empty());
}

TEST_F(NavNotes, ErrorOverErrorSendsAClearFirst) {
  T_NAV_vSetNavUIError(&kError1);
  const std::vector<ALARM_MAIL> m = AlarmMails();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].pcText, kError1[0]) << "the table's own text";
  EXPECT_EQ(m[0].pfnCancel, T_NAV_vUIErrorCancelled);
  T_NAV_vSetNavUIError(&kError2);
  EXPECT_EQ(ShortMails(), (std::vector<std::string>{"-31", "+31 Lake List Empty"}));
  // Dismissed: the next error needs no clear.
  T_NAV_vUIErrorCancelled();
  T_NAV_vSetNavUIError(&kError1);
  EXPECT_EQ(ShortMails(), std::vector<std::string>{"+31 No Saved Waypoints Available"});
  // The explicit clear and the next error together give a single "-31": once cleared, the error is
  // no longer there to be cleared by its successor.
  T_NAV_vClearNavUIError();
  T_NAV_vSetNavUIError(&kError2);
  EXPECT_EQ(ShortMails(), (std::vector<std::string>{"-31", "+31 Lake List Empty"}));
}

TEST_F(NavNotes, WithoutTheAlarmTaskNothingIsSent) {
  // Empties the store again to drop the alarm task that SetUp published.
  H_DATABASE_vInit();
  T_NAV_vSetNavUINote(&kCreated, nullptr, FALSE);
  T_NAV_ALARM_vSetNavUIRawNote("raw");
  T_NAV_vSetNavUIError(&kError1);
  T_NAV_vClearNavUIError();
  Tick();
  EXPECT_TRUE(AlarmMails().empty());
}

}  // namespace
