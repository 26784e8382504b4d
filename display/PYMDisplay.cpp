#include "display/PYMDisplay.h"

#include <algorithm>
#include <optional>

#include <GL/gl.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "display/BitmapFonts.h"
#include "display/SharedFonts.h"
#include "display/ButtonBar.h"
#include "display/ButtonBarPainter.h"
#include "display/CommandHistory.h"
#include "display/CommandLineCtrl.h"
#include "display/DisplayCommandTarget.h"
#include "display/DisplayScopeHost.h"
#include "display/FrameTick.h"
#include "display/MainButtonBarServices.h"
#include "display/MainDisplayServices.h"
#include "display/PYMDisplayManager.h"
#include "display/ProgramState.h"
#include "display/RadioHistory.h"
#include "display/SessionSeams.h"
#include "display/menus/AircraftMenuPopup.h"
#include "display/menus/DisplayCommands.h"
#include "display/menus/DisplayMenu.h"
#include "net/PYMNetworkManager.h"
#include "platform/Clock.h"
#include "platform/WindowCover.h"
#include "platform/WindowEvents.h"
#include "platform/WindowFrame.h"
#include "scope/PYMDisplayScope.h"
#include "platform/Memory.h"
#include "platform/Text.h"
#include "resources/PymIcon.h"
#include "resources/PymTerminalFont.h"
#include "resources/Resources.h"
#include "settings/PYMProfile.h"
#include "settings/Sounds.h"
#include "tools/PYMToolManagers.h"
#include "tools/WindowSnapManager.h"
#include "util/FrameHash.h"
#include "util/FrameInputs.h"
#include "util/MessageBox.h"

namespace {

constexpr const char* kShortName = "PYM";
constexpr const char* kVersion = "1.3.0";

constexpr int kRadioHistoryCommand = 150;

const BitmapFontDefinition kFontDefinitions[] = {
    {1, "Terminal", 10, 32, 127},
    {2, kPymTerminalFaceName, 11, 32, 255},
    {3, "Courier New", 12, 32, 255},
    {4, "Arial", 32, 32, 91},
    {5, kPymTerminalFaceName, 20, 209, 209},
};

bool ProfileBool(const std::string& key, bool fallback)
{
    if (gProfile == nullptr)
        return fallback;
    if (gProfile->BoolValues().count(key) == 0)
        return fallback;
    return gProfile->GetBool(key);
}

void ShowBox(const std::string& text, const std::string& caption, void* owner = nullptr)
{
    ShowMessageBox({text, caption, MessageButtons::Ok, MessageIcon::Error, owner});
}

// The one GL context every display draws through while any display holds it.
// The software renderer keeps its frame memory per context, so a context per
// display multiplied it; in turn no display may count on GL state it set in
// an earlier frame (PYMDisplay::Render sets what it needs each frame).
std::weak_ptr<wxGLContext> SharedContext;

}  // namespace

// The top-level window of a display. It forwards its events to the display
// while the display lives; the display detaches it before it goes.
class PYMDisplay::Window : public wxFrame {
public:
    // A window with an owner stays above it and goes with it.
    Window(PYMDisplay* owner, wxWindow* ownerWindow)
        : wxFrame(ownerWindow, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE),
          m_owner(owner)
    {
        Bind(wxEVT_SIZE, &Window::OnSizeEvent, this);
        Bind(wxEVT_ACTIVATE, &Window::OnActivateEvent, this);
        Bind(wxEVT_CLOSE_WINDOW, &Window::OnCloseEvent, this);
        Bind(wxEVT_MENU, &Window::OnMenuEvent, this);
        Bind(wxEVT_ICONIZE, &Window::OnIconizeEvent, this);
    }

    ~Window() override
    {
        if (m_owner != nullptr)
            m_owner->OnWindowDestroyed();
    }

    void Detach() { m_owner = nullptr; }

    bool StandsWhereAsked() const
    {
        if (IsMaximized() || IsFullScreen())
            return true;
        if (!m_placeKept)
            return false;
        const std::optional<platform::FrameRect> outer = platform::OuterRectOf(GetHandle());
        if (!outer)
            return false;
        // The last answers may have come without an event of the toolkit's.
        if (m_awaitingPlace && wxPoint(outer->x, outer->y) != m_asked)
            return false;
        return m_sizeKept || m_askedSize == wxDefaultSize || wxSize(outer->width, outer->height) == m_askedSize;
    }

    // Once the screen shows the window at the place it was moved to after
    // its first paint, snapping starts; once it shows it at the size asked,
    // a later size is no late answer to undo. The toolkit reports no move
    // when the window gets to a place it counted it at already, and no size
    // when the last answer matches its own count.
    void CheckPlace()
    {
        const bool sizing = !m_sizeKept && m_askedSize != wxDefaultSize;
        if (!m_awaitingPlace && !sizing)
            return;
        const std::optional<platform::FrameRect> outer = platform::OuterRectOf(GetHandle());
        if (!outer)
            return;
        if (sizing && !IsMaximized() && !IsFullScreen() && wxSize(outer->width, outer->height) == m_askedSize)
            m_sizeKept = true;
        if (!m_awaitingPlace || wxPoint(outer->x, outer->y) != m_asked)
            return;
        m_awaitingPlace = false;
        WindowSnapManager::Instance().RegisterWindow(this);
    }
    PYMDisplay* Owner() const { return m_owner; }

    // Maximised as the window is shown. A window manager that does not take
    // the state with the map (fvwm3) takes it when asked once the window is
    // on the screen: it is asked again then, once it has dealt with the map.
    void MaximiseAsShown()
    {
        Maximize(true);
        m_maximiseWatch = std::make_unique<platform::WindowEventWatch>(GetHandle(), [this](
                                                                                      const platform::WindowEvent& event) {
            if (event.news == platform::WindowNews::Mapped) {
                m_maximiseWatch->AskWindowManager();
                return;
            }
            if (event.news != platform::WindowNews::CaughtUp)
                return;
            if (!platform::WindowStatesOf(GetHandle()).maximized)
                Maximize(true);
            m_maximiseWatch.reset();
        });
    }

