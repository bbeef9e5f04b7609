#include "util/u_unicode.h"

#include <array>

const FONT_SET g_eFontSet[U_UNICODE_NUM_LANGUAGES] = {
    FONT_SET_1,  // 0 English
    FONT_SET_1,  // 1 Danish
    FONT_SET_1,  // 2 Dutch
    FONT_SET_1,  // 3 Finnish
    FONT_SET_1,  // 4 French
    FONT_SET_1,  // 5 German
    FONT_SET_1,  // 6 Greek
    FONT_SET_1,  // 7 Hungarian
    FONT_SET_1,  // 8 Italian
    FONT_SET_1,  // 9 Norwegian
    FONT_SET_1,  // 10 Polish
    FONT_SET_1,  // 11 Portuguese
    FONT_SET_1,  // 12 Spanish
    FONT_SET_1,  // 13 Swedish
    FONT_SET_1,  // 14 Czech
    FONT_SET_2,  // 15 Croatian
    FONT_SET_2,  // 16 Russian
    FONT_SET_2,  // 17 Bulgarian
    FONT_SET_1,  // 18 Estonian
    FONT_SET_1,  // 19 Latvian
    FONT_SET_1,  // 20 Lithuanian
    FONT_SET_1,  // 21 Turkish
};

// THE UNIT'S TEXT CODING. This table is the one definition of which byte stands
// for which character in each font set; the bitmap fonts, the TrueType font's
// 8-bit character maps and the text tables are all made from it.
//
// Both sets: 0x20-0x7E are ASCII; 0x01-0x1F stay control codes (texts use "\n"
// and "\r"), 0x7F is unused; 0xBA is the degree sign in every set, as the unit
// texts (for example "°C") are shared by all languages.
//
// Font set 1 (the standard fonts; every language but Croatian, Russian and
// Bulgarian) must hold Western, Central European, Baltic and Turkish Latin and
// Greek in 128 codes, which cannot hold them all:
//   - 0xC0-0xFF are ISO 8859-1 where a language of the set needs the letter
//     (so Western texts read as Latin-1), and ¿ keeps 0xBF.
//   - The letters of Latin Extended-A that Polish, Czech, Hungarian, Latvian,
//     Lithuanian, Estonian and Turkish need, in Unicode order, fill
//     0x80-0xB9, 0xBB-0xBE and then 0xCB, 0xCC, 0xCE, 0xCF.
//   - Greek is written in capitals without accents (as Greek capitals are
//     customarily set): the ten capitals unlike Latin ones (Γ Δ Θ Λ Ξ Π Σ Φ Ψ Ω)
//     take 0xD0, 0xD2, 0xD7, 0xD9, 0xDB, 0xDE, 0xF0, 0xF7, 0xFE, 0xFF; the others
//     map to the Latin capital of the same shape (the rows at the end).
//   - Left out for want of room: Ë Ì Î Ï Ò Ù Û ÿ (capitals rarely written in
//     these languages; write the plain capital), Ð ð Þ þ × ÷, Œ œ, ¡, and
//     typographic quotes and dashes.
// Font set 2 (the Croatian/Russian fonts): Cyrillic as in Windows-1251 (А-я at
// 0xC0-0xFF, Ё 0xA8, ё 0xB8); the Croatian letters Š Č Ć Ž Đ at 0x8A,
// 0x8C-0x8F and š č ć ž đ 0x10 above; the quotes, dashes and signs Russian,
// Bulgarian and Croatian texts use at their Windows-1251 places.
//
// Rows: ASCII; every code of set 1 in code order (with the set 2 code where the
// character is in both); the characters only set 2 has; the Greek capitals drawn
// with Latin glyphs. A byte converts to the first row holding it, so those last
// rows never hide the Latin letters.
constexpr UNICODE_TABLE_ENTRY Unicode_Table_Hex[UNICODE_TABLE_ROWS] = {
    {0x0020, {0x20, 0x20}},  //   space
    {0x0021, {0x21, 0x21}},  // ! exclamation mark
    {0x0022, {0x22, 0x22}},  // " quotation mark
    {0x0023, {0x23, 0x23}},  // # number sign
    {0x0024, {0x24, 0x24}},  // $ dollar sign
    {0x0025, {0x25, 0x25}},  // % percent sign
    {0x0026, {0x26, 0x26}},  // & ampersand
    {0x0027, {0x27, 0x27}},  // ' apostrophe
    {0x0028, {0x28, 0x28}},  // ( left parenthesis
    {0x0029, {0x29, 0x29}},  // ) right parenthesis
    {0x002A, {0x2A, 0x2A}},  // * asterisk
    {0x002B, {0x2B, 0x2B}},  // + plus sign
    {0x002C, {0x2C, 0x2C}},  // , comma
    {0x002D, {0x2D, 0x2D}},  // - hyphen-minus
    {0x002E, {0x2E, 0x2E}},  // . full stop
    {0x002F, {0x2F, 0x2F}},  // / solidus
    {0x0030, {0x30, 0x30}},  // 0 digit zero
    {0x0031, {0x31, 0x31}},  // 1 digit one
    {0x0032, {0x32, 0x32}},  // 2 digit two
    {0x0033, {0x33, 0x33}},  // 3 digit three
    {0x0034, {0x34, 0x34}},  // 4 digit four
    {0x0035, {0x35, 0x35}},  // 5 digit five
    {0x0036, {0x36, 0x36}},  // 6 digit six
    {0x0037, {0x37, 0x37}},  // 7 digit seven
    {0x0038, {0x38, 0x38}},  // 8 digit eight
    {0x0039, {0x39, 0x39}},  // 9 digit nine
    {0x003A, {0x3A, 0x3A}},  // : colon
    {0x003B, {0x3B, 0x3B}},  // ; semicolon
    {0x003C, {0x3C, 0x3C}},  // < less-than sign
    {0x003D, {0x3D, 0x3D}},  // = equals sign
    {0x003E, {0x3E, 0x3E}},  // > greater-than sign
    {0x003F, {0x3F, 0x3F}},  // ? question mark
    {0x0040, {0x40, 0x40}},  // @ commercial at
    {0x0041, {0x41, 0x41}},  // A latin capital letter a
    {0x0042, {0x42, 0x42}},  // B latin capital letter b
    {0x0043, {0x43, 0x43}},  // C latin capital letter c
    {0x0044, {0x44, 0x44}},  // D latin capital letter d
    {0x0045, {0x45, 0x45}},  // E latin capital letter e
    {0x0046, {0x46, 0x46}},  // F latin capital letter f
    {0x0047, {0x47, 0x47}},  // G latin capital letter g
    {0x0048, {0x48, 0x48}},  // H latin capital letter h
    {0x0049, {0x49, 0x49}},  // I latin capital letter i
    {0x004A, {0x4A, 0x4A}},  // J latin capital letter j
    {0x004B, {0x4B, 0x4B}},  // K latin capital letter k
    {0x004C, {0x4C, 0x4C}},  // L latin capital letter l
    {0x004D, {0x4D, 0x4D}},  // M latin capital letter m
    {0x004E, {0x4E, 0x4E}},  // N latin capital letter n
    {0x004F, {0x4F, 0x4F}},  // O latin capital letter o
    {0x0050, {0x50, 0x50}},  // P latin capital letter p
    {0x0051, {0x51, 0x51}},  // Q latin capital letter q
    {0x0052, {0x52, 0x52}},  // R latin capital letter r
    {0x0053, {0x53, 0x53}},  // S latin capital letter s
    {0x0054, {0x54, 0x54}},  // T latin capital letter t
    {0x0055, {0x55, 0x55}},  // U latin capital letter u
    {0x0056, {0x56, 0x56}},  // V latin capital letter v
    {0x0057, {0x57, 0x57}},  // W latin capital letter w
    {0x0058, {0x58, 0x58}},  // X latin capital letter x
    {0x0059, {0x59, 0x59}},  // Y latin capital letter y
    {0x005A, {0x5A, 0x5A}},  // Z latin capital letter z
    {0x005B, {0x5B, 0x5B}},  // [ left square bracket
    {0x005C, {0x5C, 0x5C}},  // backslash reverse solidus
    {0x005D, {0x5D, 0x5D}},  // ] right square bracket
    {0x005E, {0x5E, 0x5E}},  // ^ circumflex accent
    {0x005F, {0x5F, 0x5F}},  // _ low line
    {0x0060, {0x60, 0x60}},  // ` grave accent
    {0x0061, {0x61, 0x61}},  // a latin small letter a
    {0x0062, {0x62, 0x62}},  // b latin small letter b
    {0x0063, {0x63, 0x63}},  // c latin small letter c
    {0x0064, {0x64, 0x64}},  // d latin small letter d
    {0x0065, {0x65, 0x65}},  // e latin small letter e
    {0x0066, {0x66, 0x66}},  // f latin small letter f
    {0x0067, {0x67, 0x67}},  // g latin small letter g
    {0x0068, {0x68, 0x68}},  // h latin small letter h
    {0x0069, {0x69, 0x69}},  // i latin small letter i
    {0x006A, {0x6A, 0x6A}},  // j latin small letter j
    {0x006B, {0x6B, 0x6B}},  // k latin small letter k
    {0x006C, {0x6C, 0x6C}},  // l latin small letter l
    {0x006D, {0x6D, 0x6D}},  // m latin small letter m
    {0x006E, {0x6E, 0x6E}},  // n latin small letter n
    {0x006F, {0x6F, 0x6F}},  // o latin small letter o
    {0x0070, {0x70, 0x70}},  // p latin small letter p
    {0x0071, {0x71, 0x71}},  // q latin small letter q
    {0x0072, {0x72, 0x72}},  // r latin small letter r
    {0x0073, {0x73, 0x73}},  // s latin small letter s
    {0x0074, {0x74, 0x74}},  // t latin small letter t
    {0x0075, {0x75, 0x75}},  // u latin small letter u
    {0x0076, {0x76, 0x76}},  // v latin small letter v
    {0x0077, {0x77, 0x77}},  // w latin small letter w
    {0x0078, {0x78, 0x78}},  // x latin small letter x
    {0x0079, {0x79, 0x79}},  // y latin small letter y
    {0x007A, {0x7A, 0x7A}},  // z latin small letter z
    {0x007B, {0x7B, 0x7B}},  // { left curly bracket
    {0x007C, {0x7C, 0x7C}},  // | vertical line
    {0x007D, {0x7D, 0x7D}},  // } right curly bracket
    {0x007E, {0x7E, 0x7E}},  // ~ tilde
    {0x0100, {0x80, 0x00}},  // Ā latin capital letter a with macron
    {0x0101, {0x81, 0x00}},  // ā latin small letter a with macron
    {0x0104, {0x82, 0x00}},  // Ą latin capital letter a with ogonek
    {0x0105, {0x83, 0x00}},  // ą latin small letter a with ogonek
    {0x0106, {0x84, 0x8D}},  // Ć latin capital letter c with acute
    {0x0107, {0x85, 0x9D}},  // ć latin small letter c with acute
    {0x010C, {0x86, 0x8C}},  // Č latin capital letter c with caron
    {0x010D, {0x87, 0x9C}},  // č latin small letter c with caron
    {0x010E, {0x88, 0x00}},  // Ď latin capital letter d with caron
    {0x010F, {0x89, 0x00}},  // ď latin small letter d with caron
    {0x0112, {0x8A, 0x00}},  // Ē latin capital letter e with macron
    {0x0113, {0x8B, 0x00}},  // ē latin small letter e with macron
    {0x0116, {0x8C, 0x00}},  // Ė latin capital letter e with dot above
    {0x0117, {0x8D, 0x00}},  // ė latin small letter e with dot above
    {0x0118, {0x8E, 0x00}},  // Ę latin capital letter e with ogonek
    {0x0119, {0x8F, 0x00}},  // ę latin small letter e with ogonek
    {0x011A, {0x90, 0x00}},  // Ě latin capital letter e with caron
    {0x011B, {0x91, 0x00}},  // ě latin small letter e with caron
    {0x011E, {0x92, 0x00}},  // Ğ latin capital letter g with breve
    {0x011F, {0x93, 0x00}},  // ğ latin small letter g with breve
    {0x0122, {0x94, 0x00}},  // Ģ latin capital letter g with cedilla
    {0x0123, {0x95, 0x00}},  // ģ latin small letter g with cedilla
    {0x012A, {0x96, 0x00}},  // Ī latin capital letter i with macron
    {0x012B, {0x97, 0x00}},  // ī latin small letter i with macron
    {0x012E, {0x98, 0x00}},  // Į latin capital letter i with ogonek
    {0x012F, {0x99, 0x00}},  // į latin small letter i with ogonek
    {0x0130, {0x9A, 0x00}},  // İ latin capital letter i with dot above
    {0x0131, {0x9B, 0x00}},  // ı latin small letter dotless i
    {0x0136, {0x9C, 0x00}},  // Ķ latin capital letter k with cedilla
    {0x0137, {0x9D, 0x00}},  // ķ latin small letter k with cedilla
    {0x013B, {0x9E, 0x00}},  // Ļ latin capital letter l with cedilla
    {0x013C, {0x9F, 0x00}},  // ļ latin small letter l with cedilla
    {0x0141, {0xA0, 0x00}},  // Ł latin capital letter l with stroke
    {0x0142, {0xA1, 0x00}},  // ł latin small letter l with stroke
    {0x0143, {0xA2, 0x00}},  // Ń latin capital letter n with acute
    {0x0144, {0xA3, 0x00}},  // ń latin small letter n with acute
    {0x0145, {0xA4, 0x00}},  // Ņ latin capital letter n with cedilla
    {0x0146, {0xA5, 0x00}},  // ņ latin small letter n with cedilla
    {0x0147, {0xA6, 0x00}},  // Ň latin capital letter n with caron
    {0x0148, {0xA7, 0x00}},  // ň latin small letter n with caron
    {0x0150, {0xA8, 0x00}},  // Ő latin capital letter o with double acute
    {0x0151, {0xA9, 0x00}},  // ő latin small letter o with double acute
    {0x0158, {0xAA, 0x00}},  // Ř latin capital letter r with caron
    {0x0159, {0xAB, 0x00}},  // ř latin small letter r with caron
    {0x015A, {0xAC, 0x00}},  // Ś latin capital letter s with acute
    {0x015B, {0xAD, 0x00}},  // ś latin small letter s with acute
    {0x015E, {0xAE, 0x00}},  // Ş latin capital letter s with cedilla
    {0x015F, {0xAF, 0x00}},  // ş latin small letter s with cedilla
    {0x0160, {0xB0, 0x8A}},  // Š latin capital letter s with caron
    {0x0161, {0xB1, 0x9A}},  // š latin small letter s with caron
    {0x0164, {0xB2, 0x00}},  // Ť latin capital letter t with caron
    {0x0165, {0xB3, 0x00}},  // ť latin small letter t with caron
    {0x016A, {0xB4, 0x00}},  // Ū latin capital letter u with macron
    {0x016B, {0xB5, 0x00}},  // ū latin small letter u with macron
    {0x016E, {0xB6, 0x00}},  // Ů latin capital letter u with ring above
    {0x016F, {0xB7, 0x00}},  // ů latin small letter u with ring above
    {0x0170, {0xB8, 0x00}},  // Ű latin capital letter u with double acute
    {0x0171, {0xB9, 0x00}},  // ű latin small letter u with double acute
    {0x00B0, {0xBA, 0xBA}},  // ° degree sign
    {0x0172, {0xBB, 0x00}},  // Ų latin capital letter u with ogonek
    {0x0173, {0xBC, 0x00}},  // ų latin small letter u with ogonek
    {0x0179, {0xBD, 0x00}},  // Ź latin capital letter z with acute
    {0x017A, {0xBE, 0x00}},  // ź latin small letter z with acute
    {0x00BF, {0xBF, 0x00}},  // ¿ inverted question mark
    {0x00C0, {0xC0, 0x00}},  // À latin capital letter a with grave
    {0x00C1, {0xC1, 0x00}},  // Á latin capital letter a with acute
    {0x00C2, {0xC2, 0x00}},  // Â latin capital letter a with circumflex
    {0x00C3, {0xC3, 0x00}},  // Ã latin capital letter a with tilde
    {0x00C4, {0xC4, 0x00}},  // Ä latin capital letter a with diaeresis
    {0x00C5, {0xC5, 0x00}},  // Å latin capital letter a with ring above
    {0x00C6, {0xC6, 0x00}},  // Æ latin capital letter ae
    {0x00C7, {0xC7, 0x00}},  // Ç latin capital letter c with cedilla
    {0x00C8, {0xC8, 0x00}},  // È latin capital letter e with grave
    {0x00C9, {0xC9, 0x00}},  // É latin capital letter e with acute
    {0x00CA, {0xCA, 0x00}},  // Ê latin capital letter e with circumflex
    {0x017B, {0xCB, 0x00}},  // Ż latin capital letter z with dot above
    {0x017C, {0xCC, 0x00}},  // ż latin small letter z with dot above
    {0x00CD, {0xCD, 0x00}},  // Í latin capital letter i with acute
    {0x017D, {0xCE, 0x8E}},  // Ž latin capital letter z with caron
    {0x017E, {0xCF, 0x9E}},  // ž latin small letter z with caron
    {0x0393, {0xD0, 0x00}},  // Γ greek capital letter gamma
    {0x00D1, {0xD1, 0x00}},  // Ñ latin capital letter n with tilde
    {0x0394, {0xD2, 0x00}},  // Δ greek capital letter delta
    {0x00D3, {0xD3, 0x00}},  // Ó latin capital letter o with acute
    {0x00D4, {0xD4, 0x00}},  // Ô latin capital letter o with circumflex
    {0x00D5, {0xD5, 0x00}},  // Õ latin capital letter o with tilde
    {0x00D6, {0xD6, 0x00}},  // Ö latin capital letter o with diaeresis
    {0x0398, {0xD7, 0x00}},  // Θ greek capital letter theta
    {0x00D8, {0xD8, 0x00}},  // Ø latin capital letter o with stroke
    {0x039B, {0xD9, 0x00}},  // Λ greek capital letter lamda
    {0x00DA, {0xDA, 0x00}},  // Ú latin capital letter u with acute
    {0x039E, {0xDB, 0x00}},  // Ξ greek capital letter xi
    {0x00DC, {0xDC, 0x00}},  // Ü latin capital letter u with diaeresis
    {0x00DD, {0xDD, 0x00}},  // Ý latin capital letter y with acute
    {0x03A0, {0xDE, 0x00}},  // Π greek capital letter pi
    {0x00DF, {0xDF, 0x00}},  // ß latin small letter sharp s
    {0x00E0, {0xE0, 0x00}},  // à latin small letter a with grave
    {0x00E1, {0xE1, 0x00}},  // á latin small letter a with acute
    {0x00E2, {0xE2, 0x00}},  // â latin small letter a with circumflex
    {0x00E3, {0xE3, 0x00}},  // ã latin small letter a with tilde
    {0x00E4, {0xE4, 0x00}},  // ä latin small letter a with diaeresis
    {0x00E5, {0xE5, 0x00}},  // å latin small letter a with ring above
    {0x00E6, {0xE6, 0x00}},  // æ latin small letter ae
    {0x00E7, {0xE7, 0x00}},  // ç latin small letter c with cedilla
    {0x00E8, {0xE8, 0x00}},  // è latin small letter e with grave
    {0x00E9, {0xE9, 0x00}},  // é latin small letter e with acute
    {0x00EA, {0xEA, 0x00}},  // ê latin small letter e with circumflex
    {0x00EB, {0xEB, 0x00}},  // ë latin small letter e with diaeresis
    {0x00EC, {0xEC, 0x00}},  // ì latin small letter i with grave
    {0x00ED, {0xED, 0x00}},  // í latin small letter i with acute
    {0x00EE, {0xEE, 0x00}},  // î latin small letter i with circumflex
    {0x00EF, {0xEF, 0x00}},  // ï latin small letter i with diaeresis
    {0x03A3, {0xF0, 0x00}},  // Σ greek capital letter sigma
    {0x00F1, {0xF1, 0x00}},  // ñ latin small letter n with tilde
    {0x00F2, {0xF2, 0x00}},  // ò latin small letter o with grave
    {0x00F3, {0xF3, 0x00}},  // ó latin small letter o with acute
    {0x00F4, {0xF4, 0x00}},  // ô latin small letter o with circumflex
    {0x00F5, {0xF5, 0x00}},  // õ latin small letter o with tilde
    {0x00F6, {0xF6, 0x00}},  // ö latin small letter o with diaeresis
    {0x03A6, {0xF7, 0x00}},  // Φ greek capital letter phi
    {0x00F8, {0xF8, 0x00}},  // ø latin small letter o with stroke
    {0x00F9, {0xF9, 0x00}},  // ù latin small letter u with grave
    {0x00FA, {0xFA, 0x00}},  // ú latin small letter u with acute
    {0x00FB, {0xFB, 0x00}},  // û latin small letter u with circumflex
    {0x00FC, {0xFC, 0x00}},  // ü latin small letter u with diaeresis
    {0x00FD, {0xFD, 0x00}},  // ý latin small letter y with acute
    {0x03A8, {0xFE, 0x00}},  // Ψ greek capital letter psi
    {0x03A9, {0xFF, 0x00}},  // Ω greek capital letter omega
    {0x201E, {0x00, 0x84}},  // „ double low-9 quotation mark
    {0x2026, {0x00, 0x85}},  // … horizontal ellipsis
    {0x20AC, {0x00, 0x88}},  // € euro sign
    {0x0110, {0x00, 0x8F}},  // Đ latin capital letter d with stroke
    {0x2018, {0x00, 0x91}},  // ‘ left single quotation mark
    {0x2019, {0x00, 0x92}},  // ’ right single quotation mark
    {0x201C, {0x00, 0x93}},  // “ left double quotation mark
    {0x201D, {0x00, 0x94}},  // ” right double quotation mark
    {0x2013, {0x00, 0x96}},  // – en dash
    {0x2014, {0x00, 0x97}},  // — em dash
    {0x0111, {0x00, 0x9F}},  // đ latin small letter d with stroke
    {0x00A7, {0x00, 0xA7}},  // § section sign
    {0x0401, {0x00, 0xA8}},  // Ё cyrillic capital letter io
    {0x00AB, {0x00, 0xAB}},  // « left-pointing double angle quotation mark
    {0x00B1, {0x00, 0xB1}},  // ± plus-minus sign
    {0x00B5, {0x00, 0xB5}},  // µ micro sign
    {0x00B7, {0x00, 0xB7}},  // · middle dot
    {0x0451, {0x00, 0xB8}},  // ё cyrillic small letter io
    {0x2116, {0x00, 0xB9}},  // № numero sign
    {0x00BB, {0x00, 0xBB}},  // » right-pointing double angle quotation mark
    {0x0410, {0x00, 0xC0}},  // А cyrillic capital letter a
    {0x0411, {0x00, 0xC1}},  // Б cyrillic capital letter be
    {0x0412, {0x00, 0xC2}},  // В cyrillic capital letter ve
    {0x0413, {0x00, 0xC3}},  // Г cyrillic capital letter ghe
    {0x0414, {0x00, 0xC4}},  // Д cyrillic capital letter de
    {0x0415, {0x00, 0xC5}},  // Е cyrillic capital letter ie
    {0x0416, {0x00, 0xC6}},  // Ж cyrillic capital letter zhe
    {0x0417, {0x00, 0xC7}},  // З cyrillic capital letter ze
    {0x0418, {0x00, 0xC8}},  // И cyrillic capital letter i
    {0x0419, {0x00, 0xC9}},  // Й cyrillic capital letter short i
    {0x041A, {0x00, 0xCA}},  // К cyrillic capital letter ka
    {0x041B, {0x00, 0xCB}},  // Л cyrillic capital letter el
    {0x041C, {0x00, 0xCC}},  // М cyrillic capital letter em
    {0x041D, {0x00, 0xCD}},  // Н cyrillic capital letter en
    {0x041E, {0x00, 0xCE}},  // О cyrillic capital letter o
    {0x041F, {0x00, 0xCF}},  // П cyrillic capital letter pe
    {0x0420, {0x00, 0xD0}},  // Р cyrillic capital letter er
    {0x0421, {0x00, 0xD1}},  // С cyrillic capital letter es
    {0x0422, {0x00, 0xD2}},  // Т cyrillic capital letter te
    {0x0423, {0x00, 0xD3}},  // У cyrillic capital letter u
    {0x0424, {0x00, 0xD4}},  // Ф cyrillic capital letter ef
    {0x0425, {0x00, 0xD5}},  // Х cyrillic capital letter ha
    {0x0426, {0x00, 0xD6}},  // Ц cyrillic capital letter tse
    {0x0427, {0x00, 0xD7}},  // Ч cyrillic capital letter che
    {0x0428, {0x00, 0xD8}},  // Ш cyrillic capital letter sha
    {0x0429, {0x00, 0xD9}},  // Щ cyrillic capital letter shcha
    {0x042A, {0x00, 0xDA}},  // Ъ cyrillic capital letter hard sign
    {0x042B, {0x00, 0xDB}},  // Ы cyrillic capital letter yeru
    {0x042C, {0x00, 0xDC}},  // Ь cyrillic capital letter soft sign
    {0x042D, {0x00, 0xDD}},  // Э cyrillic capital letter e
    {0x042E, {0x00, 0xDE}},  // Ю cyrillic capital letter yu
    {0x042F, {0x00, 0xDF}},  // Я cyrillic capital letter ya
    {0x0430, {0x00, 0xE0}},  // а cyrillic small letter a
    {0x0431, {0x00, 0xE1}},  // б cyrillic small letter be
    {0x0432, {0x00, 0xE2}},  // в cyrillic small letter ve
    {0x0433, {0x00, 0xE3}},  // г cyrillic small letter ghe
    {0x0434, {0x00, 0xE4}},  // д cyrillic small letter de
    {0x0435, {0x00, 0xE5}},  // е cyrillic small letter ie
    {0x0436, {0x00, 0xE6}},  // ж cyrillic small letter zhe
    {0x0437, {0x00, 0xE7}},  // з cyrillic small letter ze
    {0x0438, {0x00, 0xE8}},  // и cyrillic small letter i
    {0x0439, {0x00, 0xE9}},  // й cyrillic small letter short i
    {0x043A, {0x00, 0xEA}},  // к cyrillic small letter ka
    {0x043B, {0x00, 0xEB}},  // л cyrillic small letter el
    {0x043C, {0x00, 0xEC}},  // м cyrillic small letter em
    {0x043D, {0x00, 0xED}},  // н cyrillic small letter en
    {0x043E, {0x00, 0xEE}},  // о cyrillic small letter o
    {0x043F, {0x00, 0xEF}},  // п cyrillic small letter pe
    {0x0440, {0x00, 0xF0}},  // р cyrillic small letter er
    {0x0441, {0x00, 0xF1}},  // с cyrillic small letter es
    {0x0442, {0x00, 0xF2}},  // т cyrillic small letter te
    {0x0443, {0x00, 0xF3}},  // у cyrillic small letter u
    {0x0444, {0x00, 0xF4}},  // ф cyrillic small letter ef
    {0x0445, {0x00, 0xF5}},  // х cyrillic small letter ha
    {0x0446, {0x00, 0xF6}},  // ц cyrillic small letter tse
    {0x0447, {0x00, 0xF7}},  // ч cyrillic small letter che
    {0x0448, {0x00, 0xF8}},  // ш cyrillic small letter sha
    {0x0449, {0x00, 0xF9}},  // щ cyrillic small letter shcha
    {0x044A, {0x00, 0xFA}},  // ъ cyrillic small letter hard sign
    {0x044B, {0x00, 0xFB}},  // ы cyrillic small letter yeru
    {0x044C, {0x00, 0xFC}},  // ь cyrillic small letter soft sign
    {0x044D, {0x00, 0xFD}},  // э cyrillic small letter e
    {0x044E, {0x00, 0xFE}},  // ю cyrillic small letter yu
    {0x044F, {0x00, 0xFF}},  // я cyrillic small letter ya
    {0x0391, {0x41, 0x00}},  // Α greek capital letter alpha
    {0x0392, {0x42, 0x00}},  // Β greek capital letter beta
    {0x0395, {0x45, 0x00}},  // Ε greek capital letter epsilon
    {0x0396, {0x5A, 0x00}},  // Ζ greek capital letter zeta
    {0x0397, {0x48, 0x00}},  // Η greek capital letter eta
    {0x0399, {0x49, 0x00}},  // Ι greek capital letter iota
    {0x039A, {0x4B, 0x00}},  // Κ greek capital letter kappa
    {0x039C, {0x4D, 0x00}},  // Μ greek capital letter mu
    {0x039D, {0x4E, 0x00}},  // Ν greek capital letter nu
    {0x039F, {0x4F, 0x00}},  // Ο greek capital letter omicron
    {0x03A1, {0x50, 0x00}},  // Ρ greek capital letter rho
    {0x03A4, {0x54, 0x00}},  // Τ greek capital letter tau
    {0x03A5, {0x59, 0x00}},  // Υ greek capital letter upsilon
    {0x03A7, {0x58, 0x00}},  // Χ greek capital letter chi
};

