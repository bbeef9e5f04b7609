// The engine pages: two curved bars at the edges, two half-circle gauges, two
// readouts in the middle and the engine-speed dial with its warning lamps.
// The two-engine page shows both engines' speeds on one dial in thousands;
// the one-engine page shows one engine on the catalogue's range. Every
// element is drawn on each drawing.
#pragma once

#include "Nmea2k/view_framework.h"
#include "Nmea2k/widgets.h"

constexpr U32 N2K_ENGINE_USER_SLOTS = 6;
constexpr U32 N2K_ENGINE_VIEW_ENTRIES = 8;     // slots 6 and 7: the engines' speeds
constexpr U32 N2K_ONEENGINE_VIEW_ENTRIES = 7;  // slot 6: the engine's speed

// What the two engine pages share; bTwoEngines picks the dial.
class CN2kEnginePage : public CN2kDialPage {
 public:
  CN2kEnginePage(U32 u32ViewID, const N2K_PAGE_SLOTS &slots, BOOLEAN bTwoEngines);
  void Draw(BITMAP *pBitmap, int x, int y) override;
  BOOLEAN SetSource(DATA_ID dataid, U32 index) override;
  using CDataSource::SetSource;

 private:
  void vDrawDial(BITMAP *pBitmap);
  U32 u32Entries() const { return m_bTwoEngines ? N2K_ENGINE_VIEW_ENTRIES : N2K_ONEENGINE_VIEW_ENTRIES; }
  GAUGEPROPERTY *pDialTable() const;
  tGAUGE_TEXT *pTextTable() const;
  const BOOLEAN m_bTwoEngines;
};

class CBirchNMEA2KEngineView : public CN2kEnginePage {
 public:
  explicit CBirchNMEA2KEngineView(U32 u32ViewID);
};

class CBirchNMEA2KOneEngineView : public CN2kEnginePage {
 public:
  explicit CBirchNMEA2KOneEngineView(U32 u32ViewID);
};

extern template class DisplayView<CBirchNMEA2KEngineView>;
extern template class DisplayView<CBirchNMEA2KOneEngineView>;

// The pages' dial tables, for tests.
extern GAUGEPROPERTY sCBirchEngineViewLayout[N2K_ENGINE_VIEW_ENTRIES];
extern GAUGEPROPERTY sCBirchOneEngineViewLayout[N2K_ONEENGINE_VIEW_ENTRIES];
