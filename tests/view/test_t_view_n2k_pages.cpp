// The NMEA 2000 instrument pages become layers of the view task: the view
// task's start hands the framework its layer calls, so the pages made at run
// start are listed with their control items and, while NMEA 2000 data is
// present, can be put on screen.
#include "Nmea2k/view_framework.h"
#include "view_fixture.h"

using namespace viewtest;

namespace {

class ViewN2kPages : public ViewTest {
 protected:
  void TearDown() override {
    GUI_vResetFrameworkForTest();
    Settle();
    ViewTest::TearDown();
  }
  static FOURCHARID ControlOf(LAYER_ID layer) {
    for (const LAYER_ITEM *p = T_VIEW_pGetLayerList(); p != nullptr; p = p->next)
      if (p->layer == layer) return p->fcidDisplay;
    return 0;
  }
};

TEST_F(ViewN2kPages, RunStartListsTheFourPagesAsLayersAndTheStopRemovesThem) {
  const char *const kName[NUMBER_OF_LANGUAGES] = {"NMEA2K Data Box", "NMEA2K Data Box"};
  H_DATABASE_bUpdateEverythingBoolean(FCID("IVND"), TRUE, P_NORMAL, D_UNKNOWN, kName, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingBoolean(FCID("SVND"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  SetU32("SNID", 0);
  ASSERT_TRUE(GUI_bRunStart());
  Settle();
  EXPECT_EQ(ListShape(), (std::vector<int>{NMEA2K_DATA_VIEW, NMEA2K_GAGUE_VIEW, NMEA2K_ENGINE_VIEW,
                                           NMEA2K_ONEENGINE_VIEW}));
  const struct {
    LAYER_ID layer;
    const char *control;
  } kPages[] = {{NMEA2K_DATA_VIEW, "IVND"},
                {NMEA2K_GAGUE_VIEW, "IVNG"},
                {NMEA2K_ENGINE_VIEW, "IVNE"},
                {NMEA2K_ONEENGINE_VIEW, "IVN1"}};
  for (const auto &p : kPages) {
    SCOPED_TRACE(p.control);
    const char *c = p.control;
    EXPECT_EQ(ControlOf(p.layer), FCID(c[0], c[1], c[2], c[3]));
  }
  // Without NMEA 2000 data the pages are hidden; with it the data page the
  // user left visible can be put on screen.
  SetView(NMEA2K_DATA_VIEW);
  EXPECT_NE(T_VIEW_eShownView(), NMEA2K_DATA_VIEW);
  SetU32("SNID", 1);
  Settle();
  SetView(NMEA2K_DATA_VIEW);
  EXPECT_EQ(T_VIEW_eShownView(), NMEA2K_DATA_VIEW);

  GUI_bStop();
  Settle();
  EXPECT_TRUE(ListShape().empty());
}

}  // namespace
