// The attributes of every feature of mutated sample charts, in turn and by
// code: every walk over them ends, and no value reports more than its
// storage type holds.
#include <cstdlib>

#include "chart_cell_fuzz.h"

namespace {

void Check(ERRORCODE status, const ATTRIBUTEINFO2 &info) {
  if (CH2_CLASS(status) != 0 && CH2_CLASS(status) != 1 && CH2_CLASS(status) != 8) std::abort();
  if (status != CH2_OK) return;
  const auto &v = info.uAttributeValue;
  switch (info.ucAttributeType) {
    case CH2_ATTR_STRING:
      if (v.sString.iNoOfCharsInString < 0 || v.sString.iNoOfCharsInString > 253) std::abort();
      break;
    case CH2_ATTR_LIST:
      if (v.sList.iNoInList < 0 || v.sList.iNoInList > 253) std::abort();
      break;
    case CH2_ATTR_DISPLAY_CONTROL:
      if (v.sDisplayControl.iNoInDisplayControl < 0 || v.sDisplayControl.iNoInDisplayControl > 16) std::abort();
      break;
    case CH2_ATTR_NONE:
      std::abort();  // a success always says what it decoded
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::vector<uint8_t> cell = chart_fuzz::Mutated(data, size, chart_fuzz::SampleCell());
  chart_fuzz::TheRunner().Run(cell, [&](SINT id) {
    chart_fuzz::EachFeature(id, 14, 0, [&](MAPCONTEXT2 *, LAYERCONTEXT2 *, FEATURECONTEXT2 *pFeature) {
      ATTRIBUTEINFO2 info{};
      for (int calls = 0;; ++calls) {
        if (calls > 64) std::abort();  // one call per position at most
        const ERRORCODE status = ch2_GetAttribute(&id, pFeature, &info, calls == 0);
        if (status == CH2_REM_NO_MORE_ATTRIBUTES) break;
        Check(status, info);
      }
      const UCHAR objectClass = pFeature->sFeatureRecordInfo.ucS57Type;
      for (SINT p = 0; p < 64; ++p) {
        const USHORT code = ch2_AttributeAtPositionForS57(objectClass, p);
        if (code == 0) break;
        Check(ch2_GetSpecificAttribute(&id, pFeature, &info, code), info);
      }
    });
  });
  return 0;
}
