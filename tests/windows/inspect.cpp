// tollvue-inspect: looks at the running program's windows from outside, as
// the Wine tests need: the main window's controls, the list's rows, the
// boxes it shows, and the resources in its program file. It also clicks
// and answers as a user would. One command a run; results on standard
// output in UTF-8, one line each.
//   tollvue-inspect wait SECONDS          the main window is up
//   tollvue-inspect controls              the main window and its controls
//   tollvue-inspect rows                  the list's columns and rows
//   tollvue-inspect text ID               a control's text
//   tollvue-inspect boxes                 the program's other windows (boxes, dialogs)
//   tollvue-inspect press ID              answers the topmost box with button ID
//   tollvue-inspect click ID              clicks a button of the main window
//   tollvue-inspect command N             sends the main window system command N
//   tollvue-inspect save PATH             types PATH into the open Save-As dialog and saves
//   tollvue-inspect close                 the close box
//   tollvue-inspect resources EXE         string 101, icon 128 and the version texts
// Exit status: 0 done, 1 not found or failed, 2 a wrong command line.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring Wide(const char* utf8) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), L'\0');
    if (size > 1) MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out.data(), size);
    return out;
}

// Newlines and tabs as \n and \t, so that a text stays on its line.
std::string Flat(const std::wstring& text) {
    std::string out;
    for (char c : Utf8(text)) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    return out;
}

void Line(const std::string& text) {
    const std::string line = text + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

std::wstring WindowText(HWND window) {
    wchar_t text[4096] = {};
    GetWindowTextW(window, text, 4096);
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

struct Found {
    HWND main = nullptr;
    std::vector<HWND> others;  // the same process's other visible top-level windows
};

BOOL CALLBACK FindMain(HWND window, LPARAM data) {
    auto* found = reinterpret_cast<Found*>(data);
    if (found->main == nullptr && ClassOf(window) == L"#32770" && WindowText(window) == L"Tollvue" &&
        GetDlgItem(window, 1003) != nullptr) {
        found->main = window;
    }
    return TRUE;
}

BOOL CALLBACK FindOthers(HWND window, LPARAM data) {
    auto* found = reinterpret_cast<Found*>(data);
    DWORD mainProcess = 0;
    DWORD process = 0;
    GetWindowThreadProcessId(found->main, &mainProcess);
    GetWindowThreadProcessId(window, &process);
    // Without a main window, any box: the launcher's comes before the program.
    if (window != found->main && (found->main == nullptr || process == mainProcess) && IsWindowVisible(window) &&
        ClassOf(window) == L"#32770") {
        found->others.push_back(window);
    }
    return TRUE;
}

Found Look() {
    Found found;
    EnumWindows(FindMain, reinterpret_cast<LPARAM>(&found));
    EnumWindows(FindOthers, reinterpret_cast<LPARAM>(&found));
    return found;
}

HWND MainOrFail() {
    const HWND main = Look().main;
    if (main == nullptr) Line("error no main window");
    return main;
}

std::string Hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
    return text;
}

std::string Rect(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// The dialog base units of a dialog in the program's font, measured on a
// dialog of our own, so that the expected pixels come from the same font
// matching the program's dialog went through.
bool BaseUnits(LONG& x, LONG& y) {
    std::vector<WORD> dialog(64, 0);
    auto* header = reinterpret_cast<DLGTEMPLATE*>(dialog.data());
    header->style = WS_POPUP | DS_SETFONT;
    std::size_t at = sizeof(DLGTEMPLATE) / sizeof(WORD);
    dialog[at++] = 0;  // no menu
    dialog[at++] = 0;  // the dialog class
    dialog[at++] = 0;  // no caption
    dialog[at++] = 9;  // point size
    for (wchar_t c : std::wstring(L"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF")) dialog[at++] = c;
    dialog[at++] = 0;
    HWND window = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), header, nullptr, nullptr, 0);
    if (window == nullptr) return false;
    RECT units{0, 0, 4, 8};
    MapDialogRect(window, &units);
    DestroyWindow(window);
    x = units.right;
    y = units.bottom;
    return true;
}

