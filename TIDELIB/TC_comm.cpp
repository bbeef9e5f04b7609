// The harmonic core: the 133 constituents, node factors and nodal angles from
// the sampled tables, per-station terms and the harmonic sums. Integer and
// 16.16 arithmetic only: phases are exact remainders of the time by the
// constituent's period, turned into 16-bit fractions of a turn.
#include "TC_comm.h"

// Per row: scaled period, shift, node-factor slot, V0, nodal-angle slot.
const std::array<constituent, TC_CONSTITUENTS> constituent_table = {{
    {183149217, 12, 6, 24847, 13},  // 0
    {176947200, 12, 0, 0, 0},  // 1
    {88232029, 10, 11, 1816, 4},  // 2
    {95180421, 10, 3, 23032, 8},  // 3
    {31556925, 0, 0, 50968, 0},  // 4
    {15778463, 0, 0, 36399, 0},  // 5
    {2380713, 0, 1, 23380, 0},  // 6
    {5102886, 2, 6, 40689, 36},  // 7
    {4721169, 2, 2, 11552, 1},  // 8
    {88473600, 10, 0, 32768, 0},  // 9
    {99047510, 10, 3, 65188, 8},  // 10
    {88716498, 10, 0, 63720, 0},  // 11
    {186654940, 12, 6, 1467, 13},  // 12
    {186178010, 12, 6, 7539, 13},  // 13
    {176464057, 12, 12, 36399, 6},  // 14
    {179772755, 12, 10, 15459, 7},  // 15
    {190297490, 12, 6, 43623, 13},  // 16
    {189801789, 12, 6, 49695, 13},  // 17
    {177189753, 12, 0, 540, 0},  // 18
    {366298434, 14, 24, 49695, 19},  // 19
    {359989598, 14, 6, 24847, 13},  // 20
    {482757677, 15, 24, 49695, 19},  // 21
    {85150224, 10, 4, 25196, 2},  // 22
    {91545287, 10, 9, 43972, 3},  // 23
    {244198956, 13, 8, 4503, 39},  // 24
    {488397912, 15, 29, 9006, 26},  // 25
    {732596868, 16, 33, 33854, 31},  // 26
    {82229112, 10, 5, 13368, 12},  // 27
    {103242139, 10, 3, 41808, 8},  // 28
    {176705310, 12, 0, 32228, 0},  // 29
    {353894400, 14, 0, 0, 0},  // 30
    {471859200, 15, 0, 0, 0},  // 31
    {180217393, 12, 6, 9388, 13},  // 32
    {98511863, 10, 3, 5723, 8},  // 33
    {241153670, 13, 19, 26663, 14},  // 34
    {247322138, 13, 26, 47879, 40},  // 35
    {369770923, 14, 24, 26315, 19},  // 36
    {171151465, 12, 6, 40689, 36},  // 37
    {102660296, 10, 3, 47879, 8},  // 38
    {91087523, 10, 4, 50043, 2},  // 39
    {88960721, 10, 0, 64260, 0},  // 40
    {87991784, 10, 0, 1276, 0},  // 41
    {87752822, 10, 0, 38215, 0},  // 42
    {85550126, 10, 4, 19124, 2},  // 43
    {82649744, 10, 4, 42504, 2},  // 44
    {241604428, 13, 3, 23032, 8},  // 45
    {235714478, 13, 11, 1816, 4},  // 46
    {359488998, 14, 20, 61247, 15},  // 47
    {491474846, 15, 29, 51162, 26},  // 48
    {482307339, 15, 27, 20558, 23},  // 49
    {477246227, 15, 6, 24847, 13},  // 50
    {193569435, 12, 24, 26315, 19},  // 51
    {173327475, 12, 7, 59779, 10},  // 52
    {182631662, 12, 20, 61247, 15},  // 53
    {247322138, 13, 14, 47879, 18},  // 54
    {485763735, 15, 24, 26315, 19},  // 55
    {94623005, 10, 4, 26663, 2},  // 56
    {183669714, 12, 3, 21216, 8},  // 57
    {194150937, 12, 13, 55451, 17},  // 58
    {476806108, 15, 20, 61247, 15},  // 59
    {173793572, 12, 24, 23380, 0},  // 60
    {353410597, 14, 12, 36399, 6},  // 61
    {363342955, 14, 6, 1467, 13},  // 62
    {91545287, 10, 9, 43972, 2},  // 63
    {2748552, 0, 1, 17309, 0},  // 64
    {1, 0, 0, 0, 0},  // 65
    {92066932, 10, 3, 7572, 8},  // 66
    {79546011, 10, 5, 36748, 12},  // 67
    {1, 0, 0, 0, 0},  // 68
    {1, 0, 0, 0, 0},  // 69
    {1, 0, 0, 0, 0},  // 70
    {290835149, 14, 26, 51510, 22},  // 71
    {565921152, 15, 11, 1816, 4},  // 72
    {416373371, 15, 31, 10822, 28},  // 73
    {586077495, 16, 36, 58701, 34},  // 74
    {83074702, 10, 3, 38873, 9},  // 75
    {193569435, 12, 24, 26315, 19},  // 76
    {197489689, 12, 24, 2935, 19},  // 77
    {196955863, 12, 25, 41774, 27},  // 78
    {193056564, 12, 25, 65154, 27},  // 79
    {170699413, 12, 20, 11552, 37},  // 80
    {190923199, 12, 28, 42432, 41},  // 81
    {185643221, 12, 22, 11170, 24},  // 82
    {182117024, 12, 21, 32110, 16},  // 83
    {180721336, 12, 27, 5757, 5},  // 84
    {172863871, 12, 28, 30643, 11},  // 85
    {250498805, 13, 14, 24499, 18},  // 86
    {369302388, 14, 25, 65154, 27},  // 87
    {372832340, 14, 29, 9006, 26},  // 88
    {362890559, 14, 18, 40307, 21},  // 89
    {373309879, 14, 24, 2935, 19},  // 90
    {356697574, 14, 10, 15459, 7},  // 91
    {297528310, 14, 15, 49346, 25},  // 92
    {295275993, 14, 15, 7191, 25},  // 93
    {286843829, 14, 19, 26663, 14},  // 94
    {286525903, 14, 23, 30294, 38},  // 95
    {291162715, 14, 24, 47879, 19},  // 96
    {294939112, 14, 29, 10822, 26},  // 97
    {293019976, 14, 26, 28130, 22},  // 98
    {497321845, 15, 30, 43241, 33},  // 99
    {494590795, 15, 29, 27782, 26},  // 100
    {479788596, 15, 18, 40307, 21},  // 101
    {485359266, 15, 25, 65154, 27},  // 102
    {494171499, 15, 30, 1086, 33},  // 103
    {491060814, 15, 30, 24466, 33},  // 104
    {423188002, 15, 17, 8658, 30},  // 105
    {420865992, 15, 31, 29598, 28},  // 106
    {416708955, 15, 15, 7191, 25},  // 107
    {412267023, 15, 16, 18742, 20},  // 108
    {729629417, 16, 29, 51162, 26},  // 109
    {726233231, 16, 29, 9006, 26},  // 110
    {719979197, 16, 24, 49695, 19},  // 111
    {739541845, 16, 33, 52629, 31},  // 112
    {736052975, 16, 33, 10473, 31},  // 113
    {722868515, 16, 25, 65154, 27},  // 114
    {735588555, 16, 34, 49313, 35},  // 115
    {729173066, 16, 30, 24466, 33},  // 116
    {725723545, 16, 32, 45405, 29},  // 117
    {719478248, 16, 27, 20558, 23},  // 118
    {653903167, 16, 35, 54445, 32},  // 119
    {651174042, 16, 35, 12289, 32},  // 120
    {648467602, 16, 35, 35669, 32},  // 121
    {643476628, 16, 31, 10822, 28},  // 122
    {588287318, 16, 36, 35321, 34},  // 123
    {584176786, 16, 33, 10473, 31},  // 124
    {581997679, 16, 33, 33854, 31},  // 125
    {579834769, 16, 30, 24466, 33},  // 126
    {577974272, 16, 29, 9006, 26},  // 127
    {1055236460, 17, 35, 35669, 32},  // 128
    {974154524, 17, 36, 35321, 34},  // 129
    {971122832, 17, 36, 58701, 34},  // 130
    {968109952, 17, 34, 49313, 35},  // 131
    {965515354, 17, 33, 33854, 31},  // 132
}};

