// The GPS status page (view 153): time and date, position, the source in use,
// a sky chart of the satellites with their signal bars, the fix type, HDOP,
// position error, altitude, speed, course and the two card slots. It only
// reads the store and keeps nothing between draws.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "Nmea2k/n2k_source.h"
#include "card/t_mmc.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "dialog/u_dialog.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_bitmap.h"
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "graphics/g_circle.h"
#include "graphics/g_line.h"
#include "info/t_info.h"
#include "layer_id.h"
#include "nav/u_nav.h"
#include "t_nmea_diag.h"
#include "t_nmea_private.h"
#include "texts/text_tables.h"
#include "view/u_view.h"

namespace {

// Indexes into gCOLOR_pcolColorTable, looked up through Col at each draw. COL_RINGS does double
// duty: it frames the unused satellites and fills the signal bars of the used ones.
constexpr int COL_PAGE = 128, COL_BAR_UNUSED = 129, COL_RINGS = 130, COL_TEXT = 131;
// The sky chart's centre on this page. The y axis grows upwards: north is drawn at a positive y
// offset.
constexpr S32 CX = 373, CY = 301;
// Counts the terminating zero, so 19 characters show. T_NMEA_vFormatMMCCardInfo writes up to this
// many bytes into its caller's buffer.
constexpr size_t VALUE_TEXT = 20;

COLOR Col(int i) { return gCOLOR_pcolColorTable[i]; }
const BYTE *Bytes(const char *t) { return reinterpret_cast<const BYTE *>(t); }
S32 Width(const FONT_DEF *f, const char *t) { return static_cast<S32>(G_STRING_u32GetWidth(f, Bytes(t))); }
U32 Lang(void) { return static_cast<U32>(nCurrentLanguage()); }
// A language without a text of its own falls back to the table's first entry.
const char *Text(const char *const *table) { return table[Lang()] != nullptr ? table[Lang()] : table[0]; }

void vPut(BITMAP *b, COLOR c, S32 x, S32 y, const FONT_DEF *f, const char *t) {
  POINT p{x, y};
  G_STRING_vPut(b, c, &p, f, Bytes(t));
}

// Takes position before size, while T_INFO_vDrawInfoBar wants size before position.
void vBox(BITMAP *b, S32 x, S32 y, S32 w, S32 h) { T_INFO_vDrawInfoBar(b, w, h, x, y, IBS_GRAY_ROUNDED_BORDER); }

// A value text cut to its 20-byte buffer.
void vCopyValue(char *pcValue, const char *pcText) {
  // At most 19 characters are counted, which leaves the last byte for the terminator even when the
  // source text is longer.
  const size_t n = strnlen(pcText, VALUE_TEXT - 1);
  std::memcpy(pcValue, pcText, n);
  pcValue[n] = '\0';
}

bool bFetch(FOURCHARID id, DB_DATA_TYPE *v, BOOLEAN *pbValid) { return H_DATABASE_bFetch(id, v, pbValid, nullptr); }

// The two 360-degree tables of where a neighbouring label may stand.
struct LIMITS {
  // Both tables are indexed by the whole degree at which a label stands. upper holds the first
  // clear angle clockwise of it, lower the first one counter-clockwise.
  U16 upper[360];
  U16 lower[360];
};

// The label centre's offset from the chart centre. 512 * 64 is 32768, half of what the shift by 16
// divides by, so the value is rounded to nearest before it is doubled. An input of 65536 gives 64,
// then 128 pixels; offsets come out even.
POINT ptLabelOffset(S32 a) {
  return POINT{2 * (((U_NAV_nIntSin(a) + 512) * 64) >> 16), 2 * (((U_NAV_nIntCos(a) + 512) * 64) >> 16)};
}

// Built on the first call and only read afterwards. Each of the 360 angles is searched in both
// directions for the nearest angle whose label stands clear.
const LIMITS &Limits(void) {
  static const LIMITS s = [] {
    LIMITS l{};
    for (S32 a = 0; a < 360; ++a) {
      const POINT pa = ptLabelOffset(a);
      // Labels are clear of each other when their centres differ by 70 pixels across or 25 up. The
      // drawn outline is 64 by 18, so 6 or 7 pixels remain between two of them. Near north labels
      // stand side by side and need the 70, near east they stack and need only the 25, so the
      // clear angle varies around the circle.
      auto apart = [&](S32 b) {
        const POINT pb = ptLabelOffset(b);
        return std::abs(pb.x - pa.x) >= 70 || std::abs(pb.y - pa.y) >= 25;
      };
      // The search starts one degree away, and the loop ends only when a clear angle turns up. A
      // larger label or a smaller circle must still leave one for every angle.
      S32 b = (a + 1) % 360;
      while (!apart(b)) b = (b + 1) % 360;
      l.upper[a] = static_cast<U16>(b);
      // Adding 359 steps one degree back without a negative remainder: 0 goes to 359.
      b = (a + 359) % 360;
      while (!apart(b)) b = (b + 359) % 360;
      l.lower[a] = static_cast<U16>(b);
    }
    return l;
  }();
  return s;
}

// State 6 is set by T_NMEA_vDrawMMCCardInfo for a card with a name, the others come from the card
// type. State 3, its starting value, lands in the default and gives the SD title.
const char *const *pcCardTitle(U32 state) {
  switch (state) {
    case 2:
      return NMEA_MMC_Card;
    case 4:
      return NMEA_HCSD_Card;
    case 6:
      return NMEA_Chart_Card;
    default:
      return NMEA_SD_Card;
  }
}

// A value text and its unit, the unit ending 20 pixels inside the right clip.
void vValue(BITMAP *b, S32 y, const char *value, const char *unit) {
  const FONT_DEF *f = std_16x17_font_def_ptr;
  const S32 right = b->s32ClipRight - 20;
  // Laid out from the right: with the clip at 800, a 30-pixel unit and a 60-pixel value, the unit
  // starts at 750 and the value at 690. An empty unit lets the value end at the margin itself.
  const S32 x = right - Width(f, unit) - Width(f, value);
  vPut(b, Col(COL_TEXT), x, y + 10, f, value);
  vPut(b, Col(COL_TEXT), right - Width(f, unit), y + 10, f, unit);
}

// Pass pu when a formatter was given the unit by address, so that the text names the unit the
// formatter left there. Without it the current unit of the data type is used.
const char *pcUnit(DATA_TYPE t, UNIT_TYPE *pu = nullptr) {
  const UNIT_TYPE u = pu != nullptr ? *pu : H_DATABASE_CurrentUnits(t);
  return H_DATABASE_pcUnitsString(u, Lang());
}

}  // namespace

