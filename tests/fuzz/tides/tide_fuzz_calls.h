// The tide library's calls every tide fuzz target makes on a port table of
// its input: each ends with a status, daily results hold events of the date
// or none, and no series writes past its records.
#pragma once

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "TIDELIB/tc_tides.h"
#include "chart_cell_fuzz.h"

namespace tide_fuzz {

inline void Require(bool ok) {
  if (!ok) std::abort();
}

inline void Day(const DAILY_TIDES &day, ERRORCODE status) {
  if (status != TC_OK) return;
  for (const TIDE &e : day.Tide) {
    Require(e.Type == TC_HIGH_WATER || e.Type == TC_LOW_WATER || e.Type == TC_NO_TIDE);
    if (e.Type != TC_NO_TIDE) Require(e.Time >= 0 && e.Time <= 235959);
  }
}

inline void Currents(const DAILY_CURRENTS &day, ERRORCODE status) {
  if (status != TC_OK) return;
  for (const CURRENT &e : day.Curr) {
    Require(e.Type <= 3 || e.Type == TC_NO_CURRENT);
    if (e.Type != TC_NO_CURRENT) Require(e.Time >= 0 && e.Time <= 235959);
  }
}

// Opens the guide file's port table and runs every call on each port.
inline void RunEveryCall(const std::vector<uint8_t> &file, UT_TIMEOFS localOffset, std::initializer_list<SLONG> ports) {
  chart_fuzz::TheRunner().Run(file, [&](SINT id) {
    static BPTABLE table;  // large: one for the process
    bp_ResetBPTable(&table);
    bp_SetBluePagesStatus(&table, 3, 0);
    if (bp_ReadBPTableAddr(&table, id) != BP_OK) return;
    bp_SetLanguage(&table, 1);
    tc_SetLocalTimeOffset(&table, localOffset);
    for (SLONG port : ports) {
      DAILY_TIDES day{};
      Day(day, tc_DailyTidesByPortCode(&table, port, 140626, &day));
      TIDE series[12];
      std::memset(series, 0x5A, sizeof series);
      tc_GetTidesByPortCode(&table, port, {10200, 120000}, 10, 20, series);
      for (size_t k = 10; k < 12; ++k) Require(series[k].Type == 0x5A);
      TIDE one{};
      tc_GetTideByPortCode(&table, port, {311237, 235959}, &one);
      DAILY_CURRENTS currents{};
      Currents(currents, tc_DailyCurrentsByPortCode(&table, port, 140626, &currents));
      CURRENT flow[12];
      std::memset(flow, 0x5A, sizeof flow);
      tc_GetCurrentsByPortCode(&table, port, {10200, 120000}, 10, 20, flow);
      for (size_t k = 10; k < 12; ++k) Require(flow[k].Type == 0x5A);
      CURRENT single{};
      tc_GetCurrentByPortCode(&table, port, {311237, 235959}, &single);
    }
  });
}

}  // namespace tide_fuzz
