#include <algorithm>
#include <cstdio>

#include "app/tollvue_dialog.h"
#include "database/database_texts.h"
#include "database/route_gate_loader.h"

namespace {

constexpr long kMostDatabaseBytes = 64L * 1024 * 1024;

}  // namespace

int CTollvueDialog::LoadRouteGateDatabase() {
    const CString path = databaseFolder + databaseFileName;
    // A folder of that name opens for reading here but not on the original
    // platform; it is no database either way.
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return 0;
    // Binary: the reader does the text mode's translation itself. Only a
    // regular file opens.
    std::FILE* file = OpenAnsiFile(path, "rb");
    if (file == nullptr) return 0;
    // A database holds a few hundred kilobytes; a file far larger is none,
    // and reading it would keep the window from ever showing.
    if (std::fseek(file, 0, SEEK_END) != 0 || std::ftell(file) > kMostDatabaseBytes ||
        std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return 0;
    }

    // Held to the same bound should the file grow while it is read.
    long left = kMostDatabaseBytes;
    TextModeReader reader([file, &left](char* buffer, std::size_t size) {
        const std::size_t got = std::fread(buffer, 1, std::min(size, static_cast<std::size_t>(left)), file);
        left -= static_cast<long>(got);
        return got;
    });
    routeGateEntries.clear();
    // Each box waits for its answer before the next line is read.
    ReadRouteGateEntries(reader, routeGateEntries, [](int lineNumber) {
        AfxMessageBox(DatabaseLineErrorText(lineNumber), MB_OK | MB_ICONERROR);
    });
    std::fclose(file);
    return 1;
}
