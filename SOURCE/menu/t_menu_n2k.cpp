// The NMEA 2000 instrument pages' menu entries, built here for the framework
// (which the menus include, so it cannot reach the menu calls itself): a
// "Hidden"/"Visible" selector per page in the "Views" tab, and the
// "NMEA2K Data Offset" sub-menu of the "Setup" tab with its offset sliders.
#include "Nmea2k/gui.h"
#include "menu/u_menu.h"
#include "t_menu_private.h"
#include "texts/text_tables.h"

namespace {

const MENU_TEXT_TABLE kVisibility[] = {&N2K_Hidden, &N2K_Visible};
const U32 kVisibilityValues[] = {0, 1};

struct PageSelector {
  MENU_TEXT_TABLE pName;
  FOURCHARID fcid;
  LAYER_ID layer;  // also the selector's place in the tab
};
const PageSelector kPageSelectors[] = {
    {&N2K_Two_Engine_View, FCID("SVNE"), NMEA2K_ENGINE_VIEW},
    {&N2K_One_Engine_View, FCID("SVN1"), NMEA2K_ONEENGINE_VIEW},
    {&N2K_Data_Box, FCID("SVND"), NMEA2K_DATA_VIEW},
    {&N2K_Gauge_View, FCID("SVNG"), NMEA2K_GAGUE_VIEW},
};

void s_vViewSelectors(BOOLEAN bRegister) {
  for (const PageSelector &s : kPageSelectors) {
    if (bRegister)
      U_MENU_bRegisterMainSelectorMenu(s.pName, &Startup_Tab_Views, static_cast<MENU_PRIORITY>(s.layer), s.fcid, 2,
                                       kVisibility, kVisibilityValues, M_BASIC);
    else
      U_MENU_bUnregisterMainMenuItem(s.pName, &Startup_Tab_Views);
  }
}

// The offsets are kept in the data store's unit of their item; the sliders show
// and step them in the unit the user chose (the U_NONE row for any other).
const MENU_LIMITS kDepthOffsetLimits[] = {{U_FEET, -10.0f, 10.0f, 0.1f},
                                          {U_METRES, -3.0f, 3.0f, 0.1f},
                                          {U_FATHOMS, -4.0f, 4.0f, 0.1f},
                                          {U_NONE, -10.0f, 10.0f, 0.1f}};
const MENU_LIMITS kHeadingOffsetLimits[] = {{U_DEG_TRUE, -179.0f, 180.0f, 1.0f},
                                            {U_DEG_MAGNETIC, -179.0f, 180.0f, 1.0f},
                                            {U_NONE, -179.0f, 180.0f, 1.0f}};
const MENU_LIMITS kTempWaterOffsetLimits[] = {
    {U_FAHRENHEIT, -10.0f, 10.0f, 1.0f}, {U_CELSIUS, -24.0f, 12.0f, 0.5f}, {U_NONE, -10.0f, 10.0f, 1.0f}};
const MENU_LIMITS kSpeedCalibration[] = {{U_MPH, -10.0f, 10.0f, 0.5f},
                                         {U_KPH, -16.0f, 16.0f, 0.5f},
                                         {U_KNOTS, -9.0f, 9.0f, 0.5f},
                                         {U_NONE, -10.0f, 10.0f, 0.5f}};

struct OffsetSlider {
  MENU_TEXT_TABLE pName;
  MENU_PRIORITY priority;
  FOURCHARID fcid;
  const MENU_LIMITS *pLimits;
  MENU_TEXT_TABLE pSuffix;
};
// With NMEA 2000 data the water temperature is the gateway's; without, the
// unit's own sensor and its auxiliary one.
const OffsetSlider kConnectedTemp[] = {
    {&N2K_Temp_Water_Adjustment, MENU_DATA_OFFSETS_TEMP1, FCID("SOT0"), kTempWaterOffsetLimits, nullptr}};
const OffsetSlider kLocalTemp[] = {
    {&N2K_Temp_Water_Adjustment_Local, MENU_DATA_OFFSETS_TEMPWATER, FCID("SOTP"), kTempWaterOffsetLimits, nullptr},
    {&N2K_Aux_Temp_Offset, MENU_DATA_OFFSETS_AUXTEMPWATER, FCID("SOAX"), kTempWaterOffsetLimits, nullptr}};
const OffsetSlider kCommon[] = {
    {&N2K_Depth_Adjustment, MENU_DATA_OFFSETS_DEPTH, FCID("SOD1"), kDepthOffsetLimits, nullptr},
    {&N2K_Heading_Adjustment, MENU_DATA_OFFSETS_HEADING, FCID("SOHD"), kHeadingOffsetLimits, &N2K_Degrees},
    {&N2K_STW_Adjustment, MENU_DATA_OFFSETS_STW, FCID("SOSW"), kSpeedCalibration, nullptr}};

template <size_t N>
void s_vRegisterSliders(const OffsetSlider (&sliders)[N]) {
  for (const OffsetSlider &s : sliders)
    U_MENU_bRegisterSubMenuSliderMenu(s.pName, &N2K_Data_Offset, nullptr, s.priority, s.fcid, s.pLimits, nullptr,
                                      nullptr, s.pSuffix, M_BASIC);
}

template <size_t N>
void s_vUnregisterSliders(const OffsetSlider (&sliders)[N]) {
  for (const OffsetSlider &s : sliders) U_MENU_bUnregisterSubMenuItem(&N2K_Data_Offset, s.pName);
}

void s_vDataOffsetMenu(BOOLEAN bRegister, BOOLEAN bNmea2kConnected) {
  if (bRegister) {
    static const MENU_TEXT_TABLE kSubMenu[] = {&N2K_Data_Offset};
    U_MENU_bRegisterMainSubMenu(&N2K_Data_Offset, &Startup_Tab_Setup, MENU_SA_DATA_OFFSETS, nullptr, kSubMenu,
                                nullptr, 1, M_BASIC);
    if (bNmea2kConnected)
      s_vRegisterSliders(kConnectedTemp);
    else
      s_vRegisterSliders(kLocalTemp);
    s_vRegisterSliders(kCommon);
    return;
  }
  s_vUnregisterSliders(kCommon);
  if (bNmea2kConnected)
    s_vUnregisterSliders(kConnectedTemp);
  else
    s_vUnregisterSliders(kLocalTemp);
  U_MENU_bUnregisterMainMenuItem(&N2K_Data_Offset, &Startup_Tab_Setup);
}

const GUI_MENU_CALLS kMenuCalls = {&s_vViewSelectors, &s_vDataOffsetMenu};

}  // namespace

void T_MENU_vInstallNmea2kMenus(void) { GUI_vSetMenuCalls(&kMenuCalls); }
