#pragma once
// Saving the loaded session profile under a new name. The "Save Profile As"
// dialog belongs to the windows; it installs itself here so that the store
// can open it (a save of the profile "Default" does), and it hands the name
// the user typed to SubmitSaveProfileAsName, which checks it and saves.

#include <functional>
#include <string>

class PYMProfile;

// Runs the modal dialog with the given owner (a wxWindow* or nullptr).
using SaveProfileAsDialogRunner = std::function<void(void* owner)>;
// An empty runner uninstalls the dialog; the store then opens nothing.
void SetSaveProfileAsDialogRunner(SaveProfileAsDialogRunner runner);
const SaveProfileAsDialogRunner& GetSaveProfileAsDialogRunner();

enum class SaveAsOutcome {
    Saved,     // the name was taken and the save ran: the dialog ends
    Refused,   // a box told the user why: the dialog stays open
};

// The dialog's OK: the name must be 1 to 128 letters, digits, underscores or
// spaces and not "Default" in any case; an existing profile is overwritten
// only after the user says Yes. Each refusal is an "Error" box owned by owner.
SaveAsOutcome SubmitSaveProfileAsName(PYMProfile& profile, const std::string& name, void* owner);
