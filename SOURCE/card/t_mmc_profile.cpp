// The unit profile "profile.txt": written on every writable card that is not a
// chart card; a card of this unit, or a prepared blank card, hands its
// personalisation lines to the unit.
#include "t_mmc_profile.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "card/t_mmc.h"
#include "card/u_file.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_path.h"
#include "LSVC/l_utils.h"
#include "LSVC/linux_fs.h"
#include "runtime/h_memory.h"
#include "t_mmc_update.h"
#include "sema_id.h"
#include "settings/h_nvram.h"
#include "settings/t_nvram.h"

// Keeps a unit's profile and a card's profile.txt in step. T_MMC_vProfileStep drives it: the
// card's text is read and parsed into a local record, s_sProfile is refilled from the unit, and
// the two are compared to decide whether personalisation lines go to the unit and whether the file
// is written. s_sProfile is the shared state: comparing lines and writing the file both work from
// it, so it has to be filled before either. The settings task holds the personalisation and is
// reached by a synchronous message. The table below fixes the order of u32IdVals and of the id
// lines in the text.
const FOURCHARID g_aMmcProfileIds[MMC_PROFILE_IDS] = {
    FCID("SEDB"), FCID("SEDU"), FCID("SEIB"), FCID("SEIU"), FCID("SENB"), FCID("SENU"),
    FCID("SETB"), FCID("SMDL"), FCID("SIMT"), FCID("WVER"), FCID("RVER"), FCID("TVER"),
};

namespace {

// Positions in g_aMmcProfileIds, and so in u32IdVals; reordering that table means changing these
// too. The three together decide whose card it is.
constexpr int kIdSEDU = 1;
constexpr int kIdSEIU = 3;
constexpr int kIdSENU = 5;
constexpr int kUnitIds = 9;  // the identity settings and the model; the rest read 3
// Stands between the lines inside the settings task's block, when it is read and when it is
// written.
constexpr char kSeparator = 0x03;
constexpr char kFileName[] = "profile.txt";

// Refilled from the unit by T_MMC_vProfileStep; TakePersonalisation may then put the card's lines
// over the unit's.
MMC_PROFILE_DATA s_sProfile{};

typedef char PersonLines[MMC_PROFILE_LINES][MMC_PROFILE_LINE_CHARS + 1];

// The field's text: up to its first NUL, never beyond its size.
std::string_view Field(const BYTE *p, size_t size) {
  const char *c = reinterpret_cast<const char *>(p);
  return {c, strnlen(c, size)};
}

// The zero fill matters beyond termination: SameProfile compares whole version fields with memcmp,
// so bytes behind the NUL count. Text longer than size - 1 is cut.
void CopyField(BYTE *pDest, size_t size, std::string_view text) {
  std::memset(pDest, 0, size);
  std::memcpy(pDest, text.data(), std::min(text.size(), size - 1));
}

// The destination must hold MMC_PROFILE_LINE_CHARS + 1 bytes; longer text is cut at 20 characters.
void CopyLine(char *pDest, std::string_view text) {
  const size_t n = std::min(text.size(), static_cast<size_t>(MMC_PROFILE_LINE_CHARS));
  std::memcpy(pDest, text.data(), n);
  pDest[n] = '\0';
}

// The first character sits in the lowest byte, so the id is unpacked from the low end up.
std::string IdText(FOURCHARID id) {
  return {static_cast<char>(id & 0xFF), static_cast<char>((id >> 8) & 0xFF), static_cast<char>((id >> 16) & 0xFF),
          static_cast<char>(id >> 24)};
}

// Stage 2: "Ver.<version>;Dat.<date>;Rev.<rev>;Spd.<speed>".
bool ParseVersionLine(std::string_view line, VERSION_INFO *pInfo) {
  // The fields are taken by position; the labels before the dots are not compared.
  struct Target {
    BYTE *p;
    size_t size;
  } targets[] = {{pInfo->version, sizeof pInfo->version},
                 {pInfo->date, sizeof pInfo->date},
                 {pInfo->rev, sizeof pInfo->rev},
                 {pInfo->speed, sizeof pInfo->speed}};
  for (size_t n = 0; n < 4; ++n) {
    // The first dot ends the label and the value runs to the semicolon, so a value may hold dots
    // itself: "Ver.1.20;Dat." gives "1.20".
    const size_t dot = line.find('.');
    if (dot == std::string_view::npos) return false;
    line.remove_prefix(dot + 1);
    size_t end = line.find(';');
    if (end == std::string_view::npos) {
      // The first three values need their semicolon; the last one may run to the end of the line.
      if (n != 3) return false;
      end = line.size();
    }
    CopyField(targets[n].p, targets[n].size, line.substr(0, end));
    line.remove_prefix(std::min(end + 1, line.size()));
  }
  return true;
}

bool ParseHex8(std::string_view text, U32 *pValue) {
  if (text.size() < 3 || text[0] != '0' || text[1] != 'x') return false;
  U32 value = 0;
  size_t i = 2;
  // Stops after eight digits, the most a U32 holds, or at the first character that is no hex
  // digit; what follows is ignored. "0x1f" gives 31, while "0x" alone is refused below.
  for (; i < text.size() && i < 10; ++i) {
    const char c = text[i];
    const int digit = (c >= '0' && c <= '9')   ? c - '0'
                      : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                               : -1;
    if (digit < 0) break;
    value = value << 4 | static_cast<U32>(digit);
  }
  if (i == 2) return false;
  *pValue = value;
  return true;
}

// 0 stands for no mailbox, and callers then leave the exchange out.
MBOX SettingsMailbox() {
  U32 mbox = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("TNVR"), &mbox, &bValid, nullptr) || !bValid) return 0;
  return static_cast<MBOX>(mbox);
}

