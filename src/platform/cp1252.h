#pragma once
// Text in memory and on disk is single-byte Windows-1252; the source is UTF-8.
// Conversion happens only where text meets the screen, the printer or a source literal.
#include <string>
#include <string_view>

namespace cp1252 {

// The characters the system's grids and edit boxes take as typed text: codes 32 to 125,
// 145 and 146 (the typographic apostrophes), 160 to 255.
constexpr bool imprimable(int code)
{
    return (code >= 32 && code <= 125) || code == 145 || code == 146 || (code >= 160 && code <= 255);
}
// UTF-8 to Windows-1252; a character the code page lacks becomes '?'.
std::string depuisUtf8(std::string_view utf8);
// Windows-1252 to UTF-8; the five undefined bytes map to their C1 control points.
std::string versUtf8(std::string_view octets);
// One byte's Unicode code point.
char32_t unicode(unsigned char c);
// Upper case as the system's UCase does on Windows-1252 text.
std::string majuscules(std::string_view s);
char majuscule(char c);
// majuscules(a).compare(majuscules(b)), without making either: the bytes are put in
// capitals only as far as the first that differs.
int comparerMajuscules(std::string_view a, std::string_view b);
std::string minuscules(std::string_view s);
}

// "Fichier occupé "_w: a French literal as the system's own bytes.
inline std::string operator""_w(const char* s, std::size_t n)
{
    return cp1252::depuisUtf8(std::string_view(s, n));
}
