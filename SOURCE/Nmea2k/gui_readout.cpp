// "Select Readouts" for the instrument page on screen: a group selector per
// slot, and for the slot whose group is open the items the catalogue allows
// at that place of that page; choosing one writes it into the slot's setting.
#include "LSVC/l_clock.h"
#include "LSVC/l_sema.h"
#include "Nmea2k/gui.h"
#include "Nmea2k/nmea2k_data.h"
#include "Nmea2k/readout_menu.h"
#include "gfx_assets/g_icondata.h"
#include "menu/u_menu.h"
#include "sema_id.h"
#include "texts/text_tables.h"
#include "view/u_view.h"

namespace {

// Keeps the readout menu in step with the view on screen and turns menu choices into slot
// settings. Each slot has a pair of settings, an odd one for the open group and an even one for
// the data id. UpdateMenuItems picks the view's pair table and registers a group selector per
// slot, and vRegisterReadoutItems fills the group sub-menus with the items one slot may show.
// pGetCurrentItemName notes which slot is open, and the two check-list callbacks read or write
// that slot's data id through the single CReadout object. The pages see the new id as a changed
// setting.
constexpr READOUTFCID CDATAVIEWFICD[9] = {
    {FCID("SR51"), FCID("SR52")}, {FCID("SR53"), FCID("SR54")}, {FCID("SR55"), FCID("SR56")},
    {FCID("SR57"), FCID("SR58")}, {FCID("SR59"), FCID("SR60")}, {FCID("SR61"), FCID("SR62")},
    {FCID("SR63"), FCID("SR64")}, {FCID("SR65"), FCID("SR66")}, {FCID("SR67"), FCID("SR68")}};
// Indexed by slot, and bound to the numbering of GUI_fcidSlotSetting: slot 4 is 'SR09' and 'SR10',
// and 2 + 2 * 4 = 10.
constexpr READOUTFCID CGAGUVIEWEFICD[10] = {
    {FCID("SR01"), FCID("SR02")}, {FCID("SR03"), FCID("SR04")}, {FCID("SR05"), FCID("SR06")},
    {FCID("SR07"), FCID("SR08")}, {FCID("SR09"), FCID("SR10")}, {FCID("SR11"), FCID("SR12")},
    {FCID("SR13"), FCID("SR14")}, {FCID("SR15"), FCID("SR16")}, {FCID("SR17"), FCID("SR18")},
    {FCID("SR19"), FCID("SR20")}};
// Eight pairs, of which the menu offers the first six; s_Page sets that limit.
constexpr READOUTFCID CENGINEVIEWEFICD[8] = {
    {FCID("SR21"), FCID("SR22")}, {FCID("SR23"), FCID("SR24")}, {FCID("SR25"), FCID("SR26")},
    {FCID("SR27"), FCID("SR28")}, {FCID("SR29"), FCID("SR30")}, {FCID("SR31"), FCID("SR32")},
    {FCID("SR33"), FCID("SR34")}, {FCID("SR35"), FCID("SR36")}};
constexpr READOUTFCID CONEENGINEVIEWEFICD[7] = {
    {FCID("SR37"), FCID("SR38")}, {FCID("SR39"), FCID("SR40")}, {FCID("SR41"), FCID("SR42")},
    {FCID("SR43"), FCID("SR44")}, {FCID("SR45"), FCID("SR46")}, {FCID("SR47"), FCID("SR48")},
    {FCID("SR49"), FCID("SR50")}};

// The slots each page offers in the menu, and their pictures.
struct SlotPage {
  // 0 marks a view that is not an instrument page.
  U32 slots;
  const ICON *const *pictures;
};
// The slot counts must not exceed the picture tables or the pair tables, since the menu loops
// index both by slot without a further check.
SlotPage s_Page(U32 u32View) {
  switch (u32View) {
    case NMEA2K_DATA_VIEW:
      return {9, aNMEA2KReadoutsDataIcons};
    case NMEA2K_GAGUE_VIEW:
      return {10, aNMEA2KReadoutsGaugeIcons};
    case NMEA2K_ENGINE_VIEW:
    case NMEA2K_ONEENGINE_VIEW:
      return {6, aNMEA2KReadoutsEngineIcons};
    default:
      return {0, nullptr};
  }
}
U32 s_u32SlotsOf(U32 u32View) { return s_Page(u32View).slots; }

bool s_bIsN2kView(U32 u32View) { return s_u32SlotsOf(u32View) != 0; }

const MENU_TEXT_TABLE kSlotNames[10] = {&INFO_Readout_1, &INFO_Readout_2, &INFO_Readout_3, &INFO_Readout_4,
                                        &INFO_Readout_5, &N2K_Readout_6,  &N2K_Readout_7,  &N2K_Readout_8,
                                        &N2K_Readout_9,  &N2K_Readout_10};
const MENU_TEXT_TABLE kSelectReadouts[] = {&INFO_Select_Readouts};
// The position in this list is the number stored in a slot's group setting, so reordering it
// changes the meaning of saved values. Depth is 2 here.
const MENU_TEXT_TABLE kN2kGroups[N2K_READOUT_GROUPS] = {&N2K_Grp_System,      &N2K_Grp_Speed,    &N2K_Grp_Depth,
                                                        &N2K_Grp_Vessel,      &N2K_Grp_Environment,
                                                        &N2K_Grp_Engine_1,    &N2K_Grp_Engine_2, &N2K_Grp_Wind};
// Begins with Off and has no Depth, so the same number means another group than in kN2kGroups: 1
// is System here but Speed there.
const MENU_TEXT_TABLE kOtherGroups[N2K_READOUT_GROUPS] = {&N2K_Grp_Off,      &N2K_Grp_System,      &N2K_Grp_Speed,
                                                          &N2K_Grp_Vessel,   &N2K_Grp_Environment, &N2K_Grp_Engine_1,
                                                          &N2K_Grp_Engine_2, &N2K_Grp_Wind};
// The group sub-menus and their places in the menus.
const struct {
  MENU_TEXT_TABLE pName;
  MENU_PRIORITY priority;
} kGroupMenus[] = {{&N2K_Grp_System, MENU_SYSTEM_GROUP},     {&N2K_Grp_Speed, MENU_SPEED_GROUP},
                   {&N2K_Grp_Depth, MENU_DEPTH_GROUP},       {&N2K_Grp_Vessel, MENU_VESSEL_GROUP},
                   {&N2K_Grp_Environment, MENU_ENVIRONMENT_GROUP}, {&N2K_Grp_Engine_1, MENU_ENGINE_GROUP},
                   {&N2K_Grp_Engine_2, MENU_ENGINE_GROUP},   {&N2K_Grp_Wind, MENU_WIND_GROUP}};

// pbRead tells a stored 0 from a value that could not be read; both return 0.
U32 s_u32Read(FOURCHARID fcid, BOOLEAN *pbRead) {
  U32 v = 0;
  BOOLEAN bValid = FALSE;
  *pbRead = H_DATABASE_bFetchU32(fcid, &v, &bValid, nullptr) && bValid ? TRUE : FALSE;
  return v;
}

}  // namespace

