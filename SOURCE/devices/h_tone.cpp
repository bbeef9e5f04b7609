// The buzzer "/dev/buzzer0" (else "/dev/buzzer"): a 32-bit frequency in Hz per tone.
#include "devices/h_tone.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "LSVC/l_options.h"
#include "LSVC/l_path.h"

namespace {
int s_nHandle = -1;

int nOpen(const char *pcPath) {
  // Append: a device ignores it, and a file standing in for one keeps every tone.
  return open(L_PATH_Board(pcPath).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
}
}  // namespace

void H_TONE_vInit(void) {}

void H_TONE_vStartTone(float fFrequency) {
  if (opt_notone) return;
  if (s_nHandle < 0) {
    s_nHandle = nOpen("/dev/buzzer0");
    if (s_nHandle <= 0) {
      if (s_nHandle == 0) close(s_nHandle);
      s_nHandle = nOpen("/dev/buzzer");
    }
    if (s_nHandle < 0) return;  // no buzzer: silently skipped, tried again next tone
  }
  // Frequencies are positive and well inside 32 bits; anything else is silence.
  const U32 hz = (fFrequency > 0.0f && fFrequency < 4.0e9f) ? static_cast<U32>(fFrequency) : 0;
  U8 raw[4];
  std::memcpy(raw, &hz, sizeof raw);
  ssize_t ignored = write(s_nHandle, raw, sizeof raw);
  (void)ignored;
}

void H_TONE_vStopTone(void) {
  if (s_nHandle >= 0) close(s_nHandle);
  s_nHandle = -1;
}
