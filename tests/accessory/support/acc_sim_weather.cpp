// The simulated satellite weather receiver (see acc_sim_weather.h).
#include "acc_sim_weather.h"

namespace {

constexpr U8 kAddress = 5;
constexpr size_t kRegisters = 8192 + 64 * 32;
constexpr size_t kCities = 256, kCityRecords = 156, kCityRegisters = 14;

}  // namespace

void AddWeatherReceiver(AccessorySim &sim, const WeatherReceiverSetup &setup) {
  sim.AddAccessory(kAddress, 0x0105, "QX WB3");
  std::vector<U16> &r = sim.banks[kAddress];
  r[2] = setup.version;
  r.resize(kRegisters, 0);
  r[32] = setup.attention;
  SetWeatherStatus(sim, setup.connection, setup.alert, setup.dataAge);
  for (size_t i = 0; i < kCityRecords; ++i) {
    // Bytes 0-2 the position (here 45 N 87 W), byte 3 the place id, byte 4 the day.
    const size_t at = kCities + kCityRegisters * i;
    r[at] = static_cast<U16>((93 << 8) | 0);
    r[at + 1] = static_cast<U16>((28 << 8) | static_cast<U8>(i));
    r[at + 2] = static_cast<U16>(setup.cityValidDay << 8);
  }
  for (size_t reg = 8192; reg < kRegisters; reg += 2) {
    r[reg] = setup.currentWord;
    r[reg + 1] = setup.advisoryWord;
  }
}

void SetWeatherStatus(AccessorySim &sim, U16 connection, U16 alert, U16 dataAge) {
  std::vector<U16> &r = sim.banks[kAddress];
  r[33] = connection;
  r[34] = 50;  // signal strength
  r[36] = alert;
  r[37] = dataAge;
}
