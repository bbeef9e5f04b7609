// GPS receivers: the baud-rate scan, identification, the u-blox and SiRF
// set-up frames and sentence rates, baud-rate changes, and what the first
// detection of a GPS sets going in the rest of the unit.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "LSVC/l_queue.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "gfx_assets/g_icondata.h"
#include "layer_id.h"
#include "menu/menu_priority.h"
#include "menu/u_menu.h"
#include "network/t_ethernet.h"
#include "nmea/t_nmea_remote.h"
#include "nmea/u_uart.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_nmea_private.h"
#include "texts/text_tables.h"
#include "view/u_view.h"

namespace {

// The order in which T_NMEA_vHandleScanBaudRate tries the rates before starting again.
constexpr int s_BaudRates[3] = {38400, 9600, 4800};

const char cUBloxIdentMsg[] = "$PUBX,04*XX\r\n";
const char cNavmanHotStart[] = "$PSRF101,0,0,0,0,0,0,12,1*XX\r\n";
const char cNavmanColdStart[] = "$PSRF101,0,0,0,0,0,0,12,4*XX\r\n";
const char cNavmanFactoryStart[] = "$PSRF101,0,0,0,0,0,0,12,8*XX\r\n";
const char cNavmanFiveHertz[] = "$PSRF103,00,6,00,0*XX\r\n";
const char cSwitchToBinaryMsg[] = "$PSRF100,0,38400,8,1,0*XX\r\n";

constexpr U8 UBX_ColdStart_Initialization[12] = {0xB5, 0x62, 0x06, 0x04, 0x04, 0x00,
                                                 0xFF, 0xFF, 0x02, 0x00, 0x0E, 0x61};
constexpr U8 UBX_SBAS_Initialization[16] = {0xB5, 0x62, 0x06, 0x16, 0x08, 0x00, 0x03, 0x03,
                                            0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2B, 0xBD};
// Bytes 6 and 7 are filled with the measurement period before sending, and the last two with the
// checksum. The zeros here are only room for them.
constexpr U8 UBX_MeasurementRate[14] = {0xB5, 0x62, 0x06, 0x08, 0x06, 0x00, 0x00,
                                        0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr U8 UBX_DisableWarnings[16] = {0xB5, 0x62, 0x06, 0x02, 0x08, 0x00, 0x01, 0x00,
                                        0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00};
constexpr U8 UBX_POSLLH_Initialization[14] = {0xB5, 0x62, 0x06, 0x01, 0x06, 0x00, 0x01,
                                              0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
// Byte 9 is the message rate. T_NMEA_vSetupUBloxSentences sets it for an internal GPS that
// calculates its course; otherwise it goes out as 0.
constexpr U8 UBX_VELNET_Initialization[14] = {0xB5, 0x62, 0x06, 0x01, 0x06, 0x00, 0x01,
                                              0x12, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
// Sent exactly as it stands, without the checksum step the UBX frames get. A change to any byte
// here has to be carried through the whole frame by hand.
constexpr U8 u8SwitchToNMEAMsg[32] = {0xA0, 0xA2, 0x00, 0x18, 0x81, 0x02, 0x01, 0x01, 0x01, 0x01, 0x01,
                                      0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01,
                                      0x00, 0x01, 0x00, 0x00, 0x96, 0x00, 0x01, 0x27, 0xB0, 0xB3};
constexpr U8 u8SetupDGPSMsg[15] = {0xA0, 0xA2, 0x00, 0x07, 0x85, 0x01, 0x00, 0x00,
                                   0x00, 0x00, 0x00, 0x00, 0x86, 0xB0, 0xB3};
constexpr U16 UBX_MEASUREMENT_PERIOD_MS = 250;

// The rate tables below are read with the same index, so their columns follow this order.
const char *const kUbloxSentences[6] = {"RMC", "GGA", "GSV", "GSA", "VTG", "GLL"};
// Rates count measurements. With a 250 ms period, 4 means once a second and 8 every two seconds; 0
// switches the sentence off.
constexpr int cRateInitRatesDiag[6] = {4, 4, 8, 8, 0, 0};
constexpr int cRateInitRatesTest[6] = {4, 4, 4, 8, 0, 0};
constexpr int cRateInitRatesChart[6] = {1, 4, 0, 0, 0, 0};

// Pairs by index with the four rate tables that follow; a message added here needs a column in
// each.
constexpr int cRateInitMsgNumber[7] = {4, 0, 3, 2, 5, 1, 7};
constexpr int cNavmanRatesDiag[7] = {5, 5, 10, 10, 0, 0, 5};
// A fifth of the rates in cNavmanRatesDiag, used until there is a fix.
constexpr int cNavmanRatesDiagNoFix[7] = {1, 1, 2, 2, 0, 0, 1};
constexpr int cNavmanRatesTest[7] = {5, 5, 5, 10, 0, 0, 5};
constexpr int cNavmanRatesChart[7] = {1, 5, 0, 0, 0, 0, 0};

// Choices, values and status items are parallel: entry i of each describes the same source.
const MENU_TEXT_TABLE kOverrideChoices[5] = {&NMEA_Auto, &NMEA_Meshlane_GPS, &NMEA_External_GPS,
                                             &NMEA_Remote_External_GPS, &NMEA_Remote_Internal_GPS};
const U32 kOverrideValues[5] = {ID_AUTO_SELECT, ID_GATEWAY_ATTACHED_GPS, ID_EXTERNAL_GPS, ID_REMOTE_EXTERNAL_GPS,
                                ID_REMOTE_INTERNAL_GPS};
// The automatic choice has no status item and is offered without a check.
const FOURCHARID kOverrideStatus[5] = {0, FCID("GPSG"), FCID("GPSE"), FCID("GPSX"), FCID("GPSR")};
// The packed lists given to the menu. They live at file scope, so they outlast the call that
// registers them.
MENU_TEXT_TABLE aGPSReceiverOverrideChoices[7] = {};
U32 aGPSReceiverOverrideValues[7] = {};

// A UBX frame with its Fletcher checksum over class to payload.
void vSendUbx(const NMEA_SERIAL_INFO *s, const U8 *frame, int nSize, U32 u32AfterMs) {
  // The tables are constant, so the checksum is written into a copy. No frame may be longer than
  // these 32 bytes.
  U8 buf[32];
  std::memcpy(buf, frame, static_cast<size_t>(nSize));
  U8 a = 0, b = 0;
  // The two sync bytes at the front and the two checksum bytes at the end are left out. Both sums
  // wrap at 256. For UBX_ColdStart_Initialization they come to 0x0E and 0x61, the values already
  // in its table.
  for (int i = 2; i < nSize - 2; ++i) {
    a = static_cast<U8>(a + buf[i]);
    b = static_cast<U8>(b + a);
  }
  buf[nSize - 2] = a;
  buf[nSize - 1] = b;
  nmea::vSend(s, buf, nSize);
  nmea::g_pfnSleepMs(u32AfterMs);
}

void vSendText(const NMEA_SERIAL_INFO *s, const char *text, U32 u32AfterMs) {
  nmea::vSendSentence(s, text);
  nmea::g_pfnSleepMs(u32AfterMs);
}

// True only for a serial port on channel 0 with SNOE valid and set. The sentence set-up then uses
// the full diagnostic rates whatever view is open.
bool bSnoeOnChannel0(const NMEA_PORT_INFO *p) {
  BOOLEAN bOut = FALSE;
  return p->pSerialInfo != nullptr && p->pSerialInfo->u8Port == 0 && H_DATABASE_bFetchValid(FCID("SNOE"), &bOut) &&
         bOut;
}

U32 u32State(void) { return nmea::s_u32SystemState; }

// Pauses on both sides of the rate change, then empties the queues, because bytes taken in at
// another rate are of no use. A port may have no transmit queue.
void vSetRateAndPurge(const NMEA_SERIAL_INFO *s, int nTarget) {
  nmea::g_pfnSleepMs(100);
  nmea::g_pfnSetChannelRate(s->u8Port, static_cast<U32>(nTarget));
  nmea::g_pfnSleepMs(100);
  L_QUEUE_Purge(s->RxDataQueue);
  if (s->TxDataQueue != 0) L_QUEUE_Purge(s->TxDataQueue);
}

}  // namespace

namespace nmea {
// Set at the first detection, so that the one-time set-up in T_NMEA_vGPSDetected is not repeated.
BOOLEAN s_bGPSDetected = FALSE;
BOOLEAN s_bExtGPSConnected = FALSE;
}  // namespace nmea

// Meant to be called again and again: each call either counts the dwell down or moves on to the
// next rate.
void T_NMEA_vHandleScanBaudRate(NMEA_SERIAL_INFO *s, int nMinShift, int nMaxShift) {
  const U32 st = u32State();
  if (st == STATE_POINT_OF_SALE || st == STATE_PC_CONNECT || st == STATE_INLINE_TEST) return;
  // A port is locked once an external GPS has been detected on it, which ends its scan. The
  // comparison with 4 keeps the index inside the status array.
  if (s->u8Port < 4 && nmea::s_aPortStatusArray[s->u8Port].bLocked) return;
  if (s->u8BaudShiftCounter != 0) {
    --s->u8BaudShiftCounter;
    return;
  }
  s->nNewBaudRate = s_BaudRates[s->u8BaudRateIndex % 3];
  s->u8BaudRateIndex = static_cast<U8>((s->u8BaudRateIndex + 1) % 3);
  // Equal bounds dwell at the bound.
  const int span = nMaxShift - nMinShift;
  // The upper bound is not reached: 3 and 6 give a dwell of 3, 4 or 5 calls.
  const U8 dwell = static_cast<U8>(nMinShift + (span > 0 ? std::rand() % span : 0));
  // The line is changed and its queues emptied only for a different rate, so data is not thrown
  // away needlessly.
  if (s->nNewBaudRate != s->nBaudRate) {
    s->nBaudRate = s->nNewBaudRate;
    U_UART_bChangeBaudRate(s->u8Port, static_cast<U32>(s->nNewBaudRate));
    L_QUEUE_Purge(s->RxDataQueue);
    if (s->TxDataQueue != 0) L_QUEUE_Purge(s->TxDataQueue);
  }
  // The present call counts as the first of the dwell: 3 stores 2, two calls count down and the
  // next one changes the rate. The test for zero keeps the U8 from wrapping to 255.
  s->u8BaudShiftCounter = static_cast<U8>(dwell > 0 ? dwell - 1 : 0);
}

// Addresses both receiver families in turn without looking at eGPSType: the u-blox sentence set-up
// and query first, then the Navman hot start.
void T_NMEA_vIdentifyGPS(NMEA_PORT_INFO *p) {
  if (p->pSerialInfo == nullptr || p->ePortType != NMEA_PORT_TYPE_SERIAL) return;
  T_NMEA_vSetupUBloxSentences(p);
  vSendText(p->pSerialInfo, cUBloxIdentMsg, 100);
  vSendText(p->pSerialInfo, cNavmanHotStart, 100);
}

void T_NMEA_vInitializeGPS(NMEA_RESET eNMEAReset, NMEA_PORT_INFO *p) {
  if (p->ePortType != NMEA_PORT_TYPE_SERIAL || p->pSerialInfo == nullptr) return;
  switch (p->eGPSType) {
    case GPS_TYPE_UBLOX:
      T_NMEA_vTransmitUBloxInitialization(eNMEAReset, p);
      break;
    case GPS_TYPE_NAVMAN:
      T_NMEA_vTransmitNavmanInitialization(eNMEAReset, p);
      break;
    case GPS_TYPE_COMPASS:
      // A compass gets no commands here. GPSC is cleared once, and the flag blocks further writes
      // until T_NMEA_vGPSDetected reports the compass again.
      if (!nmea::s_balready_disconnected) {
        H_DATABASE_bUpdateEverythingU32(FCID("GPSC"), 0, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
        nmea::s_balready_disconnected = TRUE;
        nmea::s_bcompassIdentified = FALSE;
      }
      break;
    default:
      break;
  }
}

void T_NMEA_vTransmitUBloxInitialization(NMEA_RESET eNMEAReset, NMEA_PORT_INFO *p) {
  const NMEA_SERIAL_INFO *s = p->pSerialInfo;
  if (s == nullptr) return;
  // The reset goes out ahead of the settings, with a pause before they follow.
  if (eNMEAReset == NMEA_RESET_COLD) vSendUbx(s, UBX_ColdStart_Initialization, 12, 100);
  T_NMEA_vSetupSentences(p, UNKNOWN_VIEW);
  U8 rate[14];
  std::memcpy(rate, UBX_MeasurementRate, sizeof rate);
  // Low byte first: 250 is 0x00FA, sent as FA and 00.
  rate[6] = static_cast<U8>(UBX_MEASUREMENT_PERIOD_MS & 0xFF);
  rate[7] = static_cast<U8>(UBX_MEASUREMENT_PERIOD_MS >> 8);
  vSendUbx(s, rate, 14, 100);
  vSendUbx(s, UBX_SBAS_Initialization, 16, 100);
  vSendUbx(s, UBX_DisableWarnings, 16, 10);
}

// Cold and factory resets each have their own restart sentence; any other reset value goes
// straight to the set-up.
void T_NMEA_vTransmitNavmanInitialization(NMEA_RESET eNMEAReset, NMEA_PORT_INFO *p) {
  const NMEA_SERIAL_INFO *s = p->pSerialInfo;
  if (s == nullptr) return;
  if (eNMEAReset == NMEA_RESET_COLD) vSendText(s, cNavmanColdStart, 100);
  if (eNMEAReset == NMEA_RESET_FACTORY) vSendText(s, cNavmanFactoryStart, 100);
  T_NMEA_vSetupSentences(p, UNKNOWN_VIEW);
  vSendText(s, cNavmanFiveHertz, 100);
}

// Picks a sentence rate from the view on screen, the network's needs and SNOE, then hands over to
// the receiver's own set-up. UNKNOWN_VIEW stands for the current view.
void T_NMEA_vSetupSentences(NMEA_PORT_INFO *p, S32 eView) {
  // Relies on the order of the enum: types below GPS_TYPE_UBLOX are not set up.
  if (p->eGPSType < GPS_TYPE_UBLOX) return;
  if (eView == UNKNOWN_VIEW) eView = U_VIEW_eCurrentView();
  NMEA_SENTENCE_RATE eRate = NMEA_SENTENCE_RATE_CHART;
  S32 s32CompassMode = 2;
  if (eView == DIAGNOSTIC_GPS_CARTOGRAPHY) {
    eRate = NMEA_SENTENCE_RATE_DIAG;
    s32CompassMode = 3;
  } else if (eView == IN_LINE_TEST_LAYER) {
    eRate = NMEA_SENTENCE_RATE_TEST;
  } else if (T_NMEA_bNetworkWantsDetail(p->eSourceID)) {
    eRate = NMEA_SENTENCE_RATE_DIAG;
    s32CompassMode = 3;
  }
  // Comes last so that it overrides even the test view's rates. The compass mode keeps the value
  // chosen above.
  if (bSnoeOnChannel0(p)) eRate = NMEA_SENTENCE_RATE_DIAG;
  // An unchanged rate sends nothing. The exception is an internal GPS that should calculate its
  // course but has not yet received VELNED; it is set up again on every call until that arrives.
  if (eRate == p->eSentenceRate && !(p->eSourceID == ID_INTERNAL_GPS && p->bCalculateCOG && !p->bReceivedVELNED))
    return;
  // Stored before the set-up functions run, as those for u-blox and Navman read the rate from the
  // port.
  p->eSentenceRate = eRate;
  if (p->eGPSType == GPS_TYPE_NAVMAN) {
    T_NMEA_vSetupNavmanSentences(p);
  } else if (p->eGPSType == GPS_TYPE_UBLOX) {
    T_NMEA_vSetupUBloxSentences(p);
  } else if (p->eGPSType == GPS_TYPE_COMPASS) {
    T_NMEA_vSetCompassMode(s32CompassMode);
  }
}

// Also called directly by T_NMEA_vIdentifyGPS, in which case it uses whatever rate the port
// already holds.
void T_NMEA_vSetupUBloxSentences(NMEA_PORT_INFO *p) {
  const NMEA_SERIAL_INFO *s = p->pSerialInfo;
  if (s == nullptr) return;
  const int *rates = p->eSentenceRate == NMEA_SENTENCE_RATE_DIAG   ? cRateInitRatesDiag
                     : p->eSentenceRate == NMEA_SENTENCE_RATE_TEST ? cRateInitRatesTest
                                                                   : cRateInitRatesChart;
  char text[48];
  for (int i = 0; i < 6; ++i) {
    // At the chart rate the first sentence becomes "$PUBX,40,RMC,0,1,0,0*XX".
    std::snprintf(text, sizeof text, "$PUBX,40,%s,0,%d,0,0*XX\r\n", kUbloxSentences[i], rates[i]);
    vSendText(s, text, 10);
  }
  vSendUbx(s, UBX_POSLLH_Initialization, 14, 10);
  U8 velned[14];
  std::memcpy(velned, UBX_VELNET_Initialization, sizeof velned);
  // The same rates as RMC has: each measurement for the chart, every fourth otherwise. Other ports
  // keep the 0 of the table.
  if (p->eSourceID == ID_INTERNAL_GPS && p->bCalculateCOG)
    velned[9] = p->eSentenceRate == NMEA_SENTENCE_RATE_CHART ? 1 : 4;
  vSendUbx(s, velned, 14, 10);
}

void T_NMEA_vSetupNavmanSentences(NMEA_PORT_INFO *p) {
  const NMEA_SERIAL_INFO *s = p->pSerialInfo;
  if (s == nullptr) return;
  const int *rates = cNavmanRatesChart;
  if (p->eSentenceRate == NMEA_SENTENCE_RATE_DIAG) {
    U32 mode = 0, fix = 0;
    BOOLEAN bModeValid = FALSE, bFixValid = FALSE;
    // A fix needs both items present and valid, IGSM above 1 and IPFI not zero. Failing any of
    // these, the slower table is used.
    const bool bFix = H_DATABASE_bFetchU32(FCID("IGSM"), &mode, &bModeValid, nullptr) && bModeValid && mode > 1 &&
                      H_DATABASE_bFetchU32(FCID("IPFI"), &fix, &bFixValid, nullptr) && bFixValid && fix != 0;
    rates = bFix ? cNavmanRatesDiag : cNavmanRatesDiagNoFix;
  } else if (p->eSentenceRate == NMEA_SENTENCE_RATE_TEST) {
    rates = cNavmanRatesTest;
  }
  // Both overrides replace the table chosen from the port's rate. The in-line test state is
  // checked last and so wins over SNOE.
  if (bSnoeOnChannel0(p)) rates = cNavmanRatesDiag;
  if (u32State() == STATE_INLINE_TEST) rates = cNavmanRatesTest;
  char text[48];
  for (int i = 0; i < 7; ++i) {
    // The first line at the diagnostic rate with a fix reads "$PSRF103,04,00,05,01*XX".
    std::snprintf(text, sizeof text, "$PSRF103,%02d,00,%02d,01*XX\r\n", cRateInitMsgNumber[i], rates[i]);
    vSendText(s, text, 10);
  }
}

// Sends the command at all three line rates, so that a receiver listening at any of them can take
// it, and then sets the channel to the target rate.
void T_NMEA_vSendBaudRateCommand(int nTargetRate, NMEA_SERIAL_INFO *s, const char *pCommand) {
  // The channel starts at 4800, which is why the loop does not set that rate again.
  nmea::g_pfnSetChannelRate(s->u8Port, 4800);
  if (pCommand != nullptr) {
    for (int rate : {4800, 9600, 38400}) {
      if (rate != 4800) nmea::g_pfnSetChannelRate(s->u8Port, static_cast<U32>(rate));
      nmea::vSendSentence(s, pCommand);
      // The rate may change only after the last byte has left, or the rest of the sentence would
      // go out at the next rate.
      nmea::vWaitTransmitted(s);
    }
  } else {
    // With no command the channel still steps through the rates, with pauses in place of the
    // sentences.
    nmea::g_pfnSleepMs(100);
    nmea::g_pfnSetChannelRate(s->u8Port, 9600);
    nmea::g_pfnSleepMs(100);
    nmea::g_pfnSetChannelRate(s->u8Port, 38400);
  }
  vSetRateAndPurge(s, nTargetRate);
}

void T_NMEA_vChangeBaudRate(int nBaudRate, NMEA_PORT_INFO *p) {
  NMEA_SERIAL_INFO *s = p->pSerialInfo;
  if (s == nullptr || p->ePortType != NMEA_PORT_TYPE_SERIAL) return;
  const U32 st = u32State();
  // At the point of sale and in burn-in the line stays at 4800.
  if (st == STATE_POINT_OF_SALE || st == STATE_BURN_IN) nBaudRate = 4800;
  char ublox[48], sirf[48];
  std::snprintf(ublox, sizeof ublox, "$PUBX,41,1,0007,0003,%d,0*", nBaudRate);
  std::snprintf(sirf, sizeof sirf, "$PSRF100,1,%d,8,1,0*", nBaudRate);
  // Ends like T_NMEA_vSendBaudRateCommand, with the channel at the new rate and its queues
  // emptied.
  auto sendAtEveryRate = [&](const char *command) {
    for (int rate : {4800, 9600, 38400}) {
      nmea::g_pfnSetChannelRate(s->u8Port, static_cast<U32>(rate));
      nmea::vSendSentence(s, command);
      nmea::vWaitTransmitted(s);
    }
    vSetRateAndPurge(s, nBaudRate);
  };
  // A known type gets only its own command. Any other gets the u-blox command at every rate and
  // then the SiRF one, so either family can follow.
  if (p->eGPSType == GPS_TYPE_UBLOX) {
    T_NMEA_vSendBaudRateCommand(nBaudRate, s, ublox);
  } else if (p->eGPSType == GPS_TYPE_NAVMAN) {
    sendAtEveryRate(sirf);
  } else {
    sendAtEveryRate(ublox);
    T_NMEA_vSendBaudRateCommand(nBaudRate, s, sirf);
  }
}

// Waits until the sentence is out, so the caller may change the line rate afterwards. The
// channel's own rate is not touched here, although the message names 38400.
void T_NMEA_vNavmanSwitchToBinary(NMEA_SERIAL_INFO *s) {
  nmea::vSendSentence(s, cSwitchToBinaryMsg);
  nmea::vWaitTransmitted(s);
}

// The frame is binary, so it goes through vSend with its size instead of as a text; zeros inside
// it do not end it.
void T_NMEA_vNavmanSwitchToNMEA(NMEA_SERIAL_INFO *s) {
  nmea::vSend(s, u8SwitchToNMEAMsg, sizeof u8SwitchToNMEAMsg);
  nmea::vWaitTransmitted(s);
}

// Like the switch to NMEA, returns only after the transmit wait, so another command may follow.
void T_NMEA_vNavmanSetupSBAS(NMEA_SERIAL_INFO *s) {
  nmea::vSend(s, u8SetupDGPSMsg, sizeof u8SetupDGPSMsg);
  nmea::vWaitTransmitted(s);
}

// The first detection sets up the view, the tab and the source menu and signals the semaphore. The
// rest runs on every call and refreshes the stored state of this port.
void T_NMEA_vGPSDetected(NMEA_PORT_INFO *p) {
  if (!nmea::s_bGPSDetected) {
    nmea::s_bGPSDetected = TRUE;
    T_NMEA_vRegisterDiagnosticView();
    // The tab is registered before the source menu, which puts its item on it.
    U_MENU_bRegisterTab(&NAV_Tab_Nav, NAV_TAB_PRIORITY, &NavTab_icon, M_BASIC);
    T_NMEA_vRegenerateGPSSourcePriorityMenu();
    L_SEMA_Signal(SEMA_GPS_DETECTED);
    log_me("NMEA: GPS detected on source %u", static_cast<unsigned>(p->eSourceID));
  }
  // The fix item is written back with its own value but this port's write priority; a missing one
  // starts at 0.
  U32 u32Fix = 0;
  if (!H_DATABASE_bFetchU32(FCID("IPFI"), &u32Fix, nullptr, nullptr)) u32Fix = 0;
  nmea::vWriteU32(FCID("IPFI"), u32Fix, p->GPSWritePriority, D_UNSIGNED32);
  nmea::vWriteU32(FCID("CGPS"), p->eSourceID, p->GPSWritePriority, D_UNSIGNED32);
  // Announces the compass only once there is a fix, and only if it was marked as disconnected.
  // Clearing the flag lets T_NMEA_vInitializeGPS report the next loss.
  if (p->eGPSType == GPS_TYPE_COMPASS && u32Fix != 0 && nmea::s_balready_disconnected) {
    H_DATABASE_bUpdateEverythingU32(FCID("GPSC"), 5, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
    nmea::s_balready_disconnected = FALSE;
  }
  p->nWarmStarts = 0;
  p->nDataTimeout = 0;
  // Done before the status is written, so a receiver just heard is not reported as disconnected.
  if (p->eGPSType == GPS_TYPE_DISCONNECTED) p->eGPSType = GPS_TYPE_LEGACY;
  if (p->fcidGPSStatus != 0)
    H_DATABASE_bUpdateEverythingU32(p->fcidGPSStatus, p->eGPSType, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  // Locking the port keeps the baud-rate scan from moving away from a rate that works.
  if (p->eSourceID == ID_EXTERNAL_GPS) {
    nmea::s_bExtGPSConnected = TRUE;
    if (p->pSerialInfo != nullptr && p->pSerialInfo->u8Port < 4)
      nmea::s_aPortStatusArray[p->pSerialInfo->u8Port].bLocked = TRUE;
  }
  T_NMEA_vAisRecompute();
}

// Rebuilds the choice list from the sources whose status item is valid and not zero. If GPSE alone
// is set, the menu offers Auto and External, and n is 2.
void T_NMEA_vRegenerateGPSSourcePriorityMenu(void) {
  U32 n = 0;
  for (int i = 0; i < 5; ++i) {
    U32 u32Status = 0;
    BOOLEAN bValid = FALSE;
    if (i != 0 &&
        (!H_DATABASE_bFetchU32(kOverrideStatus[i], &u32Status, &bValid, nullptr) || !bValid || u32Status == 0))
      continue;
    // Text and value are packed at the same index, so a skipped source leaves no gap and no
    // mismatch.
    aGPSReceiverOverrideChoices[n] = kOverrideChoices[i];
    aGPSReceiverOverrideValues[n] = kOverrideValues[i];
    ++n;
  }
  // The old item goes first in any case. On a network it is not registered again, so the override
  // disappears from the menu there.
  U_MENU_bUnregisterMainMenuItem(&NMEA_GPS_Receiver_Override, &NAV_Tab_Nav);
  BOOLEAN bLink = FALSE;
  const bool bOnNetwork = (H_DATABASE_bFetchValid(FCID("SFEF"), &bLink) && bLink) || T_ETHERNET_bIsAddressReady();
  if (!bOnNetwork)
    U_MENU_bRegisterMainSelectorMenu(&NMEA_GPS_Receiver_Override, &NAV_Tab_Nav, MENU_GPS_RECEIVER_OVERRIDE,
                                     FCID("SGPP"), n, aGPSReceiverOverrideChoices, aGPSReceiverOverrideValues,
                                     M_ADVANCED);
}
