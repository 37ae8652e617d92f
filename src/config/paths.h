// Where vux keeps its files: configuration, data and state directories.
#pragma once
#include <string>

// $VUX_HOME, else $XDG_CONFIG_HOME/vux, else ~/.config/vux.
std::string config_dir();
// Where the default vux.syn and vux.msg live: <prefix>/share/vux, or the program's directory in a build tree.
std::string data_dir();
// $XDG_STATE_HOME/vux, else ~/.local/state/vux.
std::string state_dir();
// Path of a file read from the config directory first, then the data directory.
std::string find_data_file(const char* name);
// Creates a directory and its parents; false on failure (errno set).
bool make_dirs(const std::string& path);
