// Coordinate runs: the run lists of line and area features, and the decoder
// of their delta codes into screen-pixel polylines of the chart view, buffer
// by buffer.
#include <algorithm>

#include "ch2_private.h"

using namespace ch2;

namespace {

constexpr SINT kFullBuffer = CH2_MAPDATA_VALUES - 1;  // more values than this: 64 points
constexpr UINT32 kRunAddressBits = 0x3FFFFFFFu;
constexpr UINT32 kHiddenBit = 0x40000000u;
constexpr UINT32 kNewRingBit = 0x80000000u;
// Beyond this power every grid position of the view falls on the same few
// pixels; the remainders stay within 32 bits.
constexpr S32 kMaxScaling = 31;

struct STEP {
  enum { DELTA, ABSOLUTE, END } eKind;
  S32 x, y;  // the delta, or the absolute grid point
};

// Reads a run's code stream a piece at a time: the bytes to the end of the
// cache block (or of the file), at most 64, copied in one read. The context's
// address is left after the bytes taken, however the decoding ends.
class RUN_READER {
 public:
  explicit RUN_READER(CHARTCONTEXT2 *pChart) : m_pChart(pChart), m_u32Size(ch2_GetFileSize(pChart->ChartId)) {}
  ~RUN_READER() { m_pChart->Address -= m_u32Length - m_u32Position; }
  RUN_READER(const RUN_READER &) = delete;
  RUN_READER &operator=(const RUN_READER &) = delete;

  UINT32 u32Byte() {
    if (m_u32Position == m_u32Length) vFill();
    return m_aucBuffer[m_u32Position++];
  }
  S32 s32SignedByte() { return static_cast<S8>(u32Byte()); }
  S32 s32Word() {
    const UINT32 low = u32Byte();
    return static_cast<S32>(low | (u32Byte() << 8));
  }

 private:
  void vFill() {
    const UINT32 at = m_pChart->Address;
    UINT32 n = std::min<UINT32>(kPiece, CHART_BLOCK_BYTES - (at % CHART_BLOCK_BYTES));
    // At the end of the file one byte is asked for, and its read fails.
    n = at < m_u32Size ? std::min(n, m_u32Size - at) : 1;
    m_u32Length = 0;
    m_u32Position = 0;
    ch2_ReadBlock(m_aucBuffer, static_cast<SINT>(n), m_pChart);
    m_u32Length = n;
  }

