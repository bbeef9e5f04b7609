// The paddle-wheel speed sensor (see h_speed.h).
#include "devices/h_speed.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "database/h_database.h"
#include "LSVC/l_path.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "database/u_convert.h"

namespace {
int s_nHandle = -1;
U32 count = 0;
bool state = false;  // a first count was read
BOOLEAN firstAccess = TRUE;
U32 s_tReference = 0;  // the elapsed-time reference
U32 ticks = 0;
U32 pulses = 0;
BOOLEAN s_bFound = FALSE;

// Knots per 10 pulses per second, by pulse-frequency band.
constexpr float SpeedConvFactor[11] = {2.2063894f, 2.0027227f, 1.7651114f, 1.6293337f, 1.700742f, 1.8330004f,
                                       1.8669449f, 1.8669449f, 1.9008893f, 1.9348012f, 1.9188033f};
constexpr float PLAUSIBLE_MPS = 50.0f;
}  // namespace

void DD_SPEED_vInit(void) {
  if (s_nHandle >= 0) return;
  s_nHandle = open(L_PATH_Board("/dev/pwheel0").c_str(), O_RDONLY | O_CLOEXEC);
  // A unit without its speed wheel still runs: it just has no water speed.
  if (s_nHandle < 0) log_me("DD_SPEED_vInit open? %s: no speed wheel", strerror(errno));
}

U32 DD_SPEED_u32GetPulses(void) {
  if (s_nHandle < 0) return 0;
  U8 raw[4];
  // The count is read from the start every time (a regular file on a PC).
  ssize_t got = pread(s_nHandle, raw, sizeof raw, 0);
  if (got != static_cast<ssize_t>(sizeof raw)) return 0;
  U32 now;
  std::memcpy(&now, raw, sizeof now);
  const U32 delta = state ? now - count : 0;  // unsigned: the counter may wrap
  count = now;
  state = true;
  return delta;
}

void H_SPEED_vInit(void) { DD_SPEED_vInit(); }

float H_SPEED_fCalculateSpeed(U32 u32Pulses, U32 u32Ticks) {
  const float f = static_cast<float>(u32Pulses) / (static_cast<float>(u32Ticks) * 0.001f);
  // Banded before any conversion to an integer: a count read from a damaged
  // device file may be far beyond what an int holds.
  int band = f >= 111.0f ? 10 : f < 1.0f ? 0 : (static_cast<int>(f) - 1) / 10;
  if (band > 10) band = 10;
  const float knots = f * SpeedConvFactor[band] * 0.1f;
  return static_cast<float>(dConvertToInternal(knots, D_SPEED, U_KNOTS));
}

BOOLEAN H_SPEED_bGetSpeed(float *pfData) {
  if (s_nHandle < 0) return FALSE;  // no wheel, no speed
  if (firstAccess) {
    L_TIMER_GetElapsed(&s_tReference);
    firstAccess = FALSE;
    DD_SPEED_u32GetPulses();
    return s_bFound;
  }
  ticks = L_TIMER_GetElapsed(&s_tReference);
  pulses = DD_SPEED_u32GetPulses();
  if (ticks == 0) return FALSE;
  if (pulses == 0) {
    if (pfData != nullptr) *pfData = 0.0f;
    return s_bFound;
  }
  const float speed = H_SPEED_fCalculateSpeed(pulses, ticks);
  if (pfData != nullptr) *pfData = speed;
  s_bFound = speed <= PLAUSIBLE_MPS ? TRUE : FALSE;
  return s_bFound;
}

void H_SPEED_vResetForTest(void) {
  if (s_nHandle >= 0) close(s_nHandle);
  s_nHandle = -1;
  count = 0;
  state = false;
  firstAccess = TRUE;
  s_tReference = 0;
  s_bFound = FALSE;
}
