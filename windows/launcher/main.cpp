// TollvueStart: starts Tollvue in the user's own folder,
// %LOCALAPPDATA%\Tollvue, so that its settings file and its database live
// in one known place (the program's own folder under Program Files is not
// the user's to write). The Start-menu entry runs this.
//   0    the program started
//   1    the folder could not be made
//   127  the program could not be started
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shlobj.h>

#include <string>

namespace {

constexpr int kExitNoFolder = 1;
constexpr int kExitNoProgram = 127;
constexpr wchar_t kCaption[] = L"Tollvue";

std::wstring OwnFolder() {
    wchar_t path[MAX_PATH * 4] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
    if (length == 0 || length >= MAX_PATH * 4) return std::wstring();
    std::wstring self(path, length);
    return self.substr(0, self.find_last_of(L'\\'));
}

std::wstring SystemMessage(DWORD error) {
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring message = text != nullptr ? text : L"";
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r')) message.pop_back();
    return message;
}

// %LOCALAPPDATA%\Tollvue, made where it is missing; empty on failure, with
// the cause in error.
std::wstring UserFolder(DWORD& error) {
    wchar_t base[MAX_PATH] = {};
    const HRESULT found = SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, base);
    if (FAILED(found)) {
        error = ERROR_PATH_NOT_FOUND;
        return std::wstring();
    }
    const std::wstring folder = std::wstring(base) + L"\\Tollvue";
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        error = GetLastError();
        return std::wstring();
    }
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        error = ERROR_DIRECTORY;
        return std::wstring();
    }
    return folder;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    const std::wstring own = OwnFolder();
    DWORD error = 0;
    const std::wstring folder = UserFolder(error);
    if (folder.empty()) {
        const std::wstring text = L"Tollvue のフォルダーを用意できません。\n" + SystemMessage(error);
        MessageBoxW(nullptr, text.c_str(), kCaption, MB_ICONERROR | MB_OK);
        return kExitNoFolder;
    }
    if (GetFileAttributesW((folder + L"\\etcdatabase.csv").c_str()) == INVALID_FILE_ATTRIBUTES) {
        const std::wstring text =
            L"路線・料金所データベース etcdatabase.csv がまだありません。\n"
            L"次のフォルダーに置いてから、Tollvue を起動し直してください。\n\n" +
            folder +
            L"\n\n書き方は README に、見本は次のフォルダーにあります。\n" + own +
            L"\\samples\n\nこのまま起動しますが、データベースがないと通信ポートは開きません。";
        MessageBoxW(nullptr, text.c_str(), kCaption, MB_ICONINFORMATION | MB_OK);
    }

    const std::wstring program = own + L"\\Tollvue.exe";
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &process)) {
        const std::wstring text = L"Tollvue を起動できません。\n" + program + L"\n" + SystemMessage(GetLastError());
        MessageBoxW(nullptr, text.c_str(), kCaption, MB_ICONERROR | MB_OK);
        return kExitNoProgram;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}
