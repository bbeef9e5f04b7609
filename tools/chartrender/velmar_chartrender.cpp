// velmar-chartrender CARD LATITUDE LONGITUDE SCALE ROTATION FILE.png: the
// chart task's renderer run on the chart cells of a card directory (its
// RODUVIDI/CHARTS/) for a person to look at: the 1024 x 768 chart image of
// the chart view centred on the position (degrees, north and east positive)
// at the chart scale (8 to 25), turned by ROTATION degrees (heading up with
// that heading), written as a PNG. velmar-chartrender --harbour CARD writes
// the harbour chart of the tests into a card directory first.
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "CHARTLIB/plt_pres.h"
#include "LSVC/l_options.h"
#include "LSVC/l_path.h"
#include "chart/t_chart_palette.h"
#include "chartdata/u_chart_cache.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "fcid.h"
#include "harbour.h"
#include "screen_png.h"
#include "t_chart_private.h"
#include "test_tasks.h"

namespace {

namespace fs = std::filesystem;

// Renders one view of a card's charts and saves it as a PNG, or with --harbour writes a generated
// chart cell to the card and stops. main links the card into a temporary root and starts the
// database, the chart cache, the chart state and the drawing tables. Position, rotation and
// borders reach the renderer through database values and shared variables; the scale is passed in
// the call. A task renders and hands back the image pointer, and main waits for it, clears up and
// copies the pixels out.
constexpr TASK kChartTask = 13;

// The whole argument must be a number: "14" passes, "14x" and "" do not.
bool bNumber(const char *p, double *pValue) {
  char *end = nullptr;
  *pValue = std::strtod(p, &end);
  return end != p && *end == 0;
}

int iUsage() {
  std::fprintf(stderr,
               "usage: velmar-chartrender CARD LATITUDE LONGITUDE SCALE ROTATION FILE.png\n"
               "       velmar-chartrender --harbour CARD\n");
  return 2;
}

void vInstallDrawing() {
  // The colours are loaded at COLOR_RASTER_PALETTE and the drawing palette is set to that same
  // entry, so both lines must use the same index.
  COLOR_vSetColorTableSection(COLOR_RASTER_PALETTE, CHART_CARTOGRAPHY_COLORS, acCartographyPaletteWhiteBackground);
  gr_SetColorPalette(&gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE]);
  plt_InstallPatternsAndBitmaps();
  // Static, so the addresses given to gr_AddFont stay valid after this function returns.
  static FONT fonts[3];
  fnt_INIT_Roduvidis06x09(&fonts[0]);
  fnt_INIT_Roduvidis06x11(&fonts[1]);
  fnt_INIT_Roduvidis09x15(&fonts[2]);
  for (int i = 0; i < 3; ++i) gr_AddFont(&fonts[i], i);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 3 && std::strcmp(argv[1], "--harbour") == 0) {
    const fs::path folder = fs::path(argv[2]) / "RODUVIDI" / "CHARTS";
    std::error_code e;
    // The error code is not tested here; without the folder the write below fails and reports it.
    fs::create_directories(folder, e);
    if (!chartgen::WriteFile((folder / "HARBOUR.NV2").string(), harbour::Cell())) {
      std::perror(argv[2]);
      return 1;
    }
    POSITION pos{};
    const POINT c{harbour::CentreX(), harbour::CentreY()};
    // Turned back into degrees so that the printed centre can be used as LATITUDE and LONGITUDE in
    // a later run.
    nv_MeterToDegr(&c, &pos);
    std::printf("%s: the harbour chart, centred on %.6f %.6f\n", folder.c_str(), pos.lat, pos.lon);
    return 0;
  }
  double lat = 0, lon = 0, scale = 0, rotation = 0;
  // The count is tested before any argument is read. Latitude stops at 85 because Mercator
  // northings grow without limit towards the poles.
  if (argc != 7 || !bNumber(argv[2], &lat) || !bNumber(argv[3], &lon) || !bNumber(argv[4], &scale) ||
      !bNumber(argv[5], &rotation) || scale < 8 || scale > 25 || std::fabs(lat) > 85 || std::fabs(lon) > 180) {
    return iUsage();
  }
  if (!fs::is_directory(fs::path(argv[1]) / "RODUVIDI" / "CHARTS")) {
    std::fprintf(stderr, "velmar-chartrender: %s has no RODUVIDI/CHARTS folder\n", argv[1]);
    return 1;
  }
  char dir[] = "/tmp/velmar-chartrender-XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string root = dir;
  std::error_code e;
  fs::create_directories(root + "/mnt", e);
  // This folder under the working directory is left empty; the card's charts come in through the
  // link below.
  fs::create_directories(root + "/usr/velmar/RODUVIDI/CHARTS", e);
  // The target must be absolute, since a relative one would be resolved from root/mnt.
  fs::create_directory_symlink(fs::absolute(argv[1]), root + "/mnt/mmc0", e);
  // Both variables are set before L_PATH_vReset and the start calls after it, so those run with
  // the temporary root in place.
  setenv("VELMAR_ROOT", root.c_str(), 1);
  setenv("VELMAR_CWD", (root + "/usr/velmar").c_str(), 1);
  L_PATH_vReset();
  opt_nolog = TRUE;
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  U_CHART_CACHE_vInit();
  chart::vResetState();
  T_CHART_vCreateChartImages();
  T_CHART_vFreeAll();
  vInstallDrawing();

  POINT boat{};
  POSITION pos{lat, lon};
  nv_DegrToMeter(&pos, &boat);
  // Rounds to whole degrees and brings the result into 0 to 359: -90 gives 270, 360 gives 0 and
  // 725 gives 5. The added 360 is needed because % keeps the sign of a negative number.
  const S32 nRotation = ((static_cast<S32>(std::lround(rotation)) % 360) + 360) % 360;
  H_DATABASE_bUpdateValueBoolean(FCID("CSD0"), TRUE, P_NORMAL);
  H_DATABASE_bUpdateValueU32(CVEW, CHART_VIEW_PRIORITY, P_NORMAL);
  // 0 only for an unturned chart, 1 for any other angle; the angle itself goes into the next
  // value.
  H_DATABASE_bUpdateValueU32(FCID("SCOR"), nRotation != 0 ? 1 : 0, P_NORMAL);
  H_DATABASE_bUpdateValueFloat(FCID("IHDG"), static_cast<float>(nRotation), P_NORMAL);
  // These two take Mercator metres, not degrees: y, the northing, for ILAT and x, the easting, for
  // ILON.
  H_DATABASE_bUpdateValueS32(FCID("ILAT"), boat.y, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("ILON"), boat.x, P_NORMAL);
  H_DATABASE_bUpdateValueBoolean(FCID("SCSS"), TRUE, P_NORMAL);
  H_DATABASE_bUpdateValueFloat(FCID("SCSD"), 6.0f, P_NORMAL);
  // Together the borders span 800 by 480 pixels, half on each side.
  s_nBorderPixelsLeft = s_nBorderPixelsRight = 400;
  s_nBorderPixelsBottom = s_nBorderPixelsTop = 240;

  CHART_IMAGE *pImage = nullptr;
  if (TEST_s32StartTask(kChartTask, [&] {
        // The charts are loaded before the render, in the same task.
        T_CHART_vReloadCharts(0, FALSE);
        T_CHART_bBackgroundRender(static_cast<U32>(scale), CHART_TYPE_MAIN, TRUE);
        pImage = chart::s_pChartImage;
      }) == 0) {
    TEST_bWaitTaskEnded(kChartTask);
  }
  U_CHART_CACHE_vCloseAllChartFiles();
  fs::remove_all(root, e);
  // The pointer is still null if the task did not start or left no image; an image that was not
  // finished is refused too.
  if (pImage == nullptr || !pImage->bRenderComplete) {
    std::fprintf(stderr, "velmar-chartrender: no chart of the card covers %.6f %.6f at scale %d\n", lat, lon,
                 static_cast<int>(scale));
    return 1;
  }
  const BITMAP *b = pImage->pBitmap;
  std::vector<U16> pixels(static_cast<size_t>(b->pixels_wide) * b->pixels_high);
  for (S32 y = 0; y < b->pixels_high; ++y) {
    // Rows are copied singly because the buffer may be wider than the picture: with a picture of
    // 1024 and a buffer of 1040, row 2 starts at 2080 in the source and 2048 in the copy. COLOR
    // has to be the size of U16 for the rows to fit.
    std::memcpy(&pixels[static_cast<size_t>(y) * b->pixels_wide],
                reinterpret_cast<const COLOR *>(b->pBuffer) + static_cast<size_t>(y) * b->__u32PixelWidthOfBuffer,
                sizeof(COLOR) * b->pixels_wide);
  }
  std::string error;
  if (!SCREEN_bWritePng(argv[6], pixels, static_cast<U32>(b->pixels_wide), static_cast<U32>(b->pixels_high), error)) {
    std::fprintf(stderr, "velmar-chartrender: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
