#include "scope/MapImage.h"

#include <GL/gl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string_view>

#include "scope/PixelTexture.h"
#include "scope/targets/TargetChange.h"

namespace {

// The switches and values that change what a layer draws.
constexpr GLenum kSwitches[] = {GL_BLEND,        GL_DEPTH_TEST,    GL_TEXTURE_2D,      GL_ALPHA_TEST,
                                GL_LINE_SMOOTH,  GL_POLYGON_SMOOTH, GL_LINE_STIPPLE,   GL_CULL_FACE,
                                GL_LIGHTING,     GL_FOG,           GL_COLOR_LOGIC_OP,  GL_SCISSOR_TEST,
                                GL_POINT_SMOOTH, GL_POLYGON_STIPPLE};

// Depths laid out for a draw. Copies are restored one at a time on the
// user-interface thread, so every copy of every display shares this one
// buffer, as large as the largest view.
PackedDepths::Scratch& DepthScratch()
{
    static PackedDepths::Scratch scratch;
    return scratch;
}

// A depth's bits as a table entry, and back.
template <typename Value>
uint32_t BitsOf(Value value)
{
    if constexpr (sizeof(Value) == sizeof(uint32_t))
        return std::bit_cast<uint32_t>(value);
    else
        return value;
}

template <typename Value>
Value ValueOf(uint32_t bits)
{
    if constexpr (sizeof(Value) == sizeof(uint32_t))
        return std::bit_cast<Value>(bits);
    else
        return static_cast<Value>(bits);
}

size_t DepthSize(unsigned type)
{
    return type == GL_FLOAT ? sizeof(float) : sizeof(uint16_t);
}

}  // namespace

void PackedDepths::Pack(const unsigned char* from, size_t count, size_t valueSize)
{
    static uint64_t packings = 0;
    serial = ++packings;
    size = valueSize;
    if (size == sizeof(uint16_t))
        PackValues<uint16_t>(from, count);
    else
        PackValues<float>(from, count);
}

template <typename Value>
void PackedDepths::FindRange(const unsigned char* from, size_t count)
{
    Value least{};
    Value most{};
    bool any = false;
    auto take = [&](Value value) {
        least = !any || value < least ? value : least;
        most = !any || value > most ? value : most;
        any = true;
    };
    if (!values.empty()) {
        for (size_t n = 0; n < count; ++n) {
            Value value;
            std::memcpy(&value, from + n * sizeof(Value), sizeof(Value));
            take(value);
        }
    } else {
        for (uint32_t bits : table)
            take(ValueOf<Value>(bits));
    }
    // Unsigned depths stand for fractions of their largest value.
    const double scale = sizeof(Value) == sizeof(uint16_t) ? 65535.0 : 1.0;
    nearest = any ? least / scale : 1.0;
    farthest = any ? most / scale : 1.0;
}

template <typename Value>
void PackedDepths::PackValues(const unsigned char* from, size_t count)
{
    table.clear();
    indices.resize(count);
    values.clear();
    // Neighbouring pixels mostly share a depth, so the last one found is
    // tried first.
    size_t last = 0;
    for (size_t n = 0; n < count; ++n) {
        Value value;
        std::memcpy(&value, from + n * sizeof(Value), sizeof(Value));
        const uint32_t bits = BitsOf(value);
        if (last < table.size() && table[last] == bits) {
            indices[n] = static_cast<uint8_t>(last);
            continue;
        }
        last = static_cast<size_t>(std::find(table.begin(), table.end(), bits) - table.begin());
        if (last == table.size()) {
            if (table.size() == 256) {
                table = {};
                indices = {};
                values.assign(from, from + count * size);
                FindRange<Value>(from, count);
                return;
            }
            table.push_back(bits);
        }
        indices[n] = static_cast<uint8_t>(last);
    }
    FindRange<Value>(from, count);
}

