/*
 * A strict recursive-descent parser that turns UTF-8 text into a tree of JsonValue, each carrying
 * its byte offset, and throws JsonSyntaxFault at the first fault. document() demands one object
 * and nothing after it. value() dispatches on the first character to object(), array(),
 * stringLiteral(), number() or word(), and the containers recurse back into value(). All methods
 * share the cursor at_, which each advances past what it consumed, and path_, which object() and
 * array() push before an item and pop after it, so that faults deep inside can name their place.
 */
#include "files/json_reader.h"

#include "files/json_text.h"
#include "files/utf8_text.h"

#include <set>
#include <utility>

namespace {

// Far deeper than a composition (three levels), shallow enough that the
// recursion cannot exhaust the stack.
constexpr int MaxNesting = 100;

// Only the four characters JSON counts as white space; a form feed or a no-break space is not
// skipped and is reported as found.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The characters of a word such as true, of a number, and of what a writer
// may have meant as either (NaN, 0x10, +1, .5).
bool isWordCharacter(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.' || c == '+' ||
           c == '-';
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Encodes a code point in one to four bytes chosen by its range: U+00E4, below 0x800, becomes 0xC3
// 0xA4. Only escapedCharacter's results reach it, which are at most 0x10FFFF and never a
// surrogate.
void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// One step of the path to the value being read: a key or an array index.
struct PathStep {
    std::string key;
    std::size_t index = 0;
    bool isIndex = false;
};

// Holds only a view of the text, so the text must outlive the parser.
class Parser {
public:
    Parser(std::string_view text, const QString& documentName) : text_(text), documentName_(documentName) {}

    // Only an object may stand at the top. An empty or all-white-space file is the one fault
    // thrown with no offset.
    JsonValue document()
    {
        skipSpace();
        if (atEnd())
            throw JsonSyntaxFault{std::nullopt, {},
                                  QStringLiteral("the file is empty; expected a %1 (a JSON object)").arg(documentName_)};
        if (text_[at_] != '{')
            fault(at_, QStringLiteral("expected '{' to begin the %1 (a JSON object), found %2")
                           .arg(documentName_, found(at_)));
        JsonValue object = value();
        skipSpace();
        if (!atEnd())
            fault(at_, QStringLiteral("expected nothing after the %1's closing '}', found %2")
                           .arg(documentName_, found(at_)));
        return object;
    }

private:
    bool atEnd() const { return at_ >= text_.size(); }

    void skipSpace()
    {
        while (!atEnd() && isSpace(text_[at_]))
            ++at_;
    }

    // Joins path_ into a readable path: key rectangles, index 3 and key name give
    // rectangles[3].name, with a dot before every key but the first.
    QString path() const
    {
        QString path;
        for (const PathStep& step : path_) {
            if (step.isIndex)
                path += QLatin1Char('[') + QString::number(step.index) + QLatin1Char(']');
            else
                path += (path.isEmpty() ? QString() : QStringLiteral(".")) + TextFromUtf8(ShownKey(step.key));
        }
        return path;
    }

    // Only faults about a key or a string's contents pass path() as `where`; faults in the grammar
    // leave it empty.
    [[noreturn]] void fault(std::size_t offset, const QString& message, const QString& where = {}) const
    {
        throw JsonSyntaxFault{offset, where, message};
    }

    // What a fault found at `offset`: a string or a word as written, else
    // its one character, with a hint for the mistakes people make most.
    QString found(std::size_t offset) const
    {
        const char c = text_[offset];
        std::size_t end = offset + 1;
        const auto shown = [&] { return TextFromUtf8(ShownInMessage(text_.substr(offset, end - offset))); };
        // A string runs to its closing quote or the end of the line, skipping the character after
        // each backslash so that \" does not end it; the min keeps `end` inside the text when a
        // last backslash stepped past it.
        if (c == '"' || c == '\'') {
            while (end < text_.size() && text_[end] != c && text_[end] != '\n')
                end += text_[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, text_.size());
            return c == '"' ? shown() : shown() + QStringLiteral(" (JSON strings take double quotes)");
        }
        if (isWordCharacter(c)) {
            while (end < text_.size() && isWordCharacter(text_[end]))
                ++end;
            return QLatin1Char('\'') + shown() + QLatin1Char('\'');
        }
        if (c == '/') {
            if (end < text_.size() && (text_[end] == '/' || text_[end] == '*'))
                ++end;
            return QLatin1Char('\'') + shown() + QStringLiteral("' (JSON has no comments)");
        }
        // Otherwise one character, widened over the UTF-8 continuation bytes (10xxxxxx) after it,
        // so that a multibyte character is shown whole rather than cut.
        while (end < text_.size() && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80)
            ++end;
        return QLatin1Char('\'') + shown() + QLatin1Char('\'');
    }

    // At `expectation`, what comes next must be there: the end of the text is
    // a file cut short, anything else is reported as found.
    [[noreturn]] void expected(const QString& expectation) const
    {
        if (atEnd())
            fault(text_.size(), QStringLiteral("the file ends too early (cut short?); ") + expectation);
        fault(at_, expectation + QStringLiteral(", found ") + found(at_));
    }

    JsonValue value()
    {
        skipSpace();
        if (atEnd())
            expected(QStringLiteral("expected a value"));
        const char c = text_[at_];
        // path_ has one step per enclosing array or object, so its size is this value's depth: the
        // top object is at 0, and the deepest container allowed sits at 99.
        if (c == '{' || c == '[') {
            if (path_.size() >= MaxNesting)
                fault(at_, QStringLiteral("expected at most %1 levels of arrays and objects inside each other")
                               .arg(MaxNesting));
            return c == '{' ? object() : array();
        }
        if (c == '"') {
            JsonValue string{JsonValue::Type::String, at_, {}, {}, {}};
            string.text = stringLiteral();
            return string;
        }
        // Anything else, including a character that no value starts with, goes to word(), which
        // matches a literal or reports what it found.
        if (c == '-' || isDigit(c))
            return number();
        return word();
    }

    // Takes `character` when it comes next, after any white space.
    bool take(char character)
    {
        skipSpace();
        if (atEnd() || text_[at_] != character)
            return false;
        ++at_;
        return true;
    }

    // After a member or an element: true at the container's end, false after
    // the comma that says another one follows.
    bool endsAfterItem(char closer, const QString& expectation)
    {
        if (take(','))
            return false;
        if (take(closer))
            return true;
        expected(expectation);
    }

    JsonValue object()
    {
        JsonValue object{JsonValue::Type::Object, at_++, {}, {}, {}};
        std::set<std::string> keys;
        if (take('}'))
            return object;
        do {
            skipSpace();
            if (atEnd() || text_[at_] != '"')
                expected(QStringLiteral("expected a key in double quotes"));
            const std::size_t keyAt = at_;
            std::string key = stringLiteral();
            // Pushed before the duplicate check and popped only after the value, so both the
            // duplicate fault and any fault inside the value name this key.
            path_.push_back(PathStep{key, 0, false});
            if (!keys.insert(key).second)
                fault(keyAt, QStringLiteral("appears twice; expected each key once"), path());
            if (!take(':'))
                expected(QStringLiteral("expected ':' after the key"));
            JsonValue member = value();
            path_.pop_back();
            object.members.push_back(JsonMember{std::move(key), std::move(member)});
        } while (!endsAfterItem('}', QStringLiteral("expected ',' or '}' after a member of an object")));
        return object;
    }

    JsonValue array()
    {
        JsonValue array{JsonValue::Type::Array, at_++, {}, {}, {}};
        if (take(']'))
            return array;
        do {
            // The step's index is the element's 0-based position, since elements.size() is read
            // before the element is added.
            path_.push_back(PathStep{{}, array.elements.size(), true});
            array.elements.push_back(value());
            path_.pop_back();
        } while (!endsAfterItem(']', QStringLiteral("expected ',' or ']' after an element of an array")));
        return array;
    }

    // The four hexadecimal digits of a \u escape whose backslash is at `escapeAt`.
    char32_t unicodeEscape(std::size_t escapeAt)
    {
        char32_t code = 0;
        for (std::size_t i = escapeAt + 2; i < escapeAt + 6; ++i) {
            if (i >= text_.size())
                cutShortInString();
            const int digit = hexValue(text_[i]);
            if (digit < 0)
                invalidEscape(escapeAt);
            code = code << 4 | static_cast<char32_t>(digit);
        }
        at_ = escapeAt + 6;
        return code;
    }

    [[noreturn]] void cutShortInString() const
    {
        fault(text_.size(), QStringLiteral("the file ends too early (cut short?); expected '\"' to end the string"));
    }

    [[noreturn]] void invalidEscape(std::size_t escapeAt) const
    {
        fault(escapeAt, QStringLiteral("expected an escape sequence such as \\n, \\\" or \\u00E4"), path());
    }

    [[noreturn]] void unpairedSurrogate(std::size_t escapeAt) const
    {
        fault(escapeAt, QStringLiteral("expected Unicode text, found an unpaired surrogate escape"), path());
    }

    // A character escaped as \uXXXX, or as two of them for a surrogate pair.
    char32_t escapedCharacter(std::size_t escapeAt)
    {
        const char32_t code = unicodeEscape(escapeAt);
        if (code >= 0xDC00 && code <= 0xDFFF)
            unpairedSurrogate(escapeAt);
        if (code < 0xD800 || code > 0xDBFF)
            return code;
        if (text_.substr(at_, 2) != "\\u")
            unpairedSurrogate(escapeAt);
        const char32_t low = unicodeEscape(at_);
        if (low < 0xDC00 || low > 0xDFFF)
            unpairedSurrogate(escapeAt);
        return 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }

    // Expects at_ on the opening quote and leaves it just past the closing one. Bytes other than
    // controls and escapes are copied as they are, so multibyte UTF-8 passes through whole.
    std::string stringLiteral()
    {
        std::string characters;
        ++at_;
        for (;;) {
            if (atEnd())
                cutShortInString();
            const char c = text_[at_];
            if (c == '"') {
                ++at_;
                return characters;
            }
            // The cast keeps bytes from 0x80 up, the parts of multibyte characters, out of this
            // test; a tab gives the message U+0009.
            if (static_cast<unsigned char>(c) < 0x20)
                fault(at_,
                      QStringLiteral("expected a control character in a string to be escaped (\\t, \\n, "
                                     "\\u0000), found U+%1")
                          .arg(QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0'))),
                      path());
            if (c != '\\') {
                characters += c;
                ++at_;
                continue;
            }
            const std::size_t escapeAt = at_;
            if (escapeAt + 1 >= text_.size())
                cutShortInString();
            const char kind = text_[escapeAt + 1];
            // Escapes and Meanings line up by position: 'n' at index 5 of Escapes decodes to the
            // newline at index 5 of Meanings.
            static constexpr std::string_view Escapes = "\"\\/bfnrt";
            static constexpr std::string_view Meanings = "\"\\/\b\f\n\r\t";
            if (const std::size_t simple = Escapes.find(kind); simple != std::string_view::npos) {
                characters += Meanings[simple];
                at_ = escapeAt + 2;
            } else if (kind == 'u') {
                appendUtf8(characters, escapedCharacter(escapeAt));
            } else {
                invalidEscape(escapeAt);
            }
        }
    }

    // RFC 8259: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, not followed
    // by more of a word (01, 1.2.3, 7.).
    JsonValue number()
    {
        const std::size_t start = at_;
        const auto digits = [&] {
            const std::size_t first = at_;
            while (!atEnd() && isDigit(text_[at_]))
                ++at_;
            return at_ > first;
        };
        bool wellFormed = true;
        if (text_[at_] == '-')
            ++at_;
        if (!atEnd() && text_[at_] == '0')
            ++at_;
        else
            wellFormed = digits();
        if (wellFormed && !atEnd() && text_[at_] == '.') {
            ++at_;
            wellFormed = digits();
        }
        if (wellFormed && !atEnd() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (!atEnd() && (text_[at_] == '+' || text_[at_] == '-'))
                ++at_;
            wellFormed = digits();
        }
        if (!wellFormed || (!atEnd() && isWordCharacter(text_[at_])))
            fault(start, QStringLiteral("expected a number such as 50, -7 or 2.5e2, found ") + found(start));
        return JsonValue{JsonValue::Type::Number, start, std::string(text_.substr(start, at_ - start)), {}, {}};
    }

    // Literals match case-sensitively and must not run on into more word characters, so True,
    // truex and nullable are all faults reported by expected().
    JsonValue word()
    {
        const std::size_t start = at_;
        for (const std::string_view literal : {"true", "false", "null"}) {
            const std::size_t end = start + literal.size();
            const bool whole = end >= text_.size() || !isWordCharacter(text_[end]);
            if (text_.substr(start, literal.size()) == literal && whole) {
                at_ = end;
                return JsonValue{literal == "null" ? JsonValue::Type::Null : JsonValue::Type::Boolean, start,
                                 std::string(literal), {}, {}};
            }
        }
        expected(QStringLiteral("expected a value"));
    }

    std::string_view text_;
    QString documentName_;
    // Byte offset of the next unread character; every JsonValue offset and every fault offset
    // counts in these same bytes.
    std::size_t at_ = 0;
    std::vector<PathStep> path_;
};

}  // namespace

JsonValue ReadJsonObject(std::string_view utf8, const QString& documentName)
{
    return Parser(utf8, documentName).document();
}
