#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct JsonMember;

// One value of a JSON text, with the place it starts at.
struct JsonValue {
    enum class Type { Null, Boolean, Number, String, Array, Object };

    Type type = Type::Null;
    std::size_t offset = 0;
    // A string's characters in UTF-8 (escapes decoded), a number exactly as
    // written, or "true", "false", "null".
    std::string text;
    std::vector<JsonValue> elements;  // of an array
    std::vector<JsonMember> members;  // of an object, in the order of the text
};

struct JsonMember {
    std::string key;  // UTF-8, escapes decoded
    JsonValue value;
};

// Text that is not strict JSON. The message says what was expected and what
// was found there.
struct JsonSyntaxFault {
    std::optional<std::size_t> offset;  // of the fault in the text; none when the text is empty
    QString path;            // of the key or value concerned, such as "rectangles[3].name"; may be empty
    QString message;
};

// Reads a JSON text whose one value is an object, in one pass and strictly to
// RFC 8259: besides the grammar, a key repeated in one object, an escape
// JSON does not have, an unpaired surrogate escape and an unescaped control
// character in a string are faults, since a more lenient reader would pick
// one meaning silently. `utf8` must be well-formed UTF-8. `documentName`
// names the object in messages ("composition"). Throws JsonSyntaxFault.
JsonValue ReadJsonObject(std::string_view utf8, const QString& documentName);
