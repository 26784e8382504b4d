#include "tools/PYMFlightStripBay.h"

#include <GL/gl.h>

#include <wx/dialog.h>
#include <wx/glcanvas.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include "platform/Text.h"
#include "resources/StripBayArt.h"
#include "tools/WindowHelpers.h"
#include "tools/strips/AnnotationEditor.h"
#include "tools/strips/ProgramStripBayHost.h"
#include "tools/strips/StripBayPainter.h"
#include "util/DisplayServices.h"
#include "util/MessageBox.h"

PYMFlightStripBay* gFlightStripBay = nullptr;

namespace {

// The main display's command line, where keys typed over the bay go.
constexpr int kCommandLineId = 1006;

void ShowGLError(const std::string& text)
{
    ShowMessageBox({text, "Error", MessageButtons::Ok, MessageIcon::Error, nullptr});
}

wxWindow* MainWindow()
{
    return static_cast<wxWindow*>(Display().GetMainWindow());
}

bool IsMainDisplayMinimised()
{
    auto* main = dynamic_cast<wxTopLevelWindow*>(MainWindow());
    return main != nullptr && main->IsIconized();
}

}  // namespace

// The drawing surface: paints, the mouse and keys go to the bay's window.
class PYMFlightStripBay::Surface : public wxGLCanvas {
public:
    Surface(wxWindow* parent, const wxGLAttributes& attributes, PYMFlightStripBay* owner)
        : wxGLCanvas(parent, attributes, 1163, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
          m_owner(owner)
    {
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            if (m_owner != nullptr)
                m_owner->Render(false);
        });
        Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
        for (const auto* type : {&wxEVT_MOTION, &wxEVT_LEFT_DOWN, &wxEVT_LEFT_UP, &wxEVT_LEFT_DCLICK, &wxEVT_RIGHT_DOWN,
                                 &wxEVT_MOUSEWHEEL}) {
            Bind(*type, [this](wxMouseEvent& event) {
                // The toolkit's own handling (the focus on a click) goes on.
                event.Skip();
                if (m_owner != nullptr)
                    m_owner->OnSurfaceMouse(event);
            });
        }
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
            // A drag whose button went up where we could not see it ends where it is.
            if (m_owner != nullptr)
                m_owner->bay.OnLButtonUp(m_lastX, m_lastY);
        });
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
            if (m_owner != nullptr)
                m_owner->OnSurfaceKey(event);
        });
        Bind(wxEVT_CHAR, [this](wxKeyEvent& event) {
            if (m_owner != nullptr)
                m_owner->OnSurfaceKey(event);
        });
        Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
            event.Skip();
            if (m_owner != nullptr && event.GetEventObject() == this)
                m_owner->OnSurfaceGone();
        });
    }
    void Detach() { m_owner = nullptr; }
    void Remember(int x, int y)
    {
        m_lastX = x;
        m_lastY = y;
    }

private:
    PYMFlightStripBay* m_owner;
    int m_lastX = 0;
    int m_lastY = 0;
};

PYMFlightStripBay::PYMFlightStripBay() : PYMFlightStripBay(std::make_unique<ProgramStripBayHost>()) {}

PYMFlightStripBay::PYMFlightStripBay(std::unique_ptr<StripBayHost> bayHost)
    : host(bayHost != nullptr ? std::move(bayHost) : std::make_unique<ProgramStripBayHost>()),
      bay(*host, *this),
      painter(std::make_unique<StripBayPainter>())
{
    defaultWidth = ClientWidthForColumns();
}

PYMFlightStripBay::~PYMFlightStripBay()
{
    ReleaseSurface();
}

int PYMFlightStripBay::ClientWidthForColumns() const
{
    return kStripColumnWidth * (bay.HasTwoColumns() ? 2 : 1) + 2 * bay.GetMargin();
}

void PYMFlightStripBay::Create()
{
    ReleaseSurface();
    defaultWidth = ClientWidthForColumns();
    if (!CreateWindow("Flight Strip Bay", "Error creating flight strip bay dialog!", /*sizable=*/true, 400))
        return;
    ApplyWidth();
    wxGLAttributes attributes;
    attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(16).EndList();
    if (!wxGLCanvas::IsDisplaySupported(attributes)) {
        ShowGLError("Can't Find A Suitable PixelFormat.");
        return;
    }
    canvas = new Surface(window, attributes, this);
    // The surface keeps a margin from each edge: that strip of the window's
    // own background is where a double-click rolls the bay up. The sizer
    // holds the margin whenever the window lays out its only child.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(canvas, 1, wxEXPAND | wxALL, bay.GetMargin());
    window->SetSizer(sizer);
    OnLayout();
    auto made = std::make_unique<wxGLContext>(canvas);
    if (!made->IsOK()) {
        ShowGLError("Can't Create A GL Rendering Context.");
        return;
    }
    context = std::move(made);
}

void PYMFlightStripBay::ApplyWidth()
{
    if (window == nullptr)
        return;
    SetDefaultWidth(ClientWidthForColumns() + FrameSize().x);
}

void PYMFlightStripBay::ApplyColumns()
{
    ApplyWidth();
    Render(true);
}

void PYMFlightStripBay::OnLayout()
{
    if (window == nullptr || canvas == nullptr)
        return;
    // The width was set from the frame as it was known then; once the window
    // manager has decorated the window, the frame may differ, and the
    // client area must still hold the columns whole.
    if (window->GetClientSize().x != ClientWidthForColumns())
        ApplyWidth();
    // Rolled up, the strip left is the window's own background, where a
    // double-click rolls it down again; the surface waits hidden.
    canvas->Show(!rolledUp);
    if (rolledUp)
        return;
    FitSurface();
    Render(true);
}