    // A window manager that first tells the toolkit the frame's size (most
    // do) gets the window mapped where it was made, not where the program
    // put it before it was shown, and places it as it likes. Once `painted`
    // draws for the first time the window is on the screen: it goes then
    // where the program last put it. Snapping to the other windows starts
    // once it is there, so that the window manager's placing is never taken
    // for a move of the user's.
    void KeepPlaceOnceShown(wxWindow* painted)
    {
        painted->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            event.Skip();
            if (m_placeKept)
                return;
            m_placeKept = true;
            if (m_asked != wxDefaultPosition && !IsMaximized() && !IsIconized() && GetPosition() != m_asked) {
                m_awaitingPlace = true;
                m_movingToPlace = true;
                Move(m_asked);
                m_movingToPlace = false;
            } else {
                WindowSnapManager::Instance().RegisterWindow(this);
            }
        });
        // The toolkit tells of the move at once, and of the place the window
        // manager gave it when that comes.
        Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
            event.Skip();
            if (!m_movingToPlace)
                CheckPlace();
        });
    }

protected:
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override
    {
        const bool anyCoord = (sizeFlags & wxSIZE_ALLOW_MINUS_ONE) != 0;
        if (x != wxDefaultCoord || anyCoord)
            m_asked.x = x;
        if (y != wxDefaultCoord || anyCoord)
            m_asked.y = y;
        if (!m_keepingSize && width > 0 && height > 0) {
            m_askedSize = wxSize(width, height);
            m_sizeKept = false;
            m_sizeReasks = 0;
        }
        wxFrame::DoSetSize(x, y, width, height, sizeFlags);
    }

private:
    void OnSizeEvent(wxSizeEvent& event)
    {
        event.Skip();
        KeepAskedSize();
        if (m_owner != nullptr)
            m_owner->OnSize();
    }

    // The toolkit sizes a new window with a guess of the frame that a window
    // manager will put around it, and keeps the inside's size once it learns
    // the real frame: a window whose frame is larger than the guess comes to
    // the screen larger than asked, and a saved size would grow at every
    // load. Its size is asked for again then, until the screen shows it at
    // that size; a size the user gives it (a mouse button held) or one the
    // window manager keeps to ends that.
    void KeepAskedSize()
    {
        constexpr int kMostSizeReasks = 4;
        if (m_sizeKept || m_keepingSize || m_askedSize == wxDefaultSize || !IsShown() || IsMaximized() ||
            IsIconized() || IsFullScreen())
            return;
        const std::optional<platform::FrameRect> outer = platform::OuterRectOf(GetHandle());
        const std::optional<platform::FrameExtents> frame = platform::FrameExtentsOf(GetHandle());
        if (!outer || !frame)
            return;  // not framed yet
        if (wxGetMouseState().ButtonIsDown(wxMOUSE_BTN_ANY)) {
            m_sizeKept = true;
            return;
        }
        if (GetSize() == m_askedSize) {
            // Kept once the screen shows it so too; until then the toolkit
            // may not have learnt the frame yet.
            m_sizeKept = wxSize(outer->width, outer->height) == m_askedSize;
            return;
        }
        if (m_sizeReasks >= kMostSizeReasks) {
            m_sizeKept = true;
            return;
        }
        ++m_sizeReasks;
        m_keepingSize = true;
        SetSize(m_askedSize);
        m_keepingSize = false;
        // The toolkit may hold that size for asked already and send nothing.
        platform::AskClientSize(GetHandle(), m_askedSize.x - frame->left - frame->right,
                                m_askedSize.y - frame->top - frame->bottom);
    }
    void OnActivateEvent(wxActivateEvent& event)
    {
        event.Skip();
        if (m_owner != nullptr)
            m_owner->OnActivate(event.GetActive(), IsIconized());
    }
    void OnCloseEvent(wxCloseEvent& event)
    {
        // The display decides when its window goes; it is never destroyed here.
        if (event.CanVeto())
            event.Veto();
        if (m_owner != nullptr)
            m_owner->OnClose();
    }
    void OnMenuEvent(wxCommandEvent& event)
    {
        if (m_owner != nullptr)
            m_owner->OnCommand(CommandOfMenuId(event.GetId()));
    }
    void OnIconizeEvent(wxIconizeEvent& event)
    {
        event.Skip();
        if (m_owner != nullptr)
            m_owner->OnIconize(event.IsIconized());
    }

    PYMDisplay* m_owner;
    wxPoint m_asked = wxDefaultPosition;
    bool m_placeKept = false;
    bool m_awaitingPlace = false;
    bool m_movingToPlace = false;
    wxSize m_askedSize = wxDefaultSize;
    bool m_sizeKept = false;
    bool m_keepingSize = false;
    int m_sizeReasks = 0;
    std::unique_ptr<platform::WindowEventWatch> m_maximiseWatch;
};

