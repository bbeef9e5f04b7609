// Fuzz target: any bytes as a pilot-book page, through the tokenizer and the
// element-list callbacks, the layout, drawing, link selection and search.
// Half the inputs are spelled in HTML pieces so that tags, entities and
// comments are met often even by the replay's random bytes.
#include <cstdint>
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
#include "fuzz_scratch.h"
#include "fuzz_spell.h"
#include "www/htwww.h"

namespace {

// FuzzSpell picks a piece by byte value modulo the number of entries, so adding or removing one
// changes the page that an input spells. Several tags are left open so that the pieces after them
// supply the value: "<font size=", "3" and ">" make one whole tag.
const char *const kPieces[] = {"<a href=",    "<a name=x>",
                               "</a>",        "<b>",
                               "</b>",        "<i>",
                               "</i>",        "<u>",
                               "<strike>",    "<big>",
                               "</big>",      "<small>",
                               "</small>",    "<br>",
                               "<center>",    "</center>",
                               "<font size=", "</font>",
                               "<h1>",        "</h1>",
                               "<h4>",        "</h6>",
                               "<img",        " src=p.jpg",
                               " width=",     " height=",
                               " alt='a'>",   "<p align=",
                               "right>",      "</p>",
                               "<pre>",       "</pre>",
                               "<title>",     "</title>",
                               "<!--",        "-->",
                               "&lt;",        "&amp;",
                               "&#65;",       "&harbour;",
                               "&",           "\"",
                               "'",           "=",
                               ">",           "\n",
                               "\t",          " ",
                               "word",        "harbour entrance between the breakwaters",
                               "3",           "99",
                               "x.pbp",       "../index.pbp",
                               "<",           "<!DOCTYPE html>",
                               "<table>",     "</x>",
                               "\x01",        "\xff"};

// Built once and shared by every input. gc is given the address of the storage in pixels, so that
// vector must not be resized afterwards.
struct Setup {
  std::string root;
  std::string path;
  std::unique_ptr<HTML_PAGE_INFO> page;
  std::vector<U32> pixels;
  GR_CONTEXT gc{};
  FONT fonts[3];
  U16 palette[256];

  Setup() {
    root = FuzzScratchDir("html");
    // The exit handler captures nothing, so it needs a static copy of the root. The copy is
    // constructed before the handler is registered, hence still alive when the handler runs.
    static const std::string s_root = root;
    std::atexit([] { std::filesystem::remove_all(s_root); });
    setenv("VELMAR_ROOT", root.c_str(), 1);
    L_PATH_vReset();
    // Opening an ofstream creates the file but not its directories, so they must exist before the
    // first input.
    std::filesystem::create_directories(root + "/mnt/mmc0/roduvidi/charts/pb");
    // Kept without the root: the page is written to root + path, while the toolkit is handed path
    // alone.
    path = "/mnt/mmc0/roduvidi/charts/pb/page.pbp";
    fnt_INIT_Roduvidis06x09(&fonts[0]);
    fnt_INIT_Roduvidis06x11(&fonts[1]);
    fnt_INIT_Roduvidis09x15(&fonts[2]);
    for (int i = 0; i < 3; ++i) gr_AddFont(&fonts[i], i);
    for (int i = 0; i < 256; ++i) palette[i] = static_cast<U16>(i);
    gr_SetColorPalette(palette);
    htk_initToolKit(0);
    page = std::make_unique<HTML_PAGE_INFO>();
    std::memset(static_cast<void *>(page.get()), 0, sizeof(HTML_PAGE_INFO));
    // Two pixels share each U32, so 200 x 120 pixels take 12000 elements.
    pixels.assign(200 * 120 / 2, 0);
    gr_InitGC(&gc, PIXELDIM{200, 120}, pixels.data());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static Setup s;
  // The first byte steers the choices below, so an empty input cannot be used.
  if (size == 0) return 0;
  // An odd first byte spells the page from the bytes after it; an even one keeps the raw bytes,
  // itself included, so 0x3C gives a page starting with '<'.
  std::string body =
      (data[0] & 1) ? FuzzSpell(data, size, kPieces) : std::string(reinterpret_cast<const char *>(data), size);
  // The temporary stream is closed at the end of this statement, so the page is complete on disk
  // before it is loaded.
  std::ofstream(s.root + s.path, std::ios::binary | std::ios::trunc) << body;

  HTML_PAGE_INFO *p = s.page.get();
  htk_initHtml_Page_Info(p);
  // Both margins are added into the window width below, leaving (data[0] >> 1) * 3 between them:
  // 0x41 gives 32 * 3 = 96 in a window 143 wide.
  htk_setLMargin(p, 13);
  htk_setRMargin(p, 34);
  // Windows from one character wide to a whole page.
  PIXELDIM window{13 + 34 + (data[0] >> 1) * 3, 120};
  htk_loadPage(&window, s.path.c_str(), p);
  htk_garbageCollect();

  const HT_CONTEXT &ctx = p->htcontext;
  // The last tag and the element count may equal their limits, but the two buffer positions must
  // stay below theirs.
  if (ctx.tag_list.last_tag < 0 || ctx.tag_list.last_tag > HT_TAG_LIST_SIZE ||
      ctx.text_data.current_pos >= HT_TEXT_BUFF_SIZE || ctx.attrib_data.current_pos >= HT_ATTRIB_BUFF_SIZE ||
      p->displayinfo.num_display_elements > HTK_COUNTED_DISPLAY_ELEMENTS) {
    std::abort();
  }

  // The vertical start runs from 0 to 63: 0x41 gives 455 % 64 = 7.
  PIXELPOS start{0, (data[0] * 7) % 64};
  HYPER_LINK_INFO info{};
  htk_activateHyperLink(p, HTK_LAST, &info);
  htk_drawPage(p, &s.gc, &start, nullptr, TRUE);
  PIXELPOS pos{};
  htk_getCommentPos(p, HTK_FROM_TOP, "a", &pos);
  htk_searchString(p, HTK_FROM_TOP, "ar", &pos);
  htk_searchString(p, HTK_BACKWARDS, "r", &pos);
  // Drawn again to cover the state the searches leave behind.
  htk_drawPage(p, &s.gc, &start, nullptr, TRUE);
  UCHAR target[HTK_LINK_TARGET_SIZE];
  htk_getHyperLinkAtPos(p, PIXELPOS{20, 110}, target);
  // The title may be null; otherwise the caller must free it.
  if (char *title = htk_getTitle(&p->htcontext)) HTMemory_free(title);
  return 0;
}
