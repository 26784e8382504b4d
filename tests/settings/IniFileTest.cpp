#include <gtest/gtest.h>

#include "settings/IniFile.h"
#include "tests/support/TestSupport.h"

namespace {
TEST(IniFile, Placeholder) { CIniFile ini; EXPECT_EQ(ini.GetSectionCount(), 0); }
}
