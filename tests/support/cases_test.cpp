// EachCase: every case runs in order; a failure names its case by place and by the member given.
#include "tests/support/cases.h"

#include <gtest/gtest-spi.h>

#include <string>
#include <vector>

namespace {

// Checks both forms of EachCase, with and without a named member, by running small tables through
// them. Passing tables record the order of the calls; failing ones are wrapped in GoogleTest's
// failure-catching macro, which wants exactly one failure containing the given text.
struct Case {
    const char* in;
    int out;
};

TEST(EachCase, RunsEveryCaseInOrder) {
    const Case cases[] = {{"a", 1}, {"b", 2}, {"c", 3}};
    std::vector<int> seen;
    testkit::EachCase(cases, [&](const Case& c) { seen.push_back(c.out); });
    // Negated values tell the second form's calls from the first's in the shared record.
    testkit::EachCase(cases, &Case::in, [&](const Case& c) { seen.push_back(-c.out); });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, -1, -2, -3}));
}

TEST(EachCase, AFailureNamesThePlaceAndTheMemberGiven) {
    const Case cases[] = {{"fine", 1}, {"broken", 2}};
    EXPECT_NONFATAL_FAILURE(
        testkit::EachCase(cases, &Case::in, [](const Case& c) { EXPECT_EQ(c.out, 1); }),
        "case 1: \"broken\"");
    EXPECT_NONFATAL_FAILURE(testkit::EachCase(cases, [](const Case& c) { EXPECT_EQ(c.out, 1); }),
                            ": case 1");
    struct Line {
        std::string line;
    };
    // The last case passes again, so the single failure must carry the middle index.
    const std::vector<Line> lines = {{"x"}, {"a b"}, {"x"}};
    EXPECT_NONFATAL_FAILURE(
        testkit::EachCase(lines, &Line::line, [](const Line& c) { EXPECT_EQ(c.line, "x"); }),
        "case 1: \"a b\"");
}

} // namespace
