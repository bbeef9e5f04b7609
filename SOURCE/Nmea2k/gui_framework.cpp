// The instrument pages' class tree and the framework around it: the pages
// made at run start with their readout slots from the settings, the
// visibility settings mirrored into the layers' control items while NMEA 2000
// data is present, unit and slot changes passed to the pages, and the reset.
#include <atomic>
#include <cstdio>
#include <cstring>

#include "Nmea2k/data_mgr.h"
#include "Nmea2k/data_view.h"
#include "Nmea2k/engine_view.h"
#include "Nmea2k/gauge_view.h"
#include "Nmea2k/gui.h"
#include "Nmea2k/n2k_source.h"
#include "Nmea2k/nmea2k_alarm.h"
#include "Nmea2k/nmea2k_data.h"
#include "Nmea2k/view_framework.h"
#include "database/u_model.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "system_state.h"
#include "texts/text_tables.h"

// ---- The class tree ----------------------------------------------------------------------

namespace {

// Creates the four instrument pages and steers them by database messages. GUI_bStart fills the
// visibility table and registers for the settings, GUI_bRunStart creates the pages and loads their
// slots, and from then on GUI_vHandleNewData sends each message by its id to the units, the
// offsets, the readout menu, one page's slots, a visibility entry or the presence logic. A page
// enters itself in the view manager and the layer list when constructed and leaves both when
// destroyed. The user's visibility choices are kept in s_aVisibility, apart from the control items
// that show or hide the layers, so a group hide does not lose them.
void *s_pvZeroed(size_t size) {
  void *p = H_MEMORY_pvMalloc(static_cast<U32>(size));
  if (p != nullptr) std::memset(p, 0, size);
  return p;
}

}  // namespace

// Being noexcept, a null result makes the new expression skip the constructor and yield null, so
// creators have to test the pointer. The memory is cleared before the constructor runs.
void *CObject::operator new(size_t size) noexcept { return s_pvZeroed(size); }
void *CObject::operator new[](size_t size) noexcept { return s_pvZeroed(size); }
void CObject::operator delete(void *p) {
  if (p != nullptr) H_MEMORY_vFree(p);
}
void CObject::operator delete[](void *p) {
  if (p != nullptr) H_MEMORY_vFree(p);
}

// Accepts ids from 1 to DI_MAX - 1; a refused call changes nothing.
BOOLEAN CDataSource::SetSource(DATA_ID dataid, U32 index) {
  if (index >= NMEA2K_SLOT_COUNT || dataid < 1 || dataid >= DI_MAX) return FALSE;
  m_DataId[index] = dataid;
  // The count is the highest slot set plus one, not the number of slots set: setting slot 6 first
  // makes it 7.
  if (m_u32SourceCnt < index + 1) m_u32SourceCnt = index + 1;
  return TRUE;
}

BOOLEAN CDataSource::SetSource(DATA_ID dataid, U32 index, FOURCHARID fcid) {
  // Tested here as well as in the two-argument form, because the database is written first and a
  // bad id must not be stored.
  if (index >= NMEA2K_SLOT_COUNT || dataid < 1 || dataid >= DI_MAX) return FALSE;
  H_DATABASE_bUpdateValueU32(fcid, dataid, P_NORMAL);
  return SetSource(dataid, index);
}

const DB_DATA_TYPE &CDataSource::GetData1(DATA_ID dataId) {
  // One buffer serves all callers, so the returned reference holds only until the next GetData1 or
  // GetData. Copy the value before fetching a second one.
  static DB_DATA_TYPE s_value;
  // A failed fetch is reported through the value itself: callers compare u32Val with
  // NMEA2K_INVALID_VALUE.
  if (!DataMgr_bGetData(dataId, &s_value, nullptr)) s_value.u32Val = NMEA2K_INVALID_VALUE;
  return s_value;
}

const DB_DATA_TYPE &CDataSource::GetData(U32 index) {
  // An index past the table asks for DI_NULL, so nothing beyond m_DataId is read.
  return GetData1(index < NMEA2K_SLOT_COUNT ? m_DataId[index] : DI_NULL);
}

