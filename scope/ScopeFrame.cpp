// One frame of the scope: the geography lists, the tools over the map, the
// targets and notes, and the texts and boxes in window pixels. The geometry
// comes from ScopeView and ScopeTools; this file only draws it.
#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>
#include <cstdint>
#include <cstdio>
#include <string>

#include "model/PYMAircraftDB.h"
#include "platform/Clock.h"
#include "resources/BitmapFonts.h"
#include "scope/PYMDisplayScope.h"
#include "scope/PYMStickyBuilder.h"
#include "scope/GeographyLists.h"
#include "scope/RasterTexts.h"
#include "scope/SharedGeography.h"
#include "scope/ScopeColours.h"
#include "scope/targets/PYMTargetManager.h"
#include "settings/PYMProfile.h"
#include "util/DebugFlags.h"
#include "util/DisplayServices.h"
#include "util/Format.h"
#include "util/Text.h"

namespace {

// The tools' palette.
struct Rgba {
    uint8_t r, g, b, a;
};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 229, 255};
constexpr Rgba kGrey{115, 115, 115, 255};
constexpr Rgba kDarkGrey{60, 60, 60, 255};
constexpr Rgba kShade{0, 0, 0, 170};
constexpr Rgba kDarkShade{0, 0, 0, 220};

// Everything a 2D frame draws over its map (tools, targets, sticky notes)
// lies at this depth or in front of it; the map's layers lie behind it.
constexpr double kOverMapDepth = 0.95;
// The tools drawn in scene coordinates lie exactly at the limit that OverMapWindowDepth hands to
// the map's copy; a smaller value would put them behind it.
constexpr double kWorldToolDepth = kOverMapDepth;
constexpr double kCircleDepth = 0.99;
constexpr double kPixelDepth = 0.99;

// Font ids of the display's bitmap fonts.
constexpr int kSmallFont = 1;
constexpr int kToolFont = 2;
constexpr int kMarkerFont = 3;

void SetColor(Rgba c)
{
    glColor4ub(c.r, c.g, c.b, c.a);
}

Rgba FromColorRef(uint32_t color)
{
    std::array<uint8_t, 3> bytes = ColorToBytes(color);
    return {bytes[0], bytes[1], bytes[2], 255};
}

// The alpha is kept, so a dimmed colour is as opaque as before.
Rgba Scaled(Rgba c, double factor)
{
    std::array<uint8_t, 3> bytes{c.r, c.g, c.b};
    ScaleColorBytes(bytes, factor);
    return {bytes[0], bytes[1], bytes[2], c.a};
}

// A tool with an expiry is shown until the second after it; the first frame
// past it clears it.
bool Shown(int64_t& expiry, int64_t now)
{
    // An expiry of 0 means the tool is off. Two drawing steps may ask about the same expiry in one
    // frame, as DrawOverlays and DrawMarks do; once cleared, it stays off for the second.
    if (expiry == 0)
        return false;
    if (now > expiry) {
        expiry = 0;
        return false;
    }
    return true;
}

// Draws the text at a pixel in a font, as it stands (never read as a format),
// in the current colour; it goes with the texts after it until something
// else is drawn.
void DrawText(RasterTexts& texts, int font, int x, int y, const std::string& text)
{
    // The colour is taken when the text is added, so a SetColor after this call leaves a waiting
    // text as it was.
    texts.Add(font, x, y, kPixelDepth, text);
}

// The lines and boxes below may cover a text drawn before them: the texts
// waiting are drawn first.
void PixelLine(RasterTexts& texts, double x1, double y1, double x2, double y2)
{
    texts.Flush();
    glBegin(GL_LINES);
    glVertex3d(x1, y1, kPixelDepth);
    glVertex3d(x2, y2, kPixelDepth);
    glEnd();
}

void FilledBox(RasterTexts& texts, int x1, int y1, int x2, int y2, Rgba fill, Rgba outline)
{
    texts.Flush();
    SetColor(fill);
    glBegin(GL_QUADS);
    glVertex3d(x1, y1, kPixelDepth);
    glVertex3d(x2, y1, kPixelDepth);
    glVertex3d(x2, y2, kPixelDepth);
    glVertex3d(x1, y2, kPixelDepth);
    glEnd();
    SetColor(outline);
    glBegin(GL_LINE_LOOP);
    glVertex3d(x1, y1, kPixelDepth);
    glVertex3d(x2, y1, kPixelDepth);
    glVertex3d(x2, y2, kPixelDepth);
    glVertex3d(x1, y2, kPixelDepth);
    glEnd();
}

