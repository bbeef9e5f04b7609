// Every mailbox of the program, each number once: tasks post to each other by
// these numbers.
#pragma once

#include "types.h"

// X(number, name) for every mailbox that has a name; the debug names of the
// runtime are the same names as text.
#define VELMAR_MAILBOXES(X) \
  X(1, M_CBUG) \
  X(2, M_COM1A) \
  X(3, M_DUMMY) \
  X(4, M_DISPLAY) \
  X(5, M_VIEW) \
  X(6, M_VIEWKEY) \
  X(7, M_ADC) \
  X(8, M_PING) \
  X(9, M_PROCESS) \
  X(10, M_KEYB) \
  X(11, M_SPEED) \
  X(12, M_INFO) \
  X(13, M_CHART) \
  X(14, M_NVRAM) \
  X(15, M_MENU) \
  X(16, M_NAV) \
  X(17, M_STARTUP) \
  X(18, M_TONE) \
  X(19, M_NMEA) \
  X(20, M_ALARM) \
  X(21, M_PCCOM) \
  X(22, M_BAROMETER) \
  X(23, M_ACCESSORY) \
  X(24, M_WTEMP) \
  X(25, M_BATTERY) \
  X(26, M_INLINETEST) \
  X(27, M_ACC_COMM) \
  X(28, M_ACC_REPLY) \
  X(29, M_MMC) \
  X(30, M_PELORA) \
  X(31, M_HISTORY) \
  X(32, M_BUTTON) \
  X(33, M_CHART_INFO) \
  X(34, M_3D_HISTORY) \
  X(35, M_3D_PROCESS) \
  X(36, M_3D_RENDER) \
  X(37, M_DEVELOPMENT) \
  X(38, M_DOWNRIGGER) \
  X(39, M_BATHYMETRY) \
  X(40, M_CHART3D) \
  X(41, M_HTML) \
  X(42, M_GATEWAY) \
  X(43, M_GWNAVDATA) \
  X(44, M_GATEWAY_NAV) \
  X(45, M_ETHERNET) \
  X(46, M_SOUND) \
  X(47, M_XMWEATHER) \
  X(48, M_XMWEATHER_DATA) \
  X(49, M_SLPD) \
  X(50, M_SLPTEST) \
  X(51, M_SOCKET) \
  X(52, M_XID) \
  X(53, M_GMSG) \
  X(54, M_GMSG_TEST) \
  X(55, M_SLPCLIENT) \
  X(56, M_SLPCLIENT2) \
  X(57, M_SUDPIN) \
  X(58, M_SUDPOUT) \
  X(59, M_RADAR) \
  X(60, M_RADAR_DATA) \
  X(61, M_RADAR_SERVER) \
  X(62, M_SYSTIME_EDIT) \
  X(63, M_RADAR_SERVER_TCP) \
  X(64, M_RADAR_CLIENT) \
  X(65, M_ETHBCAST) \
  X(66, M_ETHUPDATE) \
  X(67, M_MSS_CONTROL) \
  X(68, M_MSSUPDATER) \
  X(69, M_NETPING) \
  X(70, M_KORVEL) \
  X(71, M_BT_REMOTE)

#define VELMAR_DEFINE_ID(number, name) constexpr MBOX name = number;
VELMAR_MAILBOXES(VELMAR_DEFINE_ID)
#undef VELMAR_DEFINE_ID
