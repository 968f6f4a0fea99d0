#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace npcgen {

// Copies `n` bytes as two fixed-size copies that overlap, for the keys and
// short strings that make up most of a JSON document: a call to the
// library's memcpy costs more than the copy.
inline void copyShort(char* to, const char* from, std::size_t n) {
    const auto twice = [&]<class Word>(Word) {
        Word head;
        Word tail;
        std::memcpy(&head, from, sizeof head);
        std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
        std::memcpy(to, &head, sizeof head);
        std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
    };
    if (n >= 8) {
        if (n > 16) {
            std::memcpy(to, from, n);
            return;
        }
        twice(std::uint64_t{});
    } else if (n >= 4) {
        twice(std::uint32_t{});
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

// Gathers small pieces of text in a buffer of its own and hands them to
// `Sink` (a string, or anything with append(std::string_view)) a few
// thousand bytes at a time: an append of each piece on its own is a call
// into the standard library that costs more than copying the piece. What
// is gathered goes to the sink at flush() and when the buffer ends.
template <class Sink>
class PieceBuffer {
public:
    static constexpr std::size_t kSize = 4096;

    explicit PieceBuffer(Sink& out) : out_(out) {}
    ~PieceBuffer() { flush(); }
    PieceBuffer(const PieceBuffer&) = delete;
    PieceBuffer& operator=(const PieceBuffer&) = delete;

    void append(std::string_view text) {
        // An empty view may hold no address at all, which memcpy must not be given.
        if (text.empty()) return;
        if (text.size() > kSize - used_) {
            flush();
            if (text.size() > kSize) {
                out_.append(text);
                return;
            }
        }
        std::memcpy(buffer_ + used_, text.data(), text.size());
        used_ += text.size();
    }

    void append(char c) {
        if (used_ == kSize) flush();
        buffer_[used_++] = c;
    }

    // Room for `bytes` (at most kSize, or it throws std::length_error)
    // written at the pointer it gives; wrote() then says where the writing
    // ended, which must be within that room: past it the buffer may already
    // be overrun, and the program stops there rather than go on with it.
    char* room(std::size_t bytes) {
        if (bytes > kSize - used_) {
            if (bytes > kSize) throw std::length_error("PieceBuffer: room asked for beyond its size");
            flush();
        }
        roomEnd_ = buffer_ + used_ + bytes;
        return buffer_ + used_;
    }
    void wrote(const char* end) {
        if (end < buffer_ + used_ || end > roomEnd_) std::abort();
        used_ = static_cast<std::size_t>(end - buffer_);
    }

    void flush() {
        out_.append(std::string_view(buffer_, used_));
        used_ = 0;
    }

private:
    Sink& out_;
    std::size_t used_ = 0;
    // The end of the room last given.
    const char* roomEnd_ = buffer_;
    char buffer_[kSize];
};

}  // namespace npcgen