// In slot order; the lengths of these picture tables match the counts in s_Page.
const ICON *const aNMEA2KReadoutsGaugeIcons[10] = {
    &n2k_readout_gauge_0, &n2k_readout_gauge_1, &n2k_readout_gauge_2, &n2k_readout_gauge_3, &n2k_readout_gauge_4,
    &n2k_readout_gauge_5, &n2k_readout_gauge_6, &n2k_readout_gauge_7, &n2k_readout_gauge_8, &n2k_readout_gauge_9};
const ICON *const aNMEA2KReadoutsDataIcons[9] = {
    &n2k_readout_data_0, &n2k_readout_data_1, &n2k_readout_data_2, &n2k_readout_data_3, &n2k_readout_data_4,
    &n2k_readout_data_5, &n2k_readout_data_6, &n2k_readout_data_7, &n2k_readout_data_8};
const ICON *const aNMEA2KReadoutsEngineIcons[6] = {&n2k_readout_engine_0, &n2k_readout_engine_1,
                                                   &n2k_readout_engine_2, &n2k_readout_engine_3,
                                                   &n2k_readout_engine_4, &n2k_readout_engine_5};

// The row number matters as well as the content: it is the menu priority of the item and its key
// in m_SubItemMap. The group pointers must be those of kN2kGroups, because groups are compared by
// address and not by text.
const READITEMINFO ReadItemInfoArray[N2K_READOUT_ITEMS] = {
    {146, &N2K_Grp_System, &N2K_Item_Time, 2},
    {147, &N2K_Grp_System, &N2K_Item_Date, 2},
    {149, &N2K_Grp_System, &N2K_Item_UTC_Time, 2},
    {123, &N2K_Grp_Vessel, &N2K_Item_COG, 2},
    {125, &N2K_Grp_Vessel, &N2K_Item_Heading, 2},
    {127, &N2K_Grp_Vessel, &N2K_Item_Port_Trim, 2},
    {128, &N2K_Grp_Vessel, &N2K_Item_Stbd_Trim, 2},
    {129, &N2K_Grp_Vessel, &N2K_Item_Position, 2},
    {131, &N2K_Grp_Vessel, &N2K_Item_ROT, 2},
    {132, &N2K_Grp_Vessel, &N2K_Item_Pitch, 2},
    {133, &N2K_Grp_Vessel, &N2K_Item_Roll, 2},
    {134, &N2K_Grp_Vessel, &N2K_Item_Altitude, 2},
    {47, &N2K_Grp_Vessel, &N2K_Item_Tank_1, 2},
    {48, &N2K_Grp_Vessel, &N2K_Item_Tank_2, 2},
    {8, &N2K_Grp_Depth, &N2K_Item_Depth, 2},
    {1, &N2K_Grp_Speed, &N2K_Item_STW, 2},
    {2, &N2K_Grp_Speed, &N2K_Item_SOG, 2},
    {154, &N2K_Grp_Environment, &N2K_Item_Temp_Water, 2},
    {155, &N2K_Grp_Environment, &N2K_Item_Temp_Air, 2},
    {158, &N2K_Grp_Environment, &N2K_Item_Baro, 2},
    {160, &N2K_Grp_Environment, &N2K_Item_Humidity, 2},
    {42, &N2K_Grp_Engine_1, &N2K_Item_RPM, 2},
    {67, &N2K_Grp_Engine_1, &N2K_Item_Hours, 2},
    {60, &N2K_Grp_Engine_1, &N2K_Item_Fuel_Rate, 2},
    {71, &N2K_Grp_Engine_1, &N2K_Item_Oil_Pressure, 2},
    {75, &N2K_Grp_Engine_1, &N2K_Item_Oil_Temp, 2},
    {87, &N2K_Grp_Engine_1, &N2K_Item_Coolant_Pressure, 2},
    {91, &N2K_Grp_Engine_1, &N2K_Item_Boost_Pressure, 2},
    {95, &N2K_Grp_Engine_1, &N2K_Item_Engine_Temp, 2},
    {111, &N2K_Grp_Engine_1, &N2K_Item_Engine_Trim, 2},
    {43, &N2K_Grp_Engine_2, &N2K_Item_RPM, 2},
    {68, &N2K_Grp_Engine_2, &N2K_Item_Hours, 2},
    {61, &N2K_Grp_Engine_2, &N2K_Item_Fuel_Rate, 2},
    {72, &N2K_Grp_Engine_2, &N2K_Item_Oil_Pressure, 2},
    {76, &N2K_Grp_Engine_2, &N2K_Item_Oil_Temp, 2},
    {88, &N2K_Grp_Engine_2, &N2K_Item_Coolant_Pressure, 2},
    {92, &N2K_Grp_Engine_2, &N2K_Item_Boost_Pressure, 2},
    {96, &N2K_Grp_Engine_2, &N2K_Item_Engine_Temp, 2},
    {112, &N2K_Grp_Engine_2, &N2K_Item_Engine_Trim, 2},
    {161, &N2K_Grp_Wind, &N2K_Item_AWS, 2},
    {162, &N2K_Grp_Wind, &N2K_Item_AWA, 2},
    {163, &N2K_Grp_Wind, &N2K_Item_TWS, 2},
    {164, &N2K_Grp_Wind, &N2K_Item_TWA, 2},
    {167, &N2K_Grp_Wind, &N2K_Item_GWD, 2},
};

