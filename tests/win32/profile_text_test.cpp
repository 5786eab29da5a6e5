// The profile text logic. Japanese names are written as their code page 932
// bytes, as the program passes them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/win32/profile_text.h"

namespace {

// "シ" and "プ": the same lead byte, and trail bytes that are 'V' and 'v'.
const std::string kShi = "\x83\x56";
const std::string kPu = "\x83\x76";
// "‐", whose trail byte is ']'.
const std::string kHyphen = "\x81\x5D";
const std::string kSettingsSection = "\x83\x56\x83\x8A\x83\x41\x83\x8B\x92\xCA\x90\x4D\x90\xDD\x92\xE8";
const std::string kPortKey = "\xBC\xD8\xB1\xD9\xCE\xDF\xB0\xC4\x94\xD4\x8D\x86";

// The default is signed but the result is unsigned, so negative numbers are expected in two's
// complement: -1 as 0xFFFFFFFF and -2 as 0xFFFFFFFE.
struct ReadCase {
    const char* name;
    std::string text;
    std::string section;
    std::string key;
    std::int32_t defaultValue;
    std::uint32_t expected;
};

// Wherever a row reads a value from the text, its default differs from the expected result, so
// falling back by mistake shows up. An empty or blank value gives the default, but text without
// digits gives 0. Blanks are ignored around the names in the file and around those the caller
// passes. The search ends at the first matching section even if the key stands only in a later
// one. The double-byte rows need names compared by whole characters: byte by byte, 0x56 and 0x76
// would match as V and v, and the 0x5D inside a character would close the header early.
const ReadCase kReadCases[] = {
    {"empty text", "", "s", "k", 1, 1},
    {"missing section", "[t]\r\nk=5\r\n", "s", "k", 1, 1},
    {"missing key", "[s]\r\nother=5\r\n", "s", "k", 1, 1},
    {"empty value", "[s]\r\nk=\r\n", "s", "k", 3, 3},
    {"blank value", "[s]\r\nk=   \r\n", "s", "k", 3, 3},
    {"leading zeros", "[s]\r\nk=007\r\n", "s", "k", 1, 7},
    {"stops at a letter", "[s]\r\nk=12abc\r\n", "s", "k", 1, 12},
    {"negative", "[s]\r\nk=-1\r\n", "s", "k", 1, 0xFFFFFFFFu},
    {"plus sign and blanks", "[s]\r\nk=  +5\r\n", "s", "k", 1, 5},
    {"no digits reads as 0", "[s]\r\nk=abc\r\n", "s", "k", 1, 0},
    {"negative default", "", "s", "k", -2, 0xFFFFFFFEu},
    {"LF line ends", "[s]\nk=4\n", "s", "k", 1, 4},
    {"no line end at all", "[s]\nk=4", "s", "k", 1, 4},
    {"ASCII names ignore case", "[SeRiAl]\r\nPORT=3\r\n", "serial", "port", 1, 3},
    {"blanks around names", "  [ s ]  \r\n  k  =  6  \r\n", " s ", "k ", 1, 6},
    {"comment lines are no keys", "[s]\r\n;k=9\r\nk=2\r\n", "s", "k", 1, 2},
    {"keys before any section belong to none", "k=9\r\n[s]\r\n", "s", "k", 1, 1},
    {"first key wins", "[s]\r\nk=1\r\nk=2\r\n", "s", "k", 0, 1},
    {"first section wins", "[s]\r\nx=1\r\n[s]\r\nk=2\r\n", "s", "k", 0, 0},
    {"section ends at the next one", "[s]\r\n[t]\r\nk=8\r\n", "s", "k", 1, 1},
    {"double-byte trail looks like another case", "[" + kPu + "]\r\nk=5\r\n", kShi, "k", 1, 1},
    {"double-byte key compared whole", "[s]\r\n" + kPu + "=5\r\n", "s", kShi, 1, 1},
    {"double-byte and ASCII case together", "[" + kShi + "A]\r\nk=5\r\n", kShi + "a", "k", 1, 5},
    {"trail byte that is a bracket", "[" + kHyphen + "]\r\nk=5\r\n", kHyphen, "k", 1, 5},
    {"the settings file", "[" + kSettingsSection + "]\r\n" + kPortKey + "=3\r\n", kSettingsSection, kPortKey, 1, 3},
    // Whatever editor wrote the file.
    {"CR line ends", "[s]\rother=1\rk=4\r", "s", "k", 1, 4},
    {"CR line ends, no last one", "[t]\rk=9\r[s]\rk=4", "s", "k", 1, 4},
    {"mixed line ends", "[s]\r\na=1\rk=3\nz=2", "s", "k", 1, 3},
    {"byte-order mark before the section", "\xEF\xBB\xBF[s]\r\nk=4\r\n", "s", "k", 1, 4},
    {"byte-order mark and CR line ends", "\xEF\xBB\xBF[s]\rk=4\r", "s", "k", 1, 4},
};

// CR, LF and CR LF each end a line, even when mixed in one text: in "[s]\r\na=1\rk=3\nz=2" the key
// k is on the third line and reads as 3.
TEST(ProfileText, ReadsAnIntegerOrTheDefault) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(win32::ReadProfileInt(c.text, c.section, c.key, c.defaultValue), c.expected);
    }
}

