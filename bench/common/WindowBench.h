#pragma once
// What the benchmarks that open windows share: a started wx application with
// the program's resources loaded, under Xvfb when there is no X display.

#include <functional>

namespace bench {

// Runs run() inside a started wx application with the program's resources
// loaded and returns what it returns. Without an X display the program runs
// itself again, with its arguments, under xvfb-run on a screen of the given
// size ("1280x1024x24"); name is what its messages begin with. wx sees only
// the program's name: the arguments are the benchmark's own.
int RunWithWindows(int argc, char** argv, const char* name, const char* screen, const std::function<int()>& run);

}  // namespace bench