// Returns the whole language table, not one text; the caller picks the language. An id not listed
// reads as Auto.
const char *const *T_NMEA_pGetGPSSourceText(U32 GPSSource) {
  switch (GPSSource) {
    case ID_NETWORK_GPS:
      return NMEA_Ethernet_GPS;
    case ID_GATEWAY_ATTACHED_GPS:
      return NMEA_Meshlane_GPS;
    case ID_EXTERNAL_GPS:
    case ID_EXTERNAL_AIS:
    case ID_EXTERNAL_AIS2:
      return NMEA_External_GPS;
    case ID_INTERNAL_GPS:
      return NMEA_Internal_GPS;
    case ID_REMOTE_EXTERNAL_GPS:
      return NMEA_Remote_External_GPS;
    case ID_REMOTE_INTERNAL_GPS:
      return NMEA_Remote_Internal_GPS;
    case ID_NMEA2K_GPS:
      return NMEA_NMEA2K_GPS;
    default:
      return NMEA_Auto;
  }
}

// The remainder keeps any U16 inside the table, so 360 is read as 0.
U16 T_NMEA_u16UpperLimit(U16 a) { return Limits().upper[a % 360]; }
U16 T_NMEA_u16LowerLimit(U16 a) { return Limits().lower[a % 360]; }

