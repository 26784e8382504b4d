#include "scope/targets/TargetStamps.h"

#include <GL/gl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scope/ColourVertex.h"
#include "scope/PixelTexture.h"
#include "scope/targets/ShapeVertices.h"
#include "scope/targets/TargetDrawList.h"

namespace {

constexpr int kSize = TargetStamps::kSize;
constexpr double kReach = 12.0;          // pixels from the anchor a shape may reach
constexpr size_t kMinSegments = 8;       // fewer cost more as a stamp than drawn
constexpr size_t kMostKinds = 64;        // kinds of shape kept
constexpr size_t kMostNewPerPaint = 16;  // read-backs one paint may wait for

// What the stamps need of the GL state, read once per paint.
struct StampState {
    bool usable = false;  // pixel space, a viewport large enough
    bool smoothPoints = false;
    bool smoothLines = false;
    bool blendFunction = false;  // source alpha over one less it
    float pointSize = 1.0f;
    GLint viewport[4] = {};
};

// A kind of shape: what it lit about its anchor, or no texture when it lit
// nothing or reached the stamp's edge (it is then drawn as it is).
struct Kind {
    TargetStamp stamp;
    // The last paint that used it: a kind is dropped for room only when the
    // paint under way has not handed out its texture.
    uint64_t usedIn = 0;
};

void DeleteTextures(TargetStamp& stamp)
{
    if (stamp.texture != 0)
        glDeleteTextures(1, &stamp.texture);
    if (stamp.spriteTexture != 0)
        glDeleteTextures(1, &stamp.spriteTexture);
    stamp = {};
}

// Whether the current context draws point sprites of the size: OpenGL 2.0
// or later, which also takes textures of any size, and a size within its
// range of unsmoothed points (a larger one would be drawn smaller).
bool DrawsSprites(int size)
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version == nullptr || version[0] < '2' || version[0] > '9' || version[1] != '.')
        return false;
    GLfloat range[2] = {0.0f, 0.0f};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, range);
    return static_cast<float>(size) >= range[0] && static_cast<float>(size) <= range[1];
}

struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

}  // namespace

struct TargetStamps::Table {
    // Draws the shape (white, about the anchor) in the viewport's lower left
    // corner over black, reads back what it lit and puts the corner back as
    // it was; the stamp's texture holds each pixel's red as its alpha.
    void Capture(Kind& kind, unsigned mode, float lineWidth, const std::vector<ColourVertex>& shape, double depth);
    // Room for one more kind, made by dropping the one unused longest;
    // false when every kind is in use by this paint.
    bool MakeRoom();

    StampState state;
    uint64_t paint = 0;
    size_t madeThisPaint = 0;
    size_t captures = 0;
    // Kinds by their key: the GL state that decides their pixels (mode,
    // line width or point size, blending), then the vertices less the
    // anchor in 1/1024 pixels. Shapes with equal keys draw the same pixels
    // about their anchors.
    std::unordered_map<std::string, Kind, KeyHash, std::equal_to<>> kinds;
    std::vector<int32_t> key;
    // The kind found last: the shapes of neighbouring targets are often
    // alike.
    std::string lastKey;
    Kind* last = nullptr;
    std::vector<ColourVertex> shape;
    std::vector<uint8_t> saved;
    std::vector<uint8_t> drawn;
    std::vector<uint8_t> alpha;
};

TargetStamps::TargetStamps() : table(std::make_unique<Table>()) {}

TargetStamps::~TargetStamps() = default;

void TargetStamps::Release()
{
    for (auto& [key, kind] : table->kinds)
        DeleteTextures(kind.stamp);
    Abandon();
}

void TargetStamps::Abandon()
{
    table->kinds.clear();
    table->last = nullptr;
    table->lastKey.clear();
}

size_t TargetStamps::Held() const
{
    return table->kinds.size();
}

size_t TargetStamps::Captures() const
{
    return table->captures;
}

