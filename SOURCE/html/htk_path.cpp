// File paths and the "FILE:///" URLs the web library reads. Every result goes
// into the caller's buffer of the given size; one that does not fit is refused.
#include <cstring>
#include <string>
#include <strings.h>

#include "html/htk.h"

namespace {
constexpr char kScheme[] = "FILE:";
constexpr size_t kSchemeLen = sizeof(kScheme) - 1;

// The terminator needs a byte too, so a text of exactly size characters is refused: "abc" needs a
// size of 4. On refusal the buffer becomes an empty string, unless size is 0 and there is no byte
// to write.
ERRORCODE put(const std::string &s, char *out, size_t size) {
  if (s.size() >= size) {
    if (size > 0) out[0] = '\0';
    return HTK_ERR_RANGE;
  }
  std::memcpy(out, s.c_str(), s.size() + 1);
  return HTK_OK;
}

std::string withProtocol(const char *path) {
  if (strncasecmp(path, kScheme, kSchemeLen) == 0) return path;
  return std::string("FILE:///") + path;
}

std::string withoutProtocol(const char *url) {
  size_t n = std::strlen(url);
  size_t i = n < kSchemeLen ? n : kSchemeLen;
  while (url[i] == '/') ++i;
  return url + i;
}

std::string replaced(std::string s, char from, char to) {
  for (char &c : s) {
    if (c == from) c = to;
  }
  return s;
}
}  // namespace

ERRORCODE htk_addProtocol(const char *path, char *out, size_t size) {
  if (path == nullptr || out == nullptr) return HTK_ERR_ARGUMENT;
  return put(withProtocol(path), out, size);
}

ERRORCODE htk_convertToLibWWW(const char *path, char *out, size_t size) {
  if (path == nullptr || out == nullptr) return HTK_ERR_ARGUMENT;
  return put(replaced(withProtocol(path), '\\', '/'), out, size);
}

ERRORCODE htk_removeProtocol(const char *url, char *out, size_t size) {
  if (url == nullptr || out == nullptr) return HTK_ERR_ARGUMENT;
  return put(withoutProtocol(url), out, size);
}

ERRORCODE htk_convertToWindows(const char *url, char *out, size_t size) {
  if (url == nullptr || out == nullptr) return HTK_ERR_ARGUMENT;
  return put(replaced(withoutProtocol(url), '/', '\\'), out, size);
}

ERRORCODE htk_getFileName(const char *path, char *out, size_t size) {
  if (path == nullptr || out == nullptr) return HTK_ERR_ARGUMENT;
  const char *name = path;
  // name moves past each separator of either kind: "a\b/c.htm" gives "c.htm", "dir/" gives an
  // empty name, and a path without separators comes back whole.
  for (const char *p = path; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  return put(name, out, size);
}
