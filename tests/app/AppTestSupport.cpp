/*
 * Shared support for the app tests. A global gtest environment builds one offscreen TApplication,
 * points the configuration folder at a scratch folder, and at the end deletes the application and
 * every scratch folder made. CaptureMessages routes dialogs and exception reports into its Shown
 * record while it lives. The file, INI and rectangle helpers set up and read the main window's
 * saved state. StartEditor and WaitForExit run the program as a forked child and collect its exit
 * code within a time limit.
 */
#include "AppTestSupport.h"

#include "app/main.h"
#include "platform/system/PrivateProfile.h"
#include "platform/ui/Application.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Every scratch folder this test program made, removed when it ends.
std::vector<std::filesystem::path> scratchFolders;

// One application object for the whole test program, on the offscreen platform.
class ApplicationEnvironment : public ::testing::Environment {
public:
    // The last argument 0 keeps any platform the tester already chose. The configuration folder is
    // overwritten with 1.
    void SetUp() override
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // File dialogs remember their folder in the user's registry: never the tester's own.
        ::setenv("XDG_CONFIG_HOME", ScratchFolder("config").c_str(), 1);
        // These are static so the arguments stay valid for the whole life of the application
        // object built from them.
        static int argc = 1;
        static char name[] = "app_tests";
        static char* argv[] = {name, nullptr};
        application = new TApplication(argc, argv);
        TApplication::SetTitle("Farovinter ぽるてぃか");
    }
    void TearDown() override
    {
        delete application;
        application = nullptr;
        // The error_code overload keeps a folder that cannot be removed from throwing during
        // teardown.
        std::error_code ignored;
        for (const auto& dir : scratchFolders)
            std::filesystem::remove_all(dir, ignored);
    }

private:
    TApplication* application = nullptr;
};

// gtest takes ownership of the environment. Registering it during static initialisation runs SetUp
// before the first test and TearDown after the last. The returned pointer is kept only to make the
// call.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace

// The presenter records each request and answers with whatever Shown.Answer holds at that moment.
// A test can therefore set the answer before it triggers a dialog.
CaptureMessages::CaptureMessages()
{
    SetDialogPresenter([this](const TDialogRequest& request) {
        Shown.Dialogs.push_back(request);
        return Shown.Answer;
    });
    TApplication::SetExceptionReporter([this](const std::string& message) { Shown.Exceptions.push_back(message); });
}

// Clearing both hooks keeps a later dialog or exception from writing into this destroyed object.
CaptureMessages::~CaptureMessages()
{
    SetDialogPresenter({});
    TApplication::SetExceptionReporter({});
}

// The process id in the name keeps parallel test processes apart. Any existing folder is wiped
// first, so a second call with the same name returns the same path, now emptied.
std::filesystem::path ScratchFolder(const std::string& name)
{
    const auto dir = std::filesystem::temp_directory_path() /
                     ("fv_app_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    scratchFolders.push_back(dir);
    return dir;
}

// A command line of only the program name gives the form no file to open. A failed ASSERT here
// returns only from this helper, not from the calling test.
void ShowWindow(TMainForm& form)
{
    form.CommandLine = {"farovinter"};
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

// A file that cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Binary mode writes the text byte for byte, so \r\n line ends stay as given.
void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

void PrintTo(const TRect& r, std::ostream* os)
{
    *os << "{" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << "}";
}

// Each missing key reads as -1, so an absent rectangle shows as {-1, -1, -1, -1}.
TRect SavedRect(const std::filesystem::path& ini)
{
    const std::string path = ini.string();
    return TRect{GetPrivateProfileInt("Form", "Left", -1, path), GetPrivateProfileInt("Form", "Top", -1, path),
                 GetPrivateProfileInt("Form", "Right", -1, path), GetPrivateProfileInt("Form", "Bottom", -1, path)};
}

// Writes \r\n lines with the same [Form] keys that SavedRect reads, plus a [Set] entry, and
// Maximized as Yes or No.
void WriteRect(const std::filesystem::path& ini, const TRect& r, bool maximized)
{
    WriteFile(ini, "[Set]\r\nFittingThreshold =10\r\n[Form]\r\nLeft=" + std::to_string(r.Left) +
                       "\r\nTop=" + std::to_string(r.Top) + "\r\nRight=" + std::to_string(r.Right) +
                       "\r\nBottom=" + std::to_string(r.Bottom) + "\r\nMaximized=" + (maximized ? "Yes" : "No") +
                       "\r\n");
}

// In the child, the runtime folder and the offscreen platform are forced, prepare runs, and the
// program is executed with the file as its only argument when one is given. Exit code 127 marks a
// failed exec. The parent gets the child's pid, or -1 if fork failed.
pid_t StartEditor(const std::string& runtimeDir, const std::function<void()>& prepare, const std::string& program,
                  const std::string& file)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (prepare)
            prepare();
        if (file.empty())
            ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        else
            ::execl(program.c_str(), program.c_str(), file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return child;
}

// Polls every 20 ms until the deadline. It returns the exit code, 128 if the child did not end
// normally, or -1 if it is still running; in that last case the child is not reaped.
int WaitForExit(pid_t child, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (::waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}
