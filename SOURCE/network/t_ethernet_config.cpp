// The network interface configuration and the unit's default name: the
// operating system brings "eth0" up from "/etc/network/interfaces", which
// this task writes (in the board root) when the IP set-up is saved or the
// unit's id changes, and then restarts the interface through the command
// runner.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "LSVC/l_path.h"
#include "LSVC/l_utils.h"
#include "LSVC/linux_fs.h"
#include "database/h_database.h"
#include "network/t_ethernet.h"
#include "startup/t_startup.h"
#include "t_ethernet_private.h"

namespace {

const char kInterfaces[] = "/etc/network/interfaces";

// The file's text, line by line as ifup reads it.
std::string s_Text(BOOLEAN bDynamic, const char *cpIPAddress, const char *cpNetMask, const char *cpNetGateway,
                   const char *cpMacAddress) {
  auto text = [](const char *p) { return std::string(p != nullptr ? p : ""); };
  std::string t =
      "# /etc/network/interfaces -- configuration file ofr ifup/ifdown -- written by Velmar application.\n"
      "auto lo\n"
      "iface lo inet loopback\n"
      "\n"
      "auto eth0\n";
  if (bDynamic) {
    t += "iface eth0 inet dhcp\n";
  } else {
    t += "iface eth0 inet static\n";
    t += "\taddress " + text(cpIPAddress) + "\n";
    t += "\tnetmask " + text(cpNetMask) + "\n";
    t += "\tgateway " + text(cpNetGateway) + "\n";
  }
  t += "\thwaddress ether " + text(cpMacAddress) + "\n";
  t += "auto eth0:radar\n"
       "iface eth0:radar inet static\n"
       "\taddress 192.168.0.2\n"
       "\tnetmask 255.255.0.0\n"
       "\tnetwork 192.168.0.0\n"
       "\tbroadcast 192.168.255.255\n";
  return t;
}

// The whole text into a temporary file beside the target, flushed to the
// medium, then renamed over it with its folder synced: a power loss leaves the
// old file or the new one, never a torn one. FALSE (logged, the temporary file removed) on any failure.
bool s_bWriteWhole(const std::string &path, const std::string &text) {
  const std::string temporary = path + ".tmp";
  FILE *f = std::fopen(temporary.c_str(), "w");
  if (f == nullptr) {
    log_me("%s: %s", temporary.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0 && fsync(fileno(f)) == 0;
  if (!ok) log_me("%s: %s", temporary.c_str(), std::strerror(errno));
  if (std::fclose(f) != 0) ok = false;
  if (ok && !LS_bReplaceFile(temporary.c_str(), path.c_str())) {
    log_me("rename to %s: %s", path.c_str(), std::strerror(errno));
    ok = false;
  }
  if (!ok) std::remove(temporary.c_str());
  return ok;
}

BOOLEAN s_bDynamicSetting() {
  U32 v = 0;
  BOOLEAN valid = FALSE;
  return (H_DATABASE_bFetchU32(FCID("SIPD"), &v, &valid, nullptr) && valid && (v & 0xFF) != 0) ? TRUE : FALSE;
}

S32 s_s32OrZero(const char *id) {
  U32 v = 0;
  if (!H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr)) v = 0;
  return static_cast<S32>(v);
}

}  // namespace

void T_ETHERNET_vHandleSaveNetworkInterfaceConfig(BOOLEAN bDynamic, const char *cpIPAddress, const char *cpNetMask,
                                                  const char *cpNetGateway, const char *cpMacAddress) {
  if (!s_bWriteWhole(L_PATH_Board(kInterfaces), s_Text(bDynamic, cpIPAddress, cpNetMask, cpNetGateway, cpMacAddress)))
    return;  // nothing written: the interface keeps running as it is
  L_UTILS_nRunCommand("/sbin/ifdown eth0");
  L_UTILS_nRunCommand("/sbin/ifup eth0");
}

void T_ETHERNET_vHandleSaveIpSetup(const GENERIC_MESSAGE *pMsg) {
  const auto *m = reinterpret_cast<const MSG_SAVE_IP_SETUP *>(pMsg);
  // Without a change the texts carry nothing, and the file in force stays.
  if (m == nullptr || !m->bChanged) return;
  char mac[18];
  T_STARTUP_EDIT_vFormatMACAddress(mac);
  // The message's texts may be unterminated: each is read within its field.
  char ip[IPA_TEXT_BYTES], mask[IPA_TEXT_BYTES], gateway[IPA_TEXT_BYTES];
  std::snprintf(ip, sizeof ip, "%.*s", static_cast<int>(IPA_TEXT_BYTES - 1), m->sIPAddress);
  std::snprintf(mask, sizeof mask, "%.*s", static_cast<int>(IPA_TEXT_BYTES - 1), m->sSubnetMask);
  std::snprintf(gateway, sizeof gateway, "%.*s", static_cast<int>(IPA_TEXT_BYTES - 1), m->sDefaultGateway);
  T_ETHERNET_vHandleSaveNetworkInterfaceConfig(s_bDynamicSetting(), ip, mask, gateway, mac);
}

void T_ETHERNET_vHandleUnitIdChange(void) {
  char ip[IPA_TEXT_BYTES], mask[IPA_TEXT_BYTES], gateway[IPA_TEXT_BYTES], mac[18];
  T_STARTUP_EDIT_vFormatAddressLinux(FCID("SIPA"), ip);
  T_STARTUP_EDIT_vFormatAddressLinux(FCID("SIPM"), mask);
  T_STARTUP_EDIT_vFormatAddressLinux(FCID("SIPG"), gateway);
  T_STARTUP_EDIT_vFormatMACAddress(mac);
  T_ETHERNET_vHandleSaveNetworkInterfaceConfig(s_bDynamicSetting(), ip, mask, gateway, mac);
}

void T_ETHERNET_vSetDefaultUnitName(void) {
  // Date code, production line and serial number; a number that cannot be
  // read counts as 0. Only the first 12 characters are a name.
  char text[40];
  std::snprintf(text, sizeof text, "%06d%02d%04d", s_s32OrZero("SEDU"), s_s32OrZero("SEIU"), s_s32OrZero("SENU"));
  text[NETSOURCE_NAME_CHARS] = '\0';
  U32 named = 0;
  BOOLEAN valid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("SSET"), &named, &valid, nullptr) || !valid || (named & 0xFF) == 0) {
    T_ETHERNET_vSaveUnitName(text, THIS_UNIT_NAME, P_NORMAL);
  }
  T_ETHERNET_vSaveUnitName(text, THIS_UNIT_NAME, P_DEFAULT_SETTING);
}
