// Output files: written to a temporary name and renamed, so a reader never
// sees half a file.
#pragma once

#include <string>
#include <vector>

namespace ok::gen {

void write_file(const std::string& path, const std::vector<unsigned char>& data);
void write_text(const std::string& path, const std::string& text);
void make_dirs(const std::string& path);

}  // namespace ok::gen