const char *CDataSource::GetName(DATA_ID /*dataId*/) { return "None"; }
const char *CDataSource::GetUnit(DATA_ID /*dataId*/) { return "None"; }
DATA_ID CDataSource::GetDataID(FOURCHARID /*fcid*/) { return DI_NULL; }

CDataSource *CDataSource::pGetInstance() {
  static CDataSource *s_pInstance = new CDataSource();
  return s_pInstance;
}

void CWnd::Draw(BITMAP * /*pBitmap*/, int /*x*/, int /*y*/) {}
void CView::Draw(BITMAP * /*pBitmap*/, int /*x*/, int /*y*/) {}
void CView::UpdateDataSource() {}
void CView::vSetRedrawStaticPart() {}
void CView::vAdjustDIRange() {}

CViewMgr *CViewMgr::s_instance = nullptr;

CViewMgr *CViewMgr::GetInstance() {
  if (s_instance == nullptr) s_instance = new CViewMgr();
  return s_instance;
}

// Delete the pages first: their destructors call GetInstance, which would create a new, empty
// manager after this.
void CViewMgr::vReleaseInstance() {
  delete s_instance;
  s_instance = nullptr;
}

// Keeps the bare pointer, so a view must be removed before it is destroyed. Neither null nor a
// second entry of the same view is refused.
BOOLEAN CViewMgr::AddDisplayView(CView *pView) {
  if (m_cntDisplayView >= NMEA2K_MAX_DISPLAY_VIEWS) return FALSE;
  m_DisplayViewList[m_cntDisplayView++] = pView;
  return TRUE;
}

BOOLEAN CViewMgr::RemoveDisplayView(CView *pView) {
  for (S32 i = 0; i < m_cntDisplayView; ++i) {
    if (m_DisplayViewList[i] != pView) continue;
    // Closes the gap and keeps the order: taking B from A, B, C leaves A, C and a null in the
    // freed place.
    for (S32 j = i; j + 1 < m_cntDisplayView; ++j) m_DisplayViewList[j] = m_DisplayViewList[j + 1];
    m_DisplayViewList[--m_cntDisplayView] = nullptr;
    return TRUE;
  }
  return FALSE;
}

// ---- The pages ---------------------------------------------------------------------------

const N2K_PAGE_SLOTS kN2kDataSlots = {52, 9, {8, 155, 2, 123, 129, 1, 132, 133, 146}};
// First setting number, slot count, then the default data id of each slot. Here slot 0 falls back
// to id 8 under 'SR02' and slot 9 to id 125 under 'SR20'.
const N2K_PAGE_SLOTS kN2kGaugeSlots = {2, 10, {8, 146, 147, 149, 2, 1, 155, 154, 123, 125}};
// Six slots can be set by the user; GUI_bRunStart gives slots 6 and 7 of this page fixed sources.
const N2K_PAGE_SLOTS kN2kEngineSlots = {22, 6, {47, 155, 2, 95, 96, 1}};
const N2K_PAGE_SLOTS kN2kOneEngineSlots = {38, 6, {47, 155, 2, 95, 95, 1}};

// Slot settings have the even numbers, counted from the page's first: slot 3 of the data page is
// 52 + 2 * 3 = 58, so 'SR58'. Two digits are kept, so numbers must stay below 100.
// s_pPageOfSlotSetting is the reverse and has to agree with the page tables.
FOURCHARID GUI_fcidSlotSetting(const N2K_PAGE_SLOTS &slots, U32 u32Slot) {
  const U32 n = slots.u32FirstSetting + 2 * u32Slot;
  return FCID('S', 'R', static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10));
}

CN2kPage::CN2kPage(U32 u32ViewID, const N2K_PAGE_SLOTS &slots) : CView(u32ViewID), m_Slots(slots) {
  m_u32ViewID = u32ViewID;
  m_u32DataWndCnt = slots.u32Count;
}