namespace {

constexpr UCHAR16 UNICODE_FULL_STOP = 0x002E;
constexpr char U_ERR_TEXT[] = "U-ERR";

BOOLEAN HasColumn(FONT_SET eFontSet) { return (eFontSet == FONT_SET_1 || eFontSet == FONT_SET_2) ? TRUE : FALSE; }

// The column of a language, or -1 without one.
int ColumnOfLanguage(U32 u32Language) {
  if (u32Language >= U_UNICODE_NUM_LANGUAGES || !HasColumn(g_eFontSet[u32Language])) {
    return -1;
  }
  return static_cast<int>(g_eFontSet[u32Language]);
}

// Byte -> character of each set: the first row holding the byte.
using CodeMap = std::array<std::array<UCHAR16, 256>, 2>;

constexpr CodeMap MakeCodeMap() {
  CodeMap map{};
  for (size_t col = 0; col < 2; col++) {
    for (size_t r = UNICODE_TABLE_ROWS; r-- > 0;) {
      const U8 code = Unicode_Table_Hex[r].charMap[col];
      if (code != 0) {
        map[col][code] = Unicode_Table_Hex[r].uniValue;
      }
    }
  }
  return map;
}

constexpr CodeMap s_codeToUnicode = MakeCodeMap();

// The table's promises, checked when it is compiled: one row per character;
// set 1 fills 0x20-0x7E and 0x80-0xFF, set 2 holds 188 codes; no code of a set
// is held twice except the Latin capitals that also draw Greek ones; no control
// code, no 0x7F; the degree sign at 0xBA in both sets.
constexpr bool TableIsSound() {
  for (size_t a = 0; a < UNICODE_TABLE_ROWS; a++) {
    for (size_t b = a + 1; b < UNICODE_TABLE_ROWS; b++) {
      if (Unicode_Table_Hex[a].uniValue == Unicode_Table_Hex[b].uniValue) {
        return false;
      }
      for (size_t col = 0; col < 2; col++) {
        const U8 code = Unicode_Table_Hex[a].charMap[col];
        const bool greekOnLatin = col == 0 && Unicode_Table_Hex[b].uniValue >= 0x0391 &&
                                  Unicode_Table_Hex[b].uniValue <= 0x03A9 && code >= 'A' && code <= 'Z';
        if (code != 0 && code == Unicode_Table_Hex[b].charMap[col] && !greekOnLatin) {
          return false;
        }
      }
    }
  }
  size_t anCodes[2] = {0, 0};
  for (size_t col = 0; col < 2; col++) {
    for (size_t c = 1; c < 256; c++) {
      if (s_codeToUnicode[col][c] != 0) {
        if (c < 0x20 || c == 0x7F) {
          return false;
        }
        anCodes[col]++;
      }
    }
  }
  return anCodes[0] == 95 + 128 && anCodes[1] == 95 + 93 && s_codeToUnicode[0][0xBA] == 0x00B0 &&
         s_codeToUnicode[1][0xBA] == 0x00B0;
}

static_assert(TableIsSound(), "the text coding table breaks its own rules");

// Writes "U-ERR", cut to the room there is.
void WriteError(char *hbStr, int nMaxLen) {
  if (hbStr == nullptr || nMaxLen <= 0) {
    return;
  }
  int n = 0;
  for (; n < nMaxLen - 1 && U_ERR_TEXT[n] != '\0'; n++) {
    hbStr[n] = U_ERR_TEXT[n];
  }
  hbStr[n] = '\0';
}

}  // namespace

