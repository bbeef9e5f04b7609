// The element list: what the callbacks make of a page, read back through the
// list's cursor and accessors.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "html_fixture.h"

namespace {

using htmltest::PageTest;

// One line per element: kind, format word and value.
std::vector<std::string> Describe(HT_CONTEXT &ctx) {
  std::vector<std::string> out;
  // The loop below reads an element before it tries to move on, so an empty list has to leave
  // here.
  if (ctx.tag_list.last_tag == 0) return out;
  // The walk uses the list's own cursor, so a call moves it: afterwards it stands on the last
  // element, not where the caller had it.
  ht_gotoFirstElement(&ctx);
  do {
    DISPLAY_FORMAT f = ht_getCurrentElement(&ctx);
    char word[16];
    std::snprintf(word, sizeof(word), "%08X", f);
    std::string s;
    // The kinds with one fixed word are compared whole and come first. Pictures, links and marks
    // also carry a font level and style bits, so they are told apart by single bits further down.
    if (f == HT_FMT_LINE_BREAK) {
      s = "BR";
    } else if (f == HT_FMT_TITLE) {
      const HT_VALUE *v = ht_getTitleValue(&ctx);
      s = "TITLE " + (v && v->value ? std::string(v->value, v->len) : "<null>");
    } else if (f == HT_FMT_COMMENT) {
      s = "COMMENT [" + std::string(ht_getCurrentElementText(&ctx), ht_getCurrentElementTextLen(&ctx)) + "]";
    } else if (ht_isImageElement(f)) {
      // A size the page does not give is reported as -1, so a picture with only width=40 reads
      // "40x-1".
      long w = 0, h = 0;
      ht_getCurrentImageDim(&ctx, &w, &h);
      // The control bit separates the element that opens a link from the link's text: 82200003 is
      // the opening and 82000003 the text, which falls through to the last branch.
      s = std::string("IMG ") + word + " " + std::to_string(w) + "x" + std::to_string(h);
    } else if (f & HT_CONTROL) {
      // Links and marks share this branch. A link pointer that is not null makes it a LINK;
      // otherwise the element is described as a MARK.
      const char *link = ht_getCurrentElementHLink(&ctx);
      const char *mark = ht_getCurrentElementBMark(&ctx);
      s = std::string(link ? "LINK " : "MARK ") + word + " " +
          (link ? std::string(link, ht_getCurrentElementHLinkLen(&ctx))
                : (mark ? std::string(mark, ht_getCurrentElementBmarkLen(&ctx)) : "<null>"));
    } else {
      // The pointer can be null although the length is not 0, when the text buffer was full, so it
      // is tested before a string is built from it.
      const char *t = ht_getCurrentElementText(&ctx);
      s = std::string("T ") + word + " [" + (t ? std::string(t, ht_getCurrentElementTextLen(&ctx)) : "<null>") + "]";
    }
    out.push_back(s);
  } while (ht_gotoNextElement(&ctx));
  return out;
}

using List = std::vector<std::string>;

// Each row loads a page and compares the whole list, so a missing, extra or reordered element
// fails the row. LoadHtml sets the page info up again for each row.
TEST_F(PageTest, ElementListsOfSmallPages) {
  struct Case {
    const char *page;
    // How to read the words: the last digit is the font level, 3 by default. 20000000 adds bold
    // and 10000000 italic, so bold italic at level 3 is 80000000 + 20000000 + 10000000 + 3 =
    // B0000003. A first digit of C is centred and 4 is right-aligned.
    List expected;
  } cases[] = {
      // Known entities arrive as text, an unknown one in its ampersand form.
      {"a &lt; b &bogus; c", {"T 80000003 [a < b ]", "T 80000003 [&bogus]", "T 80000003 [ c]"}},
      // Control characters become one space; one alone is ignored.
      {"a\t\r\nb<br>\n<br>", {"T 80000003 [a b]", "BR", "BR"}},
      // A paragraph after a heading: never more than two breaks in a row.
      {"<h1>Head</h1><p>Para</p>", {"BR", "T 80000006 [Head]", "BR", "BR", "T 80000003 [Para]", "BR", "BR"}},
      {"<p>x</p><p>y</p>", {"BR", "BR", "T 80000003 [x]", "BR", "BR", "T 80000003 [y]", "BR", "BR"}},
      // Closing a FONT keeps its size; closing a heading restores the level below it.
      {"<font size=5>big</font>after", {"T 80000005 [big]", "T 80000005 [after]"}},
      {"<font size=2><h3>H</h3>x</font>", {"BR", "T 80000004 [H]", "BR", "T 80000002 [x]"}},
      {"<font size=9>a</font><font size=0>b</font><font size=big>c",
       {"T 80000006 [a]", "T 80000001 [b]", "T 80000001 [c]"}},
      {"<big>a<big>b<big>c<big>d</big></big></big></big>e<small>f</small>",
       {"T 80000004 [a]", "T 80000005 [b]", "T 80000006 [c]", "T 80000006 [d]", "T 80000002 [e]", "T 80000001 [f]"}},
      {"<b>b<i>bi</b>i</i><u>u</u><strike>s</strike>",
       {"T A0000003 [b]", "T B0000003 [bi]", "T 90000003 [i]", "T 88000003 [u]", "T 80080003 [s]"}},
      {"<center>c</center>l<p align=right>r</p><p align=JUSTIFY>j<p align=middle>m",
       {"BR", "T C0000003 [c]", "BR", "T 80000003 [l]", "BR", "BR", "T 40000003 [r]", "BR", "BR", "T 80000003 [j]",
        "BR", "BR", "T 80000003 [m]"}},
      {"<a href=\"x.pbp\">go</a> on", {"LINK 82200003 x.pbp", "T 82000003 [go]", "T 80000003 [ on]"}},
      {"<a href=''>e</a><a name=top>t</a><a>n</a>",
       {"LINK 82200003 FILE-NOT-FOUND.htm", "T 82000003 [e]", "MARK 81200003 top", "T 81000003 [t]", "T 80000003 [n]"}},
      {"<img src=a.jpg width=40><img height=7 alt=x><img>",
       {"IMG 80800003 40x-1", "IMG 80800003 -1x7", "IMG 80800003 -1x-1"}},
      // Preformatted text: one element per line; text after the last line feed is not shown.
      {"<pre>ab\tc\n\nlast</pre>x", {"T 0000005D [abc]", "BR", "BR", "T 80000003 [x]"}},
      {"<!--  Port Elba  --><!---->", {"COMMENT [  Port Elba  ]", "COMMENT []"}},
      {"<title>Pilot\nBook</title>body", {"TITLE Pilot Book", "T 80000003 [body]"}},
      {"", {}},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(LoadHtml(c.page), HTK_OK) << c.page;
    EXPECT_EQ(Describe(Ctx()), c.expected) << c.page;
  }
}

// The stack starts with one base entry of level 3. The stray closing tag takes it, so top goes
// from 1 to 0; the heading then pushes and pops its own entry, and top ends at 0. Text still gets
// level 3, because a peek at an empty stack answers 3.
TEST_F(PageTest, AStrayClosingFontTakesTheBaseEntry) {
  ASSERT_EQ(LoadHtml("</font>x<h2>a</h2>y"), HTK_OK);
  EXPECT_EQ(Describe(Ctx()), (List{"T 80000003 [x]", "BR", "T 80000005 [a]", "BR", "T 80000003 [y]"}));
  EXPECT_EQ(Ctx().format_stack.top, 0);
  unsigned level = 0;
  ht_formatStackPEEK(&Ctx().format_stack, &level);
  EXPECT_EQ(level, 3u);
}

TEST(FormatStack, PushPopAndPeek) {
  FORMAT_STACK s;
  ht_initFormatStack(&s);
  unsigned level = 0;
  // A heading closed inside a FONT takes its own entry, leaving the FONT's.
  EXPECT_TRUE(ht_formatStackPUSH(&s, 5, HTML_H2));
  EXPECT_TRUE(ht_formatStackPUSH(&s, 2, HTML_FONT));
  // The pop looks for the newest entry of the given kind, not just the top one. Base 3, H2 5 and
  // FONT 2 become base 3 and FONT 2.
  EXPECT_TRUE(ht_formatStackPOP(&s, &level, HTML_H2));
  EXPECT_EQ(level, 2u);  // the top before the pop
  EXPECT_EQ(s.top, 2);
  ht_formatStackPEEK(&s, &level);
  EXPECT_EQ(level, 2u);
  EXPECT_EQ(s.stack[0], 3u);
  // No entry of the kind: nothing goes.
  EXPECT_TRUE(ht_formatStackPOP(&s, &level, HTML_H1));
  EXPECT_EQ(s.top, 2);
  // Two entries are left at this point, so counting from 2 fills the stack exactly and the next
  // push is refused.
  for (int i = 2; i < HT_FORMAT_STACK_SIZE; ++i) EXPECT_TRUE(ht_formatStackPUSH(&s, 4, HTML_FONT));
  EXPECT_FALSE(ht_formatStackPUSH(&s, 4, HTML_FONT));
  while (s.top > 0) EXPECT_TRUE(ht_formatStackPOP(&s, &level, HTML_FONT));
  EXPECT_FALSE(ht_formatStackPOP(&s, &level, HTML_FONT));
  ht_formatStackPEEK(&s, &level);
  EXPECT_EQ(level, 3u);
}

TEST_F(PageTest, ValuesAreCutTo256BytesAndBuffersMayFill) {
  std::string href(257, 'h');
  ASSERT_EQ(LoadHtml("<a href='" + href + "'>x</a>"), HTK_OK);
  ht_gotoFirstElement(&Ctx());
  EXPECT_EQ(ht_getCurrentElementHLinkLen(&Ctx()), 256);
  EXPECT_EQ(std::string(ht_getCurrentElementHLink(&Ctx()), 256), href.substr(0, 256));

  // The text buffer full: the text keeps its length with no pointer.
  std::string big(11999, 'a');
  // The 11,999 letters use up the text buffer, so the bold text after them still gets its element
  // but no room for its characters. Code reading a text must check the pointer and not rely on the
  // length.
  ASSERT_EQ(LoadHtml(big + "<b>more</b>"), HTK_OK);
  ASSERT_EQ(Ctx().tag_list.last_tag, 2);
  ht_gotoNextElement(&Ctx());
  EXPECT_EQ(ht_getCurrentElementText(&Ctx()), nullptr);
  EXPECT_EQ(ht_getCurrentElementTextLen(&Ctx()), 4);

  // The attribute buffer full: a comment that does not fit is dropped.
  std::string comments;
  // Fourteen comments are more than fit: eleven take 2,750 bytes and a twelfth would make 3,000.
  // Unlike a text without room, a comment without room gets no element at all.
  for (int i = 0; i < 14; ++i) comments += "<!--" + std::string(250, 'c') + "-->";
  ASSERT_EQ(LoadHtml(comments), HTK_OK);
  EXPECT_EQ(Ctx().tag_list.last_tag, 11);  // 11 x 250 bytes fit below 2,999
}

TEST_F(PageTest, ElementsBeyondTheListAreDroppedAndLogged) {
  std::string page;
  // 1050 rounds give 2100 elements, and the link adds two more, its opening and its text. Of these
  // 2102 the list keeps 2000, which leaves 102 dropped.
  for (int i = 0; i < 1050; ++i) page += "x<br>";
  testing::internal::CaptureStdout();
  ERRORCODE rc = LoadHtml(page + "<a href=tail.pbp>tail</a>");
  std::string log = testing::internal::GetCapturedStdout();
  ASSERT_EQ(rc, HTK_OK);
  EXPECT_EQ(Ctx().tag_list.last_tag, HT_TAG_LIST_SIZE);
  EXPECT_EQ(Ctx().dropped_tags, 102);
  EXPECT_NE(log.find("more than 2000 elements"), std::string::npos) << log;
  ht_gotoLastElement(&Ctx());
  // Texts have even indexes and breaks odd ones, so the last kept element, index 1999, is a break.
  // The link came after it and is lost, hence no hyperlinks below.
  EXPECT_EQ(ht_getCurrentElement(&Ctx()), HT_FMT_LINE_BREAK);
  // The page lays out what was kept: 1000 lines.
  EXPECT_EQ(Di().num_display_elements, 1000);
  EXPECT_EQ(Di().num_hyper_links, 0);
}

TEST_F(PageTest, PicturesAttributesThroughTheAccessors) {
  ASSERT_EQ(LoadHtml("<img align=left alt='Harbour' src='pic/h.jpg' height=20 width=abc>"), HTK_OK);
  ht_gotoFirstElement(&Ctx());
  EXPECT_EQ(std::string(ht_getCurrentImageSrcTxt(&Ctx()), ht_getCurrentImageSrcTxtLen(&Ctx())), "pic/h.jpg");
  EXPECT_EQ(std::string(ht_getCurrentImageAltTxt(&Ctx()), ht_getCurrentImageAltTxtLen(&Ctx())), "Harbour");
  long w = 0, h = 0;
  ht_getCurrentImageDim(&Ctx(), &w, &h);
  // A width that is not a number reads as 0, while a missing or empty one reads as -1.
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 20);
  ASSERT_EQ(LoadHtml("<img width=''>"), HTK_OK);
  ht_gotoFirstElement(&Ctx());
  EXPECT_EQ(ht_getCurrentImageSrcTxt(&Ctx()), nullptr);
  EXPECT_EQ(ht_getCurrentImageSrcTxtLen(&Ctx()), -1);
  EXPECT_EQ(ht_getCurrentImageAltTxtLen(&Ctx()), -1);
  // w and h still hold 0 and 20 from the first picture, so the -1 values show that the accessor
  // writes both even when the page gives no size.
  ht_getCurrentImageDim(&Ctx(), &w, &h);
  EXPECT_EQ(w, -1);
  EXPECT_EQ(h, -1);
}