void CN2kPage::vLoadSlots(BOOLEAN bWriteBack) {
  for (U32 slot = 0; slot < m_Slots.u32Count; ++slot) {
    const FOURCHARID fcid = GUI_fcidSlotSetting(m_Slots, slot);
    U32 id = 0;
    BOOLEAN valid = FALSE;
    // Missing, invalid and out-of-range settings are treated alike, 0 included.
    if (H_DATABASE_bFetchU32(fcid, &id, &valid, nullptr) && valid && id >= 1 && id < DI_MAX) {
      SetSource(static_cast<DATA_ID>(id), slot);
    } else if (bWriteBack) {
      // The form with a setting id also stores the default, so the menus find a value there.
      SetSource(static_cast<DATA_ID>(m_Slots.au32Default[slot]), slot, fcid);
    }
  }
}

// Reloads the whole page when one of its settings changes. With FALSE, a setting that cannot be
// used leaves its slot on the source it had.
void CN2kPage::UpdateDataSource() { vLoadSlots(FALSE); }


// ---- Pages as layers ---------------------------------------------------------------------

namespace {

GUI_LAYER_REGISTER *s_pfnRegisterLayer;
GUI_LAYER_UNREGISTER *s_pfnUnregisterLayer;

#define N2K_EN(s) {s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s}
const N2K_TEXT kSimulation = N2K_EN("Simulation");
const N2K_TEXT kPointOfSale = N2K_EN("Optional Accessory Required to Support This View");
#undef N2K_EN

}  // namespace

// Has to be called before GUI_bRunStart: a page made while the register call is null never becomes
// a layer.
void GUI_vSetLayerCalls(GUI_LAYER_REGISTER *pfnRegister, GUI_LAYER_UNREGISTER *pfnUnregister) {
  s_pfnRegisterLayer = pfnRegister;
  s_pfnUnregisterLayer = pfnUnregister;
}

namespace {
// Set by the menu task at its start, read by the view task.
std::atomic<const GUI_MENU_CALLS *> s_pMenuCalls{nullptr};
}  // namespace

// Keeps the pointer and not a copy, so the table must outlive its use. While it is null the menu
// functions below do nothing.
void GUI_vSetMenuCalls(const GUI_MENU_CALLS *pCalls) { s_pMenuCalls.store(pCalls); }

void GUI_vRegisterN2KViewSelectors(BOOLEAN bRegister) {
  // Loaded once into a local, so the test and the call use the same table even if the menu task
  // stores another in between.
  const GUI_MENU_CALLS *p = s_pMenuCalls.load();
  if (p != nullptr && p->pfnViewSelectors != nullptr) p->pfnViewSelectors(bRegister);
}

void GUI_vRegisterDataOffsetMenus(BOOLEAN bNmea2kConnected) {
  const GUI_MENU_CALLS *p = s_pMenuCalls.load();
  if (p != nullptr && p->pfnDataOffsetMenu != nullptr) p->pfnDataOffsetMenu(TRUE, bNmea2kConnected);
}

void GUI_vUnRegisterDataOffsetMenus(BOOLEAN bNmea2kConnected) {
  const GUI_MENU_CALLS *p = s_pMenuCalls.load();
  if (p != nullptr && p->pfnDataOffsetMenu != nullptr) p->pfnDataOffsetMenu(FALSE, bNmea2kConnected);
}

template <class T>
DisplayView<T> *DisplayView<T>::s_pInstance = nullptr;

// CView is a virtual base, so this most derived class must initialise it itself; the initialisers
// for it further up the chain are not used. FCID is the control item that shows or hides the
// layer, not the user's setting.
template <class T>
DisplayView<T>::DisplayView(U32 ID, U32 FCID) : CView(ID), T(ID) {
  if (s_pfnRegisterLayer != nullptr)
    s_pfnRegisterLayer(&DrawCallback, static_cast<LAYER_ID>(ID), FCID, kSimulation, kPointOfSale);
  CViewMgr::GetInstance()->AddDisplayView(this);
  s_pInstance = this;
}