U32 GUI_u32ReadoutGroupOf(U32 u32DataId) {
  // The group of each item is the group of its menu; the N2K page's group list
  // gives its number.
  for (const READITEMINFO &r : ReadItemInfoArray) {
    // For id 8 the row names the depth group, found at position 2, so the result is 2. An id
    // without a row gives 0, the same as the system group.
    if (r.Dataid != u32DataId) continue;
    for (U32 g = 0; g < N2K_READOUT_GROUPS; ++g)
      if (kN2kGroups[g] == r.pSubMenuName) return g;
  }
  return 0;
}

CReadout *CReadout::pInstance = nullptr;

// The first call also registers the group sub-menus, through the constructor.
CReadout *CReadout::pGetInstance() {
  if (pInstance == nullptr) pInstance = new CReadout();
  return pInstance;
}

void CReadout::vReleaseForTest() {
  delete pInstance;
  pInstance = nullptr;
}

CReadout::CReadout() {
  H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), 15, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  // The group sub-menus are registered once per object; the items inside them come and go with the
  // slot.
  for (const auto &g : kGroupMenus) U_MENU_bRegisterSubMenu(g.pName, g.priority, nullptr, M_BASIC);
  m_MapFcid[NMEA2K_DATA_VIEW] = CDATAVIEWFICD;
  m_MapFcid[NMEA2K_GAGUE_VIEW] = CGAGUVIEWEFICD;
  m_MapFcid[NMEA2K_ENGINE_VIEW] = CENGINEVIEWEFICD;
  m_MapFcid[NMEA2K_ONEENGINE_VIEW] = CONEENGINEVIEWEFICD;
  vSetGroupTexts(static_cast<U32>(U_VIEW_eCurrentView()));
}

