// The instrument pages' text and dial widgets.
#include <algorithm>
#include "Nmea2k/widgets.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "Nmea2k/gui.h"
#include "Nmea2k/nmea2k_data.h"
#include "gfx_assets/g_ttf.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "nav/u_nav_twr.h"
#include "network/t_ethbcast.h"

// Draws the instrument pages: CDigitalWnd puts titles, units and values into text slots,
// CDigitalGauge draws dials, and CN2kDialPage passes readings to the first and scale ranges to the
// second. A reading goes from GetData through vDrawValue to vFormatValue, which makes the text,
// then through CalcFontSize to the font calls. Both widgets keep pointers to the caller's slot
// arrays, so Initiaze and Initialize come before drawing. Fitted font sizes live in those arrays
// until RecalcTUVFontSizeEnable clears them. Slots count y from the top of the screen, the drawing
// calls from the bottom.
BITMAP *CDigitalWnd::pScreenBitmap = nullptr;
// 0 until the first 12-hour time is formatted, then 1 before noon and 2 from noon on. vFormatTime
// compares against it to notice the change.
U8 CDigitalWnd::s_u8HalfDay = 0;
// Called from inside value formatting, so it can run in the middle of a draw. May be null, which
// turns the notice off.
void (*CDigitalWnd::s_pfnHalfDayChanged)(void) = GUI_vSetRedrawStaticPart;

