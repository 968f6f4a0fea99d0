#pragma once

#include <QDialog>
#include <QStringList>

class QDialogButtonBox;
class QListWidget;

namespace npcgen {

// The window's report of the parts of a text that are not sheets: what
// happened, and the parts in a list the user can scroll and pick from. Each
// command that reports them adds its own buttons to `buttons()`; Accept and
// Reject roles close the dialog as usual.
class UnreadPartsDialog : public QDialog {
public:
    UnreadPartsDialog(QWidget* parent, const QString& title, const QString& intro, const QStringList& parts);

    QListWidget* list() const { return list_; }
    QDialogButtonBox* buttons() const { return buttons_; }

private:
    QListWidget* list_;
    QDialogButtonBox* buttons_;
};

}  // namespace npcgen
