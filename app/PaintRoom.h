// Room for the toolkit to paint in while a long work lets events through.
// The toolkit's paint does not survive an allocation that fails (a null from
// malloc inside it crashes, and an exception cannot pass its frames, which
// have no unwinding tables), so the work keeps the room while it allocates
// and gives it back for each event pass: when memory runs out, the work's own
// allocations find it out, not the paint. Taking the room back after a pass
// fails when the pass, or another thread meanwhile, used it up: the work then
// ends as when its own allocation fails.
#pragma once

#include <cstddef>

class PaintRoom {
  public:
    // Address space a pass of the main window's paint may take. It is more
    // than the allocator ever takes from its heap, so it is always a mapping
    // of its own, given back to the system when freed.
    static constexpr size_t kBytes = size_t(40) << 20;

    // Takes the room; throws std::bad_alloc when it cannot.
    explicit PaintRoom(size_t bytes = kBytes);
    ~PaintRoom();
    PaintRoom(const PaintRoom&) = delete;
    PaintRoom& operator=(const PaintRoom&) = delete;

    // Gives the room back for a pass of the toolkit.
    void giveBack();
    // Takes it again after the pass; throws std::bad_alloc when it cannot.
    void takeAgain();

  private:
    size_t m_bytes;
    void* m_room = nullptr;
};