namespace {

constexpr U32 kFontStyle = 0;
constexpr U32 kScreenH = G_SCREEN_HEIGHT;

// Turns an anchor into the left edge the font calls need. For x 100 and a width of 31,
// right-justified text starts at 69, centred text at 85 and left-justified text at 100.
S32 s32AnchorX(U32 x, U32 w, FONT_JUSTFIED j) {
  const S32 sx = static_cast<S32>(x);
  if (j == RIGHT_JUSTFIED) return sx - static_cast<S32>(w);
  if (j == CENTER_JUSTFIED) return sx - static_cast<S32>(w / 2);
  return sx;
}

U32 u32Width(const char *s, U32 h) { return G_TRUETYPE_u32GetWidth(const_cast<char *>(s), h, kFontStyle); }
U32 u32WidthFixed(const char *s, U32 h) {
  return G_TRUETYPE_u32GetWidthNumWidthFixed(const_cast<char *>(s), h, kFontStyle);
}

// The text is measured at the same size it is drawn in, as right and centre anchoring depend on
// the width. y comes in counted from the top and is flipped here.
void vPutAt(BITMAP *pBitmap, const char *s, U32 x, U32 y, FONT_JUSTFIED j, COLOR c, U32 h) {
  POINT pt = {s32AnchorX(x, u32Width(s, h), j), static_cast<S32>(kScreenH) - static_cast<S32>(y)};
  G_TRUETYPE_vPut(pBitmap, const_cast<char *>(s), &pt, c, h, kFontStyle);
}

// fcid needs at least four characters. The default stands in both when the fetch fails and when
// the stored value is marked invalid.
U32 u32Setting(const char *fcid, U32 dflt) {
  U32 v = 0;
  BOOLEAN valid = FALSE;
  if (H_DATABASE_bFetchU32(FCID(fcid[0], fcid[1], fcid[2], fcid[3]), &v, &valid, nullptr) && valid) return v;
  return dflt;
}

// The user's time zone and summer time, in seconds; 0 unless both are there.
S32 s32LocalOffset() {
  S32 tz = 0;
  U32 dst = 0;
  BOOLEAN v1 = FALSE, v2 = FALSE;
  if (!H_DATABASE_bFetchS32(FCID("SLTZ"), &tz, &v1, nullptr) || !v1) return 0;
  if (!H_DATABASE_bFetchU32(FCID("SDST"), &dst, &v2, nullptr) || !v2) return 0;
  // The zone is held in minutes: -300 with summer time on gives -18000 + 3600 = -14400 seconds.
  return tz * 60 + (dst != 0 ? 3600 : 0);
}

float fAsFloat(const DB_DATA_TYPE *p) {
  float f;
  // The database word holds the bits of a float. Copying the bytes avoids both a numeric
  // conversion and an aliasing violation.
  std::memcpy(&f, &p->u32Val, sizeof f);
  return f;
}

U32 u32Truncated(float f) {
  // Written as a negated test so that NaN gives 0 too, along with negative values.
  if (!(f > 0.0f)) return 0;
  // 4294967040 is the largest float below 2^32. From there on the result is pinned, because
  // converting a float outside the U32 range is undefined.
  if (f >= 4294967040.0f) return 0xFFFFFFFFu;
  return static_cast<U32>(f);
}

void vFormatDate(U32 u32Seconds, char *pText, U32 u32Size) {
  static constexpr U32 kMonthStart[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
  U32 days = u32Seconds / 86400u;
  U32 year = 1970;
  for (;;) {
    const U32 len = (year % 4 == 0) ? 366 : 365;
    if (days < len) break;
    days -= len;
    ++year;
  }
  const bool leap = year % 4 == 0;
  U32 month = 0;
  while (month < 11) {
    // Month starts from March on move by one day in a leap year. Day 59 is thus 1 March in 1970
    // (59 reaches the start at 59), but 29 February in 1972, where March starts at 60.
    const U32 next = kMonthStart[month + 1] + (leap && month + 1 >= 2 ? 1 : 0);
    if (days < next) break;
    ++month;
  }
  const U32 start = kMonthStart[month] + (leap && month >= 2 ? 1 : 0);
  const int d = static_cast<int>(days - start + 1), m = static_cast<int>(month + 1), y = static_cast<int>(year % 100);
  switch (u32Setting("SIDF", 0)) {
    case 1: std::snprintf(pText, u32Size, "%02d/%02d/%2d", d, m, y); break;
    case 2: std::snprintf(pText, u32Size, "%02d/%02d/%2d", y, m, d); break;
    default: std::snprintf(pText, u32Size, "%02d/%02d/%2d", m, d, y); break;
  }
}

void vFormatTime(U32 u32Value, DATA_ID dataId, char *pText, U32 u32Size) {
  // Engine hours are a duration, not a time of day: no zone is added and the hours don't wrap, so
  // 90000 seconds shows as 25:00.
  if (dataId == DI_ENGINE_HOURS || dataId == DI_ENGINE_HOURS1) {
    std::snprintf(pText, u32Size, "%u:%02u", u32Value / 3600u, u32Value / 60u % 60u);
    return;
  }
  // Signed 64-bit, so that a negative offset can go below zero before the wrap. 3600 with an
  // offset of -18000 gives -14400, and adding a day gives 72000, or 20:00 the day before.
  S64 s = u32Value;
  if (dataId != DI_UTC_TIME) s += s32LocalOffset();
  s %= 86400;
  if (s < 0) s += 86400;
  U32 h = static_cast<U32>(s / 3600), m = static_cast<U32>(s / 60 % 60);
  const U32 format = u32Setting("SITF", 0);
  if (format == 4) {
    std::snprintf(pText, u32Size, "%u:%02u", h, m);
  } else if (format == 3) {
    // Taken before the hour is reduced, since 13 becomes 1 on the next line and the half could no
    // longer be told.
    const U8 half = h >= 12 ? 2 : 1;
    if (h > 12) h -= 12;
    if (half != CDigitalWnd::s_u8HalfDay) {
      CDigitalWnd::s_u8HalfDay = half;
      // The unit text of a 12-hour time names the half of the day.
      if (CDigitalWnd::s_pfnHalfDayChanged != nullptr) CDigitalWnd::s_pfnHalfDayChanged();
    }
    std::snprintf(pText, u32Size, "%u:%02u", h, m);
  } else {
    std::snprintf(pText, u32Size, "%d:%02d", 0, 0);
  }
}

}  // namespace

// ---- CDigitalWnd -----------------------------------------------------------------------

CDigitalWnd::~CDigitalWnd() {
  if (pScreenBitmap != nullptr) {
    G_BUFFERS_vFreeBitmap(pScreenBitmap);
    pScreenBitmap = nullptr;
  }
}

// The arrays are kept by pointer and written to later, so they must outlive this object. With both
// null nothing changes and the widget isn't marked as created. The screen bitmap is shared by all
// instances and made only when there is none.
void CDigitalWnd::Initiaze(tGAUGE_TEXT *pGaugeText, U32 u32Count, t_TEXT *pText, U32 u32TextCount) {
  if (pGaugeText == nullptr && pText == nullptr) return;
  m_pGaugeTextArray = pGaugeText;
  m_u32TotalCount = u32Count;
  m_pTextArray = pText;
  m_u32TotalTextCount = u32TextCount;
  if (pScreenBitmap == nullptr) pScreenBitmap = G_BUFFERS_pCreateBitmap(G_SCREEN_WIDTH, G_SCREEN_HEIGHT, nullptr, nullptr);
  RecalcTUVFontSizeEnable();
  m_bCreated = TRUE;
}

// Zero means "not measured yet" to both CalcFontSize methods. Call this whenever a slot gets
// another title, unit or data id, or the sizes fitted to the old texts stay in use.
void CDigitalWnd::RecalcTUVFontSizeEnable() {
  if (m_pGaugeTextArray == nullptr) return;
  for (U32 i = 0; i < m_u32TotalCount; ++i) {
    tGAUGE_TEXT &e = m_pGaugeTextArray[i];
    e.u32tfontreal = e.u32ufontreal = e.u32dfontreal = e.u32dvalstrcnt = 0;
  }
}

// Fits a title and a unit that share one line and keeps the result in the slot. Later calls return
// the kept sizes without looking at the texts. Either output pointer may be null.
void CDigitalWnd::CalcFontSize(U32 u32Index, char *pTitlem, char *pUnit, U32 *u32tFontSize, U32 *u32uFontSize) {
  tGAUGE_TEXT *e = pEntry(u32Index);
  if (e == nullptr || pTitlem == nullptr || pUnit == nullptr) return;
  if (e->u32tfontreal == 0 && e->u32ufontreal == 0) {
    U32 t = e->u32tfont, u = e->u32ufont;
    // The room runs from the title's x to the unit's x, less the gap: 10 and 215 leave 200 pixels.
    const U32 room = e->u32ux - e->u32tx - 5;
    // Both shrink together until they fit with 5 pixels between them; a size
    // of 1 is as small as text gets.
    while (u32Width(pTitlem, t) + u32Width(pUnit, u) > room && t > 1 && u > 1) --t, --u;
    e->u32tfontreal = t;
    e->u32ufontreal = u;
  }
  if (u32tFontSize != nullptr) *u32tFontSize = e->u32tfontreal;
  if (u32uFontSize != nullptr) *u32uFontSize = e->u32ufontreal;
}

// Picks the value's font size and measures again only when the number of characters changes. Going
// from 12.3 to 45.6 keeps the size, going from 9.9 to 10.0 fits anew from the nominal size, so a
// value can grow back after a long one.
void CDigitalWnd::CalcFontSize(U32 u32Index, const char *pValueString) {
  tGAUGE_TEXT *e = pEntry(u32Index);
  if (e == nullptr || pValueString == nullptr) return;
  const U32 n = static_cast<U32>(std::strlen(pValueString));
  if (e->u32dfontreal != 0 && e->u32dfontreal <= e->u32dfont) {
    if (n == e->u32dvalstrcnt) return;
  }
  e->u32dvalstrcnt = n;
  e->u32dfontreal = e->u32dfont;
  // Centred values keep the nominal size, however wide they are.
  if (e->tJustified == CENTER_JUSTFIED) return;
  const U32 box = (e->u32tx == 792 || e->u32tx == 8 || e->u32tx == 665) ? 110 : e->u32ux - e->u32tx;
  // Steps of 2 stop before the size would drop below N2K_SMALLEST_VALUE_FONT, so a very long value
  // may still be wider than the box.
  while (u32WidthFixed(pValueString, e->u32dfontreal) > box && e->u32dfontreal >= N2K_SMALLEST_VALUE_FONT + 2)
    e->u32dfontreal -= 2;
}

void CDigitalWnd::DrawTitle(BITMAP *pBitmap, char *pChar, U32 u32Index) {
  const tGAUGE_TEXT *e = pEntry(u32Index);
  if (e == nullptr || pChar == nullptr) return;
  U32 h = e->u32tfont;
  // Only centred titles of more than five characters shrink, down to 77 pixels of width or a size
  // of 1. The size isn't kept in the slot but found again on each draw.
  if (e->tJustified == CENTER_JUSTFIED && std::strlen(pChar) > 5)
    while (h > 1 && u32Width(pChar, h) > 77) --h;
  vPutAt(pBitmap, pChar, e->u32tx, e->u32ty, e->tJustified, e->tColor, h);
}

void CDigitalWnd::DrawUnit(BITMAP *pBitmap, char *pChar, U32 u32Index) {
  const tGAUGE_TEXT *e = pEntry(u32Index);
  if (e != nullptr) DrawUnit(pBitmap, pChar, u32Index, e->u32ufont);
}

// Takes the size from the caller, normally the one CalcFontSize returned, and doesn't shrink the
// title any further.
void CDigitalWnd::DrawTitle(BITMAP *pBitmap, char *pChar, U32 u32Index, U32 u32FontSize) {
  const tGAUGE_TEXT *e = pEntry(u32Index);
  if (e == nullptr || pChar == nullptr) return;
  vPutAt(pBitmap, pChar, e->u32tx, e->u32ty, e->tJustified, e->tColor, u32FontSize);
}

void CDigitalWnd::DrawUnit(BITMAP *pBitmap, char *pChar, U32 u32Index, U32 u32FontSize) {
  const tGAUGE_TEXT *e = pEntry(u32Index);
  if (e == nullptr || pChar == nullptr) return;
  vPutAt(pBitmap, pChar, e->u32ux, e->u32uy, e->uJustified, e->uColor, u32FontSize);
}

void CDigitalWnd::DrawText(BITMAP *pBitmap, char *pChar, U32 u32Index) {
  if (m_pTextArray == nullptr || u32Index >= m_u32TotalTextCount || pChar == nullptr) return;
  const t_TEXT &t = m_pTextArray[u32Index];
  vPutAt(pBitmap, pChar, t.u32tx, t.u32ty, t.tJustified, t.tColor, t.u32tfont);
}

// The const overload draws at the nominal size and leaves the fitted size alone. It serves
// placeholders such as "---", which would otherwise change the stored length and force a new fit.
void CDigitalWnd::DrawValue(BITMAP *pBitmap, const char *pChar, U32 u32Index) {
  const tGAUGE_TEXT *e = pEntry(u32Index);
  if (e == nullptr || pChar == nullptr) return;
  vPutAt(pBitmap, pChar, e->u32dx, e->u32dy, e->dJustified, e->dColor, e->u32dfont);
}

// Draws at the fitted size; the font argument is ignored. Width and drawing both use fixed-width
// digits, so the value doesn't shift sideways as its digits change.
void CDigitalWnd::DrawValue(BITMAP *pBitmap, char *pChar, U32 /*u32Font*/, U32 u32Index) {
  tGAUGE_TEXT *e = pEntry(u32Index);
  if (e == nullptr || pChar == nullptr) return;
  CalcFontSize(u32Index, pChar);
  const U32 h = e->u32dfontreal;
  POINT pt = {s32AnchorX(e->u32dx, u32WidthFixed(pChar, h), e->dJustified),
              static_cast<S32>(kScreenH) - static_cast<S32>(e->u32dy)};
  G_TRUETYPE_vPutNumWidthFixed(pBitmap, pChar, &pt, e->dColor, h, kFontStyle);
}

void CDigitalWnd::DrawValue(BITMAP *pBitmap, U32 u32Value, U32 u32Index) {
  char s[16];
  // Printed as signed: 0xFFFFFFFF shows as -1.
  std::snprintf(s, sizeof s, "%d", static_cast<int>(u32Value));
  DrawValue(pBitmap, s, 0u, u32Index);
}

void CDigitalWnd::DrawValue(BITMAP *pBitmap, float fValue, U32 u32Index) {
  // Large enough for any float: the biggest has 39 digits before the point, plus sign, point, one
  // decimal and the end.
  char s[64];
  std::snprintf(s, sizeof s, "%0.1f", static_cast<double>(fValue));
  DrawValue(pBitmap, s, 0u, u32Index);
}

namespace {

// The selected network position as two texts; FALSE when there is none.
BOOLEAN bPositionTexts(char *pLat, char *pLon) {
  // The position is read from the network selection, not from the slot's data. Both buffers must
  // hold U_NAV_POSITION_TEXT_SIZE characters, and they stay unset when the result is FALSE.
  float lat = 0, lon = 0;
  if (!T_ETHBCAST_bFetctNMEA2kPosition(&lat, &lon)) return FALSE;
  const U32 state = u32Setting("CCST", 0);
  const NAV_FORMAT_ENUM fmt =
      (state == 4 || state == 6) ? F_DD_DDDDD : static_cast<NAV_FORMAT_ENUM>(u32Setting("SIPF", F_DD_DDDDD));
  // Hemisphere letters are always the English ones.
  U_NAV_vFormatPosition(D_POSITION_LAT, lat, pLat, fmt, 0, IPS_SPACE);
  U_NAV_vFormatPosition(D_POSITION_LON, lon, pLon, fmt, 0, IPS_SPACE);
  return TRUE;
}

}  // namespace

// Makes the text for one reading. An empty result means there is nothing to draw, "---" means the
// data isn't there. The type decides first; types the switch doesn't handle are read as floats,
// with the data id choosing the decimals.
void CDigitalWnd::vFormatValue(const DB_DATA_TYPE *pData, DATA_TYPE eDT, DATA_ID dataId, char *pText, U32 u32Size) {
  if (pText == nullptr || u32Size == 0) return;
  pText[0] = '\0';
  if (pData == nullptr) return;
  const U32 raw = pData->u32Val;
  switch (eDT) {
    case D_POINTER:
    case D_POSITION_LAT:
    case D_POSITION_LON: {
      if (dataId != DI_POSITION_1) return;
      char lat[U_NAV_POSITION_TEXT_SIZE], lon[U_NAV_POSITION_TEXT_SIZE];
      if (bPositionTexts(lat, lon))
        std::snprintf(pText, u32Size, "%s\n%s", lat, lon);
      else
        std::snprintf(pText, u32Size, "---");
      return;
    }
    case D_DATETIME:
      vFormatDate(static_cast<U32>(static_cast<S64>(raw) + s32LocalOffset()), pText, u32Size);
      return;
    case D_TIME: vFormatTime(raw, dataId, pText, u32Size); return;
    case D_LONG_TIME: {
      const S64 s = static_cast<S64>(raw) + s32LocalOffset();
      // With no local offset, 176400 seconds shows as 2:01:00, meaning days, hours and minutes.
      std::snprintf(pText, u32Size, "%d:%02d:%02d", static_cast<int>(s / 86400 % 256), static_cast<int>(s / 3600 % 24),
                    static_cast<int>(s / 60 % 60));
      return;
    }
    case D_SIGNED32:
    case D_UNSIGNED32: std::snprintf(pText, u32Size, "%d", static_cast<int>(raw)); return;
    default: break;
  }
  // Only meaningful for the float cases below; the two waypoint ids use the raw integer instead.
  const float f = fAsFloat(pData);
  if (dataId == DI_NEXT_WAYPOINT_DISPLAY_OF_WPT_NAME) {
    // The id may name no waypoint (deleted, or another unit's): no name then.
    const WAYPOINT *w = raw <= 0xFFFFu ? T_NAV_pGetWaypoint(static_cast<U16>(raw)) : nullptr;
    // A pointer alone isn't enough: the entry's status must also lie in the range that marks a
    // waypoint in use.
    const bool there = w != nullptr && w->u8Status >= WAYPOINT_STATUS_WAYPOINT && w->u8Status <= WAYPOINT_STATUS_MOB;
    // The precision limits the read to the size of sName, so a name that fills its field without a
    // closing zero is still printed correctly.
    if (!there)
      std::snprintf(pText, u32Size, "---");
    else
      std::snprintf(pText, u32Size, "%.*s", static_cast<int>(sizeof w->sName), w->sName);
  } else if (dataId == DI_NEXT_WAYPOINT_NUMBER) {
    std::snprintf(pText, u32Size, "%d", static_cast<int>(raw));
  } else if ((dataId >= DI_ENGINE0_RPM && dataId <= DI_ENGINE3_RPM) ||
             (dataId == DI_BAROMETRIC_PRESSURE && u32Setting("SUPN", 0) != 35)) {
    // Cut, not rounded: 2999.9 shows as 2999. Pressure takes this path unless SUPN is 35, which
    // gets two decimals.
    std::snprintf(pText, u32Size, "%u", u32Truncated(f));
  } else if (dataId == DI_BAROMETRIC_PRESSURE) {
    std::snprintf(pText, u32Size, "%0.2f", static_cast<double>(f));
  } else {
    std::snprintf(pText, u32Size, "%0.1f", static_cast<double>(f));
  }
}

// Draws a database value in its slot. Positions take two lines and a path of their own; everything
// else goes through vFormatValue.
void CDigitalWnd::DrawValue(BITMAP *pBitmap, DB_DATA_TYPE *pData, DATA_TYPE eDT, U32 u32Index, DATA_ID dataId) {
  tGAUGE_TEXT *e = pEntry(u32Index);
  if (e == nullptr || pData == nullptr) return;
  const U32 u32dfont = e->u32dfont;
  if (eDT == D_POINTER || eDT == D_POSITION_LAT || eDT == D_POSITION_LON) {
    if (dataId != DI_POSITION_1) return;
    char lat[U_NAV_POSITION_TEXT_SIZE], lon[U_NAV_POSITION_TEXT_SIZE];
    if (!bPositionTexts(lat, lon)) {
      DrawValue(pBitmap, "---", u32Index);
      return;
    }
    // Fitted once, to the longer of the two texts, so that both lines share one size. It stays
    // until RecalcTUVFontSizeEnable sets it back to 0.
    if (e->u32dfontreal == 0) CalcFontSize(u32Index, std::strlen(lat) >= std::strlen(lon) ? lat : lon);
    DrawPositionValue(pBitmap, lat, lon, e->u32dfontreal, u32Index);
    e->u32dfont = u32dfont;
    return;
  }
  char s[64];
  vFormatValue(pData, eDT, dataId, s, sizeof s);
  // The placeholder goes to the const overload at nominal size, other texts to the fitted one. An
  // empty text draws nothing.
  if (std::strcmp(s, "---") == 0)
    DrawValue(pBitmap, static_cast<const char *>("---"), u32Index);
  else if (s[0] != '\0')
    DrawValue(pBitmap, s, 0u, u32Index);
  e->u32dfont = u32dfont;
}

void CDigitalWnd::DrawPositionValue(BITMAP *pBitmap, char *pCharI, char *pCharL, U32 u32Font, U32 u32Index) {
  const tGAUGE_TEXT *e = pEntry(u32Index);
  if (e == nullptr || pCharI == nullptr || pCharL == nullptr) return;
  // The longitude stands at the slot's own y. With y 300 and a font of 40 the latitude goes to
  // 250; it is left out when the unsigned subtraction would fall below zero.
  vPutAt(pBitmap, pCharL, e->u32dx, e->u32dy, e->dJustified, e->dColor, u32Font);
  // The latitude line stands one line and 10 pixels above the longitude.
  if (e->u32dy >= u32Font + 10) vPutAt(pBitmap, pCharI, e->u32dx, e->u32dy - u32Font - 10, e->dJustified, e->dColor, u32Font);
}

void CDigitalWnd::DrawUnitSpacer(BITMAP *pBitmap, const IMAGE32 *pImage32Spacer, const IMAGE *pImage24Spacer,
                                 char *pChar, U32 u32Index, U32 u32UnitFont, U32 u32AdditionalY) {
  const tGAUGE_TEXT *e = pEntry(u32Index);
  if (e == nullptr || pChar == nullptr) return;
  // Starts at the left edge of the unit text, so u32UnitFont must be the size the unit was drawn
  // in, or the pictures overlap it or leave a gap.
  S32 x = s32AnchorX(e->u32ux, u32Width(pChar, u32UnitFont), e->uJustified);
  const S32 y = static_cast<S32>(kScreenH) - static_cast<S32>(e->u32uy) + static_cast<S32>(u32AdditionalY);
  // Each picture goes left of what is already there, as tall as the nominal
  // unit text (plus the slot's addition).
  auto place = [&](S32 w, S32 h, auto put) {
    // The height is a divisor below.
    if (h <= 0) return;
    // x is captured by reference, so a second picture lands left of the first, with 3 pixels
    // between them.
    x -= w + 3;
    POINT pt = {x, y};
    // A nominal unit font of 24 and a picture 48 high give a factor of 0.5, before the slot's
    // addition.
    put(&pt, static_cast<float>(e->u32ufont) / static_cast<float>(h) + e->fAdditionalUnitLenPercent);
  };
  if (pImage32Spacer != nullptr)
    place(pImage32Spacer->s32Width, pImage32Spacer->s32Height,
          [&](POINT *pt, float f) { G_IMAGE32_PART_vPutNew(pBitmap, pImage32Spacer, pt, 1.0f, f); });
  if (pImage24Spacer != nullptr)
    place(pImage24Spacer->s32Width, pImage24Spacer->s32Height,
          [&](POINT *pt, float f) { G_IMAGE_PART_vPutNew(pBitmap, pImage24Spacer, pt, 1.0f, f); });
}

// ---- CDigitalGauge ---------------------------------------------------------------------

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

double dRotation(const GAUGEPROPERTY &p, float fDegrees) {
  // 450 is a full turn plus 90 degrees, which keeps the angle positive when the direction is
  // negative. 30 degrees gives 480 (120) with direction 1 and 420 (60) with direction -1.
  return (450.0 + p.mark.s32RotationDirection * static_cast<double>(fDegrees)) * kDegToRad;
}

POINT ptCentre(const GAUGEPROPERTY &p) {
  return {p.radius.CirclePoint.x, static_cast<S32>(kScreenH) - p.radius.CirclePoint.y};
}

}  // namespace