TEST_F(PageTest, MissingEmptyAndParameterisedFiles) {
  // A missing file is no error to the caller: it gives HTK_OK and an empty list, just like the
  // empty file below.
  EXPECT_EQ(Load("none.pbp"), HTK_OK);
  EXPECT_EQ(Ctx().tag_list.last_tag, 0);
  EXPECT_EQ(Di().num_display_elements, 0);
  Write("empty.pbp", "");
  EXPECT_EQ(Load("empty.pbp"), HTK_OK);
  EXPECT_EQ(Ctx().tag_list.last_tag, 0);
  Write("p.pbp", "text");
  // Parameters and query are left out when the file is looked up. This test makes no "ch" folder,
  // so the last name is found only if "ch/.." is resolved in the path itself.
  for (const char *name : {"p.pbp;view=1", "p.pbp?x=1", "ch/../p.pbp"}) {
    EXPECT_EQ(Load(name), HTK_OK) << name;
    EXPECT_EQ(Ctx().tag_list.last_tag, 1) << name;
  }
  // The context keeps the URL as loaded.
  EXPECT_STREQ(reinterpret_cast<const char *>(ht_getCurrentURL(&Ctx())),
               "FILE:////mnt/mmc0/roduvidi/charts/pb/ch/../p.pbp");
}

