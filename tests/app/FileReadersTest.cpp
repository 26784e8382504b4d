// Every reader of a file the user gives PYM, driven the way the user's action
// drives it, over the same faults: a file that is no regular file (a FIFO, a
// folder, /dev/zero), a missing file, and for the INI files, which are read
// whole or not at all, a line that stops the read. Each is refused with its
// reason shown to the user, never hangs, and leaves nothing half imported.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>

#include "app/AppShell.h"
#include "app/Launcher.h"
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/ProgramState.h"
#include "display/RadioHistory.h"
#include "display/SectorFileDialog.h"
#include "net/HttpClient.h"
#include "net/PYMNetworkManager.h"
#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// A profile that names the position and alias files; its tool windows stay hidden.
const char* const kSettings = "[:META]\r\nVersion=4\r\n[Default]\r\nCallsign=TEST\r\n"
                              "[TWR]\r\nCallsign=EDDF_TWR\r\nPOFFile=facility.pof\r\nAliasFile=aliases.txt\r\n"
                              "ShowTimestamps=0\r\nControllerListVisible=0\r\nDisplayCount=1\r\n"
                              "DisplayLocX1=10\r\nDisplayLocY1=10\r\nDisplayWidth1=500\r\nDisplayHeight1=400\r\n";

// The testers' file: a tab stops the read at line 4, after half of APROF.
const char* const kBadLineFile = "[APROF]\r\nCallsign=A_TWR\r\nRealName=Before\r\n\tKeyAfterTab=1\r\n"
                                 "RealName2=After\r\nDisplayCount=1\r\n[BPROF]\r\nCallsign=B_APP\r\n";

enum class Fault { Fifo, Folder, Device, Missing, BadLine };

struct FaultCase {
    Fault fault;
    const char* note;
};

constexpr FaultCase kFaults[] = {
    {Fault::Fifo, "a FIFO"},
    {Fault::Folder, "a folder"},
    {Fault::Device, "/dev/zero"},
    {Fault::Missing, "a missing file"},
    {Fault::BadLine, "a line that stops the read"},
};

// Where the user is told: a box, or a line of the main display's radio history.
enum class Told { Box, RadioLine };

class FileReadersTest;

struct Reader {
    const char* name;
    const char* file;  // in the data folder
    // The user's action that reads the file; the program has started before
    // it, with good files, unless the action is the start itself.
    std::function<void(FileReadersTest&)> act;
    bool isTheStart;
    Told told;
    std::string heading;  // what the message begins with, before the reason
    std::string undone;   // what it says was left undone, if anything
    // Read whole or not at all: a bad line refuses the file, and nothing of it
    // reaches PYM.ini. Other files are read line by line and lose nothing.
    bool wholeOrNothing;
};

// Finds a reader waiting on the FIFO once the deadline has passed and lets it
// go (it then reads an empty file), so that a reader that blocks fails the
// test instead of hanging it.
class FifoWatch {
public:
    explicit FifoWatch(std::string path)
        : m_path(std::move(path)), m_thread([this] {
              const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
              while (!m_stop) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
                  if (std::chrono::steady_clock::now() < deadline)
                      continue;
                  // Opening for writing succeeds only while a reader has it open.
                  int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0) {
                      m_released = true;
                      ::close(fd);
                  }
              }
          })
    {
    }
    ~FifoWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    bool ReleasedAReader() const { return m_released; }

private:
    std::string m_path;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_released{false};
    std::thread m_thread;
};

// Records every modal dialog and closes it before it shows: a dialog opened
// on a file that was refused would otherwise wait for a click.
class DialogRecorder final : public wxModalDialogHook {
public:
    DialogRecorder() { Register(); }
    ~DialogRecorder() override { Unregister(); }
    int Enter(wxDialog* dialog) override
    {
        titles.push_back(dialog->GetTitle().ToStdString());
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
    Lines titles;
};

// What the path holds, without reading a FIFO or a device.
std::string Kind(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return "nothing";
    if (S_ISLNK(info.st_mode))
        return "a link";
    if (S_ISFIFO(info.st_mode))
        return "a FIFO";
    if (S_ISDIR(info.st_mode))
        return "a folder";
    return "a file";
}

// The bytes of a file, or what stands there in its place.
std::string Snapshot(const test::TempDir& dir, const std::string& name)
{
    const std::string kind = Kind(dir.File(name));
    return kind == "a file" ? dir.Read(name) : kind;
}

class FileReadersTest : public testing::Test {
public:
    void SetUp() override
    {
        // No request leaves the machine; the server list fails at once.
        SetHttpRequestGate([](const std::string&, const std::string&) { return false; });
        SetDataFolder(dir.path());
        platform::SetRegistryFileForTesting(dir.File("registry.ini"));
        SetQuitHandler([](int) {});
    }

