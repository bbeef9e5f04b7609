// A day's graph (100 points) and the day's extremes of a 37-constituent
// station in the library's fixed point, beside the same in double precision
// with one cos call per constituent and point; and one harmonic sum beside
// 37 cos calls.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "TC_NOAA.h"

namespace {

struct Fixture {
  std::vector<tide_component> components;
  harmonic_station station{};
  // Double precision: speed (radians per second), amplitude x node factor, phase (radians).
  std::vector<double> speed, amplitude, phase;
  Fixture() {
    for (U16 row = 0; row < 37; ++row) {
      components.push_back({static_cast<fixed>(row * 1771u % 65536u), static_cast<U16>(40 + 900 / (row + 1)), row});
      const constituent &c = constituent_table[row];
      speed.push_back(2 * M_PI * std::ldexp(1.0, c.shift) / c.scaled_period);
      amplitude.push_back(40 + 900 / (row + 1));
      phase.push_back(row * 0.37);
    }
    station.datum = 2000;
    station.count = 37;
    station.components = components.data();
    station.zone_offset = -28800;
  }
  double Height(double t) const {
    double h = station.datum;
    for (size_t k = 0; k < speed.size(); ++k) h += amplitude[k] * std::cos(speed[k] * t + phase[k]);
    return h;
  }
  double Slope(double t) const {
    double s = 0;
    for (size_t k = 0; k < speed.size(); ++k) s -= amplitude[k] * speed[k] * std::sin(speed[k] * t + phase[k]);
    return s;
  }
};

const Fixture &TheFixture() {
  static const Fixture f;
  return f;
}

constexpr U32 kDay = 456000000;  // a day in 2014

void BM_FixedDayGraph(benchmark::State &state) {
  const Fixture &f = TheFixture();
  SINT values[100];
  for (auto _ : state) {
    compute_primary_tide_array(&f.station, kDay, 900, 100, values);
    benchmark::DoNotOptimize(values);
  }
}
BENCHMARK(BM_FixedDayGraph);

void BM_DoubleDayGraph(benchmark::State &state) {
  const Fixture &f = TheFixture();
  double values[100];
  for (auto _ : state) {
    for (int k = 0; k < 100; ++k) values[k] = f.Height(kDay + 900.0 * k);
    benchmark::DoNotOptimize(values);
  }
}
BENCHMARK(BM_DoubleDayGraph);

void BM_FixedDailyTides(benchmark::State &state) {
  const Fixture &f = TheFixture();
  fixed ratios[BP_MAX_CONSTITUENTS];
  for (auto _ : state) {
    U32 t = kDay - 900;
    for (int k = 0; k < 5; ++k) {
      tide_event ev;
      next_primary_tide(&ev, &f.station, t, ratios);
      benchmark::DoNotOptimize(compute_primary_tide(&f.station, ev.time));
      t = ev.time + TC_TIDE_STEP;
    }
  }
}
BENCHMARK(BM_FixedDailyTides);

// The same search in double precision: 3-hour steps on the slope, then
// bisection to a minute.
void BM_DoubleDailyTides(benchmark::State &state) {
  const Fixture &f = TheFixture();
  for (auto _ : state) {
    double t = kDay - 900.0;
    for (int k = 0; k < 5; ++k) {
      double g = f.Slope(t), s = t + 10800;
      double o = f.Slope(s);
      while ((g > 0) == (o > 0)) {
        t = s;
        g = o;
        s += 10800;
        o = f.Slope(s);
      }
      double lo = t, hi = s;
      while (hi - lo > 60) {
        const double m = (lo + hi) / 2;
        if ((f.Slope(m) > 0) == (g > 0)) {
          lo = m;
        } else {
          hi = m;
        }
      }
      benchmark::DoNotOptimize(f.Height(lo));
      t = lo + 10800;
    }
  }
}
BENCHMARK(BM_DoubleDailyTides);

void BM_SumComponents37(benchmark::State &state) {
  const Fixture &f = TheFixture();
  global_tide_data data;
  compute_global_tide_data(data, kDay);
  tide_term terms[37];
  set_tide_data(&f.station, data, terms);
  U32 t = kDay;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sum_components(&f.station, terms, t));
    t += 900;
  }
}
BENCHMARK(BM_SumComponents37);

void BM_Cos37(benchmark::State &state) {
  const Fixture &f = TheFixture();
  double t = kDay;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.Height(t));
    t += 900;
  }
}
BENCHMARK(BM_Cos37);

}  // namespace

BENCHMARK_MAIN();
