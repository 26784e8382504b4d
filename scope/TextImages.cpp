#include "scope/TextImages.h"

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <string>
#include <unordered_map>
#include <vector>

#include "resources/BitmapFonts.h"
#include "scope/PixelTexture.h"

namespace {

// A texture is this wide from the start and grows in height, doubling,
// up to this many rows of pixels.
constexpr int kTextureWidth = 1024;
constexpr int kFirstHeight = 64;
constexpr int kLargestHeight = 4096;
// Blocks take no new shelf above this row of the alpha sheet: a block costs
// the room of its texts several times over (it repeats only as a whole), so
// the rows above stay for texts one by one, which the texts of blocks
// without room then use. A draw from the colour sheet needs room for all its
// blocks (else it draws from the alpha sheet), so blocks may use all of it.
constexpr int kBlocksTop = 3072;
// The draws that go without a sheet's blocks after they did not fit, before
// they are tried again; and the draws within which a second filling of the
// sheet by blocks counts as not fitting (draws of other texts, such as
// another display's, take turns emptying it).
constexpr unsigned kDrawsWithoutBlocks = 256;
constexpr unsigned kDrawsBetweenFillings = 16;

struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

}  // namespace

// The images of one sheet and its texture.
struct TextImages::Store {
    Store(GLenum format, int texelBytes, int blocksTop) : format(format), texelBytes(texelBytes), blocksTop(blocksTop)
    {
    }

    // Room for a box on the shelves, on a new shelf only below the row
    // shelfTop; false when the texture is full to there.
    bool Place(int rowHeight, int width, int height, int shelfTop, int& x, int& y);
    // The v of every image made so far, halved as the texture doubles.
    void HalveV();
    void Clear();
    bool Upload();
    void Abandon();

    const GLenum format;
    const int texelBytes;
    // Blocks take no new shelf above this row.
    const int blocksTop;
    // Texts of one byte by the byte; the others by their bytes.
    std::array<Image, 256> singles{};
    std::array<bool, 256> madeSingles{};
    std::unordered_map<std::string, Image, Hash, std::equal_to<>> images;
    // Blocks by their key: whether coloured, then each piece's offsets and
    // length (and colour when coloured), then its bytes.
    std::unordered_map<std::string, Image, Hash, std::equal_to<>> blocks;
    std::string blockKey;
    // The texture's size (row 0 at the bottom) and its shelves: a shelf is
    // a whole number of rows high, the least that holds a box, and boxes go
    // into the shelf of their height left to right; a full shelf gives way
    // to a new one of its height above every shelf.
    struct Shelf {
        int height;
        int x;
        int y;
    };
    int width = 0;
    int height = 0;
    std::vector<Shelf> shelves;
    int shelvesTop = 0;
    // The images made since the last upload: their boxes in the texture and
    // their texels, one box after the other, each row after row.
    struct Pending {
        int x;
        int y;
        int width;
        int height;
        size_t offset;
    };
    std::vector<Pending> pending;
    std::vector<unsigned char> pendingPixels;
    unsigned texture = 0;
    // The height the texture has in GL; it is made anew when the images
    // outgrow it, keeping what it holds.
    int textureHeight = 0;
    unsigned generation = 0;
    unsigned blocksAgainAt = 0;
    unsigned lastFilledAt = 0;
    bool filledBefore = false;
};

TextImages::TextImages(const BitmapFontLists& font)
    : font(font),
      alpha(std::make_unique<Store>(GL_ALPHA, 1, kBlocksTop)),
      colour(std::make_unique<Store>(GL_RGBA, 4, kLargestHeight))
{
    int low = INT_MAX;
    int high = INT_MIN;
    for (int byte = 0; byte < 256; ++byte) {
        const BitmapFontLists::AtlasGlyph& glyph = font.AtlasGlyphOf(static_cast<unsigned char>(byte));
        if (glyph.width == 0)
            continue;
        low = std::min(low, glyph.bottom);
        high = std::max(high, glyph.bottom + glyph.height);
    }
    rowHeight = high > low ? high - low : 1;
}

TextImages::~TextImages() = default;

