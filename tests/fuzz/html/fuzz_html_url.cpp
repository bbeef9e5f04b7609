// Fuzz target: any text as a URL and its base through the URL parser, the
// path simplifier and the conversions between URLs and card paths. Half the
// inputs are spelled in URL pieces (slashes, dots, schemes, parameters).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "html/htk.h"
#include "fuzz_spell.h"
#include "www/htwww.h"

namespace {
const char *const kPieces[] = {
    "/",  "//",    ".",         "..",     "./",  "../",  ":",   "file:", "FILE:///", "file:////",
    "#",  "?",     ";",         "a",      "mnt", "mmc0", "%20", "\\",    "http://h", "localhost",
    "pb", "x.pbp", "index.pbp", "cache:", "",    " ",    "\n",  "~",     "@",        "\x80"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  std::string text =
      (data[0] & 1) ? FuzzSpell(data, size, kPieces) : std::string(reinterpret_cast<const char *>(data), size);
  // Name and base split at the first newline; a NUL ends either early.
  size_t cut = text.find('\n');
  std::string name = text.substr(0, cut);
  std::string base = cut == std::string::npos ? std::string() : text.substr(cut + 1);
  const char *basePtr = (data[0] & 2) ? base.c_str() : nullptr;

  for (int wanted = 0; wanted <= PARSE_ALL; ++wanted) {
    if (char *parsed = HTParse(name.c_str(), basePtr, wanted)) {
      size_t before = std::strlen(parsed);
      HTSimplify(&parsed);
      if (std::strlen(parsed) > before) std::abort();  // simplifying never lengthens
      HTURL_isAbsolute(parsed);
      HTMemory_free(parsed);
    }
  }
  if (char *local = HTWWWToLocal(name.c_str(), basePtr, nullptr)) {
    char *back = HTLocalToWWW(local, "file");
    if (char *again = HTWWWToLocal(back, nullptr, nullptr)) HTMemory_free(again);
    HTMemory_free(back);
    HTMemory_free(local);
  }
  char out[512];
  htk_convertToLibWWW(name.c_str(), out, sizeof(out));
  htk_convertToWindows(name.c_str(), out, sizeof(out));
  htk_getFileName(name.c_str(), out, sizeof(out));
  return 0;
}
