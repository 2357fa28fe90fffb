#pragma once
// What the screen tests share: a fake back end the client talks to, signed in there through the sign-in store in
// the test folder (or signed out, for the screens of the signed-out), a fresh scope of state holders, and a
// window whose navigation stack holds the page under test.

#include "app/models/user.h"
#include "app/services/bases/base_service.h"
#include "app/services/bases/request.h"
#include "platform/state/scope.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/overlay.h"
#include "support/fake_backend.h"
#include "support/signed_in.h"
#include "support/ui_testing.h"

#include <QAbstractItemModel>
#include <QCoroTask>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include <initializer_list>
#include <memory>
#include <optional>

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

/** Waits until the sheet or dialog that holds the widget of this object name (or is it) has come up over the window
    as a person sees it, its panel shown and placed by the layout it asked for: what a screenshot of it waits for.
    False when it did not within the time-out. */
inline bool overlayShown(QWidget *window, const QString &name, int timeoutMs = 5000)
{
    return QTest::qWaitFor(
        [&] {
            auto *widget = window->findChild<QWidget *>(name);
            ui::Overlay *overlay = widget ? ui::Overlay::of(widget) : nullptr;
            if (!overlay || !overlay->isVisible() || !overlay->panel() || !overlay->panel()->isVisible())
                return false;
            uitesting::settle(); // the layout it asked for, and the repaints that follow
            const QRect panel = overlay->panel()->geometry();
            return !panel.isEmpty() && overlay->rect().contains(panel);
        },
        timeoutMs);
}

/** Call once, in initTestCase, before anything touches the store: the sign-in store goes to a test folder. */
inline void useTestFolders()
{
    QStandardPaths::setTestModeEnabled(true);
}

/** Whether a test's world starts signed in, as every screen behind the sign-in does. */
enum class Session { SignedIn, SignedOut };

/** One test's world: the back end (started, the client pointed at it), the sign-in store emptied and, unless the
    test is about the signed-out, the back end's demo user signed in through it, so that every request carries the
    token the back end issued; a fresh scope current for as long as it lives. */
struct Backend
{
    explicit Backend(Session session = Session::SignedIn)
    {
        if (!backend.start())
            qFatal("the fake back end could not listen");
        api::setApiBaseUrlForTesting(backend.baseUrl());
        if (!uitesting::awaitFor(logout()))
            qWarning("the sign-in store could not be emptied");
        if (session == Session::SignedIn && !signedin::signIn(backend))
            qWarning("the sign-in store could not keep the sign-in");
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

/** A window of the given size over a signed-in back end, its stack holding a blank page that the pages under test
    are pushed over: for a test class that keeps one from init() to cleanup(). The window goes first. */
struct Stage
{
    explicit Stage(QSize size) : screen(size) { screen.stack->pushPage(new QWidget); }

    Backend server;
    Window screen;
};

/** A directory page, the list of one collection, shown over a signed-in back end: the collection's records replaced
    first when given, its list route answering `answer` once when given. */
template<class Page> struct DirectoryScreen
{
    DirectoryScreen(const QString &collection, std::optional<nlohmann::ordered_json> records,
        std::optional<FakeResponse> answer = std::nullopt)
    {
        if (records)
            server.backend.store().set(collection, std::move(*records));
        if (answer)
            server.backend.script(FakeBackend::Method::Get, u'/' + collection, std::move(*answer));
        window.stack->replaceAll(new Page);
        uitesting::settle();
    }

    Backend server;
    Window window;
};

/** Each row of the model as its text followed by the texts of the roles, joined by " | ": a row as it reads. */
inline QStringList rowTexts(const QAbstractItemModel *model, std::initializer_list<int> roles = {})
{
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        QStringList parts {index.data().toString()};
        for (const int role : roles)
            parts << index.data(role).toString();
        rows << parts.join(QStringLiteral(" | "));
    }
    return rows;
}

/** The texts, none empty, of the labels inside the widget that the window shows, in order. */
inline QStringList shownTexts(const QWidget *inside, const QWidget *window)
{
    QStringList texts;
    for (QLabel *label : inside->findChildren<QLabel *>())
        if (label->isVisibleTo(window) && !label->text().isEmpty())
            texts << label->text();
    return texts;
}

/** Whether the area shows a failed load as the lists do: a label reading "Erreur : " and the text. */
inline bool showsLoadError(const QWidget *area)
{
    for (QLabel *label : area->findChildren<QLabel *>())
        if (label->text().startsWith(QStringLiteral("Erreur : ")))
            return true;
    return false;
}

/** A user whose sign-in the store can keep. */
inline User storableUser()
{
    return User::fromJson(nlohmann::ordered_json::parse(R"({"id": 7, "username": "awa", "name": "Awa",
        "company": {"id": 3, "name": "Tramelo"}})"));
}

} // namespace screentesting
