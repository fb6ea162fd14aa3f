// main() of every GoogleTest binary of the suite. It sets the test environment that the build
// compiled in (headless video and audio, the source and binary folders, a test's own settings)
// before any test runs, so a test binary behaves the same under CTest and when started by hand.
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#ifndef SUITE_TEST_ENVIRONMENT
#define SUITE_TEST_ENVIRONMENT ""
#endif

namespace {

// The entries are NAME=VALUE, separated by the unit separator (octal 037); later ones win.
void SetTestEnvironment() {
    std::string all = SUITE_TEST_ENVIRONMENT;
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find('\037', start);
        if (end == std::string::npos) end = all.size();
        std::string entry = all.substr(start, end - start);
        size_t eq = entry.find('=');
        if (eq != std::string::npos && eq > 0)
            setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
        start = end + 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    SetTestEnvironment();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