template <class T>
DisplayView<T>::~DisplayView() {
  CViewMgr::GetInstance()->RemoveDisplayView(this);
  if (s_pfnUnregisterLayer != nullptr) s_pfnUnregisterLayer(static_cast<LAYER_ID>(this->m_u32ViewID));
  // Cleared only when it still points here, so that destroying an older page does not disconnect a
  // newer one of the same type.
  if (s_pInstance == this) s_pInstance = nullptr;
}

// The member bodies are in this source file, so each page type needs its instantiation here for
// other files to link against it.
template class DisplayView<CBirchNMEA2KDataView>;
template class DisplayView<CBirchNMEA2KGaugeView>;
template class DisplayView<CBirchNMEA2KEngineView>;
template class DisplayView<CBirchNMEA2KOneEngineView>;

// ---- The framework's state ---------------------------------------------------------------

CView *s_pMEA2KDataView, *s_pMEA2KGaugeView, *s_pMEA2KEngineView, *s_pMEA2KOneEngineView;

namespace {

// One page's visibility: the user's stored choice, the control item its layer follows, and the
// last known choice in memory.
struct Visibility {
  FOURCHARID setting;
  FOURCHARID mirror;
  // The page's name, carried by the control item: the very table of the page's
  // selector in "Views", so that the entry the view task makes from it is the
  // same menu item as the selector (the menus know an item by its title).
  const char *const *pName;
  // Holds the choice while the control items are FALSE for lack of data; s_vPresenceChanged
  // restores from it.
  BOOLEAN bRemembered;
};
// 'SVND' 'SVNG' 'SVNE' 'SVN1' and their layers' control items.
Visibility s_aVisibility[4];

// The last column is the choice assumed until the settings are read: all pages shown except the
// two-engine one.
void s_vInitVisibility() {
  s_aVisibility[0] = {FCID("SVND"), FCID("IVND"), N2K_Data_Box, TRUE};
  s_aVisibility[1] = {FCID("SVNG"), FCID("IVNG"), N2K_Gauge_View, TRUE};
  s_aVisibility[2] = {FCID("SVNE"), FCID("IVNE"), N2K_Two_Engine_View, FALSE};
  s_aVisibility[3] = {FCID("SVN1"), FCID("IVN1"), N2K_One_Engine_View, TRUE};
}

BOOLEAN s_bViewSelectionRegistered;
// The last value of 'SNID' received; nonzero means data is present.
U32 u32NMEA2KConnectStat;
// TRUE from a group hide until the pages are restored, so a repeated 0 in 'SNID' does not hide
// them again.
BOOLEAN bIsAllN2KViewSetInvisible;
// Set once a group hide has been undone. While it is set, further nonzero values of 'SNID' do not
// fill in missing settings again; the next hide clears it.
BOOLEAN bN2KViewRestored;

U32 s_u32Read(FOURCHARID fcid, U32 dflt) {
  U32 v = 0;
  BOOLEAN valid = FALSE;
  return (H_DATABASE_bFetchU32(fcid, &v, &valid, nullptr) && valid) ? v : dflt;
}

bool s_bSimulated(U32 state) { return state == STATE_SIMULATION || state == STATE_POINT_OF_SALE; }

// Every write of a control item carries the page's name: the view task lists
// a layer whose control item has no text with a fault.
void s_vWriteMirror(const Visibility &v, BOOLEAN b) {
  H_DATABASE_bUpdateEverythingBoolean(v.mirror, b, P_NORMAL, D_UNKNOWN, v.pName, DB_TIMEOUT_NEVER);
}

// A control item that exists without its name (written by someone else) gets
// it, keeping its value, before its page becomes a layer.
void s_vNameControlItems() {
  for (const Visibility &v : s_aVisibility) {
    DB_DATA_TYPE value;
    DB_ATTRIBUTES attributes{};
    BOOLEAN valid = FALSE;
    // An item that already has a text is left alone. An invalid value is written back as FALSE, so
    // its page starts hidden.
    if (H_DATABASE_bFetch(v.mirror, &value, &valid, &attributes) && attributes.ppcText == nullptr)
      s_vWriteMirror(v, valid ? static_cast<BOOLEAN>(value.u32Val & 0xFFu) : FALSE);
  }
}

// The items the view task follows, in the order they are registered.
void s_vRegisterSettings() {
  static const char *const kBefore[] = {"SUTE", "YUDP", "SUDP", "SUSP", "SUDS", "SUFR", "SUPN"};
  static const char *const kAfter[] = {"SSAC", "SOD1", "SOD2", "SOHD", "SOTP", "SOAX", "SOT0", "SOT1",
                                       "SOT2", "SOT3", "SOSW", "SNID", "IERD", "SVND", "SVNG", "SVN1",
                                       "SVNE", "IVND", "IVNG", "IVN1", "IVNE"};
  auto reg = [](FOURCHARID fcid) {
    const bool updated = fcid == FCID("SUFR") || fcid == FCID("SNID");
    H_DATABASE_bRegisterForDataWithConditions(fcid, M_VIEW, TRUE, FALSE, updated ? TRUE : FALSE);
  };
  for (const char *id : kBefore) reg(FCID(id[0], id[1], id[2], id[3]));
  // Only even numbers hold data ids; the odd ones hold the menu's group choice. The range runs
  // past 'SR68', the last one s_pPageOfSlotSetting maps to a page.
  for (U32 n = 2; n <= 94; n += 2)
    reg(FCID('S', 'R', static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)));
  for (const char *id : kAfter) reg(FCID(id[0], id[1], id[2], id[3]));
}

