#include "sonar_test.h"

#include <cstdlib>
#include <cstring>

#include "LSVC/l_options.h"
#include "LSVC/l_path.h"
#include "Platform/sonar_model.h"
#include "database/u_convert.h"
#include "devices/h_coproc.h"
#include "network/u_ping.h"
#include "s_sonar_enables.h"

std::vector<ENABLE_CALL> &EnableCalls() {
  static std::vector<ENABLE_CALL> calls;
  return calls;
}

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

void SonarTest::SetUp() {
  char pattern[] = "/tmp/velmar_sonar_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  root_ = pattern;
  for (const char *dir : {"dev", "mnt/mmc0", "usr/velmar", "tmp"}) std::filesystem::create_directories(root_ / dir);
  FILE *f = std::fopen((root_ / "dev/sonar0").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  setenv("VELMAR_ROOT", root_.c_str(), 1);
  setenv("VELMAR_CWD", (root_ / "usr/velmar").c_str(), 1);
  L_PATH_vReset();
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  SONAR_MODEL_vReset();
  ASSERT_TRUE(SONAR_MODEL_bSetScene(kQuietScene));
  H_COPROC_vResetForTest();
  opt_fake_transducer = FALSE;
  opt_noadc = FALSE;
  U_PING_vResetState();
  g_u32SpeedOfSoundInWater = 1463;
  EnableCalls().clear();
}

void SonarTest::TearDown() {
  H_COPROC_vResetForTest();
  std::filesystem::remove_all(root_);
  unsetenv("VELMAR_ROOT");
  L_PATH_vReset();
}

void SonarTest::U32Item(const char *id, U32 v, DATA_TYPE type) {
  H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, type, nullptr, DB_TIMEOUT_NEVER);
}
void SonarTest::FloatItem(const char *id, float v) {
  H_DATABASE_bUpdateEverythingFloat(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
}
U32 SonarTest::Item(const char *id, U32 whenAbsent) {
  U32 v = 0;
  return H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr) ? v : whenAbsent;
}
float SonarTest::FloatOf(const char *id) {
  float f = -1.0f;
  H_DATABASE_bFetchFloat(FCID(id[0], id[1], id[2], id[3]), &f, nullptr, nullptr);
  return f;
}