// Null for a view that has no slots of its own, which callers must test.
const READOUTFCID *CReadout::GetReadoutFcid(U32 u32View) {
  auto *n = m_MapFcid.find(u32View);
  return n != nullptr ? n->second : nullptr;
}

void CReadout::vSetGroupTexts(U32 u32View) {
  const MENU_TEXT_TABLE *groups = s_bIsN2kView(u32View) ? kN2kGroups : kOtherGroups;
  for (U32 g = 0; g < N2K_READOUT_GROUPS; ++g) {
    m_BoxBChoices[g] = groups[g];
    // The value equals the position, so a group setting can be used directly as an index into
    // m_BoxBChoices.
    m_u32BoxBValues[g] = g;
  }
  m_u32ChoicesB = N2K_READOUT_GROUPS;
}

void CReadout::UpdateMenuItems() {
  // Must be cleared before vRegisterReadoutItems is called below, which does nothing while it is
  // set.
  m_bSubMenuItemActivated = FALSE;
  const U32 view = static_cast<U32>(U_VIEW_eCurrentView());
  vSetGroupTexts(view);
  m_u32CurrentView = view;
  // The menu is built only when the view changes. unRegisterALLReadoutSubMenuItems resets
  // m_u32PreviousView to force a rebuild.
  if (view == m_u32PreviousView) return;
  m_u32PreviousView = view;
  m_Fcid = GetReadoutFcid(view);
  m_u32SlotCount = s_u32SlotsOf(view);
  m_pIcon = s_Page(view).pictures;
  if (m_u32SlotCount == 0) {
    m_Fcid = nullptr;
    // Nothing is registered here for other views, but the six names are noted, so the next removal
    // takes entries with these names out of the readout menu.
    for (U32 j = 0; j < 6; ++j) m_ItemMap[j] = kSlotNames[j];
    L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    return;
  }
  for (U32 j = 0; j < m_u32SlotCount; ++j) m_ItemMap[j] = kSlotNames[j];
  // The parent menu goes in before the slot selectors that hang under it.
  U_MENU_bRegisterMainSubMenu(&INFO_Select_Readouts, &Startup_Tab_Setup, MENU_DIGITAL_READOUTS, kSelectReadouts,
                              kSelectReadouts, m_pIcon, 1, M_ADVANCED);
  // Each selector is tied to the slot's odd setting, so choosing a group stores its number there
  // and leaves the displayed data id alone.
  for (U32 j = 0; j < m_u32SlotCount; ++j)
    U_MENU_bRegisterSubMenuSelectorMenu(kSlotNames[j], &INFO_Select_Readouts, m_pIcon[j],
                                        static_cast<MENU_PRIORITY>(MENU_PRIORITY_0 + static_cast<S32>(j)),
                                        m_Fcid[j].IndexFCID, m_u32ChoicesB, m_BoxBChoices, m_u32BoxBValues, M_BASIC);
  // The group sub-menus start with the items of slot 0.
  vRegisterReadoutItems(0);
  // The data id may have changed without the menu, so the stored groups are recomputed from it.
  vCorrectSelectorMenuItem(view);
}