void CDigitalGauge::Initialize(GAUGEPROPERTY *pGaugeArray, U32 u32Count) {
  if (pGaugeArray == nullptr) return;
  m_pGaugeProgertyArray = pGaugeArray;
  m_u32TotalCount = u32Count;
  m_bCreated = TRUE;
}

// Sets both the printed scale and the range used for clamping. A limit the catalogue doesn't have
// becomes 0; with both missing the range is empty and fFraction answers 0.
void CDigitalGauge::SetSourceFromCSV(DATA_ID dataid, U32 index) {
  GAUGEPROPERTY *p = pEntry(index);
  if (p == nullptr) return;
  S32 maxV = 0, minV = 0;
  CNMEA2kData *cat = CNMEA2kData::pGetInstance();
  if (!cat->bGetMax(dataid, &maxV)) maxV = 0;
  if (!cat->bGetMin(dataid, &minV)) minV = 0;
  p->range.s32MaxScaleValue = p->range.s32MaxTrueValue = maxV;
  p->range.s32MinScaleValue = p->range.s32MinTrueValue = minV;
}

// Share of the scale that a value covers, from 0 to 1. For 0 to 6000, 1500 gives 0.25 and 7000 is
// held at 1. A reversed scale works as well: from 100 to 0, the value 25 gives -75 / -100 = 0.75.
float CDigitalGauge::fFraction(const GAUGEPROPERTY &p, float fValue) {
  const float lo = static_cast<float>(p.range.s32MinTrueValue), hi = static_cast<float>(p.range.s32MaxTrueValue);
  // An empty range would divide by zero.
  if (p.range.s32MinTrueValue == p.range.s32MaxTrueValue) return 0.0f;
  float v = fValue;
  // The negated test also catches NaN, which is then treated as the lower limit.
  if (!(v >= std::fmin(lo, hi))) v = std::fmin(lo, hi);
  if (v > std::fmax(lo, hi)) v = std::fmax(lo, hi);
  return (v - lo) / (hi - lo);
}

