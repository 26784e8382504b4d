#include "display/menus/DisplayAccelerators.h"

#include <memory>
#include <set>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/toplevel.h>

#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "platform/Keys.h"

namespace {

namespace Mod = AcceleratorModifier;

constexpr int kSpace = 0x20;
constexpr int kInsert = 0x2D;
constexpr int kNumpad0 = 0x60;
constexpr int kF1 = 0x70;
constexpr int kCtrlAlt = Mod::Ctrl | Mod::Alt;

std::vector<AcceleratorKey> BuildTable()
{
    std::vector<AcceleratorKey> table = {
        {kSpace, Mod::Ctrl, 40003},       // the radio history's flash
        {'D', Mod::Ctrl, 40004},          // declutter
        {'F', Mod::Ctrl, 40005},          // filters
        {'R', Mod::Ctrl, 40006},          // separation rings
        {'S', Mod::Ctrl, 40007},          // silence the conflict alert
        {'Q', Mod::Ctrl, 40056},          // quicklook
        {'G', Mod::Ctrl, 145},            // View > Diagrams...
        {'T', Mod::Ctrl, 150},            // View > Radio History
        {kF1 + 0, Mod::None, 40008},      // ".QP "
        {kF1 + 1, Mod::None, 40010},      // ".QD "
        {kF1 + 2, Mod::None, 40011},      // ".QT "
        {kF1 + 3, Mod::None, 40012},      // ".QX "
        {kF1 + 4, Mod::None, 40013},      // ".QZ "
        {kF1 + 5, Mod::None, 40014},      // ".SS "
        {kF1 + 6, Mod::None, 40016},      // ".WX "
        {kF1 + 7, Mod::None, 40018},      // ".QQ "
        {kF1 + 8, Mod::None, 40019},      // ".QB "
        {kF1 + 10, Mod::None, 40020},     // zoom in
        {kF1 + 11, Mod::None, 40022},     // zoom out
        {kF1 + 0, Mod::Shift, 40009},     // ".AN "
        {kF1 + 5, Mod::Shift, 40015},     // ".QU "
        {kF1 + 6, Mod::Shift, 40017},     // ".OW "
        {kF1 + 5, Mod::Ctrl, 40053},      // ".QR "
        {kF1 + 10, Mod::Ctrl, 40021},     // zoom in, Ctrl step
        {kF1 + 11, Mod::Ctrl, 40023},     // zoom out, Ctrl step
        {kInsert, Mod::None, 40044},      // ".QS "
        {'0', Mod::Ctrl, 40043},          // the view before the last recall
        {kNumpad0, Mod::Ctrl, 40043},
    };
    // Bookmarks: Ctrl recalls, Ctrl+Alt saves; each also with the keypad digit.
    for (int n = 1; n <= 9; ++n) {
        table.push_back({'0' + n, Mod::Ctrl, 40025 + 2 * (n - 1)});
        table.push_back({kNumpad0 + n, Mod::Ctrl, 40025 + 2 * (n - 1)});
    }
    for (int n = 1; n <= 9; ++n) {
        table.push_back({'0' + n, kCtrlAlt, 40024 + 2 * (n - 1)});
        table.push_back({kNumpad0 + n, kCtrlAlt, 40024 + 2 * (n - 1)});
    }
    // Tool windows: strip bay, controller list, aircraft list, comms panel,
    // weather panel, SELCAL panel, incoming chat log.
    const int tools[] = {232, 148, 147, 146, 149, 243, 40063};
    for (int n = 1; n <= 7; ++n)
        table.push_back({'0' + n, Mod::Alt, tools[n - 1]});
    table.push_back({'F', kCtrlAlt, 40069});  // Settings > Filters > Configure...
    return table;
}

// Whether the key was typed into a modal dialog, whose own loop knows
// nothing of the program's accelerators.
bool IsInModalDialog(const wxEvent& event)
{
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (window == nullptr)
        return false;
    auto* dialog = wxDynamicCast(wxGetTopLevelParent(window), wxDialog);
    return dialog != nullptr && dialog->IsModal();
}

class AcceleratorFilter final : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        // The toolkit sends the char hook first for every key typed; a key
        // taken there never becomes a key-down. Keys that come as key-downs
        // only (sent by the program itself) are offered as well.
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_KEY_UP) {
            m_held.erase(static_cast<const wxKeyEvent&>(event).GetKeyCode());
            return Event_Skip;
        }
        // A key let go outside the program comes up unseen.
        if (type == wxEVT_ACTIVATE_APP && !static_cast<const wxActivateEvent&>(event).GetActive())
            m_held.clear();
        if (type != wxEVT_CHAR_HOOK && type != wxEVT_KEY_DOWN)
            return Event_Skip;
        PYMDisplay* main = gDisplayManager != nullptr ? gDisplayManager->GetMainDisplay() : nullptr;
        if (main == nullptr || main->GetWindow() == nullptr || IsInModalDialog(event))
            return Event_Skip;
        const auto& key = static_cast<const wxKeyEvent&>(event);
        int modifiers = Mod::None;
        if (key.ControlDown())
            modifiers |= Mod::Ctrl;
        if (key.AltDown())
            modifiers |= Mod::Alt;
        if (key.ShiftDown())
            modifiers |= Mod::Shift;
        const std::optional<int> command =
            AcceleratorCommand(platform::WxKeyToVirtualKey(key.GetKeyCode()), modifiers);
        if (!command) {
            // The key of an accelerator, held on after its modifier came up,
            // repeats without it: it stays the accelerator's and types
            // nothing (an Alt+5 never types 5).
            return m_held.count(key.GetKeyCode()) != 0 ? Event_Processed : Event_Skip;
        }
        // Held, it repeats the command, as a held key repeats.
        m_held.insert(key.GetKeyCode());
        // Keys typed over a scope reach the command line through its queue;
        // the command joins that queue, so that it acts after the keys typed
        // before it (F2 after typed text replaces that text).
        wxEvtHandler* queue = main->GetCommandLine();
        if (queue == nullptr)
            queue = wxTheApp;
        const int id = *command;
        queue->CallAfter([id] {
            PYMDisplay* target = gDisplayManager != nullptr ? gDisplayManager->GetMainDisplay() : nullptr;
            if (target != nullptr)
                target->OnCommand(id);
        });
        return Event_Processed;
    }

private:
    // The keys whose press went to an accelerator, until they come up.
    std::set<int> m_held;
};

std::unique_ptr<AcceleratorFilter>& InstalledFilter()
{
    static std::unique_ptr<AcceleratorFilter> filter;
    return filter;
}

}  // namespace

const std::vector<AcceleratorKey>& AcceleratorTable()
{
    static const std::vector<AcceleratorKey> table = BuildTable();
    return table;
}

std::optional<int> AcceleratorCommand(int virtualKey, int modifiers)
{
    if (virtualKey == 0)
        return std::nullopt;
    for (const AcceleratorKey& key : AcceleratorTable()) {
        if (key.virtualKey == virtualKey && key.modifiers == modifiers)
            return key.commandId;
    }
    return std::nullopt;
}

void InstallDisplayAccelerators()
{
    if (InstalledFilter() != nullptr)
        return;
    InstalledFilter() = std::make_unique<AcceleratorFilter>();
    wxEvtHandler::AddFilter(InstalledFilter().get());
}

void RemoveDisplayAccelerators()
{
    if (InstalledFilter() == nullptr)
        return;
    wxEvtHandler::RemoveFilter(InstalledFilter().get());
    InstalledFilter().reset();
}
