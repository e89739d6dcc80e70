// SPDX-License-Identifier: GPL-3.0-or-later
// Where the console takes its settings from: kavtal.ini on disk, read anew at every load, or a
// settings file held in memory, which a tool can change without touching any file.
#pragma once

#include <memory>
#include <string>

#include "config/ini_file.h"

namespace marrekstal {

class SettingsSource {
  public:
    // The file at `path`; an empty path is a missing file. Not explicit: a path is what most
    // callers hand over.
    SettingsSource(std::string path) : path_(std::move(path)) {}
    SettingsSource(const char* path) : path_(path) {}
    // A file held in memory: every load reads it as it stands.
    explicit SettingsSource(IniFile held)
        : path_(held.path()), held_(std::make_shared<const IniFile>(std::move(held))) {}

    // The settings as they are now.
    IniFile open() const { return held_ ? *held_ : IniFile(path_); }
    // The file's path, for its messages; a held file keeps the path it was read from.
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::shared_ptr<const IniFile> held_;
};

}  // namespace marrekstal