UCHAR16 U_UNICODE_u16CodeToUnicode(U8 u8Code, FONT_SET eFontSet) {
  if (!HasColumn(eFontSet)) {
    return 0;
  }
  return s_codeToUnicode[static_cast<size_t>(eFontSet)][u8Code];
}

U8 U_UNICODE_u8UnicodeToCode(U32 u32CodePoint, FONT_SET eFontSet) {
  if (!HasColumn(eFontSet) || u32CodePoint == 0 || u32CodePoint > 0xFFFF) {
    return 0;
  }
  for (const auto &row : Unicode_Table_Hex) {
    if (row.uniValue == u32CodePoint && row.charMap[eFontSet] != 0) {
      return row.charMap[eFontSet];
    }
  }
  return 0;
}

void U_UNICODE_vFromVC(UCHAR16 *uStr, const char *hbStr, int nMaxLen, U32 u32Language) {
  if (uStr == nullptr || nMaxLen <= 0) {
    return;
  }
  const int col = ColumnOfLanguage(u32Language);
  int n = 0;
  if (col >= 0 && hbStr != nullptr) {
    for (; n < nMaxLen - 1 && hbStr[n] != '\0'; n++) {
      const UCHAR16 u = s_codeToUnicode[static_cast<size_t>(col)][static_cast<U8>(hbStr[n])];
      uStr[n] = (u != 0) ? u : UNICODE_FULL_STOP;
    }
  }
  uStr[n] = 0;
}

