#include "platform/state/holder.h"

namespace state {

// Out of line so that the vtable and the moc code live in one object file.
HolderBase::~HolderBase() = default;

} // namespace state
