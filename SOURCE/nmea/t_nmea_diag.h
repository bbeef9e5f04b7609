// The GPS status page's pieces, for the task and for tests: the satellites
// of the sky chart, their label angles and signal bars, the source and card
// texts, and the page's draw function.
#pragma once

#include "gfx_assets/g_fonts.h"
#include "graphics/g_bitmap.h"
#include "types.h"
#include "view/u_view.h"

// One satellite of the sky chart.
typedef struct tag_SAT_INFO {
  U8 nSatNum;
  U8 nElevation;
  U16 nAzimuth;
  U8 nSNR;
  BOOLEAN bUsed;
  U16 nAngle;  // of its label, degrees clockwise from north
} SAT_INFO;

// A packed slot item (PRN bits 0-7, elevation 8-14, azimuth 15-23, SNR 24-30,
// used 31) as a satellite.
inline void T_NMEA_vUnpackSatellite(U32 u32Slot, SAT_INFO *p) {
  p->nSatNum = static_cast<U8>(u32Slot & 0xFF);
  p->nElevation = static_cast<U8>((u32Slot >> 8) & 0x7F);
  p->nAzimuth = static_cast<U16>((u32Slot >> 15) & 0x1FF);
  p->nSNR = static_cast<U8>((u32Slot >> 24) & 0x7F);
  p->bUsed = (u32Slot & 0x80000000u) != 0 ? TRUE : FALSE;
  p->nAngle = 0;
}

// The valid slot items 'ISA1' ... 'ISAK' in ascending azimuth, one entry per
// PRN (a later slot overwrites an earlier one in place); the count.
int T_NMEA_nCollectSatellites(SAT_INFO *aSatInfo /* [20] */);
// The label angles of n satellites: evenly spread, then moved towards their
// satellites without overlapping (five or more).
void T_NMEA_vPlaceLabels(SAT_INFO *aSatInfo, int n);
// The nearest label angles clockwise and counter-clockwise of a that do not overlap a label at a.
U16 T_NMEA_u16UpperLimit(U16 a);
U16 T_NMEA_u16LowerLimit(U16 a);
U32 T_NMEA_u32SignalBarWidth(U8 nSNR);
const char *const *T_NMEA_pGetGPSSourceText(U32 GPSSource);
void T_NMEA_vFormatMMCCardInfo(U32 u32AvailKB, U32 u32TotalKB, char *sTemp /* 20 bytes */);
void T_NMEA_vDrawSkyChart(BITMAP *pBitmap, S32 nCenterX, S32 nCenterY, U32 nLang);
void T_NMEA_vDrawMMCCardInfo(BITMAP *pBitmap, POINT pt, int nDeviceIdx, U32 u32TextOffset, U32 u32ValueOffset,
                             const FONT_DEF *pTextFont, const FONT_DEF *pValueFont, const FONT_DEF *pAltFont,
                             U32 nLang);
void T_NMEA_vDrawDiagnosticView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
