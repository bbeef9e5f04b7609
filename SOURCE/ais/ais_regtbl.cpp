// The countries that issue MMSIs, by their maritime identification digits
// (the first three digits of a ship's MMSI).
#include <cstring>

#include "ais/ais_exe.h"

namespace {

// Names the country behind an MMSI and supplies the two number conversions this takes.
// GetRegInfoFromMMSI writes the number as decimal text with ut_ltoa, cuts off the first three
// characters, reads them back with ut_atoi and looks the result up in regTable from the top. The
// last row doubles as the answer for a number without a match, so it has to stay last. The table
// is constant and the functions keep no state between calls.
struct RegRow {
  // Lies between 201 and 775, except in the closing row, whose 1000 is out of reach for three
  // digits.
  U32 MID;
  const char *country;
};

// Searched in order, the first equal row answering; 208 to 210 appear twice
// and the last row, which no three-digit MID matches, answers for none.
constexpr RegRow regTable[] = {
    {201, "Albania"},
    {202, "Andorra"},
    {203, "Austria"},
    {204, "Azores"},
    {205, "Belgium"},
    {206, "Belarus"},
    {207, "Bulgaria"},
    {208, "Vatican"},
    {209, "Cyprus"},
    {210, "Cyprus"},
    {208, "Vatican"},
    {209, "Cyprus"},
    {210, "Cyprus"},
    {211, "Germany"},
    {212, "Cyprus"},
    {213, "Georgia"},
    {214, "Moldova"},
    {215, "Malta"},
    {218, "Germany"},
    {219, "Denmark"},
    {220, "Denmark"},
    {224, "Spain"},
    {225, "Spain"},
    {226, "France"},
    {227, "France"},
    {228, "France"},
    {230, "Finland"},
    {231, "Faroe Is"},
    {232, "United Kingdom"},
    {233, "United Kingdom"},
    {234, "United Kingdom"},
    {235, "United Kingdom"},
    {236, "Gibraltar"},
    {237, "Greece"},
    {238, "Croatia"},
    {239, "Greece"},
    {240, "Greece"},
    {242, "Morocco"},
    {243, "Hungary"},
    {244, "Netherlands"},
    {245, "Netherlands"},
    {246, "Netherlands"},
    {247, "Italy"},
    {248, "Malta"},
    {249, "Malta"},
    {250, "Ireland"},
    {251, "Iceland"},
    {252, "Liechtenstein"},
    {253, "Luxembourg"},
    {254, "Monaco"},
    {255, "Madeira"},
    {256, "Malta"},
    {257, "Norway"},
    {258, "Norway"},
    {259, "Norway"},
    {261, "Poland"},
    {263, "Portugal"},
    {264, "Romania"},
    {265, "Sweden"},
    {266, "Sweden"},
    {267, "Slovakia"},
    {268, "San Marino"},
    {269, "Switzerland"},
    {270, "Czech Rep"},
    {271, "Turkey"},
    {272, "Ukraine"},
    {273, "Russia"},
    {274, "FYR Macedonia"},
    {275, "Latvia"},
    {276, "Estonia"},
    {277, "Lithuania"},
    {278, "Slovenia"},
    {279, "Serbia Montenegro"},
    {301, "Anguilla"},
    {303, "Alaska"},
    {304, "Antigua Barbuda"},
    {306, "Neth.Antilles"},
    {307, "Aruba"},
    {308, "Bahamas"},
    {309, "Bahamas"},
    {310, "Bermuda"},
    {311, "Bahamas"},
    {312, "Belize"},
    {314, "Barbados"},
    {316, "Canada"},
    {319, "Cayman Is"},
    {321, "Costa Rica"},
    {323, "Cuba"},
    {325, "Dominica"},
    {327, "Dominican Rep"},
    {329, "Guadeloupe"},
    {330, "Grenada"},
    {331, "Greenland"},
    {332, "Guatemala"},
    {334, "Honduras"},
    {336, "Haiti"},
    {338, "USA"},
    {339, "Jamaica"},
    {341, "St Kitts Nevis"},
    {343, "St Lucia"},
    {345, "Mexico"},
    {347, "Martinique"},
    {348, "Montserrat"},
    {350, "Nicaragua"},
    {351, "Panama"},
    {352, "Panama"},
    {353, "Panama"},
    {354, "Panama"},
    {355, "Panama"},
    {356, "Panama"},
    {357, "Panama"},
    {358, "Puerto Rico"},
    {359, "El Salvador"},
    {361, "St Pierre Miquelon"},
    {362, "Trinidad Tobago"},
    {364, "Turks Caicos Is"},
    {366, "USA"},
    {367, "USA"},
    {368, "USA"},
    {369, "USA"},
    {375, "St Vincent Grenadines"},
    {376, "St Vincent Grenadines"},
    {377, "St Vincent Grenadines"},
    {378, "British Virgin Is"},
    {379, "US Virgin Is"},
    {401, "Afghanistan"},
    {403, "Saudi Arabia"},
    {405, "Bangladesh"},
    {408, "Bahrain"},
    {410, "Bhutan"},
    {412, "China"},
    {413, "China"},
    {416, "Taiwan"},
    {417, "Sri Lanka"},
    {419, "India"},
    {422, "Iran"},
    {423, "Azerbaijan"},
    {425, "Iraq"},
    {428, "Israel"},
    {431, "Japan"},
    {432, "Japan"},
    {434, "Turkmenistan"},
    {436, "Kazakhstan"},
    {437, "Uzbekistan"},
    {438, "Jordan"},
    {440, "Korea"},
    {441, "Korea"},
    {443, "Palestine"},
    {445, "DPR Korea"},
    {447, "Kuwait"},
    {450, "Lebanon"},
    {455, "Maldives"},
    {457, "Mongolia"},
    {459, "Nepal"},
    {461, "Oman"},
    {463, "Pakistan"},
    {466, "Qatar"},
    {468, "Syria"},
    {470, "UAE"},
    {473, "Yemen"},
    {475, "Yemen"},
    {477, "Hongkong"},
    {501, "Adelie Land"},
    {503, "Australia"},
    {506, "Myanmar"},
    {508, "Brunei"},
    {510, "Micronesia"},
    {511, "Palau"},
    {512, "New Zealand"},
    {514, "Cambodia"},
    {515, "Cambodia"},
    {516, "Christmas Is"},
    {518, "Cook Is"},
    {520, "Fiji"},
    {523, "Cocos Is"},
    {525, "Indonesia"},
    {529, "Kiribati"},
    {531, "Laos"},
    {533, "Malaysia"},
    {536, "N Mariana Is"},
    {538, "Marshall Is"},
    {540, "New Caledonia"},
    {542, "Niue"},
    {544, "Nauru"},
    {546, "French Polynesia"},
    {548, "Philippines"},
    {553, "Papua New Guinea"},
    {555, "Pitcairn Is"},
    {557, "Solomon Is"},
    {559, "American Samoa"},
    {561, "Samoa"},
    {563, "Singapore"},
    {564, "Singapore"},
    {567, "Thailand"},
    {570, "Tonga"},
    {572, "Tuvalu"},
    {574, "Viet Nam"},
    {576, "Vanuatu"},
    {578, "Wallis Futuna Is"},
    {601, "South Africa"},
    {603, "Angola"},
    {605, "Algeria"},
    {607, "St Paul Amsterdam Is"},
    {608, "Ascension Is"},
    {609, "Burundi"},
    {610, "Benin"},
    {611, "Botswana"},
    {612, "Cen Afr Rep"},
    {613, "Cameroon"},
    {615, "Congo"},
    {616, "Comoros"},
    {617, "Cape Verde"},
    {618, "Crozet Arch"},
    {619, "Ivory Coast"},
    {621, "Djibouti"},
    {622, "Egypt"},
    {624, "Ethiopia"},
    {625, "Eritrea"},
    {626, "Gabon"},
    {627, "Ghana"},
    {629, "Gambia"},
    {630, "Guinea-Bissau"},
    {631, "Equ. Guinea"},
    {632, "Guinea"},
    {633, "Burkina Faso"},
    {634, "Kenya"},
    {635, "Kerguelen Is"},
    {636, "Liberia"},
    {637, "Liberia"},
    {642, "Libya"},
    {644, "Lesotho"},
    {645, "Mauritius"},
    {647, "Madagascar"},
    {649, "Mali"},
    {650, "Mozambique"},
    {654, "Mauritania"},
    {655, "Malawi"},
    {656, "Niger"},
    {657, "Nigeria"},
    {659, "Namibia"},
    {660, "Reunion"},
    {661, "Rwanda"},
    {662, "Sudan"},
    {663, "Senegal"},
    {664, "Seychelles"},
    {665, "St Helena"},
    {666, "Somalia"},
    {667, "Sierra Leone"},
    {668, "Sao Tome Principe"},
    {669, "Swaziland"},
    {670, "Chad"},
    {671, "Togo"},
    {672, "Tunisia"},
    {674, "Tanzania"},
    {675, "Uganda"},
    {676, "DR Congo"},
    {677, "Tanzania"},
    {678, "Zambia"},
    {679, "Zimbabwe"},
    {701, "Argentina"},
    {710, "Brazil"},
    {720, "Bolivia"},
    {725, "Chile"},
    {730, "Colombia"},
    {735, "Ecuador"},
    {740, "Falkland Is"},
    {745, "Guiana"},
    {750, "Guyana"},
    {755, "Paraguay"},
    {760, "Peru"},
    {765, "Suriname"},
    {770, "Uruguay"},
    {775, "Venezuela"},
    {1000, "UnKnown"},
};
// Stops the build when a row is lost or added by accident; a deliberate change to the table has to
// change this number too.
static_assert(sizeof regTable / sizeof regTable[0] == 274, "the country table has 274 rows");

}  // namespace

