// Any card script, played step by step: read within its bounds, stopped by
// its own errors, never ending the unit.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "demo_fixture.h"

namespace {

// The demonstration tests' neighbours, used outside a test run.
class PosScriptRun : public demotest::DemoTest {
 public:
  void TestBody() override {}
  void Play(const std::string &script) {
    SetUp();
    PutCardScript(script);
    T_KEYBOARD_vSetPOSPhotoTimeout(1);
    T_KEYBOARD_vPOSRunSystem();
    for (int i = 0; i < 60; ++i) {
      Tick();
      DrainAll();
    }
    // The chapter stack and the balloon stay within their arrays.
    const POS_STATUS s = T_KEYBOARD_sPOSStatus();
    if (s.s32StackTop < -1 || s.acBalloonTitle[sizeof s.acBalloonTitle - 1] != '\0') std::abort();
    TearDown();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static PosScriptRun *s_pRun = new PosScriptRun;
  // Inputs are made to look like scripts now and then: a command word first.
  static const char *const kWords[] = {
      "CHAPTER MAIN\r\n", "BALLOON 1 2 300 3 \"t\"\r\n", "KEY ", "WAIT ", "SET ", "VIEW ", "PHOTO ", "MOREINFO ", ""};
  const std::string prefix = size > 0 ? kWords[data[0] % (sizeof kWords / sizeof kWords[0])] : "";
  s_pRun->Play(prefix + std::string(reinterpret_cast<const char *>(data), size));
  return 0;
}
