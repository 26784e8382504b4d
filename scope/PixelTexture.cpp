/*
 * Copies a rectangle of the buffer being read into a texture that grows on demand, and sets the
 * unfiltered sampling such a texture needs. The caller holds the texture's name and sides and
 * passes the same three back on the next copy. When the texture must grow, the context's version,
 * or failing that its extension list, decides whether the sides are rounded up to powers of two.
 */
#include "scope/PixelTexture.h"

#include <GL/gl.h>

namespace {

// The smallest power of two not below n: 1080 gives 2048, 1024 stays 1024, and 0 gives 1.
int PowerOfTwo(int n)
{
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

// Whether the context's textures may have sides of any length (OpenGL 2.0,
// or 1.x with the extension).
bool TakesAnyTextureSize()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version != nullptr && version[0] >= '2' && version[0] <= '9' && version[1] == '.')
        return true;
    return ListsExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)),
                          "GL_ARB_texture_non_power_of_two");
}

}  // namespace

void SampleTexelsAsPixels()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
}

void CopyIntoPixelTexture(int x, int y, int width, int height, unsigned& texture, int& textureWidth,
                          int& textureHeight)
{
    if (texture == 0)
        glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The sides must start at 0 with a texture of 0, or no storage is made for the copy below.
    if (width > textureWidth || height > textureHeight) {
        // Any size: a copy of a 1920 by 1080 view then takes 8 MB instead of 16.
        const bool anySize = TakesAnyTextureSize();
        textureWidth = anySize ? width : PowerOfTwo(width);
        textureHeight = anySize ? height : PowerOfTwo(height);
        SampleTexelsAsPixels();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, textureWidth, textureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
}

bool ListsExtension(const char* extensions, std::string_view name)
{
    if (extensions == nullptr || name.empty())
        return false;
    const std::string_view all(extensions);
    // A hit inside a longer name is passed over and the search goes on one character later.
    for (size_t at = all.find(name); at != std::string_view::npos; at = all.find(name, at + 1)) {
        const size_t end = at + name.size();
        if ((at == 0 || all[at - 1] == ' ') && (end == all.size() || all[end] == ' '))
            return true;
    }
    return false;
}