// An insertion sort over the twenty slots. T_NMEA_vPlaceLabels relies on the ascending azimuth,
// because it treats array neighbours as neighbours on the circle.
int T_NMEA_nCollectSatellites(SAT_INFO *aSatInfo) {
  static const char kSlots[] = "123456789ABCDEFGHIJK";
  int n = 0;
  // Clears all twenty entries whatever the count will be, so the caller's array must have that
  // size.
  std::memset(aSatInfo, 0, sizeof(SAT_INFO) * 20);
  for (int k = 0; k < 20; ++k) {
    DB_DATA_TYPE v{};
    BOOLEAN valid = FALSE;
    // A slot that is missing, invalid or zero is passed over; the result has no gaps.
    if (!bFetch(FCID('I', 'S', 'A', kSlots[k]), &v, &valid) || !valid || v.u32Val == 0) continue;
    SAT_INFO s{};
    T_NMEA_vUnpackSatellite(v.u32Val, &s);
    int at = -1;
    for (int i = 0; i < n; ++i)
      if (aSatInfo[i].nSatNum == s.nSatNum) at = i;
    if (at >= 0) {
      aSatInfo[at] = s;
      continue;
    }
    int pos = n;
    // The first entry with an equal or larger azimuth marks the place, so a newcomer at 120 goes
    // in front of an older one at 120.
    for (int i = 0; i < n; ++i)
      if (aSatInfo[i].nAzimuth >= s.nAzimuth) {
        pos = i;
        break;
      }
    // Shifting from the end keeps each entry from being overwritten before it has been moved.
    for (int i = n; i > pos; --i) aSatInfo[i] = aSatInfo[i - 1];
    aSatInfo[pos] = s;
    ++n;
  }
  return n;
}

// Works on a ring of labels in several passes: an even spread, one pass each way pulling labels to
// their satellites, a pass that shares the deviation of touching pairs, and a last pull. The order
// of the labels stays that of the array, which must be sorted by azimuth.
void T_NMEA_vPlaceLabels(SAT_INFO *s, int n) {
  // Seven satellites start at 0, 51, 102, 154, 205, 257 and 308 degrees. Up to four keep this
  // spread, whatever their azimuths.
  for (int i = 0; i < n; ++i) s[i].nAngle = static_cast<U16>(360 * i / n);
  if (n <= 4) return;
  const LIMITS &L = Limits();
  // The last label and the first are neighbours too, so both helpers wrap round.
  auto next = [n](int i) { return (i + 1) % n; };
  auto prev = [n](int i) { return (i + n - 1) % n; };
  // Moves one label towards its satellite's azimuth, but no further than its neighbour on that
  // side allows. A label at 72 with its azimuth at 100 and the limit at 90 moves 18 of the wanted
  // 28 degrees.
  auto step = [&](int i) {
    const S16 d = U_NAV_nHeadingDiff(s[i].nAzimuth, s[i].nAngle);
    S16 move = 0;
    if (d > 0) {
      const S16 lim = U_NAV_nHeadingDiff(L.lower[s[next(i)].nAngle], s[i].nAngle);
      move = d < lim ? d : lim;
    } else if (d < 0) {
      // Both numbers are normally negative here, so the larger one is the shorter move: -30 wanted
      // and -12 allowed gives -12.
      const S16 lim = U_NAV_nHeadingDiff(L.upper[s[prev(i)].nAngle], s[i].nAngle);
      move = d > lim ? d : lim;
    } else {
      return;
    }
    s[i].nAngle = U_NAV_nHeadingSum(s[i].nAngle, move);
  };
  // Going backwards, a label's clockwise neighbour has mostly moved already and made room; the
  // forward pass then does the same for moves the other way.
  for (int i = n - 1; i >= 0; --i) step(i);
  for (int i = 0; i < n; ++i) step(i);
  for (int i = n - 1; i >= 0; --i) {
    const int k = next(i);
    // Only a pair that touches is balanced, that is, when label i stands exactly at the limit set
    // by its clockwise neighbour k.
    if (s[i].nAngle != L.lower[s[k].nAngle]) continue;
    // How far i still wants to go clockwise and how far k wants to go back. When neither is
    // negative the two press against each other, and one can gain only at the other's cost.
    const S16 nThisDev = U_NAV_nHeadingDiff(s[i].nAzimuth, s[i].nAngle);
    const S16 nNextDev = U_NAV_nHeadingDiff(s[k].nAngle, s[k].nAzimuth);
    if (nThisDev < 0 || nNextDev < 0) continue;
    // The margin of one degree leaves nearly equal pairs alone. With deviations of 20 and 4 the
    // shift is 8: k moves on to about 12 and i, following, comes down to about 12.
    if (nNextDev + 1 < nThisDev) {
      const S16 nShift = static_cast<S16>((nThisDev - nNextDev) / 2);
      // k must not run into the label after it, so the shift is capped at that limit.
      const S16 nLimitDev = U_NAV_nHeadingDiff(L.lower[s[next(k)].nAngle], s[k].nAngle);
      s[k].nAngle = U_NAV_nHeadingSum(s[k].nAngle, nShift < nLimitDev ? nShift : nLimitDev);
      // i is put back against k's new place, which keeps the pair touching but not overlapping.
      s[i].nAngle = L.lower[s[k].nAngle];
    } else if (nThisDev + 1 < nNextDev) {
      // The mirror case. 4 and 20 give a shift of -8, so i gives way counter-clockwise, capped by
      // the label before it, and k follows up to i's new limit.
      const S16 nShift = static_cast<S16>((nThisDev - nNextDev) / 2);
      const S16 nLimitDev = U_NAV_nHeadingDiff(L.upper[s[prev(i)].nAngle], s[i].nAngle);
      s[i].nAngle = U_NAV_nHeadingSum(s[i].nAngle, nShift > nLimitDev ? nShift : nLimitDev);
      s[k].nAngle = L.upper[s[i].nAngle];
    }
  }
  // The balancing may have opened gaps; this pass lets labels use them.
  for (int i = n - 1; i >= 0; --i) step(i);
}

