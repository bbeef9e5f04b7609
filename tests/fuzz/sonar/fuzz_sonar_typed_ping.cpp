// Any typed ping (0x180002) from any sender, as the message layer would decode
// it, while this unit's 2-D and imaging sources are registering with, or
// connected to, a server: a ping is shown only with its samples inside a
// descriptor, and every descriptor comes back to the pool.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_reader.h"
#include "fuzz_share_support.h"

namespace {
constexpr U32 SERVER = 0x0902A8C0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_share::Start();
  READER r{data, size};
  const U8 setup = r.get<U8>();
  GMSG_ADDRESS server;
  GMSG_vMakeSocketAddress(&server, SERVER, SONAR_SERVICE_PORT);
  for (U16 n : {SONAR_SOURCE_2D, SONAR_SOURCE_FV}) {
    U_PING_vSetServerAddress(server, n);
    U_PING_vSetNetworkClientState(setup & (1u << n) ? NETWORK_CLIENT_STATE_CONNECTED : NETWORK_CLIENT_STATE_REGISTER,
                                  n);
  }
  U_PING_vSetSystemState(setup & 0x10 ? STATE_PLAYBACK : STATE_NORMAL_RUN);
  fuzz_share::g_bSendsSucceed = (setup & 0x20) != 0;
  const U32 from = setup & 0x40 ? SERVER : r.get<U32>();
  // Mostly a body that decodes: version 1 and a sample count the bytes can
  // hold (now and then any count), samples and the fields behind them.
  std::vector<uint8_t> body;
  if (setup & 0x80) {
    body.assign(r.p, r.p + r.n);
  } else {
    U32 head = r.get<U32>();
    if ((head & 0x100) == 0) head = (head & ~0xFFu) | ((head & 0xFF) % 5);  // mostly a beam of 0-4
    const U32 want = r.get<U32>();
    const U32 tail = 47;  // the wire bytes of the fields behind the samples, less the location's version
    const U32 count = (want & 1u) ? want : static_cast<U32>(r.n > tail ? (want >> 1) % (r.n - tail + 1) : 0);
    auto put = [&body](U32 word) {
      for (int i = 0; i < 4; ++i) body.push_back(static_cast<uint8_t>(word >> (8 * i)));
    };
    put(1u);
    put(head);
    put(count);
    // The samples and the fields up to the location, whose structure has a version word of its own.
    const size_t upTo = static_cast<size_t>(count) + 9 <= r.n ? static_cast<size_t>(count) + 9 : r.n;
    body.insert(body.end(), r.p, r.p + upTo);
    put((head & 0x200) == 0 ? 1u : want);
    body.insert(body.end(), r.p + upTo, r.p + r.n);
  }
  const S32 before = L_QUEUE_Inquire(Q_PING);
  fuzz_share::Deliver(&DT_PING_DESCRIPTOR, T_N_PING_bHandleDataRecieve, from, body.data(), body.size());
  fuzz_share::Drain();
  if (L_QUEUE_Inquire(Q_PING) != before) std::abort();
  return 0;
}
