#include "writing/line_ends.h"

#include <string_view>

namespace npcgen {

std::string withLineEnds(std::string text, LineEnds ends) {
    // Text between line feeds is copied whole; a text that already has the
    // line ends asked for (a run's text, as CR LF) is handed back as it is.
    const std::string_view in(text);
    std::size_t lf = in.find('\n');
    const auto ok = [&](std::size_t at) { return (at > 0 && in[at - 1] == '\r') == (ends == LineEnds::CrLf); };
    while (lf != std::string_view::npos && ok(lf)) lf = in.find('\n', lf + 1);
    if (lf == std::string_view::npos) return text;

    std::string out;
    out.reserve(ends == LineEnds::CrLf ? text.size() + text.size() / 32 : text.size());
    std::size_t from = 0;
    for (; lf != std::string_view::npos; lf = in.find('\n', lf + 1)) {
        const std::size_t lineEnd = lf > from && in[lf - 1] == '\r' ? lf - 1 : lf;
        out.append(in.substr(from, lineEnd - from));
        out.append(ends == LineEnds::CrLf ? "\r\n" : "\n");
        from = lf + 1;
    }
    out.append(in.substr(from));
    return out;
}

}  // namespace npcgen