// Two pixels for every full 4 of SNR: 39 gives 18. From 48 on the bar stays at 24, which fits the
// right half of the label, and below 4 there is none.
U32 T_NMEA_u32SignalBarWidth(U8 nSNR) {
  const U32 w = 2u * (nSNR / 4u);
  return w > 24 ? 24 : w;
}

void T_NMEA_vDrawSkyChart(BITMAP *pBitmap, S32 nCenterX, S32 nCenterY, U32 /*nLang*/) {
  SAT_INFO sats[20];
  const int n = T_NMEA_nCollectSatellites(sats);
  T_NMEA_vPlaceLabels(sats, n);
  POINT c{nCenterX, nCenterY};
  // The diameters give radii of about 30, 60 and 90 pixels. As a dot lies 90 minus its elevation
  // from the centre, the rings stand near 60, 30 and 0 degrees of elevation.
  for (U32 d : {58u, 118u, 178u}) G_CIRCLE_vDraw(pBitmap, Col(COL_RINGS), &c, d);
  const FONT_DEF *f11 = std_11x14_font_def_ptr;
  struct LETTER {
    const char *t;
    S32 dx, dy;
  };
  // Offsets place the lower edge of each letter's 16-pixel box, hence 80 above but -96 below for
  // the same distance.
  for (const LETTER &l : {LETTER{"N", 0, 80}, LETTER{"E", 88, -8}, LETTER{"S", 0, -96}, LETTER{"W", -88, -8}}) {
    const S32 w = Width(f11, l.t);
    POINT corner{nCenterX + l.dx - w / 2, nCenterY + l.dy};
    // Blanks the ring behind the letter, so this must come after the circles.
    G_BOX_vDrawFilled(pBitmap, Col(COL_PAGE), &corner, static_cast<U32>(w + 1), 16);
    vPut(pBitmap, Col(COL_RINGS), corner.x + 1, corner.y + 1, f11, l.t);
  }
  for (int i = 0; i < n; ++i) {
    const SAT_INFO &s = sats[i];
    const COLOR frame = Col(s.bUsed ? COL_TEXT : COL_RINGS);
    const COLOR bar = Col(s.bUsed ? COL_RINGS : COL_BAR_UNUSED);
    // The packed elevation has seven bits and can reach 127. Without the cut at 90 the radius
    // would turn negative and the dot would jump to the opposite side.
    const S32 r = 90 - (s.nElevation > 90 ? 90 : s.nElevation);
    const S32 S = U_NAV_nIntSin(s.nAzimuth), C = U_NAV_nIntCos(s.nAzimuth);
    // Rounded and doubled like the label offsets. Elevation 30 at azimuth 90 gives a radius of 60
    // and, with a sine of 65536, a dot 60 pixels to the right.
    POINT dot{nCenterX + 2 * ((r * S / 2 + 32768) >> 16), nCenterY + 2 * ((r * C / 2 + 32768) >> 16)};
    G_CIRCLE_vDrawFilled(pBitmap, frame, &dot, 10);
    const POINT off = ptLabelOffset(s.nAngle);
    POINT lab{nCenterX + off.x, nCenterY + off.y};
    // Drawn before the label, whose filled box then covers the end of the line.
    G_LINE_vDraw(pBitmap, frame, &dot, &lab);
    // One pixel smaller on each side than the outline that follows.
    POINT fill{lab.x - 31, lab.y - 8};
    G_BOX_vDrawRoundedFilled(pBitmap, Col(COL_PAGE), &fill, 62, 16, 6);
    POINT outline{lab.x - 32, lab.y - 9};
    G_BOX_vDrawRounded(pBitmap, frame, &outline, 64, 18, 6);
    char prn[8];
    std::snprintf(prn, sizeof prn, "%d", s.nSatNum);
    // The number is centred in the left half of the label; the dividing line and the signal bar
    // take the rest.
    vPut(pBitmap, frame, lab.x - 15 - Width(f11, prn) / 2, lab.y - 7, f11, prn);
    POINT top{lab.x, lab.y - 8}, bottom{lab.x, lab.y + 8};
    G_LINE_vDraw(pBitmap, frame, &top, &bottom);
    const U32 w = T_NMEA_u32SignalBarWidth(s.nSNR);
    if (w > 0) {
      POINT b{lab.x + 4, lab.y - 7};
      G_BOX_vDrawFilled(pBitmap, bar, &b, w, 14);
    }
  }
}

