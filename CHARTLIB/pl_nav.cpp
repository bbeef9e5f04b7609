// Lights, buoys, beacons, topmarks and the other aids to navigation of the
// Navaids layer: the members of one position (a buoy, its topmark, its
// lights) are separate features that follow each other, the last with its
// group flag clear. Each member gets its symbol from its attributes and the
// presentation; when the group is complete the sectors of its sector lights
// are drawn as coloured arcs with limit lines.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "pl_point.h"
#include "LSVC/l_utils.h"

using namespace pl;

namespace {

constexpr DOUBLE kRadiansPerDegree = 0.017453292522222223;
constexpr DOUBLE kPi = 3.14159265358979323846;
constexpr U8 kNone = PL_NO_SYMBOL;
// Stands for an attribute that is absent or has no usable value. It equals none of the codes the
// rules test for, so such a field drops through to the default of each choice.
constexpr ULONG kNoValue = 255;

// S-57 colours.
enum : ULONG { kCWhite = 1, kCBlack = 2, kCRed = 3, kCGreen = 4, kCYellow = 6, kCGrey = 7, kCBrown = 8, kCOrange = 11 };

// Light categories and visibilities the rules name.
enum : ULONG { kFloodlight = 8, kStripLight = 9, kSpotlight = 11 };

// A colour pattern: a navaid's COLOUR list.
using PATTERN = std::initializer_list<ULONG>;

// The match is exact in count and order: red, green does not match green, red. The count is
// compared first, so the comparison reads just the values that were kept and not the 255 filler
// behind them.
bool bIs(const NAVAID_DATA &n, PATTERN p) {
  if (static_cast<size_t>(n.iNoInList) != p.size()) return false;
  return std::equal(p.begin(), p.end(), n.ulColour);
}

bool bSingle(const NAVAID_DATA &n, ULONG colour) { return n.iNoInList == 1 && n.ulColour[0] == colour; }
bool bBrownOrOrange(const NAVAID_DATA &n) { return bSingle(n, kCBrown) || bSingle(n, kCOrange); }
// The red side of the lateral marks: red alone, or one of the two banded lists that start with
// red. UsNavaid draws all three with the same image, unlike the international rules, which tell
// them apart.
bool bRedPattern(const NAVAID_DATA &n) {
  return bIs(n, {kCRed}) || bIs(n, {kCRed, kCGreen}) || bIs(n, {kCRed, kCGreen, kCRed});
}
bool bGreenPattern(const NAVAID_DATA &n) {
  return bIs(n, {kCGreen}) || bIs(n, {kCGreen, kCRed}) || bIs(n, {kCGreen, kCRed, kCGreen});
}

// The range tests here and for buoys rely on the class codes of each family being consecutive,
// from the cardinal to the special-purpose class.
bool bBeacon(UCHAR c) { return c >= kBCNCAR && c <= kBCNSPP; }
bool bBuoy(UCHAR c) { return c >= kBOYCAR && c <= kBOYSPP; }

// A symbol of the large set near and the small one far.
struct PAIR {
  U8 near, far;
};

U32 Id(U8 set, U8 image) { return pl_BitmapIdToU32(GBITMAPID{set, image, 1, 1}); }
const U32 kNoSymbol = Id(PL_BITMAP_POINT, kNone);

// The symbol of a pair by the range, with its pivot.
U32 Ranged(bool bNear, PAIR p, U8 nearSet, U8 farSet, PIXELPOS *pivot) {
  // The two sets number their images differently, so the range has to switch set and image
  // together. When the pair has no image, the pivot is left untouched and the caller gets
  // kNoSymbol.
  const U8 set = bNear ? nearSet : farSet, image = bNear ? p.near : p.far;
  if (image == kNone) return kNoSymbol;
  *pivot = PivotOf(set, image, FALSE);
  return Id(set, image);
}
// For symbols that don't change with the range. Unlike Ranged, it has no test for kNone, so
// callers must pass a real image of the set.
U32 Fixed(U8 set, U8 image, PIXELPOS *pivot, BOOL objectInfo = FALSE) {
  *pivot = PivotOf(set, image, objectInfo);
  return Id(set, image);
}

// ---------------------------------------------------------------------------
// Buoys of the international presentation.

// The columns of the shape table: conical, can, spherical, pillar, spar.
enum : SINT { kConical, kCan, kSpherical, kPillar, kSpar, kColumns };

// Shapes 6 and 7, barrel and super-buoy, have no column in the blocks. They give -1, as unknown
// shapes do, and InternationalBuoy then decides by class.
SINT sColumn(ULONG boyshp) {
  switch (boyshp) {
    case 1:
      return kConical;
    case 2:
      return kCan;
    case 3:
      return kSpherical;
    case 4:
      return kPillar;
    case 5:
      return kSpar;
    default:
      return -1;
  }
}

// Each shape column's block starts at the image without colours; the same
// colour patterns follow in every block, near and far 4 apart.
constexpr U8 kBlockNear[kColumns] = {60, 37, 94, 77, 111};
// Offsets start at 1 so that BuoyOffset can return 0 for no match. Their order is that of the
// images in a block, and with the uncoloured image a block holds 17: the conical one runs from 60
// to 76 and the pillar one starts at 77. A new pattern in the middle would shift every later
// image.
enum : U8 {
  kOffRed = 1,
  kOffGreen,
  kOffYellow,
  kOffBlack,
  kOffBrown,
  kOffGrey,
  kOffRedGreenRed,
  kOffGreenRedGreen,
  kOffBlackYellow,
  kOffYellowBlack,
  kOffBlackYellowBlack,
  kOffYellowBlackYellow,
  kOffBlackRedBlack,
  kOffRedWhite,
  kOffRedGreen,
  kOffGreenRed,
};
// A can buoy in red, green has offset 15, so it is image 37 + 15 = 52 near and 48 far. The column
// must be a valid one; -1 has to be sorted out before the call.
PAIR InBlock(SINT column, U8 offset) {
  const U8 n = static_cast<U8>(kBlockNear[column] + offset);
  return {n, static_cast<U8>(n - 4)};
}

// The offset of a pattern in the shape blocks for a class, or 0 when none of
// the class's rows matches.
U8 BuoyOffset(UCHAR c, const NAVAID_DATA &n) {
  switch (c) {
    case kBOYLAT:
      if (bIs(n, {kCRed})) return kOffRed;
      if (bIs(n, {kCGreen})) return kOffGreen;
      if (bIs(n, {kCRed, kCGreen})) return kOffRedGreen;
      if (bIs(n, {kCGreen, kCRed})) return kOffGreenRed;
      if (bIs(n, {kCRed, kCGreen, kCRed})) return kOffRedGreenRed;
      if (bIs(n, {kCGreen, kCRed, kCGreen})) return kOffGreenRedGreen;
      return 0;
    case kBOYCAR:
      // A cardinal buoy matches only when its category and its colours agree. Category 1 with
      // yellow, black gives 0 here, and InternationalBuoy then goes by the colours alone.
      if (n.ulCatcam == 1 && bIs(n, {kCBlack, kCYellow})) return kOffBlackYellow;
      if (n.ulCatcam == 2 && bIs(n, {kCBlack, kCYellow, kCBlack})) return kOffBlackYellowBlack;
      if (n.ulCatcam == 3 && bIs(n, {kCYellow, kCBlack})) return kOffYellowBlack;
      if (n.ulCatcam == 4 && bIs(n, {kCYellow, kCBlack, kCYellow})) return kOffYellowBlackYellow;
      return 0;
    case kBOYISD:
      return bIs(n, {kCBlack, kCRed, kCBlack}) ? kOffBlackRedBlack : 0;
    case kBOYSAW:
      // Both orders of red and white share one image, since the blocks hold a single picture for
      // the two.
      return bIs(n, {kCRed, kCWhite}) || bIs(n, {kCWhite, kCRed}) ? kOffRedWhite : 0;
    case kBOYSPP:
      if (bSingle(n, kCBlack)) return kOffBlack;
      if (bSingle(n, kCRed)) return kOffRed;
      if (bSingle(n, kCGreen)) return kOffGreen;
      if (bSingle(n, kCYellow)) return kOffYellow;
      if (bSingle(n, kCGrey)) return kOffGrey;
      if (bBrownOrOrange(n)) return kOffBrown;
      return 0;
    default:
      return 0;
  }
}

// The single colours of mooring and special-purpose barrels and super-buoys:
// 0 black, 1 red, 2 green, 3 yellow, 4 grey, 5 brown or orange; -1 other.
SINT sSingleColour(const NAVAID_DATA &n) {
  // The result indexes the six-entry tables in InternationalBuoy, so the order here and in those
  // tables must change together. Several colours, or none, give -1, which must not be used as an
  // index.
  if (bSingle(n, kCBlack)) return 0;
  if (bSingle(n, kCRed)) return 1;
  if (bSingle(n, kCGreen)) return 2;
  if (bSingle(n, kCYellow)) return 3;
  if (bSingle(n, kCGrey)) return 4;
  if (bBrownOrOrange(n)) return 5;
  return -1;
}

PAIR InternationalBuoy(UCHAR c, const NAVAID_DATA &n) {
  const ULONG shape = n.ulBoyshp;
  // The choice narrows in three steps: without colours the shape alone decides, then shape and
  // pattern together pick an image in a block, and last the class supplies a substitute. Shapes
  // not listed here, including a missing one, are drawn as an uncoloured spar.
  if (n.iNoInList == 0) {
    switch (shape) {
      case 1:
        return {60, 56};
      case 2:
        return {37, 33};
      case 3:
        return {94, 90};
      case 4:
        return {77, 73};
      case 6:
        return {24, 20};
      case 7:
        return {128, 124};
      default:
        return {111, 107};
    }
  }
  const SINT column = sColumn(shape);
  const U8 offset = BuoyOffset(c, n);
  // Mooring buoys don't leave here, because BuoyOffset has no rows for their class and returns 0;
  // they are resolved by colour and shape in the switch below.
  if (column >= 0 && offset != 0) return InBlock(column, offset);
  const SINT colour = sSingleColour(n);
  switch (c) {
    case kBOYCAR:
      // Its colours alone, on a pillar.
      if (bIs(n, {kCBlack, kCYellow})) return InBlock(kPillar, kOffBlackYellow);
      if (bIs(n, {kCYellow, kCBlack})) return InBlock(kPillar, kOffYellowBlack);
      if (bIs(n, {kCBlack, kCYellow, kCBlack})) return InBlock(kPillar, kOffBlackYellowBlack);
      if (bIs(n, {kCYellow, kCBlack, kCYellow})) return InBlock(kPillar, kOffYellowBlackYellow);
      return {77, 73};
    case kBOYINB: {
      static constexpr U8 kBarrel[6] = {34, 31, 32, 33, 36, 35};
      static constexpr U8 kCanMooring[6] = {57, 54, 55, 56, 59, 58};
      static constexpr U8 kSuper[6] = {138, 135, 136, 137, 140, 139};
      // Without a single known colour there is no table entry to read, so the pair of the black
      // super-buoy is used, whatever the shape.
      if (colour < 0) return {138, 134};
      // Barrel and can moorings keep their shape, and all other shapes become a super-buoy. A
      // yellow barrel takes entry 3 of the first table: image 33 near and 29 far.
      const U8 *block = shape == 6 ? kBarrel : shape == 2 ? kCanMooring : kSuper;
      return {block[colour], static_cast<U8>(block[colour] - 4)};
    }
    case kBOYISD:
      return {90, 86};
    case kBOYLAT:
      // Reached when the shape has no column or the pattern is unknown. A known pattern is kept on
      // a conical body: red on a super-buoy shape gives 61 near and 57 far.
      return offset != 0 ? InBlock(kConical, offset) : PAIR{60, 56};
    case kBOYSAW:
      return {91, 87};
    case kBOYSPP: {
      // This test also protects the table below: each pattern that gives a special-purpose buoy an
      // offset is one of the six single colours, so past this point colour lies between 0 and 5.
      if (offset == 0) return {111, 107};
      // Barrels and super-buoys keep their shape; one image per colour,
      // after each block's image without colours.
      if (shape == 6 || shape == 7) {
        // Translates the colour index into the image order of these blocks, where red comes first.
        // A black barrel is 25 + 3 = 28 near and 24 far; a red super-buoy is 129 near and 125 far.
        static constexpr U8 kOrder[6] = {3, 0, 1, 2, 5, 4};  // black, red, green, yellow, grey, brown
        const U8 first = shape == 6 ? 25 : 129;
        const U8 image = static_cast<U8>(first + kOrder[colour]);
        return {image, static_cast<U8>(image - 4)};
      }
      // The remaining case is a known colour on a shape without a column, which is drawn on a spar
      // so that the colour still shows.
      return InBlock(kSpar, offset);
    }
    default:
      return {kNone, kNone};
  }
}

// Beacons of the international presentation (the same image near and far).
U8 InternationalBeacon(UCHAR c, const NAVAID_DATA &n, bool bNear) {
  // A shape counts only when no colours are given. Shapes not listed fall through to the class
  // rules, where an empty colour list ends at the default of the class, such as 4 for a lateral
  // beacon.
  if (n.iNoInList == 0) {
    switch (n.ulBcnshp) {
      case 1:
        return 18;
      case 3:
        // InternationalNavaid uses the returned number for both sets, so where the sets number a
        // picture differently, as here and for shape 6, the range has to be applied at this point.
        return bNear ? 23 : 19;
      case 4:
        return 17;
      case 6:
        return bNear ? 152 : 137;
      default:
        break;
    }
  }
  switch (c) {
    case kBCNCAR:
      if (bIs(n, {kCBlack, kCYellow})) return 9;
      if (bIs(n, {kCYellow, kCBlack})) return 10;
      if (bIs(n, {kCBlack, kCYellow, kCBlack})) return 11;
      if (bIs(n, {kCYellow, kCBlack, kCYellow})) return 12;
      return 4;
    case kBCNISD:
      return 13;
    case kBCNLAT:
      if (bIs(n, {kCRed})) return 1;
      if (bIs(n, {kCGreen})) return 2;
      if (bIs(n, {kCRed, kCGreen})) return 15;
      if (bIs(n, {kCGreen, kCRed})) return 16;
      if (bIs(n, {kCRed, kCGreen, kCRed})) return 7;
      if (bIs(n, {kCGreen, kCRed, kCGreen})) return 8;
      return 4;
    case kBCNSAW:
      return 14;
    default:  // BCNSPP
      if (bSingle(n, kCYellow)) return 3;
      if (bSingle(n, kCGrey)) return 6;
      if (bBrownOrOrange(n)) return 5;
      return 4;
  }
}

// The far image is 23 below the near one in each pair, and UsNavaid relies on the same distance.
// Colour matters for shapes 1, 3 and 5 only, and shape 3 has no separate green image. A shape
// without a row, or a missing one, gives no symbol.
PAIR Topmark(const NAVAID_DATA &n) {
  const bool bRed = bSingle(n, kCRed), bGreen = bSingle(n, kCGreen);
  switch (n.ulTopshp) {
    case 1:
      return bRed ? PAIR{176, 153} : bGreen ? PAIR{177, 154} : PAIR{163, 140};
    case 2:
      return {164, 141};
    case 3:
      return bRed ? PAIR{178, 155} : PAIR{169, 146};
    case 4:
      return {170, 147};
    case 5:
      return bRed ? PAIR{174, 151} : bGreen ? PAIR{175, 152} : PAIR{171, 148};
    case 6:
      return {172, 149};
    case 7:
      return {173, 150};
    case 10:
      return {168, 145};
    case 11:
      return {167, 144};
    case 13:
      return {165, 142};
    case 14:
      return {166, 143};
    default:
      return {kNone, kNone};
  }
}

// The aids drawn alike in both presentations; false for another class.
bool bOtherAid(UCHAR c, const NAVAID_DATA &n, bool bNear, PIXELPOS *pivot, U32 *out) {
  // Most images here come from the large set at either range; only the light float and light
  // vessel switch to the small set. Returning true claims the class even when there is nothing to
  // draw.
  U8 image = kNone;
  switch (c) {
    case kDAYMAR:
      image = n.ulTopshp == 24 ? 154 : n.ulTopshp == 25 ? 155 : 153;
      break;
    case kFOGSIG:
      image = 156;
      break;
    case kRADRFL:
      image = 159;
      break;
    case kRADSTA:
      // Other or missing radar station categories are drawn from the point set, so they return
      // early instead of reaching the shared lookup in the navaid set at the end.
      if (n.ulCatras != 1 && n.ulCatras != 2) {
        *out = Fixed(PL_BITMAP_POINT, 10, pivot);
        return true;
      }
      image = n.ulCatras == 1 ? 151 : 160;
      break;
    case kRDOSTA:
      image = 160;
      break;
    case kRETRFL:
      image = 162;
      break;
    case kRTPBCN:
      image = 161;
      break;
    case kRADLNE:
      *out = kNoSymbol;
      // A radar line is claimed with no symbol on purpose: with false, the callers would go on and
      // draw their image for unknown classes.
      return true;
    case kLITFLT:
      *out = Ranged(bNear, {157, 138}, PL_BITMAP_NAVAIDS, PL_BITMAP_SM_NAVAIDS, pivot);
      return true;
    case kLITVES:
      *out = Ranged(bNear, {158, 139}, PL_BITMAP_NAVAIDS, PL_BITMAP_SM_NAVAIDS, pivot);
      return true;
    default:
      return false;
  }
  *out = Fixed(PL_BITMAP_NAVAIDS, image, pivot);
  return true;
}

// ---------------------------------------------------------------------------
// The US presentation.

U32 UsNavaid(UCHAR c, const NAVAID_DATA &n, bool bNear, PIXELPOS *pivot) {
  U32 other = 0;
  if (bOtherAid(c, n, bNear, pivot, &other)) return other;
  // One image number serves both sets, so the large and the small set must hold these beacons at
  // the same positions.
  const auto beacon = [&](U8 image) {
    return Ranged(bNear, {image, image}, PL_BITMAP_NAVAIDS, PL_BITMAP_SM_NAVAIDS, pivot);
  };
  // Despite the name, this is used for any image that stays the same at both ranges, including the
  // lateral daymarks below.
  const auto buoy = [&](U8 image) { return Fixed(PL_BITMAP_NAVAIDS, image, pivot); };
  switch (c) {
    case kBCNCAR:
      return beacon(4);
    case kBCNISD:
      return beacon(bIs(n, {kCBlack, kCRed, kCBlack}) ? 13 : 4);
    case kBCNLAT: {
      const bool bRed = bRedPattern(n), bGreen = bGreenPattern(n);
      // Counts as plain when the list is empty or longer than any pattern. With one to three
      // colours that match neither side, such as a single yellow, the beacon gets no symbol at
      // all.
      const bool bPlain = n.iNoInList == 0 || n.iNoInList > 3;
      if (n.ulMarsys == 1 || n.ulMarsys == 2) {
        // The daymarks of the two marking systems.
        if (bRed) return buoy(n.ulMarsys == 1 ? 19 : 21);
        // The two systems swap the colours of the sides, so the images cross over: red is 19 in
        // system 1 and 21 in system 2, green is 22 and 20.
        if (bGreen) return buoy(n.ulMarsys == 1 ? 22 : 20);
        return bPlain ? buoy(4) : kNoSymbol;
      }
      if (bRed) return beacon(1);
      if (bGreen) return beacon(2);
      return bPlain ? beacon(4) : kNoSymbol;
    }
    case kBCNSAW:
      return beacon(bIs(n, {kCRed, kCWhite}) || bIs(n, {kCWhite, kCRed}) ? 14 : 4);
    case kBCNSPP:
      if (bSingle(n, kCYellow)) return beacon(3);
      if (bSingle(n, kCGrey)) return beacon(6);
      if (bBrownOrOrange(n)) return beacon(5);
      return beacon(4);
    case kBOYCAR:
      // Colours and category play no part here. The pair is the black pillar of the international
      // blocks: 77 + 4 = 81 near and 77 far.
      return Ranged(bNear, {81, 77}, PL_BITMAP_NAVAIDS, PL_BITMAP_SM_NAVAIDS, pivot);
    case kBOYINB:
      return buoy(bSingle(n, kCRed) ? 142 : bSingle(n, kCGreen) ? 143 : 141);
    case kBOYISD:
      return buoy(147);
    case kBOYLAT:
      if (bIs(n, {kCRed})) return buoy(142);
      if (bIs(n, {kCGreen})) return buoy(143);
      if (bIs(n, {kCRed, kCGreen})) return buoy(149);
      if (bIs(n, {kCGreen, kCRed})) return buoy(150);
      if (bIs(n, {kCRed, kCGreen, kCRed})) return buoy(145);
      if (bIs(n, {kCGreen, kCRed, kCGreen})) return buoy(146);
      return buoy(141);
    case kBOYSAW:
      return buoy(148);
    case kBOYSPP:
      if (bSingle(n, kCYellow)) return buoy(144);
      // The one banded list recognised for this class; it borrows the image of the red and green
      // lateral buoy.
      if (bIs(n, {kCRed, kCGreen})) return buoy(149);
      return buoy(141);
    case kTOPMAR: {
      U8 image = kNone;
      // Fewer shapes than in the international table, and colour is ignored. The switch picks the
      // image of the small set, and the near one follows by adding 23: shape 4 gives 147 far and
      // 170 near, as in Topmark.
      switch (n.ulTopshp) {
        case 4:
          image = 147;
          break;
        case 10:
          image = 145;
          break;
        case 11:
          image = 144;
          break;
        case 13:
          image = 142;
          break;
        case 14:
          image = 143;
          break;
        default:
          return kNoSymbol;
      }
      return Ranged(bNear, {static_cast<U8>(image + 23), image}, PL_BITMAP_NAVAIDS, PL_BITMAP_SM_NAVAIDS, pivot);
    }
    default:
      // A class without a rule still gets a mark, at the same size for both ranges, so that an
      // unknown aid doesn't vanish from the chart.
      return Fixed(PL_BITMAP_POINT, 17, pivot);
  }
}

U32 InternationalNavaid(UCHAR c, const NAVAID_DATA &n, bool bNear, PIXELPOS *pivot) {
  // Beacons, buoys and topmarks have rules of their own in this presentation and are taken first.
  // The shared aids follow, and a class that none of them knows ends at the same mark as in the US
  // rules.
  if (bBeacon(c)) {
    const U8 image = InternationalBeacon(c, n, bNear);
    return Ranged(bNear, {image, image}, PL_BITMAP_NAVAIDS, PL_BITMAP_SM_NAVAIDS, pivot);
  }
  if (bBuoy(c)) return Ranged(bNear, InternationalBuoy(c, n), PL_BITMAP_NAVAIDS, PL_BITMAP_SM_NAVAIDS, pivot);
  if (c == kTOPMAR) return Ranged(bNear, Topmark(n), PL_BITMAP_NAVAIDS, PL_BITMAP_SM_NAVAIDS, pivot);
  U32 other = 0;
  if (bOtherAid(c, n, bNear, pivot, &other)) return other;
  return Fixed(PL_BITMAP_POINT, 17, pivot);
}

// ---------------------------------------------------------------------------
// Lights.

// The classes that carry their lights in the presentation.
bool bCarriesLights(UCHAR c, PL_PRESENTATION presentation) {
  // The range starts after the cardinal buoys, so in the US presentation neither those nor beacons
  // count as carriers of a light.
  if (presentation == PL_TOGGLE_US) return c >= kBOYINB && c <= kBOYSPP;
  return bBeacon(c) || bBuoy(c);
}

// Wider than bCarriesLights, as it includes landmarks, bridges and other fixed works.
// pl_DrawNavaids passes only kBOYSPP or 0 as carrier, so the remaining classes matter when a
// caller passes a carrier class of its own.
bool bStructure(U8 c) {
  switch (c) {
    case kLITFLT:
    case kDAYMAR:
    case kLNDMRK:
    case kLITVES:
    case kPILPNT:
    case kBUISGL:
    case kBRIDGE:
    case kSLCONS:
    case kOFSPLF:
    case kMORFAC:
      return true;
    default:
      return bBeacon(c) || bBuoy(c);
  }
}

// The flare of a light on a structure by its colour.
PAIR Flare(ULONG colour) {
  // The large set holds each flare one image further on than the small set: red is 2 near and 1
  // far. White, missing and other colours share the first flare.
  if (colour == kCRed) return {2, 1};
  if (colour == kCGreen) return {3, 2};
  if (colour == kCYellow) return {4, 3};
  return {1, 0};
}

// Four images by colour (other, red, green, yellow) from first.
U8 ByColour(U8 first, ULONG colour) {
  // Needs four consecutive images in this order at the given start: from 13, a green light gets
  // 15.
  if (colour == kCRed) return static_cast<U8>(first + 1);
  if (colour == kCGreen) return static_cast<U8>(first + 2);
  if (colour == kCYellow) return static_cast<U8>(first + 3);
  return first;
}

// The style of a light's sector: faint and obscured lights dotted grey, the
// others in their colour.
void vSectorStyle(GR_CONTEXT *gc, const LIGHT_DATA &light) {
  // Only the first visibility in the list counts, and it is tested before the colour, so a faint
  // red sector is drawn grey. A missing visibility reads as 255 and goes on to the colours.
  const ULONG visibility = light.ulLitvis[0];
  if (visibility == 3 || visibility == 7 || visibility == 8) {
    plu_PrepareWLForDrawing(gc, GR_MODE_COPY, 1, kDarkGrey, 0, kDottedLine);
    gr_ResetPattern(gc);
    return;
  }
  // Magenta remains for a light with no colour or one outside the four named. Just the first
  // colour of the list is looked at, and white shares yellow.
  WL_COLOR colour = kMagenta;
  if (light.ulColour[0] == kCWhite || light.ulColour[0] == kCYellow) colour = kYellow;
  if (light.ulColour[0] == kCRed) colour = kRed;
  if (light.ulColour[0] == kCGreen) colour = kGreen;
  plu_PrepareWLForDrawing(gc, GR_MODE_COPY, 2, colour, 0, PL_SOLID);
}

// A sector's width in degrees, through north when it begins east of its end.
DOUBLE Width(const SECTOR_DATA &s) { return s.fSectr2 - s.fSectr1 + (s.fSectr1 > s.fSectr2 ? 360.0 : 0.0); }

// Whether a bearing lies strictly inside a sector.
bool bInside(DOUBLE bearing, const SECTOR_DATA &s) {
  // The double remainder brings a negative difference into the range from 0 up to 360. For a
  // sector from 350 to 20 and a bearing of 10, -340 becomes 20, which is below the width of 30, so
  // it lies inside. A bearing on either limit is outside.
  const DOUBLE from = std::fmod(std::fmod(bearing - s.fSectr1, 360.0) + 360.0, 360.0);
  return from > 0.0 && from < Width(s);
}

// An angle of -1 was never read, so a light with one known limit is treated as all-round too. This
// test must come before the angles are used, as -1 is not a bearing.
bool bWholeCircle(const SECTOR_DATA &s) { return s.fSectr1 == s.fSectr2 || s.fSectr1 == -1.0 || s.fSectr2 == -1.0; }

// The sectors of the group's lights round (x, y), in their order.
void vDrawSectors(GR_CONTEXT *gc, const LIGHT_GROUPDATA &lights, SINT x, SINT y, DOUBLE rotation) {
  // The index is that of the last light, not a count, so an empty group with -1 draws nothing.
  for (SINT i = 0; i <= lights.iIndex; ++i) {
    const SECTOR_DATA &s = lights.sSectorData[i];
    if (!s.bIsSectorPresent) continue;
    vSectorStyle(gc, lights.sLightData[i]);
    if (bWholeCircle(s)) {
      // Two half circles of radius 30 make up the ring. There are no limits to mark, so no beams
      // are drawn. The pen is set back to the centre before each half.
      for (const DOUBLE from : {0.0, kPi}) {
        gr_SetAbsPenPos(gc, x, y);
        gr_DrawArc(gc, 0, 0, from, from + kPi, 30);
      }
      plu_ResetWL(gc);
      continue;
    }
    // Bearings from seaward, turned into directions from the light.
    DOUBLE a1 = rotation + (-90.0 - s.fSectr1) * kRadiansPerDegree;
    // The minus sign turns clockwise bearings into angles that run the other way. Without
    // rotation, bearing 90 becomes -180 degrees and points west, where the observer is who sees
    // the light to the east.
    DOUBLE a2 = rotation + (-90.0 - s.fSectr2) * kRadiansPerDegree;
    // Longer when it overlaps a wider sector of the group, so both show.
    S32 radius = 60;
    // Only the narrower of two overlapping sectors grows: 10 to 50 within 0 to 90 is drawn at 90,
    // the wider one stays at 60. Neighbours that just share a limit, such as 0 to 40 and 40 to 90,
    // don't overlap, and of two equally wide sectors neither grows.
    for (SINT j = 0; j <= lights.iIndex; ++j) {
      const SECTOR_DATA &o = lights.sSectorData[j];
      if (j == i || !o.bIsSectorPresent || bWholeCircle(o) || Width(o) <= Width(s)) continue;
      if (bInside(s.fSectr1, o) || bInside(s.fSectr2, o) || bInside(o.fSectr1, s) || bInside(o.fSectr2, s)) {
        radius = 90;
      }
    }
    gr_SetAbsPenPos(gc, x, y);
    // The ends are given in reverse because a larger bearing has a smaller angle: with bearings 0
    // and 90, a2 is -180 and a1 is -90, so the arc runs upwards from a2 to a1.
    gr_DrawArc(gc, 0, 0, a2, a1, radius);
    // Both limits are dark grey whatever the colour of the light. Each line reaches 145 from the
    // centre, beyond the longer of the two arc radii.
    for (DOUBLE *a : {&a2, &a1}) plr_DrawOrientedBeam(gc, x, y, kDarkGrey, 140, 5, a, TRUE, kLongDashes);
    plu_ResetWL(gc);
  }
}

// The list attribute's values into a light's or navaid's list (at most 15,
// the rest 255): how many were kept, or the reader's error as a negative.
ERRORCODE eList(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, USHORT code, ULONG out[PL_LIST_VALUES], SINT *kept) {
  // Filled before anything is read, so the list holds no values of an earlier light or navaid,
  // even when the read fails or finds nothing.
  std::fill(out, out + PL_LIST_VALUES, kNoValue);
  *kept = 0;
  ATTRIBUTEINFO2 value{};
  const ERRORCODE status = eAttribute(map, feature, code, &value);
  if (CH2_CLASS(status) == 0) return status;
  // A remark instead of a value, such as an absent attribute, is no failure: the list stays empty
  // with a count of 0, and the member is still drawn.
  if (status != CH2_OK) return CH2_OK;
  U8 values[PL_LIST_VALUES];
  *kept = sListValues(value, values);
  std::copy_n(values, *kept, out);
  return CH2_OK;
}

// A real attribute: CH2_OK with the value, a status of 0x10000000 or above
// when it has none, or the reader's error.
ERRORCODE eReal(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, USHORT code, DOUBLE *out) {
  // The output is written only when a real value was read. Callers depend on this: they set a
  // default first and find it unchanged when the attribute is absent, unknown or of another type.
  ATTRIBUTEINFO2 value{};
  const ERRORCODE status = eAttribute(map, feature, code, &value);
  if (status == CH2_OK && value.ucAttributeType == CH2_ATTR_REAL) *out = value.uAttributeValue.fFloat;
  if (status == CH2_OK && value.ucAttributeType != CH2_ATTR_REAL) return CH2_REM_ATTRIBUTE_NOT_PRESENT;
  return status;
}

// A member beyond the group's room is left out, logged once per group.
void vDrop(SINT *dropped, const char *what, SINT x, SINT y) {
  // Each left-out member is counted, but only the first finds the counter at 0 and logs. Clearing
  // the group resets the counter, so the next group can log again.
  if ((*dropped)++ == 0) {
    log_me("chart navaids: a group at (%d, %d) holds more than %d %s; the further ones are left out",
           static_cast<int>(x), static_cast<int>(y), static_cast<int>(PL_GROUP_MEMBERS), what);
  }
}

// Fills slot n without moving iIndex. The caller does that after success, so a light that fails
// halfway stays outside the group.
ERRORCODE eCollectLight(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, LIGHT_GROUPDATA *lights, PL_TOGGLE lightSectors,
                        SINT n) {
  LIGHT_DATA &light = lights->sLightData[n];
  SECTOR_DATA &sector = lights->sSectorData[n];
  SINT kept = 0;
  for (const auto &[code, list] :
       {std::pair<USHORT, ULONG *>{kCOLOUR, light.ulColour}, {kCATLIT, light.ulCatlit}, {kLITVIS, light.ulLitvis}}) {
    const ERRORCODE status = eList(map, feature, code, list, &kept);
    if (CH2_CLASS(status) == 0) return status;
  }
  // A light without a stated range keeps 0, which puts it below the limit of 15 that
  // pl_ProcessLightBitmaps sets for the major symbols.
  light.fValnmr = 0.0;
  ERRORCODE status = eReal(map, feature, kVALNMR, &light.fValnmr);
  if (CH2_CLASS(status) == 0) return status;
  // The slot may hold an earlier sector, so it is reset first. An angle that stays at -1 is what
  // later makes bWholeCircle draw a ring.
  sector = {-1.0, -1.0, FALSE};
  // With sectors switched off the angles aren't read and the flag stays FALSE, so pl_DrawNavaids
  // gives the light its ordinary symbol and vDrawSectors skips it.
  if (lightSectors == PL_TOGGLE_ON) {
    for (const auto &[code, angle] :
         {std::pair<USHORT, DOUBLE *>{kSECTR1, &sector.fSectr1}, {kSECTR2, &sector.fSectr2}}) {
      status = eReal(map, feature, code, angle);
      if (CH2_CLASS(status) == 0) return status;
      // An angle not known still marks a sector light.
      if (status == CH2_OK || status == CH2_REM_VALUE_UNKNOWN) sector.bIsSectorPresent = TRUE;
    }
  }
  return CH2_OK;
}

ERRORCODE eCollectNavaid(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, NAVAID_GROUPDATA *navaids, SINT n) {
  NAVAID_DATA &navaid = navaids->sNavaidData[n];
  ERRORCODE status = eList(map, feature, kCOLOUR, navaid.ulColour, &navaid.iNoInList);
  if (CH2_CLASS(status) == 0) return status;
  for (const auto &[code, field] : {std::pair<USHORT, ULONG *>{kCATRAS, &navaid.ulCatras},
                                    {kTOPSHP, &navaid.ulTopshp},
                                    {kMARSYS, &navaid.ulMarsys},
                                    {kBOYSHP, &navaid.ulBoyshp},
                                    {kBCNSHP, &navaid.ulBcnshp},
                                    {kCATCAM, &navaid.ulCatcam}}) {
    // A negative result means that the attribute had no value. It is stored as 255, so the fields
    // stay unsigned and the shape and category rules need no separate test for absence.
    S32 first = -1;
    status = eFirstValue(map, feature, code, &first);
    if (CH2_CLASS(status) == 0) return status;
    *field = first < 0 ? kNoValue : static_cast<ULONG>(first);
  }
  // The class is kept beside the attributes because lights that follow in the group search it for
  // a carrier.
  navaids->ucObjtype[n] = feature->sFeatureRecordInfo.ucS57Type;
  return CH2_OK;
}

}  // namespace

