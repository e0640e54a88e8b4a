#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessaro {

struct JsonMember;

// A parsed JSON document (RFC 8259), small enough for the files this program reads: strings
// are UTF-8, numbers doubles.
struct JsonValue {
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;  // Array
    // Object, in file order. A vector of a type still incomplete here (std::pair would need
    // JsonValue complete, which no compiler but GCC lets pass).
    std::vector<JsonMember> members;

    // The first member named `name` of an object, or null.
    [[nodiscard]] const JsonValue* Member(std::string_view name) const;
};

struct JsonMember {
    std::string name;
    JsonValue value;
};

// Parses a whole document. Refused with `error` saying where: anything that is not strict JSON
// (trailing commas, comments, single quotes, a control character or an invalid UTF-8 sequence
// in a string, a lone surrogate), text after the value, and nesting deeper than `maxDepth`.
[[nodiscard]] std::optional<JsonValue> ParseJson(std::string_view text, std::string& error,
                                                 int maxDepth = 32);

// Appends `utf8` as a JSON string, quotes included; control characters are escaped.
void AppendJsonString(std::string& out, std::string_view utf8);

}  // namespace tessaro
