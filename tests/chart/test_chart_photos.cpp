// The aerial-photo index read back from indexes our cell writer makes, and
// the photos drawn under the chart through a seam in place of the imagery
// toolkit that fills the region it is asked for with one colour.
#include <filesystem>
#include <vector>

#include "CHARTLIB/ap_photos.h"
#include "chart_render_board.h"
#include "chartdata/u_chart_cache.h"

namespace {

constexpr COLOR kPhotoColour = 0x001F;

struct SEAM_CALL {
  ItlRect source, dest;
  S32 w, h;
};
std::vector<SEAM_CALL> s_calls;

iitError Seam(const char *, ItlImage *pImage, const ItlRect *pSource, const ItlRect *pDestRect) {
  const S32 w = pImage->width, h = pImage->height;
  COLOR *pDest = reinterpret_cast<COLOR *>(pImage->data);
  s_calls.push_back({*pSource, *pDestRect, w, h});
  for (S32 y = pDestRect->top; y < pDestRect->top + pDestRect->height; ++y) {
    for (S32 x = pDestRect->left; x < pDestRect->left + pDestRect->width; ++x) {
      if (x < 0 || y < 0 || x >= w || y >= h) {
        ADD_FAILURE() << "the photo region reaches past the buffer at " << x << "," << y;
        return -1;
      }
      pDest[static_cast<size_t>(y) * w + x] = kPhotoColour;
    }
  }
  return 0;
}

class ChartPhotos : public ChartRenderBoard {
 protected:
  void SetUp() override {
    ChartRenderBoard::SetUp();
    s_calls.clear();
    std::filesystem::create_directories(ChartFolder(0) + "/TOPDOWN");
  }
  // A photo of the given size (metres) round the harbour's centre.
  static chartgen::Photo Photo(const std::string &path, int32_t dx, int32_t dy, int32_t half, int32_t lower,
                               int32_t upper) {
    chartgen::Photo p;
    p.left = harbour::CentreX() + dx - half;
    p.right = harbour::CentreX() + dx + half;
    p.bottom = harbour::CentreY() + dy - half;
    p.top = harbour::CentreY() + dy + half;
    p.resolutionX = p.resolutionY = 1000;
    p.rangeLower = lower;
    p.rangeUpper = upper;
    p.path = path;
    p.blocks = 2;
    return p;
  }
  void WriteIndex(const std::vector<chartgen::Photo> &loose, const std::vector<chartgen::PhotoGroup> &groups = {},
                  bool bFiles = true) {
    for (const auto &p : loose) {
      if (bFiles && !p.path.empty()) Write(ChartFolder(0) + "/TOPDOWN/" + p.path, {1, 2, 3});
    }
    for (const auto &g : groups) {
      for (const auto &p : g.photos) {
        if (bFiles && !p.path.empty()) Write(ChartFolder(0) + "/TOPDOWN/" + p.path, {1, 2, 3});
      }
    }
    Write(ChartFolder(0) + "/HARBOUR.AP", chartgen::BuildPhotoIndex(loose, groups));
    Setup();
  }
  // The photo index's chart id, -1 without one.
  static S32 IndexId() {
    for (S32 id = 0; id < CHART_LIST_ENTRIES; ++id) {
      if (U_CHART_CACHE_eGetChartFileType(id) == CHART_FILETYPE_AP) return id;
    }
    return -1;
  }
  struct WALK {
    ERRORCODE status;
    U16 count;
  };
  // One call of the walk over a view of half-size `half` round the centre.
  static WALK Walk(double range, BOOL restart, AP_SECTIONCONTEXT *section, int32_t half = 500) {
    WALK w{0, 0};
    AP_TOPDOWN_INFO_PHOTOS photos{};
    InChartTask([&] {
      w.status = ap_GetBestTopdownPhotosInfoInViewInDevice(
          IndexId(), nullptr, restart, 0, range, harbour::CentreX() - half, harbour::CentreY() - half,
          harbour::CentreX() + half, harbour::CentreY() + half, section, &photos);
    });
    w.count = photos.iNoOfPhotos;
    return w;
  }
};

}  // namespace