// Groups need this state before their first member: -1 makes the first light take slot 0.
// pl_DrawNavaids restores it itself at the end of each group.
void pl_ClearLightGroupData(LIGHT_GROUPDATA *lights) {
  for (SINT i = 0; i < PL_GROUP_MEMBERS; ++i) {
    LIGHT_DATA &l = lights->sLightData[i];
    std::fill(std::begin(l.ulColour), std::end(l.ulColour), kNoValue);
    std::fill(std::begin(l.ulCatlit), std::end(l.ulCatlit), kNoValue);
    std::fill(std::begin(l.ulLitvis), std::end(l.ulLitvis), kNoValue);
    lights->sSectorData[i] = {-1.0, -1.0, FALSE};
  }
  lights->iIndex = -1;
  lights->iDropped = 0;
}

void pl_ClearNavaidGroupData(NAVAID_GROUPDATA *navaids) {
  for (SINT i = 0; i < PL_GROUP_MEMBERS; ++i) {
    NAVAID_DATA &n = navaids->sNavaidData[i];
    std::fill(std::begin(n.ulColour), std::end(n.ulColour), kNoValue);
    n.ulCatras = n.ulTopshp = n.ulMarsys = n.ulBoyshp = n.ulBcnshp = n.ulCatcam = kNoValue;
    n.iNoInList = 0;
    // The cleared class is one that has to count as no carrier, should a slot be looked at before
    // it is filled.
    navaids->ucObjtype[i] = kNone;
  }
  navaids->bIsFloating = FALSE;
  navaids->iIndex = -1;
  navaids->iDropped = 0;
}

