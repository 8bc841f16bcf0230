// Tests of what happens when memory or threads run out are built in the
// normal build only: the sanitizer's allocator ends a process that finds no
// memory instead of failing the allocation, and its shadow memory does not
// fit under an address-space limit. Such tests stand inside
// `#if VELMORA_OUT_OF_MEMORY_TESTS`.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_OUT_OF_MEMORY_TESTS 0
#else
#define VELMORA_OUT_OF_MEMORY_TESTS 1
#endif
