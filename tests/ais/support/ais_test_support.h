// Helpers of the AIS tests: a fresh pool and the decoder's road for a list of
// sentences, and a small reader of gpsdecode's JSON lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AIS_Manager.h"
#include "ais/ais_exe.h"

// Runs the sentences through ais_DecodeVDM into the pool at time u32Time; the
// status of each.
inline std::vector<ERRORCODE> AisFeed(AISPOOL &pool, const std::vector<std::string> &sentences, U32 u32Time = 1000,
                                      U32 u32Port = 0) {
  std::vector<ERRORCODE> out;
  for (const std::string &s : sentences) {
    std::vector<char> text(s.begin(), s.end());
    text.push_back(0);
    U32 count = 0, number = 0;
    out.push_back(ais_DecodeVDM(&pool, &count, &number, text.data(), &u32Time, u32Port));
  }
  return out;
}

// A pool emptied as at start, and the shared assembly forgotten.
struct AisFreshPool {
  AISPOOL pool;
  AisFreshPool() {
    ais_InitStruct(&pool);
    ais_manager::AIS_rSharedManager().vReset();
  }
  const aisTargetINFO *Find(U32 mmsi) const {
    for (U32 i = 0; i < pool.NumOfTargets; ++i)
      if (pool.TargetStruct[i].aisInfo.MMSI == mmsi) return &pool.TargetStruct[i].aisInfo;
    return nullptr;
  }
};

inline bool AisHaveGpsdecode() { return std::system("command -v gpsdecode > /dev/null 2>&1") == 0; }

// gpsdecode's unscaled JSON for the sentences (with '!' and CR LF), one line
// per message it reports.
inline std::vector<std::string> AisGpsdecode(const std::vector<std::string> &sentences) {
  char path[] = "/tmp/velmar-ais-XXXXXX";
  const int fd = mkstemp(path);
  std::vector<std::string> lines;
  if (fd < 0) return lines;
  std::string all;
  for (const std::string &s : sentences) all += "!" + s + "\r\n";
  if (write(fd, all.data(), all.size()) != static_cast<ssize_t>(all.size())) ADD_FAILURE() << "writing " << path;
  close(fd);
  FILE *p = popen((std::string("gpsdecode -u -j -s < ") + path).c_str(), "r");
  if (p != nullptr) {
    char buf[2048];
    while (std::fgets(buf, sizeof buf, p) != nullptr) lines.emplace_back(buf);
    pclose(p);
  }
  unlink(path);
  return lines;
}

// The value of a key of one JSON line: a string without its quotes, or the
// number or word as written; "" when absent.
inline std::string AisJson(const std::string &line, const std::string &key) {
  const std::string k = "\"" + key + "\":";
  const size_t at = line.find(k);
  if (at == std::string::npos) return "";
  size_t i = at + k.size();
  if (line[i] == '"') {
    const size_t end = line.find('"', i + 1);
    return line.substr(i + 1, end - i - 1);
  }
  size_t end = i;
  while (end < line.size() && line[end] != ',' && line[end] != '}') ++end;
  return line.substr(i, end - i);
}
inline long AisJsonLong(const std::string &line, const std::string &key) {
  return std::strtol(AisJson(line, key).c_str(), nullptr, 10);
}
