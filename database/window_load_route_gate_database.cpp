// The window's LoadRouteGateDatabase member; the logic is in database/route_gate_loader.cpp.
#include <cstdio>

#include "app/tollvue_dialog.h"
#include "database/database_texts.h"
#include "database/route_gate_loader.h"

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
    // Each box waits for its answer before the next line is read. A file
    // far larger than a database is none, and reading it would keep the
    // window from ever showing.
    const bool read = ReadRouteGateFile(file, routeGateEntries, [](int lineNumber) {
        AfxMessageBox(DatabaseLineErrorText(lineNumber), MB_OK | MB_ICONERROR);
    });
    std::fclose(file);
    return read ? 1 : 0;
}