// Writes value as text in base 2, 10 or 16 and returns out, or null for a null buffer or another
// base. No buffer size is passed, so the caller must provide room for the longest result: in base
// 2 that is one character per bit of a long, plus the terminator.
char *ut_ltoa(long value, unsigned char *out, int base) {
  if (out == nullptr || (base != 2 && base != 10 && base != 16)) return nullptr;
  // Only base 10 has a sign. The magnitude is then formed by unsigned subtraction, because
  // negating the lowest long directly would overflow.
  const bool bNegative = base == 10 && value < 0;
  // Bases 2 and 16 show the bits of the value; base 10 its magnitude and sign.
  unsigned long v = bNegative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  int n = 0;
  // The digits come out lowest first, and the body runs at least once so that 0 gives "0" rather
  // than an empty text.
  do {
    const unsigned long d = v % static_cast<unsigned long>(base);
    // Digits from ten up become lower-case letters, so 255 in base 16 gives "ff".
    out[n++] = static_cast<unsigned char>(d < 10 ? '0' + d : 'a' + d - 10);
    v /= static_cast<unsigned long>(base);
  } while (v != 0);
  // The sign goes in last because the text is still backwards: -305 stands here as "503-" and the
  // swap below turns it into "-305".
  if (bNegative) out[n++] = '-';
  out[n] = 0;
  // Swaps from both ends towards the middle; the terminator at n is left out, and a single
  // character needs no swap.
  for (int i = 0, j = n - 1; i < j; ++i, --j) {
    const unsigned char c = out[i];
    out[i] = out[j];
    out[j] = c;
  }
  return reinterpret_cast<char *>(out);
}

