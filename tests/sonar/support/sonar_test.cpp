/*
 * Stands in for what the ping task calls around it and gives each test a fresh board. The view and
 * menu enable functions and the sharing sends are replaced by recorders that append to
 * process-wide lists, which a test reads back after it has driven the task. SetUp builds a root
 * directory under /tmp, points the path layer at it, resets the model and the task state, and
 * empties those lists, so nothing recorded by one test shows in the next. The mailbox helpers take
 * messages out as a receiving task would and own what they take: each mail is copied first and
 * then freed.
 */
#include "sonar_test.h"

#include <cstdlib>
#include <cstring>

#include "LSVC/l_mbox.h"
#include "LSVC/l_options.h"
#include "LSVC/l_path.h"
#include "LSVC/l_queue.h"
#include "Platform/sonar_model.h"
#include "database/u_convert.h"
#include "devices/h_coproc.h"
#include "cmd_id.h"
#include "mbox_id.h"
#include "network/u_ping.h"
#include "runtime/h_memory.h"
#include "s_sonar_enables.h"
#include "startup/t_startup.h"
#include "t_n_ping_private.h"

std::atomic<BOOLEAN> g_bTestTransducerDetected{TRUE};

BOOLEAN T_STARTUP_bIsSonarTransducerDetected(void) { return g_bTestTransducerDetected.load(); }

std::vector<ENABLE_CALL> &EnableCalls() {
  static std::vector<ENABLE_CALL> calls;
  return calls;
}