TEST_F(PageTest, AUrlLongerThanTheContextHoldsIsRefused) {
  std::string name = std::string(240, 'n') + ".pbp";
  Write(name, "text");
  testing::internal::CaptureStdout();
  EXPECT_EQ(Load(name), HTK_OK);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Ctx().tag_list.last_tag, 0);
  EXPECT_NE(log.find("longer than 255"), std::string::npos) << log;
  // A name without a scheme is refused by the parser, which returns 0.
  EXPECT_EQ(ht_parseFile("no/scheme.pbp", &Ctx()), 0);
  // A file name whose URL would pass 512 bytes is refused before parsing.
  PIXELDIM window{400, 369};
  // 8 + 10 + 600 + 4 makes 622 bytes. Here the load itself fails with a range error, unlike the
  // shorter URL above.
  std::string deep = "/mnt/mmc0/" + std::string(600, 'd') + ".pbp";
  EXPECT_EQ(htk_loadPage(&window, deep.c_str(), page_.get()), HTK_ERR_RANGE);
}

TEST_F(PageTest, TheCursorStaysInsideTheList) {
  ASSERT_EQ(LoadHtml("a<br>b"), HTK_OK);
  HT_CONTEXT &c = Ctx();
  EXPECT_TRUE(ht_gotoLastElement(&c));
  EXPECT_EQ(ht_getCurrentElementIndex(&c), 2);
  // A refused move leaves the cursor where it was: from index 2, exactly two steps back reach
  // index 0.
  EXPECT_FALSE(ht_gotoNextElement(&c));
  EXPECT_TRUE(ht_gotoPrevElement(&c));
  EXPECT_TRUE(ht_gotoPrevElement(&c));
  EXPECT_FALSE(ht_gotoPrevElement(&c));
  EXPECT_EQ(ht_getCurrentElementIndex(&c), 0);
  // The list has three elements, so 7 lies outside it. The accessors check the cursor themselves
  // and answer -1, 0 or null instead of reading past the list.
  c.tag_list.current_tag = 7;
  EXPECT_EQ(ht_getCurrentElementIndex(&c), -1);
  EXPECT_EQ(ht_getCurrentElement(&c), 0u);
  EXPECT_EQ(ht_getCurrentElementText(&c), nullptr);
}