// Slots 1 to 12 take node factors and slots 37 to 42 raw angles, which compute_global_tide_data
// combines into the nodal angles from slot 43 up. The slots missing here come from the large
// tables or are derived.
const std::array<coefficient_small, 13> coefficient_table = {{
    {&f73_table, 1},
    {&f75_table, 3},
    {&f76_table, 4},
    {&f77_table, 5},
    {&f78_table, 6},
    {&f79_table, 7},
    {&f149_table, 8},
    {&f227_table, 11},
    {&f235_table, 12},
    {&xi_table, 37},
    {&ni_table, 38},
    {&minus_ni_1_table, 40},
    {&ni_2_table, 42},
}};

// These tables are sampled four times as densely, every 2^19 seconds, so they must be interpolated
// with 19 bits where the small ones take 21.
const std::array<coefficient_large, 4> coefficient_large_table = {{
    {&f206_table, 9},
    {&f215_table, 10},
    {&minus_ni_q_table, 39},
    {&xi_ni_r_table, 41},
}};

namespace {

// One derived slot and the two it is made from. Rows run in order and may read earlier
// destinations: 14 = 3 x 6 has to come before 15 = 14 x 6, so a new row belongs after the rows it
// uses.
struct triplet {
  S32 destination, first, second;
};

// Node factors that are products of others.
constexpr triplet coefficient_multiplication_table[] = {
    {14, 3, 6},   {15, 14, 6},  {16, 14, 12}, {17, 15, 6},  {18, 6, 10},  {19, 6, 11},  {20, 6, 12},
    {21, 20, 12}, {22, 18, 12}, {25, 24, 10}, {26, 24, 11}, {27, 24, 12}, {29, 24, 6},  {30, 29, 10},
    {31, 29, 11}, {32, 29, 12}, {34, 33, 10}, {35, 33, 11}, {36, 29, 24},
};

// Nodal angles that are sums of others (angle slots).
constexpr triplet coefficient_addition_table[] = {
    {10, 2, 2},   {11, 6, 6},   {12, 1, 2},   {13, 8, 2},   {14, 13, 4},  {15, 13, 6},  {16, 15, 6},
    {17, 8, 8},   {18, 13, 8},  {19, 13, 13}, {20, 18, 6},  {21, 13, 7},  {22, 19, 4},  {23, 15, 13},
    {24, 7, 15},  {25, 19, 8},  {26, 19, 13}, {27, 19, 7},  {28, 26, 4},  {29, 19, 15}, {30, 26, 8},
    {31, 19, 19}, {32, 26, 14}, {33, 26, 7},  {34, 31, 13}, {35, 31, 7},
};

// 1.0 in 16.16, which is the neutral node factor and also one whole turn where a phase is meant.
constexpr fixed ONE = 0x10000;

// Linear interpolation between samples 2^bits seconds apart, the step rounded
// halves away from zero.
template <class Table>
fixed interpolate_node(const Table &table, U32 t, int bits) {
  // The high bits pick the sample and the low bits the distance from it: with 21 bits, t = 3000000
  // gives i = 1 and d = 902848.
  U32 i = t >> bits;
  U32 d = t & ((1u << bits) - 1);
  // Taking the last interval with d at its full length makes the step the whole difference, so the
  // result is exactly the last entry and table[i + 1] stays inside the table.
  if (i >= table.size() - 1) {  // past the tables: hold the last entry
    i = static_cast<U32>(table.size()) - 2;
    d = 1u << bits;
  }
  // The product is formed modulo 2^32 and read back as signed, so neighbouring samples must differ
  // by less than 1024 at 21 bits and less than 4096 at 19 bits.
  const S32 p = static_cast<S32>(d * static_cast<U32>(table[i + 1] - table[i]));
  const S32 half = 1 << (bits - 1);
  // A right shift rounds negative numbers down, so the negative side is mirrored: p = -1.5 x
  // 2^bits gives -2, where (p + half) >> bits would give -1.
  const S32 step = p >= 0 ? (p + half) >> bits : -((half - p) >> bits);
  return table[i] + step;
}

// Two scaled periods brought to a common shift: the one with the larger shift
// is shifted right by the difference, rounded.
void common_shift(const constituent &a, const constituent &b, U32 *pa, U32 *pb) {
  U32 x = static_cast<U32>(a.scaled_period), y = static_cast<U32>(b.scaled_period);
  auto reduce = [](U32 v, S32 by) { return by <= 0 ? v : (((v >> (by - 1)) + 1) >> 1); };
  // The larger shift is brought down because raising the smaller one can overflow 32 bits, as
  // 31556925 << 12 would. For example 4721169 at shift 2 against a shift of 0 becomes 1180292.
  if (a.shift > b.shift) x = reduce(x, a.shift - b.shift);
  if (b.shift > a.shift) y = reduce(y, b.shift - a.shift);
  *pa = x;
  *pb = y;
}

// A negative number turns into a huge unsigned one, so one test catches both ends. Row 65 has
// period 1, V0 zero and both slots zero, which makes an unknown constituent a constant term with
// node factor 1.
const constituent &row_of(S32 number) {
  return constituent_table[static_cast<U32>(number) < TC_CONSTITUENTS ? number : 65];
}

}  // namespace

