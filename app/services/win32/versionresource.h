#pragma once

// The version block of a Windows executable: the product version text the application
// shows as its own version.

#include <optional>
#include <string>

namespace versionresource {

// The "ProductVersion" text of the file's version block (first listed translation), in
// UTF-8; nothing when the file has no version block.
std::optional<std::string> productVersion(const std::wstring &file);
// The same text of another field ("FileDescription", "OriginalFilename", ...).
std::optional<std::string> field(const std::wstring &file, const std::wstring &name);
// The path of the running executable.
std::wstring runningExecutable();

} // namespace versionresource
