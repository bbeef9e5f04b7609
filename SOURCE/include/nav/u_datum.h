// Map datums: positions are kept in WGS 84 everywhere; the user may see and
// type latitudes and longitudes in another datum (setting 'SDTM'). The
// standard Molodensky transformation converts between the two. Pure
// functions: any task may call them.
#pragma once

#include "types.h"

// The datums shared with the chart engine; only 0 to 29 carry parameters.
typedef enum tag_DATUM_PLANE : S32 {
  DATUM_WGS_84 = 0,
  DATUM_Chatham_1971 = 1,
  DATUM_European_1950_mean = 2,
  DATUM_European_1979_mean = 3,
  DATUM_Ireland_1965 = 4,
  DATUM_Ordnance_Survey_of_Great_Britain_36 = 5,
  DATUM_Rome_1940 = 6,
  DATUM_Australian_Geodetic_1966 = 7,
  DATUM_Australian_Geodetic_1984 = 8,
  DATUM_Swiss_CH_1903 = 9,
  DATUM_Bermuda_1957 = 10,
  DATUM_Cape_Canaveral_Mean = 11,
  DATUM_Geodetic_Datum_1949 = 12,
  DATUM_LC_5_Astro = 13,
  DATUM_North_American_1927_Alaska = 14,
  DATUM_North_American_1927_Bahamas = 15,
  DATUM_North_American_1927_Canada_Mean = 16,
  DATUM_North_American_1927_Canal_Zone = 17,
  DATUM_North_American_1927_Carribean = 18,
  DATUM_North_American_1927_Central_America = 19,
  DATUM_North_American_1927_Cuba = 20,
  DATUM_North_American_1927_Greenland = 21,
  DATUM_North_American_1927_Mean = 22,
  DATUM_North_American_1927_Mexico = 23,
  DATUM_North_American_1927_San_Salvador = 24,
  DATUM_North_American_1983 = 25,
  DATUM_Old_Hawaiian_Mean = 26,
  DATUM_Puerto_Rico = 27,
  DATUM_South_American_1969_Mean = 28,
  DATUM_Tokyo_Mean = 29,
  DATUM_Custom_Datum = 30,
  DATUM_AFG = 31,
  DATUM_ARC_1950_mean = 32,
  DATUM_ARC_1960_mean = 33,
  DATUM_Adindan = 34,
  DATUM_Ain_El_Abd_1970 = 35,
  DATUM_Alaska_Canada_NAD27 = 36,
  DATUM_Anna_1_Astro_1965 = 37,
  DATUM_Ascension_Island_58 = 38,
  DATUM_Astro_B4_Sor_Atoll = 39,
  DATUM_Astro_Beacon_E = 40,
  DATUM_Astro_Pos_71_4 = 41,
  DATUM_Astronomic_Stn_52 = 42,
  DATUM_Bellevue_IGN = 43,
  DATUM_Bogota_Observatory = 44,
  DATUM_Bukit_Rimpah = 45,
  DATUM_Camp_Area_Astro = 46,
  DATUM_Campo_Inchauspe = 47,
  DATUM_Canton_Island_1966 = 48,
  DATUM_Cape = 49,
  DATUM_Carthage = 50,
  DATUM_Chua_Astro = 51,
  DATUM_Corrego_Alegre = 52,
  DATUM_Corrego_Alegre_Provisional = 53,
  DATUM_Cyprus = 54,
  DATUM_DOS_1968 = 55,
  DATUM_Djakarta_Batavia = 56,
  DATUM_Easter_lsland_1967 = 57,
  DATUM_Egypt = 58,
  DATUM_European_1950 = 59,
  DATUM_Finnish_Nautical_Chart = 60,
  DATUM_GUX_1_Astro = 61,
  DATUM_Gandajika_Base = 62,
  DATUM_Ghana = 63,
  DATUM_Guam_1963 = 64,
  DATUM_Gunung_Segara = 65,
  DATUM_Gunung_Serindung_1962 = 66,
  DATUM_Herat_North = 67,
  DATUM_Hjorsey_1955 = 68,
  DATUM_Hong_Kong_1963 = 69,
  DATUM_Hu_Tzu_Shan = 70,
  DATUM_ISTS_073_Astro_69 = 71,
  DATUM_Indian = 72,
  DATUM_Iran = 73,
  DATUM_Johnston_Island_61 = 74,
  DATUM_Kandawala = 75,
  DATUM_Kerguelen_Island = 76,
  DATUM_Kertau_48 = 77,
  DATUM_La_Reunion = 78,
  DATUM_Liberia_1964 = 79,
  DATUM_Luzon = 80,
  DATUM_Mahe_1971 = 81,
  DATUM_Marco_Astro = 82,
  DATUM_Masirah_Is_Nahrwan = 83,
  DATUM_Massawa = 84,
  DATUM_Merchich = 85,
  DATUM_Midway_Astro_61 = 86,
  DATUM_Mindanao = 87,
  DATUM_Minna = 88,
  DATUM_Montjong_Lowe = 89,
  DATUM_Nahrwan = 90,
  DATUM_Naparima_BWI = 91,
  DATUM_Observatorio_1966 = 92,
  DATUM_Old_Egyptian = 93,
  DATUM_Old_Hawaiian_Kauai = 94,
  DATUM_Old_Hawaiian_Maui = 95,
  DATUM_Old_Hawaiian_Oahu = 96,
  DATUM_Oman = 97,
  DATUM_Pico_De_Las_Nieves = 98,
  DATUM_Pitcairn_Astro_67 = 99,
  DATUM_Provisional_South_American_1956_mean = 100,
  DATUM_Provisional_South_Chilean_1963 = 101,
  DATUM_Qornoq = 102,
  DATUM_Quatar_National = 103,
  DATUM_SE_Asia_Indian = 104,
  DATUM_SAD69_Brazil = 105,
  DATUM_Santa_Braz = 106,
  DATUM_Santo_DOS = 107,
  DATUM_Sapper_Hill_43 = 108,
  DATUM_Schwarzeck = 109,
  DATUM_Sicily = 110,
  DATUM_Sierra_Leone_1960 = 111,
  DATUM_South_Asia = 112,
  DATUM_Southwest_Base = 113,
  DATUM_Tananarive_Observatory_25 = 114,
  DATUM_Thai_Viet_Indian = 115,
  DATUM_Timbalai_1948 = 116,
  DATUM_Tristan_Astro_1968 = 117,
  DATUM_Unites_Arab_Emirates_Nahrwan = 118,
  DATUM_Viti_Levu_1916 = 119,
  DATUM_WGS_72 = 120,
  DATUM_Wake_Eniwetok_60 = 121,
  DATUM_Yacare = 122,
  DATUM_Zanderij = 123,
  NO_MORE_DATUMS = 124,
} DATUM_PLANE;