// The angle is in radians and is only read, though passed by pointer. Pen, size and colour stay
// changed afterwards, so vDrawSectors resets the context when its beams are done.
ERRORCODE plr_DrawOrientedBeam(GR_CONTEXT *gc, SINT x, SINT y, WL_COLOR colour, U32 length, U32 offset, DOUBLE *angle,
                               BOOL dashed, U8 dashPattern) {
  const DOUBLE c = std::cos(*angle), s = std::sin(*angle);
  // An infinite or undefined angle has no direction, and rounding it to an integer would give no
  // defined value. Such a beam is left out and reported as success.
  if (!std::isfinite(c) || !std::isfinite(s)) return CH2_OK;
  gr_SetDrawingTool(gc, STD_PEN);
  gr_SetPixelSize(gc, 1);
  gr_SetColor(gc, static_cast<S32>(colour));
  if (dashed) {
    gr_SetPatternType(gc, 0);
    gr_SetPatternIndex(gc, dashPattern);
    gr_ResetPattern(gc);
    gr_SetPatternStatus(gc, TRUE);
  }
  gr_SetAbsPenPos(gc, x, y);
  // The line starts clear of the centre, and its length counts from there: at angle 0 with offset
  // 5 and length 140 it runs from x + 5 to x + 145.
  gr_SetRelPenPos(gc, static_cast<S32>(std::lround(offset * c)), static_cast<S32>(std::lround(offset * s)));
  gr_DrawRelLine(gc, static_cast<S32>(std::lround(length * c)), static_cast<S32>(std::lround(length * s)));
  // Switched off again, so that later solid lines in this context don't come out dashed.
  if (dashed) gr_SetPatternStatus(gc, FALSE);
  return CH2_OK;
}

