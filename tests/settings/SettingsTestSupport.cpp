/*
 * Points the process-wide hooks of the settings code at objects that one test owns, and resets
 * them when the test ends. The constructor sets data folder, registry file, secret store and
 * message-box handler; the destructor clears each of them, so that none reaches into the next
 * test. Boxes land in a vector in the order shown, while display lines stay in the shared recorder
 * and are picked out by kind.
 */
#include "tests/settings/SettingsTestSupport.h"

#include <filesystem>

#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "util/DisplayServices.h"

namespace test {

std::string Crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // A CR is added whatever stands before the LF, so pass text with bare LF ends.
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string Lf(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return out;
}

SettingsTest::SettingsTest()
{
    SetDataFolder(dir.path());
    platform::SetRegistryFileForTesting(dir.File("registry.cfg"));
    platform::SetSecretStore(&secrets);
    SetMessageBoxHandler([this](const MessageBoxRequest& request) {
        // The box is recorded before an answer is sought, and a test's own answer takes precedence
        // over Yes or Ok.
        boxes.push_back(request);
        if (answer)
            return answer(request);
        return request.buttons == MessageButtons::YesNo || request.buttons == MessageButtons::YesNoCancel
                   ? MessageAnswer::Yes
                   : MessageAnswer::Ok;
    });
    DefaultDisplayRecorder().Clear();
}

SettingsTest::~SettingsTest()
{
    // The handler captures this and has to go before the object does.
    SetMessageBoxHandler({});
    platform::SetSecretStore(nullptr);
    platform::SetRegistryFileForTesting("");
    SetDataFolder("");
    DefaultDisplayRecorder().Clear();
}

void SettingsTest::WriteFile(const std::string& name, const std::string& text) const
{
    dir.Write(name, Crlf(text));
}

std::string SettingsTest::SettingsText() const
{
    return Lf(dir.Read("PYM.ini"));
}

void SettingsTest::CopyFixture(const std::string& fixture, const std::string& name) const
{
    std::filesystem::copy_file(FixturePath("settings/fixtures/" + fixture), dir.File(name),
                               std::filesystem::copy_options::overwrite_existing);
}

std::vector<std::string> SettingsTest::BoxTexts() const
{
    std::vector<std::string> texts;
    for (const auto& box : boxes)
        texts.push_back(box.text);
    return texts;
}

namespace {
std::vector<std::string> LinesOf(MessageKind kind)
{
    std::vector<std::string> lines;
    for (const auto& line : DefaultDisplayRecorder().Lines()) {
        if (line.kind == kind)
            lines.push_back(line.text);
    }
    return lines;
}
}  // namespace

std::vector<std::string> SettingsTest::InfoLines() const
{
    return LinesOf(MessageKind::Info);
}

std::vector<std::string> SettingsTest::ErrorLines() const
{
    return LinesOf(MessageKind::Error);
}

}  // namespace test
