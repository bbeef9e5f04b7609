// SLP version 2 messages: encoding, and decoding that checks every length and
// count against the bytes received before anything is read.
#include <arpa/inet.h>

#include <chrono>
#include <cstring>

#include "network/slp_wire.h"

namespace {

// ---- Writing ----

struct WRITER {
  std::vector<U8> out;
  // Cleared by an oversized string and never set again; SLP_WIRE_Encode looks at it once at the
  // end, so the single writes need no check.
  bool ok = true;
  void u8(U32 v) { out.push_back(static_cast<U8>(v)); }
  void u16(U32 v) {
    // High byte first, the network order that READER::u16 takes apart again.
    u8(v >> 8);
    u8(v);
  }
  void u24(U32 v) {
    u8(v >> 16);
    u16(v & 0xFFFF);
  }
  void str(const std::string &s) {
    if (s.size() > 0xFFFF) ok = false;
    // An oversized string still gets a masked length and its bytes, but with ok cleared the buffer
    // is thrown away.
    u16(static_cast<U32>(s.size() & 0xFFFF));
    out.insert(out.end(), s.begin(), s.end());
  }
  void urlEntry(const SLP_URL_ENTRY &e) {
    u8(0);
    u16(e.u16Lifetime);
    str(e.url);
    u8(0);  // no URL authentication
  }
};

// ---- Reading ----

struct READER {
  const U8 *p;
  // The end of the readable bytes. SLP_WIRE_bDecode lowers it when an extension follows, which
  // stops the body reads there.
  size_t n;
  size_t at = 0;
  const char *why = nullptr;
  bool fail(const char *w) {
    // The first reason is kept, so a later failure cannot hide where decoding went wrong. Only the
    // pointer is stored, so the text must outlive the reader; string literals do.
    if (why == nullptr) why = w;
    return false;
  }
  // Each read asks here before it touches p or moves the cursor. Reading exactly up to n is
  // allowed.
  bool need(size_t k, const char *w) { return at + k <= n ? true : fail(w); }
  bool u8(U32 *v, const char *w) {
    if (!need(1, w)) return false;
    *v = p[at++];
    return true;
  }
  bool u16(U32 *v, const char *w) {
    if (!need(2, w)) return false;
    *v = (static_cast<U32>(p[at]) << 8) | p[at + 1];
    at += 2;
    return true;
  }
  bool bytes(size_t k, std::string *s, const char *w) {
    if (!need(k, w)) return false;
    s->assign(reinterpret_cast<const char *>(p + at), k);
    at += k;
    // Texts holding a zero byte are refused, so a decoded string has the same length when later
    // used as a C string. The string is already filled and the cursor moved by then, so callers
    // must go by the return value.
    if (std::memchr(s->data(), 0, s->size()) != nullptr) return fail("a zero byte inside a text");
    return true;
  }
  bool str(std::string *s, const char *w) {
    U32 len = 0;
    return u16(&len, w) && bytes(len, s, w);
  }
  // Authentication blocks are not used here: they are only stepped over.
  bool skipAuths(const char *w) {
    U32 count = 0;
    if (!u8(&count, w)) return false;
    for (U32 i = 0; i < count; ++i) {
      U32 bsd = 0, len = 0;
      if (!u16(&bsd, w) || !u16(&len, w)) return false;
      // The length counts the whole block, including the four bytes just read. This test also
      // keeps len - 4 from wrapping round, as the type is unsigned: a length of 10 leaves 6 bytes
      // to skip, but a length of 3 would give a huge number.
      if (len < 10) return fail("an authentication block shorter than its fixed part");
      if (!need(len - 4, w)) return false;
      at += len - 4;
    }
    return true;
  }
  bool urlEntry(SLP_URL_ENTRY *e, const char *w) {
    U32 reserved = 0, life = 0;
    // The order of the calls is the order on the wire, and the chain stops at the first failure.
    // The authentication count is read by skipAuths.
    if (!u8(&reserved, w) || !u16(&life, w) || !str(&e->url, w)) return false;
    e->u16Lifetime = static_cast<U16>(life);
    return skipAuths(w);
  }
};

bool s_bDecodeBody(READER &r, SLP_MESSAGE *m) {
  switch (m->u8Function) {
    case SLP_FN_SRVRQST:
      // The && chains in this function run left to right, so their order is the field order of the
      // message and must stay the same as in SLP_WIRE_Encode.
      return r.str(&m->prList, "SrvRqst previous responders") && r.str(&m->serviceType, "SrvRqst service type") &&
             r.str(&m->scopes, "SrvRqst scopes") && r.str(&m->predicate, "SrvRqst predicate") &&
             r.str(&m->spi, "SrvRqst SPI");
    case SLP_FN_SRVRPLY: {
      U32 err = 0, count = 0;
      if (!r.u16(&err, "SrvRply error")) return false;
      m->u16Error = static_cast<U16>(err);
      if (r.at == r.n && err != 0) return true;  // an error reply may end at its code
      if (!r.u16(&count, "SrvRply URL count")) return false;
      // Each entry takes at least six bytes: a count beyond the message is refused at once.
      if (count > (r.n - r.at) / 6) return r.fail("SrvRply URL count beyond the message");
      m->urls.resize(count);
      for (U32 i = 0; i < count; ++i) {
        if (!r.urlEntry(&m->urls[i], "SrvRply URL entry")) return false;
      }
      return true;
    }
    case SLP_FN_SRVREG:
      return r.urlEntry(&m->entry, "SrvReg URL entry") && r.str(&m->serviceType, "SrvReg service type") &&
             r.str(&m->scopes, "SrvReg scopes") && r.str(&m->attrList, "SrvReg attributes") &&
             r.skipAuths("SrvReg authentication");
    case SLP_FN_SRVDEREG:
      return r.str(&m->scopes, "SrvDeReg scopes") && r.urlEntry(&m->entry, "SrvDeReg URL entry") &&
             r.str(&m->tags, "SrvDeReg tags");
    case SLP_FN_SRVACK: {
      U32 err = 0;
      if (!r.u16(&err, "SrvAck error")) return false;
      m->u16Error = static_cast<U16>(err);
      return true;
    }
    case SLP_FN_ATTRRQST:
      // In this request the serviceType field carries the URL.
      return r.str(&m->prList, "AttrRqst previous responders") && r.str(&m->serviceType, "AttrRqst URL") &&
             r.str(&m->scopes, "AttrRqst scopes") && r.str(&m->tags, "AttrRqst tags") && r.str(&m->spi, "AttrRqst SPI");
    case SLP_FN_ATTRRPLY: {
      U32 err = 0;
      if (!r.u16(&err, "AttrRply error")) return false;
      m->u16Error = static_cast<U16>(err);
      if (r.at == r.n && err != 0) return true;
      return r.str(&m->attrList, "AttrRply attributes") && r.skipAuths("AttrRply authentication");
    }
    case SLP_FN_SRVTYPERQST: {
      // The length is read by hand because 0xFFFF is a marker for all authorities, with no text
      // after it; r.str would try to read 65535 bytes. A length of 0 is different: it leaves
      // namingAuthority empty and bAllAuthorities false.
      U32 naLen = 0;
      if (!r.str(&m->prList, "SrvTypeRqst previous responders") || !r.u16(&naLen, "SrvTypeRqst authority")) {
        return false;
      }
      m->bAllAuthorities = naLen == 0xFFFF;
      if (!m->bAllAuthorities && !r.bytes(naLen, &m->namingAuthority, "SrvTypeRqst authority")) return false;
      return r.str(&m->scopes, "SrvTypeRqst scopes");
    }
    case SLP_FN_SRVTYPERPLY: {
      U32 err = 0;
      if (!r.u16(&err, "SrvTypeRply error")) return false;
      m->u16Error = static_cast<U16>(err);
      if (r.at == r.n && err != 0) return true;
      return r.str(&m->typeList, "SrvTypeRply types");
    }
    default:
      return r.fail("a function this agent does not use");
  }
}

}  // namespace