// Fills all 85 slots of data for one instant, nodeTime being UTC seconds after 2000: sampled
// values first, then the products, then the angles. Each stage reads the ones before it, so they
// can't be reordered.
void compute_global_tide_data(fixed *data, U32 nodeTime) {
  for (const auto &c : coefficient_table) data[c.slot] = interpolate_node(*c.table, nodeTime, 21);
  for (const auto &c : coefficient_large_table) data[c.slot] = interpolate_node(*c.table, nodeTime, 19);
  data[0] = ONE;
  data[2] = fixed_multiply(65007, data[7]);  // f(Mf) from formula 79
  // Slots 24 and 33, the second and fourth powers of slot 6, are inputs of the multiplication
  // table and must be set before its loop.
  data[13] = fixed_square(data[3]);
  data[24] = fixed_square(data[6]);
  data[33] = fixed_square(data[24]);
  for (const auto &m : coefficient_multiplication_table)
    data[m.destination] = fixed_multiply(data[m.first], data[m.second]);
  // Slot 19 is already 6 x 11, so this is slot 6 times the cube of slot 11. It and slot 28 need
  // the loop's results.
  data[23] = fixed_multiply(data[19], fixed_square(data[11]));
  data[28] = fixed_square(data[20]);

  fixed *angle = data + TC_ANGLE_BASE;
  const fixed xi = data[37], nu = data[38];
  angle[0] = 0;
  // Whole turns added here and below leave an angle the same and offset the subtractions: angle[9]
  // = 2 - (1 + 2 xi - nu) = 1 - (2 xi - nu).
  angle[1] = fixed_subtract(ONE, fixed_multiply_int(xi, 2));
  angle[2] = fixed_subtract(ONE, nu);
  angle[3] = data[39];
  angle[4] = data[40];
  angle[5] = fixed_add(ONE, data[42]);
  angle[6] = fixed_subtract(ONE, data[42]);
  angle[7] = data[41];
  angle[8] = fixed_add(ONE, fixed_subtract(fixed_multiply_int(xi, 2), nu));
  angle[9] = fixed_subtract(2 * ONE, angle[8]);
  for (const auto &a : coefficient_addition_table)
    angle[a.destination] = fixed_add(angle[a.first], angle[a.second]);
  // The remaining angles read 11, 13, 14 and 19, which the loop has just filled, and 37 reads 36,
  // so they come last and in this order.
  angle[36] = fixed_subtract(3 * ONE, angle[13]);
  angle[37] = fixed_add(angle[36], angle[6]);
  angle[38] = fixed_add(angle[14], fixed_multiply_int(angle[4], 2));
  angle[39] = fixed_add(angle[13], fixed_subtract(xi, nu));
  angle[40] = fixed_add(2 * ONE, fixed_subtract(angle[19], angle[4]));
  angle[41] = fixed_add(ONE, fixed_subtract(angle[19], angle[11]));
}

