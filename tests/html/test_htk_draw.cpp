// Drawing, link selection, link lookup, comment and text search, paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html_fixture.h"

namespace {

using htmltest::kCharH;
using htmltest::kCharW;
using htmltest::PageTest;

// A context over a buffer of exactly its size; pixels read by (column, row
// from the top).
struct Canvas {
  std::vector<U32> words;
  GR_CONTEXT gc{};
  Canvas(S32 w, S32 h) : words(static_cast<size_t>((w + 1) / 2 * h), 0) {
    gr_InitGC(&gc, PIXELDIM{w, h}, words.data());
  }
  U16 At(S32 x, S32 row) const { return gf_GetPixel(const_cast<GR_CONTEXT *>(&gc), x, row); }
  // Rows (from the top) holding colour c.
  std::vector<S32> RowsWith(U16 c) const {
    std::vector<S32> rows;
    for (S32 r = 0; r < gc.pixdim.ph; ++r) {
      for (S32 x = 0; x < gc.pixdim.pw; ++x) {
        if (At(x, r) == c) {
          rows.push_back(r);
          break;
        }
      }
    }
    return rows;
  }
  int Count(U16 c) const {
    int n = 0;
    for (S32 r = 0; r < gc.pixdim.ph; ++r)
      for (S32 x = 0; x < gc.pixdim.pw; ++x) n += At(x, r) == c;
    return n;
  }
};

constexpr U16 kFg = 1, kBg = 2, kLink = 3, kHiFg = 4, kHiBg = 5;

TEST_F(PageTest, AHalfVisibleLineIsDrawn) {
  // Lines 0..15, 18..33 and 36..51 of the page.
  ASSERT_EQ(LoadHtml("AAAA<br>BBBB<br>CCCC"), HTK_OK);
  Canvas c(200, 20);
  PIXELPOS start{0, 10};
  ASSERT_EQ(htk_drawPage(page_.get(), &c.gc, &start, nullptr, FALSE), HTK_OK);
  std::vector<S32> rows = c.RowsWith(kFg);
  ASSERT_FALSE(rows.empty());
  EXPECT_LT(rows.front(), 5);  // the lower part of the first line
  EXPECT_GE(rows.back(), 8);   // the upper part of the second
  EXPECT_EQ(c.Count(0), 0);    // the whole window was filled first
  // The third line starts below the window: nothing of it (its glyphs would
  // sit on rows 26 and below).
  EXPECT_EQ(Di().page_details.display_origin.py, 10);
  // A line whose bottom touches the window's top edge still counts as visible.
  Canvas d(200, 20);
  PIXELPOS touching{0, 15};
  EXPECT_EQ(htk_drawPage(page_.get(), &d.gc, &touching, nullptr, FALSE), HTK_OK);
}

TEST_F(PageTest, DrawingArgumentsAreChecked) {
  ASSERT_EQ(LoadHtml("x"), HTK_OK);
  Canvas c(50, 20);
  PIXELPOS start{0, 0}, negative{-1, 0};
  EXPECT_EQ(htk_drawPage(nullptr, &c.gc, &start, nullptr, FALSE), HTK_ERR_ARGUMENT);
  EXPECT_EQ(htk_drawPage(page_.get(), nullptr, &start, nullptr, FALSE), HTK_ERR_ARGUMENT);
  EXPECT_EQ(htk_drawPage(page_.get(), &c.gc, nullptr, nullptr, FALSE), HTK_ERR_ARGUMENT);
  EXPECT_EQ(htk_drawPage(page_.get(), &c.gc, &negative, nullptr, FALSE), HTK_ERR_RANGE);
  EXPECT_EQ(htk_drawTextOnGc(page_.get(), 1, &c.gc, FALSE), HTK_ERR_RANGE);
}

TEST_F(PageTest, LinksUnderlinedAndTheActiveOneHighlighted) {
  ASSERT_EQ(LoadHtml("<a href=a.pbp>one</a> <a href=b.pbp>two</a> <u>u</u>"), HTK_OK);
  Canvas c(200, 40);
  PIXELPOS start{0, 0};
  ASSERT_EQ(htk_drawPage(page_.get(), &c.gc, &start, nullptr, TRUE), HTK_OK);
  EXPECT_GT(c.Count(kLink), 0);
  EXPECT_EQ(c.Count(kHiBg), 0);  // nothing selected yet
  // The underline of "one": a row of link colour two rows below the line bottom.
  S32 underlineRow = Di().display_elements[0].origin.py + 1;
  for (S32 x = 13; x < 13 + 27; ++x) EXPECT_EQ(c.At(x, underlineRow), kLink) << x;

  HYPER_LINK_INFO info{};
  ASSERT_EQ(htk_activateHyperLink(page_.get(), HTK_LAST, &info), HTK_OK);
  ASSERT_EQ(htk_drawPage(page_.get(), &c.gc, &start, nullptr, TRUE), HTK_OK);
  EXPECT_GT(c.Count(kHiBg), 0);
  EXPECT_GT(c.Count(kHiFg), 0);  // the selected link's text
  EXPECT_GT(c.Count(kLink), 0);  // the other link
  // Without the flag the selection is not shown.
  ASSERT_EQ(htk_drawPage(page_.get(), &c.gc, &start, nullptr, FALSE), HTK_OK);
  EXPECT_EQ(c.Count(kHiBg), 0);
}

TEST_F(PageTest, PicturesAreCopiedOnTheirLineBottom) {
  ASSERT_EQ(LoadHtml("<img src=p.jpg>"), HTK_OK);
  Canvas c(100, 60);
  PIXELPOS start{0, 0};
  ASSERT_EQ(htk_drawPage(page_.get(), &c.gc, &start, nullptr, FALSE), HTK_OK);
  // The cross's corners: the picture spans columns 13..44, rows 0..31.
  EXPECT_EQ(c.At(13, 0), kFg);
  EXPECT_EQ(c.At(44, 0), kFg);
  EXPECT_EQ(c.At(13, 31), kFg);
  EXPECT_EQ(c.At(29, 0), kBg);
  // Scrolled half out of the window at the top: the lower rows remain.
  PIXELPOS scrolled{0, 16};
  Canvas d(100, 60);
  ASSERT_EQ(htk_drawPage(page_.get(), &d.gc, &scrolled, nullptr, FALSE), HTK_OK);
  EXPECT_EQ(d.At(13, 15), kFg);  // the picture's bottom-left corner
  EXPECT_EQ(d.At(13, 16), kBg);
}

TEST_F(PageTest, SelectingLinksStopsAtTheEnds) {
  ASSERT_EQ(LoadHtml("x <a href='one.pbp'>one</a><br><a href=two.pbp>two</a><br><a href=three.pbp>three</a>"), HTK_OK);
  HYPER_LINK_INFO info{};
  HTML_PAGE_INFO *p = page_.get();
  ASSERT_EQ(htk_activateHyperLink(p, HTK_FIRST, &info), HTK_OK);
  EXPECT_STREQ(reinterpret_cast<const char *>(info.hyper_link), "one.pbp");
  EXPECT_EQ(info.pos.px, 13 + 2 * kCharW - 3);
  EXPECT_EQ(info.pos.py, 0);  // the top of its line
  EXPECT_EQ(htk_activateHyperLink(p, HTK_PREVIOUS, &info), HTK_PREV_AT_FIRST);
  EXPECT_EQ(p->current_info.active_hlink_index, 0);
  ASSERT_EQ(htk_activateHyperLink(p, HTK_NEXT, &info), HTK_OK);
  EXPECT_STREQ(reinterpret_cast<const char *>(info.hyper_link), "two.pbp");
  EXPECT_EQ(info.pos.py, 18);
  ASSERT_EQ(htk_activateHyperLink(p, HTK_LAST, &info), HTK_OK);
  EXPECT_STREQ(reinterpret_cast<const char *>(info.hyper_link), "three.pbp");
  EXPECT_EQ(htk_activateHyperLink(p, HTK_NEXT, &info), HTK_NEXT_AT_LAST);
  EXPECT_EQ(p->current_info.active_hlink_index, 2);
  EXPECT_EQ(htk_activateHyperLink(p, 4, &info), HTK_ERR_RANGE);
  htk_deactivateHyperLink(p);
  EXPECT_EQ(p->current_info.active_hlink_index, -1);

  // A 257-byte target is handed on as its first 256 bytes.
  std::string target(257, 't');
  ASSERT_EQ(LoadHtml("<a href='" + target + "'>t</a>"), HTK_OK);
  ASSERT_EQ(htk_activateHyperLink(p, HTK_FIRST, &info), HTK_OK);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(info.hyper_link)), target.substr(0, 256));

  // No links: nothing selected, the caller's copy untouched.
  ASSERT_EQ(LoadHtml("plain"), HTK_OK);
  info.hyper_link[0] = 'k';
  EXPECT_EQ(htk_activateHyperLink(p, HTK_FIRST, &info), HTK_OK);
  EXPECT_EQ(p->current_info.active_hlink_index, -1);
  EXPECT_EQ(info.hyper_link[0], 'k');
}