// Fixed header fields come first, then the language tag, then the body by function. An empty
// vector is the only sign of failure, so callers must test for it before sending.
std::vector<U8> SLP_WIRE_Encode(const SLP_MESSAGE &m) {
  WRITER w;
  w.u8(2);
  w.u8(m.u8Function);
  // Three bytes are reserved at offsets 2 to 4, because the total is not known until the body is
  // written.
  w.u24(0);  // length, below
  w.u16(m.u16Flags);
  w.u24(0);  // no extensions
  w.u16(m.u16Xid);
  w.str(m.lang);
  switch (m.u8Function) {
    case SLP_FN_SRVRQST:
      w.str(m.prList);
      w.str(m.serviceType);
      w.str(m.scopes);
      w.str(m.predicate);
      w.str(m.spi);
      break;
    case SLP_FN_SRVRPLY:
      w.u16(m.u16Error);
      // The count field has 16 bits; a larger list would be announced with a wrong count.
      if (m.urls.size() > 0xFFFF) return {};
      w.u16(static_cast<U32>(m.urls.size()));
      for (const SLP_URL_ENTRY &e : m.urls) w.urlEntry(e);
      break;
    case SLP_FN_SRVREG:
      w.urlEntry(m.entry);
      w.str(m.serviceType);
      w.str(m.scopes);
      w.str(m.attrList);
      // The zero is the count of authentication blocks, which the decoder reads through skipAuths.
      w.u8(0);
      break;
    case SLP_FN_SRVDEREG:
      w.str(m.scopes);
      w.urlEntry(m.entry);
      w.str(m.tags);
      break;
    case SLP_FN_SRVACK:
      w.u16(m.u16Error);
      break;
    case SLP_FN_ATTRRQST:
      w.str(m.prList);
      w.str(m.serviceType);
      w.str(m.scopes);
      w.str(m.tags);
      w.str(m.spi);
      break;
    case SLP_FN_ATTRRPLY:
      w.u16(m.u16Error);
      w.str(m.attrList);
      w.u8(0);
      break;
    case SLP_FN_SRVTYPERQST:
      w.str(m.prList);
      if (m.bAllAuthorities) {
        w.u16(0xFFFF);
      } else {
        // A name of exactly 0xFFFF bytes is refused too, although it fits the field, because its
        // length would read as the marker for all authorities.
        if (m.namingAuthority.size() >= 0xFFFF) return {};
        w.str(m.namingAuthority);
      }
      w.str(m.scopes);
      break;
    case SLP_FN_SRVTYPERPLY:
      w.u16(m.u16Error);
      w.str(m.typeList);
      break;
    default:
      return {};
  }
  // The length field has 24 bits, so 0xFFFFFF is the largest total it can state.
  if (!w.ok || w.out.size() > 0xFFFFFF) return {};
  const size_t n = w.out.size();
  // The total covers the whole message, header included. For 300 bytes the three fields become 0,
  // 1 and 44.
  w.out[2] = static_cast<U8>(n >> 16);
  w.out[3] = static_cast<U8>(n >> 8);
  w.out[4] = static_cast<U8>(n);
  return w.out;
}

