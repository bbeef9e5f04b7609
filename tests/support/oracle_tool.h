// Runs an independent command-line tool (PROJ, GeographicLib) as a test
// oracle: input lines in, one row of numbers per output line back. A missing
// tool fails the test: the package list installs them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

inline std::vector<std::vector<double>> RunOracleTool(const std::string &command, const std::string &input) {
  std::vector<std::vector<double>> rows;
  char path[] = "/tmp/velmar-oracle-XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  if (fd < 0) return rows;
  const ssize_t written = write(fd, input.data(), input.size());
  close(fd);
  EXPECT_EQ(written, static_cast<ssize_t>(input.size()));
  const std::string line = command + " < " + path + " 2>&1";
  FILE *pipe = popen(line.c_str(), "r");
  EXPECT_NE(pipe, nullptr) << line;
  if (pipe == nullptr) {
    unlink(path);
    return rows;
  }
  char buf[512];
  std::string all;
  while (std::fgets(buf, sizeof buf, pipe) != nullptr) {
    all += buf;
    std::istringstream in(buf);
    std::vector<double> row;
    double v = 0;
    while (in >> v) row.push_back(v);
    rows.push_back(row);
  }
  const int status = pclose(pipe);
  unlink(path);
  EXPECT_EQ(status, 0) << "the oracle failed (is its Debian package installed?): " << line << "\n" << all;
  return rows;
}
