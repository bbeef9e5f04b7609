// The instrument views' own menus: "Select Readouts" with one group selector
// per slot and, per group, the items the slot may show (CReadout), and the
// view-selection hot menu of a long VIEW press (CViewSelectMenu).
#pragma once

#include "Nmea2k/cmap.h"
#include "database/h_database.h"
#include "gfx_assets/g_icon.h"
#include "layer_id.h"
#include "types.h"

typedef const char *(*N2K_MENU_TEXT)[NUMBER_OF_LANGUAGES];

// The settings of one readout slot: its group (0..7) and its data id.
struct READOUTFCID {
  FOURCHARID IndexFCID;
  FOURCHARID DataFCID;
};

// One selectable item of a readout slot.
struct READITEMINFO {
  U32 Dataid;
  N2K_MENU_TEXT pSubMenuName;      // its group
  N2K_MENU_TEXT pSubMenuItemName;  // its text
  U32 bNetWorkDI;
};
constexpr U32 N2K_READOUT_ITEMS = 44;
constexpr U32 N2K_READOUT_GROUPS = 8;
extern const READITEMINFO ReadItemInfoArray[N2K_READOUT_ITEMS];

// The group (0..7) a data id belongs to; 0 for an id of no group.
U32 GUI_u32ReadoutGroupOf(U32 u32DataId);

// The slot pictures (246 x 151, the page in small with its slot lit), one per
// slot: the gauge page's ten, the data page's nine, the engine pages' six.
extern const ICON *const aNMEA2KReadoutsGaugeIcons[10];
extern const ICON *const aNMEA2KReadoutsDataIcons[9];
extern const ICON *const aNMEA2KReadoutsEngineIcons[6];

class CReadout {
 public:
  static CReadout *pGetInstance();
  // Tests: forgets the singleton (the next use makes it again).
  static void vReleaseForTest();

  const READOUTFCID *GetReadoutFcid(U32 u32View);
  void UpdateMenuItems();
  void vRegisterReadoutItems(U32 u32Index);
  void pGetCurrentItemName(U32 u32Index, const char *(**pSubName)[NUMBER_OF_LANGUAGES]);
  void SetDataSlot(U32 u32Index) { m_CurrentSlotIndex = u32Index; }
  void vResetActivateSubMenStatus() { m_bSubMenuItemActivated = FALSE; }
  BOOLEAN bGetSubMenuStatus() const { return m_bSubMenuItemActivated; }
  BOOLEAN IsSelected(U32 context);
  BOOLEAN SetSelected(U32 context);
  static BOOLEAN bIsReadoutDataSourceSelected(U32 context);
  static BOOLEAN bSelectReadoutDataSource(U32 context);
  void vCorrectSelectorMenuItem(U32 u32View);
  void unRegisterALLReadoutSubMenuItems(U32 u32View);
  void InitReadout(U32 u32View) { m_Fcid = GetReadoutFcid(u32View); }

  U32 m_u32SlotCount = 0;
  const ICON *const *m_pIcon = nullptr;  // the current page's slot pictures
  const READOUTFCID *m_Fcid = nullptr;
  U32 m_CurrentSlotIndex = 0;
  const char *m_CurrentString = nullptr;
  N2K_MENU_TEXT m_BoxBChoices[50] = {};
  U32 m_u32BoxBValues[50] = {};
  U32 m_u32ChoicesB = 0;
  U32 m_u32CurrentView = 0;
  BOOLEAN m_bSubMenuItemActivated = FALSE;
  map<U32, N2K_MENU_TEXT> m_ItemMap;
  map<U32, const READOUTFCID *> m_MapFcid;
  map<U32, N2K_MENU_TEXT> m_SubItemMap;

 private:
  CReadout();
  void vSetGroupTexts(U32 u32View);
  static CReadout *pInstance;
  U32 m_u32PreviousView = 0;  // the view of the last build
};

// One view the view-selection menu offers.
struct VIEW {
  N2K_MENU_TEXT pSubMenuItem;
  N2K_MENU_TEXT pParentMenuItem;
  LAYER_ID pri;
  void (*fun)(void);
  FOURCHARID fcid;
  BOOLEAN bRegistered;
};
constexpr U32 N2K_VIEW_ROWS = 30;

class CViewSelectMenu {
 public:
  static CViewSelectMenu *pGetInstance();
  void vSetViewRegisteration(U32 LayerID, BOOLEAN bRegister);
  void vRegisterMenuItem();
  void vUnRegisterMenuItem();
  // Tests: every row unregistered again.
  static void vResetForTest();
  void (*m_Fun)(void) = nullptr;

 private:
  CViewSelectMenu() = default;
  static CViewSelectMenu *pInstance;
};
