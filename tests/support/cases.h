// Tables of cases: one loop over a table whose failures name the case that failed.
//
//   struct Case { const char* in; int out; } cases[] = {{"12", 12}, {"-3", -3}};
//   testkit::EachCase(cases, &Case::in, [](const Case& c) { EXPECT_EQ(Parse(c.in), c.out); });
//
// Every failure inside the check is reported with "case N" (its place in the table, from 0) and,
// when a member is named, that member of the case as GoogleTest prints values ("case 1: \"-3\"").
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace testkit {

template <class Cases, class Check>
void EachCase(const Cases& cases, Check&& check) {
    size_t index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("case " + std::to_string(index++));
        check(c);
    }
}

template <class Cases, class Case, class Input, class Check>
void EachCase(const Cases& cases, Input Case::*input, Check&& check) {
    size_t index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(index++) + ": " + ::testing::PrintToString(c.*input));
        check(c);
    }
}

} // namespace testkit
