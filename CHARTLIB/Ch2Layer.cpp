// Layers of a map: the 256 on/off bits of the layer codes, the layer count
// with the depth-area limits, and the layer walk with its bounding boxes.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "ch2_private.h"
#include "LSVC/l_utils.h"

using namespace ch2;

namespace {

// Holds one on/off bit per layer code in the map context and follows the chain of layer records in
// the chart file. ch2_CountLayers runs down the chain in one call, while ch2_GetLayer hands out
// one layer per call and keeps its place in the map context, so a walk has to begin with index 1.
// Both reposition the map's one sRecordContext, and both step a guard before each record header,
// so that a looping chain ends. The walk returns layers whatever their on/off bits say.
constexpr UCHAR kDepthAreaCode = 38;
// Stands for "no depth" in the count's list; a lower limit at or above it is taken as no limit.
constexpr SLONG kNoDepth = 0x7FFFFFFE;
// One class byte and two 4-byte masks: 1 + 4 + 4.
constexpr SINT kPresenceEntryBytes = 9;

// Codes 36-39, 112-115, 140-143 and 180-183 carry a unit with their limits.
bool bDepthRelated(UCHAR code) {
  // Clearing the two low bits brings four neighbouring codes to one value: 36, 37, 38 and 39 all
  // give 36.
  const UCHAR id = code & 0xFC;
  return id == 36 || id == 112 || id == 140 || id == 180;
}

// The unit a depth-related layer's header bits 8-10 give.
UCHAR ucUnitOfHeader(USHORT header) {
  // A header of 0x0200 gives 2, so fathoms; the values 3 to 7 give no unit.
  switch ((header >> 8) & 7) {
    case 0:
      return CH2_UNIT_METRES;
    case 1:
      return CH2_UNIT_FEET;
    case 2:
      return CH2_UNIT_FATHOMS;
    default:
      return CH2_UNIT_NONE;
  }
}

// The lower limit of a depth-area layer in tenths of a metre, as the count
// keeps it.
SLONG slDepthOfLayer(SLONG lower, UCHAR unit) {
  // This test comes before the conversions, which would otherwise turn the marker into a depth.
  // Metres and "no unit" both pass through unchanged.
  if (lower >= kNoDepth) return 0;
  if (unit == CH2_UNIT_FEET) return ToInt(nv_FeetMeters(lower, TRUE));
  if (unit == CH2_UNIT_FATHOMS) return ToInt(nv_FathomsMeters(lower, TRUE));
  return lower;
}

// Reads the body of the current record as a layer record into the context.
void vReadLayer(RECORDCONTEXT2 *pRecord, LAYERCONTEXT2 *pLayer) {
  // The record's header must have been read before: its type word gives the unit and its
  // next-record address ends the mask loop. The reads below follow the order of the body, since
  // each moves the address on.
  CHARTCONTEXT2 *c = &pRecord->sChartContext;
  MAPLAYER2 *pInfo = &pLayer->sLayerInformation;
  pInfo->ucLayerCode = static_cast<UCHAR>(ch2_ReadByte(c));
  pLayer->ucUnitOfMeasure = bDepthRelated(pInfo->ucLayerCode) ? ucUnitOfHeader(pRecord->usRecordType) : CH2_UNIT_NONE;
  // Numbers depth areas that follow each other: codes 38, 38, 40, 38 give 1, 2, 0, 1. The number
  // carries over in pLayer, so one walk needs the same layer context throughout.
  pLayer->iCurrentDepthLayerNumber =
      pInfo->ucLayerCode == kDepthAreaCode ? static_cast<USHORT>(pLayer->iCurrentDepthLayerNumber + 1) : 0;
  pInfo->usLayerDescription = static_cast<USHORT>(ch2_ReadWord(c));
  pInfo->ulAddressOfFirstFeatureRecord = ch2_ReadLong(c);
  pInfo->ulAddressOfSpatialDataRecordOrCategoryOfAnnotation = ch2_ReadLong(c);
  pInfo->slLimitLower = static_cast<SLONG>(ch2_ReadLong(c));
  pInfo->slLimitUpper = static_cast<SLONG>(ch2_ReadLong(c));
  // The limits are in tenths, so 55 becomes 5.5. They stay in the layer's own unit, unlike the
  // depths ch2_CountLayers keeps.
  pInfo->dLimitLower = pInfo->slLimitLower * 0.1;
  pInfo->dLimitUpper = pInfo->slLimitUpper * 0.1;
  // The layer context is reused, and a class without an entry would otherwise keep the bits of the
  // layer before.
  std::memset(pInfo->sAttributesPresentMask, 0, sizeof pInfo->sAttributesPresentMask);
  // Whole entries to the end of the body; a torn last entry is no entry.
  while (static_cast<U64>(c->Address) + kPresenceEntryBytes <= pRecord->ulNextRecordAddress) {
    // With 20 bytes left, two entries are read and 2 bytes stay unread. If a class occurs twice,
    // its last entry stands.
    const UCHAR objectClass = static_cast<UCHAR>(ch2_ReadByte(c));
    ATTRIBUTESPRESENT2 &mask = pInfo->sAttributesPresentMask[objectClass];
    mask.ulAttributeBitMask1 = ch2_ReadLong(c);
    mask.ulAttributeBitMask2 = ch2_ReadLong(c);
  }
}

}  // namespace