typedef enum tag_ELLIPSOID : S32 {
  _AIRY = 0,
  _AUSTRALIAN_NATIONAL = 1,
  _BESSEL_1841 = 2,
  _BESSEL_1841_NAMIBIA = 3,
  _CLARKE_1866 = 4,
  _CLARKE_1880 = 5,
  _EVEREST_1830 = 6,
  _EVEREST_1948 = 7,
  _EVEREST_1956 = 8,
  _EVEREST_1969 = 9,
  _EVEREST_SABAH_SARAWAK = 10,
  _EVEREST_PAKISTAN = 11,
  _FISCHER_1960_MERCURY = 12,
  _GRS_1967 = 13,
  _GRS_1980 = 14,
  _HELMERT_1906 = 15,
  _HOUGH_1960 = 16,
  _INDONESIAN_1974 = 17,
  _INTERNATIONAL = 18,
  _KRASSOVSKY_1940 = 19,
  _MODIFIED_AIRY = 20,
  _MODIFIED_FISCHER_1960 = 21,
  _SOUTH_AMERICAN_1969 = 22,
  _WGS_60 = 23,
  _WGS_66 = 24,
  _WGS_72 = 25,
  _WGS_84 = 26,
  _NO_MORE_ELLIPSOIDS = 27,
} ELLIPSOID;

// WGS 84 minus the datum: semi-major axis (m) and flattening (times 10,000);
// the shift of the datum's origin to WGS 84 (m).
typedef struct tag_ELLIPSOID_DELTAS {
  double da, df, dx, dy, dz;
} ELLIPSOID_DELTAS;

typedef struct tag_ELLIPSOID_SPEC {
  double EquatorialRadius;
  double eccentricitySquared;
  double flattening;
} ELLIPSOID_SPEC;

typedef struct tag_GEODETIC_DATUM {
  DATUM_PLANE datum;
  ELLIPSOID ellipsoid;
  ELLIPSOID_DELTAS deltas;
} GEODETIC_DATUM;

typedef struct tag_ELLIPSOID_PARAM {
  ELLIPSOID Id;
  ELLIPSOID_SPEC spec;
} ELLIPSOID_PARAM;

typedef struct tag_DATUM_INFO {
  ELLIPSOID_DELTAS deltas;
  ELLIPSOID_SPEC spec;
} DATUM_INFO;

// Radians and metres.
typedef struct tag_GEODETIC_POSITION {
  double lat, lon, alt;
} GEODETIC_POSITION;

typedef struct tag_POSITION_DELTAS {
  double d_phi, d_lambda, dh;
} POSITION_DELTAS;

extern const GEODETIC_DATUM GeodeticDatum[31];
extern const ELLIPSOID_PARAM ellipsoid[28];

// A latitude and longitude in datum dp to WGS 84, degrees.
void Datum_2_WGS84(DATUM_PLANE dp, double WLatDeg, double WLonDeg, double *pLatDeg, double *pLonDeg);
// A WGS 84 latitude and longitude to datum dp, degrees.
void WGS84_2_Datum(double WLatDeg, double WLonDeg, double *pLatDeg, double *pLonDeg, DATUM_PLANE dp);
// A WGS 84 latitude and longitude, degrees, as the user sees them: in the
// map datum 'SDTM' when one is set.
void U_DATUM_vToMapDatum(double *pdLat, double *pdLon);

// The shifts from the datum to WGS 84 at a position.
void datum_Molodensky(DATUM_INFO *pDatum, GEODETIC_POSITION *pInput, POSITION_DELTAS *pOutput);
