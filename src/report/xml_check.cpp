/*
 * Checks that a UTF-8 XML document is well formed without building a tree, and turns UTF-16 text
 * into UTF-8 that XML accepts. CheckXmlDocument goes over the text twice: first it decodes each
 * character, then XmlWalker follows the markup with a single byte offset. The first pass must
 * succeed before the second, because the walker steps over text byte by byte and does not test its
 * characters again. The walker's parsing steps share that offset and one problem text: a step
 * either moves the offset past what it accepted or notes a problem and returns false, which its
 * callers hand up unchanged to Run.
 */
#include "report/xml_check.h"

#include <vector>

#include "model/text_encoding.h"

namespace tessaro {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The gaps between the ranges are deliberate: U+00D7 and U+00F7, the multiplication and division
// signs, lie among letters but cannot start a name.
bool IsNameStart(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0xEFFFF);
}

// Digits, `-` and `.` may continue a name but not start it, so `a1` is a name and `1a` is not.
bool IsNameChar(char32_t c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Testing single bytes is enough: in UTF-8 these four values never occur inside a longer
// character.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Walks a document already known to be valid UTF-8 of allowed characters. Every step returns
// false after noting the problem and where it was found.
class XmlWalker {
public:
    // Keeps only a view, so the text must outlive the walker. The offset is never reset, so a
    // walker is good for one Run.
    explicit XmlWalker(std::string_view s) : s_(s) {}

    std::optional<std::string> Run() {
        // A byte-order mark is skipped but still counted in the reported byte positions.
        if (s_.starts_with("\xEF\xBB\xBF"))
            at_ = 3;
        // The byte after `<?xml` decides: `<?xml-stylesheet` is an ordinary processing instruction
        // and is left to Misc.
        if (s_.substr(at_).starts_with("<?xml") && s_.size() - at_ > 5 &&
            (IsSpace(s_[at_ + 5]) || s_[at_ + 5] == '?')) {
            if (!Declaration())
                return problem_;
        }
        if (!Misc())
            return problem_;
        // Content stops as soon as no element is open, so it has to begin on a start tag; begun on
        // plain text it would accept one byte and report success.
        if (!At("<") || at_ + 1 >= s_.size() || s_[at_ + 1] == '!' || s_[at_ + 1] == '/')
            return Problem("no root element");
        if (!Content())
            return problem_;
        if (!Misc())
            return problem_;
        // Misc stops at the first thing it does not know, so a second root element or stray text
        // shows up here.
        if (at_ != s_.size())
            return Problem("content after the root element");
        return std::nullopt;
    }

private:
    // The position is where the walker stands at the call. Steps that search ahead move only after
    // success, so an unclosed comment is reported at its `<!--`.
    std::optional<std::string> Problem(const char* what) {
        problem_ = std::string(what) + " at byte " + std::to_string(at_);
        return problem_;
    }
    bool Fail(const char* what) {
        Problem(what);
        return false;
    }
    // The offset must not pass the end, or substr throws; exactly at the end it gives an empty
    // view, which matches no markup.
    [[nodiscard]] bool At(std::string_view text) const { return s_.substr(at_).starts_with(text); }
    bool SkipSpace() {
        const std::size_t from = at_;
        while (at_ < s_.size() && IsSpace(s_[at_]))
            ++at_;
        return at_ != from;
    }

    // The length is in bytes, not characters; 0 means no name starts here.
    std::size_t NameLength(std::size_t from) const {
        std::size_t end = from;
        while (end < s_.size()) {
            char32_t c = 0;
            const std::size_t n = DecodeUtf8(s_, end, c);
            if (n == 0 || !(end == from ? IsNameStart(c) : IsNameChar(c)))
                break;
            end += n;
        }
        return end - from;
    }
    bool Name(std::string_view& name) {
        const std::size_t n = NameLength(at_);
        if (n == 0)
            return Fail("a name is missing");
        name = s_.substr(at_, n);
        at_ += n;
        return true;
    }

    bool Declaration() {
        const std::size_t end = s_.find("?>", at_);
        if (end == std::string_view::npos)
            return Fail("the XML declaration is not closed");
        // Cannot underflow: the walker stands on `<?xml`, so the first `?>` is at least five bytes
        // on.
        const std::string_view body = s_.substr(at_ + 5, end - at_ - 5);
        std::size_t first = 0;
        while (first < body.size() && IsSpace(body[first]))
            ++first;
        if (!body.substr(first).starts_with("version"))
            return Fail("the XML declaration names no version");
        at_ = end + 2;
        return true;
    }

    // Space, comments and processing instructions before or after the root element.
    bool Misc() {
        for (;;) {
            SkipSpace();
            if (At("<!--")) {
                if (!Comment())
                    return false;
            } else if (At("<?")) {
                if (!Instruction())
                    return false;
            } else if (At("<!")) {
                // With no document type declaration there can be no declared entities, which is
                // why Reference needs to know only the predefined ones.
                return Fail("a document type declaration is not expected");
            } else {
                return true;
            }
        }
    }

    bool Comment() {
        // The search starts behind the opening, so its own dashes cannot close the comment:
        // `<!-->` is still open. The first `--` found must be the closing one, so `<!-- a -- b
        // -->` fails.
        const std::size_t end = s_.find("--", at_ + 4);
        if (end == std::string_view::npos)
            return Fail("a comment is not closed");
        if (end + 2 >= s_.size() || s_[end + 2] != '>')
            return Fail("a comment holds --");
        at_ = end + 3;
        return true;
    }

    bool Instruction() {
        at_ += 2;
        std::string_view target;
        if (!Name(target))
            return false;
        // Setting bit 0x20 folds ASCII case, so `XML` and `xMl` are refused as targets too.
        if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
            (target[2] | 0x20) == 'l') {
            return Fail("an XML declaration not at the start");
        }
        if (At("?>")) {
            at_ += 2;
            return true;
        }
        if (!SkipSpace())
            return Fail("a processing instruction is malformed");
        const std::size_t end = s_.find("?>", at_);
        if (end == std::string_view::npos)
            return Fail("a processing instruction is not closed");
        at_ = end + 2;
        return true;
    }

    // `&` ... `;`: one of the predefined entities, or a character XML allows.
    bool Reference() {
        ++at_;
        if (At("#")) {
            ++at_;
            // Only a small `x` marks hexadecimal; in `&#X41;` the `X` is taken as a bad digit.
            const bool hex = At("x");
            if (hex)
                ++at_;
            char32_t value = 0;
            std::size_t digits = 0;
            for (; at_ < s_.size() && s_[at_] != ';'; ++at_, ++digits) {
                const char d = s_[at_];
                int v = -1;
                if (d >= '0' && d <= '9')
                    v = d - '0';
                else if (hex && (d | 0x20) >= 'a' && (d | 0x20) <= 'f')
                    v = (d | 0x20) - 'a' + 10;
                if (v < 0)
                    return Fail("a character reference is malformed");
                // For `&#x41;` the value goes 4, then 4 * 16 + 1 = 65, the letter A. Checking the
                // limit after each digit keeps the next multiplication within 32 bits, however
                // many digits follow.
                value = value * (hex ? 16 : 10) + static_cast<char32_t>(v);
                if (value > 0x10FFFF)
                    return Fail("a character reference names no character");
            }
            if (digits == 0 || at_ >= s_.size())
                return Fail("a character reference is malformed");
            if (!IsXmlChar(value))
                return Fail("a character reference names a character XML does not allow");
            ++at_;
            return true;
        }
        std::string_view name;
        if (!Name(name) || !At(";"))
            return Fail("an entity reference is malformed");
        if (name != "lt" && name != "gt" && name != "amp" && name != "quot" && name != "apos")
            return Fail("an entity reference names an undeclared entity");
        ++at_;
        return true;
    }

    bool AttributeValue() {
        if (!At("\"") && !At("'"))
            return Fail("an attribute value is not quoted");
        const char quote = s_[at_++];
        // The other kind of quote may stand inside the value.
        while (at_ < s_.size() && s_[at_] != quote) {
            if (s_[at_] == '<')
                return Fail("an attribute value holds <");
            if (s_[at_] == '&') {
                if (!Reference())
                    return false;
            } else {
                ++at_;
            }
        }
        if (at_ >= s_.size())
            return Fail("an attribute value is not closed");
        ++at_;
        return true;
    }

    // A start tag from its `<`; `empty` tells whether it closed itself.
    bool StartTag(std::string_view& name, bool& empty) {
        ++at_;
        if (!Name(name))
            return false;
        std::vector<std::string_view> attributes;
        for (;;) {
            const bool spaced = SkipSpace();
            if (At("/>")) {
                at_ += 2;
                empty = true;
                return true;
            }
            if (At(">")) {
                ++at_;
                empty = false;
                return true;
            }
            if (at_ >= s_.size())
                return Fail("a start tag is not closed");
            // `<a b="1"c="2">` fails here, while space before `>` or `/>` is optional and was
            // dealt with above.
            if (!spaced)
                return Fail("a start tag is malformed");
            std::string_view attribute;
            if (!Name(attribute))
                return false;
            for (const std::string_view seen : attributes) {
                if (seen == attribute)
                    return Fail("an attribute is given twice");
            }
            attributes.push_back(attribute);
            SkipSpace();
            if (!At("="))
                return Fail("an attribute has no value");
            ++at_;
            SkipSpace();
            if (!AttributeValue())
                return false;
        }
    }

    // The root element and everything in it, its nesting kept on a stack of open names.
    bool Content() {
        // Nesting uses this vector instead of recursion, so deep documents do not use up the call
        // stack. For `<a><b/></a>`, `a` is pushed, `b` never is, and `</a>` empties the stack and
        // ends the loop.
        std::vector<std::string_view> open;
        do {
            if (at_ >= s_.size())
                return Fail("the document ends inside an element");
            if (At("</")) {
                at_ += 2;
                std::string_view name;
                if (!Name(name))
                    return false;
                SkipSpace();
                if (!At(">"))
                    return Fail("an end tag is malformed");
                if (open.empty() || name != open.back())
                    return Fail("an end tag does not match its start tag");
                ++at_;
                open.pop_back();
            } else if (At("<!--")) {
                if (!Comment())
                    return false;
            } else if (At("<![CDATA[")) {
                const std::size_t end = s_.find("]]>", at_ + 9);
                if (end == std::string_view::npos)
                    return Fail("a CDATA section is not closed");
                at_ = end + 3;
            } else if (At("<?")) {
                if (!Instruction())
                    return false;
            } else if (At("<!")) {
                // The order of the branches matters: comments and CDATA sections also start with
                // `<!` and must be tried before this, and a plain `<` after it.
                return Fail("markup XML does not allow here");
            } else if (At("<")) {
                std::string_view name;
                bool empty = false;
                if (!StartTag(name, empty))
                    return false;
                if (!empty)
                    open.push_back(name);
            } else if (At("&")) {
                if (!Reference())
                    return false;
            } else if (At("]]>")) {
                return Fail("text holds ]]>");
            } else {
                // Text advances by bytes; the later bytes of a multi-byte character can never look
                // like `<`, `&` or `]`.
                ++at_;
            }
        } while (!open.empty());
        return true;
    }

    std::string_view s_;
    std::size_t at_ = 0;
    std::string problem_;
};

}  // namespace

std::string XmlSafeUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate counts only with a low one right after it. D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = U+1F600, and the second unit is skipped.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        // A surrogate left alone, such as half of a pair cut by a length limit, is replaced here.
        AppendUtf8(out, IsXmlChar(c) ? c : kReplacement);
    }
    return out;
}

// Empty input passes the character loop and is then refused by the walker for having no root
// element.
std::optional<std::string> CheckXmlDocument(std::string_view xml) {
    for (std::size_t at = 0; at < xml.size();) {
        char32_t c = 0;
        const std::size_t n = DecodeUtf8(xml, at, c);
        // Stopping on 0 also keeps the loop from standing still, since the offset grows by this
        // length.
        if (n == 0)
            return "malformed UTF-8 at byte " + std::to_string(at);
        if (!IsXmlChar(c))
            return "a character XML does not allow at byte " + std::to_string(at);
        at += n;
    }
    return XmlWalker(xml).Run();
}

}  // namespace tessaro
