#pragma once

#include "session_model.h"

#include <cstdint>
#include <random>
#include <utility>

// Random user actions, drawn from a seed so that a session can be replayed.
// The mix swings between growing the table to all 51 slots (and trying a
// 52nd) and shrinking it again, so every size occurs.
class ActionGenerator {
public:
    explicit ActionGenerator(std::uint32_t seed) : random_(seed) {}

    SessionAction next(const SessionModel& model);

private:
    unsigned below(unsigned bound);
    bool chance(double probability);
    QString randomKeys();
    TColor randomColor();
    QuickCommand randomQuickCommand(int count);
    // A point of the picture where a press does something worth trying: on
    // the selected record's edges, inside a record, or anywhere.
    std::pair<int, int> randomPicturePoint(const SessionModel& model);
    void randomDrag(const SessionModel& model, UserAction& gesture);

    std::mt19937 random_;
    bool growing_ = true;
};
