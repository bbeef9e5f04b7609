// What an SLP agent matches: service types and their naming authority,
// scope lists, service URLs, attribute lists and LDAPv3 search filters. Text
// compares are case-insensitive with white space folded; every input may
// come from the network, so nothing here trusts its shape.
#include <cctype>
#include <cstdlib>

#include "network/slp_wire.h"

namespace {

// The cast to unsigned char matters because tolower is undefined for negative values, which plain
// char can give for bytes above 127.
char s_cLower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
bool s_bSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Leading and trailing blanks dropped, inner runs made one blank.
std::string s_Fold(const std::string &s) {
  std::string out;
  bool gap = false;
  for (char c : s) {
    if (s_bSpace(c)) {
      // A gap is only noted once some text has been kept, so leading blanks vanish; a trailing gap
      // is never written because no further character follows it. " a  b " becomes "a b".
      gap = !out.empty();
      continue;
    }
    if (gap) out += ' ';
    gap = false;
    out += c;
  }
  return out;
}

bool s_bStartsNoCase(const std::string &s, const std::string &prefix) {
  // The size test comes first so that a text shorter than the prefix is refused without a compare.
  return s.size() >= prefix.size() && SLP_WIRE_bEqualNoCase(s.substr(0, prefix.size()), prefix);
}

// '*' in the pattern stands for any run of characters.
bool s_bGlob(const std::string &pattern, const std::string &text) {
  // Only the latest '*' is remembered: star is its place in the pattern and mark is the text
  // position where its run currently ends.
  size_t p = 0, t = 0, star = std::string::npos, mark = 0;
  while (t < text.size()) {
    // The '*' is tested before the literal compare, so a '*' in the text cannot use up the
    // wildcard as an ordinary character.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && s_cLower(pattern[p]) == s_cLower(text[t])) {
      ++p;
      ++t;
    } else if (star != std::string::npos) {
      // On a mismatch the last '*' swallows one more character and matching resumes just after it.
      // With "a*c" on "abcbc", the first 'c' matches too early, the next 'b' forces a retry, and
      // the final 'c' completes the match.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool s_bInteger(const std::string &s, long long *v) {
  // At most 18 characters, sign included, so the value fits a long long and strtoll cannot
  // overflow. Longer numbers are compared as text.
  if (s.empty() || s.size() > 18) return false;
  size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  if (i == s.size()) return false;
  for (size_t k = i; k < s.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
  }
  *v = std::strtoll(s.c_str(), nullptr, 10);
  return true;
}

// ---- Search filters ----

constexpr int MAX_FILTER_DEPTH = 32;

// Parses and evaluates the filter in one pass, with no tree built. The methods share the cursor at
// and the flag ok; since false can mean either no match or broken syntax, callers must look at ok
// before using a result. Filter and attributes are held by reference and must outlive the object.
struct FILTER {
  const std::string &f;
  const std::vector<SLP_ATTRIBUTE> &attrs;
  size_t at = 0;
  bool ok = true;

  void blanks() {
    while (at < f.size() && s_bSpace(f[at])) ++at;
  }
  bool expect(char c) {
    blanks();
    if (at < f.size() && f[at] == c) {
      ++at;
      return true;
    }
    ok = false;
    return false;
  }
  // One "( ... )"; false when it does not match (or is broken: ok cleared).
  bool one(int depth) {
    // The depth limit bounds the recursion, so a long run of nested parentheses cannot exhaust the
    // stack.
    if (depth > MAX_FILTER_DEPTH || !expect('(')) {
      ok = false;
      return false;
    }
    blanks();
    if (at >= f.size()) {
      ok = false;
      return false;
    }
    bool result = false;
    const char c = f[at];
    if (c == '&' || c == '|') {
      ++at;
      // The neutral start value for each operator: true for '&', false for '|'.
      result = c == '&';
      int n = 0;
      for (;;) {
        blanks();
        if (at < f.size() && f[at] == ')') break;
        // Each operand is evaluated even when the result is already settled, because parsing it is
        // what moves the cursor past it. At the end of the text one() clears ok, which ends the
        // loop.
        const bool r = one(depth + 1);
        if (!ok) return false;
        result = c == '&' ? (result && r) : (result || r);
        ++n;
      }
      // An operator without operands, as in "(&)", counts as broken syntax.
      if (n == 0) ok = false;
    } else if (c == '!') {
      ++at;
      // A broken operand returns false and would be negated to true here; the ok test below keeps
      // that from getting out.
      result = !one(depth + 1);
    } else {
      result = item();
    }
    if (!ok || !expect(')')) return false;
    return result;
  }
  bool item() {
    const size_t start = at;
    while (at < f.size() && f[at] != '=' && f[at] != '(' && f[at] != ')') ++at;
    // Stopping at a parenthesis or at the end means there was no '=', and stopping at once means
    // there was no tag.
    if (at >= f.size() || f[at] != '=' || at == start) {
      ok = false;
      return false;
    }
    std::string tag = f.substr(start, at - start);
    char op = '=';
    // The scan stopped at '=', so the first character of "~=", "<=" or ">=" is still at the end of
    // the tag. For "(ppm>=12)" the tag text is "ppm>", which splits into op '>' and tag "ppm".
    if (!tag.empty() && (tag.back() == '~' || tag.back() == '<' || tag.back() == '>')) {
      op = tag.back();
      tag.pop_back();
    }
    tag = s_Fold(tag);
    ++at;
    const size_t vstart = at;
    while (at < f.size() && f[at] != ')' && f[at] != '(') ++at;
    if (at >= f.size() || f[at] != ')' || tag.empty()) {
      ok = false;
      return false;
    }
    const std::string value = s_Fold(f.substr(vstart, at - vstart));
    for (const SLP_ATTRIBUTE &a : attrs) {
      if (!SLP_WIRE_bEqualNoCase(a.tag, tag)) continue;
      // A lone '*' tests presence, so it also matches a keyword attribute that has no values for
      // the loop below to visit.
      if (op == '=' && value == "*") return true;
      for (const std::string &v : a.values) {
        // One matching value is enough for a multi-valued attribute, and a later attribute with
        // the same tag is still tried.
        if (compare(op, value, v)) return true;
      }
    }
    return false;
  }
  static bool compare(char op, const std::string &want, const std::string &have) {
    long long a = 0, b = 0;
    // Numeric order applies only if both sides are integers. For "<=9" against a stored 10,
    // numbers give false, whereas as text "10" sorts before "9" and would match.
    const bool numbers = s_bInteger(want, &a) && s_bInteger(have, &b);
    switch (op) {
      case '<':
        return numbers ? b <= a : s_Lower(have) <= s_Lower(want);
      case '>':
        return numbers ? b >= a : s_Lower(have) >= s_Lower(want);
      case '~':
        return SLP_WIRE_bEqualNoCase(have, want);
      default:
        // Equality by number lets "5" match a stored "05". A pattern holding '*' never parses as
        // an integer, so wildcards still reach s_bGlob.
        if (numbers) return a == b;
        return want.find('*') != std::string::npos ? s_bGlob(want, have) : SLP_WIRE_bEqualNoCase(have, want);
    }
  }
  static std::string s_Lower(const std::string &s) {
    std::string out(s);
    for (char &c : out) c = s_cLower(c);
    return out;
  }
};

}  // namespace

bool SLP_WIRE_bEqualNoCase(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (s_cLower(a[i]) != s_cLower(b[i])) return false;
  }
  return true;
}

