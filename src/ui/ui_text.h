#pragma once

#include <QString>

#include <string_view>

namespace npcgen {

// The core's UTF-8 text as the toolkit's string.
inline QString qtext(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace npcgen
