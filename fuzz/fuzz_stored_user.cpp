// The "user" of the sign-in store, read back at start-up: any stored text. A user that reads writes back to
// the same text, and reads again as the same user.

#include "app/models/user.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString stored = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto json = nlohmann::ordered_json::parse(stored.toStdString(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return 0;
    User user;
    try {
        user = User::fromJson(json);
    } catch (...) {
        return 0;
    }
    const std::string written = user.toJson().dump();
    const User again = User::fromJson(nlohmann::ordered_json::parse(written));
    if (again.toJson().dump() != written)
        std::abort();
    return 0;
}
