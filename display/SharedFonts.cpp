#include "display/SharedFonts.h"

#include <map>
#include <string>
#include <tuple>

#include "resources/BitmapFonts.h"
#include "scope/TextImages.h"

namespace {

// Context, face, height, first and last character: what the font's lists hold.
using FontKey = std::tuple<const void*, std::string, int, int, int>;

// Fonts by key while someone holds them. An entry whose font has gone is
// dropped when the next font is asked for, before a new context could take
// the address of a deleted one.
std::map<FontKey, std::weak_ptr<SharedFont>>& HeldFonts()
{
    static std::map<FontKey, std::weak_ptr<SharedFont>> fonts;
    return fonts;
}

}  // namespace

SharedFont::SharedFont(std::unique_ptr<BitmapFontLists> made) : lists(std::move(made))
{
    if (lists->AtlasTexture() != 0)
        images = std::make_unique<TextImages>(*lists);
}

SharedFont::~SharedFont()
{
    if (images != nullptr)
        images->Release();
}

void SharedFont::Abandon()
{
    if (images != nullptr)
        images->Abandon();
    lists->Abandon();
}

std::shared_ptr<SharedFont> SharedFont::Acquire(const void* context, const BitmapFontDefinition& font)
{
    std::map<FontKey, std::weak_ptr<SharedFont>>& held = HeldFonts();
    std::erase_if(held, [](const auto& entry) { return entry.second.expired(); });
    FontKey key{context, font.face, font.pixelHeight, font.firstChar, font.lastChar};
    if (std::shared_ptr<SharedFont> found = held[key].lock())
        return found;
    std::unique_ptr<BitmapFontLists> lists = BitmapFontLists::Build(font);
    if (lists == nullptr) {
        held.erase(key);
        return nullptr;
    }
    std::shared_ptr<SharedFont> made(new SharedFont(std::move(lists)));
    held[key] = made;
    return made;
}
