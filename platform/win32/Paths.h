#pragma once

#include <string>

namespace norva::platform::win32 {

// A path as the wide-character calls take it: absolute (from the current
// directory), "\" between names, and "\\?\" (or "\\?\UNC\" for a share) in
// front, so that no length limit applies and no name is read as anything
// else (no trailing dots or blanks cut, no device names). Empty for an empty
// path.
std::wstring SystemPath(const std::string& path);
// The long form of an absolute wide path.
std::wstring LongForm(const std::wstring& absolute);
// The path as users write it: the long form's prefix taken off again.
std::string UserPath(const std::wstring& systemPath);
// A folder's system path with a name of it: empty when the name is no single
// name ("", ".", "..", or holding a separator, a colon, which would name a
// stream of another file, or a character no Windows name may hold) or one
// that Windows programs could not handle (NameFits).
std::wstring ChildPath(const std::wstring& folder, const std::string& name);

} // namespace norva::platform::win32
