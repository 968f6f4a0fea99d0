#include "writing/line_ends.h"

namespace npcgen {

std::string withLineEnds(std::string text, LineEnds ends) {
    std::string out;
    out.reserve(ends == LineEnds::CrLf ? text.size() + text.size() / 32 : text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // the LF writes it
        if (c == '\n') {
            if (ends == LineEnds::CrLf) out.push_back('\r');
            out.push_back('\n');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace npcgen
