// A day's graph (100 points) and the day's extremes of a 37-constituent
// station in the library's fixed point, beside the same in double precision
// with one cos call per constituent and point; one harmonic sum beside 37
// cos calls; the same station's sums as a reversing current's graph and
// events; and 1,000 sunrise searches beside PyEphem's searches and the
// closed-form sunrise equation for the same days.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "TC_current.h"
#include "TIDELIB/tc_tides.h"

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
  // The sum as a current's speed (thousandths of a knot about the datum).
  double Speed(double t) const { return Height(t) - 2000 - 100; }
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

// The station's sums as a reversing current about -0.1 knot.
primary_current CurrentOf(const Fixture &f) {
  primary_current c{f.station, 313 * 60, 127 * 60, FALSE};
  c.station.datum = -100;
  return c;
}

void BM_FixedDayCurrentGraph(benchmark::State &state) {
  const Fixture &f = TheFixture();
  const primary_current current = CurrentOf(f);
  SINT values[100];
  for (auto _ : state) {
    compute_primary_current_array(&current, kDay, 900, 100, values);
    benchmark::DoNotOptimize(values);
  }
}
BENCHMARK(BM_FixedDayCurrentGraph);

void BM_DoubleDayCurrentGraph(benchmark::State &state) {
  const Fixture &f = TheFixture();
  double values[100];
  for (auto _ : state) {
    for (int k = 0; k < 100; ++k) values[k] = f.Speed(kDay + 900.0 * k);
    benchmark::DoNotOptimize(values);
  }
}
BENCHMARK(BM_DoubleDayCurrentGraph);

void BM_FixedDayCurrentEvents(benchmark::State &state) {
  const Fixture &f = TheFixture();
  const primary_current current = CurrentOf(f);
  static fixed ratios[512];
  for (auto _ : state) {
    U32 t = kDay - 900;
    for (int k = 0; k < 11; ++k) {
      tide_event ev;
      next_primary_current(&ev, &current, t, ratios);
      benchmark::DoNotOptimize(compute_primary_current(&current, ev.time));
      t = ev.time + TC_CURRENT_STEP;
    }
  }
}
BENCHMARK(BM_FixedDayCurrentEvents);

// The same events in double precision: hourly steps on the speed and its
// slope, then bisection to a minute on whichever changed sign.
void BM_DoubleDayCurrentEvents(benchmark::State &state) {
  const Fixture &f = TheFixture();
  for (auto _ : state) {
    double t = kDay - 900.0;
    for (int k = 0; k < 11; ++k) {
      const double v0 = f.Speed(t), g0 = f.Slope(t);
      double s = t + 3600;
      while ((f.Speed(s) > 0) == (v0 > 0) && (f.Slope(s) > 0) == (g0 > 0)) s += 3600;
      const bool slack = (f.Speed(s) > 0) != (v0 > 0);
      double lo = s - 3600, hi = s;
      while (hi - lo > 60) {
        const double m = (lo + hi) / 2;
        const bool same = slack ? (f.Speed(m) > 0) == (v0 > 0) : (f.Slope(m) > 0) == (g0 > 0);
        (same ? lo : hi) = m;
      }
      benchmark::DoNotOptimize(f.Speed(lo));
      t = lo + 3600;
    }
  }
}
BENCHMARK(BM_DoubleDayCurrentEvents);

// Seattle, a thousand days from 2026-01-01.
constexpr double kLat = 47.6026, kLon = -122.3393;

UT_DATE DateOf(int day) {
  const SLONG t = 1767225600 + day * 86400;
  UT_DATE d = 0;
  UT_TIME tm = 0;
  ut_time2date(t, &d, &tm, 0);
  return d;
}

void BM_SunriseSearches(benchmark::State &state) {
  std::vector<UT_DATE> dates;
  for (int k = 0; k < 1000; ++k) dates.push_back(DateOf(k));
  for (auto _ : state) {
    for (UT_DATE d : dates) {
      UT_TIME rise = 0, set = 0;
      benchmark::DoNotOptimize(tc_GetSunriseSunset(-25200, d, kLat, kLon, &rise, &set));
      benchmark::DoNotOptimize(rise);
    }
  }
}
BENCHMARK(BM_SunriseSearches)->Unit(benchmark::kMillisecond);

// The closed-form sunrise equation (declination and equation of time of the
// day's noon, no iteration) for the same thousand days.
void BM_SunriseEquation(benchmark::State &state) {
  for (auto _ : state) {
    for (int k = 0; k < 1000; ++k) {
      const double n = 9496.0 + k;  // days since 2000-01-01 12:00
      const double m = std::fmod(357.5291 + 0.98560028 * n, 360.0) * M_PI / 180;
      const double c = 1.9148 * std::sin(m) + 0.02 * std::sin(2 * m) + 0.0003 * std::sin(3 * m);
      const double lambda = std::fmod(m * 180 / M_PI + c + 180 + 102.9372, 360.0) * M_PI / 180;
      const double transit = 2451545.0 + n - kLon / 360 + 0.0053 * std::sin(m) - 0.0069 * std::sin(2 * lambda);
      const double dec = std::asin(std::sin(lambda) * std::sin(23.44 * M_PI / 180));
      const double lat = kLat * M_PI / 180;
      const double w = std::acos((std::sin(-0.83 * M_PI / 180) - std::sin(lat) * std::sin(dec)) /
                                 (std::cos(lat) * std::cos(dec)));
      benchmark::DoNotOptimize(transit - w / (2 * M_PI));
    }
  }
}
BENCHMARK(BM_SunriseEquation)->Unit(benchmark::kMillisecond);

// The same thousand days' sunrises and sunsets searched by PyEphem (Debian's
// python3-ephem), timed by the interpreter itself round its loop only, so
// that its start-up is not counted.
void BM_SunriseSearchesEphem(benchmark::State &state) {
  static const char kScript[] =
      "/usr/bin/python3 -c '"
      "import ephem, time\n"
      "o = ephem.Observer(); o.lat = \"47.6026\"; o.lon = \"-122.3393\"; sun = ephem.Sun()\n"
      "t = time.perf_counter()\n"
      "for k in range(1000):\n"
      "    o.date = ephem.Date(\"2026/1/1 07:00\") + k\n"
      "    o.next_rising(sun); o.next_setting(sun)\n"
      "print(time.perf_counter() - t)' 2>/dev/null";
  for (auto _ : state) {
    FILE *p = popen(kScript, "r");
    double seconds = -1;
    if (p != nullptr) {
      if (std::fscanf(p, "%lf", &seconds) != 1) seconds = -1;
      pclose(p);
    }
    if (seconds < 0) {
      state.SkipWithError("python3-ephem is not installed");
      break;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_SunriseSearchesEphem)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
