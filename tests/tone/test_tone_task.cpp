// The tone task in its own thread on the runtime's timers: the power-on beep,
// then a key click asked for by semaphore, both heard on the buzzer stand-in.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "tone/t_tone.h"
#include "test_tasks.h"
#include "tone_log.h"
#include "temp_dir.h"

namespace {

TEST(ToneTask, BeepsAtStartThenClicksOnRequest) {
  const std::string dir = testsupport::MakeProcessTempDir("tone");
  ASSERT_FALSE(dir.empty());
  setenv("VELMAR_CWD", dir.c_str(), 1);
  BoardRoot board;
  board.Write("dev/buzzer0", "");
  H_DATABASE_vInit();
  L_MBOX_DefineSema(M_TONE, SEMA_MBOX_TONE);
  ASSERT_EQ(TEST_s32StartTask(T_TONE_TASK, T_TONE_vMain), 0);

  ASSERT_TRUE(TEST_bWaitUntil([] { return tonetest::g_pulsesEnded.load() >= 1; })) << "the power-on beep ends";
  // Requests made while the beep still plays are dropped: ask until one is heard.
  ASSERT_TRUE(TEST_bWaitUntil([&] {
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    return tonetest::Frequencies(board).size() >= 2;
  }));
  ASSERT_TRUE(TEST_bWaitUntil([] { return tonetest::g_pulsesEnded.load() >= 2; }));
  const std::vector<U32> hz = tonetest::Frequencies(board);
  EXPECT_EQ(hz[0], 1000u);
  EXPECT_EQ(hz[1], 1010u);

  // A tone asked for by message, found through 'TTON'.
  U32 mbox = 0;
  ASSERT_TRUE(TEST_bWaitUntil([&] { return H_DATABASE_bFetchU32(FCID("TTON"), &mbox, nullptr, nullptr) != FALSE; }));
  auto *pMsg = static_cast<MSG_PLAY_TONE *>(H_MEMORY_pvMalloc(sizeof(MSG_PLAY_TONE)));
  *pMsg = MSG_PLAY_TONE{};
  pMsg->header.Cmd = CMD_ID_PLAY_TONE;
  pMsg->StandardToneID = TONE_ALARM_ALERT;
  pMsg->bAlarmTone = TRUE;
  ASSERT_EQ(L_MBOX_Send(static_cast<MBOX>(mbox), &pMsg->header.msghdr, NORMAL_PRIORITY, 0), 0);
  EXPECT_TRUE(TEST_bWaitUntil([&] {
    const std::vector<U32> now = tonetest::Frequencies(board);
    return std::find(now.begin() + 2, now.end(), 2070u) != now.end();
  }));
}

}  // namespace