// The total alone picks the unit, so both numbers share it. 524288 of 2097152 KB reads
// "0.50/2.0GB" and 25600 of 51200 KB reads "25.0/50.0MB"; a total of exactly 1024 is still given
// in KB.
void T_NMEA_vFormatMMCCardInfo(U32 u32AvailKB, U32 u32TotalKB, char *sTemp) {
  if (u32TotalKB >= 1048576u)
    std::snprintf(sTemp, VALUE_TEXT, "%.2f/%.1fGB", u32AvailKB / 1048576.0, u32TotalKB / 1048576.0);
  else if (u32TotalKB >= 102400u)
    std::snprintf(sTemp, VALUE_TEXT, "%.0f/%.0fMB", u32AvailKB / 1024.0, u32TotalKB / 1024.0);
  else if (u32TotalKB > 1024u)
    std::snprintf(sTemp, VALUE_TEXT, "%.1f/%.1fMB", u32AvailKB / 1024.0, u32TotalKB / 1024.0);
  else
    std::snprintf(sTemp, VALUE_TEXT, "%u/%uKB", u32AvailKB, u32TotalKB);
}

// Shows a card's name if the database has one, else its free and total space, else "---". The
// database items follow nDeviceIdx, while the card calls take the slot looked up from it.
void T_NMEA_vDrawMMCCardInfo(BITMAP *pBitmap, POINT pt, int nDeviceIdx, U32 u32TextOffset, U32 u32ValueOffset,
                             const FONT_DEF *pTextFont, const FONT_DEF *pValueFont, const FONT_DEF *pAltFont,
                             U32 nLang) {
  const int slot = T_MMC_vFindMMCSlot(nDeviceIdx);
  char value[VALUE_TEXT] = "---";
  U32 state = 3;
  DB_DATA_TYPE v{};
  BOOLEAN valid = FALSE;
  if (bFetch(nDeviceIdx == 0 ? FCID("CSD0") : FCID("CSD1"), &v, &valid) && valid && v.u32Val != 0) {
    DB_DATA_TYPE name{};
    BOOLEAN nameValid = FALSE;
    if (bFetch(nDeviceIdx == 0 ? FCID("CCHA") : FCID("CCH1"), &name, &nameValid) && nameValid &&
        name.vpPointer != nullptr) {
      // A longer name is cut to the value text.
      std::snprintf(value, sizeof value, "%s", static_cast<const char *>(name.vpPointer));
      state = 6;
    } else {
      state = static_cast<U32>(T_MMC_eReadMMCCardType(slot));
      // Other types have no volume read and keep the dashes.
      if (state >= 2 && state <= 4) {
        VOL_INFO vol{};
        T_MMC_bGetVolumeInfoFromDeviceIndex(slot, &vol);
        T_NMEA_vFormatMMCCardInfo(vol.u32FreeKB, vol.u32TotalKB, value);
      }
    }
  }
  T_INFO_vDrawText(pBitmap, pt.x + static_cast<S32>(u32TextOffset), pt.y + 36,
                   const_cast<const char *(*)[22]>(reinterpret_cast<const char *const(*)[22]>(pcCardTitle(state))),
                   pTextFont, nLang);
  // The width left between the box's left edge and the value's right margin. A value that does not
  // fit is drawn in the alternative font.
  const S32 room = pBitmap->s32ClipRight - pt.x - 3 - static_cast<S32>(u32ValueOffset);
  const FONT_DEF *f = Width(pValueFont, value) < room ? pValueFont : pAltFont;
  vPut(pBitmap, Col(COL_TEXT), pBitmap->s32ClipRight - static_cast<S32>(u32ValueOffset) - Width(f, value), pt.y + 10, f,
       value);
}