TEST_F(PageTest, TheLinkUnderAWindowPoint) {
  ASSERT_EQ(LoadHtml("ab <a href=in.pbp>link</a>"), HTK_OK);
  UCHAR target[HTK_LINK_TARGET_SIZE];
  // Window 369 high, not scrolled: the line (page rows 0..15) is at y 354..369.
  PIXELPOS on{13 + 3 * kCharW + 1, 360};
  ASSERT_EQ(htk_getHyperLinkAtPos(page_.get(), on, target), HTK_OK);
  EXPECT_STREQ(reinterpret_cast<const char *>(target), "in.pbp");
  PIXELPOS edge{13 + 7 * kCharW, 369 - 15};  // the right and bottom edges count
  EXPECT_EQ(htk_getHyperLinkAtPos(page_.get(), edge, target), HTK_OK);
  PIXELPOS before{13 + 1, 360};
  EXPECT_EQ(htk_getHyperLinkAtPos(page_.get(), before, target), HTK_NO_LINK_AT_POS);
  PIXELPOS negative{-1, 3};
  EXPECT_EQ(htk_getHyperLinkAtPos(page_.get(), negative, target), HTK_ERR_RANGE);
}

TEST_F(PageTest, CommentsFoundByTheirFirstWords) {
  ASSERT_EQ(LoadHtml("intro<br><br>text <!--  Port Elba  -->Elba<br>more<!--Porto Azzurro-->Azzurro<br>"
                     "<!--Port Elba Marina-->x"),
            HTK_OK);
  HTML_PAGE_INFO *p = page_.get();
  ASSERT_EQ(Di().num_comments, 3);
  PIXELPOS pos{7, 7};
  // By the lower-case first word of the name: the first element of its line.
  ASSERT_EQ(htk_getCommentPos(p, HTK_FROM_TOP, "port", &pos), HTK_OK);
  EXPECT_EQ(p->current_info.active_comment_index, 0);
  const DISPLAY_ELEMENT &lineStart = Di().display_elements[Di().comments[0].display_element_index];
  EXPECT_EQ(Text(static_cast<int>(Di().comments[0].display_element_index)), "text ");
  EXPECT_EQ(pos.px, lineStart.origin.px);
  EXPECT_EQ(pos.py, lineStart.origin.py);
  EXPECT_EQ(htk_getCommentPos(p, HTK_BACKWARDS, "port", &pos), HTK_COMMENT_AT_FIRST);
  ASSERT_EQ(htk_getCommentPos(p, HTK_FORWARDS, "PORT", &pos), HTK_OK);
  EXPECT_EQ(p->current_info.active_comment_index, 1);
  ASSERT_EQ(htk_getCommentPos(p, HTK_FORWARDS, "port elba", &pos), HTK_OK);
  EXPECT_EQ(p->current_info.active_comment_index, 2);
  EXPECT_EQ(htk_getCommentPos(p, HTK_FORWARDS, "port", &pos), HTK_COMMENT_AT_LAST);
  ASSERT_EQ(htk_getCommentPos(p, HTK_BACKWARDS, "port elba", &pos), HTK_OK);
  EXPECT_EQ(p->current_info.active_comment_index, 0);
  // A searched text longer than a comment never matches it.
  EXPECT_EQ(htk_getCommentPos(p, HTK_FROM_TOP, "Port Elba Marina Nord", &pos), HTK_COMMENT_NOT_FOUND);
  EXPECT_EQ(pos.px, 0);
  EXPECT_EQ(pos.py, 0);
  EXPECT_EQ(htk_getCommentPos(p, 3, "x", &pos), HTK_ERR_RANGE);
  ASSERT_EQ(LoadHtml("no comments"), HTK_OK);
  EXPECT_EQ(htk_getCommentPos(p, HTK_FROM_TOP, "port", &pos), HTK_COMMENT_NOT_FOUND);
  EXPECT_EQ(htk_getCommentPos(p, HTK_FORWARDS, "port", &pos), HTK_COMMENT_NOT_FOUND);
}

