/*
 * Escapes sheet text for markup, and optionally for a JSON string in the same pass, copying the
 * untouched runs between special bytes whole. appendLinkLabel builds on it, escaping twice around
 * a brace replacement.
 */
#include "writing/html_text.h"

#include "bytes/byte_scan.h"
#include "writing/json_writer.h"

namespace npcgen {

void appendHtmlText(std::string_view text, std::string& html, bool inJson) {
    std::size_t run = 0;
    // Copies the pending run up to `at`, then the substitute, and skips the byte at `at`. The tail
    // after the last special byte goes in after the loop.
    const auto replace = [&](std::size_t at, std::string_view with) {
        html.append(text, run, at - run);
        html.append(with);
        run = at + 1;
    };
    // Every other byte stands as it is.
    const auto next = [&text](std::size_t from) { return nextControlOr<'&', '<', '>', '"', '\'', '\\'>(text, from); };
    for (std::size_t i = next(0); i < text.size(); i = next(i + 1)) {
        const char c = text[i];
        switch (c) {
            case '&': replace(i, "&amp;"); continue;
            case '<': replace(i, "&lt;"); continue;
            case '>': replace(i, "&gt;"); continue;
            case '"': replace(i, "&quot;"); continue;
            case '\'': replace(i, "&#39;"); continue;
            // A CR is dropped, so CR LF gives one line break.
            case '\r': replace(i, ""); continue;
            case '\n': replace(i, inJson ? "<br>\\n" : "<br>\n"); continue;
            default: break;
        }
        // The quote went above; the rest as JsonWriter escapes them.
        if (!inJson || (static_cast<unsigned char>(c) >= 0x20 && c != '\\')) continue;
        char scratch[7];
        replace(i, jsonEscapeOf(c, scratch));
    }
    html.append(text, run);
}

std::string htmlText(std::string_view text) {
    std::string html;
    html.reserve(text.size() + 8);
    appendHtmlText(text, html);
    return html;
}

// "R&D {x}" becomes "R&amp;D &#123;x&#125;" after the first pass, and "R&amp;amp;D
// &amp;#123;x&amp;#125;" after the second.
void appendLinkLabel(std::string_view text, std::string& html, bool inJson) {
    std::string braced;
    for (const char c : htmlText(text)) {
        if (c == '{') {
            braced += "&#123;";
        } else if (c == '}') {
            braced += "&#125;";
        } else {
            braced += c;
        }
    }
    appendHtmlText(braced, html, inJson);
}

}  // namespace npcgen
