// The interface configuration and the unit's name: "/etc/network/interfaces"
// written byte for byte (fixed and dynamic addresses) in a board root of the
// test's own, the interface restarted through the command runner, an
// unchanged set-up and an unwritable file leaving everything as it was, a
// changed unit id rewriting it, the name packed into its three settings, and
// the default name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "LSVC/l_path.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "fcid.h"
#include "network/t_ethernet.h"
#include "runtime/h_memory.h"
#include "startup/t_startup.h"

namespace {

void Set(const char *id, U32 v, U32 priority = P_NORMAL) {
  H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), v, priority, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}
U32 Get(const char *id) {
  U32 v = 0xABCD;
  H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
  return v;
}

std::string Read(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return "<none>";
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

const char kHead[] =
    "# /etc/network/interfaces -- configuration file ofr ifup/ifdown -- written by Velmar application.\n"
    "auto lo\n"
    "iface lo inet loopback\n"
    "\n"
    "auto eth0\n";
const char kRadar[] =
    "auto eth0:radar\n"
    "iface eth0:radar inet static\n"
    "\taddress 192.168.0.2\n"
    "\tnetmask 255.255.0.0\n"
    "\tnetwork 192.168.0.0\n"
    "\tbroadcast 192.168.255.255\n";

class InterfaceConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/velmar-ifcfg-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    root_ = dir;
    ASSERT_EQ(mkdir((root_ + "/etc").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((root_ + "/etc/network").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((root_ + "/tmp").c_str(), 0755), 0);
    setenv("VELMAR_ROOT", root_.c_str(), 1);
    L_PATH_vReset();
    H_DATABASE_vInit();
    Set("SMAC", 0x0A0B0C);
  }
  void TearDown() override {
    std::system(("rm -rf " + root_).c_str());
    unsetenv("VELMAR_ROOT");
    L_PATH_vReset();
  }
  std::string File() const { return Read(root_ + "/etc/network/interfaces"); }
  std::string Commands() const { return Read(root_ + "/tmp/commands.log"); }

  void Save(bool changed, bool dynamic, const char *ip, const char *mask, const char *gateway) {
    auto *m = static_cast<MSG_SAVE_IP_SETUP *>(H_MEMORY_pvMalloc(sizeof(MSG_SAVE_IP_SETUP)));
    std::memset(static_cast<void *>(m), 0, sizeof *m);
    m->header.Cmd = CMD_ID_SAVE_IP_SETUP;
    m->bChanged = changed ? TRUE : FALSE;
    m->bDynamic = dynamic ? TRUE : FALSE;
    std::strncpy(m->sIPAddress, ip, sizeof m->sIPAddress);
    std::strncpy(m->sSubnetMask, mask, sizeof m->sSubnetMask);
    std::strncpy(m->sDefaultGateway, gateway, sizeof m->sDefaultGateway);
    T_ETHERNET_vHandleMessage(&m->header);
  }
  std::string root_;
};

TEST_F(InterfaceConfig, AFixedSetUpIsWrittenByteForByteAndTheInterfaceRestarted) {
  EXPECT_EQ(std::strlen("# /etc/network/interfaces -- configuration file ofr ifup/ifdown -- written by Velmar "
                        "application.\n"),
            98u);
  Set("SIPD", 0);
  Save(true, false, "192.168.1.50", "255.255.255.0", "192.168.1.1");
  EXPECT_EQ(File(), std::string(kHead) +
                        "iface eth0 inet static\n"
                        "\taddress 192.168.1.50\n"
                        "\tnetmask 255.255.255.0\n"
                        "\tgateway 192.168.1.1\n"
                        "\thwaddress ether 02:56:4c:0a:0b:0c\n" +
                        kRadar);
  EXPECT_EQ(Commands(), "/sbin/ifdown eth0\n/sbin/ifup eth0\n");
  EXPECT_EQ(Read(root_ + "/etc/network/interfaces.tmp"), "<none>") << "no temporary file is left";
}

// The mode comes from 'SIPD', not from the message: dynamic gives the DHCP
// line followed directly by the hardware address.
TEST_F(InterfaceConfig, ADynamicSetUpGivesTheDhcpLine) {
  Set("SIPD", 1);
  Save(true, false, "", "", "");
  EXPECT_EQ(File(), std::string(kHead) + "iface eth0 inet dhcp\n\thwaddress ether 02:56:4c:0a:0b:0c\n" + kRadar);
  EXPECT_EQ(Commands(), "/sbin/ifdown eth0\n/sbin/ifup eth0\n");
}

TEST_F(InterfaceConfig, AnUnchangedSetUpWritesNothing) {
  Set("SIPD", 0);
  Save(false, false, "9.9.9.9", "9.9.9.9", "9.9.9.9");
  EXPECT_EQ(File(), "<none>");
  EXPECT_EQ(Commands(), "<none>");
}

// Texts that fill their fields without a terminating zero are read within them.
TEST_F(InterfaceConfig, UnterminatedTextsStayWithinTheirFields) {
  Set("SIPD", 0);
  auto *m = static_cast<MSG_SAVE_IP_SETUP *>(H_MEMORY_pvMalloc(sizeof(MSG_SAVE_IP_SETUP)));
  std::memset(static_cast<void *>(m), 0, sizeof *m);
  std::memset(m->sIPAddress, 'A', sizeof m->sIPAddress);
  std::memset(m->sSubnetMask, 'A', sizeof m->sSubnetMask);
  std::memset(m->sDefaultGateway, 'A', sizeof m->sDefaultGateway);
  m->header.Cmd = CMD_ID_SAVE_IP_SETUP;
  m->bChanged = TRUE;
  T_ETHERNET_vHandleMessage(&m->header);
  const std::string sixteen(16, 'A');
  EXPECT_NE(File().find("\taddress " + sixteen + "\n\tnetmask " + sixteen + "\n\tgateway " + sixteen + "\n"),
            std::string::npos)
      << File();
}

TEST_F(InterfaceConfig, ANewUnitIdRewritesTheFileFromTheStoredSettings) {
  Set("SIPD", 0);
  Set("SIPA", 0x0A000001);
  Set("SIPM", 0xFF000000);
  Set("SIPG", 0x0A0000FE);
  Set("SMAC", 0x123456);
  T_ETHERNET_vHandleUnitIdChange();
  EXPECT_EQ(File(), std::string(kHead) +
                        "iface eth0 inet static\n"
                        "\taddress 10.0.0.1\n"
                        "\tnetmask 255.0.0.0\n"
                        "\tgateway 10.0.0.254\n"
                        "\thwaddress ether 02:56:4c:12:34:56\n" +
                        kRadar);
  // Through the task: new data of 'SMAC' it subscribed to.
  std::remove((root_ + "/tmp/commands.log").c_str());
  auto *m = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvMalloc(sizeof(MESSAGE_NEW_DATA)));
  std::memset(static_cast<void *>(m), 0, sizeof *m);
  m->Header.Cmd = CMD_ID_NEW_DATA;
  m->FourCharId = FCID("SMAC");
  m->bValid = TRUE;
  T_ETHERNET_vHandleMessage(&m->Header);
  EXPECT_EQ(Commands(), "/sbin/ifdown eth0\n/sbin/ifup eth0\n");
}

