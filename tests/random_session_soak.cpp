// The long random session: scripts/soak.sh SEED [STEPS]. Not a CTest test;
// a failure names the seed and the step, and the same arguments replay it.
#include "session_driver.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

std::uint32_t soakSeed = 0;
int soakSteps = 100000;

class Soak : public SessionDriver {};

TEST_F(Soak, RandomSession)
{
    playRandomSession(soakSeed, soakSteps, &std::cout);
    if (!HasFailure())
        std::cout << "seed " << soakSeed << ": " << soakSteps << " steps, " << closedWindows()
                  << " windows closed, window and model agree throughout" << std::endl;
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: " << argv[0] << " SEED [STEPS]\n";
        return 2;
    }
    soakSeed = static_cast<std::uint32_t>(std::stoul(argv[1]));
    if (argc == 3)
        soakSteps = std::stoi(argv[2]);
    return RUN_ALL_TESTS();
}