void WorldLoop(const std::vector<GeoPoint>& points, double depth)
{
    glBegin(GL_LINE_LOOP);
    for (const GeoPoint& p : points)
        glVertex3d(p.x, p.y, depth);
    glEnd();
}

void DrawMark(RasterTexts& texts, WindowPoint at)
{
    texts.Flush();
    glBegin(GL_LINE_LOOP);
    for (const GeoPoint& p : MarkCircle(at))
        glVertex3d(p.x, p.y, kPixelDepth);
    glEnd();
    glBegin(GL_LINES);
    for (const PixelSegment& s : MarkCross(at)) {
        glVertex3d(s.from.x, s.from.y, kPixelDepth);
        glVertex3d(s.to.x, s.to.y, kPixelDepth);
    }
    glEnd();
}

const PYMAircraft* FindAircraft(const std::string& callsign)
{
    return gAircraftDB != nullptr ? gAircraftDB->FindAircraft(callsign) : nullptr;
}

int ProfileInt(const char* key)
{
    // Without a profile the value is 0, which gives the visibility circles a range of 0.
    return gProfile != nullptr ? gProfile->GetInt(key) : 0;
}

// The heading the 3D camera looks along as the scope shows headings.
double CameraHeading(const Camera& camera, double magneticVariation)
{
    return NormalizeHeading(SignedAngleToHeading(camera.GetYaw()) + magneticVariation);
}

// The window depth of kOverMapDepth in a 2D frame, whose map and pixel
// phase both project depth with an orthographic projection; nothing for a
// perspective (3D), where the copy's depths are always put back.
std::optional<double> OverMapWindowDepth(const MapImageKey& key)
{
    // The matrix is stored by columns. Zeros at 2 and 6 mean that depth does not depend on x or y,
    // and the last row 0, 0, 0, 1 means there is no perspective division. Only then does one scene
    // depth have one window depth across the view. An order other than 0 is the 3D map, as DrawMap
    // sets it.
    const std::array<float, 16>& p = key.projection;
    if (key.order != 0 || p[2] != 0.0f || p[6] != 0.0f || p[3] != 0.0f || p[7] != 0.0f || p[11] != 0.0f ||
        p[15] != 1.0f)
        return std::nullopt;
    GLfloat range[2] = {0.0f, 1.0f};
    glGetFloatv(GL_DEPTH_RANGE, range);
    // With a projection from -1 to 1, as the pixel phase sets, p[10] is -1 and p[14] is 0: 0.95
    // becomes -0.95, and over a depth range of 0 to 1 the result is 0.025. Larger scene depths are
    // thus nearer to the viewer.
    const double ndc = p[10] * kOverMapDepth + p[14];
    return range[0] + (ndc + 1.0) * 0.5 * (range[1] - range[0]);
}

}  // namespace

uint32_t PYMDisplayScope::ToolColor() const
{
    if (gProfile == nullptr || display == nullptr)
        return 0xFFFFFF;
    return gProfile->GetDisplayColor(display->GetColorProfileName(), "ColorToolLines");
}

