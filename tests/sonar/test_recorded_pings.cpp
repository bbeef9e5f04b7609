// A recording made by the storage card's writer from the ping task's own pings
// plays back through the recorded-ping reader into mailbox 9, ping for ping.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_queue.h"
#include "Platform/sonar_model.h"
#include "card/t_mmc_record.h"
#include "card_task.h"
#include "database/u_convert.h"
#include "devices/h_coproc.h"
#include "fcid.h"
#include "network/u_ping.h"
#include "runtime/h_memory.h"
#include "sonar_test.h"
#include "t_n_ping_private.h"
#include "view/t_view.h"

namespace {

// The reader's pacing sleeps return at once, so playback does not take as long as the recording
// did.
void NoSleep(U32) {}

// What both ends know of a ping.
struct SEEN {
  BEAM beam;
  U32 frequency, cycles, samples;
  // A copy, because the descriptor goes back to the pool and its sample buffer can be filled by a
  // later ping.
  std::vector<U8> data;
  // Member by member, so the samples are compared byte for byte along with the header values.
  bool operator==(const SEEN &) const = default;
};

// Empties the processing mailbox and returns its pings in order of arrival. Messages with another
// command are freed without being looked at further.
std::vector<SEEN> Take(bool bRecord) {
  std::vector<SEEN> out;
  while (RTXCMSG *m = L_MBOX_Receive(M_PROCESS)) {
    if (reinterpret_cast<GENERIC_MESSAGE *>(m)->Cmd == CMD_ID_SONAR_PROCESS_PING) {
      PING_DESCRIPTOR *p = reinterpret_cast<PING_MESSAGE *>(m)->pReturnDescriptor;
      // Has to come before the descriptor is put back below, while the samples still belong to
      // this ping.
      if (bRecord) T_MMC_vSaveRawDataToMMC(p);  // as the processing task records
      out.push_back({p->Beam, p->u32TransmitFrequencyHertz, p->u8TransmitCycles, p->u32NumberOfSamples,
                     std::vector<U8>(p->pu8RawSonarData, p->pu8RawSonarData + p->u32NumberOfSamples)});
      // Without this the pool would shrink by one with each ping, and the final count of 21 would
      // fail.
      L_QUEUE_Put(Q_PING, &p);
    }
    H_MEMORY_vDumpMail(m);
  }
  return out;
}

class RecordedPings : public CardTask {
 protected:
  void SetUp() override {
    CardTask::SetUp();
    FILE *f = std::fopen((root_ / "dev/sonar0").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    U_CONVERT_vInitialiseConversionUtility();
    SONAR_MODEL_vReset();
    ASSERT_TRUE(SONAR_MODEL_bSetScene("noise 3 6\npacing off\nbottom 0 9 200 1\nfish 2 4 180 0.05\n"));
    H_COPROC_vResetForTest();
    H_COPROC_vInitialize();
    // Both state resets come before the sleep hook, the descriptor queue and the settings below,
    // so they cannot undo any of them.
    T_N_PING_vResetState();
    U_PING_vResetState();
    T_N_PING_vSetSleep(NoSleep);
    vInitialisePingDescriptorQueue();
    U_PING_vSetSystemState(STATE_NORMAL_RUN);
    g_sPing.bSystemPinging = TRUE;
    g_sPing.db_TransducerSelect.u32Val = 10;
    g_sPing.u32LocalPingMask = SONAR_ELEMENT_2D;
    U_PING_vSetBeamSelected(4);
    // The fourth letter picks the value: CSF2 gets 200 and CSFL gets 83.
    for (const char *id : {"CSF2", "CSFL"})
      H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), id[3] == '2' ? 200 : 83, P_NORMAL, D_UNKNOWN,
                                      nullptr, DB_TIMEOUT_NEVER);
  }
  void TearDown() override {
    // Runs even when an ASSERT has ended the test early, so a recording or playback file left open
    // is closed before CardTask takes its own set-up down.
    T_MMC_vCloseSonarMMCFiles(FALSE);
    T_MMC_bOpenPlaybackFile(FALSE, nullptr);
    H_COPROC_vResetForTest();
    CardTask::TearDown();
  }
};

TEST_F(RecordedPings, ARecordingOfTheCardWriterPlaysIntoTheProcessingMailbox) {
  Insert(0, "c");
  Start();
  testsupport::Drain(testsupport::kViewMbox);
  ASSERT_TRUE(T_MMC_bOpenSonarMMCFiles());
  // Both down beams, ten pings recorded as they reach the processing task.
  std::vector<SEEN> recorded;
  for (int i = 0; i < 10; ++i) {
    L_CLOCK_Sleep(3);  // a ping's time stamp is its millisecond: one each
    // One ping per call, the beams taking turns from beam 0, so ten calls give ten pings.
    vPerformAltDownPing();
    for (const SEEN &s : Take(true)) recorded.push_back(s);
  }
  ASSERT_EQ(recorded.size(), 10u);
  // The recording is closed before the same file is opened for playback.
  T_MMC_vCloseSonarMMCFiles(FALSE);

  ASSERT_TRUE(T_MMC_bOpenPlaybackFile(TRUE, "/mnt/mmc0/RECORD/R00001.DAT"));
  vUpdateSystemState(STATE_PLAYBACK);
  g_u32PlaybackMode = PLAYBACK_MODE_FORWARD;
  std::vector<SEEN> played;
  // The limit of 40 passes stops the loop if the end of the recording is never reported; ten pings
  // need far fewer.
  for (int i = 0; i < 40 && g_u32PlaybackMode != PLAYBACK_MODE_PAUSED_END; ++i) {
    T_N_PING_vRecordPlayback();
    for (const SEEN &s : Take(false)) played.push_back(s);
    if (played.size() == 1) {
      U32 beams = 0;
      H_DATABASE_bFetchU32(FCID("CSBP"), &beams, nullptr, nullptr);
      EXPECT_NE(beams, 0u) << "the beam of the first ping is present";
    }
    // The loop's exit test looks at g_u32PlaybackMode, so the mode held in the CPSP item is copied
    // into it after every read.
    U32 mode = g_u32PlaybackMode;
    H_DATABASE_bFetchU32(CPSP, &mode, nullptr, nullptr);
    g_u32PlaybackMode = mode;
  }
  // Every ping, in the order it was made.
  EXPECT_TRUE(played == recorded);
  // Checked before the elements are indexed, since played may be empty.
  ASSERT_EQ(played.size(), 10u);
  EXPECT_EQ(played[0].beam, 0);
  EXPECT_EQ(played[1].beam, 1);
  // Starts at a value that is not the expected one, so the 0 below has to come from the database.
  U32 beams = 0xFF;
  H_DATABASE_bFetchU32(FCID("CSBP"), &beams, nullptr, nullptr);
  EXPECT_EQ(beams, 0u) << "both beams' recordings ended";
  EXPECT_EQ(L_QUEUE_Inquire(Q_PING), 21);
}

}  // namespace