namespace {

// The mouse message of an event. The button that goes down counts as held
// and the one that comes up as released, whatever the toolkit reports.
MouseMessage MouseMessageOf(const wxMouseEvent& event, uint32_t pressed, uint32_t released)
{
    MouseMessage message;
    message.x = event.GetX();
    message.y = event.GetY();
    if (event.LeftIsDown())
        message.flags |= MouseFlags::LeftButton;
    if (event.RightIsDown())
        message.flags |= MouseFlags::RightButton;
    if (event.MiddleIsDown())
        message.flags |= MouseFlags::MiddleButton;
    if (event.ShiftDown())
        message.flags |= MouseFlags::Shift;
    if (event.ControlDown())
        message.flags |= MouseFlags::Control;
    if (event.AltDown())
        message.flags |= MouseFlags::Alt;
    message.flags = (message.flags | pressed) & ~released;
    return message;
}

struct MouseBinding {
    // The toolkit's event types get their values at start-up, so the table
    // holds their addresses.
    const wxEventTypeTag<wxMouseEvent>* type;
    DisplayMouse kind;
    uint32_t pressed;
    uint32_t released;
};

const MouseBinding kMouseBindings[] = {
    {&wxEVT_MOTION, DisplayMouse::Move, 0, 0},
    {&wxEVT_LEFT_DOWN, DisplayMouse::LeftDown, MouseFlags::LeftButton, 0},
    {&wxEVT_LEFT_UP, DisplayMouse::LeftUp, 0, MouseFlags::LeftButton},
    {&wxEVT_LEFT_DCLICK, DisplayMouse::LeftDoubleClick, MouseFlags::LeftButton, 0},
    {&wxEVT_RIGHT_DOWN, DisplayMouse::RightDown, MouseFlags::RightButton, 0},
    {&wxEVT_RIGHT_UP, DisplayMouse::RightUp, 0, MouseFlags::RightButton},
    {&wxEVT_RIGHT_DCLICK, DisplayMouse::RightDoubleClick, MouseFlags::RightButton, 0},
    {&wxEVT_MIDDLE_DOWN, DisplayMouse::MiddleDown, MouseFlags::MiddleButton, 0},
};

// The drawing surface; paints, keys and the mouse go to the display.
class DisplayCanvas : public wxGLCanvas {
public:
    DisplayCanvas(wxWindow* parent, const wxGLAttributes& attributes, PYMDisplay* owner)
        : wxGLCanvas(parent, attributes, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
          m_owner(owner)
    {
        Bind(wxEVT_PAINT, &DisplayCanvas::OnPaint, this);
        Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
        Bind(wxEVT_MOUSEWHEEL, &DisplayCanvas::OnWheel, this);
        Bind(wxEVT_KEY_DOWN, &DisplayCanvas::OnKeyDown, this);
        Bind(wxEVT_CHAR, &DisplayCanvas::OnChar, this);
        // The command line follows which side of a modifier is held.
        Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
            event.Skip();
            if (m_owner != nullptr)
                m_owner->OnCanvasKey(event);
        });
        for (const MouseBinding& binding : kMouseBindings) {
            Bind(*binding.type, [this, binding](wxMouseEvent& event) {
                // The toolkit's own handling (the focus on a click) goes on.
                event.Skip();
                if (m_owner != nullptr)
                    m_owner->OnCanvasMouse(binding.kind, MouseMessageOf(event, binding.pressed, binding.released));
            });
        }
    }
    void Detach() { m_owner = nullptr; }

private:
    void OnPaint(wxPaintEvent&)
    {
        wxPaintDC dc(this);
        if (m_owner != nullptr)
            m_owner->Render(false, 0);
    }
    void OnWheel(wxMouseEvent& event)
    {
        if (m_owner != nullptr)
            m_owner->OnMouseWheel(event.GetWheelRotation(), event.ControlDown());
    }
    void OnKeyDown(wxKeyEvent& event)
    {
        // Alt with a key belongs to the window's menus.
        if (event.AltDown()) {
            event.Skip();
            return;
        }
        if (m_owner != nullptr)
            m_owner->OnCanvasKey(event);
        // The key goes on to its char event and to the window's accelerators,
        // except the arrows, which would move the focus off the scope.
        if (!IsArrowKey(event.GetKeyCode()))
            event.Skip();
    }
    static bool IsArrowKey(int keyCode)
    {
        switch (keyCode) {
        case WXK_LEFT:
        case WXK_RIGHT:
        case WXK_UP:
        case WXK_DOWN:
        case WXK_NUMPAD_LEFT:
        case WXK_NUMPAD_RIGHT:
        case WXK_NUMPAD_UP:
        case WXK_NUMPAD_DOWN: return true;
        default: return false;
        }
    }
    void OnChar(wxKeyEvent& event)
    {
        if (event.AltDown()) {
            event.Skip();
            return;
        }
        if (m_owner != nullptr)
            m_owner->OnCanvasKey(event);
    }

    PYMDisplay* m_owner;
};

}  // namespace

