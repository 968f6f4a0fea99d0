/*
 * Keeps the session's story tables behind a shared pointer to const. Adding a file works on a
 * copy, and each deck gets the current pointer with a fresh seed.
 */
#include "ui/session_story.h"

#include <QFile>
#include <QFileInfo>

#include <random>

namespace npcgen {

SessionStory::SessionStory() : tables_(std::make_shared<const StoryTables>(StoryTables::builtIn())) {}

std::optional<QString> SessionStory::addFile(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("%1: %2").arg(name, file.errorString());
    const QByteArray bytes = file.readAll();
    // The file is added to a copy, and tables_ is replaced only when the copy accepts it, so a
    // refusal leaves it unchanged.
    auto tables = std::make_shared<StoryTables>(*tables_);
    if (auto problem = tables->addFile(name.toStdString(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
        return QString::fromStdString(*problem);
    }
    tables_ = std::move(tables);
    return std::nullopt;
}

std::unique_ptr<StoryDeck> SessionStory::deck() const {
    std::random_device entropy;
    // Two draws make a 64-bit seed, the first in the high half.
    const std::uint64_t seed = (std::uint64_t{entropy()} << 32U) | entropy();
    return std::make_unique<StoryDeck>(tables_, seed);
}

}  // namespace npcgen
