// Start-up: the root opens the splash screen, and after its delay the stored token alone decides between the
// main navigation and the sign-in screen, which then is the only page. Guards against a start that asks the
// server first, an empty stored token taken for a sign-in, and a splash that navigates twice.

#include "app/main.h"
#include "app/views/auth/login_page.h"
#include "app/views/master_app.h"
#include "app/views/splash_screen.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/theme.h"
#include "views/screen_testing.h"

#include <QImage>
#include <QPainter>

#include <cmath>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using namespace screentesting;

class TestAppStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { uitesting::failOnAnyWarning(); }
    void initTestCase()
    {
        useTestFolders();
        ui::applyTheme(*qApp);
    }
    void cleanup() { QVERIFY(uitesting::noWindowLeft()); }

    void entryPointGivesTheRootOnTheSplashScreen()
    {
        std::unique_ptr<QWidget> root(appMain());
        auto *mainApp = qobject_cast<MainApp *>(root.get());
        QVERIFY(mainApp);
        QCOMPARE(mainApp->navigationStack()->depth(), 1);
        QVERIFY(qobject_cast<SplashScreen *>(mainApp->navigationStack()->top()));
    }

    void storedTokenDecidesTheFirstScreen_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("shell");
        QTest::newRow("nothing stored: sign-in") << false << QString() << false;
        QTest::newRow("empty token: sign-in") << true << QString() << false;
        QTest::newRow("any token, even a stale one: shell") << true << QStringLiteral("expired-token") << true;
    }
    void storedTokenDecidesTheFirstScreen()
    {
        QFETCH(bool, stored);
        QFETCH(QString, token);
        QFETCH(bool, shell);
        Backend server {Session::SignedOut};
        if (stored)
            QVERIFY(uitesting::awaitFor(saveSignIn(token, storableUser())));

        Window window(QSize(900, 720));
        auto *root = new MainApp(300ms);
        window.stack->replaceAll(root);
        ui::NavigationStack *stack = root->navigationStack();
        QVERIFY(qobject_cast<SplashScreen *>(stack->top()));
        // A third of the delay, in which the splash stays: nothing comes before its time.
        QTest::qWait(100);
        QVERIFY2(qobject_cast<SplashScreen *>(stack->top()), "nothing happens before the delay");

        QTRY_VERIFY(!qobject_cast<SplashScreen *>(stack->top()));
        QWidget *first = stack->top();
        QCOMPARE(stack->depth(), 1);
        QCOMPARE(qobject_cast<MasterApp *>(first) != nullptr, shell);
        QCOMPARE(qobject_cast<LoginPage *>(first) != nullptr, !shell);
        QVERIFY(first->isVisible());

        // Once only, and without asking the server whether the token still holds.
        QTest::qWait(400);
        QCOMPARE(stack->top(), first);
        QCOMPARE(stack->depth(), 1);
        // The tabs load their lists; nothing asks after the user or the token.
        for (const FakeRequest &request : server.backend.requests())
            QVERIFY2(request.method == "GET" && !request.path.startsWith(u"/api/user")
                    && !request.path.startsWith(u"/api/auth"),
                qPrintable(request.path));
    }

    // The logo grows from 0.9 to 1.1 in the first half of a pulse, and never beyond.
    void logoPulses()
    {
        Window window(QSize(900, 720));
        auto *splash = new SplashScreen(1h);
        window.stack->replaceAll(splash);
        uitesting::settle();
        qreal smallest = 2;
        qreal largest = 0;
        // The scale read every 100 ms over more than a pulse: the waits are the sampling, the extremes what is read.
        for (int i = 0; i < 25; ++i) {
            QTest::qWait(100);
            smallest = std::min(smallest, splash->logoScale());
            largest = std::max(largest, splash->logoScale());
        }
        QVERIFY(smallest >= 0.9 && smallest < 0.95);
        QVERIFY(largest > 1.05 && largest <= 1.1);
    }

    // The logo stands centred in its box at its height times the scale: in the first frame (drawn from the
    // copy made at that size) and later in the pulse (scaled as it is drawn).
    void logoIsDrawnCentredAtItsSize()
    {
        Window window(QSize(900, 720));
        auto *splash = new SplashScreen(1h);
        window.stack->replaceAll(splash);
        auto *logo = splash->findChild<QWidget *>(u"splashLogo"_s);
        QVERIFY(logo);
        QImage picture(u":/assets/logo-tramelo.png"_s);
        QVERIFY(!picture.isNull());
        // Where the logo's own opaque pixels stand once drawn at `height` in the middle of the box.
        const auto expected = [&](qreal height) {
            QImage drawn(logo->size(), QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            const qreal width = height * picture.width() / picture.height();
            painter.drawImage(QRectF((logo->width() - width) / 2, (logo->height() - height) / 2, width, height),
                picture, QRectF(picture.rect()));
            return opaqueBounds(drawn);
        };
        const auto near = [](const QRect &a, const QRect &b) {
            return std::abs(a.left() - b.left()) <= 1 && std::abs(a.top() - b.top()) <= 1
                && std::abs(a.right() - b.right()) <= 1 && std::abs(a.bottom() - b.bottom()) <= 1;
        };

        const QRect first = opaqueBounds(logo->grab().toImage());
        QVERIFY2(!first.isEmpty(), "the first frame has no logo");
        QVERIFY2(near(first, expected(400 * splash->logoScale())), qPrintable(rectText(first)));

        QTRY_VERIFY(splash->logoScale() > 1.0);
        const QRect later = opaqueBounds(logo->grab().toImage());
        QVERIFY2(near(later, expected(400 * splash->logoScale())), qPrintable(rectText(later)));
        QVERIFY(later.height() > first.height());
    }

private:
    /** The smallest rectangle holding every pixel of `image` that is not transparent nor white. */
    static QRect opaqueBounds(const QImage &image)
    {
        const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
        QRect bounds;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x) {
                const QRgb pixel = pixels.pixel(x, y);
                if (qAlpha(pixel) > 128 && (qRed(pixel) < 200 || qGreen(pixel) < 200 || qBlue(pixel) < 200))
                    bounds |= QRect(x, y, 1, 1);
            }
        return bounds;
    }
    static QString rectText(const QRect &rect)
    {
        return u"%1,%2 %3x%4"_s.arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
    }
};

QTEST_MAIN(TestAppStart)
#include "tst_app_start.moc"