PYMDisplay::PYMDisplay(DisplaySettings settings, bool isMain)
    : m_isMain(isMain), m_colorProfile(settings.colorProfile)
{
    InitPYMResources();
    wxWindow* ownerWindow = nullptr;
    if (!m_isMain && gDisplayManager != nullptr)
        ownerWindow = gDisplayManager->GetMainFrame();
    auto* frame = new Window(this, ownerWindow);
    m_frame = frame;
    frame->SetIcons(PYMIcons());
    wxMenuBar* menuBar = wxXmlResource::Get()->LoadMenuBar("DisplayMenu");
    if (menuBar != nullptr)
        frame->SetMenuBar(menuBar);

    auto* panel = new wxPanel(frame, wxID_ANY);
    panel->SetBackgroundColour(*wxBLACK);
    if (m_isMain) {
        m_commandLine = new CommandLineCtrl(panel, this);
        m_aselBox = new wxTextCtrl(panel, 1091, wxString(), wxDefaultPosition, wxSize(70, -1),
                                   wxBORDER_SIMPLE | wxTE_READONLY | wxTE_CENTER);
        for (wxTextCtrl* box : {static_cast<wxTextCtrl*>(m_commandLine), m_aselBox}) {
            box->SetBackgroundColour(*wxBLACK);
            box->SetForegroundColour(*wxWHITE);
        }
        if (menuBar != nullptr)
            TrimMainDisplayMenu(*menuBar);
    } else if (menuBar != nullptr) {
        TrimSecondaryDisplayMenu(*menuBar);
    }

    wxGLAttributes attributes;
    attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(16).EndList();
    if (!wxGLCanvas::IsDisplaySupported(attributes)) {
        ShowBox("Can't Find A Suitable PixelFormat.", "Error");
    } else {
        m_canvas = new DisplayCanvas(panel, attributes, this);
    }

    frame->SetSize(settings.left, settings.top, settings.width, settings.height);
    if (m_canvas != nullptr)
        frame->KeepPlaceOnceShown(m_canvas);
    if (settings.maximized)
        frame->MaximiseAsShown();
    // The GL context can be made current only once the canvas is on screen.
    // The toolkit may put off showing a new window until the window manager
    // has told it the frame's size (it does so for a display opened after
    // another session's displays have gone): the set-up then waits for the
    // first frame drawn.
    //
    // The keyboard stays with the main display's command line, where the
    // keys of every display go: a window manager would give it to each
    // other display as it comes on the screen, which may be after the main
    // display took it.
    if (m_isMain) {
        // The command line has the keyboard of the window before it comes
        // to the screen: a key that reaches the window first would find no
        // field to go to (the toolkit gives a field the keyboard only once
        // it is realised, and handles keys before it gets round to that).
        if (m_commandLine != nullptr) {
            platform::RealizeWidget(m_commandLine->GetHandle());
            m_commandLine->SetFocus();
        }
        // Keys typed into a window the program hides meanwhile come here.
        platform::SetKeyboardHome(frame->GetHandle());
        // The display takes the keyboard as it comes to the screen, unless
        // the user has gone on to another program since the key or click
        // that opened the session (a window manager would give it as of that
        // older input, also then). Without any input yet, the window manager
        // decides as for any new window.
        m_arrival = std::make_unique<platform::WindowArrival>(frame->GetHandle(),
                                                              platform::WindowArrival::Keyboard::Takes);
        frame->Show(true);
    } else {
        m_arrival = std::make_unique<platform::WindowArrival>(frame->GetHandle(),
                                                              platform::WindowArrival::Keyboard::Leaves);
        frame->ShowWithoutActivating();
    }
    if (m_canvas != nullptr && !HasDrawingWindow())
        m_openGLPending = true;
    else
        SetUpOpenGL();

    m_scopeHost = std::make_unique<DisplayScopeHost>(*this);
    m_scope = std::make_unique<PYMDisplayScope>(m_scopeHost.get(), settings);
    if (m_isMain) {
        m_services = std::make_unique<MainDisplayServices>(*this);
        m_radioHistory = std::make_unique<PYMDisplayRadioHistory>(*m_services);
        m_commandHistory = std::make_unique<PYMCommandHistory>();
        m_buttonBarServices = std::make_unique<MainButtonBarServices>(*this);
        m_buttonBar = std::make_unique<PYMDisplayButtonBar>(*m_buttonBarServices);
    }
    LayOut();
    if (m_radioHistory != nullptr && m_canvas != nullptr) {
        wxSize client = m_canvas->GetClientSize();
        m_radioHistory->Layout(client.x, std::max(1, client.y), true);
    }
    UpdateTitle();
    UpdateMenu();
}

PYMDisplay::~PYMDisplay()
{
    // No menu opens on a display that is going.
    StopPopupTimer(*this);
    // Lists and context go while the canvas still exists; the window is
    // deleted by wx once its events are done.
    DetachWindow();
    m_scope.reset();
    m_radioHistory.reset();
    m_services.reset();
    m_commandHistory.reset();
    if (m_frame != nullptr) {
        if (SharedInstanceWindow == m_frame)
            SharedInstanceWindow = nullptr;
        static_cast<Window*>(m_frame)->Detach();
        if (m_isMain)
            platform::SetKeyboardHome(nullptr);
        m_arrival.reset();
        WindowSnapManager::Instance().UnregisterWindow(m_frame);
        m_frame->Hide();
        m_frame->Destroy();
        m_frame = nullptr;
    }
}

void PYMDisplay::DetachWindow()
{
    if (m_canvas != nullptr) {
        static_cast<DisplayCanvas*>(m_canvas)->Detach();
        platform::ForgetWindowCover(m_canvas->GetXWindow());
    }
    if (m_commandLine != nullptr)
        m_commandLine->Detach();
    // The shared context outlives this display, so what the display made in
    // it is deleted here rather than left to go with the context.
    if (MakeCurrent()) {
        if (m_scope != nullptr)
            m_scope->ReleaseGraphics();
        m_band.Release();
        m_fonts.clear();
        glFinish();
    }
    // Without the context current, a font no other display holds is
    // forgotten rather than freed in whatever context is current now.
    for (auto& [id, font] : m_fonts) {
        if (font.use_count() == 1)
            font->Abandon();
    }
    m_fonts.clear();
    m_band.Abandon();
    m_surface.Release();
    m_context.reset();
}

void PYMDisplay::OnWindowDestroyed()
{
    // The canvas still exists here: a window deletes its children only after
    // its own destructor has run.
    DetachWindow();
    if (SharedInstanceWindow == m_frame)
        SharedInstanceWindow = nullptr;
    m_frame = nullptr;
    m_canvas = nullptr;
    m_commandLine = nullptr;
    m_aselBox = nullptr;
}

wxTextCtrl* PYMDisplay::GetCommandLine() const
{
    return m_commandLine;
}

bool PYMDisplay::StandsWhereAsked() const
{
    const auto* frame = dynamic_cast<const Window*>(m_frame);
    return frame == nullptr || frame->StandsWhereAsked();
}

bool PYMDisplay::IsUsable() const
{
    return m_frame != nullptr && m_canvas != nullptr && (m_context != nullptr || m_openGLPending);
}

bool PYMDisplay::HasDrawingWindow() const
{
    // Without its own X window the canvas takes no GL context.
    return m_canvas != nullptr && m_canvas->GetXWindow() != 0;
}