int Controls() {
    const HWND main = MainOrFail();
    if (main == nullptr) return 1;
    LONG baseX = 0;
    LONG baseY = 0;
    if (!BaseUnits(baseX, baseY)) {
        Line("error no base units");
        return 1;
    }
    RECT window{};
    GetWindowRect(main, &window);
    RECT client{};
    GetClientRect(main, &client);
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    Line("units " + std::to_string(baseX) + " " + std::to_string(baseY));
    Line("dialog style=" + Hex(static_cast<DWORD>(GetWindowLongW(main, GWL_STYLE))) +
         " exstyle=" + Hex(static_cast<DWORD>(GetWindowLongW(main, GWL_EXSTYLE))) + " client=" + Rect(client) +
         " window=" + Rect(window) + " area=" + Rect(area) + " text=" + Flat(WindowText(main)));
    for (HWND child = GetWindow(main, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&r), 2);
        Line("control id=" + std::to_string(static_cast<short>(GetDlgCtrlID(child))) + " class=" + Utf8(ClassOf(child)) +
             " style=" + Hex(static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE))) +
             " exstyle=" + Hex(static_cast<DWORD>(GetWindowLongW(child, GWL_EXSTYLE))) + " rect=" + Rect(r) +
             " enabled=" + (IsWindowEnabled(child) ? "1" : "0") + " text=" + Flat(WindowText(child)));
    }
    return 0;
}

// The list view's texts live in the program's memory: ask through a
// buffer in its address space.
class Remote {
public:
    explicit Remote(HWND window) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        m_process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
        if (m_process != nullptr) m_memory = VirtualAllocEx(m_process, nullptr, kSize, MEM_COMMIT, PAGE_READWRITE);
    }
    ~Remote() {
        if (m_memory != nullptr) VirtualFreeEx(m_process, m_memory, 0, MEM_RELEASE);
        if (m_process != nullptr) CloseHandle(m_process);
    }
    bool ok() const { return m_memory != nullptr; }
    char* at(std::size_t offset) const { return static_cast<char*>(m_memory) + offset; }
    bool Write(std::size_t offset, const void* data, std::size_t size) {
        return WriteProcessMemory(m_process, at(offset), data, size, nullptr) != FALSE;
    }
    bool Read(std::size_t offset, void* data, std::size_t size) {
        return ReadProcessMemory(m_process, at(offset), data, size, nullptr) != FALSE;
    }
    static constexpr std::size_t kSize = 16384;

private:
    HANDLE m_process = nullptr;
    void* m_memory = nullptr;
};

int Rows() {
    const HWND main = MainOrFail();
    if (main == nullptr) return 1;
    HWND list = GetDlgItem(main, 1003);
    Remote remote(list);
    if (!remote.ok()) {
        Line("error no access to the program's memory");
        return 1;
    }
    constexpr std::size_t kText = 1024;
    const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    Line("extended " + Hex(static_cast<DWORD>(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0))));
    for (int column = 0; column < columns; ++column) {
        LVCOLUMNW info{};
        info.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        info.pszText = reinterpret_cast<LPWSTR>(remote.at(kText));
        info.cchTextMax = 256;
        remote.Write(0, &info, sizeof info);
        SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(remote.at(0)));
        remote.Read(0, &info, sizeof info);
        wchar_t text[256] = {};
        remote.Read(kText, text, sizeof text - sizeof(wchar_t));
        Line("column " + std::to_string(column) + " width=" + std::to_string(info.cx) +
             " format=" + std::to_string(info.fmt) + " text=" + Flat(text));
    }
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        std::string line = "row";
        for (int column = 0; column < columns; ++column) {
            LVITEMW item{};
            item.iSubItem = column;
            item.pszText = reinterpret_cast<LPWSTR>(remote.at(kText));
            item.cchTextMax = 256;
            remote.Write(0, &item, sizeof item);
            SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.at(0)));
            wchar_t text[256] = {};
            remote.Read(kText, text, sizeof text - sizeof(wchar_t));
            // Appended in place: GCC 12 at -O3 takes "text" + string for an overlapping copy.
            line += '\t';
            line += Flat(text);
        }
        Line(line);
    }
    return 0;
}

int Boxes() {
    const Found found = Look();
    for (HWND box : found.others) {
        std::string buttons;
        for (int id : {IDOK, IDCANCEL, IDYES, IDNO}) {
            if (GetDlgItem(box, id) == nullptr) continue;
            if (!buttons.empty()) buttons += ',';
            buttons += std::to_string(id);
        }
        wchar_t text[4096] = {};
        GetDlgItemTextW(box, 0xFFFF, text, 4096);
        const bool icon = GetDlgItem(box, 0x0440) != nullptr || GetDlgItem(box, 0x0014) != nullptr;
        Line("box caption=" + Flat(WindowText(box)) + " buttons=" + buttons + " owner=" +
             (GetWindow(box, GW_OWNER) == found.main ? "main" : "other") + " icon=" + (icon ? "1" : "0") +
             " text=" + Flat(text));
    }
    return 0;
}

int Press(int id) {
    const Found found = Look();
    if (found.others.empty()) {
        Line("error no box");
        return 1;
    }
    // EnumWindows goes from the top of the z-order down.
    PostMessageW(found.others.front(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(found.others.front(), id)));
    return 0;
}

