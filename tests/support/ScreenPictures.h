#pragma once
// Pictures of the whole X screen for the GUI tests: a shell command with its
// errors silenced (xdotool), a picture taken and left for a person to look
// at, and pixels near a colour counted in a box of it.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

#include "tests/support/OnScreen.h"

namespace test {

// Runs a shell command with its error output dropped; true when it exits 0.
inline bool Shell(const std::string& command)
{
    return std::system((command + " 2>/dev/null").c_str()) == 0;
}

// A picture of the screen left as `folder`/`name` (a PNG, replacing one left
// from before) for a person to look at, and returned; what the windows drew
// before the call is in it. A picture that could not be taken fails the test
// and is not IsOk().
inline wxImage ScreenPicture(const std::string& folder, const std::string& name)
{
    SyncWithXServer();
    const std::filesystem::path picture = std::filesystem::path(folder) / name;
    std::filesystem::remove(picture);
    wxImage image = ScreenImage();
    EXPECT_TRUE(image.IsOk()) << name;
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler());
    if (image.IsOk()) {
        EXPECT_TRUE(image.SaveFile(picture.string(), wxBITMAP_TYPE_PNG)) << name;
    }
    return image;
}

// The colour as a profile stores it (red in the low byte).
inline std::string ColourRef(Rgb c)
{
    return std::to_string(c.r | (c.g << 8) | (c.b << 16));
}

// Pixels of the picture in a box of the screen that pass the test; the part
// of the box outside the picture counts none.
inline int CountIn(const wxImage& image, wxRect box, const std::function<bool(int r, int g, int b)>& test)
{
    int count = 0;
    for (int y = box.GetTop(); y <= box.GetBottom(); ++y) {
        for (int x = box.GetLeft(); x <= box.GetRight(); ++x) {
            if (x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight())
                count += test(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) ? 1 : 0;
        }
    }
    return count;
}

// Pixels near the colour (each channel within 30, for smoothed edges).
inline int CountIn(const wxImage& image, wxRect box, Rgb c)
{
    return CountIn(image, box, [c](int r, int g, int b) {
        return std::abs(r - c.r) < 30 && std::abs(g - c.g) < 30 && std::abs(b - c.b) < 30;
    });
}

}  // namespace test