// Angle 0 lies straight left of the centre, and the rotation direction decides whether 90 degrees
// is above or below it. u32TotalGrid must not be 0, which DrawText checks before calling.
POINT CDigitalGauge::ptScaleLabel(const GAUGEPROPERTY &p, U32 i) {
  const double a = static_cast<double>(p.mark.fTotalAngle) / p.mark.u32TotalGrid * i;
  const double b = (a + p.mark.fStartAngle) * kDegToRad;
  const double r = p.radius.u32TextRadius;
  return {p.radius.CirclePoint.x - static_cast<S32>(r * std::cos(b)),
          static_cast<S32>(kScreenH) - p.radius.CirclePoint.y -
              static_cast<S32>(p.mark.s32RotationDirection * r * std::sin(b))};
}

void CDigitalGauge::DrawDynamicFill(BITMAP *pBitmap, const IMAGE32 *pImageFill, U32 u32Index, float fValue) {
  GAUGEPROPERTY *p = pEntry(u32Index);
  if (p == nullptr || pImageFill == nullptr) return;
  const S32 r = pImageFill->s32Width / 2;
  POINT c = ptCentre(*p);
  // Sets the picture's top edge r above the centre, so a fill picture shorter than a full circle
  // still lines up. A width of 200 and height of 150 put the lower edge 50 below the centre.
  POINT ll = {c.x - r, c.y + r - pImageFill->s32Height};
  const float end = p->mark.fStartAngle + fFraction(*p, fValue) * p->mark.fTotalAngle;
  // Only a positive fill start replaces the scale's start, so 0 can't be chosen as a separate fill
  // start.
  const float start = p->moreinfo.fFillStartAngle > 0 ? p->moreinfo.fFillStartAngle : p->mark.fStartAngle;
  G_IMAGE32_vPutCondition(pBitmap, pImageFill, &ll, static_cast<U32>(r), start, end, &c, p->mark.s32RotationDirection);
}

