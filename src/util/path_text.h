// Small path helpers shared by file handling and configuration.
#pragma once
#include <string>

// Cuts the path at the last "." of its last component.
void strip_extension(std::string& path);
// Appends "/" unless the path is empty or already ends in "/".
void add_separator(std::string& path);
