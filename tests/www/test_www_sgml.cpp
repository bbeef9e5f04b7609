// The HTML tokenizer: what a page's bytes become in the HText callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "www/htwww.h"

namespace {

// Every callback as one line of text.
struct Recorder {
  // One string per callback, in call order, with numbers for elements and attributes: "<6>" begin,
  // "</6>" end, T[..] text, U[..] unparsed markup, E[..] entity, L0.5[..] link from attribute 5 of
  // element 0.
  std::vector<std::string> events;
};

// The parser only hands the HText pointer back to the callbacks, so a Recorder can travel in its
// place; Parse makes the opposite cast.
Recorder *rec(HText *t) { return reinterpret_cast<Recorder *>(t); }

// Attributes are listed by number, not in page order: an img written with src first still gives 1,
// 5, 11, 16. A value is read only where its present flag is set, and null, an attribute without
// "=", is written as "-".
void OnBegin(HText *t, int e, const BOOL_WWW *present, const char **value) {
  std::string s = "<" + std::to_string(e);
  for (int n = 0; n < HTML_attributeCount(e); ++n) {
    if (present[n])
      s += " " + std::to_string(n) + "=" + (value[n] != nullptr ? "'" + std::string(value[n]) + "'" : "-");
  }
  rec(t)->events.push_back(s + ">");
}
void OnEnd(HText *t, int e) { rec(t)->events.push_back("</" + std::to_string(e) + ">"); }
void OnText(HText *t, const char *b, int l) { rec(t)->events.push_back("T[" + std::string(b, l) + "]"); }
void OnUnparsed(HText *t, const char *b, int l) { rec(t)->events.push_back("U[" + std::string(b, l) + "]"); }
void OnUnparsedEnd(HText *, const char *, int) {}
void OnEntity(HText *t, const char *b, int l) {
  // The length includes the character that ended the entity: "harbour;" has length 8 and gives
  // "harbour+;", while any other ending is written as "+0".
  rec(t)->events.push_back("E[" + std::string(b, static_cast<size_t>(l - 1)) + "+" + (b[l - 1] == ';' ? ";" : "0") +
                           "]");
}
// Reported before the begin event of the same element, and with a null address for an attribute
// without a value.
void OnLink(HText *t, int e, int a, const char *address, const BOOL_WWW *, const char **) {
  rec(t)->events.push_back("L" + std::to_string(e) + "." + std::to_string(a) + "[" + (address ? address : "-") + "]");
}

class Tokenizer : public ::testing::Test {
 protected:
  void SetUp() override {
    HText_registerElementCallback(OnBegin, OnEnd);
    HText_registerTextCallback(OnText);
    HText_registerUnparsedElementCallback(OnUnparsed, OnUnparsedEnd);
    HText_registerUnparsedEntityCallback(OnEntity);
    HText_registerLinkCallback(OnLink);
  }
  // The callbacks are registered for the whole library and not per stream, so they are removed
  // after each test.
  void TearDown() override { HText_unregisterCallbacks(); }

