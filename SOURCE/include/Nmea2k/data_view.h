// The data page: nine large readouts in a 3 by 3 grid, each with its title at
// the upper left, its unit at the upper right and its value below. Its static
// part (background, titles, units) is composed in the shared off-screen page
// and rebuilt only when something changed; every other drawing copies that
// page and draws the nine values.
#pragma once

#include "Nmea2k/view_framework.h"
#include "Nmea2k/widgets.h"

constexpr U32 N2K_DATA_VIEW_SLOTS = 9;
// Room for a title or unit text: longer ones (other languages') are cut.
constexpr U32 N2K_SLOT_TEXT_SIZE = 32;

class CBirchNMEA2KDataView : public CN2kDialPage {
 public:
  explicit CBirchNMEA2KDataView(U32 u32ViewID);
  ~CBirchNMEA2KDataView() override;
  CBirchNMEA2KDataView(const CBirchNMEA2KDataView &) = delete;
  CBirchNMEA2KDataView &operator=(const CBirchNMEA2KDataView &) = delete;
  void Draw(BITMAP *pBitmap, int x, int y) override;
  BOOLEAN SetSource(DATA_ID dataid, U32 index) override;
  void UpdateDataSource() override;
  void vSetRedrawStaticPart() override;
  using CDataSource::SetSource;

  char s_TitleArray[NMEA2K_SLOT_COUNT][N2K_SLOT_TEXT_SIZE] = {};
  char s_UnitArray[NMEA2K_SLOT_COUNT][N2K_SLOT_TEXT_SIZE] = {};
  BOOLEAN bNeedDrawStaticPart = TRUE;
  // The page as last drawn (static part and values) and the value texts it
  // shows: a drawing whose texts are all the same only copies it.
  BITMAP *m_pShown = nullptr;
  char m_aShownText[N2K_DATA_VIEW_SLOTS][64] = {};
  BOOLEAN m_bShownValid = FALSE;

 private:
  void vTakeTexts(U32 index);
  // What slot i shows now, as a text with its unit.
  void vSlotText(U32 i, char *pText, U32 u32Size);
  void vDrawSlotValue(BITMAP *pBitmap, U32 i);
};

extern template class DisplayView<CBirchNMEA2KDataView>;

// The unit each item's unit text was last taken in (0: not yet).
extern U32 localUnit[NMEA2K_DATA_ID_COUNT - 1];
