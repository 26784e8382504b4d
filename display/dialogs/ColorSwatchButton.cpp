/*
 * Draws a button that shows one colour, turns a click or Space into an ordinary button event, and
 * ties such buttons to the profile that holds their colours. The window name is the link: it comes
 * from the dialog resource and is the key under which UpdateColorSwatches looks the colour up.
 * EditSwatchColor runs the round trip, from the chooser through the store and back to the
 * swatches, which reread their colours instead of being handed the new one.
 * RegisterColorSwatchResources has to run before a dialog with swatches is loaded.
 */
#include "display/dialogs/ColorSwatchButton.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/xrc/xmlres.h>

#include "display/dialogs/ColorProfileRules.h"
#include "display/dialogs/DialogChoosers.h"
#include "util/Format.h"

wxIMPLEMENT_DYNAMIC_CLASS(ColorSwatchButton, wxControl);

namespace {

class ColorSwatchXmlHandler : public wxXmlResourceHandler {
public:
    wxObject* DoCreateResource() override
    {
        // Uses the instance the resource loader passes in, or makes one with the default
        // constructor; the window itself only comes into being in Create.
        XRC_MAKE_INSTANCE(swatch, ColorSwatchButton)
        swatch->Create(m_parentAsWindow, GetID(), GetPosition(), GetSize(), GetName());
        SetupWindow(swatch);
        return swatch;
    }
    bool CanHandle(wxXmlNode* node) override { return IsOfClass(node, "ColorSwatchButton"); }
};

}  // namespace

ColorSwatchButton::ColorSwatchButton(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                                     const wxString& name)
{
    Create(parent, id, position, size, name);
}

bool ColorSwatchButton::Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                               const wxString& name)
{
    // wxAutoBufferedPaintDC in OnPaint needs this style. OnPaint covers the whole client area, so
    // no background has to be erased first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, position, size, wxBORDER_NONE, wxDefaultValidator, name))
        return false;
    Bind(wxEVT_PAINT, &ColorSwatchButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &ColorSwatchButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &ColorSwatchButton::OnLeftUp, this);
    Bind(wxEVT_KEY_DOWN, &ColorSwatchButton::OnKeyDown, this);
    // wxWidgets expects a window that captures the mouse to handle this event. The capture is
    // already gone, so nothing is released, and the press ends without a click.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_pressed = false;
        Refresh();
    });
    // The focus mark is part of the painting, so both focus changes repaint; Skip leaves the
    // default focus handling in place.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) { Refresh(); event.Skip(); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) { Refresh(); event.Skip(); });
    return true;
}

void ColorSwatchButton::SetColor(uint32_t color)
{
    // Drops the unused top byte, so that 0xFF0000FF is kept as 0x0000FF, which is red.
    m_color = color & 0xFFFFFF;
    Refresh();
}

wxSize ColorSwatchButton::DoGetBestSize() const
{
    return FromDIP(wxSize(48, 20));
}

void ColorSwatchButton::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    wxRect rect = GetClientRect();
    std::array<uint8_t, 3> bytes = ColorToBytes(m_color);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(bytes[0], bytes[1], bytes[2])));
    dc.DrawRectangle(rect);

    // A sunken edge, two pixels: the outer ring in a grey that stands out on
    // any desktop's background (many themes give the light edge colours of
    // the background itself, and the swatch then looked cut off), the inner
    // one dark above and left, light below and right.
    const wxColour frame = kColorSwatchFrame;
    wxColour darkShadow = wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW);
    wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT);
    int right = rect.GetRight();
    int bottom = rect.GetBottom();
    // DrawLine leaves out its end point, hence the + 1. On a 48 by 20 swatch right is 47, so with
    // inset 1 the top line runs from 1 to 47 and paints up to 46. The right line needs no + 1,
    // because the bottom line has already painted that corner.
    auto edge = [&dc, right, bottom](int inset, const wxColour& topLeft, const wxColour& bottomRight) {
        dc.SetPen(wxPen(topLeft));
        dc.DrawLine(inset, bottom - inset, inset, inset);
        dc.DrawLine(inset, inset, right - inset + 1, inset);
        dc.SetPen(wxPen(bottomRight));
        dc.DrawLine(inset, bottom - inset, right - inset + 1, bottom - inset);
        dc.DrawLine(right - inset, inset, right - inset, bottom - inset);
    };
    edge(0, frame, frame);
    edge(1, darkShadow, light);
    // Deflating by 3 leaves one pixel of the colour between the two edge rings and the dotted
    // mark.
    if (HasFocus() || m_pressed) {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(m_pressed ? *wxWHITE : *wxBLACK, 1, wxPENSTYLE_DOT));
        dc.DrawRectangle(rect.Deflate(3));
    }
}

void ColorSwatchButton::OnLeftDown(wxMouseEvent&)
{
    SetFocus();
    m_pressed = true;
    // With the capture, the release arrives here even when the pointer has left the swatch.
    CaptureMouse();
    Refresh();
}

void ColorSwatchButton::OnLeftUp(wxMouseEvent& event)
{
    // A release without a press that began here, or after the capture was lost, is no click.
    if (!m_pressed)
        return;
    m_pressed = false;
    if (HasCapture())
        ReleaseMouse();
    Refresh();
    // Letting go outside the swatch cancels the click. Press comes last because its handler may
    // open a modal dialog, and by then the capture must be released and the pressed state cleared.
    if (GetClientRect().Contains(event.GetPosition()))
        Press();
}

void ColorSwatchButton::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_SPACE && !event.HasAnyModifiers()) {
        Press();
        return;
    }
    event.Skip();
}

void ColorSwatchButton::Press()
{
    // The event is handled before ProcessWindowEvent returns. As a command event it also travels
    // up to the parent windows, so the dialog can bind it there.
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    ProcessWindowEvent(click);
}

void RegisterColorSwatchResources()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The resource system takes ownership of the handler; the flag keeps a second call from adding
    // another.
    wxXmlResource::Get()->AddHandler(new ColorSwatchXmlHandler());
}

void UpdateColorSwatches(wxWindow* window, PYMProfile& profile)
{
    if (window == nullptr)
        return;
    // Descends through panels and boxes to reach nested swatches, but not into a swatch itself.
    for (wxWindow* child : window->GetChildren()) {
        if (auto* swatch = wxDynamicCast(child, ColorSwatchButton); swatch != nullptr)
            swatch->SetColor(ColorForControl(profile, swatch->GetName().ToStdString()));
        else
            UpdateColorSwatches(child, profile);
    }
}

bool EditSwatchColor(wxWindow* dialog, PYMProfile& profile, const std::string& key)
{
    std::optional<uint32_t> color = ChooseColor({ColorForControl(profile, key), &CustomColors(), dialog});
    if (!color)
        return false;
    std::array<uint8_t, 3> bytes = ColorToBytes(*color);
    StoreSwatchColor(profile, key, BytesToColor(bytes));
    // Goes over all swatches of the dialog, not just the edited one; a null dialog is accepted
    // here.
    UpdateColorSwatches(dialog, profile);
    if (dialog != nullptr)
        dialog->Refresh();
    return true;
}
