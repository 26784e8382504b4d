#include "display/CommandRunner.h"

#include "display/PYMDisplay.h"
#include "util/Text.h"

namespace {

// Until the interpreter is installed: every run of blanks becomes one blank
// and the line is recorded; the command itself does nothing.
class RecordingOnlyRunner final : public CommandRunner {
public:
    void ProcessCommand(PYMDisplay& display, std::string text, bool expandAliases, bool addToHistory) override
    {
        (void)expandAliases;
        text = ReplaceAll(std::move(text), "  ", " ");
        if (addToHistory)
            display.AddToCommandHistory(text);
    }
};

CommandRunner* g_runner = nullptr;

}  // namespace

CommandRunner& ActiveCommandRunner()
{
    static RecordingOnlyRunner fallback;
    return g_runner != nullptr ? *g_runner : fallback;
}

void SetCommandRunner(CommandRunner* runner)
{
    g_runner = runner;
}
