/*
 * Keeps a display's view state, starting from a copy of its settings. Centre, ring and camera are
 * held in scene coordinates, and the zoom is clamped again whenever it or the viewport changes.
 * Later changes of zoom, mode and layers stay in their own members, not in the copied settings.
 */
#include "display/ScopeStandIn.h"

#include <GL/gl.h>

#include "display/PYMDisplay.h"

ScopeStandIn::ScopeStandIn(PYMDisplay* display, const DisplaySettings& settings)
    : m_display(display),
      m_settings(settings),
      m_radarMode(settings.mode),
      m_toggles(static_cast<uint32_t>(settings.toggles))
{
    GeoPoint center{settings.centerLon, settings.centerLat};
    GeoPoint ring{settings.ringLon, settings.ringLat};
    GeoPoint camera{settings.cameraLon, settings.cameraLat};
    ToSceneCoords(center);
    ToSceneCoords(ring);
    ToSceneCoords(camera);
    m_center = center;
    // A ring centre or camera of (0, 0) means the view centre.
    m_ringCenter = (settings.ringLon == 0.0 && settings.ringLat == 0.0) ? center : ring;
    // The test reads the unshifted settings, because a scene origin other than zero would move (0,
    // 0).
    m_camera = (settings.cameraLon == 0.0 && settings.cameraLat == 0.0) ? center : camera;
    // No viewport is known yet, so the width is 0 here; SetViewportSize clamps again.
    m_zoom = ClampZoom(settings.zoom, 0);
}

void ScopeStandIn::Paint(bool resized)
{
    if (!resized)
        return;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    SetViewportSize(viewport[2], viewport[3]);
}

void ScopeStandIn::SetViewportSize(int width, int height)
{
    // A negative width becomes 0, and the height is at least 1. The clamped zoom replaces the old
    // one, which a later resize does not bring back.
    m_viewportWidth = width < 0 ? 0 : width;
    m_viewportHeight = height < 1 ? 1 : height;
    m_zoom = ClampZoom(m_zoom, m_viewportWidth);
}

void ScopeStandIn::ToSceneCoords(GeoPoint& point) const
{
    point.x += m_sceneOrigin.x;
    point.y += m_sceneOrigin.y;
}

void ScopeStandIn::FromSceneCoords(GeoPoint& point) const
{
    point.x -= m_sceneOrigin.x;
    point.y -= m_sceneOrigin.y;
}

void ScopeStandIn::SetZoom(double zoom)
{
    m_zoom = ClampZoom(zoom, m_viewportWidth);
}

void ScopeStandIn::ZoomIn(bool ctrlStep)
{
    // Zooming in shrinks the value. In and out are not exact inverses: 0.9 times 1.1 leaves 0.99.
    SetZoom(m_zoom * (ctrlStep ? 0.7 : 0.9));
}

void ScopeStandIn::ZoomOut(bool ctrlStep)
{
    SetZoom(m_zoom * (ctrlStep ? 1.3 : 1.1));
}

void ScopeStandIn::ToggleLayer(int commandId)
{
    m_toggles ^= DisplayToggles::BitForCommand(commandId);
}

void ScopeStandIn::SetBackgroundColor(const std::string& colorProfile, uint32_t color)
{
    if (m_display == nullptr || m_display->GetColorProfileName() != colorProfile || !m_display->MakeCurrent())
        return;
    // Red is the lowest byte: 0xFF8000 gives red 0, green 128, blue 255. This sets the current
    // context's state, hence MakeCurrent first, and shows at the next clear.
    glClearColor(static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                 static_cast<float>((color >> 16) & 0xFF) / 255.0f, 0.0f);
}
