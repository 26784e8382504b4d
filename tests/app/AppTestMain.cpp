// The main of the shell's GUI tests. The same program also serves as the
// crash prompt and, with --crash-child, as a process that crashes on purpose.
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "app/CrashDump.h"
#include "tests/support/GuiTestMain.h"

namespace {

[[noreturn]] void CrashOnPurpose(const char* directory)
{
    if (chdir(directory) != 0)
        std::_Exit(3);
    InstallCrashDump("crashtest");
    // An address no program maps; the write faults.
    volatile int* address = reinterpret_cast<volatile int*>(std::strtoul("16", nullptr, 10));
    *address = 42;
    std::_Exit(4);
}

}  // namespace

int main(int argc, char** argv)
{
    if (int code = RunCrashPromptIfRequested(argc, argv); code >= 0)
        return code;
    if (argc >= 3 && std::strcmp(argv[1], "--crash-child") == 0)
        CrashOnPurpose(argv[2]);
    return test::RunGuiTests(argc, argv);
}