// Writes one term per component, in component order; the sums later pair terms[k] with
// components[k] by position, so terms needs room for station->count entries.
void set_tide_data(const harmonic_station *station, const fixed *data, tide_term *terms) {
  for (S32 k = 0; k < station->count; ++k) {
    const tide_component &c = station->components[k];
    const constituent &row = row_of(c.index);
    terms[k].amplitude = fixed_multiply_int(data[row.factor_slot], c.amplitude);
    // This is the part of the angle that is held fixed between setups: nodal angle plus V0 less
    // the station's phase, with one turn added. angle_of adds the part that runs with time.
    terms[k].phase = fixed_add(
        ONE, fixed_subtract(fixed_add(data[TC_ANGLE_BASE + row.angle_slot], row.v0), c.phase));
  }
}

// frac(t / period) exactly: (t x 2^shift) mod the scaled period, as a
// fraction of it.
fixed period_fraction(U32 t, U32 scaledPeriod, S32 shift) {
  // Reducing t first and shifting in 64 bits keeps the remainder exact. For a period of 86400 s
  // (88473600 at shift 10), t = 129600 leaves 44236800, half the scaled period, so the result is
  // 0x8000.
  const U32 r = static_cast<U32>((static_cast<U64>(t % scaledPeriod) << shift) % scaledPeriod);
  return fixed_long_ratio(r, scaledPeriod);
}