TextImages::Store& TextImages::StoreOf(Sheet sheet) const
{
    return sheet == Sheet::Colour ? *colour : *alpha;
}

const TextImages::Image* TextImages::Find(std::string_view bytes, Sheet sheet)
{
    Store& store = StoreOf(sheet);
    const Piece piece{0, 0, bytes};
    if (bytes.size() == 1) {
        auto byte = static_cast<unsigned char>(bytes[0]);
        if (store.madeSingles[byte])
            return &store.singles[byte];
        const Image* made = Make(store, {&piece, 1}, false, store.singles[byte]);
        store.madeSingles[byte] = made != nullptr;
        return made;
    }
    auto found = store.images.find(bytes);
    if (found != store.images.end())
        return &found->second;
    Image image;
    if (Make(store, {&piece, 1}, false, image) == nullptr)
        return nullptr;
    return &store.images.emplace(std::string(bytes), image).first->second;
}

const TextImages::Image* TextImages::Sent(std::string_view bytes, Sheet sheet) const
{
    const Store& store = StoreOf(sheet);
    if (store.texture == 0 || !store.pending.empty() || store.textureHeight != store.height || bytes.empty())
        return nullptr;
    if (bytes.size() == 1) {
        auto byte = static_cast<unsigned char>(bytes[0]);
        return store.madeSingles[byte] ? &store.singles[byte] : nullptr;
    }
    auto found = store.images.find(bytes);
    return found != store.images.end() ? &found->second : nullptr;
}

const TextImages::Image* TextImages::FindBlock(std::span<const Piece> pieces, Sheet sheet)
{
    // Only the colour sheet keeps colours, and only a block of several needs
    // them: the others take their quad's colour.
    const bool coloured = sheet == Sheet::Colour && std::any_of(pieces.begin(), pieces.end(), [&](const Piece& piece) {
                              return piece.rgb != pieces[0].rgb;
                          });
    if (!coloured && pieces.size() == 1 && pieces[0].dx == 0 && pieces[0].dy == 0)
        return Find(pieces[0].bytes, sheet);
    Store& store = StoreOf(sheet);
    std::string& key = store.blockKey;
    key.assign(1, coloured ? 'c' : 'w');
    for (const Piece& piece : pieces) {
        const int32_t fields[3] = {piece.dx, piece.dy, static_cast<int32_t>(piece.bytes.size())};
        key.append(reinterpret_cast<const char*>(fields), sizeof fields);
        if (coloured)
            key.append(reinterpret_cast<const char*>(piece.rgb.data()), piece.rgb.size());
        key.append(piece.bytes);
    }
    auto found = store.blocks.find(std::string_view(key));
    if (found != store.blocks.end())
        return &found->second;
    Image image;
    if (Make(store, pieces, coloured, image) == nullptr)
        return nullptr;
    return &store.blocks.emplace(key, image).first->second;
}

