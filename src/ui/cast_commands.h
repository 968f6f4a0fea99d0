#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "character/generator_options.h"
#include "random/random_source.h"

class QWidget;

namespace npcgen {

class CastList;
class OutputBox;
class SessionStory;
class SheetDocument;
class TextMirror;
class WindowQuestions;

// The commands that curate a cast: "Keep" marks the characters under the
// text's cursor (or picked in the cast list) as kept, or takes the mark
// away; "Re-roll the rest" makes every character not kept anew, each with
// the options it was made with, as one step. They ask and tell through the
// window's questions and say what they did with status().
class CastCommands : public QObject {
    Q_OBJECT
public:
    // `options` gives the controls' options as they stand (for a sheet
    // whose own are not known); `window` is the parent of the questions.
    CastCommands(OutputBox& box, TextMirror& text, SheetDocument& document, CastList& list,
                 WindowQuestions& questions, RandomSource& random, const SessionStory& stories,
                 std::function<GeneratorOptions()> options, QWidget& window);

    // "Keep": the rows picked in the cast list when it has the focus, else
    // the sheets the text's cursor touches.
    void keep();
    // "Re-roll the rest": every character not kept made anew, one step;
    // the cursor stays on its line and the view where it was.
    void rerollRest();

signals:
    // A word on what a command did.
    void status(const QString& text);
    // Long work starts (what it is) or ends (an empty text).
    void longWork(const QString& what);

private:
    OutputBox& box_;
    TextMirror& text_;
    SheetDocument& document_;
    CastList& list_;
    WindowQuestions& questions_;
    RandomSource& random_;
    const SessionStory& stories_;
    std::function<GeneratorOptions()> options_;
    QWidget& window_;
};

}  // namespace npcgen
