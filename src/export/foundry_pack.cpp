#include "export/foundry_pack.h"

#include <leveldb/db.h>
#include <leveldb/write_batch.h>

#include <memory>

namespace npcgen {
namespace {

// A batch this large goes to the database at once: few writes, little memory.
constexpr std::size_t kBatchBytes = 4 << 20;

}  // namespace

std::optional<std::string> writeFoundryPack(const std::filesystem::path& folder, const FoundryPackSource& produce) {
    leveldb::Options options;
    options.create_if_missing = true;
    options.error_if_exists = true;
    // Entries come in the order of their keys: each memory table filled is
    // filed as a table that overlaps no other, and none is merged again, so
    // a small one keeps the memory low at no cost in time.
    options.write_buffer_size = 4 << 20;
    leveldb::DB* opened = nullptr;
    leveldb::Status status = leveldb::DB::Open(options, folder.string(), &opened);
    if (!status.ok()) return "cannot make the compendium pack " + folder.string() + ": " + status.ToString();
    const std::unique_ptr<leveldb::DB> db(opened);
    leveldb::WriteBatch batch;
    const auto flush = [&] {
        if (status.ok()) status = db->Write(leveldb::WriteOptions(), &batch);
        batch.Clear();
    };
    produce([&](FoundryPackEntry&& entry) {
        batch.Put(entry.key, entry.value);
        if (batch.ApproximateSize() >= kBatchBytes) flush();
    });
    flush();
    // The last memory table into a sorted table too, the log gone: the form
    // Foundry's own tool leaves a pack in. A range past every key (keys
    // start with '!') flushes it and leaves the tables written as they are.
    const leveldb::Slice pastEveryKey("~");
    if (status.ok()) db->CompactRange(&pastEveryKey, &pastEveryKey);
    if (!status.ok()) return "cannot write the compendium pack " + folder.string() + ": " + status.ToString();
    return std::nullopt;
}

FoundryPackReading readFoundryPack(const std::filesystem::path& folder) {
    FoundryPackReading reading;
    leveldb::Options options;
    options.create_if_missing = false;
    leveldb::DB* opened = nullptr;
    const leveldb::Status status = leveldb::DB::Open(options, folder.string(), &opened);
    if (!status.ok()) {
        reading.problem = "cannot read the compendium pack " + folder.string() + ": " + status.ToString();
        return reading;
    }
    const std::unique_ptr<leveldb::DB> db(opened);
    const std::unique_ptr<leveldb::Iterator> it(db->NewIterator(leveldb::ReadOptions()));
    for (it->SeekToFirst(); it->Valid(); it->Next()) {
        reading.entries.push_back({it->key().ToString(), it->value().ToString()});
    }
    if (!it->status().ok()) reading.problem = "cannot read the compendium pack " + folder.string() + ": " + it->status().ToString();
    return reading;
}

}  // namespace npcgen
