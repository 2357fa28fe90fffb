#pragma once
// Long blocks filled at once (an answer as it arrives, the records of a long list) in huge pages where the
// system gives them: filled in pages of 4 KB, one fault each, they cost more than the work that fills them
// on a virtual machine (17 MB: about 80 ms against 7 ms).

#include <cstddef>

/// Advises huge pages for the whole huge pages within [start, start + length); advice only, which the
/// system may ignore. Nothing outside the range is touched, so that no more memory is taken than is filled.
void adviseHugePages(void *start, std::size_t length);