int Save(const char* path) {
    for (int tries = 0; tries < 100; ++tries) {
        const Found found = Look();
        for (HWND dialog : found.others) {
            // The Save-As dialog's file name box (cmb13, or edt1 in the old style).
            HWND name = GetDlgItem(dialog, 0x047C);
            if (name == nullptr) name = GetDlgItem(dialog, 0x0480);
            if (name == nullptr) continue;
            const std::wstring wide = Wide(path);
            SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
            return 0;
        }
        Sleep(100);
    }
    Line("error no Save-As dialog");
    return 1;
}

int Resources(const char* program) {
    const std::wstring path = Wide(program);
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) {
        Line("error cannot load " + std::string(program));
        return 1;
    }
    const wchar_t* text = nullptr;
    const int length = LoadStringW(module, 101, reinterpret_cast<LPWSTR>(&text), 0);
    Line("string 101 " + Flat(std::wstring(text != nullptr ? text : L"", static_cast<std::size_t>(length))));
    const int ledger = LoadStringW(module, 103, reinterpret_cast<LPWSTR>(&text), 0);
    Line("string 103 " + std::string(ledger > 0 ? "present" : "absent"));
    HRSRC icon = FindResourceW(module, MAKEINTRESOURCEW(128), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    if (icon != nullptr) {
        const auto* group = static_cast<const BYTE*>(LockResource(LoadResource(module, icon)));
        // GRPICONDIR: reserved, type, count; then 14-byte entries.
        const WORD count = *reinterpret_cast<const WORD*>(group + 4);
        for (WORD i = 0; i < count; ++i) {
            const BYTE* entry = group + 6 + 14 * i;
            Line("icon 128 " + std::to_string(entry[0]) + "x" + std::to_string(entry[1]) + " colours=" +
                 std::to_string(entry[2]) + " bits=" + std::to_string(*reinterpret_cast<const WORD*>(entry + 6)));
        }
    } else {
        Line("icon 128 absent");
    }
    FreeLibrary(module);

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    std::vector<BYTE> info(size);
    if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, info.data())) {
        Line("version absent");
        return 0;
    }
    struct Translation {
        WORD language;
        WORD codePage;
    }* translation = nullptr;
    UINT translationSize = 0;
    VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &translationSize);
    if (translation != nullptr) {
        Line("version translation " + Hex(translation->language) + " " + std::to_string(translation->codePage));
    }
    for (const wchar_t* key : {L"FileVersion", L"ProductVersion", L"InternalName", L"OriginalFilename", L"ProductName"}) {
        wchar_t query[128];
        std::swprintf(query, 128, L"\\StringFileInfo\\041104B0\\%ls", key);
        wchar_t* value = nullptr;
        UINT valueSize = 0;
        const bool found = VerQueryValueW(info.data(), query, reinterpret_cast<void**>(&value), &valueSize) && value;
        Line("version " + Utf8(key) + " " + (found ? Flat(value) : std::string("absent")));
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    if (VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) && fixed != nullptr) {
        Line("version fixed " + std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
             std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." + std::to_string(HIWORD(fixed->dwFileVersionLS)) +
             "." + std::to_string(LOWORD(fixed->dwFileVersionLS)));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string command = argv[1];
    if (command == "wait" && argc == 3) {
        const int tenths = std::atoi(argv[2]) * 10;
        for (int i = 0; i < tenths; ++i) {
            const Found found = Look();
            if (found.main != nullptr && IsWindowVisible(found.main)) return 0;
            Sleep(100);
        }
        Line("error no main window");
        return 1;
    }
    if (command == "controls") return Controls();
    if (command == "rows") return Rows();
    if (command == "boxes") return Boxes();
    if (command == "press" && argc == 3) return Press(std::atoi(argv[2]));
    if (command == "save" && argc == 3) return Save(argv[2]);
    if (command == "resources" && argc == 3) return Resources(argv[2]);
    const HWND main = command == "text" || command == "click" || command == "command" || command == "close"
                          ? MainOrFail()
                          : nullptr;
    if (main == nullptr) return command == "text" || command == "click" || command == "command" || command == "close" ? 1 : 2;
    if (command == "text" && argc == 3) {
        Line(Flat(WindowText(GetDlgItem(main, std::atoi(argv[2])))));
        return 0;
    }
    if (command == "click" && argc == 3) {
        const int id = std::atoi(argv[2]);
        PostMessageW(main, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(main, id)));
        return 0;
    }
    if (command == "command" && argc == 3) {
        PostMessageW(main, WM_SYSCOMMAND, static_cast<WPARAM>(std::atoi(argv[2])), 0);
        return 0;
    }
    if (command == "close") {
        PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    }
    return 2;
}