// Null when another view is on screen, and also when the page has not been created, so callers
// test the result.
CView *s_pPageShowing() {
  switch (s_u32Read(FCID("CVEW"), 0)) {
    case NMEA2K_DATA_VIEW: return s_pMEA2KDataView;
    case NMEA2K_GAGUE_VIEW: return s_pMEA2KGaugeView;
    case NMEA2K_ENGINE_VIEW: return s_pMEA2KEngineView;
    case NMEA2K_ONEENGINE_VIEW: return s_pMEA2KOneEngineView;
    default: return nullptr;
  }
}

// The page whose user slot the setting is ('SR02' to 'SR68'), or null.
CView *s_pPageOfSlotSetting(FOURCHARID fcid) {
  // The first letter is in the lowest byte, so 'S' and 'R' fill the low 16 bits and the two digits
  // are in bits 16 to 23 and 24 to 31.
  const char c2 = static_cast<char>((fcid >> 16) & 0xFF), c3 = static_cast<char>(fcid >> 24);
  if ((fcid & 0xFFFF) != (FCID("SR00") & 0xFFFF) || c2 < '0' || c2 > '9' || c3 < '0' || c3 > '9') return nullptr;
  const U32 n = static_cast<U32>(c2 - '0') * 10 + static_cast<U32>(c3 - '0');
  if (n % 2 != 0 || n < 2) return nullptr;
  // The limits follow the page tables: with 'SR58', n is 58, past 50 and not past 68, so the data
  // page, as GUI_fcidSlotSetting numbers it. Changing a page's first setting means changing these
  // too.
  if (n <= 20) return s_pMEA2KGaugeView;
  if (n <= 36) return s_pMEA2KEngineView;
  if (n <= 50) return s_pMEA2KOneEngineView;
  if (n <= 68) return s_pMEA2KDataView;
  return nullptr;
}

// A page's visibility setting that has no value yet gets the remembered one,
// so that its selector in "Views" shows it (and it is saved).
void s_vCreateMissingSetting(Visibility &vis, BOOLEAN bDefault) {
  BOOLEAN b = FALSE, valid = FALSE;
  // An existing setting is copied to memory and not written again.
  if (H_DATABASE_bFetchBoolean(vis.setting, &b, &valid, nullptr) && valid) {
    vis.bRemembered = b;
    return;
  }
  vis.bRemembered = bDefault;
  H_DATABASE_bUpdateValueBoolean(vis.setting, vis.bRemembered, P_NORMAL);
}

