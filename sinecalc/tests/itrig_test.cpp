// SINE, COSINE and their table, against values computed here in floating point.
#include "sinecalc/itrig.h"
#include "sinecalc/itrig_internal.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Checks the sine table and both functions by exact equality, with no tolerance. Expected values
// are whole ten-thousandths, computed in double precision or written out by hand. The table is
// checked first, then chosen angles at quadrant edges and at the ends of the 16-bit range, then
// the whole range.
constexpr double kPi = 3.14159265358979323846;

// lround rounds halves away from zero, so a sine and its negative scale to opposite numbers. One
// degree gives 174.52 and so 175, where plain truncation would give 174.
int Scaled(double degrees_sine) {
    return static_cast<int>(std::lround(10000.0 * degrees_sine));
}

double SinDeg(long degrees) {
    // The remainder keeps the sign of degrees: -450 becomes -90, and its sine is still -1.
    return std::sin(static_cast<double>(degrees % 360) * kPi / 180.0);
}
double CosDeg(long degrees) {
    return std::cos(static_cast<double>(degrees % 360) * kPi / 180.0);
}

TEST(Itrig, TableHoldsTheRoundedSines) {
    for (int n = 0; n <= 90; ++n)
        EXPECT_EQ(TABLE[n], Scaled(SinDeg(n))) << "entry " << n;
}

TEST(Itrig, SineCases) {
    const int cases[][2] = {
        {0, 0},        {1, 175},        {30, 5000},    {45, 7071},    {90, 10000},
        {120, 8660},   {180, 0},        {181, -175},   {270, -10000}, {359, -175},
        {360, 0},      {-1, -175},      {-90, -10000}, {-180, 0},     {-270, 10000},
        {32767, 1219}, {-32768, -1392}, {-360, 0},     {-359, 175},   {720 + 30, 5000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SINE(static_cast<int16_t>(c[0])), c[1]) << "sine of " << c[0];
}

TEST(Itrig, CosineCases) {
    // 32677 is the last angle to which 90 can be added within 16 bits; 32678 is the first that
    // would overflow.
    const int cases[][2] = {
        {0, 10000},    {1, 9998},     {60, 5000},     {90, 0},    {91, -175},     {120, -5000},
        {180, -10000}, {270, 0},      {-90, 0},       {-1, 9998}, {32677, 1219},  {32678, 1392},
        {32700, 5000}, {32767, 9925}, {-32768, 9903}, {45, 7071}, {-32767, 9925},
    };
    for (const auto& c : cases)
        EXPECT_EQ(COSINE(static_cast<int16_t>(c[0])), c[1]) << "cosine of " << c[0];
}

// Every 16-bit angle against floating point, exactly; so cosine never wraps near the top of the
// range either.
TEST(Itrig, EveryAngleAgreesWithFloatingPoint) {
    // The counter is wider than 16 bits because an int16_t could never exceed 32767 to end the
    // loop.
    for (long a = -32768; a <= 32767; ++a) {
        int16_t angle = static_cast<int16_t>(a);
        ASSERT_EQ(SINE(angle), Scaled(SinDeg(a))) << "sine of " << a;
        ASSERT_EQ(COSINE(angle), Scaled(CosDeg(a))) << "cosine of " << a;
    }
}

} // namespace
