// Any text as a service URL, an attribute list or a search filter: the
// parsers stay within it, and what they give back is part of it.
#include <cstdlib>
#include <cstring>
#include <string>

#include "network/slp.h"
#include "network/slp_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  const std::string c = text.c_str();  // as the C calls see it
  switch (data[0] % 3) {
    case 0: {
      SLPSrvURL *u = nullptr;
      if (SLPParseSrvURL(c.c_str(), &u) == SLP_OK) {
        if (c.find(u->s_pcSrvType) != 0 || c.find(u->s_pcHost) == std::string::npos || u->s_iPort < 0 ||
            u->s_iPort > 65535) {
          std::abort();
        }
        SLPFree(u);
      } else if (u != nullptr) {
        std::abort();
      }
      break;
    }
    case 1: {
      const size_t half = c.size() / 2;
      char *v = nullptr;
      if (SLPParseAttrs(c.c_str(), c.substr(half).c_str(), &v) == SLP_OK) {
        if (c.find(v) == std::string::npos) std::abort();
        SLPFree(v);
      }
      break;
    }
    default: {
      std::vector<SLP_ATTRIBUTE> attrs;
      SLP_WIRE_bParseAttributes("(service=gpsStream),(instance=base),(port=50560),(unitname=A B),flag", &attrs);
      bool parsed = true;
      SLP_WIRE_bFilterMatches(c, attrs, &parsed);
      std::vector<SLP_ATTRIBUTE> mine;
      if (SLP_WIRE_bParseAttributes(c, &mine)) {
        for (const SLP_ATTRIBUTE &a : mine) {
          if (a.tag.empty() || c.find(a.raw) == std::string::npos) std::abort();
        }
        SLP_WIRE_bFilterMatches("(&(instance=base)(|(port>=1)(!(flag=*))))", mine, &parsed);
      }
    }
  }
  return 0;
}
