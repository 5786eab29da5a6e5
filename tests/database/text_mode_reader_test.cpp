#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "database/text_mode_reader.h"

namespace {

std::vector<std::string> Pieces(TextModeReader reader) {
    std::vector<std::string> pieces;
    std::string piece;
    while (reader.ReadPiece(piece)) pieces.push_back(piece);
    return pieces;
}

// Hands out one byte per call, so that every CR LF pair and every piece
// crosses a refill of the reader's buffer.
TextModeReader ByteByByte(const std::string& bytes) {
    return TextModeReader([&bytes, offset = std::size_t{0}](char* buffer, std::size_t size) mutable {
        if (offset == bytes.size() || size == 0) return std::size_t{0};
        buffer[0] = bytes[offset++];
        return std::size_t{1};
    });
}

struct ReaderCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> pieces;
};

const std::string k1021(1021, 'x');
const std::string k1022(1022, 'y');

const ReaderCase kReaderCases[] = {
    {"Empty", "", {}},
    {"CrLfBecomesLf", "a\r\nb\r\n", {"a\n", "b\n"}},
    {"LoneCrStays", "a\rb\n\r", {"a\rb\n", "\r"}},
    {"CrCrLfKeepsOneCr", "a\r\r\nb", {"a\r\n", "b"}},
    {"LfCrIsNoPair", "a\n\rb", {"a\n", "\rb"}},
    {"EmptyLinesArePieces", "\n\r\n\n", {"\n", "\n", "\n"}},
    {"LastLineWithoutLineFeed", "a\nb", {"a\n", "b"}},
    {"CtrlZEndsTheText", "a\r\nb\x1a" "c\r\n", {"a\n", "b"}},
    {"CtrlZAfterCr", "a\r\x1a\n", {"a\r"}},
    {"CtrlZFirst", "\x1a" "a\n", {}},
    // Code page 932 bytes pass unchanged; no trail byte is 0x1A.
    {"DoubleByteTextUnchanged", "\x93\x8c\x8b\x9e\x81\x40\r\n", {"\x93\x8c\x8b\x9e\x81\x40\n"}},
    {"ZeroBytePassesThrough", std::string("a\0b\n", 4), {std::string("a\0b\n", 4)}},
    // 1021 characters and the line feed fill the buffer exactly.
    {"LongestWholeLine", k1021 + "\r\n", {k1021 + "\n"}},
    // One more and the line feed comes as an empty line of its own.
    {"LineFeedSpillsOver", k1022 + "\r\n" + "z\n", {k1022, "\n", "z\n"}},
    {"LongLineInThreePieces", k1022 + k1022 + "abc\n", {k1022, k1022, "abc\n"}},
    {"CrAtPieceEnd", k1021 + "\r" + "q\n", {k1021 + "\r", "q\n"}},
};

std::string ReaderCaseName(const testing::TestParamInfo<ReaderCase>& param) { return param.param.name; }

class TextModeReaderTest : public testing::TestWithParam<ReaderCase> {};

TEST_P(TextModeReaderTest, PiecesFromWholeBuffer) {
    EXPECT_EQ(Pieces(TextModeReader::FromBytes(GetParam().bytes)), GetParam().pieces);
}

TEST_P(TextModeReaderTest, PiecesFromSingleBytes) {
    EXPECT_EQ(Pieces(ByteByByte(GetParam().bytes)), GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextModeReaderTest, testing::ValuesIn(kReaderCases), ReaderCaseName);

// A CR LF pair that falls on the boundary of two of the source's reads.
TEST(TextModeReader, CrLfAcrossSourceReads) {
    std::string bytes(4095, 'a');
    bytes += "\r\nb\r\n";
    const auto pieces = Pieces(TextModeReader::FromBytes(bytes));
    std::string joined;
    for (const auto& piece : pieces) joined += piece;
    EXPECT_EQ(joined, std::string(4095, 'a') + "\nb\n");
    EXPECT_EQ(joined.find('\r'), std::string::npos);
}

TEST(TextModeReader, NoSourceIsAnEmptyFile) {
    TextModeReader reader(nullptr);
    std::string piece = "left over";
    EXPECT_FALSE(reader.ReadPiece(piece));
    EXPECT_TRUE(piece.empty());
}

}  // namespace