const unsigned char* PackedDepths::Unpack(Scratch& scratch) const
{
    if (!values.empty())
        return values.data();
    if (serial != 0 && scratch.holds == serial && scratch.bytes.size() == indices.size() * size)
        return scratch.bytes.data();
    scratch.bytes.resize(indices.size() * size);
    if (size == sizeof(uint16_t))
        LayOut<uint16_t>(scratch.bytes.data());
    else
        LayOut<float>(scratch.bytes.data());
    scratch.holds = serial;
    return scratch.bytes.data();
}

template <typename Value>
void PackedDepths::LayOut(unsigned char* out) const
{
    Value byIndex[256] = {};
    for (size_t index = 0; index < table.size(); ++index)
        byIndex[index] = ValueOf<Value>(table[index]);
    for (uint8_t index : indices) {
        std::memcpy(out, &byIndex[index], sizeof(Value));
        out += sizeof(Value);
    }
}

void PackedDepths::Clear()
{
    serial = 0;
    nearest = 1.0;
    farthest = 1.0;
    table = {};
    indices = {};
    values = {};
}

MapImageKey CurrentMapImageKey(uint64_t content, uint32_t layers, uint32_t order, const std::array<unsigned, 12>& fonts)
{
    MapImageKey key;
    glGetFloatv(GL_MODELVIEW_MATRIX, key.modelview.data());
    glGetFloatv(GL_PROJECTION_MATRIX, key.projection.data());
    glGetIntegerv(GL_VIEWPORT, key.viewport.data());
    glGetFloatv(GL_COLOR_CLEAR_VALUE, key.clear.data());
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &key.clear[4]);
    size_t at = 0;
    for (GLenum capability : kSwitches)
        key.state[at++] = glIsEnabled(capability) ? 1.0f : 0.0f;
    GLint value = 0;
    for (GLenum name : {GL_DEPTH_FUNC, GL_BLEND_SRC, GL_BLEND_DST, GL_SHADE_MODEL}) {
        glGetIntegerv(name, &value);
        key.state[at++] = static_cast<float>(value);
    }
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    key.state[at++] = depthMask ? 1.0f : 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &key.state[at++]);
    key.fonts = fonts;
    key.content = content;
    key.layers = layers;
    key.order = order;
    return key;
}

bool MapImage::Restore(const MapImageKey& key, std::optional<double> drawnAfter, std::span<const PixelRect> only)
{
    if (!hasCopy || !stillValid || !(key == taken))
        return false;
    Put(key, {}, drawnAfter, only);
    glColor4fv(colourAfter.data());
    if (depthTestAfter)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    return true;
}

std::optional<MapShift> WholePixelShift(const MapImageKey& taken, const MapImageKey& key)
{
    if (key.order != 0 || taken.order != 0)
        return std::nullopt;
    // Everything but the modelview's translation in x and y stays.
    MapImageKey same = key;
    same.modelview[12] = taken.modelview[12];
    same.modelview[13] = taken.modelview[13];
    if (!(same == taken))
        return std::nullopt;
    // An affine projection moves every vertex by the same clip offset, which
    // must leave the depths alone.
    const std::array<float, 16>& p = key.projection;
    if (p[3] != 0.0f || p[7] != 0.0f || p[11] != 0.0f || p[15] != 1.0f)
        return std::nullopt;
    const double tx = static_cast<double>(key.modelview[12]) - taken.modelview[12];
    const double ty = static_cast<double>(key.modelview[13]) - taken.modelview[13];
    if (p[2] * tx + p[6] * ty != 0.0)
        return std::nullopt;
    const int width = key.viewport[2];
    const int height = key.viewport[3];
    const double x = (p[0] * tx + p[4] * ty) * width / 2.0;
    const double y = (p[1] * tx + p[5] * ty) * height / 2.0;
    // Off a whole pixel by more than this, some vertex would round to
    // another pixel than a full draw puts it on too often.
    constexpr double kWholePixel = 1e-3;
    const double roundX = std::round(x);
    const double roundY = std::round(y);
    if (std::abs(x - roundX) > kWholePixel || std::abs(y - roundY) > kWholePixel)
        return std::nullopt;
    if (std::abs(roundX) >= width || std::abs(roundY) >= height)
        return std::nullopt;
    return MapShift{static_cast<int>(roundX), static_cast<int>(roundY)};
}