ERRORCODE ch2_SetAllLayersOn(MAPCONTEXT2 *pMap) {
  std::fill(std::begin(pMap->ulLayerOnOffFlags), std::end(pMap->ulLayerOnOffFlags), 0xFFFFFFFFu);
  return CH2_OK;
}

ERRORCODE ch2_SetAllLayersOff(MAPCONTEXT2 *pMap) {
  std::fill(std::begin(pMap->ulLayerOnOffFlags), std::end(pMap->ulLayerOnOffFlags), 0u);
  return CH2_OK;
}

ERRORCODE ch2_SetLayerOn(MAPCONTEXT2 *pMap, UCHAR code) {
  // Code 38 is bit 6 of word 1. An 8-bit code keeps the word index within 0 to 7.
  pMap->ulLayerOnOffFlags[code / 32] |= 1u << (code % 32);
  return CH2_OK;
}

ERRORCODE ch2_SetLayerOff(MAPCONTEXT2 *pMap, UCHAR code) {
  pMap->ulLayerOnOffFlags[code / 32] &= ~(1u << (code % 32));
  return CH2_OK;
}

SINT ch2_IsLayerOn(const MAPCONTEXT2 *pMap, UCHAR code) {
  return (pMap->ulLayerOnOffFlags[code / 32] >> (code % 32)) & 1u;
}

ERRORCODE ch2_CopyLayerOnOffFlags(MAPCONTEXT2 *pDestination, const MAPCONTEXT2 *pSource) {
  std::copy(std::begin(pSource->ulLayerOnOffFlags), std::end(pSource->ulLayerOnOffFlags),
            std::begin(pDestination->ulLayerOnOffFlags));
  return CH2_OK;
}

// The two low bits are the type and the rest is the ID: code 38 has type 2 and ID 36.
UCHAR ch2_GetLayerTypeFromLayerCode(UCHAR code) { return code & 3; }

UCHAR ch2_GetLayerIDFromLayerCode(UCHAR code) { return code & 0xFC; }

// Sets the count and the newest-first list of depths. A chain that cannot be entered, or starts
// with a link, returns CH2_REM_NO_MORE_LAYERS; one that breaks later is logged and returns CH2_OK
// with the layers counted so far.
ERRORCODE ch2_CountLayers(MAPCONTEXT2 *pMap) {
  pMap->usNumberOfLayers = 0;
  pMap->usCurrentLayerNumber = 0;
  std::fill(std::begin(pMap->slDepthValuesList), std::end(pMap->slDepthValuesList), kNoDepth);
  RECORDCONTEXT2 *pRecord = &pMap->sRecordContext;
  SetRecordContext(pRecord, pMap->sMapHeader.iChartDeviceId, pMap->sMapHeader.ulAddrOfTheFirstMapLayerRec);
  SetRecordReadingType(pRecord, CH2_READING_LAYERS);
  CHAIN_GUARD guard(pRecord->sChartContext.ChartId);
  if (!guard.bStep(pRecord->sChartContext.Address)) return CH2_REM_NO_MORE_LAYERS;
  SINT type = GetRecordTypeAndLength(pRecord);
  if (type == CH2_REC_LINK) return CH2_REM_NO_MORE_LAYERS;
  // Any other record type ends the count, whereas ch2_GetLayer ends only at a link or when the
  // guard stops it.
  while (type == CH2_REC_LAYER) {
    ++pMap->usNumberOfLayers;
    CHARTCONTEXT2 *c = &pRecord->sChartContext;
    const UCHAR code = static_cast<UCHAR>(ch2_ReadByte(c));
    if (code == kDepthAreaCode) {
      MoveRecordPointer(pRecord, 10);  // description, feature and spatial-data addresses
      const SLONG lower = static_cast<SLONG>(ch2_ReadLong(c));
      const SLONG upper = static_cast<SLONG>(ch2_ReadLong(c));
      // A depth area with both limits zero counts as a layer but adds no depth.
      if (lower != 0 || upper != 0) {
        const SLONG depth = slDepthOfLayer(lower, ucUnitOfHeader(pRecord->usRecordType));
        SLONG *list = pMap->slDepthValuesList;
        // Only the newest entry is compared, so just direct repeats are dropped. Depths 20, 50,
        // 50, 100 leave 100, 50, 20, kNoDepth; a fifth different depth would push out the oldest.
        // The copy runs backward because source and target overlap.
        if (depth != list[0]) {
          std::copy_backward(list, list + 3, list + 4);
          list[0] = depth;
        }
      }
    }
    NextRecord(pRecord);
    if (!guard.bStep(pRecord->sChartContext.Address)) {
      log_me("chart id %d: the layers of a map loop or run past the file at %u; counted %u",
             static_cast<int>(c->ChartId), static_cast<unsigned>(c->Address),
             static_cast<unsigned>(pMap->usNumberOfLayers));
      break;
    }
    type = GetRecordTypeAndLength(pRecord);
  }
  return CH2_OK;
}

