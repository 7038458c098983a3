/*
 * Converts text between Windows-1252 bytes and UTF-8, and changes or compares case on the
 * single-byte form. Both directions share the table haut for 0x80..0x9F; a byte outside that range
 * has its own value as code point. Upper case runs through a 256-entry table filled from majuscule
 * on first use, so the rule for capitals lives in that one function, while minuscules tests the
 * ranges directly. Malformed UTF-8 raises no error: it comes out as '?'.
 */
#include "platform/cp1252.h"

#include <algorithm>

namespace {
// 0x80..0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr char32_t haut[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Three bytes are enough here, since unicode() gives nothing above 0x2122. The euro, 0x20AC,
// becomes E2 82 AC.
void ajouterUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}
}

namespace cp1252 {

char32_t unicode(unsigned char c)
{
    if (c >= 0x80 && c < 0xA0) {
        char32_t u = haut[c - 0x80];
        return u ? u : char32_t(c);
    }
    return c;
}

std::string versUtf8(std::string_view s)
{
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    for (unsigned char c : s) ajouterUtf8(out, unicode(c));
    return out;
}

static char depuisCodePoint(char32_t cp)
{
    // Code point 0 has to leave here: in the table searched next, 0 marks an empty slot.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return char(cp);
    for (int i = 0; i < 32; ++i)
        if (haut[i] == cp) return char(0x80 + i);
    // The undefined bytes survive a round trip: 0x81 becomes U+0081 and then 0x81 again. U+0080
    // gives '?', because byte 0x80 is the euro.
    if (cp >= 0x80 && cp < 0xA0 && haut[cp - 0x80] == 0) return char(cp);
    return '?';
}

std::string depuisUtf8(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        char32_t cp;
        size_t n;
        if (c < 0x80) { cp = c; n = 1; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; n = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; n = 3; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; n = 4; }
        else { out += '?'; ++i; continue; }
        // Tested before the continuation bytes are read, so that s[i + k] stays inside the text.
        if (i + n > s.size()) { out += '?'; break; }
        bool ok = true;
        for (size_t k = 1; k < n; ++k) {
            unsigned char d = s[i + k];
            if ((d & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (d & 0x3F);
        }
        // Only the lead byte is skipped, and the byte that broke the sequence is read again:
        // "\xC3" followed by 'A' gives "?A".
        if (!ok) { out += '?'; ++i; continue; }
        // An overlong form ("\xC0\xAF" for '/') is no character.
        static constexpr char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[n]) { out += '?'; i += n; continue; }
        out += depuisCodePoint(cp);
        i += n;
    }
    return out;
}

char majuscule(char ch)
{
    unsigned char c = ch;
    if (c >= 'a' && c <= 'z') return char(c - 32);
    // Accented letters lie 32 above their capitals, as 0xE9 to 0xC9. 0xF7 is the division sign and
    // has no capital.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char(c - 32);
    if (c == 0x9A) return char(0x8A);
    if (c == 0x9C) return char(0x8C);
    if (c == 0x9E) return char(0x8E);
    if (c == 0xFF) return char(0x9F);
    return ch;
}

namespace {
// By a table: the numbering of a run sorts whole invoice files by their capitals.
struct TableMajuscules {
    unsigned char t[256];
    TableMajuscules()
    {
        for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(majuscule(char(c)));
    }
};
const TableMajuscules& tableMajuscules()
{
    // Built at the first call, and once only even when threads meet here.
    static const TableMajuscules table;
    return table;
}
} // namespace

std::string majuscules(std::string_view s)
{
    const auto& table = tableMajuscules();
    std::string r(s);
    for (auto& ch : r) ch = char(table.t[static_cast<unsigned char>(ch)]);
    return r;
}

int comparerMajuscules(std::string_view a, std::string_view b)
{
    const auto& table = tableMajuscules();
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Bytes equal are equal in capitals too.
        if (a[i] == b[i]) continue;
        // Compared as unsigned bytes: where char is signed, accented capitals would otherwise sort
        // before 'A'.
        const unsigned char x = table.t[static_cast<unsigned char>(a[i])], y = table.t[static_cast<unsigned char>(b[i])];
        if (x != y) return x < y ? -1 : 1;
    }
    // With one text a prefix of the other, the shorter comes first.
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

std::string minuscules(std::string_view s)
{
    std::string r(s);
    for (auto& ch : r) {
        unsigned char c = ch;
        if (c >= 'A' && c <= 'Z') ch = char(c + 32);
        else if (c >= 0xC0 && c <= 0xDE && c != 0xD7) ch = char(c + 32);
        else if (c == 0x8A) ch = char(0x9A);
        else if (c == 0x8C) ch = char(0x9C);
        else if (c == 0x8E) ch = char(0x9E);
        else if (c == 0x9F) ch = char(0xFF);
    }
    return r;
}
}
