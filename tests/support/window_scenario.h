#pragma once

#include "app/tform1.h"
#include "support/scripted_dialogs.h"
#include "support/user_action.h"

#include <array>
#include <ostream>
#include <string>
#include <vector>

// Scenarios of user actions on the window, each step followed by a check of
// what the window shows.

// The records in use and what the list and the controls show of them.
struct WindowShows {
    std::vector<GradientRect> records;
    std::vector<const char*> entries;
    int selected = -1;
    std::array<const char*, 4> boxes;  // X, Y, W, H
    const char* caption = "";
};

// One action with the answers its dialogs get, then what the window shows;
// `also` is what else a test checks after the step.
template <typename Also>
struct ScenarioStep {
    UserAction action;
    DialogAnswers answers = {};
    WindowShows shows;
    Also also;
};

template <typename Step>
struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

template <typename Step>
void PrintTo(const Scenario<Step>& scenario, std::ostream* out)
{
    *out << scenario.name;
}

// A Horizontal black-to-white record, as New leaves it, at another place.
constexpr GradientRect rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                            std::uint8_t style = Horizontal)
{
    return {left, top, right, bottom, style, 0x000000, 0xFFFFFF};
}

// The records in use, the list's entries and selection, the four boxes and
// the group's caption; `where` names the step in a failure.
void expectWindowShows(const WindowShows& expected, const TForm1& form,
                       const std::string& where);
