// The gauge page: four large readouts in a column on the left, four
// half-circle gauges and two compass cards on the right. Every element is
// drawn on each drawing.
#pragma once

#include "Nmea2k/view_framework.h"
#include "Nmea2k/widgets.h"

constexpr U32 N2K_GAUGE_VIEW_SLOTS = 10;

class CBirchNMEA2KGaugeView : public CN2kDialPage {
 public:
  explicit CBirchNMEA2KGaugeView(U32 u32ViewID);
  ~CBirchNMEA2KGaugeView() override;
  CBirchNMEA2KGaugeView(const CBirchNMEA2KGaugeView &) = delete;
  CBirchNMEA2KGaugeView &operator=(const CBirchNMEA2KGaugeView &) = delete;
  void Draw(BITMAP *pBitmap, int x, int y) override;
  BOOLEAN SetSource(DATA_ID dataid, U32 index) override;
  void vSetRedrawStaticPart() override;
  using CDataSource::SetSource;

  BOOLEAN bNeedDrawStaticPart = TRUE;
  // TRUE once the background is kept decoded for whole pages.
  BOOLEAN bBackgroundKept() const { return m_pBackground != nullptr ? TRUE : FALSE; }

 private:
  // The background as a whole page in the screen's colours, decoded once:
  // decoding it at every drawing was half of the page's time.
  BITMAP *m_pBackground = nullptr;
  void vPutBackground(BITMAP *pBitmap);
};

extern template class DisplayView<CBirchNMEA2KGaugeView>;

// The page's dial table (entries 0 to 3 empty), for tests.
extern GAUGEPROPERTY sCBirchGaugeViewGaugeLayout[N2K_GAUGE_VIEW_SLOTS];
