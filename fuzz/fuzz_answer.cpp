// The answer's decoding: any content type (charset named or not, known or not) and any bytes. Faults are
// allowed (they become the connection text); crashes, hangs and sanitizer reports are not.

#include "app/services/bases/answer_reading.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/json_outline.h"

#include <cstdlib>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const FuzzAnswer input = splitFuzzInput(data, size);
    const api::Answer answer {input.status, input.body, input.contentType, {}};
    try {
        (void)api::decodeAnswer(answer.body, answer.contentType, (input.selector & 1) != 0);
    } catch (...) { }
    try {
        (void)api::parseAnswer(answer, (input.selector & 1) != 0);
    } catch (...) { }
    // A long list read one element at a time accepts, refuses and reads exactly what the whole parse does.
    if (documentOutline(input.body, 0) != documentOutline(input.body, std::numeric_limits<std::size_t>::max()))
        std::abort();
    return 0;
}