// Only index 1 is told apart; any other value means "the next layer", so asking for 3 straight
// after 1 gives the second.
ERRORCODE ch2_GetLayer(MAPCONTEXT2 *pMap, LAYERCONTEXT2 *pLayer, SINT index) {
  RECORDCONTEXT2 *pRecord = &pMap->sRecordContext;
  const SINT chartId = pMap->sMapHeader.iChartDeviceId;
  if (index == 1) {
    pMap->ulAddrOfTheNextMapLayerRec = pMap->sMapHeader.ulAddrOfTheFirstMapLayerRec;
    pMap->usCurrentLayerNumber = 1;
    pLayer->iCurrentDepthLayerNumber = 0;
    // The guard lives in the map context because a loop may show only over several calls.
    vStartWalk(&pMap->sLayerWalkGuard, chartId);
  } else {
    ++pMap->usCurrentLayerNumber;
  }
  SetRecordContext(pRecord, chartId, pMap->ulAddrOfTheNextMapLayerRec);
  SetRecordReadingType(pRecord, CH2_READING_LAYERS);
  const MAPVIEW2 &view = pMap->sMapView;
  for (;;) {
    if (!bWalkStep(&pMap->sLayerWalkGuard, pRecord->sChartContext.Address)) {
      log_me("chart id %d: the layer sequence loops or runs past the file at %u; its walk ends there",
             static_cast<int>(chartId), static_cast<unsigned>(pRecord->sChartContext.Address));
      return CH2_REM_NO_MORE_LAYERS;
    }
    const SINT type = GetRecordTypeAndLength(pRecord);
    if (type == CH2_REC_LINK) return CH2_REM_NO_MORE_LAYERS;
    CHARTCONTEXT2 *c = &pRecord->sChartContext;
    if (type == CH2_REC_BOUNDING_BOX) {
      const SLONG x1 = static_cast<SLONG>(ch2_ReadLong(c));
      const SLONG y1 = static_cast<SLONG>(ch2_ReadLong(c));
      const SLONG x2 = static_cast<SLONG>(ch2_ReadLong(c));
      const SLONG y2 = static_cast<SLONG>(ch2_ReadLong(c));
      // Each corner gets a code of the sides it lies beyond. Two corners left of the view share a
      // bit; a box around the view has its corners on opposite sides and shares none, so its
      // layers are walked.
      const SINT a = ch2_CheckPointAgainstRectInMeter(x1, y1, view.sLeftBottomInMM.x, view.sLeftBottomInMM.y,
                                                      view.sRightTopInMM.x, view.sRightTopInMM.y);
      const SINT b = ch2_CheckPointAgainstRectInMeter(x2, y2, view.sLeftBottomInMM.x, view.sLeftBottomInMM.y,
                                                      view.sRightTopInMM.x, view.sRightTopInMM.y);
      // Wholly outside on one side: the layers of the box are passed over.
      pMap->ulAddrOfTheNextMapLayerRec = (a & b) != 0 ? ch2_ReadLong(c) : pRecord->ulNextRecordAddress;
      // The skip address follows the four corners in the record, so it can be read only after
      // them. The guard checks whichever address was chosen on the next turn.
      SetRecordPointer(pRecord, pMap->ulAddrOfTheNextMapLayerRec);
      continue;
    }
    vReadLayer(pRecord, pLayer);
    // Stored before the return, so that the next call resumes behind this layer.
    pMap->ulAddrOfTheNextMapLayerRec = pRecord->ulNextRecordAddress;
    pLayer->usCurrentState = LAYERSTATE_LAYERSPECIFIED2;
    if (type == CH2_REC_LAYER) return CH2_OK;
    SetRecordPointer(pRecord, pMap->ulAddrOfTheNextMapLayerRec);
  }
}
