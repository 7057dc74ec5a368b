#include "files/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

namespace {

// An object or array the scan is inside, and which of its members it is at.
struct Container {
    bool isObject = false;
    bool awaitingKey = false;
    std::set<QString> keys;
    QString key;
    int index = 0;
};

QString pathOf(const std::vector<Container>& open)
{
    QString path;
    for (const Container& container : open) {
        if (!container.isObject)
            path += QLatin1Char('[') + QString::number(container.index) + QLatin1Char(']');
        else
            path += (path.isEmpty() ? QString() : QStringLiteral(".")) + container.key;
    }
    return path;
}

// The offset just past the string literal starting at `at`.
std::size_t stringEnd(std::string_view json, std::size_t at)
{
    for (std::size_t i = at + 1; i < json.size(); ++i) {
        if (json[i] == '\\')
            ++i;
        else if (json[i] == '"')
            return i + 1;
    }
    return json.size();
}

// Keys compare by their characters, so "x" and "\u0078" are the same key;
// Qt decodes the escapes exactly as it did when it read the document.
QString decodedKey(std::string_view literal)
{
    if (literal.find('\\') == std::string_view::npos)
        return QString::fromUtf8(literal.substr(1, literal.size() - 2));
    const QByteArray array = "[" + QByteArray(literal.data(), static_cast<qsizetype>(literal.size())) + "]";
    return QJsonDocument::fromJson(array).array().at(0).toString();
}

// Qt reads "\q" as "q"; JSON has only these escapes.
std::optional<std::size_t> invalidEscape(std::string_view literal)
{
    const auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
        if (literal[i] != '\\')
            continue;
        const char kind = literal[++i];
        const std::string_view digits = literal.substr(i + 1, 4);
        const bool unicode = kind == 'u' && digits.size() == 4 && std::all_of(digits.begin(), digits.end(), isHex);
        if (!unicode && std::string_view("\"\\/bfnrt").find(kind) == std::string_view::npos)
            return i - 1;
    }
    return std::nullopt;
}

bool startsNumber(char c)
{
    // Qt also reads ".5" and "1." as numbers.
    return c == '-' || c == '.' || (c >= '0' && c <= '9');
}

}  // namespace

std::string JsonQuoted(std::string_view utf8)
{
    std::string quoted = "\"";
    for (const char c : utf8) {
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        case '\t': quoted += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                quoted += escape;
            } else {
                quoted += c;
            }
        }
    }
    return quoted + '"';
}

std::optional<JsonSourceFault> FindJsonSourceFault(std::string_view json)
{
    std::vector<Container> open;
    for (std::size_t at = 0; at < json.size();) {
        const char c = json[at];
        if (c == '{' || c == '[') {
            Container opened;
            opened.isObject = opened.awaitingKey = c == '{';
            open.push_back(std::move(opened));
            ++at;
        } else if (c == '}' || c == ']') {
            open.pop_back();
            ++at;
        } else if (c == ',') {
            Container& container = open.back();
            container.awaitingKey = container.isObject;
            container.index += container.isObject ? 0 : 1;
            ++at;
        } else if (c == '"') {
            const std::size_t end = stringEnd(json, at);
            if (!open.empty() && open.back().awaitingKey) {
                Container& object = open.back();
                object.key = decodedKey(json.substr(at, end - at));
                object.awaitingKey = false;
                if (!object.keys.insert(object.key).second)
                    return JsonSourceFault{at, pathOf(open), QStringLiteral("appears twice; expected each key once")};
            }
            if (const std::optional<std::size_t> escape = invalidEscape(json.substr(at, end - at)))
                return JsonSourceFault{at + *escape, pathOf(open),
                                       QStringLiteral("expected an escape sequence such as \\n, \\\" or \\u00E4")};
            at = end;
        } else if (startsNumber(c)) {
            const std::size_t end = std::min(json.find_first_not_of("+-.0123456789eE", at), json.size());
            const std::string_view number = json.substr(at, end - at);
            if (number.find_first_of(".eE") != std::string_view::npos)
                return JsonSourceFault{
                    at, pathOf(open),
                    QStringLiteral("expected a whole number written without a fraction or exponent, got ") +
                        QString::fromLatin1(number.data(), static_cast<qsizetype>(number.size()))};
            at = end;
        } else {
            ++at;  // white space, ':' and the letters of true, false and null
        }
    }
    return std::nullopt;
}
