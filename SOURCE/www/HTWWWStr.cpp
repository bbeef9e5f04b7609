// URL parsing and the conversion between "file" URLs and local paths.
//
// A URL reads access ":" "//" host path "#" anchor, each part optional; the
// path keeps its parameters (";", "?"). Parts missing from a name are taken
// from its related (base) URL the way a browser resolves a link.
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "www/htwww.h"
#include "www_private.h"

namespace {

struct UrlParts {
  std::string_view access;
  std::string_view host;
  std::string_view path;
  std::string_view anchor;
  bool hasAccess = false;
  bool hasHost = false;
  bool hasAnchor = false;
};

bool isSchemeStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isSchemeChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

// Length of the access scheme before its ':' (0 when the text has none).
size_t schemeLength(std::string_view s) {
  if (s.empty() || !isSchemeStart(s[0])) return 0;
  size_t i = 1;
  while (i < s.size() && isSchemeChar(s[i])) ++i;
  return (i < s.size() && s[i] == ':') ? i : 0;
}

UrlParts split(std::string_view s) {
  UrlParts p;
  size_t hash = s.find('#');
  if (hash != std::string_view::npos) {
    p.anchor = s.substr(hash + 1);
    p.hasAnchor = true;
    s = s.substr(0, hash);
  }
  if (size_t n = schemeLength(s)) {
    p.access = s.substr(0, n);
    p.hasAccess = true;
    s = s.substr(n + 1);
  }
  if (s.size() >= 2 && s[0] == '/' && s[1] == '/') {
    s = s.substr(2);
    size_t slash = s.find('/');
    p.host = s.substr(0, slash);
    p.hasHost = true;
    s = slash == std::string_view::npos ? std::string_view() : s.substr(slash);
  }
  p.path = s;
  return p;
}

bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string parse(const char *aName, const char *relatedName, int wanted) {
  UrlParts given = split(aName);
  UrlParts related = relatedName != nullptr ? split(relatedName) : UrlParts();
  std::string out;

  std::string_view access = given.hasAccess ? given.access : related.access;
  bool hasAccess = given.hasAccess || related.hasAccess;
  // The related URL's host and path apply only to a name of the same access.
  bool sameAccess = !given.hasAccess || (related.hasAccess && equalNoCase(given.access, related.access));

  if ((wanted & PARSE_ACCESS) && hasAccess) {
    out.append(access);
    if (wanted & PARSE_PUNCTUATION) out += ':';
  }

  std::string_view host;
  bool hasHost = false;
  if (given.hasHost) {
    host = given.host;
    hasHost = true;
  } else if (sameAccess && related.hasHost) {
    host = related.host;
    hasHost = true;
  }
  if ((wanted & PARSE_HOST) && hasHost) {
    if (wanted & PARSE_PUNCTUATION) out += "//";
    out.append(host);
  }

  if (wanted & PARSE_PATH) {
    if (given.hasHost || (!given.path.empty() && given.path[0] == '/')) {
      out.append(given.path);
    } else if (sameAccess && !given.path.empty()) {
      // A relative path replaces the related path's last segment.
      std::string_view base = related.path;
      size_t slash = base.rfind('/');
      if (slash != std::string_view::npos) {
        out.append(base.substr(0, slash + 1));
      } else if (related.hasHost) {
        out += '/';
      }
      out.append(given.path);
    } else if (sameAccess && given.path.empty()) {
      out.append(related.path);
    } else {
      out.append(given.path);
    }
  }

  if ((wanted & PARSE_ANCHOR) && given.hasAnchor) {
    if (wanted & PARSE_PUNCTUATION) out += '#';
    out.append(given.anchor);
  }
  return out;
}

}  // namespace

char *HTParse(const char *aName, const char *relatedName, int wanted) {
  if (aName == nullptr) return nullptr;
  std::string result = parse(aName, relatedName, wanted);
  return HTStrDup(result.c_str());
}

