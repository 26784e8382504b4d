/*
 * Converts text between Windows-1252, wx strings and UTF-8, one character at a time by way of its
 * Unicode code point. Both directions into Windows-1252 end in the same reverse lookup, which puts
 * '?' for a character without a byte. Decoding UTF-8 never fails: bytes that do not form a
 * sequence are kept as they are.
 */
#include "platform/Text.h"

#include <wx/string.h>

#include "platform/Cp1252.h"

namespace {

char CodePointToByte(char32_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<char>(code);
    for (int i = 0; i < 32; ++i) {
        char32_t mapped = platform::kCp1252HighControls[i];
        // A zero entry marks a byte without a character: if entry 1 is zero, code 0x81 becomes
        // byte 0x81.
        if (mapped == code || (mapped == 0 && code == char32_t(0x80 + i)))
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

// Writes at most three bytes, so the code must not exceed 0xFFFF. For example, 0x20AC becomes E2
// 82 AC.
void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

namespace platform {

wxString FromCp1252(std::string_view text)
{
    wxString result;
    result.reserve(text.size());
    // Unsigned, so that bytes from 0x80 up do not turn negative before the lookup.
    for (unsigned char byte : text)
        result += wxUniChar(static_cast<wxUint32>(Cp1252CodePoint(byte)));
    return result;
}

std::string ToCp1252(const wxString& text)
{
    std::string result;
    result.reserve(text.length());
    for (wxUniChar c : text)
        result += CodePointToByte(static_cast<char32_t>(c.GetValue()));
    return result;
}

std::string Cp1252ToUtf8(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (unsigned char byte : text)
        AppendUtf8(result, Cp1252CodePoint(byte));
    return result;
}

std::string Utf8ToCp1252(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        char32_t code = lead;
        size_t length = 1;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else if (lead >= 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0x80) {
            // A stray byte: keep it as the Windows-1252 byte it probably was.
            result += static_cast<char>(lead);
            ++i;
            continue;
        }
        // Checked first, so that a sequence cut off by the end of the text is never read past it.
        bool valid = i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                valid = false;
            else
                code = (code << 6) | (next & 0x3F);
        }
        // Only the lead is consumed, and the bytes after it are examined afresh. A final E9 lacks
        // its two followers and stays E9.
        if (!valid) {
            result += static_cast<char>(lead);
            ++i;
            continue;
        }
        // E2 82 AC has built up 0x2, 0x82 and then 0x20AC by now. A character that does not fit
        // gives one '?', however many bytes it took.
        result += CodePointToByte(code);
        i += length;
    }
    return result;
}

}  // namespace platform
