/*
 * Builds a relationship map from the ties in the characters' stories and writes it as a Graphviz
 * DOT graph. tieEdges merges the two ends of a tie into one edge, keyed by the unordered pair and
 * the tie's kind. mapCharacters picks the nodes: either all of them, or a focus and its
 * neighbours. tieMapDot writes the nodes, then calls tieEdges again and writes the edges, keeping
 * only those between shown nodes and, with a focus, only those touching it.
 */
#include "writing/tie_map.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <tuple>

namespace npcgen {
namespace {

// A text as a quoted DOT string.
void quoted(std::string_view text, std::string& out) {
    // Quotes and backslashes get a backslash. Each CR or LF becomes DOT's two-character "\n" line
    // break, so a CR LF pair gives two of them.
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n' || c == '\r') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    out += '"';
}

}  // namespace

std::vector<TieEdge> tieEdges(std::span<const Character> cast) {
    std::vector<TieEdge> edges;
    // Each pair's edge of a kind, to meet its answer again: (low, high, kind).
    std::map<std::tuple<std::size_t, std::size_t, std::string>, std::size_t> drawn;
    for (std::size_t i = 0; i < cast.size(); ++i) {
        if (!cast[i].story) continue;
        for (const Tie& tie : cast[i].story->ties) {
            // Characters without a story are skipped, as are ties that name nobody, name an index
            // outside the cast, or name the holder itself.
            if (!tie.other || *tie.other >= cast.size() || *tie.other == i) continue;
            const std::size_t other = *tie.other;
            const std::string kind = tie.kind.empty() ? std::string("tie") : tie.kind;
            // Using min and max, a tie from 2 to 5 and one from 5 to 2 of the same kind share the
            // key (2, 5, kind). Different kinds between one pair make separate edges.
            const auto key = std::make_tuple(std::min(i, other), std::max(i, other), kind);
            const auto found = drawn.find(key);
            if (found != drawn.end()) {
                // The other end of a tie already drawn: both know of it.
                edges[found->second].bothKnow = true;
                continue;
            }
            drawn.emplace(key, edges.size());
            // From the one who drew it: an answer points back.
            edges.push_back({tie.answer ? other : i, tie.answer ? i : other, kind, false});
        }
    }
    return edges;
}

std::vector<std::size_t> mapCharacters(std::span<const Character> cast, std::optional<std::size_t> focus) {
    std::vector<std::size_t> shown;
    // A missing or out-of-range focus shows the whole cast.
    if (!focus || *focus >= cast.size()) {
        for (std::size_t i = 0; i < cast.size(); ++i) shown.push_back(i);
        return shown;
    }
    // The set keeps indices ascending, so the result is in cast order, and the focus is shown even
    // when it has no ties.
    std::set<std::size_t> near{*focus};
    for (const TieEdge& edge : tieEdges(cast)) {
        if (edge.from == *focus) near.insert(edge.to);
        if (edge.to == *focus) near.insert(edge.from);
    }
    return {near.begin(), near.end()};
}

std::string tieMapDot(std::span<const Character> cast, std::optional<std::size_t> focus) {
    const std::vector<std::size_t> shown = mapCharacters(cast, focus);
    const std::set<std::size_t> showing(shown.begin(), shown.end());
    std::string dot;
    dot.reserve(256 + shown.size() * 96);
    dot += "digraph cast {\n";
    dot += "  graph [layout=neato, overlap=false, sep=\"+12\", splines=true, outputorder=edgesfirst, "
           "fontname=\"DejaVu Sans\", bgcolor=\"white\"];\n";
    dot += "  node [shape=box, style=\"rounded,filled\", fillcolor=\"#f4ecd8\", color=\"#6b5a3a\", "
           "fontname=\"DejaVu Sans\", fontsize=11];\n";
    dot += "  edge [color=\"#6b5a3a\", fontname=\"DejaVu Sans\", fontsize=9, fontcolor=\"#4a3d26\"];\n";
    for (const std::size_t i : shown) {
        const Character& character = cast[i];
        // Node names and ids count from 1: index 0 becomes c1 and "character-1".
        const std::string number = std::to_string(i + 1);
        dot += "  c" + number + " [id=\"character-" + number + "\", label=";
        std::string label = character.name;
        label += '\n';
        label += character.species.view();
        label += ' ';
        label += character.className.view();
        quoted(label, dot);
        if (focus && *focus == i) dot += ", penwidth=2.5";
        dot += "];\n";
    }
    // Tie numbers count only the edges drawn, so the ids stay consecutive after filtering.
    std::size_t number = 0;
    for (const TieEdge& edge : tieEdges(cast)) {
        if (!showing.contains(edge.from) || !showing.contains(edge.to)) continue;
        // With a focus, edges between two of its neighbours are left out, leaving only the focus's
        // own ties.
        if (focus && edge.from != *focus && edge.to != *focus) continue;
        ++number;
        dot += "  c" + std::to_string(edge.from + 1) + " -> c" + std::to_string(edge.to + 1) + " [id=\"tie-" +
               std::to_string(number) + "\", label=";
        quoted(edge.kind, dot);
        if (edge.bothKnow) dot += ", dir=both";
        dot += "];\n";
    }
    dot += "}\n";
    return dot;
}

}  // namespace npcgen
