// The instrument pages' two widgets: CDigitalWnd places titles, units and
// values from a page's layout table and formats typed values; CDigitalGauge
// draws a dial's fills, ticks, scale numbers and pointers from a table of
// dial properties. Layout positions are screen pixels with y down from the top
// of the 800 by 480 screen; they become 480 - y on the bitmap. Everything here
// runs in the view task's thread: the tables' fitted sizes, the half-day state
// and the shared off-screen page are unprotected.
#pragma once

#include "Nmea2k/n2k_source.h"
#include "database/h_database.h"
#include "gfx_assets/g_image.h"
#include "graphics/g_bitmap.h"
#include "Nmea2k/view_framework.h"
#include "types.h"

enum FONT_JUSTFIED : U32 { RIGHT_JUSTFIED = 0, CENTER_JUSTFIED = 1, LEFT_JUSTFIED = 2 };

typedef struct {
  U32 u32tfont;
  U32 u32tx;
  U32 u32ty;
  FONT_JUSTFIED tJustified;
  COLOR tColor;
} t_TEXT;

typedef struct {
  U32 u32tfont, u32tx, u32ty;
  FONT_JUSTFIED tJustified;
  COLOR tColor;
  U32 u32ufont, u32ux, u32uy;
  FONT_JUSTFIED uJustified;
  COLOR uColor;
  U32 u32dfont, u32dx, u32dy;
  FONT_JUSTFIED dJustified;
  COLOR dColor;
  float fAdditionalUnitLenPercent;
  // Working state: the fitted sizes (0: not fitted) and the value length fitted.
  U32 u32tfontreal, u32ufontreal, u32dfontreal;
  U32 u32dvalstrcnt;
} tGAUGE_TEXT;

typedef struct {
  float fStartAngle;
  float fTotalAngle;
  U32 u32TotalGrid;
  U32 u32MinorGrid;
  U32 u32LastGridNum;
  U32 u32FirstGridNum;
  S32 s32RotationDirection;
} GAUGEPROPERTYMARK;

typedef struct {
  U32 u32FontSize;
  BOOLEAN bRotation;
} GAUGEPROPERTYTEXT;

typedef struct {
  POINT CirclePoint;
  U32 u32TextRadius;
  U32 u32TickRadius;
  U32 u32PointerRadius;
} GAUGEPROPERTYRADIUS;

typedef struct {
  const IMAGE32 *Image32Pointer;
  const IMAGE32 *Image32Major;
  const IMAGE32 *Image32Minor;
  const IMAGE *Image24Pointer;
} GAUGEPROPERTYPOINTER;

typedef struct {
  S32 s32MaxScaleValue;
  S32 s32MaxTrueValue;
  S32 s32MinScaleValue;
  S32 s32MinTrueValue;
} GAUGEPROPERTYRANGE;

typedef struct {
  S32 s32MajorTickRadius;
  S32 s32MinorTickRadius;
  float fFillStartAngle;
} GAUGEADDITIONINFO;

typedef struct {
  GAUGEPROPERTYMARK mark;
  GAUGEPROPERTYTEXT text;
  GAUGEPROPERTYRADIUS radius;
  GAUGEPROPERTYPOINTER pointer;
  GAUGEPROPERTYRANGE range;
  GAUGEADDITIONINFO moreinfo;
} GAUGEPROPERTY;

// The smallest value height fitting goes down to: a value too wide even there
// (a huge number from a gateway) is drawn at it, overflowing its box.
constexpr U32 N2K_SMALLEST_VALUE_FONT = 8;

class CDigitalWnd : public CWnd {
 public:
  CDigitalWnd() = default;
  ~CDigitalWnd() override;

  void Initiaze(tGAUGE_TEXT *pGaugeText, U32 u32Count, t_TEXT *pText, U32 u32TextCount);
  BOOLEAN CreateFlag() const { return m_bCreated; }
  void RecalcTUVFontSizeEnable();
  void CalcFontSize(U32 u32Index, char *pTitlem, char *pUnit, U32 *u32tFontSize, U32 *u32uFontSize);
  void CalcFontSize(U32 u32Index, const char *pValueString);

