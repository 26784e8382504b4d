#pragma once
// A fixture for the settings tests: a temporary data folder, registry file and
// secret store, message boxes recorded and answered, radio-history lines
// recorded, and no settings store of the process left behind.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/SecretStore.h"
#include "tests/support/TestSupport.h"
#include "util/MessageBox.h"

namespace test {

class SettingsTest : public ::testing::Test {
protected:
    SettingsTest();
    ~SettingsTest() override;

    // Writes name in the data folder, every LF turned into CR LF.
    void WriteFile(const std::string& name, const std::string& text) const;
    std::string ReadFile(const std::string& name) const { return dir.Read(name); }
    // The data folder's PYM.ini with its CR LF ends turned into LF.
    std::string SettingsText() const;
    // Copies tests/settings/fixtures/<fixture> into the data folder as name.
    void CopyFixture(const std::string& fixture, const std::string& name) const;

    // The boxes shown so far, and the texts only.
    std::vector<std::string> BoxTexts() const;
    std::vector<std::string> InfoLines() const;
    std::vector<std::string> ErrorLines() const;

    TempDir dir;
    platform::MemorySecretStore secrets;
    std::vector<MessageBoxRequest> boxes;
    // Answers every box; Ok / Yes unless a test sets it.
    std::function<MessageAnswer(const MessageBoxRequest&)> answer;
};

// LF -> CR LF and back.
std::string Crlf(const std::string& text);
std::string Lf(const std::string& text);

}  // namespace test
