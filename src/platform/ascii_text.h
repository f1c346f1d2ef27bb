#pragma once
// Small ASCII-only text helpers shared by every layer: letter case and trimming that leave
// multibyte (UTF-8) text as it stands, whatever the process locale says.
#include <initializer_list>
#include <string>
#include <string_view>

namespace zel {

// Case-insensitive comparison of ASCII letters (multibyte text is compared as it stands).
bool SameTextAscii(const std::string& a, const std::string& b);
std::string UpperAscii(std::string s);
std::string LowerAscii(std::string s);
// Trims blanks: space, tab, CR and LF.
std::string TrimBlanks(const std::string& s);
// Trims every control character and space (bytes up to 0x20), as the framework's Trim does.
std::string TrimControls(const std::string& s);
// Fills the "%s" places of a message pattern in order; missing values leave the place empty,
// extra values are ignored. Nothing inside a value is taken as a place.
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace zel