std::optional<MapShift> MapImage::ShiftTo(const MapImageKey& key) const
{
    // A view that stopped moving is drawn in full, as exact as ever (after a
    // relayout too, which forgets whether the frame before drew).
    if (!hasCopy || key == lastDrawn)
        return std::nullopt;
    return WholePixelShift(taken, key);
}

bool MapImage::DepthsMatter(const MapImageKey& key, std::optional<double> drawnAfter) const
{
    const double cleared = key.clear[4];
    // Well clear of any value, whatever the depth buffer's precision rounds
    // to; a copy that holds only the cleared depth puts nothing back.
    constexpr double kClearance = 1e-4;
    constexpr double kSame = 1e-6;
    if (depths.Nearest() >= cleared - kSame && depths.Farthest() <= cleared + kSame)
        return false;
    if (!drawnAfter)
        return true;
    // The depth function the map was drawn with, which the frame keeps:
    // what lies in front of every depth passes every test.
    const auto function = static_cast<GLenum>(key.state[std::size(kSwitches)]);
    if (function != GL_LESS && function != GL_LEQUAL)
        return true;
    return *drawnAfter >= std::min(depths.Nearest(), cleared) - kClearance;
}

void MapImage::RestoreMoved(const MapImageKey& key, MapShift shift, std::optional<double> drawnAfter)
{
    Put(key, shift, drawnAfter, {});
}

void MapImage::Put(const MapImageKey& key, MapShift shift, std::optional<double> drawnAfter,
                   std::span<const PixelRect> only)
{
    // A frame copied after the move must hold the map's depths.
    const bool copyFollows = std::max(std::abs(shift.x), std::abs(shift.y)) >= kFarMove;
    const bool putDepths = copyFollows || DepthsMatter(key, drawnAfter);
    const int x = key.viewport[0];
    const int y = key.viewport[1];
    const int width = key.viewport[2];
    const int height = key.viewport[3];
    // The part of the copy that stays in view, in the copy's pixels.
    const int fromX = std::max(0, -shift.x);
    const int fromY = std::max(0, -shift.y);
    const int toX = std::min(width, width - shift.x);
    const int toY = std::min(height, height - shift.y);
    const int left = x + fromX + shift.x;
    const int bottom = y + fromY + shift.y;
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT | GL_PIXEL_MODE_BIT |
                 GL_CURRENT_BIT | GL_POLYGON_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(x, x + width, y, y + height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    for (GLenum capability : kSwitches)
        glDisable(capability);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    // The colours: one quad, texel for pixel.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // A rectangle of the copy's pixels (right and top outside), moved by the
    // shift.
    auto quad = [&](int c0, int r0, int c1, int r1) {
        const float s0 = static_cast<float>(c0) / static_cast<float>(textureWidth);
        const float t0 = static_cast<float>(r0) / static_cast<float>(textureHeight);
        const float s1 = static_cast<float>(c1) / static_cast<float>(textureWidth);
        const float t1 = static_cast<float>(r1) / static_cast<float>(textureHeight);
        const int dx = x + shift.x;
        const int dy = y + shift.y;
        glTexCoord2f(s0, t0);
        glVertex2i(dx + c0, dy + r0);
        glTexCoord2f(s1, t0);
        glVertex2i(dx + c1, dy + r0);
        glTexCoord2f(s1, t1);
        glVertex2i(dx + c1, dy + r1);
        glTexCoord2f(s0, t1);
        glVertex2i(dx + c0, dy + r1);
    };
    glBegin(GL_QUADS);
    if (only.empty() || putDepths) {
        quad(fromX, fromY, toX, toY);
    } else {
        for (const PixelRect& rect : only) {
            const int x0 = std::clamp(rect.x, fromX, toX);
            const int y0 = std::clamp(rect.y, fromY, toY);
            const int x1 = std::clamp(rect.x + rect.width, fromX, toX);
            const int y1 = std::clamp(rect.y + rect.height, fromY, toY);
            if (x0 < x1 && y0 < y1)
                quad(x0, y0, x1, y1);
        }
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);

    // The depths: written through the depth test that always passes, with
    // the colours masked. The rows and pixels that moved out of view are
    // skipped, which keeps the raster position inside the view (GL would
    // find one outside it invalid and draw nothing).
    if (putDepths) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        glDepthMask(GL_TRUE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glPixelZoom(1.0f, 1.0f);
        glPixelTransferf(GL_DEPTH_SCALE, 1.0f);
        glPixelTransferf(GL_DEPTH_BIAS, 0.0f);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, fromY);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, fromX);
        glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
        glRasterPos2i(left, bottom);
        glDrawPixels(toX - fromX, toY - fromY, GL_DEPTH_COMPONENT, depthType, depths.Unpack(DepthScratch()));
    }

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}