U32 pl_ProcessLightBitmaps(MAPCONTEXT2 *map, U8 carrier, LIGHT_DATA *light, PIXELPOS *pivot,
                           PL_PRESENTATION presentation, BOOL objectInfo) {
  bool bNear = false;
  // Without a usable range neither size can be chosen, so there is no symbol and the pivot stays
  // as the caller set it.
  if (!bNearRange(map, objectInfo, &bNear)) return kNoSymbol;
  const ULONG colour = light->ulColour[0], category = light->ulCatlit[0];
  if (presentation != PL_TOGGLE_INT && presentation != PL_TOGGLE_US) return kNoSymbol;
  // The carrier is tested before the category, so internationally a floodlight on a buoy still
  // gets a flare. A red light on a buoy is image 2 of the large set near and image 1 of the small
  // set far.
  if (presentation == PL_TOGGLE_INT && bStructure(carrier)) {
    return Ranged(bNear, Flare(colour), PL_BITMAP_LIGHTS, PL_BITMAP_SMALL_LIGHTS, pivot);
  }
  if (category == kFloodlight || category == kSpotlight) return Fixed(PL_BITMAP_LIGHTS, 0, pivot);
  if (category == kStripLight) return Fixed(PL_BITMAP_LIGHTS, 9, pivot);
  if (presentation == PL_TOGGLE_US) {
    // A light on a US buoy has one of the images 10 to 13 at both ranges; other US lights get a
    // flare that changes with the range.
    if (carrier >= kBOYINB && carrier <= kBOYSPP) return Fixed(PL_BITMAP_LIGHTS, ByColour(10, colour), pivot);
    return Ranged(bNear, Flare(colour), PL_BITMAP_LIGHTS, PL_BITMAP_SMALL_LIGHTS, pivot);
  }
  // Free-standing international lights come in two strengths, with separate blocks of four by
  // colour. A red light with a range of 18 is 14 near and 6 far; with a range of 10, or none
  // given, it is 18 near and 22 far.
  if (light->fValnmr >= 15.0) {
    return Ranged(bNear, {ByColour(13, colour), ByColour(5, colour)}, PL_BITMAP_SMALL_LIGHTS, PL_BITMAP_SMALL_LIGHTS,
                  pivot);
  }
  return Ranged(bNear, {ByColour(17, colour), ByColour(21, colour)}, PL_BITMAP_SMALL_LIGHTS, PL_BITMAP_SMALL_LIGHTS,
                pivot);
}

