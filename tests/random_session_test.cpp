#include "session_driver.h"

#include <cstdint>

namespace {

// Enough for every seed to fill all 51 slots, try a 52nd, empty the table
// again and close a few windows; a seed takes well under a minute in the
// sanitized build.
constexpr int StepsPerSeed = 700;

class RandomSession : public SessionDriver, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(RandomSession, WindowFollowsTheModelThroughRandomUserActions)
{
    playRandomSession(GetParam(), StepsPerSeed);
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, RandomSession, ::testing::Values(1u, 2u, 3u, 4u, 5u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

}  // namespace
