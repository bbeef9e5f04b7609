// The fixed-point number formatter: "%<pad><width>.<precision>" on one
// double, in groups of four decimal digits.
#include <cmath>

#include "CHARTLIB/ut_utils.h"

namespace {

constexpr int kGroups = 10;  // magnitudes below 10^40
constexpr double kGroupBase = 10000.0;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal digits of a whole magnitude below 10^40, at least minDigits of
// them (leading zeros), into out without a terminator; their number.
int Digits(double whole, int minDigits, char *out) {
  int groups[kGroups];
  int used = 0;
  do {
    const double rest = std::floor(whole / kGroupBase);
    groups[used++] = static_cast<int>(whole - rest * kGroupBase);
    whole = rest;
  } while (whole > 0.0 && used < kGroups);
  char all[kGroups * 4];
  int n = 0;
  for (int g = used - 1; g >= 0; --g) {
    for (int div = 1000; div > 0; div /= 10) all[n++] = static_cast<char>('0' + groups[g] / div % 10);
  }
  int first = 0;
  while (first < n - 1 && all[first] == '0') ++first;
  int count = 0;
  for (int z = n - first; z < minDigits; ++z) out[count++] = '0';
  for (int i = first; i < n; ++i) out[count++] = all[i];
  return count;
}

}  // namespace

SINT ut_sprintf(char *buffer, const char *format, DOUBLE value) {
  char *p = buffer;
  while (*format != '\0' && *format != '%') *p++ = *format++;
  *p = '\0';
  // '%', the pad character, the width digit, '.', the precision digit.
  if (format[0] != '%' || format[1] == '\0' || !IsDigit(format[2]) || format[3] != '.' || !IsDigit(format[4])) {
    return 0;
  }
  const char pad = format[1];
  const int width = format[2] - '0';
  const int precision = format[4] - '0';

  double scaled = value * std::pow(10.0, precision);
  const bool negative = scaled < 0.0;
  if (negative) scaled = -scaled;
  if (!(scaled < 1e40)) return 0;  // beyond the formatter's ten groups, or not a number
  double whole = std::floor(scaled);
  // Halves upwards, judged by the fraction's first four digits.
  if (static_cast<int>((scaled - whole) * kGroupBase) > 4999) whole += 1.0;

  char digits[kGroups * 4 + 10];
  const int n = Digits(whole, precision + 1, digits);
  char number[kGroups * 4 + 12];
  int length = 0;
  if (negative) number[length++] = '-';
  for (int i = 0; i < n; ++i) {
    if (precision > 0 && i == n - precision) number[length++] = '.';
    number[length++] = digits[i];
  }
  for (int i = length; i < width; ++i) *p++ = pad;
  for (int i = 0; i < length; ++i) *p++ = number[i];
  *p = '\0';
  return static_cast<SINT>(p - buffer);
}
