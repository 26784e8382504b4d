#include "display/CommandProcessor.h"

#include "display/PYMDisplay.h"
#include "util/Text.h"

namespace {

// Until the interpreter is installed: every run of blanks becomes one blank
// and the line is recorded; the command itself does nothing.
class RecordingOnlyProcessor final : public CommandProcessor {
public:
    void ProcessCommand(PYMDisplay& display, std::string text, bool expandAliases, bool addToHistory) override
    {
        (void)expandAliases;
        text = ReplaceAll(std::move(text), "  ", " ");
        if (addToHistory)
            display.AddToCommandHistory(text);
    }
};

CommandProcessor* g_processor = nullptr;

}  // namespace

CommandProcessor& Commands()
{
    static RecordingOnlyProcessor fallback;
    return g_processor != nullptr ? *g_processor : fallback;
}

void SetCommandProcessor(CommandProcessor* processor)
{
    g_processor = processor;
}