void PYMFlightStripBay::FitSurface()
{
    window->Layout();
}

void PYMFlightStripBay::Destroy()
{
    bay.ClearAll(/*withSeparators=*/true);
    ReleaseSurface();
    DestroyWindow();
}

void PYMFlightStripBay::ReleaseSurface()
{
    if (painter->IsBuilt()) {
        // Without the context current its lists and texture go with the context.
        if (canvas != nullptr && context != nullptr && canvas->SetCurrent(*context))
            painter->Release();
        else
            painter->Abandon();
    }
    if (canvas != nullptr)
        canvas->Detach();
    canvas = nullptr;
    context.reset();
}

void PYMFlightStripBay::OnSurfaceGone()
{
    // The window went with its owner: the context goes, and with it what it held.
    canvas = nullptr;
    painter->Abandon();
    context.reset();
}

bool PYMFlightStripBay::MakeCurrent()
{
    return canvas != nullptr && context != nullptr && canvas->IsShownOnScreen() && canvas->SetCurrent(*context);
}

void PYMFlightStripBay::Render(bool resized)
{
    if (canvas == nullptr || context == nullptr || rolledUp)
        return;
    if (!resized && (!IsVisible() || IsMainDisplayMinimised()))
        return;
    if (!MakeCurrent())
        return;
    painter->Build();
    if (resized)
        FitSurface();
    const wxSize size = canvas->GetClientSize();
    bay.SetClientSize(size.x, size.y);
    const StripDrawList list = bay.Layout(*painter);
    painter->Paint(list, size.x, size.y, bay.GetScrollOffset());
    glFinish();
    canvas->SwapBuffers();
    ++framesDrawn;
}

void PYMFlightStripBay::SetCursor(StripCursor cursor)
{
    if (canvas == nullptr)
        return;
    switch (cursor) {
    case StripCursor::PointingHand: canvas->SetCursor(StripBayCursor(236)); break;
    case StripCursor::GrabbingHand: canvas->SetCursor(StripBayCursor(237)); break;
    case StripCursor::IBeam: canvas->SetCursor(wxCursor(wxCURSOR_IBEAM)); break;
    case StripCursor::Arrow: canvas->SetCursor(wxCursor(wxCURSOR_ARROW)); break;
    }
}

void PYMFlightStripBay::OnSurfaceMouse(wxMouseEvent& event)
{
    const int x = event.GetX();
    const int y = event.GetY();
    canvas->Remember(x, y);
    const StripMouseKeys keys{event.AltDown(), event.ControlDown(), event.ShiftDown()};
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_MOTION) {
        bay.OnMouseMove(x, y);
    } else if (type == wxEVT_LEFT_DOWN) {
        bay.OnLButtonDown(x, y, keys);
        // Held until the button goes up, so that a drop outside the surface is seen.
        if (canvas != nullptr && bay.IsPressed() && !canvas->HasCapture())
            canvas->CaptureMouse();
    } else if (type == wxEVT_LEFT_UP) {
        if (canvas != nullptr && canvas->HasCapture())
            canvas->ReleaseMouse();
        bay.OnLButtonUp(x, y);
    } else if (type == wxEVT_LEFT_DCLICK) {
        bay.OnLButtonDblClk(keys);
    } else if (type == wxEVT_RIGHT_DOWN) {
        menuX = x;
        menuY = y;
        bay.OnRButtonDown(x, y);
    } else if (type == wxEVT_MOUSEWHEEL) {
        bay.Scroll(event.GetWheelRotation() < 0);
    }
}

void PYMFlightStripBay::OnSurfaceKey(wxKeyEvent& event)
{
    // Alt with a key belongs to the menus.
    if (event.AltDown()) {
        event.Skip();
        return;
    }
    wxWindow* main = MainWindow();
    wxWindow* line = main != nullptr ? main->FindWindow(kCommandLineId) : nullptr;
    if (line == nullptr) {
        event.Skip();
        return;
    }
    // Posted as the displays post theirs: the command line handles a key of
    // another window as if it had been typed there.
    auto* posted = static_cast<wxKeyEvent*>(event.Clone());
    posted->SetEventObject(canvas);
    posted->SetId(line->GetId());
    line->GetEventHandler()->QueueEvent(posted);
}

std::optional<std::string> PYMFlightStripBay::EditAnnotationText(const std::string& text)
{
    return RunAnnotationEditor(window, text);
}

int PYMFlightStripBay::ChooseFromContextMenu(const StripContextMenu& menu)
{
    if (canvas == nullptr)
        return 0;
    wxMenu popup;
    if (menu.isSeparator) {
        popup.Append(StripContextMenu::kDelete, "Delete Separator");
    } else {
        auto* push = new wxMenu();
        if (menu.pushTargets.empty()) {
            push->Append(wxWindow::NewControlId(), "No Radar Controllers")->Enable(false);
        }
        for (size_t i = 0; i < menu.pushTargets.size(); ++i)
            push->Append(StripContextMenu::kFirstPushTarget + static_cast<int>(i), platform::FromCp1252(menu.pushTargets[i]));
        popup.AppendSubMenu(push, "Push To");
        popup.Append(StripContextMenu::kEditFlightPlan, "Edit Flight Plan");
        popup.Append(StripContextMenu::kDelete, "Delete Strip");
    }
    InsertMenuTitle(popup, menu.title);
    const int chosen = canvas->GetPopupMenuSelectionFromUser(popup, wxPoint(menuX, menuY - 38));
    return chosen == wxID_NONE ? 0 : chosen;
}

wxGLCanvas* PYMFlightStripBay::GetGLWindow() const
{
    return canvas;
}