U32 pl_ProcessNavaidBitmaps(MAPCONTEXT2 *map, U8 objectClass, NAVAID_DATA *navaid, PIXELPOS *pivot,
                            PL_PRESENTATION presentation) {
  bool bNear = false;
  if (!bNearRange(map, FALSE, &bNear)) return kNoSymbol;
  if (presentation == PL_TOGGLE_INT) return InternationalNavaid(objectClass, *navaid, bNear, pivot);
  if (presentation == PL_TOGGLE_US) return UsNavaid(objectClass, *navaid, bNear, pivot);
  return kNoSymbol;
}

// The status is CH2_OK even when nothing is to be drawn; the caller must look at the symbol itself
// to tell. The pivot has a meaning only when there is one.
ERRORCODE pl_DrawLightGroup(MAPCONTEXT2 *map, U8 carrier, LIGHT_DATA *light, GBITMAPID *symbol, PIXELPOS *pivot,
                            PL_PRESENTATION presentation, BOOL objectInfo) {
  *symbol = pl_BitmapIdFromU32(pl_ProcessLightBitmaps(map, carrier, light, pivot, presentation, objectInfo));
  return CH2_OK;
}

ERRORCODE pl_DrawNavaidGroup(MAPCONTEXT2 *map, U8 objectClass, NAVAID_DATA *navaid, GBITMAPID *symbol, PIXELPOS *pivot,
                             PL_PRESENTATION presentation) {
  *symbol = pl_BitmapIdFromU32(pl_ProcessNavaidBitmaps(map, objectClass, navaid, pivot, presentation));
  return CH2_OK;
}

