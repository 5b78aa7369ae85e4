#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace norvalto::qt {

// Conversion between the widgets' text (UTF-16) and the engine's text
// (Windows-1252 bytes), the code page the program's texts are written in.

// Every byte becomes its character; the five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 controls of the same
// value, so that any byte string survives a round trip.
QString FromAnsi(std::string_view AText);

// Every character becomes its byte; a character the code page cannot hold
// (a surrogate pair counts as one character) becomes "?".
std::string ToAnsi(QStringView AText);

} // namespace norvalto::qt
