#pragma once
// Splitting and field conversions of received packets. Splitting works in
// place: separators become terminators, and the fields point into the line.
// Numbers are read the way the C library reads them (blanks skipped, reading
// stops at the first character that does not fit, nothing read gives 0) but
// never depend on the process locale.

#include <cstddef>
#include <cstdint>
#include <vector>

struct PositionReport;

// Splits text (the line after its prefix, CR LF included in length) at ':'.
// The CR becomes a terminator. With splitLimit > 0 splitting stops at that
// many fields, the last keeping every further ':'. Returns whether the
// number of fields lies within minimum and maximum (-1: none).
bool SplitFields(char* text, size_t length, int minimum, int maximum, int splitLimit, std::vector<char*>& fields);

struct Attitude {
    double pitch = 0;
    double bank = 0;
    double heading = 0;
};
Attitude UnpackAttitude(uint32_t packed);

// "@" digits, joined by "&": each wire value plus 100000 kHz.
void ParseFrequencyList(const char* text, std::vector<int>& frequencies);
// A wire frequency field in kHz (the value plus 100000).
int ParseWireFrequency(const char* field);

// 32-bit atoi with clamping.
int32_t ReadInt(const char* field);
// atof in the "C" locale.
double ReadDecimal(const char* field);
// ReadDecimal of a field that must hold a number: false for nan and the
// infinities, whether written so or beyond the range of a double.
bool ReadFiniteDecimal(const char* field, double& value);
// A decimal number truncated toward zero, clamped to 32 bits.
int32_t ReadTruncated(const char* field);
// strtoul of a 32-bit unsigned long: a minus sign wraps, overflow saturates.
uint32_t ReadUnsigned(const char* field);

// Whether a callsign from a received packet may be used and sent back: one
// to kMaxCallsignLength capitals, digits, '_' and '-', as the network's
// servers take them at login.
bool IsReceivableCallsign(const char* callsign);
bool IsCallsignByte(char c);

// Reads a pilot position line in place: text is the line after its prefix
// (CR LF included in length), and its ten fields, from the transponder mode to
// the pressure difference, are converted as the Read functions above convert
// them. Returns the callsign, terminated, or null when the line has fewer
// than ten fields (as SplitFields counts them); further fields are ignored.
// usable tells whether the line may be taken: IsReceivableCallsign accepts
// the callsign (mostly worked out from bytes read to find its end) and
// ReadFiniteDecimal accepts the latitude and the longitude.
char* ReadPositionText(char* text, size_t length, PositionReport& report, bool& usable);

// The 24-character packed position of a plane-information "I" line.
void DecodePackedPosition(const char* text, PositionReport& report);