// One synchronous exchange of a personalisation block with the settings task.
bool Exchange(CMD_ID cmd, PERSONALIZATION_DATA_BLOCK *pBlock) {
  const MBOX mbox = SettingsMailbox();
  if (mbox == 0) return false;
  auto *pMsg = static_cast<MSG_READ_PERSONALIZED *>(H_MEMORY_pvMalloc(sizeof(MSG_READ_PERSONALIZED)));
  std::memset(static_cast<void *>(pMsg), 0, sizeof *pMsg);
  pMsg->msg.Cmd = cmd;
  // The block is handed over by pointer and lies on the caller's stack, which holds only because
  // the send waits for the settings task before returning.
  pMsg->pPersonData = pBlock;
  bool bSuccess = false;
  // bSuccess is read from the message only after a completed exchange; the message is released
  // here in both cases.
  if (L_MBOX_SendWait(mbox, &pMsg->msg.msghdr, NORMAL_PRIORITY, SEMA_MMC_MISC) == 0) bSuccess = pMsg->bSuccess;
  H_MEMORY_vFree(pMsg);
  return bSuccess;
}

bool SameProfile(const MMC_PROFILE_DATA &a, const MMC_PROFILE_DATA &b) {
  const VERSION_INFO &va = a.sVersionInfo, &vb = b.sVersionInfo;
  if (a.numVerNumX1000 != b.numVerNumX1000 || std::memcmp(va.date, vb.date, sizeof va.date) != 0 ||
      std::memcmp(va.rev, vb.rev, sizeof va.rev) != 0 || std::memcmp(va.speed, vb.speed, sizeof va.speed) != 0 ||
      std::memcmp(va.version, vb.version, sizeof va.version) != 0) {
    return false;
  }
  // The lines are compared as strings, so bytes behind a NUL do not matter here, unlike in the
  // version fields.
  for (int i = 0; i < MMC_PROFILE_LINES; ++i) {
    if (std::strncmp(a.PersonalizationData[i], b.PersonalizationData[i], MMC_PROFILE_LINE_CHARS) != 0) return false;
  }
  return std::memcmp(a.u32IdVals, b.u32IdVals, sizeof a.u32IdVals) == 0;
}

