/*
 * Builds the journal entry that goes with a cast in a Foundry compendium pack: a fixed page
 * telling the game master which OpenD6 Space settings to change, and a page listing the cast as
 * links to its actors in a named pack. forEachFoundryJournalEntry hands the entry's document to
 * `put` first, then each page's document in the order of their keys. All ids come from
 * foundryJournalId on the cast, so the same cast always gives the same journal ids. The entry and
 * its pages carry the same `_stats` writer stamp as the actors.
 */
#include "writing/foundry_journal.h"

#include <algorithm>
#include <array>
#include <vector>

#include "writing/html_text.h"
#include "writing/json_writer.h"

namespace npcgen {
namespace {

using Layout = JsonWriter::Layout;

// Said to the game master before play: the two settings of the OpenD6
// Space system that decide whether the weapons roll as the sheets print
// them.
constexpr std::string_view kSettingsPage =
    "<h2>Set the system up before play</h2>\n"
    "<p>These actors roll their weapons as their sheets print them. Two settings of the OpenD6 Space system "
    "decide whether Foundry does the same. Set both once per world, as the game master: <strong>Game "
    "Settings</strong> (the cog in the sidebar) &gt; <strong>Configure Settings</strong> &gt; the "
    "<strong>OpenD6 Space</strong> system's tab (its settings are grouped there; look for the two below).</p>\n"
    "<ul>\n"
    "<li><strong>Strength damage: add it in full.</strong> A weapon whose damage reads \"STR+1D\" does the "
    "character's whole Strength plus 1D, as the sheets count it. Left as the system has it, only half of "
    "Strength's dice are added: a character of Strength 4D with a \"STR+1D\" club rolls 3D damage, not 5D, and "
    "every brawler and melee fighter hits weaker than the sheet says.</li>\n"
    "<li><strong>Explosives: roll each blast zone on its own.</strong> A grenade of \"5D/4D/3D/2D, BR: "
    "0-2/4/6/10\" does 5D to whoever stands within 2 metres, 4D out to 4, 3D out to 6 and 2D out to 10; the "
    "actors' explosives carry these zones. Left as the system has it, a blast is rolled once and its damage "
    "halved outward, so the outer zones take other damage than the sheet prints.</li>\n"
    "</ul>\n"
    "<p>Nothing else needs setting: the actors' skills, specializations, armour and move are the sheets' "
    "own. A skill that a sheet does not print but one of its specializations needs stands on the actor "
    "untrained (at its attribute), so the specialization shows under it. The hook, the secret (with any "
    "secret ties) and your notes are in secret sections of each actor's description, which only you see "
    "until you reveal them.</p>";

}  // namespace

// The page is the same for every cast, so it takes no arguments and returns a copy of the fixed
// HTML.
std::string foundryJournalSettingsPage() { return std::string(kSettingsPage); }

std::string foundryJournalCastPage(std::span<const Character> characters, std::string_view moduleId,
                                   std::string_view packName) {
    // The ids come in cast order, so ids[i] is the id of characters[i].
    const std::vector<std::string> ids = foundryActorIds(characters);
    std::string html = "<h2>The cast</h2>\n<ul>\n";
    // This is only a size hint: about 160 characters per list item plus 64 for the heading and
    // closing tags. A longer page still grows as needed.
    html.reserve(characters.size() * 160 + 64);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const Character& c = characters[i];
        // Each item is a content link, @UUID[Compendium.<module>.<pack>.Actor.<id>]{label}. For
        // example, module "m", pack "cast" and id X give @UUID[Compendium.m.cast.Actor.X]{name}.
        // The name goes through appendLinkLabel, while species and class go through
        // appendHtmlText.
        html += "<li>@UUID[Compendium.";
        html += moduleId;
        html += '.';
        html += packName;
        html += ".Actor.";
        html += ids[i];
        html += "]{";
        appendLinkLabel(c.name, html);
        html += "}: ";
        appendHtmlText(c.species.view(), html);
        html += ", ";
        appendHtmlText(c.className.view(), html);
        html += "</li>\n";
    }
    html += "</ul>";
    return html;
}

void forEachFoundryJournalEntry(std::span<const Character> characters, std::string_view castName,
                                std::string_view moduleId, std::string_view packName,
                                const std::function<void(FoundryPackEntry&&)>& put) {
    // Slot 0 of foundryJournalId is the entry itself; slots 1 and 2 are its two pages.
    const std::string entryId = foundryJournalId(characters, 0);
    struct Page {
        std::string id;
        std::string_view name;
        std::string content;
    };
    std::vector<Page> pages;
    pages.push_back({foundryJournalId(characters, 1), "Before play", foundryJournalSettingsPage()});
    pages.push_back({foundryJournalId(characters, 2), "The cast", foundryJournalCastPage(characters, moduleId, packName)});
    // The entry and both pages write the same `_stats`, naming Foundry 13's core and the od6s
    // system.
    const auto stats = [](JsonWriter& json) {
        json.key("_stats");
        json.beginObject(Layout::Inline);
        json.member("coreVersion", kFoundryCoreVersion);
        json.member("systemId", kFoundrySystemId);
        json.endObject();
    };

    FoundryPackEntry entry{"!journal!" + entryId, {}};
    {
        JsonWriter json(entry.value);
        json.beginObject(Layout::Inline);
        json.member("_id", entryId);
        json.member("name", "Before play: " + std::string(castName));
        // The entry lists its pages' ids in page order, with the settings page first, whatever
        // order their own entries are emitted in.
        json.key("pages");
        json.beginArray(Layout::Inline);
        for (const Page& page : pages) json.value(page.id);
        json.endArray();
        // A null folder puts the entry at the top level of the pack.
        json.key("folder");
        json.null();
        json.member("sort", 0);
        json.key("ownership");
        json.beginObject(Layout::Inline);
        // With ownership level 0 the entry is hidden from players by default; the pages below take
        // -1 and inherit the entry's level.
        json.member("default", 0);
        json.endObject();
        json.key("flags");
        json.beginObject();
        json.endObject();
        stats(json);
        json.endObject();
    }
    put(std::move(entry));

    // Pack entries go out in key order, and every page key shares the "!journal.pages!<entry id>."
    // prefix, so sorting by page id gives key order. The literal {0, 1} must grow with `pages` if
    // a page is added.
    std::vector<std::size_t> byKey{0, 1};
    std::sort(byKey.begin(), byKey.end(), [&](std::size_t a, std::size_t b) { return pages[a].id < pages[b].id; });
    for (const std::size_t i : byKey) {
        const Page& page = pages[i];
        FoundryPackEntry pageEntry{"!journal.pages!" + entryId + "." + page.id, {}};
        JsonWriter json(pageEntry.value);
        json.beginObject(Layout::Inline);
        json.member("_id", page.id);
        json.member("name", page.name);
        json.member("type", "text");
        json.key("title");
        json.beginObject(Layout::Inline);
        json.member("show", true);
        json.member("level", 1);
        json.endObject();
        json.key("text");
        json.beginObject(Layout::Inline);
        // 1: HTML.
        json.member("format", 1);
        json.member("content", page.content);
        json.endObject();
        // Sort follows each page's place in `pages`, not the emission order: "Before play" gets
        // 100000 and "The cast" gets 200000.
        json.member("sort", static_cast<long long>(i + 1) * 100000);
        json.key("ownership");
        json.beginObject(Layout::Inline);
        json.member("default", -1);
        json.endObject();
        json.key("flags");
        json.beginObject();
        json.endObject();
        stats(json);
        json.endObject();
        put(std::move(pageEntry));
    }
}

}  // namespace npcgen
