#pragma once
// The start of every GUI test program: a wx application without a main loop
// of its own (the tests pump events or run dialogs modally), under X11, with
// no sound device and the program's resources loaded.

namespace test {

// Runs the program's tests and returns their result; 2 when wx cannot start
// (no X display).
int RunGuiTests(int argc, char** argv);

}  // namespace test
