// typetest's entry point.
#include "typetest.h"

int main() {
    TypeTestMain();
}