// Range 8 is zoom level 6: a photo for 5 to 7 suits, one for 7 to 9 not; a
// photo inside the view and a view inside a photo are both taken.
TEST_F(ChartPhotos, RangeAndExtent) {
  EXPECT_EQ(ap_ZoomLevelOfRange(8.0), 6);
  WriteIndex({Photo("A.JPG", 0, 0, 100, 5, 7), Photo("B.JPG", 0, 0, 100, 7, 9), Photo("C.JPG", 0, 0, 5000, 6, 6),
              Photo("D.JPG", 9000, 9000, 100, 0, 20)});
  ASSERT_GE(IndexId(), 0);
  AP_SECTIONCONTEXT s{};
  const WALK w = Walk(8.0, TRUE, &s);
  EXPECT_EQ(w.status, CH2_OK);
  EXPECT_EQ(w.count, 2);
}

// Twelve suitable photos: 10 with "more follow", then 2 with success; a
// missing file and an empty path are left out.
TEST_F(ChartPhotos, PagingAndFiles) {
  std::vector<chartgen::Photo> photos;
  for (int i = 0; i < 12; ++i) photos.push_back(Photo("P" + std::to_string(i) + ".JPG", i * 10, 0, 100, 0, 30));
  WriteIndex(photos);
  AP_SECTIONCONTEXT s{};
  WALK w = Walk(8.0, TRUE, &s);
  EXPECT_EQ(w.status, AP_REM_MORE_PHOTOS);
  EXPECT_EQ(w.count, 10);
  w = Walk(8.0, FALSE, &s);
  EXPECT_EQ(w.status, CH2_OK);
  EXPECT_EQ(w.count, 2);

  std::filesystem::remove(ChartFolder(0) + "/TOPDOWN/P3.JPG");
  photos.push_back(Photo("", 0, 0, 100, 0, 30));
  Write(ChartFolder(0) + "/HARBOUR.AP", chartgen::BuildPhotoIndex(photos));
  Setup();
  w = Walk(8.0, TRUE, &s);
  EXPECT_EQ(w.count, 10);
  w = Walk(8.0, FALSE, &s);
  EXPECT_EQ(w.count, 1);
}

// A view that touches no group box jumps over every group: nothing.
TEST_F(ChartPhotos, GroupsJumpedOver) {
  chartgen::PhotoGroup far{harbour::CentreX() + 20000,
                           harbour::CentreY() + 20000,
                           harbour::CentreX() + 21000,
                           harbour::CentreY() + 21000,
                           {Photo("F.JPG", 0, 0, 100, 0, 30)}};
  chartgen::PhotoGroup near{harbour::CentreX() - 1000,
                            harbour::CentreY() - 1000,
                            harbour::CentreX() + 1000,
                            harbour::CentreY() + 1000,
                            {Photo("N.JPG", 0, 0, 100, 0, 30)}};
  WriteIndex({}, {far});
  AP_SECTIONCONTEXT s{};
  EXPECT_EQ(Walk(8.0, TRUE, &s).status, AP_REM_NO_PHOTO);
  WriteIndex({}, {far, near});
  const WALK w = Walk(8.0, TRUE, &s);
  EXPECT_EQ(w.status, CH2_OK);
  EXPECT_EQ(w.count, 1);
}

