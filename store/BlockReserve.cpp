#include "store/BlockReserve.h"

#include "store/Diagnostics.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

BlockReserve::BlockReserve(int fd)
    : BlockReserve(fd, [](int f, off_t offset, off_t length) {
          return ::fallocate(f, FALLOC_FL_KEEP_SIZE, offset, length);
      }) {}

BlockReserve::BlockReserve(int fd, Allocate allocate) : m_fd(fd), m_allocate(std::move(allocate)) {}

void BlockReserve::ahead(off_t end) {
    if (m_off || end <= m_to)
        return;
    const off_t length = std::max(STEP, end - m_to);
    m_reached = m_to + length;
    if (m_allocate(m_fd, m_to, length) != 0) {
        m_off = true; // the writes allocate as they go
        return;
    }
    m_to += length;
}

void BlockReserve::trim(off_t size) {
    if (std::max(m_to, m_reached) > size && ::ftruncate(m_fd, size) != 0)
        diag::print("the working frame file keeps blocks it does not use\n");
}
