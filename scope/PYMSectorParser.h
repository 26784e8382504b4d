#pragma once
// PYMSectorParser reads a sector file (".sct", or ".sct2" with regions and
// labels) into a PYMSectorData record in two passes: named points and the
// [INFO] section first, then everything that may name those points. Every line
// it cannot use becomes a ParseError; a successful parse writes a plain-text
// report of the load. It takes no window and runs on the calling thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scope/PYMSectorData.h"
#include "util/Result.h"

struct ParseError {
    std::string message;
    // The line as read from the file, with its line feed (a CR before it is
    // dropped) and before comments are cut; empty for errors about the whole file.
    std::string lineText;
    int32_t lineNumber = 0;  // 1 for the first line; 0 for the whole file
};

enum class CoordinateAxis { Latitude, Longitude };

class PYMSectorParser {
public:
    PYMSectorParser();
    virtual ~PYMSectorParser();
    PYMSectorParser(const PYMSectorParser&) = delete;
    PYMSectorParser& operator=(const PYMSectorParser&) = delete;

    // Reads the file at path into data, which is only added to (pass a new
    // record). True when the file was read to its end and its [INFO] section
    // gave the centre and a usable longitude scale; then the report is written
    // to reportPath unless that is empty (a report that cannot be written does
    // not fail the parse). False for an empty path, a file that cannot be
    // opened, an unknown section header or missing [INFO] data; GetLastError
    // then says which (for [INFO], the line at fault and what it held, and
    // the report is written as well). Line errors never fail the parse.
    [[nodiscard]] bool Parse(std::string path, PYMSectorData* data, std::string reportPath);

    // Whether the last parse wrote its report (through a temporary file, so a
    // failed write leaves the old report whole); the error names the file and why.
    const Status& GetReportStatus() const { return reportStatus; }

    // The last error of the last parse, or "No errors" (line 0, empty text).
    ParseError GetLastError() const;
    std::vector<ParseError> GetErrors() const;

    // Upper-cases a colour token and replaces it by the value text of the
    // "#define" of that name, when the last parse read one.
    void ResolveColor(std::string& token) const;

    // Cuts from the first ';' to the end; without a ';', from the first "//".
    static void StripComment(std::string& line);
    // Removes trailing blanks, tabs, CR, LF, form feeds and character 160.
    static void TrimRight(std::string& line);
    // Tab, LF, form feed, CR, blank and character 160: the white space that
    // marks continuation lines of diagrams and regions.
    static bool IsSpace(char c);

    // An error as the parse records it: the message in two parts (static
    // text, the parser's own text or a field of the file) and the line as a
    // view of the file's bytes, so that files with many bad lines copy
    // nothing per error. A null line stands for an error about the whole file.
    struct ErrorRecord {
        std::string_view messageHead;
        std::string_view messageTail;
        std::string_view line;
        int32_t lineNumber = 0;
    };

private:
    ParseError ToParseError(const ErrorRecord& record) const;

    // All are emptied at the start of every parse. The file's bytes stay
    // while an error points into them.
    std::vector<ErrorRecord> errors;
    std::unique_ptr<char[]> fileBytes;
    std::string headerMessage;  // the text of an unknown section header's error
    std::string infoMessage;    // what the [INFO] section lacks, after its error's message
    std::string openMessage;    // why the file could not be opened, after its error's message
    Status reportStatus;
    std::map<std::string, std::string, std::less<>> colorDefines;  // upper-cased name -> value text
};

// Text such as N040.38.24.000 as signed decimal degrees: 'S' or 'W' anywhere
// makes it negative, the first character is dropped, the rest splits at '.'
// or ',' into degrees, minutes, seconds and their fraction. Text that cannot
// be split so gives 0.
double ParseCoordinate(std::string text);

// The parser's own reading of a coordinate field: the same value as
// ParseCoordinate, but only for a hemisphere letter of that axis (N/S or E/W,
// either case) followed by four runs of digits separated by '.' or ','.
// Anything else is malformed and gives nothing, so that no element is ever
// placed at 0 degrees by accident.
std::optional<double> ReadCoordinate(std::string_view text, CoordinateAxis axis);

// Looks an upper-cased name up among the fixes, VORs, airports and NDBs, in
// that order, taking the first entry of a name; value is its latitude or
// longitude. False (value 0) when none holds the name.
bool ResolveSegmentEnd(const PYMSectorData& data, std::string name, CoordinateAxis axis, double& value);

// "PYM_sector_parse_results.txt" in the data folder: where sector loads report.
std::string SectorReportPath();
