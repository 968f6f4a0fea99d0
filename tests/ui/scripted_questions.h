// The window's questions answered by a test: each answer is set beforehand,
// and each question and report is recorded as it was put.
#pragma once

#include <QList>
#include <QPrinter>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

#include "ui/window_questions.h"

namespace test {

class ScriptedQuestions : public npcgen::WindowQuestions {
public:
    // Open.
    QString openPath;
    // The story tables file File > "Story tables..." reads.
    QString storyTablesPath;
    // Save as: the answer, how often it was asked, and the proposals (Export
    // PDF's too, as text files).
    std::optional<npcgen::SaveChoice> saveAs;
    int saveDialogs = 0;
    QList<npcgen::SaveChoice> proposals;
    QString pdfPath;
    QString svgPath;
    QString folder;
    QString moduleFolder;
    bool replaceFile = true;
    bool replaceFolder = true;
    QStringList foldersAskedToReplace;
    npcgen::ExistingFiles existing = npcgen::ExistingFiles::Cancel;
    QList<std::pair<int, int>> existingAsked;  // existing, total
    // Reports of unread parts: go on (or stop), or go to the part `goTo`.
    bool goOn = true;
    int goTo = -1;
    QList<npcgen::UnreadReport> unreadReports;
    QStringList unreadListed;  // the parts of every report
    npcgen::UnsavedText unsaved = npcgen::UnsavedText::Cancel;
    int unsavedAsked = 0;
    bool recover = true;
    int recoverAsked = 0;
    QWidget* recoverParent = nullptr;
    // Runs while the recovery question is on the screen.
    std::function<void()> whileRecoverAsked;
    // Previews: counted; printed to `previewPdf` when it is set, or handed
    // to `onPreview` when that is.
    int previews = 0;
    QString previewPdf;
    std::function<void(QPrinter&, const std::function<void(QPrinter&)>&)> onPreview;
    QStringList told;
    QStringList warnings;

    QString askOpenPath(QWidget*, const QString&) override { return openPath; }
    std::optional<npcgen::SaveChoice> askSavePath(QWidget*, const npcgen::SaveChoice& proposal) override {
        ++saveDialogs;
        proposals << proposal;
        return saveAs;
    }
    QString askPdfPath(QWidget*, const QString& proposal) override {
        proposals << npcgen::SaveChoice{proposal, npcgen::SheetFileType::Text};
        return pdfPath;
    }
    QString askSvgPath(QWidget*, const QString&) override { return svgPath; }
    QString askActorFolder(QWidget*, const QString&) override { return folder; }
    QString askModuleFolder(QWidget*, const QString&) override { return moduleFolder; }
    bool askReplaceFile(QWidget*, const QString&) override { return replaceFile; }
    bool askReplaceFolder(QWidget*, const QString&, const QString& path) override {
        foldersAskedToReplace << path;
        return replaceFolder;
    }
    npcgen::ExistingFiles askExistingFiles(QWidget*, int count, int total, const QString&) override {
        existingAsked << std::pair(count, total);
        return existing;
    }
    npcgen::UnreadAnswer askUnreadParts(QWidget*, const npcgen::UnreadReport& report) override {
        unreadReports << report;
        unreadListed << report.parts;
        if (goTo >= 0) return {npcgen::UnreadAnswer::Action::GoToLine, goTo};
        const bool going = goOn && report.canGoOn;
        return {going ? npcgen::UnreadAnswer::Action::GoOn : npcgen::UnreadAnswer::Action::Stop, -1};
    }
    npcgen::UnsavedText askUnsavedText(QWidget*, const QString&) override {
        ++unsavedAsked;
        return unsaved;
    }
    QString askStoryTablesPath(QWidget*) override { return storyTablesPath; }
    bool askRecover(QWidget* parent) override {
        ++recoverAsked;
        recoverParent = parent;
        if (whileRecoverAsked) whileRecoverAsked();
        return recover;
    }
    void preview(QWidget*, QPrinter& printer, const std::function<void(QPrinter&)>& paint) override {
        ++previews;
        if (onPreview) {
            onPreview(printer, paint);
        } else if (!previewPdf.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(previewPdf);
            paint(printer);
        }
    }
    void tell(QWidget*, const QString&, const QString& text) override { told << text; }
    void warn(QWidget*, const QString&, const QString& text) override { warnings << text; }
    QStringList abouts;
    void about(QWidget*, const QString&, const QString& text) override { abouts << text; }
};

}  // namespace test
