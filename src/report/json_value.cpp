/*
 * Reads strict JSON text into a tree of JsonValue and writes single strings back out as JSON.
 * ParseJson makes one Parser for each call; its Document method descends through Value, which
 * picks a routine by the next character, while Object and Array call Value again for what they
 * hold. The routines share one position, pos_, and move it forward only. A routine that fails
 * records a reason and returns false, which its callers pass straight up, so pos_ still stands
 * where reading stopped when Document words the message. Parser and AppendJsonString share one
 * UTF-8 check: the first refuses a bad sequence, the second replaces it.
 */
#include "report/json_value.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tessaro {

namespace {

// The length of the UTF-8 sequence at `pos` when it is a valid one (no overlong form, no
// surrogate, nothing past U+10FFFF), else 0.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) {
    const auto b0 = static_cast<unsigned char>(text[pos]);
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (b0 < 0x80)
        return 1;
    // Lead bytes 0xC0 and 0xC1 could only begin overlong forms, so they fall through to the
    // refusal, as do stray continuation bytes (0x80 to 0xBF) and anything above 0xF4.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which reads the n - 1 bytes after the lead without checking the
    // end again.
    if (pos + n > text.size())
        return 0;
    for (std::size_t i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // The lead byte alone can't rule out these cases: E0 80 80 decodes to 0, overlong for three
    // bytes, and ED A0 80 to the surrogate 0xD800. Two-byte forms need no lower check, since a
    // lead of 0xC2 already gives at least 0x80.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return n;
}

// A recursive descent parser for one document: pos_ and error_ are never reset, so an instance
// serves one call of Document. It holds only a view, so the text must outlive it.
class Parser {
public:
    Parser(std::string_view text, int maxDepth) : text_(text), maxDepth_(maxDepth) {}

