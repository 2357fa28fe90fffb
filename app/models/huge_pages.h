#pragma once
// Long blocks filled at once (an answer as it arrives, the records of a long list): in pages of their own,
// given back to the system as soon as they are freed, and in huge pages where the system gives them. Filled
// in pages of 4 KB, one fault each, they cost more than the work that fills them on a virtual machine (17 MB:
// about 80 ms against 7 ms).

#include <cstddef>

/// The length from which a block is long: it gets pages of its own, advised as huge.
inline constexpr std::size_t longBlockFrom = std::size_t(1) << 20;

/// The room to ask for a block of `length` bytes. With glibc, a long block's room is asked above glibc's mmap
/// ceiling (32 MB), so that it always has pages of its own: glibc raises its mmap threshold to the length of
/// the last long block freed, so a long block soon came from a thread's arena, whose top its trim never gives
/// back whole and whose pages cannot be made huge. The room beyond `length` is never touched, so it costs
/// address space only.
std::size_t roomWithPagesOfItsOwn(std::size_t length);

/// Advises huge pages for the whole huge pages within [start, start + length); advice only, which the
/// system may ignore. Nothing outside the range is touched, so that no more memory is taken than is filled.
void adviseHugePages(void *start, std::size_t length);