// A change of 'SNID': the pages hidden as a group while no data is present,
// restored as the user left them when it returns.
void s_vPresenceChanged(U32 v, U32 state) {
  if (v != 0) {
    if (bIsAllN2KViewSetInvisible) {
      // Restored as remembered; a page never set yet keeps its default.
      for (Visibility &vis : s_aVisibility) {
        // The setting is read again before the restore, so a stored choice wins over the
        // remembered one.
        s_vCreateMissingSetting(vis, vis.bRemembered);
        s_vWriteMirror(vis, vis.bRemembered);
      }
      bIsAllN2KViewSetInvisible = FALSE;
      bN2KViewRestored = TRUE;
    } else if (!bN2KViewRestored) {
      // Data seen without a group hide before it: pages without a setting get TRUE, except the
      // two-engine page, which gets TRUE only in simulation or point of sale.
      for (Visibility &vis : s_aVisibility)
        s_vCreateMissingSetting(vis, vis.setting == FCID("SVNE") ? (s_bSimulated(state) ? TRUE : FALSE) : TRUE);
    }
    // The flag pairs each registration with one removal, however often 'SNID' repeats a value.
    if (!s_bViewSelectionRegistered) {
      GUI_vRegisterN2KViewSelectors(TRUE);
      GUI_vRegisterDataOffsetMenus(TRUE);
      s_bViewSelectionRegistered = TRUE;
    }
    return;
  }
  // Done before the simulation test below, so the selectors go when data goes, even where the
  // pages stay.
  if (s_bViewSelectionRegistered) {
    GUI_vRegisterN2KViewSelectors(FALSE);
    GUI_vUnRegisterDataOffsetMenus(TRUE);
    s_bViewSelectionRegistered = FALSE;
  }
  if (s_bSimulated(state) || bIsAllN2KViewSetInvisible) return;
  for (Visibility &vis : s_aVisibility) {
    BOOLEAN b = FALSE, valid = FALSE;
    // The stored setting is taken as the choice to come back to. Only the control item is then set
    // FALSE; the user's setting is not touched.
    if (H_DATABASE_bFetchBoolean(vis.setting, &b, &valid, nullptr) && valid) vis.bRemembered = b;
    s_vWriteMirror(vis, FALSE);
  }
  bIsAllN2KViewSetInvisible = TRUE;
  bN2KViewRestored = FALSE;
}

}  // namespace

// ---- Entry points ------------------------------------------------------------------------

BOOLEAN GUI_bStart(void) {
  CViewMgr::GetInstance();
  s_vInitVisibility();
  // Followed before the offsets are read: the settings task may load them at
  // any moment of this task's start, and a load between the read and the
  // registration would leave its offset unapplied until the next start.
  s_vRegisterSettings();
  CDataSource::Init();
  CNMEA2kData::pGetInstance()->vInitiaze();
  return TRUE;
}

