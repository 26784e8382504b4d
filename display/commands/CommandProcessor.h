#pragma once
// The one command processor: everything typed into the command line, and the
// command text that menus, clicks and other windows build, runs here. A text
// beginning with "/" goes to the controllers' channel, one beginning with "."
// is a dot command (word lookup in one table, display routing with "/<n>",
// the supervisor restriction, the alias fallback), anything else is radio
// text. Results are effects and lines in the main display's radio history.
//
// User-interface thread only; it keeps no state between calls.

#include <string>

class CommandHost;
class CommandTarget;

class CommandProcessor {
public:
    // Keeps the host without owning it.
    explicit CommandProcessor(CommandHost& host) : m_host(host) {}

    // Runs the text on the display. With expandAliases an unknown command
    // word is tried as an alias; with addToHistory the text goes into the
    // command history first. The command line passes both true; other
    // windows both false.
    void ProcessCommand(CommandTarget& display, std::string text, bool expandAliases, bool addToHistory);

private:
    void RunDotCommand(CommandTarget& display, const std::string& text, bool expandAliases);
    void SendAtcChannelText(const std::string& text);
    void SendRadioText(const std::string& text);
    void ExpandAlias(CommandTarget& display, const std::string& text);

    CommandHost& m_host;
};
