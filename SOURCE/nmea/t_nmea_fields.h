// Fields of a received sentence: cut in place at their commas, read as
// numbers only when the whole field is one.
#pragma once

#include <cstdlib>
#include <cstring>

namespace nmeafield {

// The field at *pp when a comma ends it (the comma becomes the field's end and
// *pp moves past it); false at the end of the sentence.
inline bool bNext(char **pp, char **pField) {
  char *comma = std::strchr(*pp, ',');
  if (comma == nullptr) return false;
  *comma = '\0';
  *pField = *pp;
  *pp = comma + 1;
  return true;
}

// The last field: the text up to '*', or nullptr when there is no '*'.
inline const char *pcLast(char *p) {
  char *star = std::strchr(p, '*');
  if (star == nullptr) return nullptr;
  *star = '\0';
  return p;
}

// The text cut at the first of ',' and '*'.
inline const char *pcUpTo(char *p) {
  p[std::strcspn(p, ",*")] = '\0';
  return p;
}

// A decimal number filling the whole field.
inline bool bNumber(const char *field, double *pd) {
  if (field == nullptr || *field == '\0') return false;
  char *end = nullptr;
  const double d = std::strtod(field, &end);
  if (end == field || *end != '\0') return false;
  *pd = d;
  return true;
}

}  // namespace nmeafield
