// Reserves a file's blocks a step ahead of its writes, which then only fill
// them (a write into reserved blocks costs less); what lies beyond the last
// write is given back at the end. Not done where the file system cannot.
#pragma once

#include <functional>
#include <sys/types.h>

class BlockReserve {
  public:
    static constexpr off_t STEP = 64 << 20;
    // Reserves `length` bytes at `offset` without changing the file's size;
    // 0, or -1 with errno set. A failure may leave part of it reserved.
    using Allocate = std::function<int(int fd, off_t offset, off_t length)>;

    explicit BlockReserve(int fd);
    BlockReserve(int fd, Allocate allocate);
    // Writes will reach `end`.
    void ahead(off_t end);
    // The file ends at `size`: the blocks reserved beyond it, or that a
    // reservation cut short may have reached, are given back.
    void trim(off_t size);

  private:
    int m_fd;
    Allocate m_allocate;
    off_t m_to = 0;      // reserved up to here
    off_t m_reached = 0; // reservations may have reached here
    bool m_off = false;
};