// The card's lines go to the unit and into the task's record when they differ.
void TakePersonalisation(MMC_PROFILE_DATA *pCard) {
  // Compares against s_sProfile, so the record must have been filled from the unit first. Copying
  // the lines into it afterwards lets a following file write carry the card's lines.
  if (T_MMC_bComparePersonalizationData(pCard->PersonalizationData)) return;
  T_MMC_vUpdatePersonalizationData(pCard->PersonalizationData);
  std::memcpy(s_sProfile.PersonalizationData, pCard->PersonalizationData, sizeof s_sProfile.PersonalizationData);
}

// The whole profile.txt of the slot, when it has one of at most 512 bytes.
bool ReadProfileFile(int nSlot, std::string *pText) {
  char *root = U_FILE_psCreateDeviceName("mmc", static_cast<U32>(nSlot));
  char *path = U_FILE_psComposeFileName(root, kFileName);
  H_MEMORY_vFree(root);
  if (path == nullptr) return false;
  FILE *f = std::fopen(L_PATH_Board(path).c_str(), "rb");
  H_MEMORY_vFree(path);
  if (f == nullptr) return false;
  const U32 size = FS_GetFileSize(f);
  char buffer[MMC_PROFILE_MAX_BYTES];
  const size_t got = std::fread(buffer, 1, sizeof buffer, f);
  std::fclose(f);
  // The buffer takes at most 512 bytes, so a longer file is known by its size alone; a short read
  // is refused as well.
  if (size > MMC_PROFILE_MAX_BYTES || got < size) {
    log_me("profile.txt on card %d: %u bytes, %zu read; not used\n", nSlot, size, got);
    return false;
  }
  pText->assign(buffer, got);
  return true;
}

}  // namespace

// size must be at least 1. With four full lines the fixed parts take 19 + 21 + 12 x 17 + 4 x 25 =
// 344 bytes, so 512 leaves 167 characters for the four version fields and one byte for the NUL.
size_t T_MMC_nFormatProfile(const MMC_PROFILE_DATA *pProfile, char *pcText, size_t size) {
  std::memset(pcText, 0, size);
  const VERSION_INFO &v = pProfile->sVersionInfo;
  const std::string_view version = Field(v.version, sizeof v.version), date = Field(v.date, sizeof v.date),
                         rev = Field(v.rev, sizeof v.rev), speed = Field(v.speed, sizeof v.speed);
  size_t n = 0;
  auto put = [&](int written) {
    // snprintf returns the length it wanted, not what fitted. Holding n at size - 1 keeps size - n
    // at 1 or more, so after a cut the later calls add nothing.
    if (written > 0) n = std::min(size - 1, n + static_cast<size_t>(written));
  };
  put(std::snprintf(pcText + n, size - n, "Profile:Ver.%1d.%03d\r\n", pProfile->numVerNumX1000 / 1000,
                    pProfile->numVerNumX1000 % 1000));
  put(std::snprintf(pcText + n, size - n, "Ver.%.*s;Dat.%.*s;Rev.%.*s;Spd.%.*s\r\n", static_cast<int>(version.size()),
                    version.data(), static_cast<int>(date.size()), date.data(), static_cast<int>(rev.size()),
                    rev.data(), static_cast<int>(speed.size()), speed.data()));
  for (int i = 0; i < MMC_PROFILE_IDS; ++i) {
    put(std::snprintf(pcText + n, size - n, "%s;0x%08x\r\n", IdText(g_aMmcProfileIds[i]).c_str(),
                      static_cast<unsigned>(pProfile->u32IdVals[i])));
  }
  for (int i = 0; i < MMC_PROFILE_LINES; ++i) {
    put(std::snprintf(pcText + n, size - n, "P%1d;%.*s\r\n", i + 1, MMC_PROFILE_LINE_CHARS,
                      pProfile->PersonalizationData[i]));
  }
  return n;
}