    std::optional<JsonValue> Document(std::string& error) {
        JsonValue value;
        Space();
        // The comma expression skips trailing blanks only after a value was read, then requires
        // the end of the text. When only that last check fails, no reason is recorded yet and
        // "unexpected text" is used: "1 x" stops at offset 2 and is reported at byte 3, counted
        // from 1.
        if (!Value(value, 0) || (Space(), pos_ != text_.size())) {
            if (error_.empty())
                error_ = "unexpected text";
            error = error_ + " at byte " + std::to_string(pos_ + 1);
            return std::nullopt;
        }
        return value;
    }

private:
    // Keeps the first reason given, and returns false so that a caller can fail and return in one
    // statement.
    bool Fail(const char* why) {
        if (error_.empty())
            error_ = why;
        return false;
    }
    void Space() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }
    // substr stops at the end of the text, so a cut-off word compares unequal. What follows the
    // word is left to the caller: "truex" fails there, because neither the end, a comma nor a
    // bracket comes next.
    bool Literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word)
            return Fail("unknown word");
        pos_ += word.size();
        return true;
    }

    // Expects blanks already skipped and v newly made. The outermost value has depth 0 and each
    // container adds 1, which bounds the recursion and so the stack: with a limit of 32, a value
    // inside 33 brackets is refused, even a plain number.
    bool Value(JsonValue& v, int depth) {
        if (depth > maxDepth_)
            return Fail("nested too deeply");
        if (pos_ >= text_.size())
            return Fail("unexpected end");
        switch (text_[pos_]) {
            case '{':
                return Object(v, depth);
            case '[':
                return Array(v, depth);
            case '"':
                v.type = JsonValue::Type::String;
                return String(v.text);
            case 't':
                v.type = JsonValue::Type::Bool;
                v.boolean = true;
                return Literal("true");
            case 'f':
                v.type = JsonValue::Type::Bool;
                // v.boolean keeps its initial false, which is why v must be newly made.
                return Literal("false");
            case 'n':
                v.type = JsonValue::Type::Null;
                return Literal("null");
            default:
                // Any other character ends up here too; Number then refuses it with "expected a
                // value".
                v.type = JsonValue::Type::Number;
                return Number(v.number);
        }
    }

    // The empty object is handled before the loop, so that inside it a name is required after
    // every comma and {"a":1,} fails. Repeated names are all kept, in order.
    bool Object(JsonValue& v, int depth) {
        v.type = JsonValue::Type::Object;
        ++pos_;
        Space();
        if (pos_ < text_.size() && text_[pos_] == '}') {
            ++pos_;
            return true;
        }
        while (true) {
            Space();
            if (pos_ >= text_.size() || text_[pos_] != '"')
                return Fail("expected a member name");
            JsonMember member;
            if (!String(member.name))
                return false;
            Space();
            if (pos_ >= text_.size() || text_[pos_] != ':')
                return Fail("expected ':'");
            ++pos_;
            Space();
            if (!Value(member.value, depth + 1))
                return false;
            v.members.push_back(std::move(member));
            Space();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == '}') {
                ++pos_;
                return true;
            }
            return Fail("expected ',' or '}'");
        }
    }

    // Works like Object: "[]" is taken first, so in "[1,]" the bracket after the comma reaches
    // Value and is refused.
    bool Array(JsonValue& v, int depth) {
        v.type = JsonValue::Type::Array;
        ++pos_;
        Space();
        if (pos_ < text_.size() && text_[pos_] == ']') {
            ++pos_;
            return true;
        }
        while (true) {
            Space();
            JsonValue item;
            if (!Value(item, depth + 1))
                return false;
            v.items.push_back(std::move(item));
            Space();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == ']') {
                ++pos_;
                return true;
            }
            return Fail("expected ',' or ']'");
        }
    }

    // Walks the JSON number grammar by hand first, because from_chars alone is laxer and would
    // take "inf" or "01". After a leading 0 no further digit is consumed, so "01" reads as 0 and
    // the caller refuses the 1.
    bool Number(double& out) {
        const std::size_t begin = pos_;
        auto digits = [&] {
            const std::size_t at = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
                ++pos_;
            return pos_ > at;
        };
        if (pos_ < text_.size() && text_[pos_] == '-')
            ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '0') {
            ++pos_;
        } else if (!digits()) {
            return Fail("expected a value");
        }
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            if (!digits())
                return Fail("expected digits");
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-'))
                ++pos_;
            if (!digits())
                return Fail("expected digits");
        }
        // The span from begin includes the minus sign. A well-formed number too large for a
        // double, such as 1e999, fails here.
        const auto r = std::from_chars(text_.data() + begin, text_.data() + pos_, out);
        if (r.ec != std::errc() || !std::isfinite(out))
            return Fail("number out of range");
        return true;
    }

    bool Hex4(std::uint32_t& out) {
        if (pos_ + 4 > text_.size())
            return Fail("short \\u escape");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            out <<= 4;
            if (c >= '0' && c <= '9')
                out |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                out |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                out |= static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return Fail("bad \\u escape");
        }
        return true;
    }

    // Expects a code point up to 0x10FFFF that is no surrogate, which String ensures. The lead
    // byte takes the top bits and each further byte six more: 0x20AC becomes E2 82 AC.
    static void PutUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    bool Utf8(std::string& out) {
        const std::size_t n = Utf8SequenceLength(text_, pos_);
        if (n == 0)
            return Fail("invalid UTF-8");
        out.append(text_.substr(pos_, n));
        pos_ += n;
        return true;
    }

    // Appends to out, so callers pass an empty string; on failure it may hold part of the text.
    bool String(std::string& out) {
        ++pos_;  // the opening quote
        while (true) {
            if (pos_ >= text_.size())
                return Fail("unterminated string");
            const char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                return true;
            }
            // The cast matters where char is signed: bytes from 0x80 up would be negative and be
            // taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return Fail("control character in a string");
            if (static_cast<unsigned char>(c) >= 0x80) {
                if (!Utf8(out))
                    return false;
                continue;
            }
            if (c != '\\') {
                out.push_back(c);
                ++pos_;
                continue;
            }
            if (++pos_ >= text_.size())
                return Fail("unterminated string");
            const char e = text_[pos_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out.push_back(e);
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'u': {
                    std::uint32_t cp = 0;
                    if (!Hex4(cp))
                        return false;
                    // A low surrogate is valid only as the second half of a pair, and that half is
                    // consumed below, so one met here has no partner.
                    if (cp >= 0xDC00 && cp <= 0xDFFF)
                        return Fail("lone surrogate");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        std::uint32_t low = 0;
                        if (text_.substr(pos_, 2) != "\\u")
                            return Fail("lone surrogate");
                        pos_ += 2;
                        if (!Hex4(low))
                            return false;
                        if (low < 0xDC00 || low > 0xDFFF)
                            return Fail("lone surrogate");
                        // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                        // 0x200 = 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    PutUtf8(out, cp);
                    break;
                }
                default:
                    return Fail("bad escape");
            }
        }
    }

    std::string_view text_;
    int maxDepth_;
    std::size_t pos_ = 0;
    std::string error_;
};

}  // namespace

// Searches in order, so the first of repeated names wins. The pointer leads into members and is
// valid only while that vector is unchanged.
const JsonValue* JsonValue::Member(std::string_view name) const {
    for (const auto& [key, value] : members) {
        if (key == name)
            return &value;
    }
    return nullptr;
}

// On success error is left as it was, so test the result and not the string.
std::optional<JsonValue> ParseJson(std::string_view text, std::string& error, int maxDepth) {
    return Parser(text, maxDepth).Document(error);
}

void AppendJsonString(std::string& out, std::string_view utf8) {
    out.push_back('"');
    for (std::size_t i = 0; i < utf8.size();) {
        const char c = utf8[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            // A broken sequence would make the whole file unreadable: U+FFFD stands for it.
            const std::size_t n = Utf8SequenceLength(utf8, i);
            if (n == 0) {
                out += "\\ufffd";
                ++i;
            } else {
                out.append(utf8.substr(i, n));
                i += n;
            }
            continue;
        }
        ++i;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                    out += escape;
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
}

}  // namespace tessaro
