#include "platform/Text.h"

#include <wx/string.h>

namespace {

// Unicode code points of the bytes 0x80 to 0x9F; 0 marks the five bytes that
// Windows-1252 leaves undefined (they map to the C1 control of the same value).
constexpr char32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char32_t ByteToCodePoint(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F) {
        char32_t mapped = kHighControls[byte - 0x80];
        return mapped != 0 ? mapped : byte;
    }
    return byte;
}

char CodePointToByte(char32_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<char>(code);
    for (int i = 0; i < 32; ++i) {
        char32_t mapped = kHighControls[i];
        if (mapped == code || (mapped == 0 && code == char32_t(0x80 + i)))
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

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
    for (unsigned char byte : text)
        result += wxUniChar(static_cast<wxUint32>(ByteToCodePoint(byte)));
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
        AppendUtf8(result, ByteToCodePoint(byte));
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
        bool valid = i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                valid = false;
            else
                code = (code << 6) | (next & 0x3F);
        }
        if (!valid) {
            result += static_cast<char>(lead);
            ++i;
            continue;
        }
        result += CodePointToByte(code);
        i += length;
    }
    return result;
}

}  // namespace platform
