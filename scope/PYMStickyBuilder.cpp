/*
 * Connects one scope's sticky notes to the mouse, the command line and OpenGL. The notes object
 * holds the notes and decides what a click means; the code here hands it what only the scope and
 * its host know, such as scene positions, the ASEL callsign and text widths, and carries out the
 * results on the host. PrepareFrame hashes the colours and layouts that Draw puts on screen, and
 * both first apply pending alias expansion and dragging. The host may be null, and its steps are
 * then left out.
 */
#include "scope/PYMStickyBuilder.h"

#include <GL/gl.h>

#include "scope/GeographyLists.h"
#include "scope/PYMDisplayScope.h"
#include "settings/PYMProfile.h"
#include "util/DisplayServices.h"
#include "util/Format.h"
#include "util/FrameHash.h"

namespace {

// Notes are drawn in front of the targets and the scope's tools.
constexpr float kNoteDepth = 0.95f;
// The 10-pixel "Terminal" face.
constexpr int kNoteFont = 1;

// Sets colour only, without alpha, and leaves it current; Draw's GL_CURRENT_BIT brings the
// caller's colour back.
void SetColor(uint32_t color)
{
    const auto bytes = ColorToBytes(color);
    glColor3ub(bytes[0], bytes[1], bytes[2]);
}

}  // namespace

PYMStickyBuilder::PYMStickyBuilder(PYMDisplayScope* scope) : scope(scope) {}

bool PYMStickyBuilder::InThreeD() const
{
    return scope->GetRadarMode() == 6;
}

// Gives an empty string when the scope has no host; callers pass that on unchanged.
std::string PYMStickyBuilder::ASELCallsign() const
{
    ScopeHost* host = scope->GetDisplay();
    return host != nullptr ? host->ASELCallsign() : std::string();
}

int64_t PYMStickyBuilder::AddNote(GeoPoint position, const std::string& text)
{
    return notes.AddNote(position, text, ASELCallsign());
}

void PYMStickyBuilder::RemoveAll()
{
    notes.RemoveAll();
}

void PYMStickyBuilder::RemoveNote(int64_t id)
{
    notes.RemoveNote(id);
}

std::string PYMStickyBuilder::GetNoteText(int64_t id) const
{
    return notes.GetNoteText(id);
}

void PYMStickyBuilder::SetNoteText(int64_t id, const std::string& text)
{
    notes.SetNoteText(id, text, ASELCallsign());
}

bool PYMStickyBuilder::OnLButtonDown(const MouseMessage& mouse)
{
    ScopeHost* host = scope->GetDisplay();
    // Copied before the click is handled, because this text is handed to the notes and is still
    // needed for the history after the command line has been cleared.
    const std::string commandLine = host != nullptr ? host->MainCommandLineText() : std::string();
    const StickyClick click =
        notes.OnLeftClick(mouse.x, mouse.y, scope->GetViewportSize().height, InThreeD(), mouse.Has(MouseFlags::Alt),
                          scope->WindowToScene(mouse.x, mouse.y), commandLine, ASELCallsign());
    // Only NotHandled leaves the click to the caller and skips the redraw. Every other result,
    // even the NoText error, ends in a render request and true.
    switch (click) {
    case StickyClick::NotHandled: return false;
    case StickyClick::Deleted: break;
    case StickyClick::DragStarted:
        if (host != nullptr)
            host->SetDraggedNoteScope(scope);
        break;
    case StickyClick::Placed:
        if (host != nullptr) {
            host->SetMainCommandLineText("");
            host->AddToMainCommandHistory(commandLine);
        }
        break;
    case StickyClick::NoText: Display().ShowError("No text entered."); break;
    }
    if (host != nullptr)
        host->RequestRender(false);
    return true;
}

// A hit counts as handled even without a host, though no menu is armed then.
bool PYMStickyBuilder::OnRButtonDown(const MouseMessage& mouse)
{
    if (InThreeD())
        return false;
    std::optional<int64_t> hit = notes.FindNoteAt(mouse.x, mouse.y, scope->GetViewportSize().height);
    if (!hit)
        return false;
    if (ScopeHost* host = scope->GetDisplay())
        host->ArmStickyNoteMenu(mouse.x, mouse.y, *hit);
    return true;
}

// Runs for every left release, whether or not a note was being dragged, and clears the
// dragged-note scope that OnLButtonDown or AcceptDraggedNote set on the host.
void PYMStickyBuilder::OnLButtonUp(const MouseMessage& mouse)
{
    (void)mouse;
    notes.EndDrag();
    if (ScopeHost* host = scope->GetDisplay())
        host->SetDraggedNoteScope(nullptr);
}