ERRORCODE pl_DrawNavaids(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, GR_CONTEXT *gc, GBITMAPID *symbol, PIXELPOS *pivot,
                         SINT x, SINT y, DOUBLE rotation, char * /*text*/, PL_TOGGLE lightSectors,
                         PL_PRESENTATION presentation, NAVAID_GROUPDATA *navaids, LIGHT_GROUPDATA *lights,
                         BOOL objectInfo) {
  *symbol = pl_BitmapIdFromU32(kNoSymbol);
  const UCHAR c = feature->sFeatureRecordInfo.ucS57Type;
  if (c == kLIGHTS) {
    // The next free slot. It joins the group only when iIndex is moved below, after the attributes
    // were read without an error.
    const SINT n = lights->iIndex + 1;
    if (n >= PL_GROUP_MEMBERS) {
      vDrop(&lights->iDropped, "lights", x, y);
    } else {
      const ERRORCODE status = eCollectLight(map, feature, lights, lightSectors, n);
      if (CH2_CLASS(status) == 0) return status;
      lights->iIndex = n;
      bool bCarrier = false;
      // Only navaids collected so far are seen, so a buoy or beacon has to come before its lights
      // in the group. A light that comes first is treated as free-standing.
      for (SINT i = 0; i <= navaids->iIndex; ++i) {
        bCarrier = bCarrier || bCarriesLights(navaids->ucObjtype[i], presentation);
      }
      // The actual class isn't needed further on. kBOYSPP stands for any carrier because both the
      // structure test and the US buoy range accept it.
      const U8 carrier = bCarrier ? kBOYSPP : 0;
      if (lights->sSectorData[n].bIsSectorPresent) {
        // A sector light: its mark here, its sectors when the group is complete.
        bool bNear = false;
        if (presentation == PL_TOGGLE_US) {
          vSetSymbol(symbol, pivot, PL_BITMAP_POINT, 52, objectInfo);
        } else if (presentation == PL_TOGGLE_INT && bCarrier) {
          vSetSymbol(symbol, pivot, PL_BITMAP_POINT, 53, objectInfo);
        } else if (presentation == PL_TOGGLE_INT && bNearRange(map, objectInfo, &bNear)) {
          // Internationally a sector light without a carrier is marked by range, with images of
          // one set. If the range can't be told, the symbol stays at none, but the sectors are
          // still drawn at the end of the group.
          vSetSymbol(symbol, pivot, PL_BITMAP_SMALL_LIGHTS, bNear ? 12 : 4);
        }
      } else {
        pl_DrawLightGroup(map, carrier, &lights->sLightData[n], symbol, pivot, presentation, objectInfo);
      }
    }
  } else {
    const SINT n = navaids->iIndex + 1;
    if (n >= PL_GROUP_MEMBERS) {
      vDrop(&navaids->iDropped, "navaids", x, y);
    } else {
      const ERRORCODE status = eCollectNavaid(map, feature, navaids, n);
      if (CH2_CLASS(status) == 0) return status;
      navaids->iIndex = n;
      // A navaid gets its symbol at once from its own attributes, without waiting for the rest of
      // the group; only the sectors depend on the other members.
      pl_DrawNavaidGroup(map, c, &navaids->sNavaidData[n], symbol, pivot, presentation);
    }
  }
  // Sectors wait for the last member, since the radius of each depends on the others. This step
  // also runs when that member was dropped for lack of room.
  if (feature->sFeatureRecordInfo.bGroupFlag == 0) {
    // Without a drawing context the symbols are still chosen and the groups still cleared; only
    // the sectors are left out. Clearing must follow the drawing, or the next position would
    // inherit these lights and carriers.
    if (gc != nullptr) vDrawSectors(gc, *lights, x, y, rotation);
    pl_ClearLightGroupData(lights);
    pl_ClearNavaidGroupData(navaids);
  }
  return CH2_OK;
}
