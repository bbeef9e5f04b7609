// Pages for the toolkit's tests: a board root with a card in slot 0, pages
// written into its pilot-book folder, the toolkit set up with the unit's
// 9 x 15 raster font, and one page info (large: kept on the heap).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GRLIB/grlib.h"
#include "LSVC/l_path.h"
#include "html/htk.h"
#include "temp_dir.h"
#include "www/htwww.h"

namespace htmltest {

constexpr const char *kBook = "/mnt/mmc0/roduvidi/charts/pb/";
constexpr S32 kCharW = 9;
constexpr S32 kCharH = 15;

// The raster palette of the tests: entry i is the colour i, so a pixel reads
// as the palette index it was drawn with.
inline const U16 *IdentityPalette() {
  static U16 palette[256];
  for (int i = 0; i < 256; ++i) palette[i] = static_cast<U16>(i);
  return palette;
}

class PageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testsupport::MakeProcessTempDir("html");
    ASSERT_FALSE(root_.empty());
    setenv("VELMAR_ROOT", root_.c_str(), 1);
    L_PATH_vReset();
    std::filesystem::create_directories(root_ + kBook);
    static FONT fonts[3];
    fnt_INIT_Roduvidis06x09(&fonts[0]);
    fnt_INIT_Roduvidis06x11(&fonts[1]);
    fnt_INIT_Roduvidis09x15(&fonts[2]);
    for (int i = 0; i < 3; ++i) gr_AddFont(&fonts[i], i);
    gr_SetColorPalette(IdentityPalette());
    ASSERT_EQ(htk_initToolKit(0), HTK_OK);
    page_ = std::make_unique<HTML_PAGE_INFO>();
    std::memset(static_cast<void *>(page_.get()), 0, sizeof(HTML_PAGE_INFO));
  }
  void TearDown() override {
    htk_initHtml_Page_Info(page_.get());  // releases the page's values
    htk_garbageCollect();
    htk_shutdownToolKit();
    unsetenv("VELMAR_ROOT");
    L_PATH_vReset();
  }

  // Writes a file below the pilot-book folder; returns its platform path.
  std::string Write(const std::string &name, const std::string &body) {
    std::string path = std::string(kBook) + name;
    std::filesystem::create_directories(std::filesystem::path(root_ + path).parent_path());
    std::ofstream(root_ + path, std::ios::binary) << body;
    return path;
  }

  // Sets the page info up as the viewer does (margins 13 and 34, colours) and
  // loads `name` for a window.
  ERRORCODE Load(const std::string &name, S32 width = 400, S32 height = 369, S32 left = 13, S32 right = 34) {
    HTML_PAGE_INFO *p = page_.get();
    htk_initHtml_Page_Info(p);
    htk_setFgColor(p, 1);
    htk_setBgColor(p, 2);
    htk_setHyperLinkColor(p, 3);
    htk_setHighlightFgColor(p, 4);
    htk_setHighlightBgColor(p, 5);
    htk_setTMargin(p, 0);
    htk_setBMargin(p, 0);
    htk_setLMargin(p, left);
    htk_setRMargin(p, right);
    PIXELDIM window{width, height};
    ERRORCODE rc = htk_loadPage(&window, (std::string(kBook) + name).c_str(), p);
    htk_garbageCollect();
    return rc;
  }

  ERRORCODE LoadHtml(const std::string &html, S32 width = 400, S32 height = 369, S32 left = 13, S32 right = 34) {
    Write("page.pbp", html);
    return Load("page.pbp", width, height, left, right);
  }

  HTML_DISPLAY_INFO &Di() { return page_->displayinfo; }
  HT_CONTEXT &Ctx() { return page_->htcontext; }

  // The text of display element i.
  std::string Text(int i) {
    const DISPLAY_ELEMENT &e = Di().display_elements[i];
    return e.limits.text != nullptr ? std::string(reinterpret_cast<const char *>(e.limits.text), e.limits.len) : "";
  }

  std::string root_;
  std::unique_ptr<HTML_PAGE_INFO> page_;
};

}  // namespace htmltest