const TextImages::Image* TextImages::Make(Store& store, std::span<const Piece> pieces, bool coloured, Image& image)
{
    // The box of the lit pixels from the first pen and the baseline.
    int left = INT_MAX;
    int right = INT_MIN;
    int bottom = INT_MAX;
    int top = INT_MIN;
    for (const Piece& piece : pieces) {
        int pen = piece.dx;
        for (char c : piece.bytes) {
            const BitmapFontLists::AtlasGlyph& glyph = font.AtlasGlyphOf(static_cast<unsigned char>(c));
            if (glyph.width != 0) {
                left = std::min(left, pen + glyph.left);
                right = std::max(right, pen + glyph.left + glyph.width);
                bottom = std::min(bottom, piece.dy + glyph.bottom);
                top = std::max(top, piece.dy + glyph.bottom + glyph.height);
            }
            pen += glyph.advance;
        }
    }
    image = Image{};
    if (left == INT_MAX)
        return &image;
    int x = 0;
    int y = 0;
    if (!store.Place(rowHeight, right - left, top - bottom, pieces.size() > 1 ? store.blocksTop : kLargestHeight, x, y))
        return nullptr;
    // Each glyph's lit pixels, copied into the box, which is sent whole:
    // glyphs that overlap add up to the pixels both would light, and in a
    // coloured block a later text's pixel takes the place of an earlier
    // one's, as it would drawn after it. The colour sheet's other images
    // are white.
    const int boxWidth = right - left;
    const size_t texel = static_cast<size_t>(store.texelBytes);
    const size_t offset = store.pendingPixels.size();
    store.pending.push_back({x, y, boxWidth, top - bottom, offset});
    store.pendingPixels.resize(offset + static_cast<size_t>(boxWidth * (top - bottom)) * texel, 0);
    const std::vector<unsigned char>& glyphs = font.AtlasPixels();
    const int glyphsWidth = font.AtlasWidth();
    for (const Piece& piece : pieces) {
        const std::array<uint8_t, 3> rgb = coloured ? piece.rgb : std::array<uint8_t, 3>{255, 255, 255};
        int pen = piece.dx;
        for (char c : piece.bytes) {
            const BitmapFontLists::AtlasGlyph& glyph = font.AtlasGlyphOf(static_cast<unsigned char>(c));
            for (int row = 0; row < glyph.height; ++row) {
                const unsigned char* from =
                    &glyphs[static_cast<size_t>((glyph.texelY + row) * glyphsWidth + glyph.texelX)];
                unsigned char* to =
                    &store.pendingPixels[offset + static_cast<size_t>((piece.dy + glyph.bottom - bottom + row) *
                                                                          boxWidth +
                                                                      pen + glyph.left - left) *
                                                      texel];
                for (int column = 0; column < glyph.width; ++column) {
                    if (texel == 1) {
                        to[column] = std::max(to[column], from[column]);
                    } else if (from[column] != 0) {
                        unsigned char* out = to + static_cast<size_t>(column) * 4;
                        out[0] = rgb[0];
                        out[1] = rgb[1];
                        out[2] = rgb[2];
                        out[3] = coloured ? from[column] : std::max(out[3], from[column]);
                    }
                }
            }
            pen += glyph.advance;
        }
    }
    image.left = left;
    image.bottom = bottom;
    image.width = right - left;
    image.height = top - bottom;
    image.u0 = static_cast<float>(x) / static_cast<float>(store.width);
    image.u1 = static_cast<float>(x + image.width) / static_cast<float>(store.width);
    image.v0 = static_cast<float>(y) / static_cast<float>(store.height);
    image.v1 = static_cast<float>(y + image.height) / static_cast<float>(store.height);
    return &image;
}

bool TextImages::Store::Place(int rowHeight, int boxWidth, int boxHeight, int shelfTop, int& x, int& y)
{
    const int shelfHeight = (boxHeight + rowHeight - 1) / rowHeight * rowHeight;
    if (boxWidth > kTextureWidth || shelfHeight > kLargestHeight)
        return false;
    if (width == 0) {
        width = kTextureWidth;
        height = kFirstHeight;
    }
    auto shelf = std::find_if(shelves.begin(), shelves.end(),
                              [shelfHeight](const Shelf& open) { return open.height == shelfHeight; });
    if (shelf == shelves.end() || shelf->x + boxWidth > width) {
        if (shelvesTop + shelfHeight > shelfTop)
            return false;
        while (shelvesTop + shelfHeight > height) {
            if (height * 2 > kLargestHeight)
                return false;
            // The texture grows; the v of the images made so far halves with it.
            height *= 2;
            HalveV();
            ++generation;
        }
        if (shelf == shelves.end())
            shelf = shelves.insert(shelves.end(), Shelf{shelfHeight, 0, 0});
        shelf->x = 0;
        shelf->y = shelvesTop;
        shelvesTop += shelfHeight;
    }
    x = shelf->x;
    y = shelf->y;
    shelf->x += boxWidth;
    return true;
}

void TextImages::Store::HalveV()
{
    for (Image& image : singles) {
        image.v0 /= 2.0f;
        image.v1 /= 2.0f;
    }
    for (auto* made : {&images, &blocks}) {
        for (auto& [key, image] : *made) {
            image.v0 /= 2.0f;
            image.v1 /= 2.0f;
        }
    }
}