bool PYMDisplay::SetUpOpenGL()
{
    if (m_canvas == nullptr)
        return false;
    // Every canvas is made with the same attributes, so a context made for
    // the first display can be made current on any other.
    std::shared_ptr<wxGLContext> context = SharedContext.lock();
    if (context == nullptr) {
        context = std::make_shared<wxGLContext>(m_canvas);
        if (!context->IsOK()) {
            ShowBox("Can't Create A GL Rendering Context.", "Error");
            return false;
        }
        SharedContext = context;
    }
    if (!m_surface.MakeCurrent(*m_canvas, *context)) {
        ShowBox("Can't activate GLRC.", "Error");
        return false;
    }
    m_context = std::move(context);
    wxSize client = m_canvas->GetClientSize();
    glViewport(0, 0, client.x, std::max(1, client.y));
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_background = gProfile != nullptr ? gProfile->GetDisplayColor(m_colorProfile, "ColorBackground") : 0;
    ApplyClearColor();
    CreateFonts();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SwapBuffers();
    return true;
}

void PYMDisplay::CreateFonts()
{
    for (const BitmapFontDefinition& font : kFontDefinitions) {
        if (auto shared = SharedFont::Acquire(m_context.get(), font))
            m_fonts[font.id] = std::move(shared);
    }
}

bool PYMDisplay::MakeCurrent()
{
    if (m_context == nullptr || !HasDrawingWindow() || !m_surface.MakeCurrent(*m_canvas, *m_context))
        return false;
    // Whatever clears next (a frame, the scope's loading note) clears to this
    // display's background, not to the one another display set last.
    ApplyClearColor();
    return true;
}

void PYMDisplay::SwapBuffers()
{
    if (m_canvas != nullptr)
        m_surface.SwapBuffers(*m_canvas);
}

void PYMDisplay::ApplyClearColor() const
{
    glClearColor(static_cast<float>(m_background & 0xFF) / 255.0f, static_cast<float>((m_background >> 8) & 0xFF) / 255.0f,
                 static_cast<float>((m_background >> 16) & 0xFF) / 255.0f, 0.0f);
}

void PYMDisplay::SetBackgroundColor(const std::string& colorProfile, uint32_t color)
{
    if (colorProfile == m_colorProfile)
        m_background = color;
}

void PYMDisplay::LayOut()
{
    if (m_frame == nullptr || m_canvas == nullptr)
        return;
    // The frame gives its one child, the panel, the new size only after the
    // size handlers have run, so the panel is sized here from the frame's
    // client area; reading the panel back would lay out for the old size.
    wxWindow* panel = m_canvas->GetParent();
    wxSize client = m_frame->GetClientSize();
    panel->SetSize(0, 0, client.x, client.y);
    int width = client.x;
    int height = client.y;
    if (m_isMain && m_commandLine != nullptr && m_aselBox != nullptr) {
        int lineHeight = m_commandLine->GetBestSize().y;
        int aselWidth = m_aselBox->GetSize().x;
        m_aselBox->SetSize(3, height - lineHeight - 2, aselWidth, lineHeight);
        m_commandLine->SetSize(aselWidth + 3, height - lineHeight - 2, std::max(0, width - aselWidth - 5), lineHeight);
        m_canvas->SetSize(3, 3, std::max(0, width - 6), std::max(0, height - lineHeight - 7));
    } else {
        m_canvas->SetSize(3, 3, std::max(0, width - 6), std::max(0, height - 6));
    }
}

bool PYMDisplay::CanDrawNow() const
{
    if (!IsUsable() || !m_notMinimised || m_frame->IsIconized())
        return false;
    if (!m_isMain && gDisplayManager != nullptr) {
        PYMDisplay* main = gDisplayManager->GetMainDisplay();
        if (main != nullptr && main != this && main->GetWindow() != nullptr && main->GetWindow()->IsIconized())
            return false;
    }
    return m_canvas->IsShownOnScreen();
}

PYMDisplay::FrameKeys PYMDisplay::PrepareFrameKeys(wxSize client)
{
    FrameHash hash;
    hash.Add(FrameInputGeneration());
    hash.Add(client.x);
    hash.Add(client.y);
    hash.Add(static_cast<unsigned>(m_background));
    if (m_scope == nullptr)
        return {hash.Value(), hash.Value(), hash.Value()};
    FrameHash targets;
    m_scope->PrepareFrame(hash, &targets);
    FrameHash bar;
    if (m_isMain) {
        const uint32_t toggles = m_scope->GetDisplayToggles();
        const int height = std::max(1, client.y);
        if ((toggles & DisplayToggles::ButtonBar) != 0 && m_buttonBar != nullptr)
            m_buttonBar->Layout(std::max(0, client.x), height).AddTo(bar);
        if ((toggles & DisplayToggles::RadioHistory) != 0 && m_radioHistory != nullptr)
            m_radioHistory->AddFrameKey(hash, MonotonicMs());
    }
    FrameHash rest = hash;
    rest.Add(bar.Value());
    hash.Add(targets.Value());
    const uint64_t scene = hash.Value();
    hash.Add(bar.Value());
    return {hash.Value(), scene, rest.Value()};
}

