// Layout: wrapping, lines, alignment, pictures, and the page's limits. The
// window is 400 pixels wide with margins 13 and 34: 353 pixels, 39
// characters of 9 pixels, between them.
#include <gtest/gtest.h>

#include <string>

#include "html_fixture.h"

namespace {

using htmltest::kCharH;
using htmltest::kCharW;
using htmltest::PageTest;

constexpr S32 kLeft = 13;
constexpr S32 kRight = 400 - 34;  // W - R
constexpr S32 kLineStep = kCharH + 3;

struct Piece {
  std::string text;
  S32 x, bottom, width;
};

TEST_F(PageTest, TextIsWrappedAtSpacesAndLongWordsAreCut) {
  const std::string x50(50, 'x'), x36(36, 'x');
  struct Case {
    std::string page;
    std::vector<Piece> expected;
  } cases[] = {
      // A word longer than a line: cut one character short of the line width.
      {x50,
       {{std::string(38, 'x'), kLeft, 15, 38 * kCharW}, {std::string(12, 'x'), kLeft, 15 + kLineStep, 12 * kCharW}}},
      // A word that does not fit after other text moves whole, leaving an empty element.
      {"hello<b>" + x36 + "</b>",
       {{"hello", kLeft, 15, 45}, {"", kLeft + 45, 15, 0}, {x36, kLeft, 15 + kLineStep, 36 * kCharW}}},
      // Breaking at the last space that fits; the spaces after it are skipped.
      {"the harbour entrance lies between two   breakwaters",
       {{"the harbour entrance lies between two ", kLeft, 15, 38 * kCharW},
        {"breakwaters", kLeft, 15 + kLineStep, 11 * kCharW}}},
      // Two line breaks: an empty line as high as the last text line.
      {"a<br><br>b", {{"a", kLeft, 15, 9}, {"b", kLeft, 15 + 2 * kLineStep, 9}}},
      // A centred line moves right by half the free width (after the empty
      // line of its break, as high as the text before it: none).
      {"<center>abc</center>", {{"abc", kLeft + (353 - 27) / 2, 3 + 15, 27}}},
      {"<p align=right>abc</p>", {{"abc", kLeft + 353 - 27, 6 + 15, 27}}},
      // A preformatted line (alignment 0) moves right by the whole free width.
      {"<pre>abc\n</pre>", {{"abc", kLeft + 353 - 27, 15, 27}}},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(LoadHtml(c.page), HTK_OK) << c.page;
    ASSERT_EQ(Di().num_display_elements, static_cast<SINT>(c.expected.size())) << c.page;
    for (size_t i = 0; i < c.expected.size(); ++i) {
      const DISPLAY_ELEMENT &e = Di().display_elements[i];
      EXPECT_EQ(Text(static_cast<int>(i)), c.expected[i].text) << c.page << " #" << i;
      EXPECT_EQ(e.origin.px, c.expected[i].x) << c.page << " #" << i;
      EXPECT_EQ(e.origin.py, c.expected[i].bottom) << c.page << " #" << i;
      EXPECT_EQ(e.dimension.pw, c.expected[i].width) << c.page << " #" << i;
      EXPECT_EQ(e.dimension.ph, kCharH) << c.page << " #" << i;
    }
  }
}

TEST_F(PageTest, PageHeightAndWindow) {
  ASSERT_EQ(LoadHtml("a<br>b<br>c"), HTK_OK);
  // Bottom margin 0 + line space + the last line's top + its height.
  EXPECT_EQ(Di().page_details.max_height, 3 + 2 * kLineStep + kCharH);
  EXPECT_EQ(Di().page_details.max_width, 400);
  PIXELDIM dim{};
  EXPECT_EQ(htk_getDimension(page_.get(), &dim), HTK_OK);
  EXPECT_EQ(dim.pw, 400);
  EXPECT_EQ(dim.ph, 369);
  PIXELDIM bad{-1, 10};
  EXPECT_EQ(htk_loadPage(&bad, "/x", page_.get()), HTK_ERR_RANGE);
  EXPECT_EQ(htk_loadPage(nullptr, "/x", page_.get()), HTK_ERR_ARGUMENT);
  EXPECT_EQ(htk_loadPage(&dim, nullptr, page_.get()), HTK_ERR_ARGUMENT);
}

TEST_F(PageTest, LinksCountThePiecesOfTheirFirstText) {
  ASSERT_EQ(LoadHtml("go to <a href='ch1/index.pbp'>the first chapter of this pilot book</a> now"), HTK_OK);
  ASSERT_EQ(Di().num_hyper_links, 1);
  const HYPER_LINK &l = Di().hyper_links[0];
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(l.link), l.len), "ch1/index.pbp");
  EXPECT_EQ(l.display_element_index, 1u);
  EXPECT_EQ(l.no_diselem, 2);  // "the first chapter of this pilot" and "book"
  EXPECT_EQ(Text(1), "the first chapter of this pilot");
}