void CReadout::vRegisterReadoutItems(U32 u32Index) {
  // While a slot is open its items are left in place.
  if (m_bSubMenuItemActivated || m_u32SlotCount == 0 || u32Index >= m_u32SlotCount) return;
  CNMEA2kData *pData = CNMEA2kData::pGetInstance();
  U32 viewMask = 0;
  U32 shift = 0;
  pData->bGetViewMask(m_u32CurrentView, &viewMask);
  pData->bGetViewShift(m_u32CurrentView, &shift);
  // The old items go first. The row number gives back the sub-menu, which the item name alone
  // could not, since names such as N2K_Item_RPM occur under both engine groups.
  for (auto *n = m_SubItemMap.begin(); n != m_SubItemMap.end(); n = m_SubItemMap.next())
    U_MENU_bUnregisterSubMenuItem(ReadItemInfoArray[n->first].pSubMenuName, n->second);
  m_SubItemMap.clear();
  // Tested after the removal, so a slot that offers no choice ends with no items and not with
  // those of the slot before.
  if (((viewMask >> u32Index) & 1u) == 0) return;
  for (U32 r = 0; r < N2K_READOUT_ITEMS; ++r) {
    const READITEMINFO &row = ReadItemInfoArray[r];
    U64 itemMask = 0;
    if (!pData->bGetViewMaskValue(row.Dataid, &itemMask)) continue;
    // Pages share one 64-bit mask per item, each from its own shift: with a shift of 10, slot 3 is
    // allowed by bit 13.
    if (((itemMask >> (shift + u32Index)) & 1u) == 0) continue;
    m_SubItemMap[r] = row.pSubMenuItemName;
    // The data id is the context handed to both callbacks, and the row number as priority keeps
    // the items in table order.
    U_MENU_bRegisterSubMenuCheckListMenu(row.pSubMenuItemName, row.pSubMenuName, nullptr,
                                         static_cast<MENU_PRIORITY>(r), row.Dataid, bIsReadoutDataSourceSelected,
                                         bSelectReadoutDataSource, M_BASIC);
  }
}

void CReadout::pGetCurrentItemName(U32 u32Index, const char *(**pSubName)[NUMBER_OF_LANGUAGES]) {
  // IsSelected and SetSelected work on this slot, so it must be noted before the menu calls them.
  m_CurrentSlotIndex = u32Index;
  vSetGroupTexts(static_cast<U32>(U_VIEW_eCurrentView()));
  U32 group = 0;
  if (m_Fcid != nullptr && u32Index < m_u32SlotCount) {
    BOOLEAN bRead = FALSE;
    const U32 v = s_u32Read(m_Fcid[u32Index].IndexFCID, &bRead);
    if (bRead) group = v;
  }
  // A stored group out of range leaves the caller's pointer unchanged.
  if (pSubName != nullptr && group < m_u32ChoicesB) *pSubName = m_BoxBChoices[group];
  // From here vRegisterReadoutItems does nothing until the flag is cleared, as UpdateMenuItems
  // does.
  m_bSubMenuItemActivated = TRUE;
}

