/*
 * Replaces each non-alphanumeric byte with '_', so "Save as" becomes "Save_as".
 */
#include "support/test_names.h"

#include <cctype>

std::string testNameOf(std::string_view words)
{
    std::string name(words);
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}
