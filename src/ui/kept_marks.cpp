#include "ui/kept_marks.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace npcgen {
namespace {

// A block's user state says whether it is a kept sheet's name line.
constexpr int kKept = 1;

// The most blocks of one edit looked at for a split name line: typing
// stays cheap, whatever was pasted.
constexpr int kMostFollowed = 64;

}  // namespace

bool isNameLine(const QString& line) { return line.startsWith(QLatin1String("NAME: ")); }

KeptMarks::KeptMarks(QTextDocument& document, QObject* parent) : QObject(parent), document_(document) {
    connect(&document_, &QTextDocument::contentsChange, this,
            [this](int position, int /*removed*/, int added) { follow(position, added); });
}

bool KeptMarks::isKept(int nameBlock) const {
    return marked_ > 0 && document_.findBlockByNumber(nameBlock).userState() == kKept;
}

void KeptMarks::setKept(int nameBlock, bool kept) {
    QTextBlock block = document_.findBlockByNumber(nameBlock);
    if (!block.isValid() || (block.userState() == kKept) == kept) return;
    block.setUserState(kept ? kKept : -1);
    marked_ = std::max(0, marked_ + (kept ? 1 : -1));
    emit changed();
}

bool KeptMarks::allKept(const std::vector<int>& nameBlocks) const {
    return !nameBlocks.empty() &&
           std::all_of(nameBlocks.begin(), nameBlocks.end(), [this](int block) { return isKept(block); });
}

void KeptMarks::toggle(const std::vector<int>& nameBlocks) {
    const bool keep = !allKept(nameBlocks);
    bool any = false;
    for (const int number : nameBlocks) {
        QTextBlock block = document_.findBlockByNumber(number);
        if (!block.isValid() || (block.userState() == kKept) == keep) continue;
        block.setUserState(keep ? kKept : -1);
        marked_ = std::max(0, marked_ + (keep ? 1 : -1));
        any = true;
    }
    if (any) emit changed();
}

std::unordered_set<int> KeptMarks::keptBlocks() const {
    std::unordered_set<int> blocks;
    if (marked_ == 0) return blocks;
    for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
        if (block.userState() == kKept && isNameLine(block.text())) blocks.insert(block.blockNumber());
    }
    return blocks;
}

std::vector<int> KeptMarks::keptSheets() const { return keptSheetsAfterReplacing(-1, -1, QString()); }

std::vector<int> KeptMarks::keptSheetsAfterReplacing(int from, int to, const QString& inserted) const {
    std::vector<int> places;
    if (marked_ == 0) return places;
    // The sheets that come with the inserted text, and those that go with
    // the replaced.
    int coming = 0;
    if (from >= 0) {
        const bool atLineStart = document_.findBlock(from).position() == from;
        qsizetype at = 0;
        while (at <= inserted.size()) {
            if ((at > 0 || atLineStart) && QStringView(inserted).mid(at).startsWith(QLatin1String("NAME: "))) ++coming;
            const qsizetype end = inserted.indexOf(u'\n', at);
            if (end < 0) break;
            at = end + 1;
        }
    }
    std::vector<int> before;
    std::vector<int> after;
    int sheet = 0;
    int going = 0;
    for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
        if (!isNameLine(block.text())) continue;
        const int position = block.position();
        const bool gone = from >= 0 && position >= from && position < to;
        if (gone) {
            ++going;
        } else if (block.userState() == kKept) {
            (from >= 0 && position >= to ? after : before).push_back(sheet);
        }
        ++sheet;
    }
    places = std::move(before);
    for (const int place : after) places.push_back(place + coming - going);
    return places;
}

void KeptMarks::keepSheets(const std::vector<int>& places) {
    const bool had = marked_ > 0;
    marked_ = 0;
    int sheet = 0;
    auto next = places.begin();
    // A text just set has no marks: only the kept name lines are looked for.
    for (QTextBlock block = document_.begin(); block.isValid() && next != places.end(); block = block.next()) {
        if (!isNameLine(block.text())) continue;
        if (*next == sheet) {
            block.setUserState(kKept);
            ++marked_;
            ++next;
        }
        ++sheet;
    }
    if (had || marked_ > 0) emit changed();
}

void KeptMarks::follow(int position, int added) {
    if (marked_ == 0 || added == 0) return;
    QTextBlock block = document_.findBlock(position);
    const QTextBlock last = document_.findBlock(position + added);
    for (int looked = 0; block.isValid() && looked < kMostFollowed; ++looked, block = block.next()) {
        if (block.userState() == kKept && !isNameLine(block.text())) {
            // The name line's words went on to a later line of the edit.
            for (QTextBlock later = block.next(); later.isValid() && later.blockNumber() <= last.blockNumber() + 1;
                 later = later.next()) {
                if (!isNameLine(later.text())) continue;
                if (later.userState() != kKept) {
                    block.setUserState(-1);
                    later.setUserState(kKept);
                }
                break;
            }
        }
        if (block == last) break;
    }
}

}  // namespace npcgen
