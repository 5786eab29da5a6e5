#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "tests/afx/gui_test.h"

// Counts the heap allocations of a thread while it asks to be counted. The
// sanitizers bring their own allocator, so there the count is not taken.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define AFX_TEST_COUNTS_ALLOCATIONS 0
#else
#define AFX_TEST_COUNTS_ALLOCATIONS 1
#endif

namespace {
thread_local bool countAllocations = false;
thread_local int allocations = 0;
}  // namespace

#if AFX_TEST_COUNTS_ALLOCATIONS
void* operator new(std::size_t size) {
    if (countAllocations) ++allocations;
    if (void* memory = std::malloc(size != 0 ? size : 1)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#endif

namespace {

class CrossThreadTest : public GuiTest {};

// A worker thread the way the program makes its monitor: suspended, not
// deleting itself, resumed, waited for and deleted by its owner.
class Worker {
public:
    explicit Worker(std::function<void()> body) : m_body(std::move(body)) {
        m_thread = AfxBeginThread(&Worker::Run, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        m_thread->m_bAutoDelete = FALSE;
        m_thread->ResumeThread();
    }
    ~Worker() {
        WaitForSingleObject(m_thread->m_hThread, INFINITE);
        delete m_thread;
    }
    HANDLE Handle() const { return m_thread->m_hThread; }
    bool Finished() const { return m_finished.load(); }

private:
    static UINT Run(LPVOID self) {
        auto* worker = static_cast<Worker*>(self);
        worker->m_body();
        worker->m_finished.store(true);
        return 0;
    }
    std::function<void()> m_body;
    std::atomic<bool> m_finished{false};
    CWinThread* m_thread;
};

// From another thread, texts and messages run on the window thread while
// the caller waits, so each is done, in order, when the call returns.
TEST_F(CrossThreadTest, CallsRunOnTheWindowThreadInOrder) {
    CTestDialog dialog;
    std::vector<std::string> readBack;
    std::vector<LRESULT> results;
    std::unique_ptr<Worker> worker;
    const Script script =
        RunSteps({{[] { return DialogOpen(IDD_TEST); },
                   [&] {
                       worker = std::make_unique<Worker>([&] {
                           for (int i = 0; i < 30; ++i) {
                               const std::string text = "状態" + std::to_string(i);
                               dialog.SetDlgItemText(IDC_STATUS, text.c_str());
                               CString now;
                               now = afxtest::ControlText(&dialog, IDC_STATUS);
                               readBack.emplace_back(now.GetString());
                               results.push_back(dialog.SendMessage(WM_TEST_CUSTOM, static_cast<WPARAM>(i), 100));
                           }
                       });
                   }},
                  {[&] { return worker->Finished(); }, [&] { dialog.EndDialog(IDOK); }}});
    RunAsMainWindow(dialog);
    worker.reset();
    ASSERT_EQ(readBack.size(), 30u);
    std::vector<std::string> customs;
    for (const std::string& entry : dialog.log) {
        if (entry.rfind("OnCustom", 0) == 0) customs.push_back(entry);
    }
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(readBack[static_cast<std::size_t>(i)], "状態" + std::to_string(i));
        EXPECT_EQ(results[static_cast<std::size_t>(i)], 100 + i);
        EXPECT_EQ(customs[static_cast<std::size_t>(i)], "OnCustom " + std::to_string(i));
    }
}

// A window thread that waits for the worker in a blocking wait still
// serves the worker's calls, so the worker always finishes.
TEST_F(CrossThreadTest, ServedWhileTheWindowThreadWaitsForTheCaller) {
    CTestDialog dialog;
    DWORD waited = WAIT_FAILED;
    CString status;
    const Script script = RunSteps({{[] { return DialogOpen(IDD_TEST); },
                                     [&] {
                                         Worker worker([&] {
                                             for (int i = 0; i < 20; ++i) {
                                                 dialog.SetDlgItemText(IDC_STATUS, "待機中の受信");
                                                 dialog.SendMessage(WM_TEST_CUSTOM, 1, 0);
                                             }
                                         });
                                         waited = WaitForSingleObject(worker.Handle(), 20000);
                                         status = afxtest::ControlText(&dialog, IDC_STATUS);
                                         dialog.EndDialog(IDOK);
                                     }}});
    RunAsMainWindow(dialog);
    EXPECT_EQ(waited, WAIT_OBJECT_0);
    EXPECT_EQ(status, "待機中の受信");
}

// A box asked for by another thread is shown on the window thread, owned
// by the main window, and its answer goes back to the caller.
TEST_F(CrossThreadTest, MessageBoxFromAnotherThread) {
    CTestDialog dialog;
    int answer = 0;
    afxtest::MessageBoxInfo info;
    std::unique_ptr<Worker> worker;
    const Script script =
        RunSteps({{[] { return DialogOpen(IDD_TEST); },
                   [&] {
                       worker = std::make_unique<Worker>([&] {
                           answer = AfxMessageBox("履歴終了のコマンドを受信しました", MB_ICONINFORMATION | MB_YESNO);
                       });
                   }},
                  {MessageBoxOpen,
                   [&] {
                       afxtest::FindMessageBox(&info);
                       afxtest::PressMessageBoxButton(IDNO);
                   }},
                  {[&] { return worker->Finished(); }, [&] { dialog.EndDialog(IDOK); }}});
    RunAsMainWindow(dialog);
    worker.reset();
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(info.text, "履歴終了のコマンドを受信しました");
    EXPECT_EQ(info.icon, MB_ICONASTERISK);
}

// Calls keep working while the window thread runs the nested loop of a box
// of its own.
TEST_F(CrossThreadTest, ServedDuringANestedModalLoop) {
    CTestDialog dialog;
    CString status;
    std::unique_ptr<Worker> worker;
    const Script script =
        RunSteps({{[] { return DialogOpen(IDD_TEST); }, [&] { AfxMessageBox("クリアする情報がありません"); }},
                  {MessageBoxOpen,
                   [&] {
                       worker = std::make_unique<Worker>([&] {
                           for (int i = 0; i < 10; ++i) dialog.SetDlgItemText(IDC_STATUS, "新規の履歴データ受信");
                       });
                   }},
                  {[&] { return worker->Finished(); },
                   [&] {
                       status = afxtest::ControlText(&dialog, IDC_STATUS);
                       afxtest::PressMessageBoxButton(IDOK);
                   }},
                  {[] { return !MessageBoxOpen(); }, [&] { dialog.EndDialog(IDOK); }}});
    RunAsMainWindow(dialog);
    worker.reset();
    EXPECT_EQ(status, "新規の履歴データ受信");
}

// Once the main window's destroy message has begun, a box asked for by
// another thread answers its default at once instead of holding up the
// shutdown; texts still reach the window.
TEST_F(CrossThreadTest, BoxDuringShutdownAnswersItsDefault) {
    CTestDialog dialog;
    int answer = 0;
    DWORD waited = WAIT_FAILED;
    CString status;
    dialog.onDestroy = [&](CTestDialog& self) {
        Worker worker([&] {
            self.SetDlgItemText(IDC_STATUS, "停止");
            answer = AfxMessageBox("強制停止", MB_YESNO | MB_DEFBUTTON2);
        });
        waited = WaitForSingleObject(worker.Handle(), 20000);
        status = afxtest::ControlText(&self, IDC_STATUS);
    };
    const Script script = RunSteps({{[] { return DialogOpen(IDD_TEST); }, [&] { dialog.EndDialog(IDOK); }}});
    RunAsMainWindow(dialog);
    EXPECT_EQ(waited, WAIT_OBJECT_0);
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(status, "停止");
}

// The sending thread allocates nothing: the call waits in a fixed slot.
TEST_F(CrossThreadTest, TheSenderAllocatesNothing) {
    if (!AFX_TEST_COUNTS_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under a sanitizer";
    CTestDialog dialog;
    int counted = -1;
    std::unique_ptr<Worker> worker;
    const Script script = RunSteps({{[] { return DialogOpen(IDD_TEST); },
                                     [&] {
                                         worker = std::make_unique<Worker>([&] {
                                             dialog.SetDlgItemText(IDC_STATUS, "warm-up");
                                             dialog.SendMessage(WM_TEST_CUSTOM, 0, 0);
                                             countAllocations = true;
                                             for (int i = 0; i < 10; ++i) {
                                                 dialog.SetDlgItemText(IDC_STATUS, "初期状態(ｾｯﾄｱｯﾌﾟｺﾏﾝﾄﾞ待ち)");
                                                 dialog.SendMessage(WM_TEST_CUSTOM, 1, 0);
                                             }
                                             countAllocations = false;
                                             counted = allocations;
                                         });
                                     }},
                                    {[&] { return worker->Finished(); }, [&] { dialog.EndDialog(IDOK); }}});
    RunAsMainWindow(dialog);
    worker.reset();
    EXPECT_EQ(counted, 0);
}

// Threads as the program makes them: a suspended thread runs only once
// resumed; its exit code is the procedure's result.
TEST(WinThread, SuspendedUntilResumed) {
    static std::atomic<int> runs{0};
    runs = 0;
    CWinThread* thread = AfxBeginThread(
        [](LPVOID) -> UINT {
            ++runs;
            return 7;
        },
        nullptr, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    EXPECT_EQ(WaitForSingleObject(thread->m_hThread, 100), WAIT_TIMEOUT);
    EXPECT_EQ(runs.load(), 0);
    thread->ResumeThread();
    EXPECT_EQ(WaitForSingleObject(thread->m_hThread, 20000), WAIT_OBJECT_0);
    EXPECT_EQ(runs.load(), 1);
    DWORD exitCode = 0;
    EXPECT_TRUE(GetExitCodeThread(thread->m_hThread, &exitCode));
    EXPECT_EQ(exitCode, 7u);
    delete thread;

    // Deleting itself: a leak checker run finds the object if it stays.
    static std::atomic<bool> done{false};
    done = false;
    ASSERT_NE(AfxBeginThread(
                  [](LPVOID) -> UINT {
                      done = true;
                      return 0;
                  },
                  nullptr),
              nullptr);
    for (int i = 0; i < 2000 && !done; ++i) Sleep(5);
    EXPECT_TRUE(done.load());
}

}  // namespace