BOOL_WWW HTURL_isAbsolute(const char *url) {
  if (url == nullptr) return NO;
  return schemeLength(url) != 0 ? YES : NO;
}

// In place: the simplified path is never longer than the original.
char *HTSimplify(char **filename) {
  if (filename == nullptr || *filename == nullptr) return nullptr;
  char *s = *filename;
  std::string_view all(s);
  // Leave the access and host alone, and whatever follows the path.
  size_t start = 0;
  if (size_t n = schemeLength(all)) {
    start = n + 1;
    if (all.substr(start, 2) == "//") {
      size_t slash = all.find('/', start + 2);
      start = slash == std::string_view::npos ? all.size() : slash;
    }
  }
  size_t stop = all.find_first_of("?#", start);
  if (stop == std::string_view::npos) stop = all.size();
  std::string_view path = all.substr(start, stop - start);
  if (path.empty()) return s;

  // Segments between slashes; the leading empty ones keep a path's "//".
  std::vector<std::string_view> segs;
  size_t pos = 0;
  while (true) {
    size_t slash = path.find('/', pos);
    segs.push_back(path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos));
    if (slash == std::string_view::npos) break;
    pos = slash + 1;
  }
  std::vector<std::string_view> kept;
  bool trailingSlash = false;
  for (size_t i = 0; i < segs.size(); ++i) {
    std::string_view seg = segs[i];
    bool last = i + 1 == segs.size();
    if (seg == ".") {
      if (last) trailingSlash = true;
      continue;
    }
    if (seg == "..") {
      if (!kept.empty() && !kept.back().empty() && kept.back() != "..") {
        kept.pop_back();
        if (last) trailingSlash = true;
        continue;
      }
      // Nothing left to climb out of: an absolute path stays at its root.
      if (!kept.empty() && kept.back().empty()) {
        if (last) trailingSlash = true;
        continue;
      }
    }
    kept.push_back(seg);
  }
  std::string out;
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out += '/';
    out.append(kept[i]);
  }
  if (trailingSlash && (out.empty() || out.back() != '/')) out += '/';
  if (out.size() > path.size()) return s;  // cannot happen; keep the text intact
  std::string tail(all.substr(stop));
  std::memcpy(s + start, out.data(), out.size());
  std::memcpy(s + start + out.size(), tail.c_str(), tail.size() + 1);
  return s;
}

char *HTWWWToLocal(const char *url, const char *base, HTUserProfile *up) {
  if (url == nullptr) return nullptr;
  std::string access = parse(url, base, PARSE_ACCESS);
  if (!equalNoCase(access, "file") && !equalNoCase(access, "cache")) return nullptr;
  std::string host = parse(url, base, PARSE_HOST);
  const char *own = HTUserProfile_hostName(up);
  bool local = host.empty() || equalNoCase(host, "localhost") || (own != nullptr && equalNoCase(host, own));
  if (!local) return nullptr;

  char *path = HTStrDup(parse(url, base, PARSE_PATH | PARSE_PUNCTUATION).c_str());
  HTSimplify(&path);
  // Parameters are no part of the file name.
  if (char *semi = std::strchr(path, ';')) {
    *semi = '\0';
  } else if (char *query = std::strchr(path, '?')) {
    *query = '\0';
  }
  std::string result;
  if (std::strncmp(path, "//mnt/mmc", 9) == 0) {
    // The stored page URLs carry four slashes: their path starts with two.
    result = path + 1;
  } else {
    if (!host.empty() && !equalNoCase(host, "localhost")) result = "//" + host;
    result += path;
  }
  HTMemory_free(path);
  return HTStrDup(result.c_str());
}

char *HTLocalToWWW(const char *local, const char *access) {
  if (local == nullptr) return nullptr;
  std::string result = access != nullptr ? access : "file";
  result += ":///";
  result += local;
  return HTStrDup(result.c_str());
}
