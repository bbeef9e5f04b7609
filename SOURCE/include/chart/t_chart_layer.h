// The chart layers: the preset sets of layer groups of the chart detail
// levels, the custom set switched row by row through the 28 layer-group
// items 'JL00' to 'JL27' (mirrored in the bits of 'SLAY'), the custom layer
// menu of the "Custom" detail level, the two lists handed to the chart
// engine, and the 10-second declutter that shows the coastline alone.
#pragma once

#include "types.h"

constexpr U32 CHART_LAYER_GROUPS = 28;
constexpr U32 CHART_LAYER_DEFAULT = 0xFFFDFFFFu;  // every row but nature of seabed
constexpr U32 CHART_DECLUTTER_MS = 10000;

// The sets of layer groups.
typedef enum : S32 {
  GRP_NOT_INITIALIZED = 1,
  GRP_WEATHER = 2,
  GRP_UNDERWATER = 3,
  GRP_NAVIGATION = 4,
  GRP_BASIC = 5,
  GRP_CUSTOM = 6,
} LAYER_TOKENS;

// 'JL00' + n for n below 28.
FOURCHARID T_CHART_LAYER_fcidLayerGroup(U32 n);
// Subscribes the mailbox to a change of every layer-group item.
void T_CHART_LAYER_vRegisterForDatabaseItems(MBOX mailbox);
// One 'JLnn' item changed: its bit of 'SLAY' follows it.
void T_CHART_LAYER_vProcessLayerChange(FOURCHARID id, U8 u8Value);
// Registers (TRUE) or removes the "Custom Chart Layers" sub-menu.
void T_CHART_LAYER_vSetupCustomChartLayerMenu(BOOLEAN bCustom);
// Whether the custom set (and its menu) applies to the chart source: not
// while a lake-chart card brings its own controls.
BOOLEAN T_CHART_LAYER_bIsCustomNeeded(void);

// Builds the output lists for a set / for the declutter set.
void T_CHART_LAYERS_vSetupLayers(LAYER_TOKENS eLayerToken);
void T_CHART_LAYERS_vSetupChartDeclutterLayer(void);
// The null-terminated one-element arrays of the group list (group numbers,
// filled with 0xFF) and the layer list (layer codes, filled with 0).
U8 **T_CHART_LAYERS_pu8GetGroupListPointer(void);
U8 **T_CHART_LAYERS_pu8GetLayerListPointer(void);

// Starts a declutter (the accepted-key click in any case) / ends it at once
// on a zoom.
void T_CHART_vChartDeclutter(void);
void T_CHART_vChartDeclutterHandleZoom(void);
