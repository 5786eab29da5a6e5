// Writes the program's resources (app/resources.cpp) as a resource script
// for windres, and its icon as an .ico file beside it. A build tool: it
// runs on the build machine, compiled against the program's resource data
// without the code page 932 conversion, so every text is UTF-8 here and
// the script says so (windres misreads code page 932 bytes whose second
// byte is a backslash).
//   resource_script VERSION SCRIPT ICON-FILE
// VERSION is the project's version (1.0.0.1); the resources' own version
// text, which the build fills in from it, must say the same.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/resource.h"
#include "platform/afx/afx.h"

namespace {

// Strings the Windows program has no use for: there is no ledger window
// yet, and the program takes no command line.
constexpr UINT kLeftOut[] = {IDS_LEDGER, AFX_IDS_USAGE, AFX_IDS_USAGE_ENGLISH};

constexpr DWORD kChild = 0x40000000;    // WS_CHILD
constexpr DWORD kVisible = 0x10000000;  // WS_VISIBLE

std::string Quoted(const char* text) {
    std::string out = "\"";
    for (const char* c = text; *c != '\0'; ++c) {
        switch (*c) {
            case '"': out += "\"\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            default: out += *c;
        }
    }
    return out + "\"";
}

std::string Hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

// "1.0.0.1" as the resources write it: "1, 0, 0, 1".
std::string VersionText(const std::string& dotted) {
    std::string text;
    for (char c : dotted) text += c == '.' ? std::string(", ") : std::string(1, c);
    return text;
}

std::string Commas(const std::string& dotted) {
    std::string text;
    for (char c : dotted) text += c == '.' ? ',' : c;
    return text;
}

void WriteDialog(std::ostream& out, const AFX_DLGTEMPLATE& dialog) {
    // A template with an extended style is an extended one, as the
    // program's main window is; the about box is a classic one.
    const bool extended = dialog.exStyle != 0;
    out << dialog.id << (extended ? " DIALOGEX " : " DIALOG ") << dialog.x << ", " << dialog.y << ", " << dialog.cx
        << ", " << dialog.cy << "\n";
    out << "STYLE " << Hex(dialog.style) << "\n";
    if (extended) out << "EXSTYLE " << Hex(dialog.exStyle) << "\n";
    out << "CAPTION " << Quoted(dialog.caption) << "\n";
    out << "FONT " << dialog.pointSize << ", " << Quoted(dialog.fontFace) << (extended ? ", 0, 0, 0x1" : "") << "\n";
    out << "BEGIN\n";
    for (const AFX_DLGITEMTEMPLATE& item : dialog.items) {
        const DWORD style = item.style | kChild | kVisible;
        const std::string text = item.text[0] == '#' ? std::string(item.text + 1) : Quoted(item.text);
        out << "    CONTROL " << text << ", " << item.id << ", " << Quoted(item.windowClass) << ", " << Hex(style)
            << ", " << item.x << ", " << item.y << ", " << item.cx << ", " << item.cy;
        if (item.exStyle != 0) out << ", " << Hex(item.exStyle);
        out << "\n";
    }
    out << "END\n\n";
}

void Put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

int Nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;  // transparent
}