  // The events of a page given in blocks of `block` bytes (0: all at once).
  std::vector<std::string> Parse(const std::string &page, size_t block = 0) {
    Recorder r;
    HTStream *s = HTMLParser_new(reinterpret_cast<HText *>(&r));
    // Larger than the page, so the loop makes a single pass.
    if (block == 0) block = page.size() + 1;
    for (size_t i = 0; i < page.size(); i += block) {
      size_t n = std::min(block, page.size() - i);
      EXPECT_EQ(s->isa->put_block(s, page.data() + i, static_cast<int>(n)), HT_OK);
    }
    // Freeing the stream ends the page: only now can the parser know that "text<" ends in a plain
    // "<" or that an open comment will not be closed, so the events are complete after this call.
    s->isa->_free(s);
    return r.events;
  }
};

using Events = std::vector<std::string>;

// Unknown elements vanish but their text stays, unknown entities go to their own callback, a lone
// "<" or "&" is text, and a tag still open at the end of the page is dropped.
TEST_F(Tokenizer, TagsTextEntitiesAndComments) {
  struct Case {
    const char *page;
    Events expected;
  } cases[] = {
      {"<b>Bold</B> text", {"<6>", "T[Bold]", "</6>", "T[ text]"}},
      {"<A HREF=\"../index.pbp\">Up</a>", {"L0.5[../index.pbp]", "<0 5='../index.pbp'>", "T[Up]", "</0>"}},
      {"<a name=top>", {"<0 8='top'>"}},
      {"<a href>", {"L0.5[-]", "<0 5=->"}},
      {"<img src='p.jpg' width=40 HEIGHT = \"30\" alt='a > b'>",
       {"L45.11[p.jpg]", "<45 1='a > b' 5='30' 11='p.jpg' 16='40'>"}},
      {"<p align=center>x</p>", {"<64 0='center'>", "T[x]", "</64>"}},
      {"<font size=+2 color=red>", {"<30 1='red' 6='+2'>"}},
      {"<br/><BR>", {"<13>", "<13>"}},
      {"<h1>T</h1><h6>", {"<34>", "T[T]", "</34>", "<39>"}},
      {"<table><tr><td>cell</td></tr></table>", {"<79>", "<87>", "<81>", "T[cell]", "</81>", "</87>", "</79>"}},
      {"<blink>x</blink>", {"T[x]"}},
      {"a &lt; b &amp;&gt; c&quot;", {"T[a < b &> c\"]"}},
      {"&#65;&#x42;&#0;", {"T[AB]", "E[#0+;]"}},
      {"x &harbour; y", {"T[x ]", "E[harbour+;]", "T[ y]"}},
      {"x &harbour y", {"T[x ]", "E[harbour+0]", "T[ y]"}},
      {"fish & chips", {"T[fish & chips]"}},
      {"a < b", {"T[a < b]"}},
      {"<!-- Marina Nord -->after", {"U[!-- Marina Nord -->]", "T[after]"}},
      {"<!---->", {"U[!---->]"}},
      {"<!-- a -- b > c -->", {"U[!-- a -- b > c -->]"}},
      {"<!DOCTYPE html><html>", {"U[!DOCTYPE html>]", "<42>"}},
      {"<a href='x.pbp?a=1&amp;b=2'>", {"L0.5[x.pbp?a=1&b=2]", "<0 5='x.pbp?a=1&b=2'>"}},
      {"<pre>a\n b\n</pre>", {"<66>", "T[a\n b\n]", "</66>"}},
      {"text<", {"T[text<]"}},
      {"text<b", {"T[text]"}},
      {"<!-- open", {"U[!-- open-->]"}},
      {"&", {"T[&]"}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Parse(c.page), c.expected) << c.page;
    // Blocks end anywhere: byte by byte gives the same, text apart from its pieces.
    Events bytewise = Parse(c.page, 1);
    Events merged;
    for (const std::string &e : bytewise) {
      if (!merged.empty() && e.rfind("T[", 0) == 0 && merged.back().rfind("T[", 0) == 0) {
        // Puts the new piece in front of the closing bracket: "T[B]" followed by "T[o]" becomes
        // "T[Bo]". Only neighbouring text events are joined; the others must match exactly.
        merged.back().insert(merged.back().size() - 1, e.substr(2, e.size() - 3));
      } else {
        merged.push_back(e);
      }
    }
    EXPECT_EQ(merged, c.expected) << "byte by byte: " << c.page;
  }
}

TEST_F(Tokenizer, LongTextComesInPiecesAndLongTagsAreCut) {
  std::string text(40000, 'x');
  Events e = Parse(text);
  size_t total = 0;
  // Three characters of each event are the "T[" and "]" around the text.
  for (const std::string &s : e) total += s.size() - 3;
  EXPECT_EQ(total, text.size());
  EXPECT_GT(e.size(), 1u);

  std::string tag = "<a href='" + std::string(10000, 'y') + "'>z";
  e = Parse(tag);
  ASSERT_EQ(e.size(), 3u);  // link, begin (value cut), text
  EXPECT_EQ(e[2], "T[z]");
  // The value is shortened, yet the parser still finds the end of the tag, as the "z" after it
  // arrives as text.
  EXPECT_LT(e[1].size(), 5000u);
}

// Names are matched in either case over the given length. Attribute numbers belong to one element,
// and an unknown name gives -1.
TEST(HTMLType, ElementAndAttributeNumbers) {
  EXPECT_EQ(HTML_elementNumber("a", 1), HTML_A);
  EXPECT_EQ(HTML_elementNumber("Strike", 6), HTML_STRIKE);
  EXPECT_EQ(HTML_elementNumber("H3", 2), HTML_H3);
  EXPECT_EQ(HTML_elementNumber("VAR", 3), 91);
  EXPECT_EQ(HTML_elementNumber("BLINK", 5), -1);
  EXPECT_EQ(HTML_attributeNumber(HTML_A, "href", 4), HTML_A_HREF);
  EXPECT_EQ(HTML_attributeNumber(HTML_A, "NAME", 4), HTML_A_NAME);
  EXPECT_EQ(HTML_attributeNumber(HTML_IMG, "width", 5), HTML_IMG_WIDTH);
  EXPECT_EQ(HTML_attributeNumber(HTML_IMG, "src", 3), HTML_IMG_SRC);
  EXPECT_EQ(HTML_attributeNumber(HTML_FONT, "size", 4), HTML_FONT_SIZE);
  EXPECT_EQ(HTML_attributeNumber(HTML_P, "align", 5), HTML_P_ALIGN);
  EXPECT_EQ(HTML_attributeNumber(HTML_B, "class", 5), -1);
}

}  // namespace
