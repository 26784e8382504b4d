#pragma once
// What the utility commands ask of the windows, for the command host of the
// running program: the cascade of every window, and a web page opened in the
// user's browser.

#include <functional>
#include <string>

// The main display to (0, 0) and the other displays 50 pixels further each;
// then the tool windows, keeping their sizes: comms panel (50, 50), flight
// plan editor (100, 100), aircraft list (150, 150), weather panel (200, 200),
// controller list (250, 250), strip bay (300, 300), SELCAL panel (350, 350).
void CascadeAllWindows();

// Opens the address in the user's default web browser; false when none
// could be started. Callers pass only http and https addresses and the
// file addresses of the help pages.
bool OpenInWebBrowser(const std::string& address);
// Tests open addresses with an opener of their own; an empty one restores
// the browser.
void SetWebBrowserOpener(std::function<bool(const std::string& address)> opener);