TEST_F(PageTest, TextSearchAcrossAWrappedWord) {
  // Five characters a line: "abcdefghij" is cut into "abcd", "efgh", "ij".
  const S32 narrow = 13 + 34 + 5 * kCharW;
  ASSERT_EQ(LoadHtml("abcdefghij", narrow), HTK_OK);
  ASSERT_EQ(Di().num_display_elements, 3);
  HTML_PAGE_INFO *p = page_.get();
  PIXELPOS pos{};
  ASSERT_EQ(htk_searchString(p, HTK_FROM_TOP, "defg", &pos), HTK_OK);
  ASSERT_EQ(p->current_info.num_fill, 2);
  EXPECT_EQ(p->current_info.hdetail[0].index, 0);
  EXPECT_EQ(p->current_info.hdetail[0].start_pos, 3);
  EXPECT_EQ(p->current_info.hdetail[0].num_chars, 1);
  EXPECT_EQ(p->current_info.hdetail[1].index, 1);
  EXPECT_EQ(p->current_info.hdetail[1].start_pos, 0);
  EXPECT_EQ(p->current_info.hdetail[1].num_chars, 3);
  EXPECT_EQ(pos.px, 13);
  EXPECT_EQ(pos.py, 0);
  EXPECT_EQ(htk_searchString(p, HTK_FORWARDS, "defg", &pos), HTK_STRING_NOT_FOUND);
  EXPECT_EQ(p->current_info.num_fill, 0);
  EXPECT_EQ(htk_searchString(p, HTK_FROM_TOP, "DEFG", &pos), HTK_STRING_NOT_FOUND);  // case matters
  EXPECT_EQ(htk_searchString(p, HTK_FROM_TOP, "", &pos), HTK_ERR_ARGUMENT);
}

