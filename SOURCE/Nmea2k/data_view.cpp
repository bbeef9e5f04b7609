// The data page (layer 67).
#include "Nmea2k/data_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Nmea2k/nmea2k_data.h"
#include "gfx_assets/g_icondata.h"
#include "gfx_assets/g_image.h"

U32 localUnit[NMEA2K_DATA_ID_COUNT - 1];

namespace {

// Column c and row r hold slot 3r + c: title (24, left) at the upper left,
// unit (24, right) at the upper right, value (64, right) below.
constexpr U32 kTitleX[3] = {4, 271, 538}, kRightX[3] = {262, 529, 797};
constexpr U32 kTitleY[3] = {28, 186, 348}, kUnitY[3] = {34, 192, 355}, kValueY[3] = {152, 312, 472};

tGAUGE_TEXT s_tLayoutEntry(U32 slot) {
  const U32 c = slot % 3, r = slot / 3;
  tGAUGE_TEXT e{};
  e.u32tfont = 24, e.u32tx = kTitleX[c], e.u32ty = kTitleY[r], e.tJustified = LEFT_JUSTFIED;
  e.u32ufont = 24, e.u32ux = kRightX[c], e.u32uy = kUnitY[r], e.uJustified = RIGHT_JUSTFIED;
  e.u32dfont = 64, e.u32dx = kRightX[c], e.u32dy = kValueY[r], e.dJustified = RIGHT_JUSTFIED;
  e.fAdditionalUnitLenPercent = slot < 2 ? 0.107f : 0.106f;
  return e;
}

tGAUGE_TEXT sCBirchDataGaugeTextLayout[N2K_DATA_VIEW_SLOTS];

void s_vFillLayout() {
  // The text colour is the colour table's entry, taken when the page is made.
  const COLOR ink = gCOLOR_pcolColorTable[COLOR_BLACK];
  for (U32 i = 0; i < N2K_DATA_VIEW_SLOTS; ++i) {
    sCBirchDataGaugeTextLayout[i] = s_tLayoutEntry(i);
    sCBirchDataGaugeTextLayout[i].tColor = sCBirchDataGaugeTextLayout[i].uColor =
        sCBirchDataGaugeTextLayout[i].dColor = ink;
  }
}

}  // namespace

CBirchNMEA2KDataView::CBirchNMEA2KDataView(U32 id)
    : CView(id), CN2kDialPage(id, kN2kDataSlots, N2K_DATA_VIEW_SLOTS) {
  m_u32DataWndCnt = N2K_DATA_VIEW_SLOTS;
  std::memset(localUnit, 0, sizeof localUnit);
  s_vFillLayout();
  m_DigitalWnd.Initiaze(sCBirchDataGaugeTextLayout, N2K_DATA_VIEW_SLOTS, nullptr, 0);
  bNeedDrawStaticPart = TRUE;
  vLoadSlots(FALSE);
  m_DigitalWnd.RecalcTUVFontSizeEnable();
}

void CBirchNMEA2KDataView::vTakeTexts(U32 index) {
  const DATA_ID id = m_DataId[index];
  CNMEA2kData *cat = CNMEA2kData::pGetInstance();
  if (!cat->bGetName(id, s_TitleArray[index], N2K_SLOT_TEXT_SIZE)) s_TitleArray[index][0] = '\0';
  if (!cat->bGetUnit(id, s_UnitArray[index], N2K_SLOT_TEXT_SIZE)) s_UnitArray[index][0] = '\0';
}

BOOLEAN CBirchNMEA2KDataView::SetSource(DATA_ID dataid, U32 index) {
  if (index >= NMEA2K_SLOT_COUNT || !CN2kDialPage::SetSource(dataid, index)) return FALSE;
  vTakeTexts(index);
  return TRUE;
}

void CBirchNMEA2KDataView::UpdateDataSource() {
  bNeedDrawStaticPart = TRUE;
  CN2kDialPage::UpdateDataSource();
}

void CBirchNMEA2KDataView::vSetRedrawStaticPart() {
  for (U32 i = 0; i < N2K_DATA_VIEW_SLOTS; ++i)
    if (m_DataId[i] != DI_NULL) vTakeTexts(i);
  m_DigitalWnd.RecalcTUVFontSizeEnable();
  bNeedDrawStaticPart = TRUE;
}

CBirchNMEA2KDataView::~CBirchNMEA2KDataView() {
  if (m_pShown != nullptr) G_BUFFERS_vFreeBitmap(m_pShown);
}

