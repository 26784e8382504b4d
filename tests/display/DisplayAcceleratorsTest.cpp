// The accelerator table without windows: every key of the table with exactly
// its modifiers, the keypad twins, keys with one modifier too many or too
// few, and the prefixes of the command-prefix commands.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>

#include "display/menus/DisplayAccelerators.h"
#include "display/menus/DisplayCommands.h"

namespace {

namespace Mod = AcceleratorModifier;
// Modifiers are bit flags, so a combination is their bitwise or, and one int holds the whole set.
constexpr int kCtrlAlt = Mod::Ctrl | Mod::Alt;
// The function keys have consecutive virtual-key codes, so kF1 + n is F(n + 1): kF1 + 5 is 0x75,
// F6.
constexpr int kF1 = 0x70;

TEST(DisplayAcceleratorsTest, EveryKeyGivesItsCommandWithExactlyItsModifiers)
{
    struct Row {
        // A letter's or digit's virtual-key code equals its ASCII capital or digit, hence the
        // character literals. The keypad digits have codes of their own, 0x60 plus the digit, so
        // 0x65 is keypad 5 and needs its own entry beside '5'.
        int key;
        int modifiers;
        // An empty value means that the lookup must find nothing, which differs from finding some
        // command numbered 0.
        std::optional<int> command;
        const char* note;
    } rows[] = {
        {0x20, Mod::Ctrl, 40003, "Ctrl+Space: the radio history's flash"},
        {'D', Mod::Ctrl, 40004, "Ctrl+D"},
        {'F', Mod::Ctrl, 40005, "Ctrl+F"},
        {'R', Mod::Ctrl, 40006, "Ctrl+R"},
        {'S', Mod::Ctrl, 40007, "Ctrl+S"},
        {'Q', Mod::Ctrl, 40056, "Ctrl+Q"},
        {'G', Mod::Ctrl, 145, "Ctrl+G: Diagrams"},
        {'T', Mod::Ctrl, 150, "Ctrl+T: radio history"},
        {'F', kCtrlAlt, 40069, "Ctrl+Alt+F: configure filters"},
        {kF1, Mod::None, 40008, "F1"},
        {kF1, Mod::Shift, 40009, "Shift+F1"},
        {kF1 + 1, Mod::None, 40010, "F2"},
        {kF1 + 5, Mod::Ctrl, 40053, "Ctrl+F6"},
        {kF1 + 6, Mod::Shift, 40017, "Shift+F7"},
        {kF1 + 9, Mod::None, std::nullopt, "F10 is not in the table"},
        {kF1 + 10, Mod::None, 40020, "F11"},
        {kF1 + 10, Mod::Ctrl, 40021, "Ctrl+F11"},
        {kF1 + 11, Mod::None, 40022, "F12"},
        {kF1 + 11, Mod::Ctrl, 40023, "Ctrl+F12"},
        {0x2D, Mod::None, 40044, "Insert"},
        {'0', Mod::Ctrl, 40043, "Ctrl+0"},
        {0x60, Mod::Ctrl, 40043, "Ctrl+keypad 0"},
        {'1', Mod::Ctrl, 40025, "Ctrl+1 recalls bookmark 1"},
        {0x69, Mod::Ctrl, 40041, "Ctrl+keypad 9 recalls bookmark 9"},
        {'1', kCtrlAlt, 40024, "Ctrl+Alt+1 saves bookmark 1"},
        {0x65, kCtrlAlt, 40032, "Ctrl+Alt+keypad 5 saves bookmark 5"},
        {'1', Mod::Alt, 232, "Alt+1: strip bay"},
        {'2', Mod::Alt, 148, "Alt+2: controller list"},
        {'7', Mod::Alt, 40063, "Alt+7: incoming chat log"},
        {'8', Mod::Alt, std::nullopt, "Alt+8 is not in the table"},
        {0x61, Mod::Alt, std::nullopt, "Alt+keypad 1 is not in the table"},
        {0x20, Mod::None, std::nullopt, "Space alone"},
        {'D', Mod::Ctrl | Mod::Shift, std::nullopt, "Ctrl+Shift+D: one modifier too many"},
        {kF1 + 1, Mod::Shift, std::nullopt, "Shift+F2"},
        {kF1, Mod::Ctrl, std::nullopt, "Ctrl+F1"},
        {kF1 + 5, Mod::Ctrl | Mod::Shift, std::nullopt, "Ctrl+Shift+F6"},
        {'T', Mod::None, std::nullopt, "a plain T types"},
        {0, Mod::None, std::nullopt, "a key without a virtual-key code"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // Comparing the optionals whole covers hits and misses alike, and a failed row does not
        // stop the rows after it.
        EXPECT_EQ(AcceleratorCommand(row.key, row.modifiers), row.command);
    }
}

TEST(DisplayAcceleratorsTest, TableHasItsSeventyTwoDistinctKeys)
{
    EXPECT_EQ(AcceleratorTable().size(), 72u);
    std::set<std::pair<int, int>> keys;
    std::set<int> commands;
    for (const AcceleratorKey& key : AcceleratorTable()) {
        // The set refuses a pair it already holds, so a key entered twice with the same modifiers
        // fails here. The same key with other modifiers is a different pair and passes.
        EXPECT_TRUE(keys.insert({key.virtualKey, key.modifiers}).second) << key.virtualKey << "/" << key.modifiers;
        // Repeated command ids are expected and collapse in the set: 72 keys less 19 second keys
        // leave 53 commands.
        commands.insert(key.commandId);
    }
    // Two keys for each of the ten bookmark commands and the previous view.
    EXPECT_EQ(commands.size(), 72u - 19u);
}

// Follows a key press through both lookups, first key to command, then command to prefix: F1 gives
// 40008, which gives ".QP ". The trailing space is part of the expected prefix.
TEST(DisplayAcceleratorsTest, PrefixCommandsGiveTheirPrefixes)
{
    struct Row {
        int key;
        int modifiers;
        const char* prefix;
    } rows[] = {
        {kF1, Mod::None, ".QP "},      {kF1, Mod::Shift, ".AN "},     {kF1 + 1, Mod::None, ".QD "},
        {kF1 + 2, Mod::None, ".QT "},  {kF1 + 3, Mod::None, ".QX "},  {kF1 + 4, Mod::None, ".QZ "},
        {kF1 + 5, Mod::None, ".SS "},  {kF1 + 5, Mod::Shift, ".QU "}, {kF1 + 5, Mod::Ctrl, ".QR "},
        {kF1 + 6, Mod::None, ".WX "},  {kF1 + 6, Mod::Shift, ".OW "}, {kF1 + 7, Mod::None, ".QQ "},
        {kF1 + 8, Mod::None, ".QB "},  {0x2D, Mod::None, ".QS "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.prefix);
        std::optional<int> command = AcceleratorCommand(row.key, row.modifiers);
        // Must stop the test on a missing command, because the next line dereferences the
        // optional.
        ASSERT_TRUE(command.has_value());
        EXPECT_EQ(CommandPrefixOf(*command), row.prefix);
    }
    // 40003 is a command of the table, on Ctrl+Space, but has no prefix, so the result must be
    // empty rather than an empty string.
    EXPECT_EQ(CommandPrefixOf(40003), std::nullopt);
}

}  // namespace