bool SLP_WIRE_bTypeMatches(const std::string &requested, const std::string &registered) {
  if (requested.empty()) return false;
  if (SLP_WIRE_bEqualNoCase(requested, registered)) return true;
  // The requested type may be a prefix of the registered one, but only up to a ':'.
  // "service:printer" matches "service:printer:lpr" and not "service:printers". The size test must
  // precede the index.
  return registered.size() > requested.size() && registered[requested.size()] == ':' &&
         s_bStartsNoCase(registered, requested);
}

std::string SLP_WIRE_NamingAuthority(const std::string &type) {
  // The 8 is the length of "service:". From "service:printer.foo:lpr" this leaves
  // "printer.foo:lpr", the cut at ':' leaves "printer.foo", and the result is "foo". Without a dot
  // the result is empty.
  std::string t = s_bStartsNoCase(type, "service:") ? type.substr(8) : type;
  t = t.substr(0, t.find(':'));
  const size_t dot = t.find('.');
  return dot == std::string::npos ? std::string() : t.substr(dot + 1);
}

bool SLP_WIRE_bListHas(const std::string &list, const std::string &item) {
  const std::string want = s_Fold(item);
  size_t start = 0;
  for (;;) {
    const size_t comma = list.find(',', start);
    // For the last entry comma is npos; the huge count that results is clamped by substr to the
    // rest of the list. An empty list is read as one empty entry.
    if (SLP_WIRE_bEqualNoCase(s_Fold(list.substr(start, comma - start)), want)) return true;
    if (comma == std::string::npos) return false;
    start = comma + 1;
  }
}

std::string SLP_WIRE_UrlType(const std::string &url) {
  const size_t sep = url.find("://");
  return sep == std::string::npos ? std::string() : url.substr(0, sep);
}

