#pragma once

#include "graphics/picture.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <optional>
#include <string>

// Pixel-for-pixel comparison. On a mismatch it writes <name>-expected.png,
// <name>-actual.png and <name>-diff.png (differing pixels red) into the
// picture-diffs folder of the build tree and names the first difference.
::testing::AssertionResult PicturesEqual(const Picture& expected, const Picture& actual, const std::string& name);

// A PNG file's pixels as Qt's reader decodes them; nothing when it cannot.
std::optional<Picture> DecodePng(const QByteArray& png);
