#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// A test name made of a case's words: every character other than a letter or
// a digit becomes '_'.
std::string testNameOf(std::string_view words);

// Name printers for INSTANTIATE_TEST_SUITE_P: after the case's `name` field,
// or "Case" and the case's number.
inline constexpr auto NamedAfterCase = [](const auto& info) { return testNameOf(info.param.name); };
inline constexpr auto NumberedCase = [](const auto& info) { return "Case" + std::to_string(info.index); };
