/*
 * Posts a coroutine's resumption to the application's event queue, or resumes it directly when no
 * application object exists.
 */
#include "platform/ui/outcome.h"

#include <QMetaObject>

namespace ui::detail {

void resumeLater(std::coroutine_handle<> handle)
{
    auto *application = QCoreApplication::instance();
    if (!application) {
        handle.resume();
        return;
    }
    QMetaObject::invokeMethod(
        application, [handle] { handle.resume(); }, Qt::QueuedConnection);
}

} // namespace ui::detail
