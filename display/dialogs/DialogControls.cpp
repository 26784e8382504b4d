#include "display/dialogs/DialogControls.h"

#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include "display/dialogs/GeneralSettingsRules.h"
#include "platform/Keys.h"
#include "platform/Text.h"
#include "util/Format.h"
#include "util/Text.h"

namespace {

// Arrow events further apart than this belong to separate presses.
constexpr auto kRepeatGap = std::chrono::milliseconds(500);

}  // namespace

NumberBox::NumberBox(wxTextCtrl* box, wxSpinButton* arrows, const NumberField& field) : m_box(box), m_field(field)
{
    if (arrows != nullptr) {
        // The arrows' own position never moves: each event is vetoed and
        // the number kept here, so the range ends never stop the events.
        arrows->SetRange(-100, 100);
        arrows->SetValue(0);
        arrows->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& event) { OnSpin(event, +1); });
        arrows->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& event) { OnSpin(event, -1); });
    }
    if (m_box != nullptr) {
        // The box looks like one to type in, so typing works: digits set the
        // number, which is brought into the range when the box is left.
        m_box->SetEditable(true);
        m_box->Bind(wxEVT_KEY_DOWN, &NumberBox::OnKeyDown, this);
        m_box->Bind(wxEVT_CHAR, &NumberBox::OnChar, this);
        m_box->Bind(wxEVT_TEXT, &NumberBox::OnText, this);
        m_box->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
            event.Skip();
            ShowNumber();
        });
    }
}

void NumberBox::ShowNumber()
{
    const wxString shown = FieldText(m_value);
    if (m_box != nullptr && m_box->GetValue() != shown)
        m_box->ChangeValue(shown);
}

void NumberBox::SetNumber(int value)
{
    m_value = ClampToField(m_field, value);
    if (m_box != nullptr)
        m_box->ChangeValue(FieldText(m_value));
}

void NumberBox::Step(int direction)
{
    auto now = std::chrono::steady_clock::now();
    if (now - m_lastStep > kRepeatGap)
        m_holdStart = now;
    m_lastStep = now;
    int heldMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now - m_holdStart).count());
    int next = StepField(m_field, m_value, direction, heldMs);
    if (next == m_value)
        return;
    m_value = next;
    if (m_box != nullptr)
        m_box->SetValue(FieldText(m_value));
}

void NumberBox::OnChar(wxKeyEvent& event)
{
    const int key = event.GetUnicodeKey();
    // Digits, and the editing and clipboard keys; no other character.
    const bool digit = key >= '0' && key <= '9';
    const bool control = key == WXK_NONE || key < WXK_SPACE || key == WXK_DELETE || event.ControlDown();
    if (digit || control)
        event.Skip();
}

void NumberBox::OnText(wxCommandEvent& event)
{
    // The dialog hears of the change as well.
    event.Skip();
    m_value = ClampToField(m_field, AtoI(platform::ToCp1252(m_box->GetValue())));
}

void NumberBox::OnSpin(wxSpinEvent& event, int direction)
{
    event.Veto();
    Step(direction);
}

void NumberBox::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_UP:
    case WXK_NUMPAD_UP: Step(+1); return;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: Step(-1); return;
    default: event.Skip();
    }
}

HotkeyBox::HotkeyBox(wxTextCtrl* box, std::function<void(int)> onKey) : m_box(box), m_onKey(std::move(onKey))
{
    // The key hook reaches the focused window before the dialog's own
    // handling of Tab, Enter and Esc; not passing it on keeps them here.
    m_box->Bind(wxEVT_CHAR_HOOK, &HotkeyBox::OnKeyDown, this);
    m_box->Bind(wxEVT_KEY_DOWN, [](wxKeyEvent&) {});
    m_box->Bind(wxEVT_CHAR, [](wxKeyEvent&) {});
    m_box->Bind(wxEVT_KEY_UP, &HotkeyBox::OnKeyUp, this);
    m_box->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        m_heldModifiers.clear();
        event.Skip();
    });
}

void HotkeyBox::ShowKey(int virtualKey)
{
    m_box->ChangeValue(platform::FromCp1252(VirtualKeyName(virtualKey)));
}

void HotkeyBox::OnKeyDown(wxKeyEvent& event)
{
    int sided = platform::SidedModifierVirtualKey(event.GetKeyCode(), event.GetRawKeyCode());
    if (sided != 0)
        m_heldModifiers.insert(sided);
    // A modifier pressed before the box had the focus is known only from
    // the event's flags, without its side: it counts as the left one.
    std::set<int> held = m_heldModifiers;
    auto addUnsided = [&held](bool down, int right, int left) {
        if (down && held.count(right) == 0 && held.count(left) == 0)
            held.insert(left);
    };
    addUnsided(event.RawControlDown(), 0xA3, 0xA2);
    addUnsided(event.AltDown(), 0xA5, 0xA4);
    addUnsided(event.ShiftDown(), 0xA1, 0xA0);

    int pressed = sided != 0 ? sided : platform::WxKeyToVirtualKey(event.GetKeyCode());
    int key = ChooseHotkey(held, pressed);
    // A key the virtual-key table does not know cannot be stored.
    if (key == 0)
        return;
    m_box->SetValue(platform::FromCp1252(VirtualKeyName(key)));
    if (m_onKey)
        m_onKey(key);
}

void HotkeyBox::OnKeyUp(wxKeyEvent& event)
{
    if (int sided = platform::SidedModifierVirtualKey(event.GetKeyCode(), event.GetRawKeyCode()); sided != 0)
        m_heldModifiers.erase(sided);
}
