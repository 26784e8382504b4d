#pragma once
// Textures whose texels are drawn one to one onto window pixels (the map's
// copy, the text images, the targets' stamps): sampled without filtering and
// clamped at their edges, so that each texel shows exactly as it was stored.

// Sets that sampling on the texture bound to GL_TEXTURE_2D.
void SampleTexelsAsPixels();
