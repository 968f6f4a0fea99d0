#pragma once

#include <string>
#include <string_view>

namespace npcgen {

// Text of a sheet (names, items, stories, notes: whatever a game master may
// have typed) as it stands in HTML, SVG or any other markup we write: every
// byte that means something there is escaped, each line break kept as a
// "<br>". This is the one way sheet text goes into markup, so no field can
// bring markup of its own to life.
//
// With `inJson`, the HTML is written as it stands inside a JSON string (as
// JsonWriter escapes a string), so that a long text is escaped once, not
// twice.
void appendHtmlText(std::string_view text, std::string& html, bool inJson = false);

// The same, as a string of its own.
std::string htmlText(std::string_view text);

// Text as the label of a Foundry link (`@UUID[...]{label}`). Foundry takes
// the label from the page's text, entities undone, and writes it back as
// HTML: so the text is escaped once for that and once more for the page,
// and its braces never end the label early.
void appendLinkLabel(std::string_view text, std::string& html, bool inJson = false);

}  // namespace npcgen