TEST_F(PageTest, TextSearchBothWaysAndTheMatchHighlighted) {
  ASSERT_EQ(LoadHtml("one two one two one"), HTK_OK);
  HTML_PAGE_INFO *p = page_.get();
  PIXELPOS pos{};
  ASSERT_EQ(htk_searchString(p, HTK_FROM_TOP, "one", &pos), HTK_OK);
  EXPECT_EQ(p->current_info.hdetail[0].start_pos, 0);
  ASSERT_EQ(htk_searchString(p, HTK_FORWARDS, "one", &pos), HTK_OK);
  EXPECT_EQ(p->current_info.hdetail[0].start_pos, 8);
  ASSERT_EQ(htk_searchString(p, HTK_FORWARDS, "one", &pos), HTK_OK);
  EXPECT_EQ(p->current_info.hdetail[0].start_pos, 16);
  EXPECT_EQ(htk_searchString(p, HTK_FORWARDS, "one", &pos), HTK_STRING_NOT_FOUND);
  ASSERT_EQ(htk_searchString(p, HTK_BACKWARDS, "one", &pos), HTK_OK);
  EXPECT_EQ(p->current_info.hdetail[0].start_pos, 8);
  ASSERT_EQ(htk_searchString(p, HTK_BACKWARDS, "one", &pos), HTK_OK);
  EXPECT_EQ(p->current_info.hdetail[0].start_pos, 0);
  EXPECT_EQ(htk_searchString(p, HTK_BACKWARDS, "one", &pos), HTK_STRING_NOT_FOUND);

  ASSERT_EQ(htk_searchString(p, HTK_FROM_TOP, "two", &pos), HTK_OK);
  Canvas c(400, 40);
  PIXELPOS start{0, 0};
  ASSERT_EQ(htk_drawPage(p, &c.gc, &start, nullptr, TRUE), HTK_OK);
  EXPECT_GT(c.Count(kHiBg), 0);
  EXPECT_GT(c.Count(kHiFg), 0);
  // The highlight box lies behind the fifth to seventh characters only.
  for (S32 row = 0; row < 40; ++row) {
    for (S32 x = 0; x < 400; ++x) {
      if (c.At(x, row) == kHiBg) {
        EXPECT_GE(x, 13 + 4 * kCharW);
        EXPECT_LT(x, 13 + 7 * kCharW);
      }
    }
  }
}