bool PYMDisplay::RenderIfChanged(int number)
{
    if (number != 0 && number != m_number) {
        m_number = number;
        UpdateTitle();
    }
    if (!CanDrawNow())
        return false;
    // Nothing drawn into a covered window could be seen. Its picture is lost
    // meanwhile: the first frame after is drawn whatever it shows (the
    // toolkit's paint of the uncovered window may come later).
    const unsigned long window = m_canvas->GetXWindow();
    platform::WatchWindowCover(window);
    if (platform::IsWindowCovered(window)) {
        m_drawnKey.reset();
        return false;
    }
    // A new size is drawn at once; the scope lays the view out for it first.
    const wxSize client = m_canvas->GetClientSize();
    std::optional<FrameKeys> keys;
    if (client == m_viewportSize) {
        keys = PrepareFrameKeys(client);
        if (keys == m_drawnKey) {
            if (m_scope != nullptr)
                m_scope->DropPreparedFrame();
            ++m_framesUnchanged;
            return false;
        }
        // Only the button bar changed (its clock, a blinking light): its strip
        // alone is drawn, over the pixels of the scene kept from a full frame;
        // without them, this full frame keeps them for the next time.
        if (m_drawnKey.has_value() && m_drawnKey->scene == keys->scene) {
            if (RedrawBand(*keys, client)) {
                m_drawnKey = keys;
                return true;
            }
            m_takeBandFor = keys->scene;
        }
        // Only targets changed: the tiles where they did.
        if (m_drawnKey.has_value() && m_drawnKey->rest == keys->rest && m_drawnKey->scene != keys->scene &&
            RedrawTargetChange(client)) {
            m_drawnKey = keys;
            return true;
        }
    }
    const int drawn = m_framesDrawn;
    Render(false, 0);
    m_takeBandFor.reset();
    if (m_framesDrawn == drawn) {
        if (m_scope != nullptr)
            m_scope->DropPreparedFrame();
        return false;
    }
    m_drawnKey = keys;
    return true;
}

bool PYMDisplay::RedrawBand(const FrameKeys& keys, wxSize client)
{
    if (!m_isMain || m_scope == nullptr || m_buttonBar == nullptr ||
        (m_scope->GetDisplayToggles() & DisplayToggles::ButtonBar) == 0 || !CanPresentRegion())
        return false;
    const int height = std::max(1, client.y);
    const ButtonBarDrawList bar = m_buttonBar->Layout(std::max(0, client.x), height);
    const BandRect strip = OverlayBand::ForBar(client.x, height, m_buttonBar->Bottom());
    if (!m_band.Holds(keys.scene, strip) || !MakeCurrent())
        return false;
    glViewport(0, 0, std::max(0, client.x), height);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_band.BeginRedraw();
    PaintPanels(&bar, false);
    m_band.EndRedraw();
    glFinish();
    PresentRegion(m_surface.Drawable(*m_canvas), strip);
    m_scope->DropPreparedFrame();
    ++m_framesDrawn;
    ++m_bandFramesDrawn;
    return true;
}

bool PYMDisplay::RedrawTargetChange(wxSize client)
{
    if (m_scope == nullptr || !CanPresentRegion())
        return false;
    const int viewportHeight = std::max(1, client.y);
    const TileMask* change = m_scope->PreparedTargetChange();
    if (change == nullptr || change->Width() != std::max(0, client.x) || change->Height() != viewportHeight ||
        !MakeCurrent())
        return false;
    // The frame as Render draws it, of the targets and the map only what
    // touches the tiles; only the tiles go to the screen, which shows the
    // rest already.
    BeginFrame(client);
    const std::vector<PixelRect> rects = m_scope->PaintTargetChange();
    PaintMainPanels(client, false);
    glFinish();
    const unsigned long drawable = m_surface.Drawable(*m_canvas);
    for (const PixelRect& rect : rects)
        PresentRegion(drawable, rect);
    EndFrame();
    ++m_targetChangeFramesDrawn;
    return true;
}