    void TearDown() override
    {
        Stop();
        SetSectorFileChooser(nullptr);
        SetQuitHandler(nullptr);
        SetHttpRequestGate(nullptr);
        platform::SetRegistryFileForTesting("");
    }

    // The files of a working data folder, as each row starts from.
    void WriteGoodFiles()
    {
        for (const char* name : {"PYM.ini", "other.ini", "facility.pof", "aliases.txt", "aircraft_info.dat",
                                 "sector.sct"})
            std::filesystem::remove_all(dir.File(name));
        dir.Write("PYM.ini", kSettings);
        dir.Write("other.ini", "[Imported]\r\nCallsign=I\r\n");
        dir.Write("facility.pof", "Langen Radar:Langen:120.800:AR:R:EDDF:APP\r\n");
        dir.Write("aliases.txt", ".hi Hello\r\n");
        dir.Write("aircraft_info.dat", "A320\tAirbus\tA320\t2\tJ\tM\t1500\t2000\tF\r\n");
        dir.Write("sector.sct", "");
    }

    // The program as it starts: the managers, then PYM.ini, as the program's
    // entry reads it (with its box when it cannot).
    void Start()
    {
        CreateManagers();
        gNetworkManager->SetUiTaskPoster({});
        (void)ReadSettingsFile();
    }

    void Stop()
    {
        if (gProfile == nullptr)
            return;
        CloseLauncher();
        test::RunPendingEvents();
        DeleteManagers();
        test::RunPendingEvents();
        Launcher() = LauncherHandlers{};
    }

    void LauncherCommand(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(GetLauncher());
        GetLauncher()->ProcessWindowEvent(event);
    }

    // Tools > Import Session Profiles... or Merge Session Profiles > From
    // File..., with the file chosen in the dialog.
    void TransferFrom(int command, const std::string& file)
    {
        ASSERT_TRUE(CreateLauncher());
        Launcher().chooseFile = [this, file](wxWindow*, const std::string&) { return dir.File(file); };
        LauncherCommand(command);
    }

    // The launcher's OK with the profile "TWR" selected.
    void LoadSession()
    {
        ASSERT_TRUE(CreateLauncher());
        auto* list = dynamic_cast<wxListBox*>(GetLauncher()->FindWindow(1002));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->SetStringSelection("TWR"));
        wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
        event.SetEventObject(GetLauncher());
        GetLauncher()->ProcessWindowEvent(event);
    }

    // File > Open Sector... on the main display, with the file chosen.
    void OpenSector(const std::string& file)
    {
        ASSERT_NO_FATAL_FAILURE(LoadSession());
        PYMDisplay* main = gDisplayManager->GetMainDisplay();
        ASSERT_NE(main, nullptr);
        boxes.asked.clear();
        SetSectorFileChooser([this, file](wxWindow*) { return dir.File(file); });
        main->OnMenuCommand(122);
    }

    Lines RadioLines(const std::string& containing)
    {
        Lines found;
        PYMDisplay* main = gDisplayManager != nullptr ? gDisplayManager->GetMainDisplay() : nullptr;
        if (main == nullptr)
            return found;
        for (const std::string& line : main->GetRadioHistory()->Lines()) {
            if (line.find(containing) != std::string::npos)
                found.push_back(line);
        }
        return found;
    }

    test::TempDir dir;
    test::ScriptedMessageBoxes boxes;
};