namespace {

// T_INFO's text calls take a pointer to an array of 22 strings. The cast changes only the type, so
// the table handed in must have 22 entries.
const char *(*Table(const char *const *t))[22] {
  return const_cast<const char *(*)[22]>(reinterpret_cast<const char *const(*)[22]>(t));
}

void vDrawTimeAndDate(BITMAP *b, BOOLEAN *pbBlink) {
  DB_DATA_TYPE fmt{}, tm{};
  BOOLEAN valid = FALSE;
  // Format 3 is the one with an am/pm suffix, and also the fallback when the setting cannot be
  // read.
  const U32 u32Format = bFetch(FCID("SITF"), &fmt, nullptr) ? fmt.u32Val : 3;
  if (!bFetch(FCID("IDTM"), &tm, &valid)) return;
  char sTime[32] = "", sDate[32] = "";
  // Formatting comes before the validity check because it also sets the blink state, which decides
  // whether an invalid time is shown and is reused for position and source.
  T_INFO_vFormatTime(static_cast<time_t>(tm.u32Val), TRUE, u32Format == 3 ? TRUE : FALSE, sTime, sDate, pbBlink);
  if (!valid && !*pbBlink) return;
  const FONT_DEF *big = f18x32_font_def_ptr, *small = std_16x17_font_def_ptr;
  vPut(b, Col(COL_TEXT), 174, 4, big, sDate);
  const size_t len = std::strlen(sTime);
  if (u32Format == 3 && len >= 3) {
    // "10:42 PM" is split into "PM" and, by ending the text three characters before its end,
    // "10:42". The suffix is placed first and the time ends where it starts.
    const char *ampm = sTime + len - 2;
    const S32 x = 572 - Width(small, ampm);
    vPut(b, Col(COL_TEXT), x, 19, small, ampm);
    sTime[len - 3] = '\0';
    vPut(b, Col(COL_TEXT), x - Width(big, sTime), 4, big, sTime);
  } else {
    vPut(b, Col(COL_TEXT), 572 - Width(big, sTime), 4, big, sTime);
  }
}

void vDrawLatLon(BITMAP *b, BOOLEAN bBlink) {
  DB_DATA_TYPE lat{}, lon{}, fmt{};
  BOOLEAN latValid = FALSE, lonValid = FALSE;
  if (!bFetch(FCID("ILTD"), &lat, &latValid) || !bFetch(FCID("ILND"), &lon, &lonValid)) return;
  // Latitude and longitude appear together or not at all; invalid ones show only while the blink
  // state is on.
  if (!(latValid || bBlink) || !(lonValid || bBlink)) return;
  const NAV_FORMAT_ENUM eFormat =
      bFetch(FCID("SIPF"), &fmt, nullptr) ? static_cast<NAV_FORMAT_ENUM>(fmt.u32Val) : F_DD_MM_MMM;
  const FONT_DEF *big = f18x32_font_def_ptr, *small = std_16x17_font_def_ptr;
  char text[U_NAV_POSITION_TEXT_SIZE];
  // Zero counts as north, and below as east.
  vPut(b, Col(COL_TEXT), 174, 87, small, Text(lat.fVal >= 0.0f ? NMEA_NORTH : NMEA_SOUTH));
  U_NAV_vFormatPosition(D_POSITION_LAT, lat.fVal, text, eFormat, Lang(), IPS_SPACE);
  // Drawing starts at the second character, since the hemisphere stands apart at the left.
  vPut(b, Col(COL_TEXT), 576 - Width(big, text + 1), 79, big, text + 1);
  vPut(b, Col(COL_TEXT), 174, 49, small, Text(lon.fVal >= 0.0f ? NMEA_EAST : NMEA_WEST));
  U_NAV_vFormatPosition(D_POSITION_LON, lon.fVal, text, eFormat, Lang(), IPS_SPACE);
  vPut(b, Col(COL_TEXT), 576 - Width(big, text + 1), 41, big, text + 1);
}

void vDrawGPSSource(BITMAP *b, BOOLEAN bBlink) {
  DB_DATA_TYPE v{};
  BOOLEAN valid = FALSE;
  if (!bFetch(FCID("CGPS"), &v, &valid)) return;
  U32 source = v.u32Val;
  const NMEA_PORT_INFO *n2k = nmea::s_NMEAPortInfo[PORT_INDEX_NMEA2K_GPS];
  const bool bN2kAlive = n2k != nullptr && n2k->eState == NMEA_STATE_ONLINE;
  // An online NMEA 2000 source that is selected replaces the stored source, though the validity of
  // the stored item still decides whether the line shows.
  if (bN2kAlive && U_NMEA_Adaptor_bNMEA2kGPSSelected()) source = ID_NMEA2K_GPS;
  if (!valid && !bBlink) return;
  vPut(b, Col(COL_TEXT), 174, 124, std_16x17_font_def_ptr, Text(T_NMEA_pGetGPSSourceText(source)));
}

void vDrawRightColumn(BITMAP *b, S32 H) {
  const char *const *titles[6] = {NMEA_Fix_Type, NMEA_HDOP, NMEA_Est_Pos_Error, NMEA_Altitude, NMEA_Speed, NMEA_COG};
  for (int k = 0; k < 6; ++k) {
    // Rows are 56 apart and boxes 59 high, so neighbours overlap by 3 pixels at their borders. The
    // cases below must keep the order of titles. A value that cannot be fetched leaves its row
    // with the title only.
    const S32 y = H - 89 - 56 * k;
    vBox(b, 583, y, 217, 59);
    T_INFO_vDrawText(b, 603, y + 36, Table(titles[k]), std_11x14_font_def_ptr, Lang());
    char value[VALUE_TEXT] = "";
    DB_DATA_TYPE v{};
    switch (k) {
      case 0:
        T_INFO_vDrawTextRight(b, 777, H - 79, Table(T_NMEA_pFixType()), std_16x17_font_def_ptr, Lang());
        break;
      case 1:
        if (bFetch(FCID("IHDP"), &v, nullptr)) {
          std::snprintf(value, sizeof value, "%6.2f", static_cast<double>(v.fVal));
          vValue(b, y, value, "");
        }
        break;
      case 2:
        if (bFetch(FCID("IEPE"), &v, nullptr)) {
          UNIT_TYPE u = H_DATABASE_CurrentUnits(D_DISTANCE);
          char text[64] = "";
          T_INFO_vFormatDistance(v.fVal, &u, text);
          vCopyValue(value, text);
          vValue(b, y, value, pcUnit(D_DISTANCE, &u));
        }
        break;
      case 3:
        if (bFetch(FCID("IALT"), &v, nullptr)) {
          char text[64] = "";
          T_INFO_vFormatDepth(v.fVal, H_DATABASE_CurrentUnits(D_DEPTH), text, FALSE);
          vCopyValue(value, text);
          vValue(b, y, value, pcUnit(D_DEPTH));
        }
        break;
      case 4:
        if (bFetch(FCID("ISPD"), &v, nullptr)) {
          std::snprintf(value, sizeof value, "%6.1f",
                        dConvertFromInternal(v.fVal, D_SPEED, H_DATABASE_CurrentUnits(D_SPEED)));
          vValue(b, y, value, pcUnit(D_SPEED));
        }
        break;
      default:
        if (bFetch(FCID("IHDG"), &v, nullptr)) {
          if (H_DATABASE_CurrentUnits(D_HEADING) == U_DEG_MAGNETIC) {
            DB_DATA_TYPE var{};
            if (bFetch(FCID("IMGV"), &var, nullptr)) {
              // Variation is subtracted, with 360 added first so that the remainder cannot be
              // negative: 5 degrees with a variation of 12 gives 353. Without a variation the row
              // shows dashes instead of an uncorrected course.
              std::snprintf(value, sizeof value, "%03.0f",
                            std::fmod(static_cast<double>(v.fVal) + 360.0 - static_cast<double>(var.fVal), 360.0));
              vValue(b, y, value, pcUnit(D_HEADING));
            } else {
              vValue(b, y, "---", "");
            }
          } else {
            std::snprintf(value, sizeof value, "%03.0f", static_cast<double>(v.fVal));
            vValue(b, y, value, pcUnit(D_HEADING));
          }
        }
        break;
    }
  }
}

}  // namespace

