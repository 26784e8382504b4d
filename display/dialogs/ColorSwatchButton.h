#pragma once
// A colour swatch: a button that shows one colour as a solid box with a
// sunken edge that shows on any desktop theme. A click, or Space while it has the focus, sends the ordinary
// button event; the dialog that owns it then runs the colour chooser. The
// resources name it by class "ColorSwatchButton" (see
// RegisterColorSwatchResources).

#include <cstdint>
#include <string>

#include <wx/colour.h>
#include <wx/control.h>

// The colour of a swatch's outer edge.
inline const wxColour kColorSwatchFrame(128, 128, 128);

class ColorSwatchButton : public wxControl {
public:
    ColorSwatchButton() = default;
    ColorSwatchButton(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize, const wxString& name = "ColorSwatchButton");
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, const wxString& name);

    // 0x00BBGGRR.
    void SetColor(uint32_t color);
    uint32_t GetColor() const { return m_color; }

    bool AcceptsFocus() const override { return true; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void Press();

    uint32_t m_color = 0xFFFFFF;
    bool m_pressed = false;

    wxDECLARE_DYNAMIC_CLASS(ColorSwatchButton);
};

// Lets the resources hold swatches; call before loading a dialog with one.
void RegisterColorSwatchResources();

class PYMProfile;

// Every swatch inside the window takes the colour it stands for
// (ColorForControl of its name).
void UpdateColorSwatches(wxWindow* window, PYMProfile& profile);
// A click on a swatch: the colour chooser owned by the dialog, with the
// swatch's colour and the custom colours; a chosen colour is stored at once
// (StoreSwatchColor) and every swatch of the dialog repaints. False on Cancel.
bool EditSwatchColor(wxWindow* dialog, PYMProfile& profile, const std::string& key);
