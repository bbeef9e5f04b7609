// The web library while it is not built: only what the pilot-book viewer
// calls, for "file" URLs on this host. Texts come from the program allocator.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/h_memory.h"
#include "www/htwww.h"

namespace {

// The copy belongs to the caller, who gives it back through HTMemory_free, the counterpart of this
// allocator.
char *pcNew(const std::string &s) {
  auto *p = static_cast<char *>(H_MEMORY_pvMalloc(static_cast<U32>(s.size() + 1)));
  std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

// "." and ".." segments of a path resolved; leading slashes kept as they are.
std::string sSimplified(const std::string &path) {
  // The leading slashes are set aside because HTWWWToLocal tests for a path starting with two.
  // "/a/./b/../c" gives the parts "a" and "c" and so "/a/c"; a ".." with nothing before it is
  // dropped.
  size_t lead = 0;
  while (lead < path.size() && path[lead] == '/') ++lead;
  const std::string rest = path.substr(lead);
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = rest.find('/', start);
    const bool last = end == std::string::npos;
    const std::string seg = rest.substr(start, last ? std::string::npos : end - start);
    if (seg == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (seg != "." && !(seg.empty() && !last)) {
      // An empty segment is kept just at the end, which preserves a closing slash; "a//b" in the
      // middle shrinks to "a/b".
      parts.push_back(seg);
    }
    if (last) break;
    start = end + 1;
  }
  std::string result = path.substr(0, lead);
  for (size_t i = 0; i < parts.size(); ++i) result += (i != 0 ? "/" : "") + parts[i];
  return result;
}

}  // namespace

void HTMemory_free(void *p) {
  if (p != nullptr) H_MEMORY_vFree(p);
}

BOOL_WWW HTURL_isAbsolute(const char *url) {
  if (url == nullptr || !std::isalpha(static_cast<unsigned char>(url[0]))) return NO;
  for (const char *c = url; *c != '\0'; ++c) {
    if (*c == ':') return YES;
    if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '+' && *c != '-' && *c != '.') return NO;
  }
  return NO;
}

char *HTWWWToLocal(const char *url, const char *base, HTUserProfile *) {
  if (url == nullptr) return nullptr;
  std::string s = url;
  if (!HTURL_isAbsolute(url)) {
    if (base == nullptr) return nullptr;
    std::string b = base;
    // Cut before the search for the last slash, as a slash in the base's parameters or anchor
    // would give the wrong folder.
    const size_t cut = b.find_first_of("#?;");
    if (cut != std::string::npos) b.resize(cut);
    // A relative name follows the base's last slash; one starting with "/" keeps nothing of the
    // base but its access and colon.
    s = s.empty() || s[0] != '/' ? b.substr(0, b.rfind('/') + 1) + s : b.substr(0, b.find(':') + 1) + s;
  }
  const size_t colon = s.find(':');
  std::string access = s.substr(0, colon);
  for (char &c : access) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (access != "file") return nullptr;
  std::string rest = s.substr(colon + 1);
  if (rest.compare(0, 2, "//") == 0) {
    const size_t slash = rest.find('/', 2);
    const std::string host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
    if (!host.empty() && host != "localhost") return nullptr;
    rest = slash == std::string::npos ? "" : rest.substr(slash);
  }
  // Done before simplifying, so dots and slashes in the parameters are not resolved as path
  // segments.
  const size_t cut = rest.find_first_of("#;?");
  if (cut != std::string::npos) rest.resize(cut);
  rest = sSimplified(rest);
  if (rest.compare(0, 9, "//mnt/mmc") == 0) rest.erase(0, 1);
  return pcNew(rest);
}

char *HTLocalToWWW(const char *local, const char *access) {
  if (local == nullptr || access == nullptr) return nullptr;
  return pcNew(std::string(access) + ":///" + local);
}
