#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace qm {

// The bytes of one source, owned: a text, or room that a read wrote into without its being
// cleared first (a page's source is read once, and clearing the room took as long as a good
// part of the read).
class SourceText {
  public:
    SourceText() = default;
    // Not explicit: a text is a source text as it stands.
    SourceText(std::string text) : text_(std::move(text)) {}

    // Room for `room` bytes, none of them written yet.
    static SourceText Room(std::size_t room) {
        SourceText t;
        t.bytes_ = std::make_unique_for_overwrite<char[]>(room);
        return t;
    }
    // Room of the larger size `room`, holding the first `keep` bytes of the room before.
    void Grow(std::size_t room, std::size_t keep) {
        auto larger = std::make_unique_for_overwrite<char[]>(room);
        if (keep > 0) {
            std::memcpy(larger.get(), bytes_.get(), keep);
        }
        bytes_ = std::move(larger);
    }
    char* RoomData() { return bytes_.get(); }
    // The text is the first n bytes of the room.
    void SetSize(std::size_t n) { size_ = n; }

    const char* data() const { return bytes_ ? bytes_.get() : text_.data(); }
    std::size_t size() const { return bytes_ ? size_ : text_.size(); }
    std::string_view View() const { return {data(), size()}; }

  private:
    std::string text_;
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
};

}  // namespace qm
