#include "display/menus/HelpPages.h"

#include "net/WebServices.h"

namespace {

// The maker's site: the same address the version check names.
const std::string& SiteAddress()
{
    static const std::string address = WebServiceSettings{}.makerSite;
    return address;
}

constexpr const char* kForumAddress = "https://forums.vatsim.net/c/11";

}  // namespace

std::optional<std::string> HelpPageAddress(int commandId)
{
    switch (commandId) {
    case 181: return SiteAddress() + "docs/quick_start_guide.shtml";
    case 170: return SiteAddress() + "docs/command_reference.shtml";
    case 117: return SiteAddress() + "docs/";
    case 182: return std::string(kForumAddress);
    case 171: return SiteAddress();
    default: return std::nullopt;
    }
}

std::string AboutText()
{
    std::string text = "Pymaris";
    text += "\r\n\r\nVersion: ";
    text += kWebProductVersion;
    text += "\r\n\r\nAn ATC client for VATSIM written by the PYM developers. Portions\r\ncontributed by "
            "its users and testers. Visit ";
    text += SiteAddress();
    text += " for\r\ndocumentation or to download the latest version.";
    return text;
}
