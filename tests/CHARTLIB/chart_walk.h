// Walks over charts of our writer for the chart engine's tests: the chart
// opened on a card, a map context on one of its maps with a view of a given
// zoom power around a centre, and the layers and features of the map read
// back in the engine's order.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CHARTLIB/ch2_chart.h"
#include "chart_files.h"
#include "chartgen.h"

namespace chart_walk {

// A chart of the fixture map with one layer of the given features.
inline chartgen::Chart OneLayer(UCHAR code, std::vector<chartgen::FeatureItem> features, uint8_t unitBits = 0,
                                std::map<uint8_t, std::pair<uint32_t, uint32_t>> masks = {}) {
  chartgen::Layer layer;
  layer.code = code;
  layer.unitBits = unitBits;
  layer.extraMasks = std::move(masks);
  layer.features = std::move(features);
  chartgen::Chart chart;
  chart.maps.push_back({chartgen::FixtureMap(), {layer}});
  return chart;
}

// The map context of one map of an opened chart, every layer on; with a
// power, the view of a 1,024 by 768 image around the centre (map pixels).
inline MAPCONTEXT2 MapContext(SINT chartId, SINT mapIndex = 0) {
  const CHARTCONFIG2 config{chartId, TRUE, 2, {0, 0}};
  SINT count = 0;
  EXPECT_EQ(ch2_GetMapDirectoryCount(&config, &count), CH2_OK);
  std::vector<MAPHEADER2> headers(static_cast<size_t>(count));
  MAPDIRECTORY2 directory{0, count, headers.data()};
  ch2_ClearMapDirectory(&directory);
  EXPECT_EQ(ch2_LoadMapDirectory(&config, &directory, nullptr), CH2_OK);
  MAPCONTEXT2 map{};
  ch2_ClearMapHeader(&map);
  ch2_ClearMapZoom(&map);
  ch2_ClearMapView(&map);
  ch2_ClearChartView(&map);
  ch2_SetAllLayersOn(&map);
  map.sVideoSize = {1024, 768};
  if (mapIndex < directory.iNumOfMaps) ch2_SetMapHeader(&map, &headers[static_cast<size_t>(mapIndex)]);
  return map;
}

// Sets the zoom and the view around a centre in map pixels.
inline void SetView(MAPCONTEXT2 *pMap, SINT power, POINT centre) {
  ch2_CalcMapZoom(pMap, power, pMap->sVideoSize.iWidth, pMap->sVideoSize.iHeight);
  BOOL inside = 0;
  ch2_CalcMapView(pMap, &centre, 0, &inside);
  ch2_CalcChartView(pMap);
}

// The map pixel of a card-grid point.
inline POINT GridPixel(SINT x, SINT y) { return {x << CH2_MAX_OVZ, y << CH2_MAX_OVZ}; }

// One feature as the walk returned it.
struct Found {
  USHORT type = 0;
  FEATUREINFO2 info{};
  FEATURECONTEXT2 context{};
};

// Every feature of the layer with the given code (the first such layer).
inline std::vector<Found> Features(MAPCONTEXT2 *pMap, UCHAR code, SINT flags, ERRORCODE *pEnd = nullptr) {
  std::vector<Found> found;
  LAYERCONTEXT2 layer{};
  FEATURECONTEXT2 feature{};
  for (SINT index = 1;; index = 0) {
    if (ch2_GetLayer(pMap, &layer, index) != CH2_OK) {
      ADD_FAILURE() << "no layer " << int(code);
      return found;
    }
    if (layer.sLayerInformation.ucLayerCode == code) break;
  }
  for (int guard = 0; guard < 100000; ++guard) {
    const ERRORCODE status = ch2_GetFeature(pMap, &layer, &feature, flags);
    if (status != CH2_OK) {
      if (pEnd != nullptr) *pEnd = status;
      return found;
    }
    found.push_back({feature.usRecordTypeOfFeature, feature.sFeatureRecordInfo, feature});
  }
  ADD_FAILURE() << "the feature walk does not end";
  return found;
}

// The points of every buffer until the feature's runs are all read; the
// statuses of the calls in order.
struct Polylines {
  std::vector<std::vector<POINT>> buffers;
  std::vector<ERRORCODE> statuses;
  std::vector<BOOL> hidden;
};

inline Polylines ReadRuns(MAPCONTEXT2 *pMap, LAYERCONTEXT2 *pLayer, FEATURECONTEXT2 *pFeature, bool bSecond = false) {
  Polylines out;
  VECTORCONTEXT2 vector{};
  for (int guard = 0; guard < 100000; ++guard) {
    MAPDATA2 data{};
    const ERRORCODE status = bSecond ? ch2_GetVectorForBridge(pMap, pLayer, pFeature, &vector, &data)
                                     : ch2_GetVector(pMap, pLayer, pFeature, &vector, &data);
    out.statuses.push_back(status);
    std::vector<POINT> points;
    for (SINT i = 0; i + 1 < data.iCount; i += 2) points.push_back({data.iBuf[i], data.iBuf[i + 1]});
    out.buffers.push_back(points);
    out.hidden.push_back(vector.bIsHiddenLine);
    if (status == CH2_OK && pLayer->usCurrentState == LAYERSTATE_ENDOF_RECORD2) return out;
    if (CH2_CLASS(status) == 0) return out;
  }
  ADD_FAILURE() << "the run walk does not end";
  return out;
}

}  // namespace chart_walk