TEST(FormatWord, Tests) {
  EXPECT_TRUE(ht_isDisplayableElement(0x80000003u));
  EXPECT_FALSE(ht_isDisplayableElement(0));
  EXPECT_FALSE(ht_isDisplayableElement(HT_FMT_LINE_BREAK));
  EXPECT_TRUE(ht_isLineBreak(HT_FMT_LINE_BREAK));
  // Levels are kept within 1 to 6: a word with level 0 reads as 1, and the preformatted line's
  // word reads as 6.
  EXPECT_EQ(ht_getFontLevel(0x80000000u), 1);
  EXPECT_EQ(ht_getFontLevel(HT_FMT_PRE_LINE), 6);
  EXPECT_EQ(ht_getFontLevel(0x80000004u), 4);
  EXPECT_EQ(ht_getFontAlignment(0xC0000003u), HT_ALIGN_CENTRE);
  EXPECT_TRUE(ht_isComment(HT_FMT_COMMENT));
  // From here down each word is the plain text word 80000003 with one bit added, so each test
  // depends on its own bit.
  EXPECT_TRUE(ht_isImageElement(0x80800003u));
  EXPECT_TRUE(ht_isPreFormattedText(0x80100003u));
  EXPECT_TRUE(ht_isHyperLink(0x82000003u));
  EXPECT_TRUE(ht_isUnderLine(0x88000003u));
  EXPECT_TRUE(ht_isStrikeThrough(0x80080003u));
  EXPECT_TRUE(ht_isFontBold(0xA0000003u));
  EXPECT_TRUE(ht_isFontItalic(0x90000003u));
}

TEST_F(PageTest, TheTitleIsCopied) {
  ASSERT_EQ(LoadHtml("<title>Port Guide</title><title>second</title>"), HTK_OK);
  // The first title of a page counts and a second is ignored. The returned copy belongs to the
  // caller, who releases it with HTMemory_free; a page without a title gives null.
  char *title = htk_getTitle(&Ctx());
  ASSERT_NE(title, nullptr);
  EXPECT_STREQ(title, "Port Guide");
  HTMemory_free(title);
  ASSERT_EQ(LoadHtml("no title"), HTK_OK);
  EXPECT_EQ(htk_getTitle(&Ctx()), nullptr);
}

}  // namespace