// One 16-colour image: the colour bits bottom row first, then the
// transparency mask, each row padded to 4 bytes.
std::string IconFile(const AFX_ICON_RESOURCE& icon) {
    const int colourRow = ((icon.width * 4 + 31) / 32) * 4;
    const int maskRow = ((icon.width + 31) / 32) * 4;
    std::string image;
    Put32(image, 40);
    Put32(image, static_cast<std::uint32_t>(icon.width));
    Put32(image, static_cast<std::uint32_t>(icon.height * 2));
    Put16(image, 1);
    Put16(image, 4);
    Put32(image, 0);
    Put32(image, static_cast<std::uint32_t>((colourRow + maskRow) * icon.height));
    Put32(image, 0);
    Put32(image, 0);
    Put32(image, 16);
    Put32(image, 0);
    for (COLORREF colour : icon.palette) {
        image += static_cast<char>((colour >> 16) & 0xFF);  // blue, green, red, 0
        image += static_cast<char>((colour >> 8) & 0xFF);
        image += static_cast<char>(colour & 0xFF);
        image += '\0';
    }
    for (int y = icon.height - 1; y >= 0; --y) {
        std::string row(static_cast<std::size_t>(colourRow), '\0');
        for (int x = 0; x < icon.width; ++x) {
            const int index = Nibble(icon.rows[static_cast<std::size_t>(y)][x]);
            const int value = index < 0 ? 0 : index;
            row[static_cast<std::size_t>(x / 2)] |= static_cast<char>(x % 2 == 0 ? value << 4 : value);
        }
        image += row;
    }
    for (int y = icon.height - 1; y >= 0; --y) {
        std::string row(static_cast<std::size_t>(maskRow), '\0');
        for (int x = 0; x < icon.width; ++x) {
            if (Nibble(icon.rows[static_cast<std::size_t>(y)][x]) < 0) {
                row[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
            }
        }
        image += row;
    }
    std::string file;
    Put16(file, 0);
    Put16(file, 1);  // an icon
    Put16(file, 1);  // one image
    file += static_cast<char>(icon.width);
    file += static_cast<char>(icon.height);
    file += static_cast<char>(16);  // colours
    file += '\0';
    Put16(file, 1);  // planes
    Put16(file, 4);  // bits per pixel
    Put32(file, static_cast<std::uint32_t>(image.size()));
    Put32(file, 22);  // the image follows this entry
    return file + image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: resource_script VERSION SCRIPT ICON-FILE\n";
        return 2;
    }
    const std::string version = argv[1];
    const AFX_RESOURCES& resources = AfxProgramResources();
    const AFX_VERSION_RESOURCE& info = *resources.version;
    if (VersionText(version) != info.fileVersion || VersionText(version) != info.productVersion) {
        std::cerr << "resource_script: app/resources.cpp gives the version \"" << info.fileVersion
                  << "\", the project (CMakeLists.txt) " << version << ": make them one\n";
        return 1;
    }
    if (resources.icons.size() != 1) {
        std::cerr << "resource_script: the program has " << resources.icons.size() << " icons, not one\n";
        return 1;
    }

    std::ostringstream out;
    out << "// Written by the build from app/resources.cpp; do not edit.\n";
    out << "#pragma code_page(65001)\n\n";
    const std::string iconFile = argv[3];
    out << resources.icons[0].id << " ICON " << Quoted(iconFile.c_str()) << "\n\n";
    for (const AFX_DLGTEMPLATE& dialog : resources.dialogs) WriteDialog(out, dialog);

    out << "STRINGTABLE\nBEGIN\n";
    for (const AFX_STRING_RESOURCE& string : resources.strings) {
        bool left = false;
        for (UINT id : kLeftOut) left = left || id == string.id;
        if (!left) out << "    " << string.id << ", " << Quoted(string.text) << "\n";
    }
    out << "END\n\n";

    char block[16];
    std::snprintf(block, sizeof block, "%04X%04X", info.language, info.codePage);
    out << "1 VERSIONINFO\n"
        << "FILEVERSION " << Commas(version) << "\n"
        << "PRODUCTVERSION " << Commas(version) << "\n"
        << "FILEOS 0x4\nFILETYPE 0x1\n"
        << "BEGIN\n"
        << "    BLOCK \"StringFileInfo\"\n    BEGIN\n"
        << "        BLOCK \"" << block << "\"\n        BEGIN\n"
        << "            VALUE \"FileVersion\", " << Quoted(info.fileVersion) << "\n"
        << "            VALUE \"InternalName\", " << Quoted(info.internalName) << "\n"
        << "            VALUE \"OriginalFilename\", " << Quoted(info.originalFilename) << "\n"
        << "            VALUE \"ProductName\", " << Quoted(info.productName) << "\n"
        << "            VALUE \"ProductVersion\", " << Quoted(info.productVersion) << "\n"
        << "        END\n    END\n"
        << "    BLOCK \"VarFileInfo\"\n    BEGIN\n"
        << "        VALUE \"Translation\", " << Hex(info.language) << ", " << info.codePage << "\n"
        << "    END\nEND\n";

    std::ofstream script(argv[2], std::ios::binary);
    script << out.str();
    std::ofstream iconOut(iconFile, std::ios::binary);
    iconOut << IconFile(resources.icons[0]);
    if (!script || !iconOut) {
        std::cerr << "resource_script: cannot write " << argv[2] << " or " << iconFile << "\n";
        return 1;
    }
    return 0;
}
