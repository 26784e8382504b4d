#pragma once
// The one entry point of typed text: the command line's Enter, target clicks
// with a dot command typed, function keys, menus and other windows all build
// text and hand it to a display's ProcessCommand, which passes it to the
// installed processor (the dot-command interpreter). Until one is installed
// the default only collapses blanks and records the line in the command
// history, so an unknown command does nothing and shows nothing.

#include <string>

class PYMDisplay;

class CommandProcessor {
public:
    virtual ~CommandProcessor() = default;
    // Runs the text on the display: "/" text, a dot command or radio text.
    // With expandAliases an unknown word is tried as an alias; with
    // addToHistory the collapsed text goes to the main display's history.
    virtual void ProcessCommand(PYMDisplay& display, std::string text, bool expandAliases, bool addToHistory) = 0;
};

// The installed processor; the default when none is installed.
CommandProcessor& Commands();
// The caller keeps the object alive while it is installed; nullptr restores the default.
void SetCommandProcessor(CommandProcessor* processor);
