// The unit's executable under a board root with the transceiver's scene file:
// it detects the transducer, pings the scene with the side-looking transducer
// stored in its settings (both down beams and the imaging channels), the
// transceiver gets the programme, and the pings reach sonar processing.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "nvr_files.h"
#include "system_unit.h"

namespace {

using nvrfile::slotOf;

class SonarSystem : public systemtest::SystemUnitTest {
 protected:
  SonarSystem() : SystemUnitTest(VELMAR_EXE, "sonar", "sonar-shots", 100) {}

  void WriteSettings(std::map<uint32_t, uint32_t> slots) {
    slots[nvrfile::kNver] = 0xFFFFFFF8u;
    const nvrfile::Files f = nvrfile::build(slots);
    ASSERT_EQ(std::system(("mkdir -p " + DataDir()).c_str()), 0);
    std::ofstream(DataFile("nvr_entries.dat"), std::ios::binary)
        .write(reinterpret_cast<const char *>(f.entries.data()), static_cast<std::streamsize>(f.entries.size()));
    std::ofstream(DataFile("nvr_statbit.dat"), std::ios::binary)
        .write(reinterpret_cast<const char *>(f.statbit.data()), static_cast<std::streamsize>(f.statbit.size()));
  }
};

TEST_F(SonarSystem, TheUnitPingsTheSceneOfItsBoard) {
  std::ofstream(root_ + "/dev/sonar0.scene") << "noise 4 8\nbottom 0 12 200 1\nseabed 100 60\nclutter 2 60\n"
                                                "fish 30 6 160 0.1\ntrace tmp/sonar0.trace\n";
  // Transducer 10, both down beams, a side range of 30 m.
  WriteSettings({{slotOf("SLNG"), 0}, {slotOf("SMDL"), 291}, {slotOf("SSTS"), 10}, {slotOf("SSSV"), 4}});
  Start({"nodisclaimer"});
  ASSERT_TRUE(WaitForLog("STARTUP: system state 3", 30)) << Log();
  for (const char *beam : {"beam 0: 83000 Hz", "beam 1: 200000 Hz", "beam 2: 455000 Hz", "beam 3: 455000 Hz"})
    EXPECT_TRUE(WaitForLog(std::string("T_N_PROCESS: first ping of ") + beam, 20)) << beam << "\n" << Log();
  const std::string trace = systemtest::ReadFile(root_ + "/tmp/sonar0.trace");
  // The 200 kHz sequence first, each with the imaging pulse on both side
  // elements (455 kHz, 7 cycles, DMA, output 6).
  EXPECT_NE(trace.find(": 2 sequences: C70107020600C800"), std::string::npos) << trace.substr(0, 4000);
  EXPECT_NE(trace.find("sequence 1, 50 noise"), std::string::npos);
  EXPECT_EQ(Log().find("the ping pool refused"), std::string::npos);
}

TEST_F(SonarSystem, WithoutATransducerTheDetectionSaysSoAndTheUnitDoesNotRunNormally) {
  std::ofstream(root_ + "/dev/sonar0.scene") << "noise 4 8\nthermistor off\ntransducer off\nbottom 0 12 200 1\n";
  Start({"nodisclaimer"});
  ASSERT_TRUE(WaitForLog("attempt #9 ping_energy", 30)) << Log();
  EXPECT_EQ(Log().find("attempt #10"), std::string::npos);
  // A fresh unit without a transducer burns in (a unit with a serial number
  // shows its point-of-sale demonstration); it does not run normally.
  ASSERT_TRUE(WaitForLog("STARTUP: system state ", 30)) << Log();
  EXPECT_EQ(Log().find("STARTUP: system state 3"), std::string::npos) << Log();
}

}  // namespace