namespace {

__extension__ typedef unsigned __int128 U128;

// Division by a constituent's scaled period as a multiplication: for every
// n below 2^49, floor(n / P) = (n x m) >> (49 + l) with 2^l >= P and
// m = ceil(2^(49 + l) / P), exact (Granlund and Montgomery), so the sums
// of a series take no divisions and give the same phases as period_fraction.
struct reciprocal {
  U64 m;
  S32 shift;  // 49 + l
};
// The bound holds because t has 32 bits and the largest shift in constituent_table is 17. A row
// with a larger shift would need more bits here, or the quotients would no longer be proven exact.
constexpr S32 DIVIDEND_BITS = 49;  // t x 2^17 and r x 2^16 stay below 2^49

// Takes the smallest l that satisfies the rule, so m is at most 2^50 and n x m stays within 128
// bits. For p = 1, l is 0 and m is 2^49, and divide returns n unchanged.
reciprocal make_reciprocal(U32 p) {
  S32 l = 0;
  while ((U64{1} << l) < p) ++l;
  const U128 big = U128{1} << (DIVIDEND_BITS + l);
  return {static_cast<U64>((big + p - 1) / p), DIVIDEND_BITS + l};
}

// Indexed like constituent_table, which is defined above in the same file and is therefore
// initialised first.
const std::array<reciprocal, TC_CONSTITUENTS> row_reciprocals = [] {
  std::array<reciprocal, TC_CONSTITUENTS> out{};
  for (size_t k = 0; k < out.size(); ++k) out[k] = make_reciprocal(static_cast<U32>(constituent_table[k].scaled_period));
  return out;
}();

U64 divide(U64 n, const reciprocal &inv) { return static_cast<U64>((static_cast<U128>(n) * inv.m) >> inv.shift); }

// period_fraction of a constituent row by its reciprocal.
[[gnu::always_inline]] inline fixed row_fraction(U32 number, U32 t) {
  const constituent &row = constituent_table[number];
  const reciprocal &inv = row_reciprocals[number];
  const U64 p = static_cast<U32>(row.scaled_period);
  const U64 x = static_cast<U64>(t) << row.shift;
  const U64 r = x - divide(x, inv) * p;
  // round(r x 2^16 / p), halves up, as fixed_long_ratio.
  const U64 n = r << 16;
  const U64 q = divide(n, inv);
  // The quotient is rounded by its remainder: for row 4 (31556925, shift 0) and t = 1300, q is 2
  // and the remainder 22082950 is over half the period, giving 3. A fraction just under one can
  // round up to a full turn, 0x10000.
  return static_cast<fixed>(q + (2 * (n - q * p) >= p ? 1 : 0));
}

}  // namespace