  void DrawTitle(BITMAP *pBitmap, char *pChar, U32 u32Index);
  void DrawUnit(BITMAP *pBitmap, char *pChar, U32 u32Index);
  void DrawTitle(BITMAP *pBitmap, char *pChar, U32 u32Index, U32 u32FontSize);
  void DrawUnit(BITMAP *pBitmap, char *pChar, U32 u32Index, U32 u32FontSize);
  void DrawText(BITMAP *pBitmap, char *pChar, U32 u32Index);
  void DrawValue(BITMAP *pBitmap, const char *pChar, U32 u32Index);
  void DrawValue(BITMAP *pBitmap, char *pChar, U32 u32Font, U32 u32Index);
  void DrawValue(BITMAP *pBitmap, U32 u32Value, U32 u32Index);
  void DrawValue(BITMAP *pBitmap, float fValue, U32 u32Index);
  void DrawValue(BITMAP *pBitmap, DB_DATA_TYPE *pData, DATA_TYPE eDT, U32 u32Index, DATA_ID dataId);
  void DrawPositionValue(BITMAP *pBitmap, char *pCharI, char *pCharL, U32 u32Font, U32 u32Index);
  void DrawUnitSpacer(BITMAP *pBitmap, const IMAGE32 *pImage32Spacer, const IMAGE *pImage24Spacer, char *pChar,
                      U32 u32Index, U32 u32UnitFont, U32 u32AdditionalY);

  // The text a typed value is shown as (what DrawValue draws, "---" included);
  // empty when nothing is drawn. A position gives its two lines.
  static void vFormatValue(const DB_DATA_TYPE *pData, DATA_TYPE eDT, DATA_ID dataId, char *pText, U32 u32Size);
  // The shared 800 by 480 off-screen page, null before the first Initiaze.
  static BITMAP *pScreenBitmap;
  // The half-day state of 12-hour times (0 none yet, 1 morning, 2 afternoon)
  // and what a change of it calls; tests put a counter there.
  static U8 s_u8HalfDay;
  static void (*s_pfnHalfDayChanged)(void);

  BOOLEAN m_bCreated = FALSE;
  U32 m_u32TotalCount = 0;
  U32 m_u32TotalTextCount = 0;
  tGAUGE_TEXT *m_pGaugeTextArray = nullptr;
  t_TEXT *m_pTextArray = nullptr;

 private:
  tGAUGE_TEXT *pEntry(U32 u32Index) const {
    return m_pGaugeTextArray != nullptr && u32Index < m_u32TotalCount ? &m_pGaugeTextArray[u32Index] : nullptr;
  }
};

class CDigitalGauge : public CWnd {
 public:
  void Initialize(GAUGEPROPERTY *pGaugeArray, U32 u32Count);
  BOOLEAN CreateFlag() const { return m_bCreated; }
  void SetSourceFromCSV(DATA_ID dataid, U32 index);
  void DrawDynamicFill(BITMAP *pBitmap, const IMAGE32 *pImageFill, U32 u32Index, float fValueFromReadout);
  void DrawOnlyFloatPointer(BITMAP *pBitmap, const IMAGE32 *pImage32, S32 s32Radius, U32 u32Index, float fValue);
  void DrawMark(BITMAP *pBitmap, U32 u32Index);
  void DrawText(BITMAP *pBitmap, U32 u32Index);
  void DrawFixedPointer(BITMAP *pBitmap, U32 u32Index, float fValue);

  // The reading's place on the sweep, 0..1; 0 when the entry has no range.
  static float fFraction(const GAUGEPROPERTY &p, float fValue);
  // Where the scale number of grid step i is centred, bitmap coordinates.
  static POINT ptScaleLabel(const GAUGEPROPERTY &p, U32 i);

  BOOLEAN m_bCreated = FALSE;
  U32 m_u32TotalCount = 0;
  GAUGEPROPERTY *m_pGaugeProgertyArray = nullptr;

 private:
  GAUGEPROPERTY *pEntry(U32 u32Index) const {
    return m_pGaugeProgertyArray != nullptr && u32Index < m_u32TotalCount ? &m_pGaugeProgertyArray[u32Index]
                                                                            : nullptr;
  }
};

// A prepared page into the target: one block when both have the same rows,
// else row by row over the part both have (clips are not consulted).
void N2K_vCopyPage(const BITMAP *pFrom, BITMAP *pTo);

// A page of readouts and dials: its widgets, and the catalogue ranges of its
// first u32RangedSlots slots kept on its dials.
class CN2kDialPage : public CN2kPage {
 public:
  CN2kDialPage(U32 u32ViewID, const N2K_PAGE_SLOTS &slots, U32 u32RangedSlots);
  void UpdateDataSource() override;
  void vAdjustDIRange() override;
  // The reading of slot i as a float for its dial; FALSE without one.
  BOOLEAN bReading(U32 u32Slot, float *pf);
  // The slot's title and unit from the catalogue, at their nominal sizes or
  // fitted together into the room between them.
  void vDrawTitleAndUnit(BITMAP *pBitmap, U32 u32Slot, BOOLEAN bFitted);
  // The slot's value, typed, or dashes without one.
  void vDrawValue(BITMAP *pBitmap, U32 u32Slot);

  CDigitalWnd m_DigitalWnd;
  CDigitalGauge m_DigitalGauge;

 private:
  const U32 m_u32RangedSlots;
};