TEST(HtkPath, UrlsAndPaths) {
  char out[64];
  struct Case {
    ERRORCODE (*fn)(const char *, char *, size_t);
    const char *in, *expected;
  } cases[] = {
      {htk_addProtocol, "/mnt/mmc0/a.pbp", "FILE:////mnt/mmc0/a.pbp"},
      {htk_addProtocol, "file:///x", "file:///x"},
      {htk_addProtocol, "FiLe:x", "FiLe:x"},
      {htk_convertToLibWWW, "\\mnt\\mmc0\\pb\\a.pbp", "FILE:////mnt/mmc0/pb/a.pbp"},
      {htk_convertToLibWWW, "File:\\\\x\\y", "File://x/y"},
      {htk_removeProtocol, "FILE:////mnt/mmc0/a.pbp", "mnt/mmc0/a.pbp"},
      {htk_removeProtocol, "file:", ""},
      {htk_convertToWindows, "FILE:///pb/ch/1.pbp", "pb\\ch\\1.pbp"},
      {htk_getFileName, "/mnt/mmc0/pb/ch/1.pbp", "1.pbp"},
      {htk_getFileName, "pb\\ch\\2.pbp", "2.pbp"},
      {htk_getFileName, "index.pbp", "index.pbp"},
      {htk_getFileName, "/mnt/", ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.fn(c.in, out, sizeof(out)), HTK_OK) << c.in;
    EXPECT_STREQ(out, c.expected) << c.in;
    EXPECT_EQ(c.fn(nullptr, out, sizeof(out)), HTK_ERR_ARGUMENT);
    EXPECT_EQ(c.fn(c.in, nullptr, sizeof(out)), HTK_ERR_ARGUMENT);
  }
  // A result longer than the buffer is refused, not cut.
  std::string longPath(600, 'p');
  EXPECT_EQ(htk_convertToLibWWW(longPath.c_str(), out, sizeof(out)), HTK_ERR_RANGE);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(htk_addProtocol("/a", out, 10), HTK_ERR_RANGE);
  EXPECT_EQ(htk_addProtocol("/a", out, 11), HTK_OK);
}

}  // namespace