void CDigitalGauge::DrawOnlyFloatPointer(BITMAP *pBitmap, const IMAGE32 *pImage32, S32 s32Radius, U32 u32Index,
                                         float fValue) {
  GAUGEPROPERTY *p = pEntry(u32Index);
  if (p == nullptr || pImage32 == nullptr) return;
  const POINT c = ptCentre(*p);
  // The pivot lies in the middle of the picture's width and s32Radius below its lower edge, so the
  // pointer circles the centre without touching it.
  const POINT rc = {pImage32->s32Width / 2, -s32Radius};
  G_IMAGE32_vPutRotated(pBitmap, pImage32, &c, &rc,
                        dRotation(*p, p->mark.fStartAngle + fFraction(*p, fValue) * p->mark.fTotalAngle));
}

void CDigitalGauge::DrawMark(BITMAP *pBitmap, U32 u32Index) {
  GAUGEPROPERTY *p = pEntry(u32Index);
  // Both grid counts are used as divisors, so a dial without them has no marks.
  if (p == nullptr || p->mark.u32TotalGrid == 0 || p->mark.u32MinorGrid == 0) return;
  const POINT c = ptCentre(*p);
  const float step = p->mark.fTotalAngle / static_cast<float>(p->mark.u32TotalGrid);
  for (U32 i = p->mark.u32FirstGridNum; i <= p->mark.u32LastGridNum; ++i) {
    // With 12 grids over 240 degrees and u32MinorGrid 3, marks stand every 20 degrees and numbers
    // 0, 3, 6, 9 and 12 are major ones.
    const bool major = i % p->mark.u32MinorGrid == 0;
    const IMAGE32 *img = major ? p->pointer.Image32Major : p->pointer.Image32Minor;
    // On a full circle the last major mark would fall on the first, so those at 360 degrees or
    // beyond are left out.
    if (img == nullptr || (major && !(step * static_cast<float>(i) < 360.0f))) continue;
    const S32 tick = major ? p->moreinfo.s32MajorTickRadius : p->moreinfo.s32MinorTickRadius;
    // Places the point at three quarters of the picture's height on the tick radius. A height of
    // 20 and a radius of 100 give 15 - 100 = -85.
    const POINT rc = {img->s32Width / 2, static_cast<S32>(0.75 * img->s32Height) - tick};
    G_IMAGE32_vPutRotated(pBitmap, img, &c, &rc, dRotation(*p, p->mark.fStartAngle + step * static_cast<float>(i)));
  }
}