BOOLEAN GUI_bRunStart(void) {
  // A second call with any page alive returns at once, so pages are not registered as layers
  // twice.
  if (s_pMEA2KDataView != nullptr || s_pMEA2KGaugeView != nullptr || s_pMEA2KEngineView != nullptr ||
      s_pMEA2KOneEngineView != nullptr)
    return TRUE;
  s_vNameControlItems();
  s_pMEA2KDataView = new DisplayView<CBirchNMEA2KDataView>(NMEA2K_DATA_VIEW, FCID("IVND"));
  s_pMEA2KEngineView = new DisplayView<CBirchNMEA2KEngineView>(NMEA2K_ENGINE_VIEW, FCID("IVNE"));
  s_pMEA2KGaugeView = new DisplayView<CBirchNMEA2KGaugeView>(NMEA2K_GAGUE_VIEW, FCID("IVNG"));
  s_pMEA2KOneEngineView = new DisplayView<CBirchNMEA2KOneEngineView>(NMEA2K_ONEENGINE_VIEW, FCID("IVN1"));
  // Makes the first 'SNID' of 0 take the removal branch in s_vPresenceChanged.
  s_bViewSelectionRegistered = TRUE;
  // The constructors may have loaded slots without storing anything; this pass also writes the
  // missing defaults. The cast must be dynamic because CView is a virtual base.
  for (CView *p : {s_pMEA2KDataView, s_pMEA2KEngineView, s_pMEA2KOneEngineView, s_pMEA2KGaugeView})
    if (auto *page = dynamic_cast<CN2kPage *>(p)) page->vLoadSlots(TRUE);
  if (s_pMEA2KEngineView != nullptr) {
    // Slots 6 and 7 lie past the six that vLoadSlots reads, so no setting overrides these engine
    // speeds.
    s_pMEA2KEngineView->SetSource(DI_ENGINE0_RPM, 6);
    s_pMEA2KEngineView->SetSource(DI_ENGINE1_RPM, 7);
  }
  if (s_pMEA2KOneEngineView != nullptr) s_pMEA2KOneEngineView->SetSource(DI_ENGINE0_RPM, 6);
  GUI_vRegisterSelectViewMenu();
  // Begins as if no data were present: when this 0 comes back as a message, the handler withdraws
  // the selectors and, outside simulation, hides the pages until data arrives.
  H_DATABASE_bUpdateValueU32(FCID("SNID"), 0, P_NORMAL);
  return TRUE;
}

BOOLEAN GUI_bStop(void) {
  // Works through the addresses of the pointers so each can be nulled, which lets GUI_bRunStart
  // create the pages again.
  for (CView **pp : {&s_pMEA2KDataView, &s_pMEA2KGaugeView, &s_pMEA2KEngineView, &s_pMEA2KOneEngineView}) {
    delete *pp;
    *pp = nullptr;
  }
  return TRUE;
}

void GUI_vResetFrameworkForTest(void) {
  // Pages go before the manager, because their destructors still use it.
  GUI_bStop();
  CViewMgr::vReleaseInstance();
  s_bViewSelectionRegistered = FALSE;
  u32NMEA2KConnectStat = 0;
  bIsAllN2KViewSetInvisible = FALSE;
  bN2KViewRestored = FALSE;
  s_vInitVisibility();
}

void GUI_vSetRedrawStaticPart(void) {
  if (CView *p = s_pPageShowing()) p->vSetRedrawStaticPart();
}

void GUI_vHandleUnitChanged(DATA_TYPE type, U32 u32Unit) {
  // The data side changes unit first, so the redraw and the range adjustment that follow work with
  // the new one. The redraw concerns just the page on screen, the ranges all four pages, since a
  // hidden one may be shown next.
  CNMEA2kData::pGetInstance()->vHandleUnitChanged(type, u32Unit);
  GUI_vSetRedrawStaticPart();
  for (CView *p : {s_pMEA2KGaugeView, s_pMEA2KDataView, s_pMEA2KEngineView, s_pMEA2KOneEngineView})
    if (p != nullptr) p->vAdjustDIRange();
}