BOOLEAN SLP_WIRE_bParseUrl(const std::string &url, SLP_URL_PARTS *pParts) {
  *pParts = SLP_URL_PARTS{};
  const size_t sep = url.find("://");
  if (sep == std::string::npos || sep == 0) return FALSE;
  pParts->type = url.substr(0, sep);
  const size_t hostStart = sep + 3;
  const size_t slash = url.find('/', hostStart);
  // Without a slash the count is again clamped, so host and port run to the end of the URL.
  const std::string hostPort = url.substr(hostStart, slash - hostStart);
  pParts->part = slash == std::string::npos ? std::string() : url.substr(slash);
  const size_t colon = hostPort.rfind(':');
  pParts->host = hostPort.substr(0, colon);
  if (colon != std::string::npos) {
    const std::string port = hostPort.substr(colon + 1);
    // Five digits are enough for 65535, and the limit keeps strtol well within range before the
    // upper bound is tested. Parts already stored stay in place when FALSE is returned.
    if (port.empty() || port.size() > 5) return FALSE;
    for (char c : port) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return FALSE;
    }
    const long v = std::strtol(port.c_str(), nullptr, 10);
    if (v > 65535) return FALSE;
    pParts->nPort = static_cast<int>(v);
  }
  return TRUE;
}

BOOLEAN SLP_WIRE_bParseAttributes(const std::string &list, std::vector<SLP_ATTRIBUTE> *pAttrs) {
  pAttrs->clear();
  size_t at = 0;
  while (at < list.size()) {
    const char c = list[at];
    // Blanks and commas are skipped alike, so empty entries between commas add nothing.
    if (s_bSpace(c) || c == ',') {
      ++at;
      continue;
    }
    SLP_ATTRIBUTE a;
    if (c == '(') {
      const size_t close = list.find(')', at + 1);
      if (close == std::string::npos) return FALSE;
      const std::string inner = list.substr(at + 1, close - at - 1);
      // The search stops at the first ')', so a '(' inside would mean nesting, which is refused.
      if (inner.find('(') != std::string::npos) return FALSE;
      const size_t eq = inner.find('=');
      a.tag = s_Fold(inner.substr(0, eq));
      if (eq != std::string::npos) {
        const std::string values = inner.substr(eq + 1);
        size_t start = 0;
        for (;;) {
          const size_t comma = values.find(',', start);
          // "(a=1,2)" gives the values "1" and "2", and "(a=)" gives one empty value; "(a)" gives
          // no values because it has no '='.
          a.values.push_back(s_Fold(values.substr(start, comma - start)));
          if (comma == std::string::npos) break;
          start = comma + 1;
        }
      }
      a.raw = list.substr(at, close - at + 1);
      at = close + 1;
    } else {
      size_t end = list.find(',', at);
      if (end == std::string::npos) end = list.size();
      a.raw = list.substr(at, end - at);
      // A bare keyword runs to the next comma and may not hold a parenthesis or '=', so an
      // unparenthesised "a=1" fails the whole list.
      if (a.raw.find_first_of("()=") != std::string::npos) return FALSE;
      a.tag = s_Fold(a.raw);
      at = end;
    }
    if (a.tag.empty()) return FALSE;
    pAttrs->push_back(a);
  }
  return TRUE;
}

BOOLEAN SLP_WIRE_bFindAttribute(const std::string &list, const std::string &tag, std::string *pValue) {
  std::vector<SLP_ATTRIBUTE> attrs;
  // The whole list must parse, even if the wanted tag stands before the broken part. The first
  // attribute with that tag wins.
  if (!SLP_WIRE_bParseAttributes(list, &attrs)) return FALSE;
  const std::string want = s_Fold(tag);
  for (const SLP_ATTRIBUTE &a : attrs) {
    if (!SLP_WIRE_bEqualNoCase(a.tag, want)) continue;
    // The value exactly as written: between the '=' and the closing parenthesis.
    const size_t eq = a.raw.find('=');
    *pValue = (a.raw[0] == '(' && eq != std::string::npos) ? a.raw.substr(eq + 1, a.raw.size() - eq - 2) : "";
    return TRUE;
  }
  return FALSE;
}

bool SLP_WIRE_bFilterMatches(const std::string &filter, const std::vector<SLP_ATTRIBUTE> &attrs, bool *pbParsed) {
  *pbParsed = true;
  // A blank filter puts no condition on the attributes and counts as parsed.
  if (s_Fold(filter).empty()) return true;
  FILTER f{filter, attrs};
  const bool r = f.one(0);
  f.blanks();
  // Text left after the outer parenthesis makes the filter broken, so "(a=1)(b=2)" is refused. The
  // flag lets the caller tell that from a filter that simply did not match.
  if (!f.ok || f.at != filter.size()) {
    *pbParsed = false;
    return false;
  }
  return r;
}
