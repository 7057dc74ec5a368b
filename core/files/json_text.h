#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// `utf8` as a JSON string literal, quotes included: quotes, backslashes and
// control characters escaped, everything else as it is.
std::string JsonQuoted(std::string_view utf8);

// What QJsonDocument does not keep from the text: it lets the last of two
// equal keys win, reads 50.0 and 5e1 as the number 50 and "\q" as "q".
struct JsonSourceFault {
    std::size_t offset = 0;  // of the key or number in the text
    QString path;            // such as "rectangles[3].x"
    QString message;
};

// The first repeated key of an object, number written with a fraction or an
// exponent, or escape sequence that JSON does not have, in text that
// QJsonDocument has accepted.
std::optional<JsonSourceFault> FindJsonSourceFault(std::string_view json);