namespace {

[[gnu::always_inline]] inline fixed angle_of(S32 constituentNumber, fixed phase, U32 t) {
  // The fallback must be the same as in row_of, or a term's phase and its running angle would come
  // from different rows.
  const U32 number = static_cast<U32>(constituentNumber) < TC_CONSTITUENTS ? static_cast<U32>(constituentNumber) : 65;
  return fixed_add(row_fraction(number, t), phase);
}

}  // namespace

fixed compute_angle(S32 constituentNumber, fixed phase, U32 t) { return angle_of(constituentNumber, phase, t); }

namespace {

// Sum over the components of amplitude x trig(angle at t).
template <fixed (*Trig)(fixed)>
fixed sum_terms(const harmonic_station *station, const tide_term *terms, U32 t) {
  fixed sum = 0;
  for (S32 k = 0; k < station->count; ++k) {
    const fixed angle = angle_of(station->components[k].index, terms[k].phase, t);
    sum = fixed_add(sum, fixed_multiply(Trig(angle), terms[k].amplitude));
  }
  return sum;
}

}  // namespace

fixed sum_variable_components(const harmonic_station *station, const tide_term *terms, U32 t) {
  return sum_terms<fixed_positive_cos>(station, terms, t);
}

fixed sum_components(const harmonic_station *station, const tide_term *terms, U32 t) {
  return fixed_add(int_to_fixed(station->datum), sum_variable_components(station, terms, t));
}

// The derivative of a cosine is minus a sine, so with terms weighted by compute_component_ratios
// this is minus the slope, up to a positive factor: a positive sum means the height or speed is
// falling.
fixed compute_primary_derivative(const harmonic_station *station, const tide_term *terms, U32 t) {
  return sum_terms<fixed_positive_sin>(station, terms, t);
}

void sum_variable_and_derivative(const harmonic_station *station, const tide_term *cosTerms,
                                 const tide_term *sinTerms, U32 t, fixed *cosSum, fixed *sinSum) {
  fixed c = 0, d = 0;
  for (S32 k = 0; k < station->count; ++k) {
    // The phase is read from cosTerms alone. Each sum uses the same operations in the same order
    // as sum_terms, so equal phases give the same bits as two separate calls.
    const fixed angle = angle_of(station->components[k].index, cosTerms[k].phase, t);
    c = fixed_add(c, fixed_multiply(fixed_positive_cos(angle), cosTerms[k].amplitude));
    d = fixed_add(d, fixed_multiply(fixed_positive_sin(angle), sinTerms[k].amplitude));
  }
  *cosSum = c;
  *sinSum = d;
}

// Compares the periods at a common shift and returns the constituent number with the shorter one;
// a tie keeps a.
S32 min_period_index(S32 a, S32 b) {
  U32 pa = 0, pb = 0;
  common_shift(row_of(a), row_of(b), &pa, &pb);
  return pb < pa ? b : a;
}

// The result is a constituent number, not a position in the component list. A station without
// components gives 0.
S32 search_min_period(const harmonic_station *station) {
  if (station->count <= 0) return 0;
  S32 best = station->components[0].index;
  for (S32 k = 1; k < station->count; ++k) best = min_period_index(best, station->components[k].index);
  return best;
}

void compute_component_ratios(const harmonic_station *station, S32 reference, fixed *ratios) {
  for (S32 k = 0; k < station->count; ++k) {
    U32 ref = 0, own = 0;
    common_shift(row_of(reference), row_of(station->components[k].index), &ref, &own);
    // The ratio is a component's speed relative to the reference, so reference should be the
    // shortest period. With a reference of 21600 s (row 30) and a component of 86400 s (row 9) it
    // is 22118400 / 88473600 = 0.25, or 16384. The test holds the reference itself, or a near tie
    // after rounding, at exactly 1.
    ratios[k] = ref >= own ? ONE : fixed_long_ratio(ref, own);
  }
}
