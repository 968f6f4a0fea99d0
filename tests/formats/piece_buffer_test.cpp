// The piece buffer: what goes in comes out in order, whatever the sizes of
// the pieces, and it keeps to its bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "writing/piece_buffer.h"

namespace npcgen {
namespace {

using Buffer = PieceBuffer<std::string>;

// Pieces of every size around the buffer's, appended as texts, as bytes
// and written into its room, come out as they went in.
TEST(PieceBuffer, PiecesOfAnySizeComeOutInOrder) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, Buffer::kSize - 1, Buffer::kSize,
                                   Buffer::kSize + 1, 3 * Buffer::kSize}) {
        std::string out;
        std::string expected;
        {
            Buffer buffer(out);
            for (int i = 0; i < 3; ++i) {
                const std::string piece(size, static_cast<char>('a' + i));
                buffer.append(piece);
                buffer.append('|');
                expected += piece + '|';
                if (size <= Buffer::kSize) {
                    char* at = buffer.room(size);
                    std::fill(at, at + size, 'r');
                    buffer.wrote(at + size);
                    expected += std::string(size, 'r');
                }
            }
        }
        EXPECT_EQ(out, expected) << "pieces of " << size;
    }
}

// Room beyond the buffer is refused before anything is written, and a
// writer that says it wrote past the room it was given stops the program.
TEST(PieceBuffer, KeepsToItsBound) {
    std::string out;
    Buffer buffer(out);
    EXPECT_THROW(buffer.room(Buffer::kSize + 1), std::length_error);
    buffer.append("kept");
    char* at = buffer.room(8);
    EXPECT_DEATH(buffer.wrote(at + 9), "");
    EXPECT_DEATH(buffer.wrote(at - 1), "");
    buffer.wrote(at);
    buffer.flush();
    EXPECT_EQ(out, "kept");
}

}  // namespace
}  // namespace npcgen
