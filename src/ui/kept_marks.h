#pragma once

#include <QObject>

#include <string>
#include <unordered_set>
#include <vector>

namespace npcgen {

// The characters the game master keeps while curating a cast: "Re-roll the
// rest" makes every other character anew. A mark belongs to a character's
// name (the names of a cast do not repeat), so it follows the character
// wherever the text moves it, through edits, undo and redo: a character that
// comes back brings its mark. JSON saves carry the marks ("kept": true) and
// opening one brings them back.
class KeptMarks : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isKept(const std::string& name) const { return names_.contains(name); }
    void setKept(const std::string& name, bool kept);
    // Keep all of `names`, or, when every one is kept already, none of them.
    void toggle(const std::vector<std::string>& names);
    // Whether every one of `names` is kept (false for none).
    bool allKept(const std::vector<std::string>& names) const;

signals:
    // A mark was set or taken away.
    void changed();

private:
    std::unordered_set<std::string> names_;
};

}  // namespace npcgen