// Works through four stages: format version, version line, id lines, personalisation lines. The
// result is built in a local record and copied out at the fourth P line, so a refused text leaves
// *pProfile untouched.
BOOLEAN T_MMC_bParseProfile(const char *pcText, size_t nBytes, MMC_PROFILE_DATA *pProfile) {
  MMC_PROFILE_DATA parsed{};
  std::string_view rest(pcText, nBytes);
  int stage = 1, accepted = 0;
  while (!rest.empty()) {
    const size_t end = rest.find("\r\n");
    // Without a closing line break end is npos, and substr then takes all that is left.
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
    if (stage == 1) {
      const size_t dot = line.find('.');
      if (dot == std::string_view::npos) return FALSE;
      // Takes what follows the first dot: "Profile:Ver.1.000" hands over "1.000".
      parsed.numVerNumX1000 = T_MMC_nVersionX1000(line.data() + dot + 1, line.size() - dot - 1);
      stage = 2;
    } else if (stage == 2) {
      if (!ParseVersionLine(line, &parsed.sVersionInfo)) return FALSE;
      stage = 3;
    } else if (stage == 3) {
      // Id lines may come in any order. One with an id outside the table is passed over without
      // being counted, but it still needs the semicolon at position 4.
      if (line.size() < 5 || line[4] != ';') return FALSE;
      for (int i = 0; i < MMC_PROFILE_IDS; ++i) {
        if (line.substr(0, 4) != IdText(g_aMmcProfileIds[i])) continue;
        if (!ParseHex8(line.substr(5), &parsed.u32IdVals[i])) return FALSE;
        if (++accepted == MMC_PROFILE_IDS) {
          stage = 4;
          accepted = 0;
        }
        break;
      }
    } else {
      // The digit picks the line, so the P lines may come in any order, and the text may be empty.
      // A line of another form refuses the whole profile.
      if (line.size() < 3 || line[0] != 'P' || line[1] < '1' || line[1] > '4' || line[2] != ';') return FALSE;
      CopyLine(parsed.PersonalizationData[line[1] - '1'], line.substr(3));
      if (++accepted == MMC_PROFILE_LINES) {
        *pProfile = parsed;
        return TRUE;
      }
    }
  }
  return FALSE;
}

BOOLEAN T_MMC_bFillProfileStruct(MMC_PROFILE_DATA *psProfileData) {
  *psProfileData = MMC_PROFILE_DATA{};
  psProfileData->numVerNumX1000 = 1000;
  psProfileData->sVersionInfo = *VERSION_pversion_infoGetCurrentVersion();
  for (int i = 0; i < MMC_PROFILE_IDS; ++i) {
    U32 value = 0xFFFFFFFFu;
    BOOLEAN bValid = FALSE;
    if (i >= kUnitIds) {
      value = 3;
    } else if (!H_DATABASE_bFetchU32(g_aMmcProfileIds[i], &value, &bValid, nullptr) || !bValid) {
      // Set again because the fetch may have stored a value that it then reported as not valid.
      value = 0xFFFFFFFFu;
    }
    psProfileData->u32IdVals[i] = value;
  }
  PERSONALIZATION_DATA_BLOCK block{};
  if (Exchange(CMD_ID_READ_PERSONALIZED, &block)) {
    // One byte more than the block, so that strlen ends even when the block is full.
    char text[sizeof block + 1];
    std::memcpy(text, &block, sizeof block);
    text[sizeof block] = '\0';
    std::string_view rest(text, std::strlen(text));
    // Lines missing from the block stay empty, as does every line when the exchange fails: "A",
    // separator, "B" fills the first two.
    for (int i = 0; i < MMC_PROFILE_LINES && !rest.empty(); ++i) {
      const size_t sep = rest.find(kSeparator);
      CopyLine(psProfileData->PersonalizationData[i], rest.substr(0, sep));
      rest.remove_prefix(sep == std::string_view::npos ? rest.size() : sep + 1);
    }
  }
  return TRUE;
}