void MapImage::Offer(const MapImageKey& key)
{
    bool again = drewLast && key == lastDrawn;
    lastDrawn = key;
    drewLast = true;
    // A view drawn in full where its copy was taken (a relayout draws in
    // full) keeps the copy for the moves that start there.
    if (!again && hasCopy && key == taken) {
        stillValid = false;
        return;
    }
    hasCopy = again && Take(key);
    stillValid = hasCopy;
}

void MapImage::Moved(const MapImageKey& key, MapShift shift)
{
    lastDrawn = key;
    drewLast = true;
    // Reading the frame back waits for the renderer to finish it, which
    // costs a software renderer more than drawing a few pixels' wider strips:
    // a copy serves the moves near it, and only a view moved farther takes
    // a new one.
    if (std::max(std::abs(shift.x), std::abs(shift.y)) < kFarMove)
        return;
    hasCopy = Take(key);
    // Its lines may lie a pixel off where a vertex rounds otherwise at the
    // new centre: the first frame that stands still draws the map in full.
    stillValid = false;
}

bool MapImage::Take(const MapImageKey& key)
{
    const int x = key.viewport[0];
    const int y = key.viewport[1];
    const int width = key.viewport[2];
    const int height = key.viewport[3];
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (width <= 0 || height <= 0 || width > largest || height > largest)
        return false;
    glPushAttrib(GL_TEXTURE_BIT | GL_PIXEL_MODE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // The copy is read from the buffer the map was drawn into.
    GLint drawBuffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glReadBuffer(static_cast<GLenum>(drawBuffer));
    CopyIntoPixelTexture(x, y, width, height, texture, textureWidth, textureHeight);

    glPixelTransferf(GL_DEPTH_SCALE, 1.0f);
    glPixelTransferf(GL_DEPTH_BIAS, 0.0f);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    depthType = depthBits <= 16 ? GL_UNSIGNED_SHORT : GL_FLOAT;
    const size_t size = DepthSize(depthType);
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Read into a buffer of its own: drawn from the buffer it was read into,
    // the depths cost the software renderer a millisecond more at every
    // restore.
    std::vector<unsigned char> readBack(pixels * size);
    glReadPixels(x, y, width, height, GL_DEPTH_COMPONENT, depthType, readBack.data());
    glPopClientAttrib();
    depths.Pack(readBack.data(), pixels, size);
    glPopAttrib();
    glGetFloatv(GL_CURRENT_COLOR, colourAfter.data());
    depthTestAfter = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    taken = key;
    return glGetError() == GL_NO_ERROR;
}

void MapImage::Forget()
{
    stillValid = false;
    drewLast = false;
}

void MapImage::Release()
{
    Forget();
    hasCopy = false;
    if (texture != 0)
        glDeleteTextures(1, &texture);
    Abandon();
}

void MapImage::Abandon()
{
    Forget();
    hasCopy = false;
    texture = 0;
    textureWidth = 0;
    textureHeight = 0;
    depths.Clear();
}
