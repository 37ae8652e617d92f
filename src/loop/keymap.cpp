/*
 * Keeps the key bindings in one vector, sorted by key with one entry per key, which the binary
 * searches depend on. Single changes go in through set_key, batches through the merge in set_keys,
 * and both take command 0 as a request to unbind, so no stored entry has command 0. The command
 * loop reads the table through lookup_key.
 */
#include "loop/keymap.h"

#include <algorithm>

std::vector<KeyBinding> keymap;

namespace {

// The built-in bindings, in the order they are installed. Some keys carry BIOS
// codes that the keyboard translation never produces; they stay bound all the
// same so that vux.cfg files written elsewhere keep their meaning.
constexpr KeyBinding default_bindings[] = {
    {0x180F, C_OPEN},            {0x2E03, C_CLOSE},           {0x1117, C_WRITE},
    {0x1910, C_PRINT},           {0x2F16, C_VIEW_FILES},      {0x310E, C_NEXT_FILE},
    {0x1011, C_QUIT},            {0x2C1A, C_SAVE_AND_QUIT},   {0x0E7F, C_UNDO},
    {0x4400, C_REDO},            {0x2D18, C_CUT},             {0x4300, C_COPY},
    {0x1519, C_PASTE},           {0x260C, C_LOWER_CASE},      {0x1615, C_UPPER_CASE},
    {0x1709, C_BINARY_CHAR},     {0x1414, C_TRANSPOSE},       {0x1E01, C_AUTO_INDENT},
    {0x3F00, C_WORDWRAP},        {0x1312, C_REFORMAT},        {0x3C00, C_INFO_DISPLAY},
    {0x2207, C_GOTO_LINE},       {0x4200, C_REMEMBER_POSITION}, {0x6500, C_LAST_POSITION},
    {0x320D, C_MATCH_BRACE},     {0x1F13, C_SEARCH},          {0x372A, C_FILE_GREP},
    {0x3002, C_BROWSE},          {0x4E2B, C_NEXT_BROWSE},     {0x4A2D, C_PREVIOUS_BROWSE},
    {0x2106, C_FOLD},            {0x1205, C_EXPAND_COLLAPSE}, {0x1A1B, C_MACRO_RECORD},
    {0x1B1D, C_STOP_RECORDING},  {0x1C0A, C_PLAY_MACRO},      {0x6100, C_REPEAT_COMMAND},
    {0x3D00, C_TOOL_1},          {0x6000, C_TOOL_1 + 1},      {0x4100, C_TOOL_1 + 2},
    {0x6400, C_TOOL_1 + 3},      {0x2308, C_TOOL_1 + 4},      {0x5E00, C_TOOL_1 + 4},
    {0x3E00, C_TOOL_1 + 5},      {0x4000, C_SEARCH_MODE},     {0x3B00, C_HELP},
    {0x240A, C_RELAX},           {0x5200, C_INSERT_MODE},     {0x0E08, C_DELETE_PREVIOUS},
    {0x5300, C_DELETE_NEXT},     {0x2004, C_DELETE_WORD},     {0x250B, C_EMACS_KILL},
    {0x1C0D, C_INSERT_CR},       {0x0F09, C_INSERT_TAB},      {0x4B00, C_LEFT_CHAR},
    {0x4D00, C_RIGHT_CHAR},      {0x7300, C_LEFT_WORD},       {0x7400, C_RIGHT_WORD},
    {0x4700, C_START_OF_LINE},   {0x4F00, C_END_OF_LINE},     {0x4800, C_UP_LINE},
    {0x5000, C_DOWN_LINE},       {0x4900, C_UP_SCREEN},       {0x5100, C_DOWN_SCREEN},
    {0x7700, C_START_OF_FILE},   {0x7500, C_END_OF_FILE},     {0x2D00, C_CLIPBOARD_CUT},
    {0x2E00, C_CLIPBOARD_COPY},  {0x2F00, C_CLIPBOARD_PASTE}, {0x6600, C_CLIPBOARD_COPY},
    {0x6700, C_CLIPBOARD_PASTE},
};
// Adding or removing a default binding means changing this count too, or the build stops.
static_assert(sizeof default_bindings / sizeof default_bindings[0] == 70);

// Gives the first entry whose key is not below the wanted one, or end(). With keys 10, 20 and 30,
// looking for 25 gives the entry of 30, which is where 25 has to be inserted to keep the order.
std::vector<KeyBinding>::iterator find_slot(long key) {
    return std::lower_bound(keymap.begin(), keymap.end(), key,
                            [](const KeyBinding& b, long k) { return b.key < k; });
}

}  // namespace

// Replaces, inserts or, for id 0, erases. Unbinding a key that has no entry does nothing.
void set_key(long key, CommandId id) {
    auto slot = find_slot(key);
    bool found = slot != keymap.end() && slot->key == key;
    if (id == 0) {
        if (found) keymap.erase(slot);
    } else if (found) {
        slot->command = id;
    } else {
        keymap.insert(slot, KeyBinding{key, id});
    }
}

// Reorders the caller's vector as well. With 10 and 20 bound, the changes 20 to 0, 5 to A and 5 to
// B leave 5 bound to B and 10 as it was.
void set_keys(std::vector<KeyBinding>& changes) {
    // The sort must be stable: changes to the same key have to stay in the order given, since the
    // last one is kept below.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const KeyBinding& a, const KeyBinding& b) { return a.key < b.key; });
    std::vector<KeyBinding> merged;
    merged.reserve(keymap.size() + changes.size());
    size_t i = 0, j = 0;
    while (i < keymap.size() || j < changes.size()) {
        // An old entry is copied only when its key is strictly lower; on equal keys the change
        // takes over.
        if (j == changes.size() || (i < keymap.size() && keymap[i].key < changes[j].key)) {
            merged.push_back(keymap[i++]);
            continue;
        }
        const long key = changes[j].key;
        while (j + 1 < changes.size() && changes[j + 1].key == key) ++j;
        // Steps over the old entry of this key, which would otherwise follow as a duplicate.
        if (i < keymap.size() && keymap[i].key == key) ++i;
        if (changes[j].command != 0) merged.push_back(changes[j]);
        ++j;
    }
    keymap.swap(merged);
}

CommandId key_command(long key) {
    for (const KeyBinding& b : keymap)
        if (b.key == key) return b.command;
    return 0;
}

// Returns -1 rather than 0 for an unbound key; choose_command takes a negative result as a
// character to insert or a control key without a command.
int lookup_key(long key) {
    int low = 0, high = static_cast<int>(keymap.size()) - 1;
    while (low <= high) {
        int mid = (low + high) / 2;
        if (keymap[mid].key == key) return keymap[mid].command;
        if (keymap[mid].key < key)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -1;
}

// Overwrites the keys in the default table and leaves bindings of other keys in place. The table
// need not be sorted, because set_key finds each place.
void install_default_keymap() {
    for (const KeyBinding& b : default_bindings) set_key(b.key, b.command);
}

// Swapping with an empty temporary gives the storage back too, which clear() would not do.
void free_keymap() { std::vector<KeyBinding>().swap(keymap); }
