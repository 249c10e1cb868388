// The texts of a site in UTF-8: what is UTF-8 stays as it is, anything else is read in the
// encoding it was written in, as detected or as named.
#include "report/site/SourceEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace qm::site {
namespace {

// A short module whose comment holds `text`, as a source file holds it.
std::string Module(const std::string& text) {
    return "Attribute VB_Name = \"modInvoice\"\r\n'@desc " + text +
           "\r\n'@param amount\r\nPublic Function Total(amount)\r\nEnd Function\r\n";
}

TEST(SourceEncoding, TellsUtf8FromEverythingElse) {
    struct Case {
        const char* name;
        std::string bytes;
        bool utf8;
    };
    const Case cases[] = {
        {"ASCII", "Public Sub A()\r\n", true},
        {"empty", "", true},
        {"two, three and four bytes", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", true},
        {"the last character there is", "\xf4\x8f\xbf\xbf", true},
        {"a long ASCII run, then a character", std::string(37, 'a') + "\xc3\xa9", true},
        {"Windows-1252 e acute", "caf\xe9", false},
        {"overlong slash", "\xc0\xaf", false},
        {"overlong three bytes", "\xe0\x80\xaf", false},
        {"surrogate", "\xed\xa0\x80", false},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", false},
        {"cut short at the end", "abc\xe2\x82", false},
        {"lone continuation byte", "a\x80z", false},
        {"GBK", "\xbc\xc6\xcb\xe3", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << c.name;
    }
}

TEST(SourceEncoding, ReadsEachEncodingAsDetected) {
    struct Case {
        const char* name;
        std::string text;  // as written in the encoding
        std::string utf8;  // the same text in UTF-8
    };
    const Case cases[] = {
        {"Windows-1252, with its quote and euro sign beyond ISO 8859-1",
         "Le r\xe9sultat est arrondi \xe0 l\x92"
         "euro pr\xe8s : \xab 12,50 \x80 \xbb devient 13 \x80.",
         "Le r\xc3\xa9sultat est arrondi \xc3\xa0 l\xe2\x80\x99"
         "euro pr\xc3\xa8s : \xc2\xab 12,50 \xe2\x82\xac \xc2\xbb devient 13 \xe2\x82\xac."},
        {"GBK",
         "\xbc\xc6\xcb\xe3\xb7\xa2\xc6\xb1\xb5\xc4\xd7\xdc\xbd\xf0\xb6\xee\xa3\xac\xb0\xfc\xc0\xa8"
         "\xcb\xb0\xb7\xd1\xa1\xa3",
         "\xe8\xae\xa1\xe7\xae\x97\xe5\x8f\x91\xe7\xa5\xa8\xe7\x9a\x84\xe6\x80\xbb\xe9\x87\x91\xe9"
         "\xa2\x9d\xef\xbc\x8c\xe5\x8c\x85\xe6\x8b\xac\xe7\xa8\x8e\xe8\xb4\xb9\xe3\x80\x82"},
        {"EUC-KR",
         "\xbc\xdb\xc0\xe5\xc0\xc7 \xc3\xd1\xbe\xd7\xc0\xbb \xb0\xe8\xbb\xea\xc7\xd5\xb4\xcf\xb4"
         "\xd9.",
         "\xec\x86\xa1\xec\x9e\xa5\xec\x9d\x98 \xec\xb4\x9d\xec\x95\xa1\xec\x9d\x84 \xea\xb3\x84"
         "\xec\x82\xb0\xed\x95\xa9\xeb\x8b\x88\xeb\x8b\xa4."},
        // Its second bytes include ASCII letters ("\x8cv", "\x8eZ"), which only a reading of
        // the whole character gets right.
        {"Shift-JIS",
         "\x90\xbf\x8b\x81\x8f\x91\x82\xcc\x8d\x87\x8cv\x8b\xe0\x8az\x82\xf0\x8cv\x8eZ\x82\xb5\x82"
         "\xdc\x82\xb7\x81"
         "B",
         "\xe8\xab\x8b\xe6\xb1\x82\xe6\x9b\xb8\xe3\x81\xae\xe5\x90\x88\xe8\xa8\x88\xe9\x87\x91\xe9"
         "\xa1\x8d\xe3\x82\x92\xe8\xa8\x88\xe7\xae\x97\xe3\x81\x97\xe3\x81\xbe\xe3\x81\x99\xe3\x80"
         "\x82"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = Module(c.text);
        ASSERT_FALSE(IsUtf8(source));
        const DecodedText d = DecodeToUtf8(source, "");
        EXPECT_TRUE(d.decided) << d.encoding;
        EXPECT_EQ(d.replaced, 0u);
        EXPECT_EQ(d.text, Module(c.utf8)) << d.encoding;
    }
}

// The text (ASCII and Latin-1 letters, given in UTF-8) in UTF-16 or UTF-32 of the byte order,
// after `mark`.
std::string Widened(const std::string& utf8, int unit, bool bigEndian, const std::string& mark) {
    std::string out = mark;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto cp = static_cast<unsigned char>(utf8[i]);
        if (cp >= 0xC0) {
            cp = static_cast<unsigned char>(((cp & 0x1F) << 6) |
                                            (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        }
        std::string u(static_cast<std::size_t>(unit), '\0');
        u[bigEndian ? u.size() - 1 : 0] = static_cast<char>(cp);
        out += u;
    }
    return out;
}

TEST(SourceEncoding, ReadsUtf16AndUtf32WithTheirMarkOrWithout) {
    struct Case {
        const char* name;
        int unit;
        bool bigEndian;
        std::string mark;
        std::string encoding;
    };
    const Case cases[] = {
        {"UTF-16LE without a mark", 2, false, "", "UTF-16LE"},
        {"UTF-16BE without a mark", 2, true, "", "UTF-16BE"},
        {"UTF-32LE without a mark", 4, false, "", "UTF-32LE"},
        {"UTF-32BE without a mark", 4, true, "", "UTF-32BE"},
        {"UTF-16LE with its mark", 2, false, "\xff\xfe", "UTF-16LE"},
        {"UTF-16BE with its mark", 2, true, "\xfe\xff", "UTF-16BE"},
        {"UTF-32LE with its mark", 4, false, std::string("\xff\xfe\0\0", 4), "UTF-32LE"},
    };
    const std::string text = Module("Rounds to whole cents, caf\xc3\xa9 prices too.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = Widened(text, c.unit, c.bigEndian, c.mark);
        EXPECT_TRUE(LooksWide(bytes));
        const DecodedText d = DecodeToUtf8(bytes, "");
        EXPECT_TRUE(d.decided);
        EXPECT_EQ(d.encoding, c.encoding);
        EXPECT_EQ(d.text, text);
    }
    // Text with a NUL here and there, and an odd size, is none of them.
    EXPECT_FALSE(LooksWide(std::string("Public Sub A()\0\r\n", 17)));
    EXPECT_FALSE(LooksWide("Le r\xe9sultat"));
    EXPECT_FALSE(LooksWide(Widened(text, 2, false, "") + "x"));
}

TEST(SourceEncoding, UndecidableBytesAreReadAsWindows1252AndSaidSo) {
    // The five bytes that Windows-1252 leaves undefined, and nothing else that is not ASCII.
    const DecodedText d = DecodeToUtf8("'@desc x\x81\x8d\x8f\x90\x9d y\r\n", "");
    EXPECT_FALSE(d.decided);
    EXPECT_EQ(d.encoding, "WINDOWS-1252");
    EXPECT_EQ(d.text, "'@desc x\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d y\r\n");
    // Bytes with a NUL that are no UTF-16 or UTF-32 are no text, whatever else they hold.
    const DecodedText binary =
        DecodeToUtf8(std::string("\0\x01\0\0Standard Jet DB caf\xe9", 24), "");
    EXPECT_FALSE(binary.decided);
}

TEST(SourceEncoding, ANamedEncodingWinsOverTheDetectorAndMarksWhatItCannotRead) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string encoding;
        std::string utf8;
        std::size_t replaced;
    };
    const Case cases[] = {
        // As CP932 reads it: the backslash, which standard Shift-JIS reads as a yen sign.
        {"Shift-JIS of Windows", "C:\\\x90\xbf\x8b\x81\x8f\x91", "CP932",
         "C:\\\xe8\xab\x8b\xe6\xb1\x82\xe6\x9b\xb8", 0},
        {"GBK named, bytes a detector could take for Windows-1252", "\xb7\xa2\xc6\xb1", "GBK",
         "\xe5\x8f\x91\xe7\xa5\xa8", 0},
        {"Windows-1252 named, its undefined bytes kept", "\x81\x80", "windows-1252",
         "\xc2\x81\xe2\x82\xac", 0},
        {"bytes the encoding has no character for",
         "a\xff"
         "b\xfe",
         "UTF-8",
         "a\xef\xbf\xbd"
         "b\xef\xbf\xbd",
         2},
        {"a character cut short at the end", "ab\xb7", "GBK", "ab\xef\xbf\xbd", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedText d = DecodeToUtf8(c.bytes, c.encoding);
        EXPECT_TRUE(d.decided);
        EXPECT_EQ(d.text, c.utf8);
        EXPECT_EQ(d.replaced, c.replaced);
    }
}

TEST(SourceEncoding, FileNamesAreReadInTheEncodingOfTheirTextFirst) {
    struct Case {
        const char* name;
        std::string fileName;
        std::string named;
        std::string hint;  // the encoding the file's text was read in
        std::string utf8;
    };
    const Case cases[] = {
        {"a UTF-8 name beside a GBK text", "\xe5\x8f\x91\xe7\xa5\xa8.bas", "", "GB18030",
         "\xe5\x8f\x91\xe7\xa5\xa8.bas"},
        // Alone, the four bytes of this name read as Windows-1252 to the detector.
        {"a GBK name beside a GBK text", "\xb7\xa2\xc6\xb1\xc4\xa3\xbf\xe9.bas", "", "GB18030",
         "\xe5\x8f\x91\xe7\xa5\xa8\xe6\xa8\xa1\xe5\x9d\x97.bas"},
        {"a Shift-JIS name, the encoding named", "\x90\xbf\x8b\x81\x8f\x91.bas", "CP932", "",
         "\xe8\xab\x8b\xe6\xb1\x82\xe6\x9b\xb8.bas"},
        {"a Windows-1252 name beside an ASCII text", "caf\xe9.bas", "", "UTF-8", "caf\xc3\xa9.bas"},
        {"a name that the text's encoding cannot read", "x\x81.bas", "", "GB18030",
         "x\xc2\x81.bas"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeName(c.fileName, c.named, c.hint), c.utf8) << c.name;
    }
}

TEST(SourceEncoding, KnowsTheEncodingsTheSystemReads) {
    for (const char* name :
         {"GBK", "CP949", "CP932", "EUC-KR", "SHIFT_JIS", "windows-1252", "latin1", "UTF-16LE"}) {
        EXPECT_TRUE(CanDecode(name)) << name;
    }
    for (const char* name : {"", "no-such-encoding"}) {
        EXPECT_FALSE(CanDecode(name)) << name;
    }
}

}  // namespace
}  // namespace qm::site