void CDigitalGauge::DrawText(BITMAP *pBitmap, U32 u32Index) {
  GAUGEPROPERTY *p = pEntry(u32Index);
  if (p == nullptr || p->mark.u32TotalGrid == 0 || p->mark.u32MinorGrid == 0) return;
  const COLOR ink = gCOLOR_pcolColorTable[COLOR_BLACK];
  const U32 h = p->text.u32FontSize;
  for (U32 i = p->mark.u32FirstGridNum; i <= p->mark.u32LastGridNum; ++i) {
    const float a = p->mark.fTotalAngle / static_cast<float>(p->mark.u32TotalGrid) * static_cast<float>(i);
    // The same choice as the major marks in DrawMark, so each label has its place at a major grid
    // position.
    if (i % p->mark.u32MinorGrid != 0 || !(a < 360.0f)) continue;
    char s[16];
    // Multiplied in 64 bits before dividing, which keeps the precision: for 0 to 6000 over 12
    // grids, number 3 gives 18000 / 12 = 1500.
    const S64 label = p->range.s32MinScaleValue +
                      static_cast<S64>(p->range.s32MaxScaleValue - p->range.s32MinScaleValue) * i / p->mark.u32TotalGrid;
    std::snprintf(s, sizeof s, "%d", static_cast<int>(label));
    const POINT at = ptScaleLabel(*p, i);
    const S32 w = static_cast<S32>(u32Width(s, h));
    if (p->text.bRotation) {
      // A rotated label turns about its own middle, so it stays centred on the same point as an
      // upright one.
      const POINT rc = {w / 2, static_cast<S32>(h / 2)};
      G_TRUETYPE_vPutRotated(pBitmap, s, &at, &rc, dRotation(*p, a + p->mark.fStartAngle), ink, h, kFontStyle);
    } else {
      POINT pt = {at.x - w / 2, at.y - static_cast<S32>(h / 2)};
      G_TRUETYPE_vPut(pBitmap, s, &pt, ink, h, kFontStyle);
    }
  }
}

