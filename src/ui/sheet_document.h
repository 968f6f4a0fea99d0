#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include "export/export_service.h"
#include "ui/kept_marks.h"
#include "ui/sheet_options.h"

class QWidget;

namespace npcgen {

class OutputBox;
class WindowQuestions;

// The file behind the output box's text: Open, Save and Save as, and
// whether the text differs from the file. The window's title names the
// file once there is one, with a mark while the text is not the saved one.
class SheetDocument : public QObject {
    Q_OBJECT
public:
    SheetDocument(OutputBox& box, WindowQuestions& questions, QWidget& window);

    // Each gives whether it did what it was asked (false when cancelled or
    // failed; the user was told why).
    bool open();
    bool openFile(const QString& path);
    bool save();
    bool saveAs();
    // Before the text is closed or replaced: asks Save / Discard / Cancel
    // when there is something unsaved, and gives whether to go on.
    bool settleUnsaved();
    // Shows text that a session left unsaved, as the file it belonged to
    // (`path` in `format`; none when it had none): not saved, one step.
    void showRecovered(const QString& text, const QString& path, ExportFormat format);

    // The text holds something not saved: it is not blank, and it is not
    // the text last opened or saved.
    bool hasUnsavedText() const;
    QString path() const { return path_; }
    ExportFormat format() const { return format_; }
    // A name for a new file of this text, without folder or extension: the
    // open file's, or "characters".
    QString proposedBaseName() const;
    // The options each sheet of the text was made with, where known: from
    // this session's runs and re-rolls, and from an opened JSON cast. JSON
    // saves and exports carry them.
    SheetOptions& madeWith() { return madeWith_; }
    // The characters kept while curating the cast: from this session, and
    // from an opened JSON cast. JSON saves carry them.
    KeptMarks& keptMarks() { return kept_; }
    // What saves and exports add to the characters read from the text: the
    // options each was made with and its keep mark.
    AddMadeWith addMadeWith() const;

signals:
    // The file, its format or whether the text is saved changed.
    void stateChanged();
    // The text was written to its file.
    void saved();

private:
    bool writeTo(const QString& path, ExportFormat format, bool askAboutUnread);
    void markSaved(const QString& path, ExportFormat format);
    void updateTitle();

    OutputBox& box_;
    WindowQuestions& questions_;
    QWidget& window_;
    QString path_;
    ExportFormat format_ = ExportFormat::SheetText;
    // As the title shows it.
    bool modified_ = false;
    QString openFolder_;
    QString saveFolder_;
    SheetOptions madeWith_;
    KeptMarks kept_;
};

// The format a file name's extension stands for, through the export
// service; nothing for any other name.
std::optional<ExportFormat> formatOfFileName(const QString& fileName);

// The name a save writes: one that ends in a sheet format's extension is
// kept as it is, whatever type was chosen; any other gets the chosen
// type's extension added, so no file is written in a format its extension
// does not name.
QString savedFileName(const QString& typed, ExportFormat chosen);

}  // namespace npcgen
