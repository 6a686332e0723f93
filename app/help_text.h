// What --help prints below the option list: the controls, the folders and
// files the game uses, and the keys of the settings file.
#pragma once

#include <filesystem>
#include <string>

namespace ok {

/// The help's closing part, naming the folders this run would use.
std::string help_footer(const std::filesystem::path& save_dir,
                        const std::filesystem::path& settings_file);

}  // namespace ok