// A group box whose "after" address points back, and a foreign record, end
// the walk with a format error instead of walking for ever.
TEST_F(ChartPhotos, MalformedIndex) {
  chartgen::PhotoGroup far{harbour::CentreX() + 20000,
                           harbour::CentreY() + 20000,
                           harbour::CentreX() + 21000,
                           harbour::CentreY() + 21000,
                           {Photo("F.JPG", 0, 0, 100, 0, 30)}};
  (void)far;
  const auto index = [](uint8_t type, uint32_t after) {
    chartgen::CellWriter w;
    w.PatchLong(4, chartgen::kPhotoSignature);
    chartgen::Record header;
    header.type = 16;
    header.body.assign(130, 0);
    w.Add(header);
    chartgen::Record first;
    first.type = 4;
    chartgen::PutLong(first.body, 0);
    const uint32_t firstAt = w.Add(first);
    w.PatchLong(chartgen::BodyAddress(w.Bytes(), firstAt), w.Size());
    chartgen::Record box;
    box.type = type;
    for (int32_t v : {1, 1, 2, 2}) chartgen::PutLong(box.body, static_cast<uint32_t>(v));
    chartgen::PutLong(box.body, after == 0 ? w.Size() : after);
    w.Add(box);
    w.AddLink(chartgen::kChainEnd);
    return w.Bytes();
  };
  for (const auto &[type, after] : {std::pair<uint8_t, uint32_t>{19, 0}, {19, 4}, {23, 0}}) {
    Write(ChartFolder(0) + "/HARBOUR.AP", index(type, after));
    Setup();
    AP_SECTIONCONTEXT s{};
    EXPECT_EQ(Walk(8.0, TRUE, &s).status, AP_ERR_FORMAT) << int(type) << " " << after;
  }
}
// With the seam the photos are blended at 'SPOT' 60 under the chart; a photo
// suiting only twice the view's range is found by the retry ladder; a photo
// without a size is skipped and one larger than the image is clipped.
TEST_F(ChartPhotos, DrawnUnderTheChart) {
  Boat();
  H_DATABASE_bUpdateValueU32(FCID("SPCO"), PLATINUM_OVERLAY_LAND_AND_WATER, P_NORMAL);
  chart::s_eOverlayStyle = PLATINUM_OVERLAY_LAND_AND_WATER;
  H_DATABASE_bUpdateValueBoolean(FCID("IPEN"), TRUE, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SPOT"), 60, P_NORMAL);
  chart::s_pfnReadPhotoRegion = Seam;
  // No photo index: the picture without photos.
  ASSERT_TRUE(Render(14));
  const std::vector<COLOR> plain = Pixels(Newest());
  EXPECT_TRUE(s_calls.empty());

  // The view's range at scale 14, and a photo that suits twice that range only.
  T_CHART_vInvalidateChartImages();
  ASSERT_TRUE(Render(14));
  const double range = Newest()->MapContext.sMapView.fRange;
  const S32 z2 = ap_ZoomLevelOfRange(range * 2);
  ASSERT_NE(z2, ap_ZoomLevelOfRange(range));
  auto empty = Photo("E.JPG", 0, 0, 0, z2, z2);
  WriteIndex({Photo("S.JPG", 0, 0, 300, z2, z2), Photo("L.JPG", 0, 0, 40000, z2, z2), empty});
  T_CHART_vInvalidateChartImages();
  ASSERT_TRUE(Render(14));
  {
    const MAPVIEW2 v = Newest()->MapContext.sMapView;
    AP_TOPDOWN_INFO_PHOTOS photos{};
    AP_SECTIONCONTEXT sec{};
    ERRORCODE e = 0;
    InChartTask([&] {
      e = ap_GetBestTopdownPhotosInfoInViewInDevice(IndexId(), nullptr, TRUE, 0, range * 2, v.sLeftBottomInMM.x,
                                                    v.sLeftBottomInMM.y, v.sRightTopInMM.x, v.sRightTopInMM.y, &sec,
                                                    &photos);
    });
    EXPECT_EQ(e, CH2_OK) << "the photos suit twice the view's range";
    EXPECT_EQ(photos.iNoOfPhotos, 3);
  }
  ASSERT_EQ(s_calls.size(), 2u);
  for (const SEAM_CALL &c : s_calls) {
    EXPECT_GE(c.dest.left, 0);
    EXPECT_LE(c.dest.left + c.dest.width, c.w);
  }
  const std::vector<COLOR> photo = Pixels(Newest());
  size_t blended = 0;
  for (size_t i = 0; i < photo.size(); ++i) blended += photo[i] == T_CHART_u16MixPixel(plain[i], kPhotoColour, 153);
  EXPECT_GT(blended, photo.size() / 2);
}

// Without the imagery toolkit (its stand-in refuses every photo) the chart
// stays as it is, north up and turned.
TEST_F(ChartPhotos, NoToolkitNoChange) {
  chart::s_eOverlayStyle = PLATINUM_OVERLAY_LAND_AND_WATER;
  H_DATABASE_bUpdateValueBoolean(FCID("IPEN"), TRUE, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SPOT"), 60, P_NORMAL);
  for (U32 orientation : {0u, 1u}) {
    H_DATABASE_bUpdateValueU32(FCID("SCOR"), orientation, P_NORMAL);
    Boat(30.0f);
    std::filesystem::remove(ChartFolder(0) + "/HARBOUR.AP");
    Setup();
    T_CHART_vInvalidateChartImages();
    ASSERT_TRUE(Render(14));
    const std::vector<COLOR> plain = Pixels(Newest());
    WriteIndex({Photo("S.JPG", 0, 0, 3000, 0, 30)});
    T_CHART_vInvalidateChartImages();
    ASSERT_TRUE(Render(14));
    EXPECT_TRUE(Pixels(Newest()) == plain) << orientation;
  }
}