// Draws in two phases. The first works in scene coordinates: the map, then in 2D the tools that
// lie on it. The second works in window pixels: targets, notes, boxes and texts. The projection in
// force at the call serves the first phase and is back in place at the end. The closest approach
// is worked out in the first phase, and its box waits in approachBox for DrawPixelTools.
void PYMDisplayScope::DrawFrame()
{
    if (display == nullptr)
        return;
    ++frameCounter;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    Rgba tool = FromColorRef(ToolColor());
    bool threeD = radarMode == 6;
    WindowPoint approachBox;
    bool hasApproachBox = false;

    if (threeD) {
        // A prepared frame skips the step here, so that drawing does not move the camera on from
        // what was prepared.
        if (!framePrepared)
            StepCamera3D();
        glMultMatrixd(camera.ViewMatrix().data());
        Draw3D();
    } else {
        // OpenGL applies these to a point from the last to the first: it is moved to the view
        // centre, squeezed east to west, then turned by the magnetic variation. Turning before
        // squeezing would squeeze along a slanted axis. With a scale of 0.5, a point 2 degrees
        // east of the centre lies 1 unit from it before the turn.
        glRotated(-view.magneticVariation, 0.0, 0.0, 1.0);
        glScaled(LongitudeScale(), 1.0, 1.0);
        glTranslated(-view.centre.x, -view.centre.y, 0.0);
        DrawMap(false);
        SetColor(tool);
        DrawWorldTools();
        DrawClosestApproach(approachBox, hasApproachBox);
        DrawOverlays();
    }

    // Pixel phase: x and y are window pixels, y up.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, view.viewportWidth, 0.0, view.viewportHeight, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Begin drops texts still waiting, so it comes before the first text of the pixel phase.
    pixelTexts.Begin(GetFonts());

    if (!threeD) {
        if ((DebugFlags() & kDebugHideTargets) == 0) {
            glPointSize(radarMode == 9 ? 4.0f : 6.0f);
            // Smooth points get their soft edge through alpha, which shows only while blending is
            // on.
            glEnable(GL_POINT_SMOOTH);
            glEnable(GL_BLEND);
            targetManager->DrawTargets(onlyTargetChange);
            glDisable(GL_BLEND);
        }
        stickyBuilder->Draw();
    }
    glEnable(GL_BLEND);
    // What follows lies at one depth, kPixelDepth, so the order of drawing decides what covers
    // what: a box first, then its texts.
    glDisable(GL_DEPTH_TEST);
    if (!threeD)
        DrawPixelTools(hasApproachBox, approachBox);

    int w = view.viewportWidth;
    int h = view.viewportHeight;
    if (loadingSector) {
        FilledBox(pixelTexts, w / 2 - 100, h / 2 - 25, w / 2 + 100, h / 2 + 25, kShade, kBlue);
        SetColor(kWhite);
        DrawText(pixelTexts, kMarkerFont, w / 2 - 78, h / 2 - 4, "Loading sector data ...");
    }
    if ((DebugFlags() & kDebugScopeBox) != 0)
        DrawDebugBox();
    if ((DebugFlags() & kDebugScopeBox) != 0 || threeD) {
        SetColor(tool);
        PixelLine(pixelTexts, w / 2 - 5, h / 2, w / 2 + 6, h / 2);
        PixelLine(pixelTexts, w / 2, h / 2 + 6, w / 2, h / 2 - 5);
    }
    if (!threeD && (displayToggles & DisplayToggles::MouseLocation) != 0) {
        SetColor(tool);
        DrawMousePosition();
    }
    if (threeD)
        DrawHeadingTape();
    // Texts still waiting have nothing drawn after them to send them out, and the next frame's
    // Begin would drop them.
    pixelTexts.Flush();

    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    DropPreparedFrame();
}

// Collects the display's fonts under their ids, 1 to 5; index 0 is left unset. A font without a
// glyph texture gets no text images, and its texts go through its lists. Without a display the
// result is empty.
DisplayFonts PYMDisplayScope::GetFonts()
{
    DisplayFonts fonts;
    if (display == nullptr)
        return fonts;
    for (size_t font = 1; font <= 5; ++font) {
        fonts.bases[font] = display->GetFontListBase(static_cast<int>(font));
        const BitmapFontLists* lists = display->GetFontLists(static_cast<int>(font));
        fonts.fonts[font] = lists;
        if (lists != nullptr && lists->AtlasTexture() != 0)
            fonts.images[font] = display->GetTextImages(static_cast<int>(font));
    }
    return fonts;
}

// Tries the cheapest way first: the kept copy as it is, then the copy moved with its edges
// redrawn, then a full draw, which is offered as the next copy. The key must name whatever changes
// the map's pixels, or an outdated copy would be shown.
void PYMDisplayScope::DrawMap(bool threeD)
{
    DisplayFonts fonts = GetFonts();
    uint32_t layers = 0;
    for (int i = 0; i < kGeographyLayerCount; ++i) {
        if (IsGeographyLayerDrawn(static_cast<GeographyLayer>(i), displayToggles, shown))
            layers |= 1u << i;
    }
    // The first six places hold the list bases and the last six the glyph textures: font 3 is at 3
    // and 9. A font made anew under other names therefore no longer matches the old copy.
    std::array<unsigned, 12> fontKey{};
    for (size_t font = 0; font < 6; ++font) {
        fontKey[font] = fonts.bases[font];
        fontKey[6 + font] = fonts.fonts[font] != nullptr ? fonts.fonts[font]->AtlasTexture() : 0;
    }
    MapImageKey key = CurrentMapImageKey(listContent, layers, threeD ? 1 : 0, fontKey);
    // A frame of the targets' change shows its rectangles alone.
    std::span<const PixelRect> only;
    if (onlyTargetChange)
        only = changeRects;
    if (mapImage.Restore(key, OverMapWindowDepth(key), only)) {
        // The renderer's threads put the copy back while this one lays out
        // the targets: on a software renderer the two take turns otherwise.
        glFlush();
        return;
    }
    // DrawMovedMap may still refuse a shift that was found. It has then drawn nothing, and the
    // full draw below goes ahead.
    if (std::optional<MapShift> shift = mapImage.ShiftTo(key); shift && DrawMovedMap(fonts, key, *shift))
        return;
    if (threeD)
        DrawGeography3D(fonts);
    else
        DrawGeographyLists(fonts);
    // A map just drawn is not flushed here: its many threads of drawing
    // would only compete with this one's work for the processors.
    mapImage.Offer(key);
    // Set by the full draw alone; the returns above, with the copy put back or moved, leave it as
    // it was.
    mapDrawnAnew = true;
}