BOOLEAN T_MMC_bWriteProfileFile(int numDeviceID) {
  char *root = U_FILE_psCreateDeviceName("mmc", static_cast<U32>(numDeviceID));
  char *path = U_FILE_psComposeFileName(root, kFileName);
  H_MEMORY_vFree(root);
  if (path == nullptr) return FALSE;
  FILE *f = std::fopen(L_PATH_Board(path).c_str(), "wb");
  H_MEMORY_vFree(path);
  if (f == nullptr) return FALSE;
  char text[MMC_PROFILE_MAX_BYTES];
  const size_t n = T_MMC_nFormatProfile(&s_sProfile, text, sizeof text);
  const bool ok = std::fwrite(text, 1, n, f) == n;
  // The close comes first in the test so that the file is closed after a short write too; either
  // failure gives FALSE.
  return (LS_fclose(f) == 0 && ok) ? TRUE : FALSE;
}

BOOLEAN T_MMC_bComparePersonalizationData(char cPData[MMC_PROFILE_LINES][MMC_PROFILE_LINE_CHARS + 1]) {
  for (int i = 0; i < MMC_PROFILE_LINES; ++i) {
    if (std::strncmp(cPData[i], s_sProfile.PersonalizationData[i], MMC_PROFILE_LINE_CHARS) != 0) return FALSE;
  }
  return TRUE;
}

void T_MMC_vUpdatePersonalizationData(char cPData[MMC_PROFILE_LINES][MMC_PROFILE_LINE_CHARS + 1]) {
  if (SettingsMailbox() == 0) return;
  PERSONALIZATION_DATA_BLOCK block{};
  char *p = reinterpret_cast<char *>(&block);
  size_t n = 0;
  // Packs the lines with a separator after each of the first three, at most 4 x 20 + 3 = 83 bytes;
  // the rest of the block stays zero.
  for (int i = 0; i < MMC_PROFILE_LINES; ++i) {
    const size_t len = strnlen(cPData[i], MMC_PROFILE_LINE_CHARS);
    if (i == 3 && len == 0) break;
    std::memcpy(p + n, cPData[i], len);
    n += len;
    if (i < 3) p[n++] = kSeparator;
  }
  Exchange(CMD_ID_WRITE_PERSONALIZED, &block);
}

void T_MMC_vProfileStep(int nSlot) {
  const bool bWritable = T_MMC_bIsCardWriteable(nSlot) != FALSE;
  std::string text;
  MMC_PROFILE_DATA card{};
  if (!ReadProfileFile(nSlot, &text) || !T_MMC_bParseProfile(text.data(), text.size(), &card)) {
    // No usable profile: a writable card gets this unit's.
    if (bWritable) {
      T_MMC_bFillProfileStruct(&s_sProfile);
      T_MMC_bWriteProfileFile(nSlot);
    }
    return;
  }
  LS_sync();
  // Must come before the comparisons below, which work on the unit's current values.
  T_MMC_bFillProfileStruct(&s_sProfile);
  const U32 *pCard = card.u32IdVals, *pUnit = s_sProfile.u32IdVals;
  if (pCard[kIdSEDU] == pUnit[kIdSEDU] && pCard[kIdSEIU] == pUnit[kIdSEIU] && pCard[kIdSENU] == pUnit[kIdSENU]) {
    TakePersonalisation(&card);
    // The lines agree by now, so a rewrite comes from a differing version, format number or id
    // value. An equal card is left unwritten.
    if (bWritable && !SameProfile(card, s_sProfile)) T_MMC_bWriteProfileFile(nSlot);
  } else if (pCard[kIdSEDU] == 0 && pCard[kIdSEIU] == 0 && (pCard[kIdSENU] == 0 || pCard[kIdSENU] == 1)) {
    // A prepared blank card: 'SENU' 1 also asks for this unit's identity on it.
    TakePersonalisation(&card);
    // With 'SENU' 0 the card gives its lines and its file stays as it was. A card that carries
    // another identity matches neither branch and nothing happens.
    if (pCard[kIdSENU] == 1 && bWritable) T_MMC_bWriteProfileFile(nSlot);
  }
}

// The live record, not a copy: the next profile step changes what it points to.
const MMC_PROFILE_DATA *T_MMC_pGetProfileRecord(void) { return &s_sProfile; }
