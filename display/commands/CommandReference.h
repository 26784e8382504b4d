#pragma once
// The user's reference of the dot commands, made from the command table at
// build time so that it lists exactly the words the interpreter knows: each
// word with how it is typed and what it does, the words that share one
// handler in one entry, and the supervisors' commands marked as such.

#include <span>
#include <string>
#include <vector>

namespace commands {

enum class CommandSection { Tracks, Scope, Communication, Utility };

// How one command is typed and what it does. The word is a word of the
// command table; the table's other words with the same handler join it.
struct CommandDescription {
    const char* word;
    CommandSection section;
    // The forms of its arguments, one per line; empty for the word alone.
    const char* forms;
    const char* text;
};

std::span<const CommandDescription> CommandDescriptions();

// The words of the command table that neither have a description nor share
// a handler with a described word.
std::vector<std::string> UndescribedCommandWords();

// The reference's body: one section per family of commands, one entry per
// handler of the table, every word of the table in exactly one entry as
// <code class="word">WORD</code>. Words without a description come last,
// under a heading of their own.
std::string CommandReferenceHtml();

// The line of the page template that the body replaces.
inline constexpr const char* kCommandReferenceMarker = "<!-- command entries -->";

// The template with its marker line replaced by the body; empty when the
// template has no marker.
std::string FillCommandReferencePage(const std::string& pageTemplate);

}  // namespace commands
