#pragma once

#include <cstdio>
#include <cstdlib>

// Ends the run as a finding, naming the property that does not hold: what
// holds for any input is checked beside what the sanitizers catch.
inline void require(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}
