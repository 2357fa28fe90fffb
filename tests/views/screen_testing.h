#pragma once
// What the screen tests share: a fake back end the client talks to, an empty sign-in store in the test folder,
// a fresh scope of state holders, and a window whose navigation stack holds the page under test.

#include "app/models/user.h"
#include "app/services/bases/base_service.h"
#include "app/services/bases/request.h"
#include "platform/state/scope.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/navigation_stack.h"
#include "support/fake_backend.h"
#include "support/ui_testing.h"

#include <QCoroTask>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace screentesting {

/** The message bar a window shows now, as one comparable text: "failure: <text>" for the red text on black
    that reports a refusal, "success: <text>" for the green one, "<text> (#text on #background)" for any
    other look, and empty when no bar is shown. A test compares the whole of it, so a refusal shown in the
    success colours, or the wrong words, fails. */
inline QString shownBarOf(QWidget *window)
{
    auto *host = window ? ui::MessageBarHost::find(window) : nullptr;
    QWidget *bar = host ? host->currentBar() : nullptr;
    if (!bar || !bar->isVisible())
        return {};
    auto *label = bar->findChild<QLabel *>(QStringLiteral("messageBarText"));
    if (!label)
        return QStringLiteral("<a bar without its text>");
    label->ensurePolished();
    const QColor text = label->palette().color(QPalette::WindowText);
    // Inside the card's rounded edge, left of the text: the painted background.
    const QColor background = bar->grab().toImage().pixelColor(6, bar->height() / 2);
    const QColor black(QRgb(0xFF000000));
    if (background == black && text == QColor(QRgb(0xFFA32D2D)))
        return QStringLiteral("failure: ") + label->text();
    if (background == black && text == QColor(QRgb(0xFF3B6D11)))
        return QStringLiteral("success: ") + label->text();
    return QStringLiteral("%1 (%2 on %3)")
        .arg(label->text(), text.name(QColor::HexArgb), background.name(QColor::HexArgb));
}
inline QString failureBar(const QString &text)
{
    return QStringLiteral("failure: ") + text;
}
inline QString successBar(const QString &text)
{
    return QStringLiteral("success: ") + text;
}

/** Waits for the shown bar (actual: shownBarOf or Window::bar) to be the expected one, long enough for the bars
    queued before it to go (4 s each). When it fails it prints the last bar that was shown, not the empty text
    left once that bar went. */
#define QTRY_COMPARE_BAR(actual, expected)                                                                             \
    do {                                                                                                               \
        const QString expectedBar = (expected);                                                                        \
        QString lastShownBar;                                                                                          \
        const bool barShown = QTest::qWaitFor(                                                                         \
            [&] {                                                                                                      \
                const QString now = (actual);                                                                          \
                if (!now.isEmpty())                                                                                    \
                    lastShownBar = now;                                                                                \
                return now == expectedBar;                                                                             \
            },                                                                                                         \
            10000);                                                                                                    \
        QCOMPARE(barShown ? expectedBar : lastShownBar, expectedBar);                                                  \
    } while (false)

/** Call once, in initTestCase, before anything touches the store: the sign-in store goes to a test folder. */
inline void useTestFolders()
{
    QStandardPaths::setTestModeEnabled(true);
}

/** One test's world: the back end (started, the client pointed at it), the sign-in store emptied, a fresh
    scope current for as long as it lives. */
struct Backend
{
    Backend()
    {
        if (!backend.start())
            qFatal("the fake back end could not listen");
        api::setApiBaseUrlForTesting(backend.baseUrl());
        if (!uitesting::awaitFor(logout()))
            qWarning("the sign-in store could not be emptied");
    }
    ~Backend() { uitesting::awaitFor(logout()); }

    /** The back end's demo user as the sign-in answers it: {"token", "user"}. */
    nlohmann::ordered_json signInAnswer(const std::string &token = "demo-token-1")
    {
        auto user = backend.store().list(QStringLiteral("users")).front();
        user.erase("password");
        return {{"token", token}, {"user", user}};
    }
    /** Waits until every request received has been answered and taken in, and no new one follows: screens
        that load on their own leave no call suspended when the back end stops. */
    bool drain()
    {
        for (int round = 0; round < 2; ++round) {
            if (!QTest::qWaitFor([this] { return backend.answered() == int(backend.requests().size()); }, 10000))
                return false;
            if (!backend.waitForAnswered(backend.answered()))
                return false;
            uitesting::settle();
        }
        return backend.answered() == int(backend.requests().size());
    }
    /** Counts the requests received with this method and path ("/api/auth/login"). */
    int count(const QByteArray &method, const QString &path) const
    {
        int n = 0;
        for (const FakeRequest &request : backend.requests())
            n += request.method == method && request.path == path;
        return n;
    }

    FakeBackend backend;
    state::ScopeOverride scope;
};

/** A shown window whose navigation stack fills it. */
struct Window
{
    explicit Window(QSize size = {480, 800}) : window(uitesting::shownWindow(size))
    {
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        stack = new ui::NavigationStack(window.get());
        layout->addWidget(stack);
    }
    ~Window()
    {
        window.reset();
        uitesting::settle();
    }

    /** The text of the message bar shown now; empty when none is. */
    QString shownBar() const
    {
        auto *host = ui::MessageBarHost::find(window.get());
        if (!host || !host->currentBar() || !host->currentBar()->isVisible())
            return {};
        return host->currentBar()->findChild<QLabel *>(QStringLiteral("messageBarText"))->text();
    }
    /** The shown bar's text and kind, as shownBarOf() gives them. */
    QString bar() const { return shownBarOf(window.get()); }
    template<class T> T *find(const QString &name) const { return window->findChild<T *>(name); }

    std::unique_ptr<QWidget> window;
    ui::NavigationStack *stack;
};

/** A user whose sign-in the store can keep. */
inline User storableUser()
{
    return User::fromJson(nlohmann::ordered_json::parse(R"({"id": 7, "username": "awa", "name": "Awa",
        "company": {"id": 3, "name": "Tramelo"}})"));
}

} // namespace screentesting
