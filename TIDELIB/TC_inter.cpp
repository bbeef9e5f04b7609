// The time-scale layer between the public operations and the engine: local
// clock seconds to engine time and back, millimetres to metres, rising and
// falling point types, and long requests split into batches.
#include "TC_NOAA.h"

namespace {

constexpr S32 SERIES_BATCH = 256;

// Engine time is local time less the station's shift and the 2000 epoch. The arithmetic is
// unsigned and wraps, so a negative shift works too: casting -3600 and subtracting it adds 3600.
// to_local undoes this exactly, and both must be given the same shift.
U32 to_engine(U32 local, S32 shift) { return local - static_cast<U32>(shift) - TC_EPOCH_2000; }
U32 to_local(U32 engine, S32 shift) { return engine + static_cast<U32>(shift) + TC_EPOCH_2000; }

// Fills the records of a series from batches of engine heights; compute
// writes n heights from engine time t into the scratch.
template <class Compute>
void series(U32 start, U32 step, S32 count, TIDE *records, SINT *values, S32 shift, UCHAR firstType,
            Compute compute) {
  // Outlives the batch loop, so the first height of a batch is compared with the last height of
  // the batch before it. The point types therefore show no seam at a batch boundary.
  S32 previous = 0;
  for (S32 done = 0; done < count; done += SERIES_BATCH) {
    const S32 n = count - done < SERIES_BATCH ? count - done : SERIES_BATCH;
    const U32 t = start + static_cast<U32>(done) * step;
    // The same scratch is refilled from its start for every batch, so it needs room for at most
    // SERIES_BATCH heights however long the series is. With a step of 360, the second batch starts
    // 256 * 360 = 92160 seconds after start.
    compute(to_engine(t, shift), n, values);
    for (S32 i = 0; i < n; ++i) {
      TIDE &r = records[done + i];
      r.Time = static_cast<UT_TIMEOFS>(t + static_cast<U32>(i) * step);
      r.Intensity = values[i] * 0.001;
      // A height equal to the previous one counts as falling.
      r.Type = (done + i == 0) ? firstType : static_cast<UCHAR>(values[i] > previous ? TC_RISING : TC_FALLING);
      previous = values[i];
    }
  }
  // The first point has no predecessor and takes its type from the second. A single point keeps
  // firstType, which is why the callers work that out only when count is 1.
  if (count >= 2) records[0].Type = records[1].Type;
}

// The tide is rising when the next extreme is a high water, and falling otherwise.
UCHAR type_before(S32 nextExtremeType) { return nextExtremeType == TC_HIGH_WATER ? TC_RISING : TC_FALLING; }

}  // namespace

ERRORCODE TC_compute_primary_tide_array(const harmonic_station *station, U32 start, U32 step, S32 count,
                                        TIDE *records, SINT *values, fixed *ratios) {
  UCHAR first = TC_FALLING;
  // One point has no neighbour to compare with, so the engine's next extreme after it decides
  // between rising and falling.
  if (count == 1) {
    tide_event ev;
    next_primary_tide(&ev, station, to_engine(start, station->local_shift), ratios);
    first = type_before(ev.type);
  }
  series(start, step, count, records, values, station->local_shift, first,
         [&](U32 t, S32 n, SINT *v) { compute_primary_tide_array(station, t, step, n, v); });
  return TC_OK;
}

ERRORCODE TC_compute_secondary_tide_array(const secondary_tide_station *secondary, U32 start, U32 step, S32 count,
                                          TIDE *records, SINT *values, fixed *ratios) {
  UCHAR first = TC_FALLING;
  if (count == 1) {
    secondary_event ev;
    next_secondary_tides(secondary, to_engine(start, secondary->local_shift), &ev, 1, ratios);
    first = type_before(ev.type);
  }
  series(start, step, count, records, values, secondary->local_shift, first,
         [&](U32 t, S32 n, SINT *v) { compute_secondary_tide_array(secondary, t, step, n, v, ratios); });
  return TC_OK;
}

ERRORCODE TC_next_primary_tides(const harmonic_station *station, U32 start, TIDE *records, S32 count,
                                fixed *ratios) {
  U32 t = to_engine(start, station->local_shift);
  for (S32 i = 0; i < count; ++i) {
    tide_event ev;
    next_primary_tide(&ev, station, t, ratios);
    records[i].Type = static_cast<UCHAR>(ev.type);
    records[i].Time = static_cast<UT_TIMEOFS>(to_local(ev.time, station->local_shift));
    records[i].Intensity = compute_primary_tide(station, ev.time) * 0.001;
    // Each search resumes one step beyond the event just found, so that it moves on to the
    // following extreme.
    t = ev.time + TC_TIDE_STEP;
  }
  return TC_OK;
}

ERRORCODE TC_next_secondary_tides(const secondary_tide_station *secondary, U32 start, TIDE *records, S32 count,
                                  fixed *ratios) {
  // The first callback fetches n events in engine time, the second turns event i into a local-time
  // record in metres.
  tc_event_batches(
      to_engine(start, secondary->local_shift), count, TC_TIDE_STEP,
      [&](U32 t, secondary_event *events, S32 n) { next_secondary_tides(secondary, t, events, n, ratios); },
      [&](S32 i, const secondary_event &e) {
        TIDE &r = records[i];
        r.Type = static_cast<UCHAR>(e.type);
        r.Time = static_cast<UT_TIMEOFS>(to_local(e.time, secondary->local_shift));
        r.Intensity = e.height * 0.001;
      });
  return TC_OK;
}