// The dial turns under a pointer that stands still. The start angle is moved back by the value's
// share of the scale, and marks and labels are then drawn from there.
void CDigitalGauge::DrawFixedPointer(BITMAP *pBitmap, U32 u32Index, float fValue) {
  GAUGEPROPERTY *p = pEntry(u32Index);
  if (p == nullptr) return;
  const float v = fFraction(*p, fValue) * p->mark.fTotalAngle;
  const float saved = p->mark.fStartAngle;
  // Keeps the angle from going negative: a start of 90 with a share of 30 gives 60, with a share
  // of 120 it gives 330.
  p->mark.fStartAngle = v < saved ? saved - v : saved + 360.0f - v;
  DrawMark(pBitmap, u32Index);
  DrawText(pBitmap, u32Index);
  // DrawMark and DrawText read the angle from the shared slot. Without putting it back, each draw
  // would start from the last one's turned dial.
  p->mark.fStartAngle = saved;
  const S32 top = static_cast<S32>(kScreenH) - static_cast<S32>(p->radius.u32PointerRadius) - p->radius.CirclePoint.y;
  if (const IMAGE *img = p->pointer.Image24Pointer) {
    POINT pt = {p->radius.CirclePoint.x - img->s32Width / 2, top};
    G_IMAGE_vPut(pBitmap, img, &pt);
  }
  if (const IMAGE32 *img = p->pointer.Image32Pointer) {
    POINT pt = {p->radius.CirclePoint.x - img->s32Width / 2, top};
    G_IMAGE32_vPut(pBitmap, img, &pt);
  }
}

