// The weather information page from any answer: the input's first byte is
// the action, then the city id, the current-data and advisory words and the
// valid flag, then the 28-byte city record (missing bytes zero). The page
// must keep to its 256 lines of at most 43 characters, have a title exactly
// for a city or grid answer, and go onto the open information page and be
// given back when it closes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_info.h"
#include "navinfo/t_nav_info_weather.h"
#include "runtime/h_memory.h"
#include "weather/t_xmweather.h"
#include "weather/u_xmweather.h"

namespace {

constexpr MBOX KEYBOARD = 10, VIEW = 5;

void vDrain(MBOX b) {
  while (RTXCMSG *p = L_MBOX_Receive(b)) H_MEMORY_vDumpMail(p);
}

bool s_bReady = false;
XM_WEATHER_FORMAT_STRUCT s_Page;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 8) return 0;
  if (!s_bReady) {
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), KEYBOARD, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), VIEW, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    s_bReady = true;
  }
  MSG_XMWEATHER_INFO_RESPONSE m{};
  m.eAction = static_cast<XMWEATHER_DATA_ACTION_SELECTION>(data[0] & 0x0F);
  m.u16CityPlaceID = static_cast<U16>(data[1] | (data[2] << 8));
  m.u16CurrentData = static_cast<U16>(data[3] | (data[4] << 8));
  m.u16AdvisoryData = static_cast<U16>(data[5] | (data[6] << 8));
  m.bValidData = (data[7] & 1) != 0 ? TRUE : FALSE;
  U8 record[XMWEATHER_CITY_RECORD] = {};
  std::memcpy(record, data + 8, std::min(size - 8, sizeof record));
  U_XMWEATHER_vConvertLocation(record, &m.pos);

  XMWEATHER_TEXT pTitle = nullptr;
  T_XMWEATHER_vBuildInfoPage(&m, record, &s_Page, &pTitle);
  const bool bAnswer = m.eAction == ACTION_INFO_CITY_INFO || m.eAction == ACTION_INFO_GRID_INFO;
  if ((pTitle != nullptr) != bAnswer || s_Page.u32LineCount > XMWEATHER_INFO_LINES) std::abort();
  for (U32 i = 0; i < s_Page.u32LineCount; ++i)
    if (std::memchr(s_Page.sWeatherInfo[i], '\0', XMWEATHER_INFO_LINE_SIZE) == nullptr) std::abort();

  T_NAV_INFO_vSetup(FALSE, FALSE);
  T_NAV_INFO_vFillWeather(&s_Page, pTitle);
  T_NAV_INFO_vReset(0);
  vDrain(KEYBOARD);
  vDrain(VIEW);
  return 0;
}
