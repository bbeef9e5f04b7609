// A pilot-book page of 12,000 characters loaded and laid out (file read in
// blocks, tokenizer, element list, layout) beside one pass of the tokenizer
// alone over the same bytes in memory (the goal: within 5 times).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "GRLIB/grlib.h"
#include "LSVC/l_path.h"
#include "html/htk.h"
#include "temp_dir.h"
#include "www/htwww.h"

namespace {

constexpr size_t kPageBytes = 12000;
// The loader gets this path without the root, while Board writes the file at root + kPath; the two
// meet only through VELMAR_ROOT.
constexpr const char *kPath = "/mnt/mmc0/roduvidi/charts/pb/ch1/3.pbp";

// Headings, paragraphs of harbour text, links, comments and a picture, as a
// chapter page reads, repeated to 12,000 characters.
std::string Page() {
  std::string page = "<html><head><title>Chapter 1: the east coast</title></head><body>\n";
  int n = 0;
  // Stopping at 11,400 leaves 600 characters for the last section, which takes a little over 400
  // with its picture, and for the closing tags.
  while (page.size() < kPageBytes - 600) {
    page += "<!-- Port " + std::to_string(n) + " -->\n<h3>Port " + std::to_string(n) + "</h3>\n";
    page +=
        "<p>The harbour entrance lies between two breakwaters and is <b>dredged to 4 m</b>; keep to the "
        "&quot;red&quot; side when the swell is from the east. Visitors moor on <i>pontoon C</i> &amp; "
        "call the harbour office on channel 9.</p>\n";
    page += "<p align=center><a href=\"../ports/p" + std::to_string(n) + ".pbp\">Port services</a> | ";
    page += "<a href=\"./" + std::to_string(n + 4) + ".pbp\">Next port</a></p>\n";
    if (n % 4 == 0) page += "<img src=\"pics/p" + std::to_string(n) + ".jpg\" alt=\"Harbour\">\n";
    ++n;
  }
  page += "</body></html>";
  // Only ever pads with spaces, since the loop's margin keeps the text below 12,000; the closing
  // tags are therefore never cut off.
  page.resize(kPageBytes, ' ');
  return page;
}

// Sets up what a page load needs, in order: the root in the environment, then the path reset, then
// the page file and the three fonts. The fonts are registered by address, so the Board has to
// outlive every load.
struct Board {
  Board() {
    root = testsupport::MakeProcessTempDir("bench_html");
    setenv("VELMAR_ROOT", root.c_str(), 1);
    L_PATH_vReset();
    std::filesystem::create_directories(std::filesystem::path(root + kPath).parent_path());
    page = Page();
    std::ofstream(root + kPath, std::ios::binary) << page;
    fnt_INIT_Roduvidis06x09(&fonts[0]);
    fnt_INIT_Roduvidis06x11(&fonts[1]);
    fnt_INIT_Roduvidis09x15(&fonts[2]);
    for (int i = 0; i < 3; ++i) gr_AddFont(&fonts[i], i);
  }
  std::string root;
  std::string page;
  FONT fonts[3];
};

Board &TheBoard() {
  // Built on the first call and kept to the end of the process. Both benchmarks call this before
  // their timed loop, so the set-up is not measured, and repeated runs of a benchmark reuse the
  // same file and fonts.
  static Board b;
  return b;
}

void BM_LoadAndLayOutPage(benchmark::State &state) {
  Board &b = TheBoard();
  htk_shutdownToolKit();
  htk_initToolKit(0);
  auto page = std::make_unique<HTML_PAGE_INFO>();
  // Clears the whole structure so that the first htk_initHtml_Page_Info in the loop meets zeros.
  // The cast to void * keeps compilers from warning about memset on a class type.
  std::memset(static_cast<void *>(page.get()), 0, sizeof(HTML_PAGE_INFO));
  PIXELDIM window{400, 369};
  SINT elements = 0;
  for (auto _ : state) {
    htk_initHtml_Page_Info(page.get());
    // The margins are set again each pass, after the page info is initialised and before the load
    // that lays the page out.
    htk_setLMargin(page.get(), 13);
    htk_setRMargin(page.get(), 34);
    if (htk_loadPage(&window, kPath, page.get()) != HTK_OK) state.SkipWithError("the page did not load");
    htk_garbageCollect();
    // Copied out while the page is still loaded, because the page info is initialised once more
    // before the counter is reported.
    elements = page->displayinfo.num_display_elements;
    benchmark::DoNotOptimize(page->displayinfo.page_details.max_height);
  }
  htk_initHtml_Page_Info(page.get());
  state.counters["display_elements"] = elements;
  // Both benchmarks count 12,000 bytes a pass, so the goal can be read from the rates: with the
  // tokenizer at 100 MB/s, the load should reach at least 20 MB/s.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(b.page.size()));
}
BENCHMARK(BM_LoadAndLayOutPage)->Unit(benchmark::kMicrosecond);

// Reference: the tokenizer over the bytes in memory, reporting to no callback.
void BM_TokenizerAlone(benchmark::State &state) {
  Board &b = TheBoard();
  htk_shutdownToolKit();
  // Whatever an earlier benchmark registered is removed here, so that the timed loop measures the
  // tokenizer without building elements or a layout.
  HText_unregisterCallbacks();
  for (auto _ : state) {
    // Each pass uses a fresh stream, so no tokenizer state carries over. The whole page goes in as
    // one block through the stream's method table, and _free ends the stream.
    HTStream *s = HTMLParser_new(nullptr);
    s->isa->put_block(s, b.page.data(), static_cast<int>(b.page.size()));
    s->isa->_free(s);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(b.page.size()));
}
BENCHMARK(BM_TokenizerAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
