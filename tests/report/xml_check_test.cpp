/*
 * Tests two functions that depend on each other: XmlSafeUtf8 turns UTF-16 text into UTF-8 fit for
 * XML, and CheckXmlDocument returns std::nullopt for a document it accepts and a value for one it
 * refuses. The first test feeds the output of one into the other, so both must agree on which
 * characters are allowed. The other two run the checker alone over tables of good and bad
 * documents.
 */
#include "report/xml_check.h"

#include <gtest/gtest.h>

#include <string>

namespace tessaro {
namespace {

TEST(XmlSafeUtf8, KeepsWhatXmlAllowsAndReplacesTheRest) {
    const std::string replaced = "\xEF\xBF\xBD";
    struct {
        const char* what;
        // UTF-16 units, so a case can hold half a surrogate pair. A full pair must become one
        // character: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600, four bytes in
        // UTF-8.
        std::u16string text;
        std::string expected;
    } const cases[] = {
        {"U+FFFE", u"Hall\uFFFEeast", "Hall" + replaced + "east"},
        {"U+FFFF", u"\uFFFF", replaced},
        {"C0 controls", std::u16string(u"\x01\t\n\r\x1F\x7F", 6),
         replaced + "\t\n\r" + replaced + "\x7F"},
        {"NUL", std::u16string(1, u'\0'), replaced},
        {"lone high surrogate", std::u16string{0xD800, u'x'}, replaced + "x"},
        {"lone low surrogate at the end", std::u16string{u'x', 0xDC00}, "x" + replaced},
        {"a pair", std::u16string{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {"text outside ASCII", u"\u00c4\u6771\uFFFD", "\xC3\x84\xE6\x9D\xB1\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XmlSafeUtf8(c.text), c.expected) << c.what;
        // No case contains markup characters, so wrapping the result in an element is enough to
        // make a document.
        EXPECT_EQ(CheckXmlDocument("<t>" + XmlSafeUtf8(c.text) + "</t>"), std::nullopt) << c.what;
    }
}

TEST(CheckXmlDocument, TakesWellFormedDocuments) {
    // Covers forms that are easy to refuse by mistake, such as a CDATA section whose content ends
    // in two brackets of its own, just before the closing mark.
    const char* const documents[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<a/>",
        "<a/>",
        "\xEF\xBB\xBF<?xml version='1.0'?><a></a>\r\n",
        "<!-- head --><?pi data?>\n<x:a xmlns:x=\"urn:x\" b = 'it&apos;s \"q\"' "
        "c=\"&amp;&lt;&#65;&#x10FFFF;\">"
        "text &gt; &quot;&apos; <![CDATA[<&]]]]><b/><c d=\"\"></c ><!-- - --><?p?></x:a><!--t-->\n",
        "<\xC3\xA4\xE6\x9D\xB1 \xC3\xA4=\"1\">\xEF\xBF\xBD</\xC3\xA4\xE6\x9D\xB1>",
    };
    for (const char* doc : documents)
        EXPECT_EQ(CheckXmlDocument(doc), std::nullopt) << doc;
}

TEST(CheckXmlDocument, RefusesWhatAParserRefuses) {
    struct {
        const char* what;
        // A std::string with an explicit length, because the NUL case must keep its zero byte: 3 +
        // 1 + 4 = 8.
        std::string doc;
    } const cases[] = {
        {"empty", ""},
        {"no root", "<?xml version=\"1.0\"?>\n"},
        {"raw U+FFFE", "<t>\xEF\xBF\xBE</t>"},
        {"raw U+FFFF", "<t>\xEF\xBF\xBF</t>"},
        {"raw control", "<t>\x01</t>"},
        {"raw NUL", std::string("<t>\0</t>", 8)},
        {"encoded surrogate", "<t>\xED\xA0\x80</t>"},
        {"overlong form", "<t>\xC0\xBC</t>"},
        {"cut character", "<t>\xC3"},
        {"stray continuation byte", "<t>\x80</t>"},
        {"reference to a control", "<t>&#1;</t>"},
        {"reference to U+FFFE", "<t>&#xFFFE;</t>"},
        {"reference to a surrogate", "<t>&#xD800;</t>"},
        {"reference past U+10FFFF", "<t>&#x110000;</t>"},
        {"huge reference", "<t>&#99999999999999999999;</t>"},
        {"empty reference", "<t>&#;</t>"},
        {"undeclared entity", "<t>&nbsp;</t>"},
        {"bare ampersand", "<t>a & b</t>"},
        {"unended reference", "<t>&amp</t>"},
        {"< in an attribute", "<t a=\"<\"/>"},
        {"unquoted attribute", "<t a=1/>"},
        {"attribute twice", "<t a=\"1\" a=\"2\"/>"},
        {"attributes run together", "<t a=\"1\"b=\"2\"/>"},
        {"attribute without value", "<t a/>"},
        {"mismatched end tag", "<a><b></a></b>"},
        {"unclosed root", "<a><b/>"},
        {"end tag only", "</a>"},
        {"two roots", "<a/><b/>"},
        {"text after the root", "<a/>x"},
        {"]]> in text", "<a>]]></a>"},
        {"-- in a comment", "<a><!-- a -- b --></a>"},
        {"unclosed comment", "<a><!-- </a>"},
        {"unclosed CDATA", "<a><![CDATA[ </a>"},
        {"document type", "<!DOCTYPE a><a/>"},
        {"declaration inside", "<a><?xml version=\"1.0\"?></a>"},
        {"declaration without version", "<?xml encoding=\"UTF-8\"?><a/>"},
        {"element without name", "<a>< b/></a>"},
        {"cut in a start tag", "<a><b c=\"1\""},
    };
    // Any reported problem passes; which one is not compared. The overlong form C0 BC would decode
    // to 0x3C, the < sign, if its length went unchecked. The document type case is legal XML but
    // must be refused here.
    for (const auto& c : cases)
        EXPECT_NE(CheckXmlDocument(c.doc), std::nullopt) << c.what;
}

}  // namespace
}  // namespace tessaro
