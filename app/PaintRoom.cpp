#include "app/PaintRoom.h"

#include <cstdlib>
#include <new>

PaintRoom::PaintRoom(size_t bytes) : m_bytes(bytes) {
    takeAgain();
}

PaintRoom::~PaintRoom() {
    giveBack();
}

void PaintRoom::giveBack() {
    std::free(m_room);
    m_room = nullptr;
}

void PaintRoom::takeAgain() {
    if (m_room)
        return;
    // Never touched: it holds address space, not memory.
    m_room = std::malloc(m_bytes);
    if (!m_room)
        throw std::bad_alloc();
}
