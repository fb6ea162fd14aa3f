// SINE and COSINE over the quarter-wave TABLE (see itrig.h).
#include "sinecalc/itrig.h"

#include "sinecalc/itrig_internal.h"

// 10000 x sin(n degrees), rounded to the nearest integer, n = 0 to 90.
const int16_t TABLE[91] = {
    0,     175,  349,  523,  698,  872,  1045, 1219, 1392, 1564, // 0
    1736,  1908, 2079, 2250, 2419, 2588, 2756, 2924, 3090, 3256, // 10
    3420,  3584, 3746, 3907, 4067, 4226, 4384, 4540, 4695, 4848, // 20
    5000,  5150, 5299, 5446, 5592, 5736, 5878, 6018, 6157, 6293, // 30
    6428,  6561, 6691, 6820, 6947, 7071, 7193, 7314, 7431, 7547, // 40
    7660,  7771, 7880, 7986, 8090, 8192, 8290, 8387, 8480, 8572, // 50
    8660,  8746, 8829, 8910, 8988, 9063, 9135, 9205, 9272, 9336, // 60
    9397,  9455, 9511, 9563, 9613, 9659, 9703, 9744, 9781, 9816, // 70
    9848,  9877, 9903, 9925, 9945, 9962, 9976, 9986, 9994, 9998, // 80
    10000,                                                       // 90
};

namespace {

// The sine of a, 0 to 180 degrees: symmetric about 90.
int16_t SINLOOK(int a) {
    return a <= 90 ? TABLE[a] : TABLE[180 - a];
}

// The angle reduced to 0 to 359 degrees.
int Reduce(int angle) {
    int r = angle % 360; // truncated toward zero: r has the angle's sign
    return r < 0 ? r + 360 : r;
}

} // namespace

int16_t SINE(int16_t angle) {
    int r = Reduce(angle);
    return r <= 180 ? SINLOOK(r) : static_cast<int16_t>(-SINLOOK(r - 180)); // second half-turn
}

// The angle is reduced before the quarter turn is added, so the sum cannot wrap.
int16_t COSINE(int16_t angle) {
    return SINE(static_cast<int16_t>(Reduce(angle) + 90));
}
