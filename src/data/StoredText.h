#pragma once
// Reading text the database hands back.

#include <string>
#include <string_view>

namespace tv {

// Decodes a stored value. Values that are not valid UTF-8 were written by older builds one byte
// per character; they are read back the same way, as Latin-1, so nothing stored is ever lost.
std::wstring fromStoredText(std::string_view bytes);

} // namespace tv