// text and expected are the whole file before and after, so a change to any other byte fails the
// row.
struct WriteCase {
    const char* name;
    std::string text;
    std::string section;
    std::string key;
    // Stored as given and not required to be a number; two rows write the letter v.
    std::string value;
    std::string expected;
};

// A replaced value keeps the blanks before it and loses those after it: "k =  1  " becomes "k =
// 7". A new key goes directly after the section's last key, ahead of any blank line, and a missing
// section goes at the end of the text. New lines end in CR LF whatever the rest uses. If the line
// before has no end, or only a CR, it is brought to CR LF first: "b=2" is followed by CR LF and
// then "c=3". A lone byte-order mark counts as such an unfinished line, so the new header starts
// on the line after it.
const WriteCase kWriteCases[] = {
    {"new file", "", "s", "k", "1", "[s]\r\nk=1\r\n"},
    {"replaces the value only", "; head\r\n[S]\r\nKey=1\r\nother=2\r\n", "s", "key", "5",
     "; head\r\n[S]\r\nKey=5\r\nother=2\r\n"},
    {"keeps LF line ends", "[s]\nk=1\nz=2\n", "s", "k", "9", "[s]\nk=9\nz=2\n"},
    {"keeps the blanks before the value", "[s]\r\nk =  1  \r\n", "s", "k", "7", "[s]\r\nk =  7\r\n"},
    {"same value gives the same text", "[s]\r\nk=1\r\n", "s", "k", "1", "[s]\r\nk=1\r\n"},
    {"replaces in a last line without end", "[s]\nk=1", "s", "k", "2", "[s]\nk=2"},
    {"inserts after the section's last key", "[s]\r\na=1\r\n\r\n[t]\r\nb=2\r\n", "s", "c", "3",
     "[s]\r\na=1\r\nc=3\r\n\r\n[t]\r\nb=2\r\n"},
    {"inserts after a header without keys", "[s]\r\n[t]\r\n", "s", "k", "1", "[s]\r\nk=1\r\n[t]\r\n"},
    {"inserts after a last line without end", "[t]\r\nb=2", "t", "c", "3", "[t]\r\nb=2\r\nc=3\r\n"},
    {"appends a missing section", "[t]\nb=2\n", "s", "k", "v", "[t]\nb=2\n[s]\r\nk=v\r\n"},
    {"appends after a last line without end", "[t]\r\nb=2", "s", "k", "v", "[t]\r\nb=2\r\n[s]\r\nk=v\r\n"},
    // The CR stays a line end: b keeps its empty value.
    {"inserts after a last line ending in CR", "[t]\r\nb=\r", "t", "c", "3", "[t]\r\nb=\r\nc=3\r\n"},
    {"appends after a last line ending in CR", "[t]\r\nb=\r", "s", "k", "v", "[t]\r\nb=\r\n[s]\r\nk=v\r\n"},
    {"keeps bytes it does not understand", "\xEF\xBB\xBFjunk\r\n[s]\r\n\x81\x40=x\r\n", "s", "k", "1",
     "\xEF\xBB\xBFjunk\r\n[s]\r\n\x81\x40=x\r\nk=1\r\n"},
    {"another double-byte section is not this one", "[" + kPu + "]\r\nk=1\r\n", kShi, "k", "2",
     "[" + kPu + "]\r\nk=1\r\n[" + kShi + "]\r\nk=2\r\n"},
    {"the settings file", "", kSettingsSection, kPortKey, "1", "[" + kSettingsSection + "]\r\n" + kPortKey + "=1\r\n"},
    // The user's value is the one replaced: never a second one after it.
    {"same value in CR text", "[s]\rk=4\r", "s", "k", "4", "[s]\rk=4\r"},
    {"replaces in CR text", "[s]\ra=1\rk=4\rz=2\r", "s", "k", "5", "[s]\ra=1\rk=5\rz=2\r"},
    {"inserts into a CR section", "[s]\ra=1\r[t]\r", "s", "k", "5", "[s]\ra=1\r\nk=5\r\n[t]\r"},
    {"same value after a byte-order mark", "\xEF\xBB\xBF[s]\r\nk=4\r\n", "s", "k", "4",
     "\xEF\xBB\xBF[s]\r\nk=4\r\n"},
    {"inserts after a byte-order mark", "\xEF\xBB\xBF[s]\r\na=1\r\n", "s", "k", "2",
     "\xEF\xBB\xBF[s]\r\na=1\r\nk=2\r\n"},
    {"only a byte-order mark", "\xEF\xBB\xBF", "s", "k", "1", "\xEF\xBB\xBF\r\n[s]\r\nk=1\r\n"},
};

// Besides the exact text, each result is read back and compared with the same value read from a
// minimal one-key text. That avoids a number per row and also works for v, which reads as 0 on
// both sides. The default of -7 is a value no row writes, so a key lost in writing would be
// noticed.
TEST(ProfileText, WriteChangesOnlyWhatItMust) {
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(c.name);
        const std::string written = win32::WriteProfileString(c.text, c.section, c.key, c.value);
        // Checked separately from the read-back, which would not notice a lost comment, a changed
        // line end or a second copy of the key further down.
        EXPECT_EQ(written, c.expected);
        // Read back, the key holds the value written.
        EXPECT_EQ(win32::ReadProfileInt(written, c.section, c.key, -7),
                  win32::ReadProfileInt("[x]\r\nk=" + c.value, "x", "k", -7));
    }
}

}  // namespace