void GUI_vHandleNewData(MESSAGE_NEW_DATA *pMsg) {
  if (pMsg == nullptr) return;
  const U32 state = s_u32Read(FCID("CCST"), STATE_NORMAL_RUN);
  const FOURCHARID id = pMsg->FourCharId;
  const U32 value = pMsg->dbValue.u32Val;
  static const struct {
    FOURCHARID fcid;
    DATA_TYPE type;
  } kUnits[] = {{FCID("SUTE"), D_TEMPERATURE}, {FCID("SUDP"), D_DEPTH},   {FCID("YUDP"), D_DEPTH},
                {FCID("SUSP"), D_SPEED},       {FCID("SUDS"), D_DISTANCE}, {FCID("SUFR"), D_VOLUME},
                {FCID("SUPN"), D_PRESSURE},    {FCID("SUCP"), D_HEADING}, {FCID("SIDF"), D_DATETIME},
                {FCID("SITF"), D_TIME}};
  // Several settings can share a type: 'SUDP' and 'YUDP' both change D_DEPTH. A match ends the
  // handling.
  for (const auto &u : kUnits) {
    if (u.fcid != id) continue;
    GUI_vHandleUnitChanged(u.type, value);
    // The time format serves two data types, so one message is applied twice.
    if (id == FCID("SITF")) GUI_vHandleUnitChanged(D_LONG_TIME, value);
    return;
  }
  // An invalid value is never applied as an offset; a message not taken here goes on to the tests
  // below.
  if (pMsg->bValid && CDataSource::ApplyOffsetSetting(id, pMsg->dbValue.fVal)) return;
  if (id == FCID("CVEW")) {
    // Removal must come first: it also forgets the previous view, without which the update would
    // stop early for an unchanged view.
    GUI_unRegisterALLReadoutSubMenuItems(0);
    GUI_vUpdateReadoutMenuItems();
    return;
  }
  if (CView *p = s_pPageOfSlotSetting(id)) {
    p->UpdateDataSource();
    return;
  }
  for (Visibility &vis : s_aVisibility) {
    if (vis.setting != id) continue;
    vis.bRemembered = value != 0 ? TRUE : FALSE;
    // The choice is remembered in any case but reaches the layer only with data present or in
    // simulation. Turned on with 'SNID' at 0, a page stays hidden until s_vPresenceChanged
    // restores it.
    if (u32NMEA2KConnectStat != 0 || s_bSimulated(state)) s_vWriteMirror(vis, vis.bRemembered);
    return;
  }
  if (id == FCID("SNID")) {
    // Stored before the presence logic runs, because the visibility branch above relies on it.
    u32NMEA2KConnectStat = value;
    s_vPresenceChanged(value, state);
  }
}

void GUI_vRestoreSlotsDefault(void) {
  // Writes the settings and not the pages, which follow through their 'SRnn' messages. For
  // example, slot 5 of the engine page gets id 1 under 'SR32' (22 + 2 * 5).
  for (const N2K_PAGE_SLOTS *s : {&kN2kDataSlots, &kN2kEngineSlots, &kN2kOneEngineSlots, &kN2kGaugeSlots})
    for (U32 slot = 0; slot < s->u32Count; ++slot)
      H_DATABASE_bUpdateValueU32(GUI_fcidSlotSetting(*s, slot), s->au32Default[slot], P_NORMAL);
  NMEA2kSource_vRemoveAllSouceList();
  DataMgr_vRemoveAllData();
  const U32 snid = s_u32Read(FCID("SNID"), 0);
  const U32 state = s_u32Read(FCID("CCST"), STATE_NORMAL_RUN);
  const BOOLEAN sim = s_bSimulated(state) ? TRUE : FALSE;
  if (snid == 1) {
    for (const Visibility &vis : s_aVisibility) {
      // The data and gauge pages are shown again whatever their state was; the engine pages are
      // shown only in simulation, and only their user settings are rewritten to match.
      const bool engine = vis.setting == FCID("SVNE") || vis.setting == FCID("SVN1");
      s_vWriteMirror(vis, engine ? sim : TRUE);
      if (engine) H_DATABASE_bUpdateEverythingBoolean(vis.setting, sim, P_NORMAL, D_UNKNOWN, vis.pName,
                                                      DB_TIMEOUT_NEVER);
    }
  } else if (state == STATE_NORMAL_RUN || sim) {
    // Without data the layers are hidden, but the user's settings keep their values.
    for (const Visibility &vis : s_aVisibility) s_vWriteMirror(vis, FALSE);
  }
  s_bViewSelectionRegistered = TRUE;
  const bool domestic = MODEL_bDomesticModel();
  H_DATABASE_bUpdateValueU32(FCID("SUPN"), domestic ? U_PSI : U_KPA, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SUFR"), domestic ? U_USGALLONS : U_LITRES, P_NORMAL);
  // Runs after the source list and the data were emptied above, so it begins from nothing.
  NMEA2kSource_bInit();
  GUI_vSetDataOffsetDefaultVal();
}
