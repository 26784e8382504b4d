/*
 * Keeps the one dialog runner that the windows install, and checks a typed name before it becomes
 * a session profile: first its characters, then the reserved name, then a clash with an existing
 * profile, and only then is it saved.
 */
#include "settings/SaveProfileAs.h"

#include "settings/IniFile.h"
#include "settings/PYMProfile.h"
#include "settings/SettingsFile.h"
#include "util/MessageBox.h"
#include "util/Text.h"

namespace {

SaveProfileAsDialogRunner& Runner()
{
    static SaveProfileAsDialogRunner runner;
    return runner;
}

}  // namespace

void SetSaveProfileAsDialogRunner(SaveProfileAsDialogRunner runner)
{
    Runner() = std::move(runner);
}

const SaveProfileAsDialogRunner& GetSaveProfileAsDialogRunner()
{
    return Runner();
}

SaveAsOutcome SubmitSaveProfileAsName(PYMProfile& profile, const std::string& name, void* owner)
{
    // The pattern also keeps out ':', so a typed name such as ":CP:x" cannot turn a session
    // profile into a colour profile section.
    if (!RegexFullMatch(name, "^[\\w ]+$", 128)) {
        ShowErrorBox("Invalid profile name. It must consist of only letters, numbers, underscores and spaces. "
                     "Maximum length is 128 characters.",
                     owner);
        return SaveAsOutcome::Refused;
    }
    if (CIniFile::FoldCase(name) == "default") {
        ShowErrorBox("You cannot overwrite the default profile. Please choose another name.", owner);
        return SaveAsOutcome::Refused;
    }
    if (profile.HasSessionProfile(name)) {
        if (!AskYesNoDefaultNo("A session profile with that name already exists. Would you like to overwrite it?",
                               "Confirm Delete", owner))
            return SaveAsOutcome::Refused;
    }
    profile.SaveSessionProfileAs(name);
    return SaveAsOutcome::Saved;
}
