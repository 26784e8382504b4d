#pragma once
// The strip bay's GL step: its two bitmap fonts and the rail texture, made in
// the bay's own GL context, and the drawing of a laid-out draw list with them.
// Every call needs the bay's context current; the painter owns the lists and
// the texture it made in it.

#include <memory>

#include "tools/strips/StripDrawList.h"

class BitmapFontLists;

class StripBayPainter : public StripTextMeasure {
public:
    StripBayPainter();
    // Frees the lists and the texture: the context must be current.
    ~StripBayPainter() override;
    StripBayPainter(const StripBayPainter&) = delete;
    StripBayPainter& operator=(const StripBayPainter&) = delete;

    // Builds fonts and texture once; later calls do nothing.
    void Build();
    bool IsBuilt() const { return built; }
    // Frees what Build made (context current), so that Build can run again.
    void Release();
    // Forgets what Build made without GL calls: its context is gone.
    void Abandon();

    // Clears the surface and draws the list, bay y = -scrollOffset at the foot.
    void Paint(const StripDrawList& list, int width, int height, int scrollOffset) const;

    // Texts are measured with the glyph lists; before Build, 7 pixels a
    // character and 11 high.
    int TextWidth(StripFont font, const std::string& text) const override;
    int TextHeight(StripFont font) const override;

private:
    const BitmapFontLists* Font(StripFont font) const;

    std::unique_ptr<BitmapFontLists> labelFont;
    std::unique_ptr<BitmapFontLists> stripFont;
    unsigned railTexture = 0;
    bool built = false;
};
