/*
 * Keeps kept names in a set and emits changed only when a call really adds or removes one.
 */
#include "ui/kept_marks.h"

#include <algorithm>

namespace npcgen {

void KeptMarks::setKept(const std::string& name, bool kept) {
    const bool changed = kept ? names_.insert(name).second : names_.erase(name) > 0;
    if (changed) emit this->changed();
}

bool KeptMarks::allKept(const std::vector<std::string>& names) const {
    return !names.empty() && std::all_of(names.begin(), names.end(), [this](const std::string& name) {
        return isKept(name);
    });
}

void KeptMarks::toggle(const std::vector<std::string>& names) {
    // Two of three names kept: all three become kept. All three kept: all are released. An empty
    // list: nothing changes.
    const bool keep = !allKept(names);
    bool changed = false;
    for (const std::string& name : names) changed |= keep ? names_.insert(name).second : names_.erase(name) > 0;
    if (changed) emit this->changed();
}

}  // namespace npcgen
