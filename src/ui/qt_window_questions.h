/*
 * Declares the dialog-backed overrides of the WindowQuestions interface, each taking the widget
 * the dialog belongs to. Callers such as SheetDocument hold only a WindowQuestions reference and
 * act on what comes back.
 */
#pragma once

#include "ui/window_questions.h"

namespace npcgen {

// The window's questions as the toolkit's dialogs, each over the window
// that asks.
class QtWindowQuestions : public WindowQuestions {
public:
    // An empty result means nothing was chosen, and SheetDocument::open then stops.
    QString askOpenPath(QWidget* parent, const QString& folder) override;
    // An empty optional is a cancel. saveAs lets the chosen type only add an extension that the
    // typed path lacks.
    std::optional<SaveChoice> askSavePath(QWidget* parent, const SaveChoice& proposal) override;
    QString askPdfPath(QWidget* parent, const QString& proposal) override;
    QString askSvgPath(QWidget* parent, const QString& proposal) override;
    QString askActorFolder(QWidget* parent, const QString& proposal) override;
    QString askModuleFolder(QWidget* parent, const QString& proposal) override;
    // A false answer stops saveAs before anything is written.
    bool askReplaceFile(QWidget* parent, const QString& path) override;
    bool askReplaceFolder(QWidget* parent, const QString& title, const QString& folder) override;
    ExistingFiles askExistingFiles(QWidget* parent, int existing, int total, const QString& folder) override;
    UnreadAnswer askUnreadParts(QWidget* parent, const UnreadReport& report) override;
    UnsavedText askUnsavedText(QWidget* parent, const QString& name) override;
    bool askRecover(QWidget* parent) override;
    QString askStoryTablesPath(QWidget* parent) override;
    void preview(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter&)>& paint) override;
    void tell(QWidget* parent, const QString& title, const QString& text) override;
    void warn(QWidget* parent, const QString& title, const QString& text) override;
    void about(QWidget* parent, const QString& title, const QString& text) override;
};


}  // namespace npcgen
