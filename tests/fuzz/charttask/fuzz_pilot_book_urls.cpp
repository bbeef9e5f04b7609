// The pilot-book viewer's own reading of URLs from page links and requests:
// the page number between the last '/' and the last '.', a request's
// lower-cased ".pbp" copy (refused at 512 characters) and a URL made of
// parts, over any text the input makes.
#include <cstdint>
#include <string>

#include "chart/t_html.h"
#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "t_html_private.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool bStoreReady = [] {
    H_DATABASE_vInit();
    return true;
  }();
  (void)bStoreReady;
  const std::string text(reinterpret_cast<const char *>(data), size);
  const std::string url = text.c_str();  // up to the first zero byte
  (void)T_HTML_s32PageNumber(url.c_str());
  // Without the viewer's mailbox the copy is made and freed again.
  T_HTML_vLoadURL(0, url.c_str(), HTML_DEVICE_MMC0, url.c_str(), TRUE);
  const size_t half = url.size() / 2;
  const std::string host = url.substr(0, half), path = url.substr(half);
  if (char *p = T_HTML_psMakeURL("file", host.c_str(), HTML_DEVICE_MMC1, path.c_str())) {
    (void)T_HTML_s32PageNumber(p);
    H_MEMORY_vFree(p);
  }
  return 0;
}
