/*
 * Ends the user's session from a screen, or clears it locally, then replaces the navigation
 * stack's pages with a sign-in page. Both coroutines first await the user holder, then check that
 * the screen still exists before touching it, and keep exceptions from reaching the caller.
 */
#include "app/views/kit/sign_out.h"

#include "app/providers/user_provider.h"
#include "app/views/kit/snack_bars.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/theme.h"

#include <QPointer>
#include <QWidget>

#include <exception>

using namespace Qt::StringLiterals;

QCoro::Task<> signOutFromScreen(QWidget *screen, SignInPageFactory signInPage)
{
    // The screen may be destroyed during the await; the QPointer then turns null, where the raw
    // pointer would dangle.
    QPointer guard(screen);
    try {
        const UserNotifier::SignOutAnswer answer = co_await UserNotifier::endSession();
        if (!guard)
            co_return;
        // A refused token counts as signed out even when the answer carries an error message, so
        // it goes on to the sign-in page.
        if (answer.response.errorMessage && !answer.tokenRefused) {
            showSnackBar(guard, simpleSnackBarMethod(*answer.response.errorMessage, BarKind::Failure));
            co_return;
        }
        const QString message = answer.tokenRefused ? u"Votre session a expiré, vous êtes déconnecté."_s
                                                    : answer.response.successMessage.value_or(u"Déconnexion réussie"_s);
        // Shown before the pages are replaced, while the screen is still there to serve as the
        // bar's context.
        showSnackBar(guard, simpleSnackBarMethod(message, BarKind::Success, BarShade::FilledDark));
        if (ui::NavigationStack *stack = ui::NavigationStack::of(guard))
            stack->replaceAll(signInPage());
    } catch (const std::exception &fault) {
        if (guard) {
            showSnackBar(guard, plainSnackBar(u"Erreur lors de la déconnexion : "_s + QString::fromUtf8(fault.what())));
        }
    } catch (...) {
        if (guard) {
            showSnackBar(guard, plainSnackBar(u"Erreur lors de la déconnexion : "_s + u"erreur inconnue"_s));
        }
    }
}

QCoro::Task<> signInAgain(QWidget *screen, SignInPageFactory signInPage)
{
    QPointer guard(screen);
    try {
        co_await UserNotifier::signOutLocally();
        if (!guard)
            co_return;
        if (ui::NavigationStack *stack = ui::NavigationStack::of(guard))
            stack->replaceAll(signInPage());
    } catch (...) {
        // Nothing is shown to the user here: the fault goes to the log and the screen is left as
        // it stands.
        qWarning("the sign-in again stopped on a fault");
    }
}
