#pragma once
// The alias and variable language. The user's alias file holds abbreviations
// (".hi Good day $1, radar contact" lets ".hi DLH123" stand for the sentence),
// and thirty "$" variables stand for live values: the selected aircraft's
// plan and squawk, the own callsign and frequency, a station's weather,
// distances and clock positions from named points, the time. One expander
// serves the command line, chat input, sticky notes and ATIS lines.
//
// It takes no window: the values come from the model and the settings, and
// from the windows through the seams of util/DisplayServices.h and
// util/ToolServices.h. The alias table and the current aircraft are the
// language's, not the parser object's (there is one parser, gAliasParser).
// User-interface thread only.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "util/Result.h"

// One alias: its body split at blanks and the number n of argument tags $1 to
// $n that the body holds (counting stops at the first tag missing).
struct AliasDefinition {
    std::vector<std::string> bodyWords;
    int32_t argumentCount = 0;
};

// Alias names are ordered and compared ignoring the case of ASCII letters.
struct AliasNameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
using AliasMap = std::map<std::string, AliasDefinition, AliasNameLess>;

// One variable: its name ("$" included) and whether an argument in
// parentheses follows it.
struct AliasVariable {
    const char* name;
    bool takesArgument;
};
inline constexpr int kAliasVariableCount = 30;
// The variables in the order they are replaced; the order is behaviour (the
// values of earlier rows are seen by later rows).
extern const AliasVariable AliasVariableTable[kAliasVariableCount];

class PYMAliasParser {
public:
    // Word visits of one expansion; the last one fails it (an alias loop).
    static constexpr int kStepBudget = 1000;
    // Argument-variable replacements of one line; the text stops growing
    // there (values from the network may hold further variables).
    static constexpr int kMaxVariableReplacements = 1000;
    // The longest line the aliases may make, as long as a typed command
    // line (or the input, when that is longer): an alias that repeats its
    // argument doubles the line with every step, which the step budget
    // alone does not stop.
    static constexpr size_t kMaxExpandedLength = 1022;

    // Remembers the path (AliasFilePath) and loads it with LoadAliases.
    Status LoadAliasFile(const std::string& path);
    // Empties the alias table, then reads the file (a relative name lies in
    // the data folder). The error says why for a file that cannot be read
    // (missing, not a regular file); an empty path fails too.
    Status LoadAliases(const std::string& path);
    // Expands the aliases of the line, then its variables, into output; false
    // when the step budget runs out or the aliases make the line longer than
    // kMaxExpandedLength, and output is then left as it was.
    bool Expand(const std::string& input, std::string& output);

    // The steps of Expand.
    std::vector<std::string> SubstituteArguments(const AliasDefinition& alias,
                                                 const std::vector<std::string>& arguments) const;
    std::string ReplaceVariables(std::string text);
    // The value of AliasVariableTable[row] for the argument.
    std::string GetVariableValue(int row, const std::string& argument);
};

// The path given to the last LoadAliasFile.
const std::string& AliasFilePath();
// The aliases of the last load; empty until the first.
const AliasMap& PYMAliasMap();
// The callsign the aircraft variables refer to. Every caller saves it, sets
// its own aircraft just before an expansion and restores it just after.
std::string& AliasCurrentAircraft();

extern PYMAliasParser* gAliasParser;
