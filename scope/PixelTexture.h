#pragma once
// Textures whose texels are drawn one to one onto window pixels (the map's
// copy, the text images, the targets' stamps): sampled without filtering and
// clamped at their edges, so that each texel shows exactly as it was stored.

#include <string_view>

// Sets that sampling on the texture bound to GL_TEXTURE_2D.
void SampleTexelsAsPixels();

// Copies a rectangle of the buffer being read into the lower left of the
// texture (made when `texture` is 0) and leaves the texture bound. The
// texture grows to hold the rectangle when it is smaller; its sides are
// powers of two, as OpenGL 1.1 wants them, unless the context takes any.
void CopyIntoPixelTexture(int x, int y, int width, int height, unsigned& texture, int& textureWidth,
                          int& textureHeight);

// Whether a list of extension names, one space between two, holds the name
// whole (one name may begin another).
bool ListsExtension(const char* extensions, std::string_view name);
