/*
 * Maps Help command ids to pages on disk or to the forum and opens them in a browser. OpenHelpPage
 * takes the address from HelpPageAddress, checks that a local page's file exists and only then
 * starts the browser, handing a failure back as text for the caller to show.
 */
#include "display/menus/HelpPages.h"

#include <filesystem>
#include <system_error>

#include <wx/stdpaths.h>

#include "display/WindowActions.h"
#include "net/WebServices.h"
#include "platform/Text.h"

namespace {

constexpr const char* kForumAddress = "https://forums.vatsim.net/c/11";
constexpr const char* kIndexPage = "index.html";

// The page of a Help item that ships with the program; nothing for the forum
// and for other ids.
const char* LocalPageName(int commandId)
{
    switch (commandId) {
    case 181: return "quick_start_guide.html";
    case 170: return "command_reference.html";
    case kDocumentationCommand:
    case 171: return kIndexPage;
    default: return nullptr;
    }
}

bool IsFile(const std::string& path)
{
    // With an error object the call does not throw for a path that cannot be examined; such a path
    // counts as no file.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// "file://" and the path with every byte but the unreserved ones and '/'
// percent-encoded, so that blanks and non-ASCII names reach the browser whole.
std::string FileAddress(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string address = "file://";
    // The byte must be unsigned, as a negative value would index outside kHex. A blank is 32, so
    // 32 >> 4 = 2 and 32 & 15 = 0 give "%20".
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            address += static_cast<char>(c);
        } else {
            address += '%';
            address += kHex[c >> 4];
            address += kHex[c & 15];
        }
    }
    return address;
}

}  // namespace

std::string FindHelpFolder(const std::string& programFolder)
{
    const std::string beside = programFolder + "/help";
    if (IsFile(beside + "/" + kIndexPage))
        return beside;
    std::error_code error;
    // Resolves the "..", so that a program in /usr/bin gives /usr/share/pym/help.
    const std::filesystem::path installed =
        std::filesystem::weakly_canonical(std::filesystem::path(programFolder) / "../share/pym/help", error);
    if (!error && IsFile((installed / kIndexPage).string()))
        return installed.string();
    return beside;
}

std::string HelpFolder()
{
    const std::filesystem::path program(std::string(wxStandardPaths::Get().GetExecutablePath().utf8_str()));
    return FindHelpFolder(program.parent_path().string());
}

std::optional<std::string> HelpPageAddress(int commandId, const std::string& helpFolder)
{
    if (commandId == 182)
        return std::string(kForumAddress);
    if (const char* page = LocalPageName(commandId))
        return FileAddress(helpFolder + "/" + page);
    return std::nullopt;
}

Status OpenHelpPage(int commandId, const std::string& helpFolder)
{
    std::optional<std::string> address = HelpPageAddress(commandId, helpFolder);
    // An id without a page is no error: nothing opens and nothing is reported.
    if (!address)
        return {};
    // The forum has no local page, so it skips the file check.
    if (const char* page = LocalPageName(commandId)) {
        const std::string path = helpFolder + "/" + page;
        if (!IsFile(path))
            return Error{"The help page " + platform::Utf8ToCp1252(path) + " is missing."};
    }
    if (!OpenInWebBrowser(*address))
        return Error{"No web browser could be started for " + *address + "."};
    return {};
}

std::string AboutText()
{
    std::string text = "Pymaris";
    text += "\r\n\r\nVersion: ";
    text += kWebProductVersion;
    text += "\r\n\r\nAn ATC client for VATSIM written by the PYM developers. Portions\r\ncontributed by "
            "its users and testers. Visit ";
    // Read without a test, which holds only while LocalPageName has a page for
    // kDocumentationCommand.
    text += *HelpPageAddress(kDocumentationCommand);
    text += " for\r\ndocumentation or to download the latest version.";
    return text;
}