// The prepared page into the target: one block when both have the same rows,
// else row by row over the part both have.
void N2K_vCopyPage(const BITMAP *pFrom, BITMAP *pTo) {
  if (pFrom == nullptr || pTo == nullptr || pTo->pBuffer == nullptr) return;
  const COLOR *src = reinterpret_cast<const COLOR *>(pFrom->pBuffer);
  COLOR *dst = reinterpret_cast<COLOR *>(pTo->pBuffer);
  // The full-screen height must match as well, because it decides which buffer row is the top one.
  if (pFrom->__u32PixelWidthOfBuffer == pTo->__u32PixelWidthOfBuffer &&
      pFrom->__u32PixelHeightOfBuffer == pTo->__u32PixelHeightOfBuffer &&
      pFrom->pixels_high_full_screen == pTo->pixels_high_full_screen) {
    std::memcpy(dst, src, sizeof(COLOR) * pFrom->__u32PixelWidthOfBuffer * pFrom->__u32PixelHeightOfBuffer);
    return;
  }
  const S32 w = std::min(pFrom->pixels_wide, pTo->pixels_wide), h = std::min(pFrom->pixels_high, pTo->pixels_high);
  for (S32 y = 0; y < h; ++y) {
    // Rows are stored bottom first: with a full height of 480, screen row 0 is buffer row 479.
    // Counting from each bitmap's own top lines the two up at the upper left corner.
    const COLOR *s = src + static_cast<size_t>(pFrom->pixels_high_full_screen - 1 - y) * pFrom->__u32PixelWidthOfBuffer;
    COLOR *d = dst + static_cast<size_t>(pTo->pixels_high_full_screen - 1 - y) * pTo->__u32PixelWidthOfBuffer;
    std::memcpy(d, s, sizeof(COLOR) * static_cast<size_t>(w));
  }
}

// ---- CN2kDialPage ----------------------------------------------------------------------

CN2kDialPage::CN2kDialPage(U32 id, const N2K_PAGE_SLOTS &slots, U32 u32RangedSlots)
    : CView(id), CN2kPage(id, slots), m_u32RangedSlots(u32RangedSlots) {}

// The slots may now hold other data ids, so the fitted sizes are cleared after loading. The dial
// ranges aren't touched here; vAdjustDIRange sets them.
void CN2kDialPage::UpdateDataSource() {
  vLoadSlots(FALSE);
  m_DigitalWnd.RecalcTUVFontSizeEnable();
}

// The first m_u32RangedSlots slots are the ones with a dial, and slot and gauge share the same
// index.
void CN2kDialPage::vAdjustDIRange() {
  for (U32 i = 0; i < m_u32RangedSlots; ++i) m_DigitalGauge.SetSourceFromCSV(m_DataId[i], i);
}

// Gives a slot's reading as a float for the dials. *pf is set to 0 before anything can fail.
BOOLEAN CN2kDialPage::bReading(U32 u32Slot, float *pf) {
  DB_DATA_TYPE raw = GetData(u32Slot);
  *pf = 0.0f;
  return raw.u32Val != NMEA2K_INVALID_VALUE && CNMEA2kData::pGetInstance()->bGetValue(m_DataId[u32Slot], raw, pf);
}

// Draws nothing for an empty slot or for a text the catalogue doesn't have. With bFitted the two
// texts share one line and are sized together.
void CN2kDialPage::vDrawTitleAndUnit(BITMAP *pBitmap, U32 u32Slot, BOOLEAN bFitted) {
  CNMEA2kData *cat = CNMEA2kData::pGetInstance();
  const DATA_ID id = m_DataId[u32Slot];
  char title[64], unit[64];
  const BOOLEAN bName = id != DI_NULL && cat->bGetName(id, title, sizeof title);
  const BOOLEAN bUnit = id != DI_NULL && cat->bGetUnit(id, unit, sizeof unit);
  if (!bFitted) {
    if (bName) m_DigitalWnd.DrawTitle(pBitmap, title, u32Slot);
    if (bUnit) m_DigitalWnd.DrawUnit(pBitmap, unit, u32Slot);
    return;
  }
  // CalcFontSize measures both texts, so a missing one must be an empty string rather than an
  // unset buffer.
  if (!bName) title[0] = '\0';
  if (!bUnit) unit[0] = '\0';
  U32 t = 0, u = 0;
  m_DigitalWnd.CalcFontSize(u32Slot, title, unit, &t, &u);
  if (bName) m_DigitalWnd.DrawTitle(pBitmap, title, u32Slot, t);
  if (bUnit) m_DigitalWnd.DrawUnit(pBitmap, unit, u32Slot, u);
}

void CN2kDialPage::vDrawValue(BITMAP *pBitmap, U32 u32Slot) {
  CNMEA2kData *cat = CNMEA2kData::pGetInstance();
  const DATA_ID id = m_DataId[u32Slot];
  DB_DATA_TYPE v = GetData(u32Slot);
  U32 type = D_UNKNOWN;
  // Each step needs the one before it, and a failure at any of them shows "---". An empty slot
  // shows it too, although it gets no title or unit.
  if (id != DI_NULL && cat->bGetValue(id, &v) && cat->bGetDataType(id, &type))
    m_DigitalWnd.DrawValue(pBitmap, &v, static_cast<DATA_TYPE>(type), u32Slot, id);
  else
    m_DigitalWnd.DrawValue(pBitmap, "---", u32Slot);
}
