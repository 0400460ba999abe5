// Where a destination path would make its file, and the folder where none is ever made.
#pragma once

#include <string>

namespace korvex {

// The folder, resolved, in which opening `path` with O_CREAT would create
// the file: symbolic links are followed first (a link to a missing file
// creates its target). Empty when that folder does not exist.
std::string CreationFolder(const std::string& path);

// The folder `folder` resolved to an absolute path without links; empty
// when it does not exist.
std::string ResolvedFolder(const std::string& folder);

// True for /dev and the folders under it, given resolved: a missing name
// there is a printer that is not there, so no file is ever made in them.
bool IsDeviceFolder(const std::string& resolved_folder);

}  // namespace korvex
