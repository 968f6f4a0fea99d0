/*
 * Builds the report dialog for parts that are not sheets: a word-wrapped intro above a list of the
 * parts, then an empty button box whose accepted and rejected signals close the dialog. Callers
 * add their own buttons to that box and read the picked row from the list.
 */
#include "ui/unread_parts_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace npcgen {

UnreadPartsDialog::UnreadPartsDialog(QWidget* parent, const QString& title, const QString& intro,
                                     const QStringList& parts)
    : QDialog(parent), list_(new QListWidget(this)), buttons_(new QDialogButtonBox(this)) {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(intro, this);
    label->setWordWrap(true);
    layout->addWidget(label);
    list_->setObjectName(QStringLiteral("unreadParts"));
    list_->setAccessibleName(QStringLiteral("Parts that are not sheets"));
    list_->addItems(parts);
    // Row 0 starts picked, so a command that acts on the pick has a part even when the user picks
    // none.
    list_->setCurrentRow(0);
    layout->addWidget(list_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons_);
    // A report of many parts scrolls inside a dialog that fits the screen.
    resize(560, 320);
}

}  // namespace npcgen