size_t TextImages::Held() const
{
    size_t held = 0;
    for (const Store* store : {alpha.get(), colour.get()})
        held += store->images.size() + store->blocks.size() +
                static_cast<size_t>(std::count(store->madeSingles.begin(), store->madeSingles.end(), true));
    return held;
}

void TextImages::CountDraw()
{
    ++draws;
}

bool TextImages::BlocksWanted(Sheet sheet) const
{
    return draws >= StoreOf(sheet).blocksAgainAt;
}

bool TextImages::FilledWithBlocks(Sheet sheet)
{
    Store& store = StoreOf(sheet);
    const bool again = store.filledBefore && draws - store.lastFilledAt < kDrawsBetweenFillings;
    store.filledBefore = true;
    store.lastFilledAt = draws;
    if (again)
        RestBlocks(sheet);
    return again;
}

void TextImages::RestBlocks(Sheet sheet)
{
    StoreOf(sheet).blocksAgainAt = draws + kDrawsWithoutBlocks;
}

void TextImages::Clear(Sheet sheet)
{
    StoreOf(sheet).Clear();
}

void TextImages::Clear()
{
    alpha->Clear();
    colour->Clear();
}

void TextImages::Store::Clear()
{
    ++generation;
    images.clear();
    blocks.clear();
    madeSingles.fill(false);
    // What the texture holds is never drawn again: every new image sends
    // its whole box.
    pending.clear();
    pendingPixels.clear();
    shelves.clear();
    shelvesTop = 0;
}

bool TextImages::Upload(Sheet sheet)
{
    return StoreOf(sheet).Upload();
}

unsigned TextImages::Texture(Sheet sheet) const
{
    return StoreOf(sheet).texture;
}

unsigned TextImages::Generation(Sheet sheet) const
{
    return StoreOf(sheet).generation;
}

size_t TextImages::TextureBytes() const
{
    size_t bytes = 0;
    for (const Store* store : {alpha.get(), colour.get()}) {
        if (store->texture != 0)
            bytes += static_cast<size_t>(store->width * store->textureHeight * store->texelBytes);
    }
    return bytes;
}

bool TextImages::Store::Upload()
{
    if (width == 0)
        return texture != 0;
    glPushAttrib(GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    if (texture == 0) {
        glGenTextures(1, &texture);
        textureHeight = 0;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    if (textureHeight != height) {
        // Made at its new height with what it held: texels outside the
        // images are never drawn, so the rest may hold anything.
        std::vector<unsigned char> held;
        if (textureHeight != 0) {
            glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glPixelStorei(GL_PACK_ROW_LENGTH, 0);
            glPixelStorei(GL_PACK_SKIP_ROWS, 0);
            glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
            held.resize(static_cast<size_t>(width * textureHeight * texelBytes));
            glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, held.data());
            glPopClientAttrib();
        }
        SampleTexelsAsPixels();
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE,
                     nullptr);
        if (!held.empty())
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, textureHeight, format, GL_UNSIGNED_BYTE, held.data());
        textureHeight = height;
    }
    for (const Pending& box : pending)
        glTexSubImage2D(GL_TEXTURE_2D, 0, box.x, box.y, box.width, box.height, format, GL_UNSIGNED_BYTE,
                        &pendingPixels[box.offset]);
    pending.clear();
    // A frame of new blocks sends a megabyte or more; its storage is not
    // kept for the few images a frame sends afterwards.
    constexpr size_t kKeptPendingBytes = 64 * 1024;
    if (pendingPixels.capacity() > kKeptPendingBytes)
        pendingPixels = {};
    pendingPixels.clear();
    glPopClientAttrib();
    glPopAttrib();
    return texture != 0;
}

void TextImages::Release()
{
    for (Store* store : {alpha.get(), colour.get()}) {
        if (store->texture != 0)
            glDeleteTextures(1, &store->texture);
    }
    Abandon();
}

void TextImages::Abandon()
{
    alpha->Abandon();
    colour->Abandon();
}

void TextImages::Store::Abandon()
{
    texture = 0;
    textureHeight = 0;
    images.clear();
    blocks.clear();
    madeSingles.fill(false);
    pending = {};
    pendingPixels = {};
    width = 0;
    height = 0;
    shelves.clear();
    shelvesTop = 0;
}
