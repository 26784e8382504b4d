// Utility commands: the program rather than the traffic. The radio history
// (copy, save, stop the flash; always the main display's, the only one), the
// debug flags, a web address, reloading the alias and position files,
// window layout, scratchpad presets, statistics and the type and model
// look-ups.
#include <string_view>

#include "display/commands/CommandTable.h"
#include "model/ModelSettings.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMControllerDB.h"
#include "platform/DataFolder.h"
#include "settings/OwnFiles.h"
#include "settings/PYMProfile.h"
#include "util/DebugFlags.h"
#include "util/Text.h"
#include "util/ToolServices.h"

namespace commands {

namespace {

bool StartsWithNoCase(const std::string& text, std::string_view prefix)
{
    return text.size() > prefix.size() && ToLower(text.substr(0, prefix.size())) == prefix;
}

// Only web pages are opened: an address with another scheme (a file, a
// program, a mail client) could start anything on the user's machine.
bool IsWebAddress(const std::string& address)
{
    return StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://");
}

}  // namespace

void CommandCopy(CommandCall& call)
{
    call.host.CopyRadioHistory();
}

void CommandLog(CommandCall& call)
{
    if (call.Count() != 1) {
        ShowErrorLine("Must specify filename as a single parameter.");
        return;
    }
    const Result<std::string> path = LogFilePath(DataFolder(), call.Arg(1));
    if (!path) {
        ShowErrorLine(path.error());
        return;
    }
    call.host.SaveRadioLog(path.value());
}

void CommandNoMsgs(CommandCall& call)
{
    call.host.ClearRadioFlash();
}

void CommandDebug(CommandCall& call)
{
    if (!CheckArgumentCount(call, 1, kAnyCount, kNotEnoughParameters))
        return;
    // Only "off" as typed clears; any other word reads as a number, so "OFF" is 0 and changes nothing.
    if (call.Arg(1) == "off")
        SetDebugFlags(0);
    else
        SetDebugFlags(DebugFlags() ^ ReadNumber(call.Arg(1)));
}

void CommandOpenUrl(CommandCall& call)
{
    if (call.Count() < 1) {
        ShowErrorLine("Must specify URL.");
        return;
    }
    const std::string& address = call.Arg(1);
    if (!IsWebAddress(address)) {
        ShowErrorLine("Only http and https addresses can be opened.");
        return;
    }
    if (!call.host.OpenInBrowser(address))
        ShowErrorLine("Could not open the address in a web browser.");
}

void CommandReloadAliases(CommandCall& call)
{
    (void)call;
    const std::string file = SettingString("AliasFile");
    if (Status loaded = Tools().LoadAliasFile(file); !loaded) {
        ShowErrorLine("Error loading alias file! " + loaded.error());
        return;
    }
    ShowInfoLine("Alias file " + file + " reloaded.");
}

void CommandReloadPof(CommandCall& call)
{
    (void)call;
    if (ControllerDB() == nullptr) {
        ShowErrorLine("Error loading position file!");
        return;
    }
    if (Status loaded = ControllerDB()->LoadPositionFile(); !loaded) {
        ShowErrorLine("Error loading position file! " + loaded.error());
        return;
    }
    ControllerDB()->RecomputeSectorIds();
    ControllerDB()->RecomputePositionIds();
    ShowInfoLine("Position file " + SettingString("POFFile") + " reloaded.");
}

void CommandCascade(CommandCall& call)
{
    call.host.CascadeWindows();
}

void CommandSpList(CommandCall& call)
{
    std::vector<std::string> presets;
    SplitByChars(call.remainder, presets, 0, " ");
    if (gProfile != nullptr)
        gProfile->SetStringList("ScratchpadPresets", presets);
    ShowInfoLine(presets.empty() ? "Your scratchpad presets have been cleared."
                                 : "Your scratchpad presets have been updated.");
    if (gProfile != nullptr)
        gProfile->SetModified(true);
}

void CommandShowStats(CommandCall& call)
{
    (void)call;
    if (Traffic() != nullptr)
        Traffic()->ShowStatistics();
}

void CommandResetStats(CommandCall& call)
{
    (void)call;
    if (Traffic() != nullptr)
        Traffic()->ResetStatistics();
    ShowInfoLine("Statistics counters reset.");
}

void CommandAcInfo(CommandCall& call)
{
    if (call.Count() < 1) {
        ShowErrorLine("Must specify aircraft callsign.");
        return;
    }
    if (Traffic() != nullptr)
        Traffic()->ShowTypeInfo(call.Upper(1), /*byCallsign=*/true);
}

void CommandTypeInfo(CommandCall& call)
{
    if (call.Count() < 1) {
        ShowErrorLine("Must specify aircraft type code.");
        return;
    }
    if (Traffic() != nullptr)
        Traffic()->ShowTypeInfo(call.Upper(1), /*byCallsign=*/false);
}

void CommandModelInfo(CommandCall& call)
{
    if (call.Count() < 1) {
        ShowErrorLine("Must specify callsign.");
        return;
    }
    if (Traffic() != nullptr)
        Traffic()->ShowModelInfo(call.Upper(1));
}

}  // namespace commands