void CBirchNMEA2KDataView::vSlotText(U32 i, char *pText, U32 u32Size) {
  const DATA_ID id = m_DataId[i];
  if (id == DI_NULL || id >= DI_MAX) {
    std::snprintf(pText, u32Size, "---");
    return;
  }
  CNMEA2kData *cat = CNMEA2kData::pGetInstance();
  DB_DATA_TYPE value = GetData(i);
  U32 type = D_UNKNOWN;
  cat->bGetDataType(id, &type);
  const bool bPosition = id == DI_POSITION_1 && (type == D_POINTER || type == D_POSITION_LAT || type == D_POSITION_LON);
  if (!cat->bGetValue(id, &value) && !bPosition) {
    std::snprintf(pText, u32Size, "---");
    return;
  }
  CDigitalWnd::vFormatValue(&value, static_cast<DATA_TYPE>(type), id, pText, u32Size);
  // The unit goes with the text: a new unit is a new text.
  const size_t n = std::strlen(pText);
  std::snprintf(pText + n, u32Size - n, "\x01%u", static_cast<unsigned>(CNMEA2kData::m_CurrentUnit[id]));
}

void CBirchNMEA2KDataView::vDrawSlotValue(BITMAP *pBitmap, U32 i) {
  CNMEA2kData *cat = CNMEA2kData::pGetInstance();
  const DATA_ID id = m_DataId[i];
  if (id == DI_NULL || id >= DI_MAX) {
    m_DigitalWnd.DrawValue(pBitmap, "---", i);
    return;
  }
  DB_DATA_TYPE value = GetData(i);
  // The catalogue turns the value into the user's unit and notes that unit;
  // a unit other than the one the text was taken in is shown from the next
  // drawing on.
  const BOOLEAN bValue = cat->bGetValue(id, &value);
  if (CNMEA2kData::m_CurrentUnit[id] != localUnit[id]) {
    cat->bGetUnit(id, s_UnitArray[i], N2K_SLOT_TEXT_SIZE);
    localUnit[id] = CNMEA2kData::m_CurrentUnit[id];
    bNeedDrawStaticPart = TRUE;
  }
  U32 type = D_UNKNOWN;
  cat->bGetDataType(id, &type);
  if (bValue || (id == DI_POSITION_1 && (type == D_POINTER || type == D_POSITION_LAT || type == D_POSITION_LON)))
    m_DigitalWnd.DrawValue(pBitmap, &value, static_cast<DATA_TYPE>(type), i, id);
  else
    m_DigitalWnd.DrawValue(pBitmap, "---", i);
}

void CBirchNMEA2KDataView::Draw(BITMAP *pBitmap, int /*x*/, int /*y*/) {
  if (pBitmap == nullptr) return;
  if (!m_DigitalWnd.CreateFlag()) m_DigitalWnd.Initiaze(sCBirchDataGaugeTextLayout, N2K_DATA_VIEW_SLOTS, nullptr, 0);
  BITMAP *page = CDigitalWnd::pScreenBitmap;
  if (page == nullptr) return;
  if (bNeedDrawStaticPart) {
    const POINT origin = {0, 0};
    G_IMAGE_vPut(page, &n2k_data_background_image, &origin);
    for (U32 i = 0; i < N2K_DATA_VIEW_SLOTS; ++i) {
      U32 t = 0, u = 0;
      m_DigitalWnd.CalcFontSize(i, s_TitleArray[i], s_UnitArray[i], &t, &u);
      m_DigitalWnd.DrawTitle(page, s_TitleArray[i], i, t);
      m_DigitalWnd.DrawUnit(page, s_UnitArray[i], i, u);
      if (s_UnitArray[i][0] != '\0')
        m_DigitalWnd.DrawUnitSpacer(page, nullptr, &n2k_unit_spacer_image, s_UnitArray[i], i, u, 0);
    }
    bNeedDrawStaticPart = FALSE;
    m_bShownValid = FALSE;
  }
  if (m_pShown == nullptr) m_pShown = G_BUFFERS_pCreateBitmap(G_SCREEN_WIDTH, G_SCREEN_HEIGHT, nullptr, nullptr);
  if (m_pShown == nullptr) {
    // No room for the page as shown: every value over a copy of the static part.
    N2K_vCopyPage(page, pBitmap);
    for (U32 i = 0; i < N2K_DATA_VIEW_SLOTS; ++i) vDrawSlotValue(pBitmap, i);
    return;
  }
  // The values change far less often than the page is drawn: while every
  // slot's text is the one shown, the page as shown is copied; otherwise it is
  // composed again.
  bool bSame = m_bShownValid != FALSE;
  for (U32 i = 0; i < N2K_DATA_VIEW_SLOTS; ++i) {
    char text[sizeof m_aShownText[0]];
    vSlotText(i, text, sizeof text);
    if (std::strcmp(text, m_aShownText[i]) != 0) bSame = false;
    std::memcpy(m_aShownText[i], text, sizeof text);
  }
  if (!bSame) {
    N2K_vCopyPage(page, m_pShown);
    for (U32 i = 0; i < N2K_DATA_VIEW_SLOTS; ++i) vDrawSlotValue(m_pShown, i);
    // A unit change seen now shows from the next drawing: compose again then.
    m_bShownValid = bNeedDrawStaticPart ? FALSE : TRUE;
  }
  N2K_vCopyPage(m_pShown, pBitmap);
}