void TargetStamps::BeginPaint()
{
    Table& t = *table;
    ++t.paint;
    t.madeThisPaint = 0;
    StampState& state = t.state;
    state = {};
    glGetIntegerv(GL_VIEWPORT, state.viewport);
    if (state.viewport[2] < kSize || state.viewport[3] < kSize)
        return;
    double modelview[16];
    double projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    double pixel[16] = {2.0 / state.viewport[2], 0, 0, 0, 0, 2.0 / state.viewport[3], 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    for (int i = 0; i < 16; ++i) {
        double identity = i % 5 == 0 ? 1.0 : 0.0;
        if (modelview[i] != identity || std::abs(projection[i] - pixel[i]) > 1e-6)
            return;
    }
    // Stippled lines depend on where a pattern starts, not only on the
    // shape: none is stamped then.
    if (glIsEnabled(GL_LINE_STIPPLE) == GL_TRUE)
        return;
    state.usable = true;
    state.smoothPoints = glIsEnabled(GL_POINT_SMOOTH) == GL_TRUE;
    state.smoothLines = glIsEnabled(GL_LINE_SMOOTH) == GL_TRUE;
    glGetFloatv(GL_POINT_SIZE, &state.pointSize);
    GLint source = 0;
    GLint destination = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    state.blendFunction = source == GL_SRC_ALPHA && destination == GL_ONE_MINUS_SRC_ALPHA;
}

// Opaque and either smoothed points (blended as the stamp was made) or
// lines of width one of enough segments that one quad is cheaper (a symbol
// of two to four segments draws faster as its lines than as a textured,
// alpha-tested quad). Smoothed lines would need their coverage blended as
// the stamp was made; they are left as they are.
bool TargetStamps::Suits(const TargetShape& shape, bool blending) const
{
    const StampState& state = table->state;
    if (!state.usable || shape.alpha != 255 || shape.vertexCount == 0)
        return false;
    const bool lines = !state.smoothLines && shape.lineWidth == 1.0f;
    switch (shape.primitive) {
    case TargetPrimitive::Points: return state.smoothPoints && (!blending || state.blendFunction);
    case TargetPrimitive::Lines: return lines && shape.vertexCount / 2 >= kMinSegments;
    case TargetPrimitive::LineStrip: return lines && shape.vertexCount - 1 >= kMinSegments;
    case TargetPrimitive::LineLoop: return lines && shape.vertexCount >= kMinSegments;
    default: return false;
    }
}

namespace {

// Whether a line's vertex, as GL gets it (floats), may go in a stamp. The
// renderer turns a position into window pixels with float arithmetic whose
// rounding depends on where the position is: a whole pixel comes out whole
// everywhere, and a vertex with a coordinate of no special fraction stays
// clear of the rasteriser's ties, but a point of the rasteriser's grid (both
// coordinates on binary fractions of a pixel, down to its 1/256) other than
// a whole pixel sits on a tie (a segment ending on a pixel centre), which
// that rounding decides one way here and the other way there.
// Whether a value within a pixel's offsets from a stamp's anchor (far inside
// int64_t) is whole: value == floor(value), without a call per vertex.
bool IsWhole(double value)
{
    return value == static_cast<double>(static_cast<int64_t>(value));
}

// std::lround for the same values: half away from zero, exactly (the
// difference of a value and its whole part is exact).
int32_t RoundHalfAway(double value)
{
    const auto whole = static_cast<int64_t>(value);  // towards zero
    const double rest = value - static_cast<double>(whole);
    return static_cast<int32_t>(whole + (rest >= 0.5 ? 1 : rest <= -0.5 ? -1 : 0));
}

bool StampableVertex(const TargetVertex& vertex, int anchorX, int anchorY)
{
    auto offset = [](double position, int anchor) { return static_cast<double>(static_cast<float>(position)) - anchor; };
    auto onGrid = [](double offset) { return IsWhole(offset * 256.0); };
    const double dx = offset(vertex.x, anchorX);
    const double dy = offset(vertex.y, anchorY);
    const bool whole = IsWhole(dx) && IsWhole(dy);
    return whole || !onGrid(dx) || !onGrid(dy);
}

}  // namespace

const TargetStamp* TargetStamps::Find(const TargetShape& shape, std::span<const TargetVertex> v, bool blending,
                                      int& anchorX, int& anchorY)
{
    Table& t = *table;
    // Far beyond any window (or not a number) is no anchor pixel.
    constexpr double kFarthest = 1e9;
    if (!(std::abs(v[0].x) < kFarthest && std::abs(v[0].y) < kFarthest))
        return nullptr;
    anchorX = static_cast<int>(std::floor(v[0].x));
    anchorY = static_cast<int>(std::floor(v[0].y));
    const bool points = shape.primitive == TargetPrimitive::Points;
    t.key.clear();
    t.key.push_back(static_cast<int32_t>(shape.primitive));
    t.key.push_back(std::bit_cast<int32_t>(points ? t.state.pointSize : shape.lineWidth));
    t.key.push_back(blending ? 1 : 0);
    for (const TargetVertex& vertex : v) {
        double dx = vertex.x - anchorX;
        double dy = vertex.y - anchorY;
        if (!(std::abs(dx) <= kReach && std::abs(dy) <= kReach) || vertex.z != v[0].z)
            return nullptr;
        if (!points && !StampableVertex(vertex, anchorX, anchorY))
            return nullptr;
        t.key.push_back(RoundHalfAway(dx * 1024.0));
        t.key.push_back(RoundHalfAway(dy * 1024.0));
    }
    std::string_view key(reinterpret_cast<const char*>(t.key.data()), t.key.size() * sizeof(int32_t));
    Kind* kind = t.last != nullptr && t.lastKey == key ? t.last : nullptr;
    if (kind == nullptr) {
        auto found = t.kinds.find(key);
        if (found != t.kinds.end()) {
            kind = &found->second;
        } else {
            if (t.madeThisPaint == kMostNewPerPaint || (t.kinds.size() == kMostKinds && !t.MakeRoom()))
                return nullptr;
            ++t.madeThisPaint;
            kind = &t.kinds.emplace(std::string(key), Kind{}).first->second;
            TargetShape white = shape;
            white.colour = {255, 255, 255};
            t.shape.clear();
            AppendVertices(white, v, t.shape);
            for (ColourVertex& vertex : t.shape) {
                vertex.x = static_cast<float>(vertex.x - anchorX);
                vertex.y = static_cast<float>(vertex.y - anchorY);
            }
            t.Capture(*kind, IndependentMode(shape.primitive), shape.lineWidth, t.shape, v[0].z);
        }
        t.last = kind;
        t.lastKey.assign(key);
    }
    kind->usedIn = t.paint;
    return kind->stamp.texture != 0 ? &kind->stamp : nullptr;
}

bool TargetStamps::Table::MakeRoom()
{
    auto oldest = kinds.end();
    for (auto it = kinds.begin(); it != kinds.end(); ++it) {
        if (it->second.usedIn != paint && (oldest == kinds.end() || it->second.usedIn < oldest->second.usedIn))
            oldest = it;
    }
    if (oldest == kinds.end())
        return false;
    DeleteTextures(oldest->second.stamp);
    if (last == &oldest->second)
        last = nullptr;
    kinds.erase(oldest);
    return true;
}

void TargetStamps::Table::Capture(Kind& kind, unsigned mode, float lineWidth, const std::vector<ColourVertex>& white,
                                  double depth)
{
    ++captures;
    const int x0 = state.viewport[0];
    const int y0 = state.viewport[1];
    const size_t bytes = static_cast<size_t>(kSize * kSize * 4);
    saved.resize(bytes);
    drawn.resize(bytes);
    glPushAttrib(GL_ENABLE_BIT | GL_SCISSOR_BIT | GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT |
                 GL_PIXEL_MODE_BIT | GL_TEXTURE_BIT | GL_LINE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT | GL_CLIENT_VERTEX_ARRAY_BIT);
    GLint drawBuffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glReadBuffer(static_cast<GLenum>(drawBuffer));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glReadPixels(x0, y0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, saved.data());

    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, kSize, kSize);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The depth buffer is left alone: the stamp is only what the shape lit.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glLineWidth(lineWidth);
    std::vector<ColourVertex> placed = white;
    for (ColourVertex& vertex : placed) {
        vertex.x += kSize / 2;
        vertex.y += kSize / 2;
        vertex.z = static_cast<float>(depth);
    }
    glInterleavedArrays(GL_C4UB_V3F, 0, placed.data());
    glDrawArrays(mode, 0, static_cast<GLsizei>(placed.size()));
    glReadPixels(x0, y0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, drawn.data());

    glDisable(GL_BLEND);
    glPixelZoom(1.0f, 1.0f);
    glRasterPos2i(0, 0);
    glDrawPixels(kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, saved.data());

    // White over black: each pixel's red is the alpha the shape gave it.
    alpha.resize(static_cast<size_t>(kSize * kSize));
    int left = kSize;
    int bottom = kSize;
    int right = 0;
    int top = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            uint8_t value = drawn[static_cast<size_t>((y * kSize + x) * 4)];
            alpha[static_cast<size_t>(y * kSize + x)] = value;
            if (value == 0)
                continue;
            left = std::min(left, x);
            bottom = std::min(bottom, y);
            right = std::max(right, x + 1);
            top = std::max(top, y + 1);
        }
    }
    // A shape that lit nothing, or reached the corner's edge, is drawn as
    // it is.
    if (left < right && left > 0 && bottom > 0 && right < kSize && top < kSize) {
        TargetStamp& stamp = kind.stamp;
        glGenTextures(1, &stamp.texture);
        glBindTexture(GL_TEXTURE_2D, stamp.texture);
        SampleTexelsAsPixels();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, kSize, kSize, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha.data());
        stamp.left = left - kSize / 2;
        stamp.bottom = bottom - kSize / 2;
        stamp.right = right - kSize / 2;
        stamp.top = top - kSize / 2;
        const int size = std::max(right - left, top - bottom);
        if (DrawsSprites(size)) {
            // The square may reach past the texture's top or right edge:
            // what lies there is clear.
            std::vector<uint8_t> square(static_cast<size_t>(size * size), 0);
            for (int row = 0; row < size; ++row) {
                const int y = bottom + size - 1 - row;
                for (int column = 0; column < size; ++column) {
                    const int x = left + column;
                    if (x < kSize && y < kSize)
                        square[static_cast<size_t>(row * size + column)] = alpha[static_cast<size_t>(y * kSize + x)];
                }
            }
            glGenTextures(1, &stamp.spriteTexture);
            glBindTexture(GL_TEXTURE_2D, stamp.spriteTexture);
            SampleTexelsAsPixels();
            glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, size, size, 0, GL_ALPHA, GL_UNSIGNED_BYTE, square.data());
            stamp.spriteSize = size;
        }
    }
    glPopClientAttrib();
    glPopAttrib();
}
