#pragma once
// The bitmap fonts of the display windows, made once in the GL context the
// displays share and held by every display that draws with them: a font's
// glyph lists, glyph texture and text images cost as much for four displays
// as for one. A font is known by its face, height and characters, so two
// displays asking for the same one get the same object, and one asking for
// another gets its own. The holder that lets go last frees the font, with the
// context current (see SharedFont).

#include <memory>

struct BitmapFontDefinition;
class BitmapFontLists;
class TextImages;

// One font's GL objects in one context: its lists and glyph texture, and the
// images of whole texts composed from them. User-interface thread only.
class SharedFont {
public:
    // Frees the lists and textures: the context that made them must be
    // current, unless Abandon ran.
    ~SharedFont();
    SharedFont(const SharedFont&) = delete;
    SharedFont& operator=(const SharedFont&) = delete;

    const BitmapFontLists& Lists() const { return *lists; }
    // Null when the font has no glyph texture (its texts then go by lists).
    TextImages* Images() const { return images.get(); }
    // Forgets the GL objects without freeing them, for a holder that can no
    // longer make the context current.
    void Abandon();

    // The font in the context (any pointer that names it; the context is
    // current), made there when nobody holds it yet; null when its lists
    // could not be made. Shared because every display drawing through the
    // context holds it and the last one to go frees it.
    static std::shared_ptr<SharedFont> Acquire(const void* context, const BitmapFontDefinition& font);

private:
    explicit SharedFont(std::unique_ptr<BitmapFontLists> made);

    std::unique_ptr<BitmapFontLists> lists;
    // Borrows the lists, so it goes first.
    std::unique_ptr<TextImages> images;
};