TEST_F(PageTest, SixHundredLinksAndTheSixHundredFirst) {
  std::string page;
  for (int i = 0; i < 600; ++i) page += "<a href=x>l</a><br>";
  EXPECT_EQ(LoadHtml(page), HTK_OK);
  EXPECT_EQ(Di().num_hyper_links, 600);
  EXPECT_EQ(LoadHtml(page + "<a href=y>m</a>"), HTK_TOO_MANY_LINKS);
  EXPECT_EQ(Di().num_hyper_links, 600);
  // The link that was not recorded adds nothing to the last recorded one.
  EXPECT_EQ(Di().hyper_links[599].no_diselem, 1);
  EXPECT_EQ(Di().num_display_elements, 601);  // its text is still shown
}

TEST_F(PageTest, AnEmptyCommentIsAPlaceNotAMissingText) {
  ASSERT_EQ(LoadHtml("a<!---->b"), HTK_OK);
  EXPECT_EQ(Di().num_comments, 1);
  EXPECT_EQ(Di().comments[0].len, 0);
  EXPECT_EQ(Di().num_display_elements, 2);
}

TEST_F(PageTest, CommentsBeyondAHundredAreCounted) {
  std::string page;
  for (int i = 0; i < 101; ++i) page += "<!--c-->x<br>";
  EXPECT_EQ(LoadHtml(page), HTK_TOO_MANY_COMMENTS);
  EXPECT_EQ(Di().num_comments, HTK_MAX_COMMENTS);
  EXPECT_EQ(Di().comments[5].display_element_index, 5u);
}

TEST_F(PageTest, APictureWithoutSizeTakes32By32) {
  ASSERT_EQ(LoadHtml("a<img src=harbour.jpg alt=Harbour>b<img width=50 height=10>"), HTK_OK);
  ASSERT_EQ(Di().num_display_elements, 4);
  const DISPLAY_ELEMENT &pic = Di().display_elements[1];
  EXPECT_TRUE(ht_isImageElement(pic.dformat));
  EXPECT_EQ(pic.dimension.pw, 32);
  EXPECT_EQ(pic.dimension.ph, 32);
  EXPECT_EQ(pic.origin.px, kLeft + 9);
  EXPECT_EQ(pic.origin.py, 32);  // the line is as high as the picture
  const IMAGE_ELEMENT *img = reinterpret_cast<const IMAGE_ELEMENT *>(pic.limits.text);
  ASSERT_EQ(img, &Di().image_elements[0]);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(img->src.text), img->src.len), "harbour.jpg");
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(img->alt.text), img->alt.len), "Harbour");
  EXPECT_FALSE(img->available);
  EXPECT_EQ(img->image, htk_getNoImage());
  EXPECT_EQ(Di().display_elements[3].dimension.pw, 50);
  EXPECT_EQ(Di().display_elements[3].dimension.ph, 10);
  // The placeholder: a cross from corner to corner on a ground of 255.
  const UCHAR *p = htk_getNoImage();
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(p[31], 1);
  EXPECT_EQ(p[31 * 32], 1);
  EXPECT_EQ(p[16 * 32 + 16], 1);
  EXPECT_EQ(p[16], 255);
}

