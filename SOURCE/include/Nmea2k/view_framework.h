// The instrument pages' class tree: a page is a view with readout slots, a
// manager holds the pages, and DisplayView<T> makes a page class a layer of
// the view task. Everything here runs in the view task's thread.
#pragma once

#include "Nmea2k/data_mgr.h"
#include "Nmea2k/gui.h"
#include "layer_id.h"
#include "types.h"

// The drawing types are the graphics' and the view task's; the pages take
// them by pointer only.
struct tag_BITMAP;
typedef struct tag_BITMAP BITMAP;
struct tag_WINDOW_SPECIFICATION;

class CWnd {
 public:
  CWnd() = default;
  virtual ~CWnd() = default;
  virtual void Draw(BITMAP *pBitmap, int x, int y);
  POINT m_pt = {0, 0};
};

class CView : public CDataSource {
 public:
  explicit CView(U32 u32ViewID = 0) : m_u32ViewID(u32ViewID) {}
  ~CView() override = default;
  using CDataSource::SetSource;
  virtual void Draw(BITMAP *pBitmap, int x, int y);
  virtual void UpdateDataSource();
  virtual void vSetRedrawStaticPart();
  virtual void vAdjustDIRange();

  U32 m_u32DataWndCnt = 0;
  U32 m_u32ViewID;
};

class CDisplayView : public virtual CView {
 public:
  explicit CDisplayView(U32 u32ViewID) : CView(u32ViewID) {}
};

constexpr S32 NMEA2K_MAX_DISPLAY_VIEWS = 60;

class CViewMgr : public CObject {
 public:
  static CViewMgr *GetInstance();
  // Tests: the manager is made again at its next use.
  static void vReleaseInstance();
  BOOLEAN AddDisplayView(CView *pView);
  BOOLEAN RemoveDisplayView(CView *pView);
  // The lost-source alarms, then the NMEA 2000 alarms.
  virtual void OnTick();

  CView *m_DisplayViewList[NMEA2K_MAX_DISPLAY_VIEWS] = {};
  S32 m_cntDisplayView = 0;

 private:
  static CViewMgr *s_instance;
};

// A page's user slots: their settings ('SRnn', every second number from the
// first) and the id each slot falls back to.
struct N2K_PAGE_SLOTS {
  U32 u32FirstSetting;  // nn of the first slot's 'SRnn'
  U32 u32Count;
  U32 au32Default[10];
};
FOURCHARID GUI_fcidSlotSetting(const N2K_PAGE_SLOTS &slots, U32 u32Slot);

// The pages' common part: their slots follow their settings.
class CN2kPage : public virtual CView {
 public:
  CN2kPage(U32 u32ViewID, const N2K_PAGE_SLOTS &slots);
  // Reads every user slot's setting: a missing or out-of-range one takes the
  // slot's default, written back when bWriteBack.
  void vLoadSlots(BOOLEAN bWriteBack);
  void UpdateDataSource() override;
  const N2K_PAGE_SLOTS &m_Slots;
};

// The data page is in "Nmea2k/data_view.h".
class CBirchNMEA2KDataView;
// The gauge page is in "Nmea2k/gauge_view.h".
class CBirchNMEA2KGaugeView;
// The engine pages are in "Nmea2k/engine_view.h".
class CBirchNMEA2KEngineView;
class CBirchNMEA2KOneEngineView;

extern const N2K_PAGE_SLOTS kN2kDataSlots, kN2kGaugeSlots, kN2kEngineSlots, kN2kOneEngineSlots;

// The view task's layer calls, handed to the framework by whoever owns them;
// until then the pages exist without being layers.
typedef void GUI_DRAW_FUNCTION(BITMAP *pBitmap, struct tag_WINDOW_SPECIFICATION *psWindowSpec);
typedef BOOLEAN GUI_LAYER_REGISTER(GUI_DRAW_FUNCTION *pfnDraw, LAYER_ID layer, FOURCHARID fcidControl,
                                   const char *const *pSimString, const char *const *pPOSString);
typedef BOOLEAN GUI_LAYER_UNREGISTER(LAYER_ID layer);
void GUI_vSetLayerCalls(GUI_LAYER_REGISTER *pfnRegister, GUI_LAYER_UNREGISTER *pfnUnregister);

template <class T>
class DisplayView : public T {
 public:
  DisplayView(U32 ID, U32 FCID);
  ~DisplayView() override;
  static void DrawCallback(BITMAP *pBitmap, struct tag_WINDOW_SPECIFICATION * /*psWindowSpec*/) {
    if (s_pInstance != nullptr) s_pInstance->Draw(pBitmap, 0, 0);
  }
  void Draw(BITMAP *pBitmap, int x, int y) override { T::Draw(pBitmap, x, y); }
  static DisplayView<T> *s_pInstance;
};

// The pages' CView parts, null before run start.
extern CView *s_pMEA2KDataView, *s_pMEA2KGaugeView, *s_pMEA2KEngineView, *s_pMEA2KOneEngineView;

BOOLEAN GUI_bStop(void);
void GUI_vHandleUnitChanged(DATA_TYPE type, U32 u32Unit);
// Tests: forget the pages and the module's state, as before start.
void GUI_vResetFrameworkForTest(void);

