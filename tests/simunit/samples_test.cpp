#include <gtest/gtest.h>
#include <iconv.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "simunit/card.h"
#include "simunit/sample_card.h"

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// UTF-8 text as code page 932 bytes; empty if a character has no CP932 form.
std::string ToCp932(const std::string& utf8) {
    iconv_t convert = iconv_open("CP932", "UTF-8");
    if (convert == reinterpret_cast<iconv_t>(-1)) return {};
    std::string in = utf8;
    std::string out(in.size() * 2 + 16, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(convert, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(convert);
    if (done == static_cast<std::size_t>(-1) || inLeft != 0) return {};
    out.resize(out.size() - outLeft);
    return out;
}

long DayNumber(const simunit::CardRecord& r) {
    return r.year * 372L + (r.month - 1) * 31L + r.day;  // ordering only, and spans under a month
}

TEST(Samples, CardIsAPlausibleFewWeeks) {
    const auto result = simunit::LoadCardFile(TOLLVUE_SAMPLES_DIR "/card.txt");
    ASSERT_TRUE(result.ok) << result.error;
    const auto& records = result.card.records;
    EXPECT_TRUE(result.card.inserted);
    EXPECT_GE(records.size(), 10u);
    EXPECT_LE(records.size(), 14u);

    std::set<unsigned> routes;
    int entryIsExit = 0;
    for (const simunit::CardRecord& r : records) {
        routes.insert(r.entryRoute);
        routes.insert(r.exitRoute);
        if (r.entryRoute == r.exitRoute && r.entryGate == r.exitGate) ++entryIsExit;
    }
    EXPECT_EQ(entryIsExit, 1);
    EXPECT_GE(routes.size(), 4u);
    const long span = DayNumber(records.back()) - DayNumber(records.front());
    EXPECT_GE(span, 14);
    EXPECT_LE(span, 45);

    // What the tool plays without --card is this very file.
    EXPECT_EQ(ReadBytes(TOLLVUE_SAMPLES_DIR "/card.txt"), simunit::kSampleCard);
}

TEST(Samples, DatabaseIsTheCodePage932FormOfItsSource) {
    const std::string source = ReadBytes(TOLLVUE_SAMPLES_DIR "/etcdatabase.utf8.csv");
    ASSERT_FALSE(source.empty());
    std::string crlf;
    for (char c : source) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    const std::string expected = ToCp932(crlf);
    ASSERT_FALSE(expected.empty()) << "the source has a character without a CP932 form";
    EXPECT_EQ(ReadBytes(TOLLVUE_SAMPLES_DIR "/etcdatabase.csv"), expected)
        << "run samples/make-database.sh after editing the source";

    const std::string firstLine = expected.substr(0, expected.find('\n'));
    EXPECT_NE(firstLine.find(ToCp932("サンプル")), std::string::npos)
        << "the first line marks the file as a sample";
}

}  // namespace
