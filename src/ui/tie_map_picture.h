#pragma once

#include <QByteArray>

#include <string>

namespace npcgen {

// The relationship map the core describes (tieMapDot) laid out and drawn by
// Graphviz as SVG; empty if Graphviz could not read or lay it out.
QByteArray tieMapSvg(const std::string& dot);

}  // namespace npcgen