// The macro makes the function and the recorded string from one token, so the two cannot differ:
// vView2D(TRUE) appends {"vView2D", TRUE}. vMenuSideScanFrequency takes a number, so it is written
// out by hand and carries the number in its name.
#define RECORD(name) \
  void name(BOOLEAN b) { EnableCalls().push_back({#name, b}); }
RECORD(vView2D)
RECORD(vView2DZoom)
RECORD(vViewMegaDigits)
RECORD(vViewOverlayCombo)
RECORD(vViewTwinrayScreen)
RECORD(vViewPlumbvue)
RECORD(vViewPlumbvuePlusFV)
RECORD(vChartPlusPVView)
RECORD(vViewDaveZara)
RECORD(vViewVerticalScroll)
RECORD(vViewPlumbvuePlusFVPlusSonar)
RECORD(vViewPlumbvuePlus2D)
RECORD(vViewSideScan2DCombo)
RECORD(vViewPPIDisplay)
RECORD(vViewPPIDisplay2DCombo)
RECORD(vMenuFishAlarm)
RECORD(vMenuDepthAlarm)
RECORD(vMenuFishSensitivity)
RECORD(vMenuFishId)
RECORD(vMenuBottomView)
RECORD(vMenuSurfaceClutter)
RECORD(vMenuRTSWindow)
RECORD(vMenuDepthOffset)
RECORD(vMenu200kHzFrequency)
RECORD(vMenuLFFrequency)
RECORD(vMenuZoomWidthWindow)
RECORD(vMenu2DSonarColors)
RECORD(vMenuColorIntensityBar)
RECORD(vMenuBottomLockZoom)
RECORD(vMenuLowerRange240ft)
RECORD(vMenuLowerRange1000ft)
RECORD(vMenuLowerRange1500ft)
RECORD(vMenuLowerRange3280ft)
RECORD(vMenuUpperRange240ft)
RECORD(vMenuUpperRange1500ft)
RECORD(vMenuUpperRange3280ft)
RECORD(vMenuBeam200kHzSelect)
RECORD(vMenuBeam83kHzSelect)
RECORD(vMenuBeam50kHzSelect)
RECORD(vMenu83kHzSensitivity)
RECORD(vMenu50kHzSensitivity)
RECORD(vSetLFBeam83kHz)
RECORD(vSetLFBeam50kHz)
RECORD(vMenuNoiseFilter)
RECORD(vMenuNoiseFilterMB2)
RECORD(vMenu455kHzSensitivity)
RECORD(vMenuQuadLayout)
RECORD(vMenuSideScanGrayscaleAdjustAllSideViews)
RECORD(vMenuSideScanRange)
RECORD(vMenuSideView)
RECORD(vMenuFVReadouts)
RECORD(vMenuSideScanSettingsNormal)
RECORD(vMenuSideScanSettingsCompact)
RECORD(vMenuSideScanSettingsHiDef)
RECORD(vMenuPlumbvueBeamWidth)
RECORD(vMenuSensitivity)
RECORD(vMenuChartSpeed)
RECORD(vMenuDepthLines)
RECORD(vMenuWaterType)
RECORD(vMenuSuperUserExtras)
RECORD(vMenuTemperatureOverlay)
#undef RECORD
void vMenuSideScanFrequency(U32 t) { EnableCalls().push_back({"vMenuSideScanFrequency " + std::to_string(t), TRUE}); }

std::vector<SENT_MESSAGE> &SentMessages() {
  static std::vector<SENT_MESSAGE> sent;
  return sent;
}
BOOLEAN g_bTestSendsSucceed = TRUE;

namespace {

// Records the attempt whatever g_bTestSendsSucceed says, so a test of failing sends still sees
// what was tried. Without a type or a body, as for a disconnect, the message is kept with an empty
// body.
BOOLEAN RecordSend(const char *how, GMSG_ADDRESS *to, GMSG_ID_TYPE id, const G_DATA_TYPE *type, void *body) {
  SENT_MESSAGE m{how, to->uAddr.Socket.u32Address, to->uAddr.Socket.u32Port, id, {}};
  if (type != nullptr && body != nullptr) {
    void *wire = nullptr;
    int remaining = 0, size = 0;
    // The serialiser allocates the wire buffer itself, as wire starts out null, and returns the
    // byte count. A count of zero or less leaves the recorded body empty, but the buffer is still
    // freed below if there is one.
    const int n = type->pfSerialize(body, &wire, &remaining, &size, type);
    if (n > 0) m.body.assign(static_cast<U8 *>(wire), static_cast<U8 *>(wire) + n);
    if (wire != nullptr) H_MEMORY_vFree(wire);
  }
  SentMessages().push_back(std::move(m));
  return g_bTestSendsSucceed;
}

BOOLEAN RecordAsync(MBOX, GMSG_ADDRESS *to, GMSG_ID_TYPE id, const G_DATA_TYPE *type, void *body, U64, U32) {
  return RecordSend("async", to, id, type, body);
}
BOOLEAN RecordNoWait(MBOX, GMSG_ADDRESS *to, GMSG_ID_TYPE id, const G_DATA_TYPE *type, void *body, U64, U32) {
  return RecordSend("nowait", to, id, type, body);
}
// A raw image is the sender's block: taken over (and freed) when the send succeeds.
BOOLEAN RecordAlt(MBOX, GMSG_ADDRESS *to, GMSG_ID_TYPE id, const G_DATA_TYPE *, void *body, U64,
                  GMSG_ALT_TRANSPORT *alt) {
  // The body is already raw bytes, so it is copied by its length without a serialiser. The copy
  // must come before the free below. When the send fails the block stays with the caller, which
  // must free it.
  SENT_MESSAGE m{"alt", to->uAddr.Socket.u32Address, to->uAddr.Socket.u32Port, id, {}};
  m.body.assign(static_cast<U8 *>(body), static_cast<U8 *>(body) + alt->u32DataLength);
  SentMessages().push_back(std::move(m));
  if (g_bTestSendsSucceed) H_MEMORY_vFree(body);
  return g_bTestSendsSucceed;
}
BOOLEAN RecordDisconnect(MBOX, GMSG_ADDRESS *to) { return RecordSend("disconnect", to, 0, nullptr, nullptr); }
// The port travels in an otherwise zero address, so the record shows ip 0 and the registered port.
// Registration reports success even when g_bTestSendsSucceed is FALSE.
BOOLEAN RecordRegister(MBOX, RESOURCE, SEMA, const GMSG_MAP_INFO *, U16 port) {
  GMSG_ADDRESS none{};
  none.uAddr.Socket.u32Port = port;
  RecordSend("register", &none, 0, nullptr, nullptr);
  return TRUE;
}
// The entries are matched by position, so their order must follow the members of PING_SHARE_SENDS.
const PING_SHARE_SENDS kRecordedSends = {RecordAsync, RecordNoWait, RecordAlt, RecordDisconnect, RecordRegister};

}  // namespace

void SonarTest::SetUp() {
  // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a string
  // literal.
  char pattern[] = "/tmp/velmar_sonar_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  root_ = pattern;
  for (const char *dir : {"dev", "mnt/mmc0", "usr/velmar", "tmp"}) std::filesystem::create_directories(root_ / dir);
  FILE *f = std::fopen((root_ / "dev/sonar0").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  setenv("VELMAR_ROOT", root_.c_str(), 1);
  setenv("VELMAR_CWD", (root_ / "usr/velmar").c_str(), 1);
  // Comes after both variables are set and before the database and the model start, so that paths
  // looked up from here on fall under this test's root.
  L_PATH_vReset();
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  SONAR_MODEL_vReset();
  ASSERT_TRUE(SONAR_MODEL_bSetScene(kQuietScene));
  H_COPROC_vResetForTest();
  opt_fake_transducer = FALSE;
  opt_noadc = FALSE;
  T_N_PING_vResetState();
  U_PING_vResetState();
  T_N_PING_vSetShareSends(&kRecordedSends);
  SentMessages().clear();
  g_bTestSendsSucceed = TRUE;
  // SamplesOf assumes this same speed. At 1463 m/s the quiet scene's 12 m bottom is 16404 after
  // the cast, and (16404 + 13) / 26 gives sample 631.
  g_u32SpeedOfSoundInWater = 1463;
  g_bTestTransducerDetected = TRUE;
  EnableCalls().clear();
}

void SonarTest::TearDown() {
  H_COPROC_vResetForTest();
  std::filesystem::remove_all(root_);
  unsetenv("VELMAR_ROOT");
  L_PATH_vReset();
}

// The id must have four characters, as each one is read by index to build the key. The item never
// times out, so a test need not refresh it.
void SonarTest::U32Item(const char *id, U32 v, DATA_TYPE type) {
  H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, type, nullptr, DB_TIMEOUT_NEVER);
}
void SonarTest::FloatItem(const char *id, float v) {
  H_DATABASE_bUpdateEverythingFloat(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
}
// An item that is present with the value 0 returns 0; whenAbsent comes back only when the fetch
// fails, which keeps the two cases apart.
U32 SonarTest::Item(const char *id, U32 whenAbsent) {
  U32 v = 0;
  return H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr) ? v : whenAbsent;
}
float SonarTest::FloatOf(const char *id) {
  float f = -1.0f;
  H_DATABASE_bFetchFloat(FCID(id[0], id[1], id[2], id[3]), &f, nullptr, nullptr);
  return f;
}

void SonarTest::MakePool() { vInitialisePingDescriptorQueue(); }
S32 SonarTest::FreeDescriptors() { return L_QUEUE_Inquire(Q_PING); }

// Empties the mailbox in arrival order. Commands other than pings are appended to pOtherCommands
// one by one, repeats included, or dropped if it is null.
std::vector<TAKEN_PING> SonarTest::TakePings(std::vector<U32> *pOtherCommands) {
  std::vector<TAKEN_PING> out;
  while (RTXCMSG *m = L_MBOX_Receive(M_PROCESS)) {
    const auto *g = reinterpret_cast<GENERIC_MESSAGE *>(m);
    if (g->Cmd == CMD_ID_SONAR_PROCESS_PING) {
      PING_DESCRIPTOR *p = reinterpret_cast<PING_MESSAGE *>(m)->pReturnDescriptor;
      TAKEN_PING t{*p, {}};
      // The samples are copied before the descriptor goes back to Q_PING, where it can be handed
      // out again and its buffer overwritten. Read them from samples and not through the copied
      // descriptor's pointer, which still leads to that buffer. The count is capped at
      // SONAR_MAX_SAMPLES.
      t.samples.assign(p->pu8RawSonarData, p->pu8RawSonarData + std::min(p->u32NumberOfSamples, SONAR_MAX_SAMPLES));
      out.push_back(std::move(t));
      L_QUEUE_Put(Q_PING, &p);
    } else if (pOtherCommands != nullptr) {
      pOtherCommands->push_back(g->Cmd);
    }
    H_MEMORY_vDumpMail(m);
  }
  return out;
}

// Any command other than CMD_ID_SET_ALARM is read as a clear message, so the mailbox must hold no
// third kind.
std::vector<SonarTest::ALARM_MAIL> SonarTest::AlarmMails() {
  std::vector<ALARM_MAIL> out;
  while (RTXCMSG *p = L_MBOX_Receive(M_ALARM)) {
    auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
    ALARM_MAIL m{g->Cmd, MOST_SERIOUS_ALARM, "", nullptr, nullptr, nullptr};
    if (g->Cmd == CMD_ID_SET_ALARM) {
      auto *s = reinterpret_cast<ALARM_SET_MESSAGE *>(p);
      m.priority = s->Priority;
      m.text = s->pMessageString != nullptr ? s->pMessageString : "";
      m.pCancel = s->pFunctionAlarmCancel;
      // A custom tone counts only when the tone ID is 0; with any other ID the pointer is reported
      // as null. The reminder follows the same rule.
      m.pTone = s->InitialToneID == 0 ? s->pInitialCustomTone : nullptr;
      m.pReminder = s->ReminderToneID == 0 ? s->pReminderCustomTone : nullptr;
    } else {
      m.priority = reinterpret_cast<ALARM_CLEAR_MESSAGE *>(p)->Priority;
    }
    H_MEMORY_vDumpMail(p);
    out.push_back(m);
  }
  return out;
}

// Frees the mails only. A ping's descriptor does not return to Q_PING this way, so use TakePings
// on M_PROCESS when the pool must stay full.
void SonarTest::Drain(MBOX mbox) {
  while (RTXCMSG *p = L_MBOX_Receive(mbox)) H_MEMORY_vDumpMail(p);
}

std::vector<std::vector<U8>> SonarTest::Programmes(std::vector<U32> *pPingsBefore) {
  std::vector<std::vector<U8>> out;
  for (U32 i = 0; i < SONAR_MODEL_u32Programmes(); ++i) {
    std::vector<U8> p(MULTI_TX_SIZE);
    U32 before = 0;
    // Skipping before either list grows keeps them in step: entry i of pPingsBefore belongs to
    // entry i of the result, though not always to the model's index i.
    if (!SONAR_MODEL_bProgramme(i, p.data(), &before)) continue;
    out.push_back(p);
    if (pPingsBefore != nullptr) pPingsBefore->push_back(before);
  }
  return out;
}