  static constexpr UINT32 kPiece = 64;
  CHARTCONTEXT2 *m_pChart;
  UINT32 m_u32Size;
  UINT32 m_u32Length = 0;
  UINT32 m_u32Position = 0;
  UCHAR m_aucBuffer[kPiece] = {};
};

S32 s32Nibble(UINT32 n) { return n < 8 ? static_cast<S32>(n) : static_cast<S32>(n) - 16; }

// A code of more than one byte, or the end.
STEP sReadLongStep(RUN_READER &in, UINT32 code) {
  if (code == 0x00) return {STEP::END, 0, 0};
  if (code == 0x88) {
    const S32 x = in.s32Word();
    return {STEP::ABSOLUTE, x, in.s32Word()};
  }
  if (code == 0x89) {
    const S32 dx = in.s32SignedByte();
    return {STEP::DELTA, dx, in.s32SignedByte()};
  }
  if ((code >> 4) == 8) return {STEP::DELTA, in.s32SignedByte(), s32Nibble(code & 15)};
  return {STEP::DELTA, s32Nibble(code >> 4), in.s32SignedByte()};  // low nibble 8
}

// One code of a run's stream, with the bytes that follow it. Most codes are
// a single byte of two nibbles: that case comes first and stays inline.
inline STEP sReadStep(RUN_READER &in) {
  const UINT32 code = in.u32Byte();
  if (code != 0 && (code >> 4) != 8 && (code & 15) != 8) {
    return {STEP::DELTA, s32Nibble(code >> 4), s32Nibble(code & 15)};
  }
  return sReadLongStep(in, code);
}

S32 s32Add(S32 a, S32 b) { return static_cast<S32>(static_cast<UINT32>(a) + static_cast<UINT32>(b)); }

// A grid coordinate relative to the view's origin, in 32 bits as the card
// grid's arithmetic goes.
S32 s32Relative(S32 grid, UINT32 origin) { return static_cast<S32>(static_cast<UINT32>(grid) - origin); }

// Appends a point as the last point; true when the buffer is full.
bool bAppend(VECTORCONTEXT2 *v, MAPDATA2 *pOut, S32 x, S32 y) {
  v->iAbsoluteX = x;
  v->iAbsoluteY = y;
  pOut->iBuf[pOut->iCount++] = x;
  pOut->iBuf[pOut->iCount++] = y;
  return pOut->iCount > kFullBuffer;
}

// An absolute grid point: its screen pixel and the grid units below it.
void vPlace(S32 relative, S32 s, SINT *pPixel, SINT *pRemainder) {
  if (s >= 0) {
    *pPixel = relative >> s;
    *pRemainder = static_cast<S32>(static_cast<UINT32>(relative) & ((1u << s) - 1));
  } else {
    *pPixel = ShiftDown(relative, s);
    *pRemainder = 0;
  }
}

// A delta on one axis at scaling s >= 0: the whole pixels it moves, the grid
// units below a pixel carried in the remainder. The quotient truncated
// towards zero with its carry is the floor of remainder plus delta over 2^s,
// so shifts do it without a division.
S32 s32Carry(S32 delta, S32 s, SINT *pRemainder) {
  const S64 total = static_cast<S64>(*pRemainder) + delta;
  *pRemainder = static_cast<SINT>(total & ((S64{1} << s) - 1));
  return static_cast<S32>(total >> s);
}

ERRORCODE eDecode(MAPCONTEXT2 *pMap, VECTORCONTEXT2 *v, MAPDATA2 *pOut) {
  CHARTCONTEXT2 *c = &pMap->sRecordContext.sChartContext;
  c->ReadingType = CH2_READING_VECTORS;
  return pMap->sChartView.iScaling >= 0 ? ch2_ScaleVector(c, &pMap->sChartView, v, pOut)
                                        : ch2_OverzoomVector(c, &pMap->sChartView, v, pOut);
}

// After a run was decoded: a full buffer, the feature's last run, or the
// next run of the same ring or of a new one.
ERRORCODE eEndOfRun(MAPCONTEXT2 *pMap, LAYERCONTEXT2 *pLayer, VECTORCONTEXT2 *v, ERRORCODE decoded) {
  CHARTCONTEXT2 *c = &pMap->sRecordContext.sChartContext;
  if (decoded == CH2_REM_BUFFER_FULL) {
    pLayer->usCurrentState = LAYERSTATE_BUFFER_FULL2;
    v->uiCurrentMemoryLocation = c->Address;
    return CH2_REM_BUFFER_FULL;
  }
  ++v->ulCOORDSPointerCounter;
  if (v->ulCOORDSPointerCounter >= v->ulNumberOfPointerInTheCOORDS) {
    pLayer->usCurrentState = LAYERSTATE_ENDOF_RECORD2;
    return CH2_OK;
  }
  pLayer->usCurrentState = LAYERSTATE_BUFFER_RETURNED2;
  c->Address = v->ulAddressOfNextCOORDS;
  c->ReadingType = CH2_READING_FEATURES;
  const UINT32 next = ch2_ReadLong(c);
  c->Address = v->ulAddressOfNextCOORDS;  // the next call reads the pointer again
  return (next & kNewRingBit) != 0 ? CH2_OK : CH2_REM_RING_GOES_ON;
}

// The runs of a run list from its count on.
ERRORCODE eFirstRun(MAPCONTEXT2 *pMap, LAYERCONTEXT2 *pLayer, VECTORCONTEXT2 *v, MAPDATA2 *pOut) {
  v->ulNumberOfPointerInTheCOORDS = ch2_ReadNumberOfLineSegments(pMap);
  v->ulCOORDSPointerCounter = 0;
  if (v->ulNumberOfPointerInTheCOORDS == 0) {
    pLayer->usCurrentState = LAYERSTATE_ENDOF_RECORD2;
    return CH2_OK;
  }
  return ch2_InterpretCOORDData(pMap, pLayer, v, pOut);
}

ERRORCODE eGetVector(MAPCONTEXT2 *pMap, LAYERCONTEXT2 *pLayer, FEATURECONTEXT2 *pFeature, VECTORCONTEXT2 *v,
                     MAPDATA2 *pOut, bool bSecondList) {
  pOut->iCount = 0;
  CHARTCONTEXT2 *c = &pMap->sRecordContext.sChartContext;
  switch (pLayer->usCurrentState) {
    case LAYERSTATE_RETRIVED_FEATURE2: {
      // Points and relations have no runs; only area elements a second list.
      const USHORT type = pFeature->usRecordTypeOfFeature;
      const bool bAreaElements = type == CH2_FEAT_AREA_ELEMENTS || type == CH2_FEAT_AREA_ELEMENTS_Z;
      const bool bRuns = bAreaElements || type == CH2_FEAT_LINE_OR_AREA || type == CH2_FEAT_LINE_OR_AREA_B ||
                         type == CH2_FEAT_ELEMENTS || type == CH2_FEAT_ELEMENTS_Z;
      if (!bRuns || (bSecondList && !bAreaElements)) {
        pLayer->usCurrentState = LAYERSTATE_ENDOF_RECORD2;
        return CH2_OK;
      }
      SetRecordPointer(&pMap->sRecordContext, pFeature->ulVectorOrRelationDataAddress);
      if (bSecondList) {
        const UINT32 first = ch2_ReadNumberOfLineSegments(pMap);
        c->Address = u32Advance(c->Address, static_cast<U64>(first) * 4);
      }
      return eFirstRun(pMap, pLayer, v, pOut);
    }
    case LAYERSTATE_BUFFER_RETURNED2:
      c->Address = v->ulAddressOfNextCOORDS;
      return ch2_InterpretCOORDData(pMap, pLayer, v, pOut);
    case LAYERSTATE_BUFFER_FULL2:
      // The new buffer starts with the last point, so the polyline joins.
      pOut->iBuf[0] = v->iAbsoluteX;
      pOut->iBuf[1] = v->iAbsoluteY;
      pOut->iCount = 2;
      c->Address = v->uiCurrentMemoryLocation;
      return eEndOfRun(pMap, pLayer, v, eDecode(pMap, v, pOut));
    default:
      return CH2_OK;
  }
}

}  // namespace

