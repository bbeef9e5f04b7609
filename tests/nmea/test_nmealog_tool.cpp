// The replay log generator: every sentence it writes passes the receiver's
// checksum, and the boat it describes moves at its speed and course with the
// log's clock.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "nmea_test_support.h"

namespace {

class NmeaLog : public NmeaTest {
 protected:
  static std::string Run(const std::string &args) {
    const char *build = std::getenv("VELMAR_BUILD_DIR");
    std::string out;
    if (build == nullptr) return out;
    FILE *p = popen((std::string(build) + "/velmar-nmealog " + args).c_str(), "r");
    if (p == nullptr) return out;
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
  }
};

}  // namespace

TEST_F(NmeaLog, SentencesAreValidAndTheBoatMovesAtItsSpeedAndCourse) {
  const std::string first = Run("--burst --lat 48.1173 --lon 11.5167 --seconds 1 --knots 10 --course 90");
  const std::string later = Run("--burst --lat 48.1173 --lon 11.5167 --from 60 --seconds 1 --knots 10 --course 90");
  ASSERT_FALSE(first.empty());
  NMEA_PORT_INFO *p = Port(ID_EXTERNAL_GPS);
  p->eGPSType = GPS_TYPE_UBLOX;  // speeds as received
  Feed(p, first);
  const S32 x0 = S32Of("ILON"), y0 = S32Of("ILAT");
  EXPECT_EQ(U32Of("IDTM"), 1781440519u);
  EXPECT_EQ(U32Of("IGSM"), 3u);
  EXPECT_NE(U32Of("ISAB"), 0u);  // the eleventh satellite of the GSV set
  Feed(p, later);
  EXPECT_EQ(U32Of("IDTM"), 1781440519u + 60);
  EXPECT_NEAR(FloatOf("ISOG"), 10.0f * 1852.0f / 3600.0f, 0.01f);
  EXPECT_FLOAT_EQ(FloatOf("IHDG"), 90.0f);
  // 60 s at 10 knots due east: 308.7 m, in Mercator metres at 48.1 degrees.
  const double secant = 1.0 / std::cos(48.1173 * M_PI / 180.0);
  EXPECT_NEAR(S32Of("ILON") - x0, 308.67 * secant, 2.0);
  EXPECT_NEAR(S32Of("ILAT") - y0, 0.0, 1.0);
}

TEST_F(NmeaLog, BadArgumentsAreRefused) {
  const char *build = std::getenv("VELMAR_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  const int rc = std::system((std::string(build) + "/velmar-nmealog --speed 3 > /dev/null 2>&1").c_str());
  EXPECT_NE(rc, 0);
}

TEST_F(NmeaLog, TheDefaultBoatStartsWhereTheSimulatorDoesOnTheDemonstrationChart) {
  const std::string first = Run("--burst --seconds 1");
  EXPECT_NE(first.find("$GPGGA,123519,3419.5000,N,08357.5000,W,"), std::string::npos) << first;
  // Heading north, into the water below the harbour's bay.
  EXPECT_NE(first.find(",010.0,000.0,"), std::string::npos) << first;
}
