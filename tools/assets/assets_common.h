// Shared helpers of the asset generator: file output and C++ literal writing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace assets {

[[noreturn]] void Fail(const std::string &msg);

std::vector<uint8_t> ReadFile(const std::string &path);
std::vector<std::string> ReadLines(const std::string &path);
// Writes the text only when it differs, so that unchanged outputs do not rebuild.
void WriteIfChanged(const std::string &path, const std::string &text);
// "0x12, 0x34, ..." with line breaks.
std::string Bytes(const std::vector<uint8_t> &data);
std::string Words16(const std::vector<uint16_t> &data);
std::string Words32(const std::vector<uint32_t> &data);
std::vector<std::string> Split(const std::string &s);  // on blanks
// A number that is the whole word, else a failure naming where it stands.
double ParseReal(const std::string &word, const std::string &where);
int ParseInt(const std::string &word, const std::string &where);

int Fonts(int argc, char **argv);
int Ttf(int argc, char **argv);
int Pictures(int argc, char **argv);
int Texts(int argc, char **argv);
int Patterns(int argc, char **argv);
int Symbols(int argc, char **argv);

// The value of a hexadecimal digit, -1 for another character.
int HexDigit(char c);

}  // namespace assets