void PYMDisplay::BeginFrame(wxSize client)
{
    // The context is shared: the last frame drawn in it may be another
    // display's, so the viewport and blending are set anew (the clear colour
    // by MakeCurrent).
    glViewport(0, 0, std::max(0, client.x), std::max(1, client.y));
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void PYMDisplay::EndFrame()
{
    // Without this the megabytes the renderer freed after a map drawn anew
    // would stay resident until the next full draw.
    if (m_mapMemory.AfterFrame(m_scope != nullptr && m_scope->DrewMapAnew()))
        platform::ReturnFreedMemory();
    ++m_framesDrawn;
}

void PYMDisplay::PaintMainPanels(wxSize client, bool sizeChanged)
{
    if (!m_isMain || m_scope == nullptr)
        return;
    const int viewportHeight = std::max(1, client.y);
    std::optional<ButtonBarDrawList> bar;
    if ((m_scope->GetDisplayToggles() & DisplayToggles::ButtonBar) != 0 && m_buttonBar != nullptr) {
        bar = m_buttonBar->Layout(std::max(0, client.x), viewportHeight);
        if (m_takeBandFor.has_value() && CanPresentRegion())
            m_band.Take(*m_takeBandFor, OverlayBand::ForBar(client.x, viewportHeight, m_buttonBar->Bottom()));
    }
    PaintPanels(bar ? &*bar : nullptr, sizeChanged);
}

void PYMDisplay::PaintPanels(const ButtonBarDrawList* bar, bool sizeChanged)
{
    const DisplayFonts fonts = m_scope->GetFonts();
    if (bar != nullptr)
        PaintButtonBar(*bar, fonts);
    if ((m_scope->GetDisplayToggles() & DisplayToggles::RadioHistory) != 0 && m_radioHistory != nullptr)
        m_radioHistory->Draw(sizeChanged, fonts, 3);
}

void PYMDisplay::Render(bool sizeChanged, int number)
{
    if (number != 0 && number != m_number) {
        m_number = number;
        UpdateTitle();
    }
    if (m_openGLPending && HasDrawingWindow()) {
        m_openGLPending = false;
        SetUpOpenGL();
    }
    if (!CanDrawNow() || !MakeCurrent())
        return;
    // Whatever draws a frame outside the tick leaves no key: the tick's next
    // frame is drawn.
    m_drawnKey.reset();
    if (sizeChanged)
        LayOut();
    // GTK sizes the canvas after the layout asks, so its size is checked on
    // every frame; a change counts as a resize for the scope.
    wxSize client = m_canvas->GetClientSize();
    if (client != m_viewportSize) {
        m_viewportSize = client;
        sizeChanged = true;
    }
    BeginFrame(client);
    if (m_scope != nullptr)
        m_scope->Paint(sizeChanged);
    PaintMainPanels(client, sizeChanged);
    glFinish();
    SwapBuffers();
    EndFrame();
}

std::string PYMDisplay::BuildTitle() const
{
    std::string connection;
    if (m_isMain) {
        if (SeamIsConnected())
            connection = " - Connected to server: " + (gProfile != nullptr ? gProfile->GetString("Server") : std::string());
        else
            connection = " - Not connected";
    }
    std::string filters = (m_scope != nullptr && m_scope->AreFiltersActive()) || m_scope == nullptr
                              ? " - Filters Enabled"
                              : " - Filters Disabled";
    std::string quicklook = m_scope != nullptr && m_scope->IsQuicklookOn() ? " - Quicklook Enabled" : "";
    std::string profileName = gProfile != nullptr ? gProfile->GetSessionProfileName() : std::string();
    std::string title = "[" + std::to_string(m_number) + "] " + kShortName + " " + kVersion + " - \"" + profileName +
                        "\"" + connection + filters + quicklook;
    if (title.size() > 255)
        title.resize(255);
    return title;
}

void PYMDisplay::UpdateTitle()
{
    if (m_frame != nullptr)
        m_frame->SetTitle(platform::FromCp1252(BuildTitle()));
}

void PYMDisplay::UpdateMenu()
{
    UpdateDisplayMenu(*this);
}

void PYMDisplay::RevealRadioHistory()
{
    if (!m_isMain || m_scope == nullptr || (m_scope->GetDisplayToggles() & DisplayToggles::RadioHistory) != 0)
        return;
    m_scope->ToggleLayer(kRadioHistoryCommand);
    UpdateMenu();
}

void PYMDisplay::SetColorProfile(const std::string& name)
{
    m_colorProfile = name;
    SetBackgroundColor(name, gProfile != nullptr ? gProfile->GetDisplayColor(name, "ColorBackground") : 0);
    if (m_scope != nullptr)
        m_scope->RebuildDisplayLists(0);
}

void PYMDisplay::SaveBookmark(int n)
{
    if (gProfile == nullptr || m_scope == nullptr || n < 1 || n > 9)
        return;
    GeoPoint center = m_scope->GetCenter();
    GeoPoint ring = m_scope->GetRangeRingCenter();
    m_scope->FromSceneCoords(center);
    m_scope->FromSceneCoords(ring);
    std::string suffix = std::to_string(n);
    gProfile->SetFloat("BookmarkLon" + suffix, static_cast<float>(center.x));
    gProfile->SetFloat("BookmarkLat" + suffix, static_cast<float>(center.y));
    gProfile->SetFloat("BookmarkZoom" + suffix, static_cast<float>(m_scope->GetZoom()));
    gProfile->SetFloat("BookmarkRingLon" + suffix, static_cast<float>(ring.x));
    gProfile->SetFloat("BookmarkRingLat" + suffix, static_cast<float>(ring.y));
    gProfile->SetModified(true);
}

void PYMDisplay::RecallBookmark(int n)
{
    if (gProfile == nullptr || m_scope == nullptr || n < 0 || n > 9)
        return;
    if (n == 0) {
        // The view before the last recall; it is kept, so a second 0 gives the same view.
        if (m_previousCenter.x == 0.0 || m_previousCenter.y == 0.0)
            return;
        m_scope->SetCenter(m_previousCenter);
        m_scope->SetZoom(m_previousZoom);
        m_scope->SetRangeRingCenter(m_previousRingCenter);
        Render(true, 0);
        return;
    }
    std::string suffix = std::to_string(n);
    double lon = gProfile->GetFloat("BookmarkLon" + suffix);
    double lat = gProfile->GetFloat("BookmarkLat" + suffix);
    double zoom = gProfile->GetFloat("BookmarkZoom" + suffix);
    if (lon == 0.0 || lat == 0.0 || zoom == 0.0)
        return;
    m_previousCenter = m_scope->GetCenter();
    m_previousZoom = m_scope->GetZoom();
    m_previousRingCenter = m_scope->GetRangeRingCenter();
    GeoPoint center{lon, lat};
    m_scope->ToSceneCoords(center);
    m_scope->SetCenter(center);
    m_scope->SetZoom(zoom);
    GeoPoint ring{gProfile->GetFloat("BookmarkRingLon" + suffix), gProfile->GetFloat("BookmarkRingLat" + suffix)};
    m_scope->ToSceneCoords(ring);
    m_scope->SetRangeRingCenter(ring);
    Render(true, 0);
}

bool PYMDisplay::Shutdown(bool quit)
{
    bool connected = SeamIsConnected();
    if (connected && ProfileBool("PromptDisconnect", true) && !ConfirmDisconnect(m_frame))
        return false;
    if (gProfile != nullptr && gProfile->IsModified() && ProfileBool("PromptSaveProfile", true)) {
        MessageAnswer answer = AskSaveProfile(m_frame);
        if (answer == MessageAnswer::Cancel)
            return false;
        if (answer == MessageAnswer::Yes) {
            gProfile->SaveSessionProfile();
            // Changes still unsaved (a write that failed and said so, a Save
            // As the user cancelled) keep the session as Cancel does: ending
            // it now would lose them.
            if (gProfile->IsModified())
                return false;
        }
    }
    if (connected)
        SeamDisconnect();
    ForgetNetworkTraffic();
    if (gAircraftList != nullptr)
        gAircraftList->Refresh();
    if (gDisplayManager != nullptr)
        gDisplayManager->CloseAll();
    if (gCommsPanel != nullptr)
        gCommsPanel->ClearRowTables();
    for (PYMToolWindow* tool : std::initializer_list<PYMToolWindow*>{gControllerList, gCommsPanel, gFlightPlanEditor,
                                                                     gWeatherPanel, gAircraftList}) {
        if (tool != nullptr)
            tool->Hide();
    }
    if (gChatManager != nullptr)
        gChatManager->CloseAll();
    if (gFlightStripBay != nullptr)
        gFlightStripBay->Destroy();
    if (ReopenLauncher)
        CreateSessionProfileDialog();
    if (quit)
        RequestQuit(0);
    return true;
}

void PYMDisplay::QueueCloseWindow()
{
    ReopenLauncher = false;
    if (gDisplayManager != nullptr && m_frame != nullptr)
        gDisplayManager->QueueClose(m_frame);
}

bool PYMDisplay::RequireConnected()
{
    if (SeamIsConnected())
        return true;
    ShowError("Not connected.");
    return false;
}

void PYMDisplay::OnFrameTick()
{
    if (auto* frame = dynamic_cast<Window*>(m_frame))
        frame->CheckPlace();
    m_tickCounter = RunFrameTickWork(m_tickCounter, m_tickWork != nullptr ? *m_tickWork : ProgramFrameTickWork());
}

bool PYMDisplay::NeedsEveryTick()
{
    return (m_tickWork != nullptr ? *m_tickWork : ProgramFrameTickWork()).NeedsEveryTick();
}

void PYMDisplay::ShowInfo(std::string text)
{
    if (gDisplayManager != nullptr)
        gDisplayManager->ShowInfo(std::move(text));
}

void PYMDisplay::ShowError(std::string text)
{
    if (gDisplayManager != nullptr)
        gDisplayManager->ShowError(std::move(text));
}

std::string PYMDisplay::GetSectorName() const
{
    return m_scope != nullptr ? m_scope->GetSectorName() : std::string();
}

unsigned PYMDisplay::GetFontListBase(int fontId) const
{
    auto found = m_fonts.find(fontId);
    return found == m_fonts.end() ? 0 : found->second->Lists().ListBase();
}

const BitmapFontLists* PYMDisplay::GetFontLists(int fontId) const
{
    auto found = m_fonts.find(fontId);
    return found == m_fonts.end() ? nullptr : &found->second->Lists();
}

TextImages* PYMDisplay::GetTextImages(int fontId) const
{
    auto found = m_fonts.find(fontId);
    return found == m_fonts.end() ? nullptr : found->second->Images();
}

std::optional<int> PYMDisplay::RadioHistoryTopEdge() const
{
    if (m_radioHistory == nullptr || m_scope == nullptr ||
        (m_scope->GetDisplayToggles() & DisplayToggles::RadioHistory) == 0)
        return std::nullopt;
    return m_radioHistory->GetTopEdge();
}

wxSize PYMDisplay::MeasureText(const std::string& text, int fontId) const
{
    auto found = m_fonts.find(fontId);
    return found == m_fonts.end() ? wxSize(0, 0) : found->second->Lists().Measure(text);
}

void PYMDisplay::OnSize()
{
    if (m_frame == nullptr || m_frame->IsIconized())
        return;
    // Laid out even when no frame can be drawn yet (a hidden canvas, no GL
    // context), so the controls always follow the window.
    LayOut();
    Render(true, 0);
}

void PYMDisplay::OnActivate(bool active, bool iconized)
{
    m_notMinimised = !iconized;
    if (active && gDisplayManager != nullptr && m_frame != nullptr)
        gDisplayManager->SetLastActiveDisplay(m_frame);
}

void PYMDisplay::OnIconize(bool iconized)
{
    m_notMinimised = !iconized;
    if (!iconized)
        Render(true, 0);
}

void PYMDisplay::OnClose()
{
    if (m_isMain) {
        Shutdown(true);
        return;
    }
    if (gProfile != nullptr)
        gProfile->SetModified(true);
    QueueCloseWindow();
}

bool PYMDisplay::OnMenuCommand(int id)
{
    return RunDisplayMenuCommand(*this, id);
}

void PYMDisplay::OnCommand(int id)
{
    RunDisplayCommand(*this, id);
}

void PYMDisplay::OnMouseWheel(int rotation, bool ctrlDown)
{
    // The scope redraws with the new zoom itself.
    if (m_scope == nullptr)
        return;
    if (rotation < 0)
        m_scope->ZoomOut(ctrlDown);
    else
        m_scope->ZoomIn(ctrlDown);
}

void PYMDisplay::OnCanvasMouse(DisplayMouse kind, const MouseMessage& message)
{
    if (m_scope == nullptr)
        return;
    if (PassDraggedNoteMouse(kind, message))
        return;
    switch (kind) {
    case DisplayMouse::Move:
        if (message.Has(MouseFlags::RightButton))
            RightButtonDragState = 1;
        else
            m_scopeHost->ShowCursorAgain();
        m_scope->OnMouseMove(message);
        return;
    case DisplayMouse::LeftDown:
        // The main display's button bar and radio history lie over the scope
        // and are asked first; y counts from the bottom.
        if (m_buttonBar != nullptr && (m_scope->GetDisplayToggles() & DisplayToggles::ButtonBar) != 0 &&
            m_buttonBar->HitTest(message.x, std::max(1, m_canvas->GetClientSize().y) - 1 - message.y))
            return;
        if (m_radioHistory != nullptr && (m_scope->GetDisplayToggles() & DisplayToggles::RadioHistory) != 0 &&
            m_radioHistory->HitTest(message.x, std::max(1, m_canvas->GetClientSize().y) - message.y))
            return;
        m_scope->OnLButtonDown(message);
        return;
    case DisplayMouse::LeftUp: m_scope->OnLButtonUp(message); return;
    case DisplayMouse::LeftDoubleClick: m_scope->OnLButtonDblClk(message); return;
    case DisplayMouse::RightDown: m_scope->OnRButtonDown(message); return;
    case DisplayMouse::RightUp:
        if (RightButtonDragState > 0)
            --RightButtonDragState;
        m_scopeHost->ShowCursorAgain();
        return;
    case DisplayMouse::RightDoubleClick:
        RightButtonDragState = 2;
        m_scope->OnRButtonDblClk(message);
        return;
    case DisplayMouse::MiddleDown: m_scope->OnMButtonDown(message); return;
    }
}