// A file that cannot be replaced stays as it was and the interface is not
// restarted; a file that cannot be written at all is not touched either.
TEST_F(InterfaceConfig, AFailedWriteLeavesTheOldFileAndRunsNothing) {
  const std::string target = root_ + "/etc/network/interfaces";
  ASSERT_EQ(mkdir(target.c_str(), 0755), 0);  // rename over a directory fails
  ASSERT_TRUE(std::ofstream(target + "/keep") << "old");
  T_ETHERNET_vHandleSaveNetworkInterfaceConfig(TRUE, "", "", "", "02:56:4c:00:00:01");
  EXPECT_EQ(Read(target + "/keep"), "old");
  EXPECT_EQ(Read(target + ".tmp"), "<none>");
  EXPECT_EQ(Commands(), "<none>");
  std::system(("rm -rf " + root_ + "/etc").c_str());
  T_ETHERNET_vHandleSaveNetworkInterfaceConfig(TRUE, "", "", "", "02:56:4c:00:00:01");
  EXPECT_EQ(Commands(), "<none>");
}

TEST(UnitName, NamesArePackedFirstCharacterHighest) {
  H_DATABASE_vInit();
  T_ETHERNET_vSaveUnitName("DOCK", THIS_UNIT_NAME, P_NORMAL);
  EXPECT_EQ(Get("SUN0"), 0x444F434Bu);
  EXPECT_EQ(Get("SUN1"), 0u);
  EXPECT_EQ(Get("SUN2"), 0u);
  T_ETHERNET_vSaveUnitName("ABCDEFGHIJKLMNOP", THIS_UNIT_NAME, P_NORMAL);
  char name[13];
  T_ETHERNET_vGetUnitName(name, THIS_UNIT_NAME);
  EXPECT_STREQ(name, "ABCDEFGHIJKL");
  T_ETHERNET_vSaveUnitName("AB\0CD", THIS_UNIT_NAME, P_NORMAL);
  EXPECT_EQ(Get("SUN0"), 0x41420000u) << "after the first zero everything is zero";
}

TEST(UnitName, TheDefaultNameReplacesAnUnsavedNameAndFillsAMissingOne) {
  H_DATABASE_vInit();
  Set("SEDU", 81203);
  Set("SEIU", 1);
  Set("SENU", 1234);
  T_ETHERNET_vSaveUnitName("OLD", THIS_UNIT_NAME, P_NORMAL);
  Set("SSET", 0);
  T_ETHERNET_vSetDefaultUnitName();
  char name[13];
  T_ETHERNET_vGetUnitName(name, THIS_UNIT_NAME);
  EXPECT_STREQ(name, "081203011234");
  // A name the user saved survives.
  T_ETHERNET_vSaveUnitName("MINE", THIS_UNIT_NAME, P_NORMAL);
  Set("SSET", 1);
  T_ETHERNET_vSetDefaultUnitName();
  T_ETHERNET_vGetUnitName(name, THIS_UNIT_NAME);
  EXPECT_STREQ(name, "MINE");
  // Wider numbers widen the text, of which twelve characters are kept;
  // numbers that cannot be read count as zero.
  H_DATABASE_vInit();
  Set("SEDU", 1234567);
  Set("SENU", 7);
  T_ETHERNET_vSetDefaultUnitName();
  T_ETHERNET_vGetUnitName(name, THIS_UNIT_NAME);
  EXPECT_STREQ(name, "123456700000");
  H_DATABASE_vInit();
  T_ETHERNET_vSetDefaultUnitName();
  T_ETHERNET_vGetUnitName(name, THIS_UNIT_NAME);
  EXPECT_STREQ(name, "000000000000");
}

}  // namespace