size_t SLP_WIRE_MessageLength(const U8 *pu8, size_t n) {
  // Five bytes reach just past the length field. Zero stands for too few bytes or another version;
  // any other result is what the sender claims and may be larger than n, so it must be compared
  // with the bytes at hand.
  if (n < 5 || pu8[0] != 2) return 0;
  return (static_cast<size_t>(pu8[2]) << 16) | (static_cast<size_t>(pu8[3]) << 8) | pu8[4];
}

BOOLEAN SLP_WIRE_bDecode(const U8 *pu8, size_t n, SLP_MESSAGE *pMessage, std::string *pWhy) {
  *pMessage = SLP_MESSAGE{};
  // The reason is optional, so pWhy may be null. Fields decoded before a failure stay in pMessage,
  // which makes its contents meaningful only after TRUE.
  auto fail = [&](const char *w) {
    if (pWhy != nullptr) *pWhy = w;
    return FALSE;
  };
  if (n < SLP_WIRE_HEADER_MIN) return fail("shorter than a header");
  if (pu8[0] != 2) return fail("not SLP version 2");
  const size_t length = SLP_WIRE_MessageLength(pu8, n);
  // Exactly one message is expected: both a truncated buffer and one with extra bytes behind the
  // message are refused.
  if (length != n) return fail("length field differs from the message");
  const size_t ext = (static_cast<size_t>(pu8[7]) << 16) | (static_cast<size_t>(pu8[8]) << 8) | pu8[9];
  pMessage->u8Function = pu8[1];
  pMessage->u16Flags = static_cast<U16>((pu8[5] << 8) | pu8[6]);
  pMessage->u16Xid = static_cast<U16>((pu8[10] << 8) | pu8[11]);
  READER r{pu8, n};
  // The fixed fields end at offset 11, so the cursor starts at the language tag's length.
  r.at = 12;
  if (!r.str(&pMessage->lang, "language tag")) return fail(r.why);
  // The body ends where the first extension begins; extensions are not used.
  if (ext != 0) {
    // An extension may not begin before the end of the language tag, and at least five bytes must
    // remain from its offset. After this, lowering r.n cannot put the end before the cursor.
    if (ext < r.at || ext + 5 > n) return fail("extension offset outside the message");
    r.n = ext;
  }
  if (!s_bDecodeBody(r, pMessage)) return fail(r.why);
  // Without an extension the body has to use up the message exactly.
  if (ext == 0 && r.at != n) return fail("bytes after the message body");
  return TRUE;
}

long long SLP_WIRE_llNowMs(void) {
  // A steady clock does not jump when the system time is set, so the result suits measuring
  // intervals and timeouts; it is not a time of day.
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string SLP_WIRE_Dotted(U32 u32Ip) {
  char text[INET_ADDRSTRLEN] = "";
  in_addr a{};
  // The value goes in without a byte swap, so u32Ip must already be in network byte order.
  a.s_addr = u32Ip;
  inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}