ULONG ch2_ReadNumberOfLineSegments(MAPCONTEXT2 *pMap) {
  SetRecordReadingType(&pMap->sRecordContext, CH2_READING_FEATURES);
  return u32ReadCount(&pMap->sRecordContext);
}

ERRORCODE ch2_InterpretCOORDData(MAPCONTEXT2 *pMap, LAYERCONTEXT2 *pLayer, VECTORCONTEXT2 *v, MAPDATA2 *pOut) {
  CHARTCONTEXT2 *c = &pMap->sRecordContext.sChartContext;
  c->ReadingType = CH2_READING_FEATURES;
  const UINT32 pointer = ch2_ReadLong(c);
  v->bIsHiddenLine = (pointer & kHiddenBit) != 0 ? 1 : 0;
  v->ulAddressOfNextCOORDS = c->Address;
  v->ulCurrentAddressOfSpatialData = pointer & kRunAddressBits;
  c->Address = v->ulCurrentAddressOfSpatialData;
  c->ReadingType = CH2_READING_VECTORS;
  const S32 gx = ch2_ReadWord(c);
  const S32 gy = ch2_ReadWord(c);
  const CHARTVIEW2 &view = pMap->sChartView;
  const S32 s = std::min(view.iScaling, kMaxScaling);
  SINT x = 0, y = 0;
  vPlace(s32Relative(gx, view.ulViewOrigX), s, &x, &v->iRemdX);
  vPlace(s32Relative(gy, view.ulViewOrigY), s, &y, &v->iRemdY);
  bAppend(v, pOut, x, y);
  return eEndOfRun(pMap, pLayer, v, eDecode(pMap, v, pOut));
}

ERRORCODE ch2_ScaleVector(CHARTCONTEXT2 *pChart, const CHARTVIEW2 *pView, VECTORCONTEXT2 *v, MAPDATA2 *pOut) {
  const S32 s = std::clamp(pView->iScaling, 0, kMaxScaling);
  RUN_READER in(pChart);
  for (;;) {
    const STEP step = sReadStep(in);
    if (step.eKind == STEP::END) {
      v->iRemdX = 0;
      v->iRemdY = 0;
      return CH2_OK;
    }
    SINT x = 0, y = 0;
    if (step.eKind == STEP::ABSOLUTE) {
      vPlace(s32Relative(step.x, pView->ulViewOrigX), s, &x, &v->iRemdX);
      vPlace(s32Relative(step.y, pView->ulViewOrigY), s, &y, &v->iRemdY);
    } else {
      const S32 qx = s32Carry(step.x, s, &v->iRemdX);
      const S32 qy = s32Carry(step.y, s, &v->iRemdY);
      if (qx == 0 && qy == 0) continue;  // still the same pixel
      x = s32Add(v->iAbsoluteX, qx);
      y = s32Add(v->iAbsoluteY, qy);
    }
    if (bAppend(v, pOut, x, y)) return CH2_REM_BUFFER_FULL;
  }
}

ERRORCODE ch2_OverzoomVector(CHARTCONTEXT2 *pChart, const CHARTVIEW2 *pView, VECTORCONTEXT2 *v, MAPDATA2 *pOut) {
  const S32 s = std::min(pView->iScaling, 0);
  RUN_READER in(pChart);
  for (;;) {
    const STEP step = sReadStep(in);
    if (step.eKind == STEP::END) return CH2_OK;
    SINT x = 0, y = 0;
    if (step.eKind == STEP::ABSOLUTE) {
      x = ShiftDown(s32Relative(step.x, pView->ulViewOrigX), s);
      y = ShiftDown(s32Relative(step.y, pView->ulViewOrigY), s);
    } else {
      x = s32Add(v->iAbsoluteX, ShiftDown(step.x, s));
      y = s32Add(v->iAbsoluteY, ShiftDown(step.y, s));
    }
    if (bAppend(v, pOut, x, y)) return CH2_REM_BUFFER_FULL;
  }
}

ERRORCODE ch2_GetVector(MAPCONTEXT2 *pMap, LAYERCONTEXT2 *pLayer, FEATURECONTEXT2 *pFeature, VECTORCONTEXT2 *pVector,
                        MAPDATA2 *pOut) {
  return eGetVector(pMap, pLayer, pFeature, pVector, pOut, false);
}

ERRORCODE ch2_GetVectorForBridge(MAPCONTEXT2 *pMap, LAYERCONTEXT2 *pLayer, FEATURECONTEXT2 *pFeature,
                                 VECTORCONTEXT2 *pVector, MAPDATA2 *pOut) {
  return eGetVector(pMap, pLayer, pFeature, pVector, pOut, true);
}