TEST_F(FileReadersTest, EveryReaderRefusesAFaultyFileAndSaysWhy)
{
    const auto start = [](FileReadersTest& t) { t.Start(); };
    const auto load = [](FileReadersTest& t) { t.LoadSession(); };
    const Reader readers[] = {
        {"PYM.ini at start", "PYM.ini", start, true, Told::Box, "Could not read INI file!\n\n", "", true},
        {"PYM.ini at a profile load", "PYM.ini", load, false, Told::Box, "Could not read and/or parse PYM.ini\n\n",
         "", true},
        {"import", "other.ini", [](FileReadersTest& t) { t.TransferFrom(371, "other.ini"); }, false, Told::Box,
         "Could not read INI file!\n\n", "Nothing was imported.", true},
        {"merge", "other.ini", [](FileReadersTest& t) { t.TransferFrom(374, "other.ini"); }, false, Told::Box,
         "Could not read INI file!\n\n", "Nothing was merged.", true},
        {"sector", "sector.sct", [](FileReadersTest& t) { t.OpenSector("sector.sct"); }, false, Told::Box,
         "The following error occurred while loading the sector file:\n\nError opening sector file for reading (",
         "", false},
        {"alias", "aliases.txt", load, false, Told::Box, "Error loading alias file!\n\n", "", false},
        {"position file", "facility.pof", load, false, Told::Box, "Error loading POF file!\n\n", "", false},
        {"aircraft data", "aircraft_info.dat", load, false, Told::RadioLine, "Aircraft type data not loaded: ", "",
         false},
    };

    for (const Reader& reader : readers) {
        for (const FaultCase& fault : kFaults) {
            if (fault.fault == Fault::BadLine && !reader.wholeOrNothing)
                continue;
            SCOPED_TRACE(std::string(reader.name) + ", " + fault.note);
            WriteGoodFiles();
            if (!reader.isTheStart)
                Start();
            const std::string path = dir.File(reader.file);
            std::filesystem::remove(path);
            std::string reason;
            switch (fault.fault) {
            case Fault::Fifo:
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
                reason = path + " is not a regular file";
                break;
            case Fault::Folder:
                std::filesystem::create_directory(path);
                reason = path + " is not a regular file";
                break;
            case Fault::Device:
                std::filesystem::create_symlink("/dev/zero", path);
                reason = path + " is not a regular file";
                break;
            case Fault::Missing: reason = path + ": No such file or directory"; break;
            case Fault::BadLine:
                dir.Write(reader.file, kBadLineFile);
                reason = "Line 4 of " + path + " begins with a tab (character code 9). Each line must begin with "
                                               "a letter, digit, blank or punctuation mark of plain ASCII:\n\n"
                                               "<TAB>KeyAfterTab=1\n\nCorrect or remove that line, then ";
                break;
            }
            const std::string before = Snapshot(dir, "PYM.ini");
            boxes.asked.clear();
            {
                DialogRecorder dialogs;
                std::optional<FifoWatch> watch;
                if (fault.fault == Fault::Fifo)
                    watch.emplace(path);
                reader.act(*this);
                EXPECT_FALSE(watch && watch->ReleasedAReader()) << "the reader waited on the FIFO";
                EXPECT_EQ(dialogs.titles, Lines{}) << "no dialog opens on a refused file";
            }

            Lines messages;
            if (reader.told == Told::Box) {
                for (const MessageBoxRequest& box : boxes.asked)
                    messages.push_back(box.text);
            } else {
                messages = RadioLines(reader.heading);
            }
            const bool firstStart = fault.fault == Fault::Missing && reader.isTheStart;
            if (firstStart) {
                EXPECT_EQ(messages, Lines{}) << "the first start makes the file";
                EXPECT_EQ(Kind(path), "a file");
            } else if (messages.size() != 1) {
                ADD_FAILURE() << "one message, not " << ::testing::PrintToString(messages);
            } else {
                const std::string& text = messages[0];
                EXPECT_EQ(text.rfind(reader.heading, 0), 0u) << text;
                EXPECT_NE(text.find(reason), std::string::npos) << text;
                if (!reader.undone.empty()) {
                    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), reader.undone.size())), reader.undone)
                        << text;
                }
            }
            if (reader.wholeOrNothing && !firstStart) {
                EXPECT_EQ(Snapshot(dir, "PYM.ini"), before) << "nothing of the file reached PYM.ini";
            }
            Stop();
        }
    }
}

// A PYM.ini without a profile (empty, or comments only) is no first start:
// the box says why, the launcher offers "Default" as a first start does, and
// the file stays as it is until the user saves.
TEST_F(FileReadersTest, ASettingsFileWithoutAProfileSaysWhyAndOffersDefault)
{
    for (const char* text : {"", "; kept for later\r\n"}) {
        SCOPED_TRACE(text);
        dir.Write("PYM.ini", text);
        boxes.asked.clear();
        Start();
        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_EQ(boxes.asked[0].text, "Could not read INI file!\n\n" + dir.File("PYM.ini") +
                                           " holds no profile: the file is empty or holds only comments. PYM offers "
                                           "the session profile \"Default\" and writes the file when you save a "
                                           "profile.");
        ASSERT_TRUE(CreateLauncher());
        auto* list = dynamic_cast<wxListBox*>(GetLauncher()->FindWindow(1002));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 1u);
        EXPECT_EQ(list->GetString(0), "Default");
        EXPECT_EQ(dir.Read("PYM.ini"), text);
        Stop();
    }
}

}  // namespace
