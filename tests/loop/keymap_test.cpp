/*
 * Checks the keymap, a global vector of key and command pairs sorted by key, with no key held
 * twice. Both searches agree on bound keys but differ on a miss: lookup_key gives -1 and
 * key_command gives 0. Changes go through set_key, or through set_keys for many at once, and
 * command 0 frees a key. Each test starts from freshly installed defaults, so the expected sizes
 * count from 70.
 */
#include "loop/keymap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct KeymapTest : ::testing::Test {
    void SetUp() override {
        free_keymap();
        install_default_keymap();
    }
    void TearDown() override { free_keymap(); }
};

TEST_F(KeymapTest, DefaultsAreSeventyDistinctSortedKeys) {
    ASSERT_EQ(keymap.size(), 70u);
    EXPECT_TRUE(std::is_sorted(keymap.begin(), keymap.end(),
                               [](const KeyBinding& a, const KeyBinding& b) { return a.key < b.key; }));
    // Equal keys pass the sort check, but sorting puts them side by side, where this search finds
    // them.
    EXPECT_EQ(std::adjacent_find(keymap.begin(), keymap.end(),
                                 [](const KeyBinding& a, const KeyBinding& b) { return a.key == b.key; }),
              keymap.end());
}

// The whole key value counts: 0x2E03 and 0x2E00 differ only in the low byte and run different
// commands. Several keys may share one command, as 0x2308 and 0x5E00 do.
TEST_F(KeymapTest, DefaultBindings) {
    const struct {
        long key;
        CommandId command;
    } cases[] = {
        {0x180F, C_OPEN},          {0x2E03, C_CLOSE},           {0x0E7F, C_UNDO},
        {0x320D, C_MATCH_BRACE},   {0x1A1B, C_MACRO_RECORD},    {0x1B1D, C_STOP_RECORDING},
        {0x1C0A, C_PLAY_MACRO},    {0x6100, C_REPEAT_COMMAND},  {0x3D00, 37},
        {0x6000, 38},              {0x2308, 41},                {0x5E00, 41},
        {0x3E00, 42},              {0x4000, C_SEARCH_MODE},     {0x240A, C_RELAX},
        {0x0E08, C_DELETE_PREVIOUS}, {0x1C0D, C_INSERT_CR},     {0x0F09, C_INSERT_TAB},
        {0x7500, C_END_OF_FILE},   {0x2D00, C_CLIPBOARD_CUT},   {0x2E00, C_CLIPBOARD_COPY},
        {0x6600, C_CLIPBOARD_COPY}, {0x6700, C_CLIPBOARD_PASTE}, {0x4E2B, C_NEXT_BROWSE},
        {0x4A2D, C_PREVIOUS_BROWSE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lookup_key(c.key), c.command) << std::hex << c.key;
        EXPECT_EQ(key_command(c.key), c.command) << std::hex << c.key;
    }
}

TEST_F(KeymapTest, EveryDefaultFoundByBothSearches) {
    // A key missed by both searches would give -1 against 0, so equality also proves that it was
    // found.
    for (const KeyBinding& b : keymap) EXPECT_EQ(lookup_key(b.key), key_command(b.key));
}

TEST_F(KeymapTest, UnboundKeys) {
    EXPECT_EQ(lookup_key(0x2B1C), -1);  // ctrl+backslash
    EXPECT_EQ(key_command(0x2B1C), 0);
    EXPECT_EQ(lookup_key(0x0061), -1);
    EXPECT_EQ(lookup_key(-5), -1);
    // Cut to 32 bits this key would be 0, so the search has to compare the full long.
    EXPECT_EQ(lookup_key(1L << 40), -1);
}

TEST_F(KeymapTest, SetKeyReplacesWithoutGrowing) {
    set_key(0x180F, C_HELP);
    EXPECT_EQ(keymap.size(), 70u);
    EXPECT_EQ(lookup_key(0x180F), C_HELP);
}

// The new keys fall below, between and above the defaults. Keys compare as signed numbers, so -3
// comes to the front, ahead of 5.
TEST_F(KeymapTest, SetKeyInsertsInOrder) {
    set_key(0x0061, C_LOWER_CASE);
    set_key(5, C_HELP);
    set_key(-3, C_ABOUT);
    set_key(0x7FFF0, C_RELAX);
    EXPECT_EQ(keymap.size(), 74u);
    EXPECT_TRUE(std::is_sorted(keymap.begin(), keymap.end(),
                               [](const KeyBinding& a, const KeyBinding& b) { return a.key < b.key; }));
    EXPECT_EQ(keymap.front().key, -3);
    EXPECT_EQ(keymap.back().key, 0x7FFF0);
    EXPECT_EQ(lookup_key(0x0061), C_LOWER_CASE);
    EXPECT_EQ(lookup_key(5), C_HELP);
    EXPECT_EQ(lookup_key(-3), C_ABOUT);
}

TEST_F(KeymapTest, SetKeyZeroRemoves) {
    set_key(0x2E03, 0);
    EXPECT_EQ(keymap.size(), 69u);
    EXPECT_EQ(lookup_key(0x2E03), -1);
    set_key(0x2E03, 0);  // removing an unbound key changes nothing
    EXPECT_EQ(keymap.size(), 69u);
}

TEST_F(KeymapTest, RemovingEveryBindingLeavesNothing) {
    // A copy is walked because set_key removes entries from keymap itself, which would upset a
    // loop over it.
    std::vector<KeyBinding> all = keymap;
    for (const KeyBinding& b : all) set_key(b.key, 0);
    EXPECT_TRUE(keymap.empty());
    for (const KeyBinding& b : all) EXPECT_EQ(lookup_key(b.key), -1);
}

// Many changes at once end as the same changes one by one would: binding,
// rebinding, freeing (0), freeing an unbound key, repeats of one key.
TEST_F(KeymapTest, SetKeysEndsAsSetKeyOneByOne) {
    std::vector<KeyBinding> changes;
    // The fixed seed gives the same changes on each run, so a failure can be repeated.
    unsigned seed = 12345;
    for (int n = 0; n < 3000; ++n) {
        seed = seed * 1103515245u + 12345u;
        // Keys are drawn from 400 values in steps of 37 from -2000 to 12763, and every third
        // change is moved up by 0x1117. That leaves at most 800 different keys for 3000 changes,
        // so many keys must repeat.
        long key = static_cast<long>((seed >> 8) % 400) * 37 - 2000 + (n % 3 == 0 ? 0x1117 : 0);
        // Draws divisible by five become 0 and free the key; the others give commands 2 to 90.
        CommandId command = static_cast<CommandId>((seed >> 20) % 5 == 0 ? 0 : (seed >> 20) % 90 + 1);
        changes.push_back(KeyBinding{key, command});
    }
    for (const KeyBinding& b : changes) set_key(b.key, b.command);
    std::vector<KeyBinding> one_by_one = keymap;
    // The defaults are put back so that both ways start from the same map.
    free_keymap();
    install_default_keymap();
    set_keys(changes);
    ASSERT_EQ(keymap.size(), one_by_one.size());
    for (size_t i = 0; i < keymap.size(); ++i) {
        EXPECT_EQ(keymap[i].key, one_by_one[i].key) << i;
        EXPECT_EQ(keymap[i].command, one_by_one[i].command) << i;
    }
}

}  // namespace
