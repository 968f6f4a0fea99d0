#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "export/export_service.h"
#include "reading/sheet_reader.h"

class QWidget;

namespace npcgen {

class OutputBox;
struct CommandDialogs;

// What to do with text that is not saved.
enum class UnsavedText { Save, Discard, Cancel };

// What the file commands ask the user beyond the save dialog (which they
// share with the other commands): the toolkit's dialogs, or a test's answers.
struct FileDialogs {
    // A file to open, starting in `folder`; empty when the user cancels.
    std::function<QString(QWidget* parent, const QString& folder)> askOpenPath;
    // The text holds changes not saved (to `name`, if it has a file).
    std::function<UnsavedText(QWidget* parent, const QString& name)> askUnsaved;
    // `path` is there already: replace it?
    std::function<bool(QWidget* parent, const QString& path)> askReplace;
    // Parts of a text could not be read as sheets: lists them, and gives the
    // one the user asked to go to, or -1.
    std::function<int(QWidget* parent, const QString& title, const QString& intro, const QStringList& parts)>
        showUnread;
};

// The file behind the output box's text: Open, Save and Save as, and
// whether the text holds changes not yet saved. The window's title names
// the file once there is one, with a mark while it is modified.
class SheetDocument : public QObject {
    Q_OBJECT
public:
    SheetDocument(OutputBox& box, CommandDialogs& commandDialogs, QWidget& window);

    FileDialogs& dialogs() { return dialogs_; }

    // Each gives whether it did what it was asked (false when cancelled or
    // failed; the user was told why).
    bool open();
    bool openFile(const QString& path);
    bool save();
    bool saveAs();
    // Before the text is closed or replaced: asks Save / Discard / Cancel
    // when there is something unsaved, and gives whether to go on.
    bool settleUnsaved();

    // The text holds something not saved: it is not blank, and it changed
    // since it was last opened or saved (or it was never saved).
    bool hasUnsavedText() const;
    QString path() const { return path_; }

signals:
    // The file, its format or the modified state changed.
    void stateChanged();

private:
    bool writeTo(const QString& path, ExportFormat format, bool askAboutUnread);
    void markSaved(const QString& path, ExportFormat format);
    void updateTitle();
    // A name to propose: the open file's, or the first character's.
    QString proposedBaseName() const;

    OutputBox& box_;
    CommandDialogs& commandDialogs_;
    QWidget& window_;
    FileDialogs dialogs_;
    QString path_;
    ExportFormat format_ = ExportFormat::SheetText;
    bool changed_ = false;
    QString openFolder_;
    QString saveFolder_;
};

// The parts of a reading that are not sheets, each as a report lists it:
// where it is and why, and the character before it.
QStringList describeUnread(const Reading& reading);

// Puts the box's cursor on a line (from 0), that line at the top.
void goToLine(OutputBox& box, int line);

// The format a file name's extension stands for, through the export
// service; nothing for any other name.
std::optional<ExportFormat> formatOfFileName(const QString& fileName);

// The name a save writes: one that ends in a sheet format's extension is
// kept as it is, whatever type was chosen; any other gets the chosen
// type's extension added, so no file is written in a format its extension
// does not name.
QString savedFileName(const QString& typed, ExportFormat chosen);

}  // namespace npcgen