void PYMDisplayScope::DrawGeographyLists(const DisplayFonts& fonts)
{
    // In the order of the layers, each layer's texts after it; the depths
    // decide which covers which. Only the parts of a layer in view are drawn.
    GeographyView inView = GeographyView::Current();
    size_t drawnVertices = 0;
    for (int i = 0; i < kGeographyLayerCount; ++i) {
        auto layer = static_cast<GeographyLayer>(i);
        if (!IsGeographyLayerDrawn(layer, displayToggles, shown))
            continue;
        // A layer without built geometry is passed over, but its texts are still drawn.
        if (const auto& built = sharedLayers[static_cast<size_t>(i)])
            drawnVertices += built->geometry.Draw(inView);
        listTexts[static_cast<size_t>(i)].Draw(fonts, inView);
    }
    // DrawMovedMap compares this with kMovedMapVertices to judge whether moving the copy is worth
    // its cost. Texts are not counted.
    lastMapVertices = drawnVertices;
}

// Shows the map after a move of whole pixels: the copy goes back displaced, then strips along the
// moved edges are cleared and drawn again. Every refusal must come before RestoreMoved, since the
// caller answers false with a full draw and expects an untouched buffer. A scissor already in
// force is a refusal too, because the strips set their own.
bool PYMDisplayScope::DrawMovedMap(const DisplayFonts& fonts, const MapImageKey& key, MapShift shift)
{
    // Putting a whole view's colours and depths back costs about what a
    // still frame does: a map that drew few vertices is quicker drawn anew.
    if (lastMapVertices < kMovedMapVertices || glIsEnabled(GL_SCISSOR_TEST))
        return false;
    // Besides the strips the move uncovers, the map is drawn again where a
    // text may have come into view or gone out of it with its position: up
    // to the widest text right of the left edge, a line above the bottom
    // and below the top, and a little margin at every moved edge for glyphs
    // that reach past their pen.
    int reach = 0;
    for (int i = 0; i < kGeographyLayerCount; ++i) {
        if ((key.layers & (1u << i)) == 0)
            continue;
        int layerReach = listTexts[static_cast<size_t>(i)].Reach(fonts);
        // A negative reach gives no width to build the strips from, so the map is drawn in full.
        if (layerReach < 0)
            return false;
        reach = std::max(reach, layerReach);
    }
    int lineHeight = 0;
    for (const BitmapFontLists* font : fonts.fonts) {
        if (font != nullptr)
            lineHeight = std::max(lineHeight, font->LineHeight());
    }
    const int margin = lineHeight + 4;
    const int width = key.viewport[2];
    const int height = key.viewport[3];
    // A shift of 10 pixels with a reach of 120 and a line height of 12 gives a margin of 16, a
    // left strip of 146 and a right one of 26. Together they take 172 pixels: accepted in a view
    // 1920 wide, refused in one 300 wide, where half is 150. The sign of the shift does not
    // matter, as both sides are redrawn.
    const int left = shift.x != 0 ? std::abs(shift.x) + reach + margin : 0;
    const int right = shift.x != 0 ? std::abs(shift.x) + margin : 0;
    const int bottom = shift.y != 0 ? std::abs(shift.y) + margin : 0;
    const int top = shift.y != 0 ? std::abs(shift.y) + margin : 0;
    // With little of the copy left, a full draw costs no more.
    if (left + right >= width / 2 || bottom + top >= height / 2)
        return false;
    struct Strip {
        int left, bottom, right, top;
    };
    std::vector<Strip> strips;
    // The left and right strips take the full height and the other two fit between them, so no
    // pixel lies in two strips.
    for (Strip strip : {Strip{0, 0, left, height}, Strip{width - right, 0, width, height},
                        Strip{left, 0, width - right, bottom}, Strip{left, height - top, width - right, height}}) {
        // A move straight up or down leaves the left and right strips without width; they are
        // dropped here.
        if (strip.right > strip.left && strip.top > strip.bottom)
            strips.push_back(strip);
    }

    mapImage.RestoreMoved(key, shift, OverMapWindowDepth(key));
    GeographyView inView = GeographyView::Current();
    // Keeps the scissor box and whether the test was on; the pop after the layers brings both
    // back.
    glPushAttrib(GL_SCISSOR_BIT);
    glEnable(GL_SCISSOR_TEST);
    auto scissor = [&key](const Strip& strip) {
        // Strips count from the viewport's corner and glScissor from the window's, so the
        // viewport's origin is added.
        glScissor(key.viewport[0] + strip.left, key.viewport[1] + strip.bottom, strip.right - strip.left,
                  strip.top - strip.bottom);
    };
    // The scissor bounds the clear as well. The strips lose both the colours and the depths of the
    // displaced copy; old depths left there could hide the map drawn next.
    for (const Strip& strip : strips) {
        scissor(strip);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Layer by layer as a full draw goes, each over every strip.
    for (int i = 0; i < kGeographyLayerCount; ++i) {
        if ((key.layers & (1u << i)) == 0)
            continue;
        if (const auto& built = sharedLayers[static_cast<size_t>(i)]) {
            for (const Strip& strip : strips) {
                scissor(strip);
                built->geometry.Draw(inView.Within(strip.left, strip.bottom, strip.right, strip.top));
            }
        }
        for (const Strip& strip : strips) {
            scissor(strip);
            // Texts are looked for in a wider area than the scissor lets through, since one that
            // starts outside a strip may run into it. With the numbers above, the right strip of a
            // 1920 view begins at 1894, and texts are taken from 1758 on.
            listTexts[static_cast<size_t>(i)].Draw(
                fonts, inView.Within(strip.left - reach - margin, strip.bottom - margin, strip.right + margin,
                                     strip.top + margin));
        }
    }
    glPopAttrib();
    // Told last, when the strips are complete and the buffer shows the whole map for this key.
    mapImage.Moved(key, shift);
    return true;
}

void PYMDisplayScope::DrawWorldTools()
{
    glBegin(GL_LINES);
    for (const auto& [from, to] : separationLinks) {
        const PYMAircraft* a = FindAircraft(from);
        const PYMAircraft* b = FindAircraft(to);
        // A link with a missing aircraft is skipped but not removed, so it shows again if the
        // aircraft comes back.
        if (a == nullptr || b == nullptr)
            continue;
        GeoPoint p = a->GetPosition(sceneOrigin.x, sceneOrigin.y);
        GeoPoint q = b->GetPosition(sceneOrigin.x, sceneOrigin.y);
        glVertex3d(p.x, p.y, kWorldToolDepth);
        glVertex3d(q.x, q.y, kWorldToolDepth);
    }
    glEnd();
    if (Shown(routeExpiry, WallSeconds()) && !routePoints.empty()) {
        glBegin(GL_LINE_STRIP);
        for (const GeoPoint& p : routePoints)
            glVertex3d(p.x, p.y, kWorldToolDepth);
        glEnd();
    }
}

// Works the approach out again on each call from the current positions, speeds and tracks. When it
// succeeds it sets box, hasBox and the two readings that DrawPixelTools prints; otherwise hasBox
// keeps the caller's false and the tool is switched off.
void PYMDisplayScope::DrawClosestApproach(WindowPoint& box, bool& hasBox)
{
    if (!Shown(closestApproachExpiry, WallSeconds()))
        return;
    const PYMAircraft* a = closestApproachCallsign1.empty() ? nullptr : FindAircraft(closestApproachCallsign1);
    const PYMAircraft* b = closestApproachCallsign2.empty() ? nullptr : FindAircraft(closestApproachCallsign2);
    // Clearing the expiry ends the tool at once, so a failed approach shows its error a single
    // time and not in every frame until it would have expired.
    auto end = [this] {
        closestApproachExpiry = 0;
        closestApproachCallsign1.clear();
        closestApproachCallsign2.clear();
    };
    if (a == nullptr || b == nullptr) {
        end();
        return;
    }
    ApproachTrack first{a->GetPosition(sceneOrigin.x, sceneOrigin.y), a->GetGroundSpeed(), a->GetTrack()};
    ApproachTrack second{b->GetPosition(sceneOrigin.x, sceneOrigin.y), b->GetGroundSpeed(), b->GetTrack()};
    ClosestApproach approach = FindClosestApproach(first, second, LongitudeScale());
    if (approach.outcome != ClosestApproachOutcome::Found) {
        Display().ShowError(ClosestApproachMessage(approach.outcome));
        end();
        return;
    }
    Rgba tool = FromColorRef(ToolColor());
    SetColor(tool);
    glBegin(GL_LINES);
    // The full colour runs from the aircraft to their closest points; the half-bright line joins
    // those two points.
    glVertex3d(first.position.x, first.position.y, kWorldToolDepth);
    glVertex3d(approach.closest1.x, approach.closest1.y, kWorldToolDepth);
    glVertex3d(second.position.x, second.position.y, kWorldToolDepth);
    glVertex3d(approach.closest2.x, approach.closest2.y, kWorldToolDepth);
    glEnd();
    SetColor(Scaled(tool, 0.5));
    glBegin(GL_LINES);
    glVertex3d(approach.closest1.x, approach.closest1.y, kWorldToolDepth);
    glVertex3d(approach.closest2.x, approach.closest2.y, kWorldToolDepth);
    glEnd();
    WindowPoint p = WorldToWindow(approach.closest1.x, approach.closest1.y);
    WindowPoint q = WorldToWindow(approach.closest2.x, approach.closest2.y);
    box = BoxCorner(p, q);
    hasBox = true;
    // Degrees become nautical miles and seconds become minutes: 0.05 degrees reads 3.0 NM, and 90
    // seconds reads 1.5 Min.
    approachDistance = approach.distance * 60.0;
    approachMinutes = approach.seconds / 60.0;
}

void PYMDisplayScope::DrawOverlays()
{
    int64_t now = WallSeconds();
    SetColor(FromColorRef(ToolColor()));
    if (Shown(visibilityOverlayExpiry, now)) {
        int range = ProfileInt("VisRange");
        for (int index = 0; index < 4; ++index) {
            GeoPoint centre = GetVisibilityCenter(index);
            // A coordinate of exactly 0 marks an unset centre.
            if (centre.x == 0.0 || centre.y == 0.0)
                continue;
            // The centre is geographic until here. The test for 0 has to come first, because the
            // shift by the scene's origin would hide an unset coordinate.
            ToSceneCoords(centre);
            WorldLoop(WorldCircle(centre, range, LongitudeScale()), kCircleDepth);
        }
    }
    // This point is used as it stands, without the conversion the visibility centres need.
    if (Shown(locationMarkerExpiry, now) && locationMarkerPoint.x != 0.0 && locationMarkerPoint.y != 0.0)
        WorldLoop(WorldCircle(locationMarkerPoint, locationMarkerRadius, LongitudeScale()), kCircleDepth);
}

void PYMDisplayScope::DrawPixelTools(bool hasApproachBox, WindowPoint approachBox)
{
    Rgba tool = FromColorRef(ToolColor());
    SetColor(tool);
    for (const auto& [from, to] : separationLinks) {
        const PYMAircraft* a = FindAircraft(from);
        const PYMAircraft* b = FindAircraft(to);
        if (a == nullptr || b == nullptr)
            continue;
        GeoPoint p = a->GetPosition(sceneOrigin.x, sceneOrigin.y);
        GeoPoint q = b->GetPosition(sceneOrigin.x, sceneOrigin.y);
        // Measured in degrees with longitude squeezed, then times 60 for nautical miles.
        double distance = ScaledDistance(p.x, p.y, q.x, q.y, LongitudeScale()) * 60.0;
        auto [mx, my] = Midpoint(p.x, p.y, q.x, q.y);
        WindowPoint at = WorldToWindow(mx, my);
        int offset = LabelYOffset(BearingBetween(p.x, p.y, q.x, q.y, false), LabelPlacement::SeparationLink);
        DrawText(pixelTexts, kToolFont, at.x + 5, at.y + offset, FormatFixed(distance, 1));
    }
    if (hasApproachBox) {
        FilledBox(pixelTexts, approachBox.x, approachBox.y, approachBox.x + 65, approachBox.y + 30, kShade, tool);
        SetColor(kWhite);
        DrawText(pixelTexts, kToolFont, approachBox.x + 5, approachBox.y + 17,
                 FormatFixed(approachDistance, 1) + " NM");
        DrawText(pixelTexts, kToolFont, approachBox.x + 5, approachBox.y + 6,
                 FormatFixed(approachMinutes, 1) + " Min");
    }
    DrawAnchors();
    DrawRuler();
    DrawMarks();
}

// Draws the anchor lines and refreshes the readings kept in the anchors. This frame's targets are
// drawn before this runs, so a reading stored here can show beside a data block in a later frame
// at the earliest.
void PYMDisplayScope::DrawAnchors()
{
    if (anchors.empty())
        return;
    uint32_t anchorColor = gProfile != nullptr && display != nullptr
                               ? gProfile->GetDisplayColor(display->GetColorProfileName(), "ColorAnchorLines")
                               : 0xFFFFFF;
    SetColor(FromColorRef(anchorColor));
    std::vector<std::string> gone;
    for (auto& [callsign, anchor] : anchors) {
        const PYMAircraft* aircraft = FindAircraft(callsign);
        if (aircraft == nullptr) {
            // Noted now and erased after the loop: erasing the entry the loop stands on would
            // invalidate its iterator.
            gone.push_back(callsign);
            continue;
        }
        GeoPoint position = aircraft->GetPosition(sceneOrigin.x, sceneOrigin.y);
        WindowPoint a = WorldToWindow(position.x, position.y);
        WindowPoint b = WorldToWindow(anchor.position.x, anchor.position.y);
        // The toggle hides the line alone; bearing, distance and time are still brought up to
        // date.
        if ((displayToggles & DisplayToggles::AnchorLines) != 0)
            PixelLine(pixelTexts, a.x, a.y, b.x - 2, b.y + 2);
        anchor.bearing = WindowHeading(a, b);
        anchor.distance =
            ScaledDistance(position.x, position.y, anchor.position.x, anchor.position.y, LongitudeScale()) * 60.0;
        anchor.timeText = AnchorTimeText(anchor.distance, aircraft->GetGroundSpeed());
    }
    for (const std::string& callsign : gone)
        anchors.erase(callsign);
}

void PYMDisplayScope::DrawRuler()
{
    if (!rulerActive)
        return;
    Rgba tool = FromColorRef(ToolColor());
    WindowPoint start = WorldToWindow(rulerStart.x, rulerStart.y);
    // The mouse counts y from the top and the pixel phase from the bottom: in a view 800 high, a
    // mouse y of 100 becomes 700.
    WindowPoint mouse{mouseX, view.viewportHeight - mouseY};
    SetColor(tool);
    PixelLine(pixelTexts, start.x - 2, start.y + 2, mouse.x - 2, mouse.y + 2);
    RulerReading reading = ReadRuler(start, mouse, rulerStart, mouseScene, LongitudeScale());
    rulerDistance = reading.distance;
    rulerHeading = reading.heading;
    FilledBox(pixelTexts, reading.box.x, reading.box.y, reading.box.x + 72, reading.box.y + 30, kShade, tool);
    SetColor(kWhite);
    char heading[32];
    // Three digits with leading zeros: a heading of 7 with its reciprocal 187 reads H:007-187.
    std::snprintf(heading, sizeof heading, "H:%03d-%03d", reading.heading, reading.reciprocal);
    DrawText(pixelTexts, kToolFont, reading.box.x + 5, reading.box.y + 6, "D:" + FormatFixed(reading.distance, 1));
    DrawText(pixelTexts, kToolFont, reading.box.x + 5, reading.box.y + 17, heading);
    // The main display's button bar shows the last ruler of any display.
    PYMDisplayScope* main = display->MainScope();
    // A scope of another display passes its reading on; the main scope already holds its own in
    // the two members set above.
    if (!display->IsMain() && main != nullptr && main != this)
        main->SetRulerData(rulerHeading, rulerDistance);
}

void PYMDisplayScope::DrawMarks()
{
    int64_t now = WallSeconds();
    SetColor(FromColorRef(ToolColor()));
    if (Shown(findMarkExpiry, now))
        DrawMark(pixelTexts, WorldToWindow(findMarkPoint.x, findMarkPoint.y));
    if (Shown(visibilityOverlayExpiry, now)) {
        // When no centre is set, the overlay is switched off here and the error appears once.
        // DrawOverlays, which runs earlier in the frame, just draws no circle in that case.
        bool drawn = false;
        for (int index = 0; index < 4; ++index) {
            GeoPoint centre = GetVisibilityCenter(index);
            if (centre.x == 0.0 || centre.y == 0.0)
                continue;
            ToSceneCoords(centre);
            WindowPoint at = WorldToWindow(centre.x, centre.y);
            DrawMark(pixelTexts, at);
            // Labels count from 1, so the centre at index 0 is marked 1.
            DrawText(pixelTexts, kMarkerFont, at.x + 9, at.y + 9, std::to_string(index + 1));
            drawn = true;
        }
        if (!drawn) {
            visibilityOverlayExpiry = 0;
            Display().ShowError("No visibility centers defined.");
        }
    }
    if (Shown(locationMarkerExpiry, now) && locationMarkerPoint.x != 0.0 && locationMarkerPoint.y != 0.0) {
        WindowPoint at = WorldToWindow(locationMarkerPoint.x, locationMarkerPoint.y);
        DrawMark(pixelTexts, at);
        DrawText(pixelTexts, kMarkerFont, at.x + 9, at.y + 9,
                 locationMarkerLabel + " " + std::to_string(locationMarkerRadius));
    }
}

void PYMDisplayScope::DrawDebugBox()
{
    int h = view.viewportHeight;
    FilledBox(pixelTexts, 5, h - 150, 210, h - 55, kShade, kGrey);
    SetColor(kRed);
    auto f = [](double v) { return FormatFixed(v, 6); };
    std::array<std::string, 6> lines;
    if (radarMode == 6) {
        Vec3 position = camera.GetPosition();
        // The ground point under the camera, with z negated as in GetCameraPosition, and then
        // taken from the scene to longitude and latitude.
        GeoPoint ground{position.x, -position.z};
        FromSceneCoords(ground);
        lines = {"Camera Lon/Lat: " + f(ground.x) + ", " + f(ground.y), "Zoom: " + f(viewFactor3D),
                 "Camera Alt: " + std::to_string(static_cast<int>(position.y * 6076.11549 * 60.0)) + " feet",
                 "Frames: " + std::to_string(frameCounter),
                 "Camera Heading: " + f(CameraHeading(camera, view.magneticVariation)),
                 "Camera Pitch: " + f(camera.GetPitch())};
    } else {
        GeoPoint centre = view.centre;
        GeoPoint mouse = mouseScene;
        FromSceneCoords(centre);
        FromSceneCoords(mouse);
        lines = {"Center: " + f(centre.x) + ", " + f(centre.y), "Zoom: " + f(view.zoom),
                 "Viewport: " + std::to_string(view.viewportWidth) + "  " + std::to_string(view.viewportHeight),
                 "Frames: " + std::to_string(frameCounter), "Mouse Lon/Lat: " + f(mouse.x) + ", " + f(mouse.y),
                 "Mouse x/y: " + std::to_string(mouseX) + ", " + std::to_string(mouseY)};
    }
    // Both modes fill six lines. Their baselines run from h - 70 down to h - 145 in steps of 15,
    // inside the box that ends at h - 150; a seventh would fall below it.
    for (size_t i = 0; i < lines.size(); ++i)
        DrawText(pixelTexts, kSmallFont, 10, h - 70 - 15 * static_cast<int>(i), lines[i]);
}

void PYMDisplayScope::DrawMousePosition()
{
    int baseline = 0;
    // On the main display the text rises to stand on the radio history panel. With the panel off,
    // or no edge reported, it stays at the bottom of the view.
    if (display->IsMain() && (displayToggles & DisplayToggles::RadioHistory) != 0) {
        std::optional<int> edge = display->RadioHistoryTopEdge();
        if (edge) {
            // The panel lies over the scope: no room for the position.
            if (*edge == -1)
                return;
            baseline = *edge;
        }
    }
    GeoPoint geographic = mouseScene;
    FromSceneCoords(geographic);
    std::string text = MousePositionText(geographic, gProfile != nullptr && gProfile->GetBool("FormatMouseCoordsDMS"));
    // Set from the right by the measured width: in a view 1000 wide, a text of 150 pixels starts
    // at 830 and leaves 20 free. The width must be measured in the font that draws it.
    int x = view.viewportWidth - display->MeasureTextWidth(text, kMarkerFont) - 20;
    DrawText(pixelTexts, kMarkerFont, x, baseline + 5, text);
}

// The tape is laid out from the top edge of the radio history panel, so without an edge, or with
// one of -1, there is no tape.
void PYMDisplayScope::DrawHeadingTape()
{
    std::optional<int> edge = display->RadioHistoryTopEdge();
    if (!edge || *edge <= -1)
        return;
    HeadingTape tape = LayOutHeadingTape(view.viewportWidth, *edge, CameraHeading(camera, view.magneticVariation));
    FilledBox(pixelTexts, tape.left, tape.bottom, tape.right, tape.top, kDarkShade, kDarkGrey);
    for (const TapeTick& tick : tape.ticks) {
        SetColor(kDarkGrey);
        // Drawing a tick first sends out the label waiting from the tick before, so a later tick
        // line covers an earlier label where they meet.
        PixelLine(pixelTexts, tick.x, tape.bottom, tick.x, tape.bottom + tick.height);
        if (!tick.labelled)
            continue;
        SetColor(tick.major ? kWhite : kDarkGrey);
        DrawText(pixelTexts, kSmallFont, static_cast<int>(tick.x) + 5, tape.bottom + 5, tick.label);
    }
}
