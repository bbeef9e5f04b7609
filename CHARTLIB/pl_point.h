// Shared by the point drawer's modules (Pl_Point, pl_PointRules, pl_nav,
// SpotSdg): the classes and attributes their rules name, and the helpers
// that set a symbol with its pivot.
#pragma once

#include "pl_private.h"
#include "CHARTLIB/ut_utils.h"

namespace pl {

// The checkpoint function is asked after every this many point features.
constexpr S32 kCheckpointFeatures = 64;

// The working data of one point layer.
struct POINT_GROUPS {
  PL_POINTSYMBOL symbol;
  NAVAID_GROUPDATA navaids;
  LIGHT_GROUPDATA lights;
};

// Object classes of the point rules.
enum : UCHAR {
  kBCNCAR = 5,
  kBCNISD = 6,
  kBCNLAT = 7,
  kBCNSAW = 8,
  kBCNSPP = 9,
  kBOYCAR = 11,
  kBOYINB = 12,
  kBOYISD = 13,
  kBOYLAT = 14,
  kBOYSAW = 15,
  kBOYSPP = 16,
  kBUISGL = 19,
  kCGUSTA = 27,
  kCTRPNT = 35,
  kDAYMAR = 40,
  kFOGSIG = 56,
  kFORSTC = 57,
  kLIGHTS = 71,
  kLITFLT = 72,
  kLITVES = 73,
  kLNDMRK = 76,
  kMORFAC = 94,
  kOFSPLF = 97,
  kPILBOP = 100,
  kPILPNT = 101,
  kPRDARE = 107,
  kRADLNE = 109,
  kRADRFL = 110,
  kRADSTA = 112,
  kRDOCAL = 117,
  kRDOSTA = 118,
  kRETRFL = 121,
  kRSCSTA = 123,
  kRTPBCN = 124,
  kSILTNK = 128,
  kSISTAT = 129,
  kSISTAW = 130,
  kTOPMAR = 143,
  kWEDKLP = 158,
  kannota = 201,
  kpoiwrk = 213,
  kpsgiio = 214,
  kpanpho = 215,
};

// Attributes of the point rules.
enum : USHORT {
  kBCNSHP = 1,
  kBOYSHP = 2,
  kCATCAM = 11,
  kCATCTR = 19,
  kCATLIT = 35,
  kCATLMK = 36,
  kCATMOR = 39,
  kCATPRA = 48,
  kCATRAS = 51,
  kCATSIL = 59,
  kCATSLC = 62,
  kCATWRK = 70,
  kCOLOUR = 72,
  kCOMCHA = 74,
  kFUNCTN = 89,
  kLITVIS = 102,
  kMARSYS = 103,
  kOBJNAM = 109,
  kORIENT = 110,
  kSECTR1 = 122,
  kSECTR2 = 123,
  kTOPSHP = 135,
  kTRAFIC = 136,
  kVALNMR = 142,
  kWATLEV = 151,
  kdspcnt = 164,
  ksubcat = 199,
  kcatser = 204,
};

// The pivot of an image of a bitmap set; objectInfo chooses the point
// symbols' pivots of the object-information page.
PIXELPOS PivotOf(U8 set, U8 image, BOOL objectInfo);

// A symbol of a set with that image's pivot.
void vSetSymbol(GBITMAPID *symbol, PIXELPOS *pivot, U8 set, U8 image, BOOL objectInfo = FALSE);
// An image of the point symbols with its pivot.
inline void vPointSymbol(GBITMAPID *symbol, PIXELPOS *pivot, U8 image, BOOL objectInfo) {
  vSetSymbol(symbol, pivot, PL_BITMAP_POINT, image, objectInfo);
}

// Whether the view is near (a view range of at most 0.5, where the large
// symbol sets are used); the object information counts as far. False when
// the range cannot be had: the object then has no symbol.
bool bNearRange(const MAPCONTEXT2 *map, BOOL objectInfo, bool *pbNear);

// A text attribute's text: CH2_OK with the text (empty when the feature has
// none, or no resources are given), or the attribute reader's error.
ERRORCODE eResourceText(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, USHORT code, const RESOURCECONTEXT2 *resources,
                        char *text);

// The first value of an enumerated or list attribute of the feature in *value
// (-1 when it has none): CH2_OK, or the attribute reader's error.
ERRORCODE eFirstValue(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, USHORT code, S32 *value);

}  // namespace pl
