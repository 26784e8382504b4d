#pragma once
// Where a display's typed text goes: the command line's Enter, a target
// click with a dot command typed, the function keys' lines, menus and other
// windows all end in PYMDisplay::ProcessCommand, which hands the text to the
// installed runner. The program installs the one that joins the dot-command
// interpreter (display/commands) to the display windows at start-up
// (ProgramCommandRunner.h); without it (tests of the windows alone) the
// default only collapses blanks and records the line in the command history,
// so a command does nothing and shows nothing.

#include <string>

class PYMDisplay;

class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    // Runs the text on the display. With expandAliases an unknown word is
    // tried as an alias; with addToHistory the collapsed text goes to the
    // main display's command history first.
    virtual void ProcessCommand(PYMDisplay& display, std::string text, bool expandAliases, bool addToHistory) = 0;
};

// The installed runner; the default when none is installed.
CommandRunner& ActiveCommandRunner();
// The caller keeps the object alive while it is installed; nullptr restores the default.
void SetCommandRunner(CommandRunner* runner);