// Reads a whole decimal text, with no blanks allowed. Null, an empty text or a stray character
// gives 0, so a caller can't tell these from a real zero.
int ut_atoi(const unsigned char *text) {
  if (text == nullptr) return 0;
  int i = 0;
  bool bNegative = false;
  if (text[i] == '-') {
    bNegative = true;
    ++i;
  }
  // Tested apart from the minus, so "-+5" is also accepted and gives -5.
  if (text[i] == '+') ++i;
  // Wider than the result: the last step taken starts below 0x7FFFFFFF, so v stays under about
  // 2.2e10 and can't overflow.
  long long v = 0;
  for (; text[i] >= '0' && text[i] <= '9'; ++i) {
    // Saturates rather than overflow; such a number is out of every field's range.
    if (v < 0x7FFFFFFF) v = v * 10 + (text[i] - '0');
  }
  // Digits beyond the saturation point are still stepped over, so this test sees what follows the
  // whole number: "12a" gives 0, not 12.
  if (text[i] != 0) return 0;
  // For "99999999999" v stops at 9999999999 and is cut to 2147483647 here. The sign is applied
  // afterwards, so the lowest result is -2147483647.
  if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
  return static_cast<int>(bNegative ? -v : v);
}

// Returns a constant text that is never null and must not be freed. For 211234560 the digits "211"
// lead to Germany. Leading zeros are lost in a number, so a coast station's 002111234 arrives as
// 2111234 and also gives Germany, while 992111234 gives 992, which has no row.
const char *GetRegInfoFromMMSI(long MMSI) {
  // Base 10 needs at most 21 bytes with a 64-bit long, sign and terminator included.
  unsigned char digits[72];
  ut_ltoa(MMSI, digits, 10);
  // The zeroed fourth byte ends the text after the three copied characters.
  unsigned char mid[4] = {};
  // A number shorter than three digits brings its own terminator along, and ut_atoi stops there:
  // 57 is read as 57 and finds no row.
  std::memcpy(mid, digits, 3);
  const int n = ut_atoi(mid);
  // Compared as signed values, so the -21 cut from a negative number can't equal a row.
  for (const RegRow &row : regTable)
    if (static_cast<long>(row.MID) == n) return row.country;
  return regTable[sizeof regTable / sizeof regTable[0] - 1].country;
}