TEST_F(PageTest, PicturesBeyondAHundredAreIgnoredAndThePageCut) {
  std::string page;
  for (int i = 0; i < 105; ++i) page += "<img width=1 height=1>";
  testing::internal::CaptureStdout();
  ERRORCODE rc = LoadHtml(page + "after");
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(rc, HTK_OK);
  EXPECT_EQ(Di().num_display_elements, 101);  // 100 pictures and the text after them
  EXPECT_EQ(Text(100), "after");
  EXPECT_TRUE(Di().page_cut);
  EXPECT_NE(log.find("more than 100 pictures"), std::string::npos) << log;
}

TEST_F(PageTest, DisplayElementsBeyond11999AreIgnoredAndThePageCut) {
  // Two characters a line: every character of a long word is an element.
  const S32 narrow = 13 + 34 + 2 * kCharW;
  testing::internal::CaptureStdout();
  ERRORCODE rc = LoadHtml(std::string(11995, 'x') + "<b>abcd</b>", narrow);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(rc, HTK_OK);
  EXPECT_EQ(Di().num_display_elements, HTK_COUNTED_DISPLAY_ELEMENTS);
  EXPECT_TRUE(Di().page_cut);
  EXPECT_EQ(Text(HTK_COUNTED_DISPLAY_ELEMENTS - 1), "c");  // "d" did not fit the page
  EXPECT_NE(log.find("more than 11999 display elements"), std::string::npos) << log;
  // The element beyond the counted ones was never written.
  EXPECT_EQ(Di().display_elements[HTK_COUNTED_DISPLAY_ELEMENTS].limits.text, nullptr);
}

TEST_F(PageTest, AWindowOfOneCharacterStopsTheLayout) {
  const S32 oneChar = 13 + 34 + kCharW;
  EXPECT_EQ(LoadHtml("a", oneChar), HTK_OK);  // fits whole
  testing::internal::CaptureStdout();
  EXPECT_EQ(LoadHtml("abc", oneChar), HTK_ERR_RANGE);
  EXPECT_EQ(LoadHtml("abc", 20), HTK_ERR_RANGE);  // margins wider than the window
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("less than two characters"), std::string::npos) << log;
}

TEST_F(PageTest, PreformattedEntitiesAreNotWrapped) {
  // Text with the preformatted bit (an entity inside PRE) keeps its width.
  std::string page = "<pre>&" + std::string(30, 'q') + ";\n</pre>";
  ASSERT_EQ(LoadHtml(page, 200), HTK_OK);
  ASSERT_GE(Di().num_display_elements, 1);
  EXPECT_EQ(Di().display_elements[0].dimension.pw, 31 * kCharW);
  EXPECT_EQ(Di().display_elements[0].origin.px, kLeft);
}

TEST_F(PageTest, FontTable) {
  FONT_DETAILS f{};
  EXPECT_EQ(htk_getFont(&f, 5, 3), HTK_OK);
  EXPECT_EQ(f.font, 2);
  EXPECT_EQ(f.width, kCharW);
  EXPECT_EQ(f.height, kCharH);
  EXPECT_EQ(htk_getFont(&f, 6, 0), HTK_ERR_RANGE);
  EXPECT_EQ(htk_AddFontInfo(&f, 0, 4), HTK_ERR_RANGE);
  EXPECT_EQ(htk_initToolKit(2), HTK_ERR_RANGE);
  SINT w = 0, h = 0;
  EXPECT_EQ(htk_getFontWidth(0xA0000006u, &w, &h), HTK_OK);
  EXPECT_EQ(w, kCharW);
  EXPECT_EQ(htk_getImageMemory(1024, 1024) != nullptr, true);
  EXPECT_NE(htk_getImageMemory(1024, 1023), nullptr);
  EXPECT_EQ(htk_getImageMemory(1, 1024), nullptr);  // would pass 2,097,151
  htk_resetImageBuffer();
  EXPECT_NE(htk_getImageMemory(1, 1), nullptr);
}

}  // namespace