BOOLEAN CReadout::IsSelected(U32 context) {
  // Without a usable slot only context 0 counts as chosen.
  if (m_Fcid == nullptr || m_CurrentSlotIndex >= m_u32SlotCount) return context == 0 ? TRUE : FALSE;
  BOOLEAN bRead = FALSE;
  const U32 v = s_u32Read(m_Fcid[m_CurrentSlotIndex].DataFCID, &bRead);
  // A setting that cannot be read ticks no item, not even one with context 0.
  return bRead && v == context ? TRUE : FALSE;
}

// Stores the id in the slot's even setting and does not touch the page. It returns TRUE even when
// there is no slot to write to.
BOOLEAN CReadout::SetSelected(U32 context) {
  if (m_Fcid != nullptr && m_CurrentSlotIndex < m_u32SlotCount)
    H_DATABASE_bUpdateValueU32(m_Fcid[m_CurrentSlotIndex].DataFCID, context, P_NORMAL);
  return TRUE;
}

// Static, because the menu takes plain function pointers; the single object supplies the open
// slot.
BOOLEAN CReadout::bIsReadoutDataSourceSelected(U32 context) { return pGetInstance()->IsSelected(context); }
BOOLEAN CReadout::bSelectReadoutDataSource(U32 context) { return pGetInstance()->SetSelected(context); }

void CReadout::vCorrectSelectorMenuItem(U32 u32View) {
  const READOUTFCID *table = GetReadoutFcid(u32View);
  if (table == nullptr) return;
  for (U32 j = 0; j < s_u32SlotsOf(u32View); ++j) {
    BOOLEAN bRead = FALSE;
    const U32 id = s_u32Read(table[j].DataFCID, &bRead);
    // If 'SR06' holds 147, a system item, 'SR05' becomes 0. A slot whose id cannot be read keeps
    // its group.
    if (bRead) H_DATABASE_bUpdateValueU32(table[j].IndexFCID, GUI_u32ReadoutGroupOf(id), P_NORMAL);
  }
}

void CReadout::unRegisterALLReadoutSubMenuItems(U32 /*u32View*/) {
  L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
  if (!m_ItemMap.empty()) {
    // Goes by the names noted in the last update, so it removes the entries of the view being left
    // and not those of the new one.
    for (auto *n = m_ItemMap.begin(); n != m_ItemMap.end(); n = m_ItemMap.next())
      U_MENU_bUnregisterSubMenuItem(&INFO_Select_Readouts, n->second);
    m_ItemMap.clear();
  }
  // The parent menu goes after its entries.
  U_MENU_bUnregisterMainMenuItem(&INFO_Select_Readouts, &Startup_Tab_Setup);
  // With its menu gone, the next update builds it again even for the same view.
  m_u32PreviousView = 0;
  L_CLOCK_Sleep(5);
}

// The menu and view tasks reach the readout menus through these.
void GUI_vUpdateReadoutMenuItems(void) { CReadout::pGetInstance()->UpdateMenuItems(); }
void GUI_vRegisterReadoutSubMenuItems(U32 u32Index) { CReadout::pGetInstance()->vRegisterReadoutItems(u32Index); }
BOOLEAN GUI_vGetReadoutSubMenuStatus(void) { return CReadout::pGetInstance()->bGetSubMenuStatus(); }
void GUI_vResetReadoutSubMenuStatus(void) { CReadout::pGetInstance()->vResetActivateSubMenStatus(); }
void GUI_pGetCurrentItemName(U32 u32Index, const char *(**pSubName)[NUMBER_OF_LANGUAGES]) {
  CReadout::pGetInstance()->pGetCurrentItemName(u32Index, pSubName);
}
void GUI_unRegisterALLReadoutSubMenuItems(U32 u32Index) {
  CReadout::pGetInstance()->unRegisterALLReadoutSubMenuItems(u32Index);
}
