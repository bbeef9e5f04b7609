// Suffix bindings: the content type of a file by its name's suffix. The
// program binds only its page, picture and text suffixes.
#include <cstring>
#include <string>
#include <vector>

#include "www_private.h"

namespace {
// Keeps a table from file name suffix to content type and quality, and looks names up in it.
// Suffixes are stored and searched in lower case, so the match ignores case. Adding a known suffix
// replaces its binding, which keeps suffixes unique. The table must be cleared before the standard
// bindings are added, not after.
struct Binding {
  std::string suffix;
  std::string type;
  std::string encoding;
  std::string transfer;
  std::string language;
  double quality;
};
std::vector<Binding> s_bindings;

// Null gives an empty string, so the optional fields of a binding can be passed as null.
std::string lower(const char *s) {
  std::string out;
  for (; s != nullptr && *s != '\0'; ++s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(*s)));
  return out;
}

// The result points into the vector and holds only until the table changes.
const Binding *find(const std::string &suffix) {
  for (const Binding &b : s_bindings) {
    if (b.suffix == suffix) return &b;
  }
  return nullptr;
}
}  // namespace

BOOL_WWW HTBind_init(void) {
  s_bindings.clear();
  return YES;
}

BOOL_WWW HTBind_deleteAll(void) {
  s_bindings.clear();
  return YES;
}

BOOL_WWW HTBind_add(const char *suffix, const char *representation, const char *encoding, const char *transfer,
                    const char *language, double value) {
  if (suffix == nullptr) return NO;
  // One leading dot is dropped, so ".HTM" and "htm" share a key; the wildcards begin with a star
  // and stay whole.
  std::string key = lower(*suffix == '.' ? suffix + 1 : suffix);
  Binding b{key, lower(representation), lower(encoding), lower(transfer), lower(language), value};
  for (Binding &old : s_bindings) {
    if (old.suffix == key) {
      old = b;
      return YES;
    }
  }
  s_bindings.push_back(b);
  return YES;
}

const char *HTBind_getType(const char *file, double *quality) {
  if (file == nullptr) return nullptr;
  // The path is cut first so that a dot in a directory does not count: "a.b/readme" has no suffix
  // and falls to "*".
  const char *name = std::strrchr(file, '/');
  name = name != nullptr ? name + 1 : file;
  const char *dot = std::strrchr(name, '.');
  // Only the last suffix counts: "page.old.JPG" is looked up as "jpg".
  const Binding *b = dot != nullptr ? find(lower(dot + 1)) : nullptr;
  // Unknown suffixes fall to the wildcards: "*.*" with a suffix, "*" without.
  if (b == nullptr) b = find(dot != nullptr ? "*.*" : "*");
  if (b == nullptr) return nullptr;
  if (quality != nullptr) *quality = b->quality;
  // The text belongs to the binding, so callers must not free it or keep it across a change of the
  // table.
  return b->type.c_str();
}

void HTFileInit(void) {
  HTBind_add("pbp", "text/html", nullptr, "8bit", nullptr, 1.0);
  HTBind_add("htm", "text/html", nullptr, "8bit", nullptr, 1.0);
  HTBind_add("html", "text/html", nullptr, "8bit", nullptr, 1.0);
  HTBind_add("jpe", "image/jpeg", nullptr, "binary", nullptr, 1.0);
  HTBind_add("jpeg", "image/jpeg", nullptr, "binary", nullptr, 1.0);
  HTBind_add("jpg", "image/jpeg", nullptr, "binary", nullptr, 1.0);
  HTBind_add("txt", "text/plain", nullptr, "7bit", nullptr, 0.5);
  // An unknown suffix gets the lower quality, 0.1, against 0.5 for a name with none.
  HTBind_add("*.*", "www/unknown", nullptr, "binary", nullptr, 0.1);
  HTBind_add("*", "www/unknown", nullptr, "7bit", nullptr, 0.5);
}
