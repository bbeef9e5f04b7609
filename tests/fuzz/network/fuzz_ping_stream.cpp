// Any bytes as a sonar stream message of another unit (its 16-byte group text,
// terminated or not, and its body) through the network sonar client with a
// pool of 21 descriptors: every descriptor comes back (from the pool or from
// sonar processing), nothing is read beyond the message or written beyond a
// sample buffer, and a ping that decodes encodes to an image that decodes the
// same.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "fcid.h"
#include "mbox_id.h"
#include "net_ping_pool.h"
#include "network/t_net_ping_receive.h"
#include "network/u_ping.h"
#include "runtime/h_memory.h"

namespace {

NET_PING_POOL *s_pPool = nullptr;

void s_vSetUp() {
  if (s_pPool != nullptr) return;
  H_DATABASE_vInit();
  s_pPool = new NET_PING_POOL;
  if (!s_pPool->Fill()) std::abort();
  GMSG_ADDRESS a;
  GMSG_vMakeSocketAddress(&a, 0x0200000A, 50688);
  for (U16 t = 0; t < 4; ++t) {
    U_PING_vSetServerAddress(a, t);
    U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_CONNECTED, t);
  }
  U_PING_vSetMSSDeployState(TRUE);
}

std::vector<U8> s_Image(const PING_DESCRIPTOR &d) {
  std::vector<U8> out(PING_IMAGE_HEADER_SIZE + d.u32NumberOfSamples);
  U_PING_vEncodePingImage(&d, out.data());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  s_vSetUp();
  if (size < 18) return 0;
  // Decoding alone, and its round trip.
  {
    std::vector<U8> raw1(SONAR_MAX_SAMPLES), raw2(SONAR_MAX_SAMPLES);
    PING_DESCRIPTOR d1{}, d2{};
    d1.pu8RawSonarData = raw1.data();
    d2.pu8RawSonarData = raw2.data();
    if (U_PING_bDecodePingImage(data + 16, static_cast<U32>(size - 16), &d1)) {
      const std::vector<U8> image = s_Image(d1);
      if (!U_PING_bDecodePingImage(image.data(), static_cast<U32>(image.size()), &d2)) std::abort();
      if (s_Image(d2) != image) std::abort();
    }
  }
  // The whole message through the task: a sample count that fits the body
  // now and then, so that pings get through as well.
  const U32 bodySize = static_cast<U32>(size - 16);
  auto *body = static_cast<unsigned char *>(H_MEMORY_pvMalloc(bodySize));
  std::memcpy(body, data + 16, bodySize);
  if (bodySize >= PING_IMAGE_HEADER_SIZE && (data[0] & 1) != 0) {
    const U32 n = bodySize - PING_IMAGE_HEADER_SIZE;
    std::memcpy(body + 4, &n, 4);
    if ((data[0] & 2) != 0) body[0] = static_cast<U8>(data[2] % 5);  // a beam of the unit
  }
  auto *m = static_cast<MSG_SUDP_IN_RECEIVE *>(H_MEMORY_pvMalloc(sizeof(MSG_SUDP_IN_RECEIVE)));
  std::memset(m, 0, sizeof *m);
  m->header.Cmd = CMD_ID_SUDP_IN_RECEIVE;
  m->cpMessageBody = body;
  m->u32MessageLength = bodySize;
  std::memcpy(m->mcastAddress, data, 16);
  if ((data[1] & 3) == 0) std::memcpy(m->mcastAddress, "239.0.1.2", 10);  // a 2-D stream now and then
  T_NET_PING_RECEIVE_vHandleMessage(&m->header);
  int processed = 0;
  while (RTXCMSG *p = L_MBOX_Receive(M_PROCESS)) {
    PING_DESCRIPTOR *d = reinterpret_cast<PING_MESSAGE *>(p)->pReturnDescriptor;
    if (d->u32NumberOfSamples > SONAR_MAX_SAMPLES || d->Beam > 4) std::abort();
    L_QUEUE_Put(Q_PING, &d);
    H_MEMORY_vDumpMail(p);
    ++processed;
  }
  if (processed > 1 || L_QUEUE_Inquire(Q_PING) != static_cast<S32>(PING_POOL_DESCRIPTORS)) std::abort();
  return 0;
}