void U_UNICODE_vToVC(char *hbStr, const UCHAR16 *uStr, int nMaxLen, U32 u32Language) {
  if (hbStr == nullptr) {
    return;
  }
  const int col = ColumnOfLanguage(u32Language);
  if (col < 0 || uStr == nullptr || uStr[0] == 0 || nMaxLen < 2) {
    WriteError(hbStr, nMaxLen);
    return;
  }
  int nOut = 0;
  for (int nIn = 0; nIn < nMaxLen - 1 && uStr[nIn] != 0; nIn++) {
    const U8 code = U_UNICODE_u8UnicodeToCode(uStr[nIn], static_cast<FONT_SET>(col));
    if (code != 0) {
      hbStr[nOut++] = static_cast<char>(code);
    }
  }
  if (nOut == 0) {
    WriteError(hbStr, nMaxLen);
    return;
  }
  hbStr[nOut] = '\0';
}

int U_UNICODE_nFromUtf8(char *pcOut, int nMaxLen, const char *pcUtf8, FONT_SET eFontSet) {
  if (pcOut == nullptr || nMaxLen <= 0) {
    return -1;
  }
  pcOut[0] = '\0';
  if (pcUtf8 == nullptr || !HasColumn(eFontSet)) {
    return -1;
  }
  const U8 *p = reinterpret_cast<const U8 *>(pcUtf8);
  int n = 0;
  while (*p != 0) {
    U32 cp;
    int nMore;
    U32 u32Min;
    if (*p < 0x80) {
      cp = *p;
      nMore = 0;
      u32Min = 0;
    } else if ((*p & 0xE0) == 0xC0) {
      cp = *p & 0x1Fu;
      nMore = 1;
      u32Min = 0x80;
    } else if ((*p & 0xF0) == 0xE0) {
      cp = *p & 0x0Fu;
      nMore = 2;
      u32Min = 0x800;
    } else if ((*p & 0xF8) == 0xF0) {
      cp = *p & 0x07u;
      nMore = 3;
      u32Min = 0x10000;
    } else {
      pcOut[0] = '\0';
      return -1;
    }
    p++;
    for (int k = 0; k < nMore; k++, p++) {
      // The terminator is no continuation byte, so a cut sequence stops here.
      if ((*p & 0xC0) != 0x80) {
        pcOut[0] = '\0';
        return -1;
      }
      cp = (cp << 6) | (*p & 0x3Fu);
    }
    const U8 code =
        (cp < u32Min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) ? 0 : U_UNICODE_u8UnicodeToCode(cp, eFontSet);
    if (code == 0 || n >= nMaxLen - 1) {
      pcOut[0] = '\0';
      return -1;
    }
    pcOut[n++] = static_cast<char>(code);
  }
  pcOut[n] = '\0';
  return n;
}
