#include "platform/codepage/cp932.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

std::string Utf8(const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); }

struct Pair {
    const char* name;
    std::string cp932;
    std::string utf8;
};

// Both directions, byte for byte. The program's own literals are compiled
// to code page 932; the first row pins that too.
TEST(CodePage, ConvertsBothWaysExactly) {
    const Pair pairs[] = {
        {"kanji literal", "日付", Utf8(u8"日付")},
        {"raw kanji", "\x93\xFA\x95\x74", Utf8(u8"日付")},
        {"half-width katakana, one byte each", "\xBC\xD8\xB1\xD9", Utf8(u8"ｼﾘｱﾙ")},
        {"trail byte 0x5C is not a backslash", "\x83\x5C", Utf8(u8"ソ")},
        {"backslash and tilde stay ASCII", "\\~", "\\~"},
        {"NEC row 13", "\x87\x40", Utf8(u8"①")},
        {"mixed", "COM1\x82\xC5\x82\xB7", Utf8(u8"COM1です")},
        {"empty", "", ""},
    };
    for (const Pair& pair : pairs) {
        EXPECT_EQ(cp932::ToUtf8(pair.cp932), pair.utf8) << pair.name;
        EXPECT_EQ(cp932::FromUtf8Lossy(pair.utf8), pair.cp932) << pair.name;
    }
    EXPECT_EQ(std::string("日付"), "\x93\xFA\x95\x74");

    // Code page 932 has two codes for some characters; back from Unicode
    // the IBM one is used, as the original system does.
    EXPECT_EQ(cp932::ToUtf8("\xED\x40"), Utf8(u8"纊"));
    EXPECT_EQ(cp932::FromUtf8Lossy(Utf8(u8"纊")), "\xFA\x5C");
}

// Bad input never fails the whole text: each bad byte or character is
// replaced and the rest goes on.
TEST(CodePage, ReplacesWhatDoesNotConvert) {
    const std::string replacement = Utf8(u8"\uFFFD");
    const Pair lossy[] = {
        {"lone lead byte at the end", "A\x81", "A" + replacement},
        {"byte that starts nothing",
         "\xFF"
         "B",
         replacement + "B"},
        {"lead byte with a bad trail",
         "\x81\x20"
         "C",
         replacement + " C"},
    };
    for (const Pair& pair : lossy) EXPECT_EQ(cp932::ToUtf8(pair.cp932), pair.utf8) << pair.name;

    // Characters that code page 932 lacks: the euro sign, an emoji.
    EXPECT_EQ(cp932::FromUtf8Lossy("a\xE2\x82\xAC"
                                   "b"),
              "a?b");
    EXPECT_EQ(cp932::FromUtf8Lossy("\xF0\x9F\x98\x80"), "?");
    EXPECT_EQ(cp932::FromUtf8Lossy("x\xC3"), "x?");  // cut-off sequence
    EXPECT_EQ(cp932::FromUtf8Lossy("\x80y"), "?y");  // stray continuation byte

    // Every byte value, alone and after a lead byte, converts to something.
    for (int first = 0; first < 256; ++first) {
        const std::string one(1, static_cast<char>(first));
        EXPECT_FALSE(first != 0 && cp932::ToUtf8(one).empty()) << first;
        for (int second = 0; second < 256; second += 17) {
            const std::string two{static_cast<char>(first), static_cast<char>(second)};
            cp932::FromUtf8Lossy(cp932::ToUtf8(two));
        }
    }
}

// Where a text must be exact (a path, an expected text), the strict forms
// fail rather than replace.
TEST(CodePage, StrictFormsRefuseWhatDoesNotConvert) {
    std::string out;
    EXPECT_TRUE(cp932::Available());
    EXPECT_TRUE(cp932::ToUtf8("\x93\xFA\x95\x74", out));
    EXPECT_EQ(out, Utf8(u8"日付"));
    EXPECT_TRUE(cp932::FromUtf8(Utf8(u8"ｼﾘｱﾙ"), out));
    EXPECT_EQ(out, "\xBC\xD8\xB1\xD9");
    const char* notCp932[] = {"A\x81", "\xFF", "\x81\x20"};
    for (const char* text : notCp932) EXPECT_FALSE(cp932::ToUtf8(text, out)) << text;
    const char* notInCodePage[] = {"\xF0\x9F\x98\x80", "a\xE2\x82\xAC", "x\xC3"};
    for (const char* text : notInCodePage) EXPECT_FALSE(cp932::FromUtf8(text, out)) << text;
    // A refused text leaves nothing behind for the next one.
    EXPECT_TRUE(cp932::ToUtf8("\x93\xFA", out));
    EXPECT_EQ(out, Utf8(u8"日"));
    EXPECT_TRUE(cp932::FromUtf8(Utf8(u8"日"), out));
    EXPECT_EQ(out, "\x93\xFA");
}

// The window, the ledger's writer and the signal thread convert at once.
TEST(CodePage, ThreadsConvertAtOnce) {
    const std::string names[] = {"\x93\xFA\x95\x74", "\xBC\xD8\xB1\xD9", "COM1\x82\xC5\x82\xB7", "\x87\x40"};
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                const std::string& name = names[static_cast<std::size_t>((t + i) % 4)];
                if (cp932::FromUtf8Lossy(cp932::ToUtf8(name)) != name) ++wrong[static_cast<std::size_t>(t)];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// Long texts cross the converter's internal buffer without losing a byte.
TEST(CodePage, LongTextSurvivesTheRoundTrip) {
    std::string text;
    for (int i = 0; i < 500; ++i) text += "料金所ﾃｽﾄ,";
    EXPECT_EQ(cp932::FromUtf8Lossy(cp932::ToUtf8(text)), text);
}

}  // namespace