bool PYMStickyBuilder::TakeDraggedNote(StickyNote& note, GeoPoint& offset)
{
    return notes.TakeDraggedNote(note, offset);
}

// Names this scope to the host as the one with the dragged note, as a drag started here by a click
// does; TakeDraggedNote leaves that record alone.
void PYMStickyBuilder::AcceptDraggedNote(const StickyNote& note, GeoPoint offset)
{
    notes.AcceptDraggedNote(note, offset);
    if (ScopeHost* host = scope->GetDisplay())
        host->SetDraggedNoteScope(scope);
}

void PYMStickyBuilder::MoveNotes(GeoPoint shift)
{
    notes.MoveAll(shift);
}

void PYMStickyBuilder::ExpandAliases()
{
    notes.ExpandAliases(ASELCallsign());
}

// A dragged note follows the mouse here, once per call, and not in a mouse handler. Draw calls
// this too, so it does not rely on PrepareFrame having run.
void PYMStickyBuilder::BringUpToDate()
{
    if (notes.IsExpansionDue())
        ExpandAliases();
    if (notes.IsDragging())
        notes.FollowMouse(scope->GetMouseScenePosition());
}

// Frames and line positions come out in window coordinates. Widths are measured in kNoteFont, the
// face Draw uses; if the two differed, the layout would no longer match the drawn text.
std::vector<StickyNoteLayout> PYMStickyBuilder::Layouts(ScopeHost& host)
{
    return notes.Layout(
        [this](GeoPoint p) {
            const WindowPoint at = scope->WorldToWindow(p.x, p.y);
            return std::pair<int, int>{at.x, at.y};
        },
        [&host](const std::string& text) { return host.MeasureTextWidth(text, kNoteFont); });
}

void PYMStickyBuilder::PrepareFrame(FrameHash& hash)
{
    BringUpToDate();
    ScopeHost* host = scope->GetDisplay();
    if (notes.Empty() || host == nullptr)
        return;
    const std::string colorProfile = host->GetColorProfileName();
    // Colours are hashed on their own because a changed colour leaves the layouts as they were.
    // Without a profile Draw uses fixed white, so there is nothing to add.
    if (gProfile != nullptr) {
        hash.Add(static_cast<unsigned>(gProfile->GetDisplayColor(colorProfile, "ColorStickyText")));
        hash.Add(static_cast<unsigned>(gProfile->GetDisplayColor(colorProfile, "ColorStickyBorder")));
    }
    for (const StickyNoteLayout& layout : Layouts(*host)) {
        for (const auto& [x, y] : layout.frame) {
            hash.Add(x);
            hash.Add(y);
        }
        for (const auto& [at, line] : layout.lines) {
            hash.Add(at.first);
            hash.Add(at.second);
            hash.Add(std::string_view(line));
        }
    }
}

void PYMStickyBuilder::Draw()
{
    BringUpToDate();
    // Saves the list base, the enable flags and the current colour. The pop at the end must be
    // reached on every path, so an early return must not be added in between.
    glPushAttrib(GL_LIST_BIT | GL_ENABLE_BIT | GL_CURRENT_BIT);
    ScopeHost* host = scope->GetDisplay();
    if (!notes.Empty() && host != nullptr) {
        glEnable(GL_DEPTH_TEST);
        const std::string colorProfile = host->GetColorProfileName();
        const uint32_t textColor = gProfile != nullptr ? gProfile->GetDisplayColor(colorProfile, "ColorStickyText") : 0xFFFFFF;
        const uint32_t borderColor =
            gProfile != nullptr ? gProfile->GetDisplayColor(colorProfile, "ColorStickyBorder") : 0xFFFFFF;
        const auto layouts = Layouts(*host);
        noteTexts.Begin(scope->GetFonts());
        for (const StickyNoteLayout& layout : layouts) {
            // A note's frame may cover the texts of the notes before it.
            noteTexts.Flush();
            SetColor(borderColor);
            glBegin(GL_LINE_LOOP);
            for (const auto& [x, y] : layout.frame)
                glVertex3f(static_cast<float>(x), static_cast<float>(y), kNoteDepth);
            glEnd();
            SetColor(textColor);
            for (const auto& [at, line] : layout.lines)
                noteTexts.Add(kNoteFont, static_cast<float>(at.first), static_cast<float>(at.second), kNoteDepth, line);
        }
        // The flush in the loop only draws the texts of earlier notes; this one draws those of the
        // last note.
        noteTexts.Flush();
        glDisable(GL_DEPTH_TEST);
    }
    glPopAttrib();
}
