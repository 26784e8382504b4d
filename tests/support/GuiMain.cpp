// The main of a GUI test program that needs nothing before its tests; a
// program with its own main calls test::RunGuiTests itself.
#include "tests/support/GuiTestMain.h"

int main(int argc, char** argv)
{
    return test::RunGuiTests(argc, argv);
}
