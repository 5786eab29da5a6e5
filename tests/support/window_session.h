// Runs the program's main window on the offscreen platform, in a folder of
// its own as the current directory (its ledger in data/tollvue/ there), with no serial port unless one is
// pointed at a device. Every message box
// and file dialog that opens is logged and answered from the queues.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/tollvue_dialog.h"

struct SeenBox {
    std::string text;
    UINT icon = 0;
    std::vector<int> buttons;
};

class WindowSession {
public:
    // The database file's bytes; none: no file.
    explicit WindowSession(std::optional<std::string> database);
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    bool ok() const { return !m_folder.empty(); }
    const std::string& folder() const { return m_folder; }
    std::string operator/(const std::string& name) const { return m_folder + "/" + name; }

    // Runs the window; once start-up is done (its boxes are in startupBoxes)
    // body runs on the window thread, and then the window ends.
    void Run(const std::function<void(CTollvueDialog&)>& body);

    // Points COMn at a device, a pseudo-terminal's slave say. By default
    // COM1 names a device that is not there, so no port opens.
    void PointPort(int number, const std::string& device);
    // Tollvue.ini's bytes before the start; none: no file.
    std::optional<std::string> settings;

    // Answers for the questions; a box with only OK needs none.
    std::deque<int> answers;
    // The name to type into each file dialog; none: cancel it.
    std::deque<std::optional<std::string>> fileNames;

    // Runs when a file dialog has opened, before it is answered.
    std::function<void()> onFileDialog;
    // A box whose text (code page 932) this accepts is logged once and left
    // open, for the program itself to close.
    std::function<bool(const std::string& text)> leaveOpen;

    std::vector<std::string> fileDialogNames;  // the name each one showed
    std::vector<SeenBox> startupBoxes;
    std::vector<SeenBox> boxes;  // after start-up

private:
    void Poll();

    std::string m_folder;
    std::string m_previousFolder;
    bool m_running = false;
    bool m_started = false;
    bool m_leftOpen = false;  // a box left open is showing, already logged
    // Pending polls see it false once the session is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// What the window shows: the texts of every row, and the row count.
std::vector<std::vector<std::string>> ListRows(CTollvueDialog& dialog);
std::string ControlText(CTollvueDialog& dialog, int id);
// Enabled states of Save, Clear and Convert.
std::vector<bool> HistoryButtonsEnabled(CTollvueDialog& dialog);
// As the button's click would, also when the button is disabled.
void Command(CTollvueDialog& dialog, int id);
std::string FileContents(const std::string& path);
std::vector<std::string> FolderNames(const std::string& folder);

// Start-up with a database and no port shows the port's box and no other.
void ExpectOnlyThePortBox(const WindowSession& session);