void T_NMEA_vDrawDiagnosticView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER /*psWindowSpec*/) {
  if (pBitmap == nullptr) return;
  const S32 H = pBitmap->pixels_high;
  // The background goes first, then the boxes, then their contents; each step paints over the one
  // before.
  G_BMP_vSet(pBitmap, Col(COL_PAGE));
  POINT title{160, pBitmap->s32ClipTop};
  U_DIALOG_u32DrawMessageBlock(pBitmap, Text(NMEA_GPS_Diagnostic_View), std_16x17_font_def_ptr, 0, JUSTIFICATION_CENTER,
                               JUSTIFICATION_TOP, &title, 640, Col(COL_TEXT), Col(COL_PAGE));
  vBox(pBitmap, 160, 0, 426, 40);
  vBox(pBitmap, 160, 37, 426, 78);
  vBox(pBitmap, 160, 112, 426, 40);
  vBox(pBitmap, 160, 149, 426, H - 179);
  BOOLEAN bBlink = FALSE;
  // Must run before the position and the source, which take their blink state from it.
  vDrawTimeAndDate(pBitmap, &bBlink);
  vDrawLatLon(pBitmap, bBlink);
  vDrawGPSSource(pBitmap, bBlink);
  T_NMEA_vDrawSkyChart(pBitmap, CX, CY, Lang());
  vDrawRightColumn(pBitmap, H);
  // Continues the right column as its seventh row: 89 + 6 * 56 is 425. The second card's box fills
  // what is left down to the bottom edge.
  vBox(pBitmap, 583, H - 425, 217, 59);
  T_NMEA_vDrawMMCCardInfo(pBitmap, POINT{583, H - 425}, 0, 20, 20, std_11x14_font_def_ptr, std_16x17_font_def_ptr,
                          std_11x14_font_def_ptr, Lang());
  vBox(pBitmap, 583, 0, 217, H - 422);
  T_NMEA_vDrawMMCCardInfo(pBitmap, POINT{583, 0}, 1, 20, 20, std_11x14_font_def_ptr, std_16x17_font_def_ptr,
                          std_11x14_font_def_ptr, Lang());
}

// Later calls do nothing, so the view and its info layer are registered once.
void T_NMEA_vRegisterDiagnosticView(void) {
  static bool s_bRegistered = false;
  if (s_bRegistered) return;
  s_bRegistered = true;
  U_VIEW_bRegisterLayer(T_NMEA_vDrawDiagnosticView, DIAGNOSTIC_GPS_CARTOGRAPHY, USED_BY_NONE, 0, FCID("SVGD"), FALSE,
                        nullptr, nullptr, nullptr);
  U_VIEW_bRegisterLayer(T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView, INFO_GPS_DIAGNOSTIC_LAYER,
                        DIAGNOSTIC_GPS_CARTOGRAPHY, 0, 0, TRUE, nullptr, nullptr, nullptr);
}
