#include "app/views/splash_screen.h"

#include "app/providers/user_provider.h"
#include "app/views/routes.h"
#include "platform/speed/speed_work.h"
#include "platform/ui/icon.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/theme.h"

#include <QFontDatabase>
#include <QFuture>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

constexpr int logoHeight = 400;
/** The scale of the first frames: the pulse starts at its smallest. */
constexpr qreal firstScale = 0.9;

/** The size in device pixels of an image of `aspect` (width / height) drawn at `scale` of the logo's height. */
QSize pixelsOf(qreal aspect, qreal scale, qreal ratio)
{
    const qreal height = logoHeight * scale * ratio;
    return QSize(qRound(height * aspect), qRound(height));
}

qreal aspectOf(const QImage &image)
{
    return qreal(image.width()) / image.height();
}

/** The big logo in the painter's own format, so that nothing is converted at each frame. */
QImage decodeBig()
{
    QImage image(QStringLiteral(":/assets/logo-tramelo.png"));
    if (!image.isNull())
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

/** The logo, drawn at its height times the screen's scale, about its centre. */
class Logo : public QWidget
{
public:
    Logo(const qreal *scale, QWidget *parent) : QWidget(parent), _scale(scale)
    {
        setObjectName(QStringLiteral("splashLogo"));
        // Room for the largest pulse, so that the logo never leaves its box.
        setFixedSize(int(logoHeight * 1.1), int(logoHeight * 1.1));
        // The first frames draw the logo at one size only: a copy made at that size from the big one (by
        // assets/make_first_logo.cpp) is read on a worker while the rest of the first screen is made, a
        // twentieth of the big one's decode. On a screen whose pixels it does not match, the big one is read
        // and smooth-scaled there instead. The big one is read once the first frame is out, for the pulse.
        const qreal ratio = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1;
        _firstDecoding = QtConcurrent::run([ratio] {
            Decoded decoded;
            decoded.first.load(QStringLiteral(":/assets/logo-tramelo-first.png"));
            if (!decoded.first.isNull()
                && decoded.first.size() == pixelsOf(aspectOf(decoded.first), firstScale, ratio)) {
                decoded.first.convertTo(QImage::Format_ARGB32_Premultiplied);
            } else {
                decoded.big = decodeBig();
                decoded.first = decoded.big.isNull()
                    ? QImage()
                    : decoded.big.scaled(pixelsOf(aspectOf(decoded.big), firstScale, ratio), Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
            }
            decoded.first.setDevicePixelRatio(ratio);
            return decoded;
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (_firstDecoding.isValid()) {
            _decoded = _firstDecoding.takeResult(); // waits for the worker when it is not done yet
            _firstDecoding = {};
        }
        if (isVisible() && !_bigAsked) {
            _bigAsked = true;
            // Once this first shown frame is out: the pulse leaves the first frames' size a few frames later.
            QTimer::singleShot(0, this, [this] {
                if (!_bigTaken && _decoded.big.isNull())
                    _bigDecoding = QtConcurrent::run(decodeBig);
            });
        }
        const QImage &first = _decoded.first;
        if (first.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const qreal aspect = aspectOf(first);
        const qreal height = logoHeight * *_scale;
        const qreal width = height * aspect;
        const QPointF centre = QRectF(rect()).center();
        const QRectF target(centre.x() - width / 2, centre.y() - height / 2, width, height);
        const qreal ratio = devicePixelRatioF();
        if (first.devicePixelRatio() == ratio && first.size() == pixelsOf(aspect, *_scale, ratio)) {
            // On whole device pixels, so that the copy is not filtered again.
            painter.drawImage(
                QPointF(std::round(target.x() * ratio) / ratio, std::round(target.y() * ratio) / ratio), first);
            return;
        }
        if (!_bigTaken) {
            if (_decoded.big.isNull())
                _decoded.big = _bigDecoding.isValid() ? _bigDecoding.takeResult() : decodeBig();
            _bigDecoding = {};
            _bigTaken = true;
        }
        // Were the big one unreadable, the first copy stands in for it.
        const QImage &image = _decoded.big.isNull() ? first : _decoded.big;
        painter.drawImage(target, image, QRectF(image.rect()));
    }

private:
    struct Decoded
    {
        QImage big;
        QImage first; ///< at the first frames' size
    };

    const qreal *_scale;
    QFuture<Decoded> _firstDecoding;
    QFuture<QImage> _bigDecoding;
    bool _bigAsked = false;
    bool _bigTaken = false;
    Decoded _decoded;
};

/**
 * What the first screens after this one draw, made ready in small steps between the splash screen's frames: the
 * font database (read on a worker), then, one per step, the font engine and common glyphs of each size and weight
 * the screens write in, then the fallback font of the dashboard's greeting, then the icon font and the icons of the
 * main navigation. Made on the window's thread, each costs a screen that draws it first 1–5 ms; the main
 * navigation's first frame after a stored sign-in drew 30–65 ms of them (its thread's time, offscreen) before this.
 */
class FirstScreensWarmUp : public QObject
{
public:
    explicit FirstScreensWarmUp(QObject *parent) : QObject(parent), _canvas(640, 48, QImage::Format_RGB32)
    {
        connect(&_timer, &QTimer::timeout, this, [this] { step(); });
        _timer.start(40);
    }

private:
    /** The sizes (logical pixels) and weights of the screens' texts: the theme's styles and what screens ask for. */
    static constexpr int sizes[] = {11, 12, 13, 14, 15, 16, 17, 18, 20, 22, 24};
    static constexpr QFont::Weight weights[] = {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold};
    static constexpr int styles = int(std::size(sizes) * std::size(weights));

    void step()
    {
        if (!_database.isValid()) {
            // The fonts' files and configuration, read where the window does not wait for them (the database
            // is the application's, shared by every thread, and guarded by Qt).
            _database = QtConcurrent::run([] { static_cast<void>(QFontDatabase::families()); });
            return;
        }
        if (!_database.isFinished())
            return;
        QPainter painter(&_canvas);
        if (_next < styles) {
            // Font engines and glyphs are kept per thread: these are the window's.
            painter.setFont(ui::font(sizes[_next / int(std::size(weights))], weights[_next % int(std::size(weights))]));
            painter.drawText(QPointF(0, 36),
                QStringLiteral(
                    "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 éèêëàâçôûùîï'’.,:;-/()+%"));
            ++_next;
            return;
        }
        if (_next == styles) {
            // The emoji of the dashboard's greeting, in its style: the application's fonts have none, so its first
            // text looks for a fallback and loads the colour emoji font (11 MB here), which the window's thread did
            // in the dashboard's first build after the sign-in, in the middle of its longest pause.
            painter.setFont(ui::font(14, QFont::Normal));
            painter.drawText(QPointF(0, 36), QStringLiteral("Bonjour \U0001F44B"));
            ++_next;
            return;
        }
        for (const char *icon : {"dashboard", "local_shipping", "call_split", "shopping_cart", "swap_vertical_circle",
                 "refresh", "add", "search", "inventory_2", "groups", "account_circle", "logout", "arrow_downward",
                 "arrow_upward", "receipt_long"})
            ui::drawIcon(painter, QRectF(0, 0, 24, 24), QString::fromLatin1(icon), ui::color::ink);
        _timer.stop();
        // Last, once the window's first frames and its text set-up are past: libcurl loaded then held the window
        // 10-20 ms as the shell came, each first call the window made waiting for the loader meanwhile.
        UserNotifier::prepareRequests();
    }

    QTimer _timer;
    QFuture<void> _database;
    QImage _canvas;
    int _next = 0;
};

} // namespace

SplashScreen::SplashScreen(std::chrono::milliseconds delay, QWidget *parent)
    : QWidget(parent)
    , _delay(delay)
    , _animationController(new QVariantAnimation(this))
    , _curve(QEasingCurve::BezierSpline)
{
    setObjectName(QStringLiteral("splashScreen"));
    ui::fillBackground(this, ui::color::white);
    // The standard ease-in-out: a cubic from (0, 0) to (1, 1) through (0.42, 0) and (0.58, 1).
    _curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *topBar = new QWidget(this);
    topBar->setObjectName(QStringLiteral("splashTopBar"));
    topBar->setFixedHeight(56);
    column->addWidget(topBar);
    column->addStretch(1);
    _logo = new Logo(&_scale, this);
    column->addWidget(_logo, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    column->addStretch(1);

    // Forwards and backwards without end: one loop of 0 to 1 and back, the way back folded in
    // setControllerValue, so that a full pulse takes twice the controller's period.
    _animationController->setStartValue(0.0);
    _animationController->setEndValue(1.0);
    _animationController->setDuration(int(2 * pulseDuration.count()));
    _animationController->setLoopCount(-1);
    connect(_animationController, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setControllerValue(value.toReal()); });
}

void SplashScreen::setControllerValue(qreal value)
{
    const qreal forth = value <= 0.5 ? value * 2 : 2 - value * 2;
    _scale = 0.9 + 0.2 * _curve.valueForProgress(forth);
    _logo->update();
}

void SplashScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (_started)
        return;
    _started = true;
    _animationController->start();
    new FirstScreensWarmUp(this);
    speed::startWorkers(); // the first load's long list finds its readers waiting
    QTimer::singleShot(_delay, this, [this] { _loadUserInfo(); });
}

QCoro::Task<> SplashScreen::_loadUserInfo()
{
    try {
        QPointer self(this);
        const bool signedIn = co_await UserNotifier::hasStoredSignIn(); // never throws
        if (!self || !isVisible())
            co_return;
        if (auto *stack = ui::NavigationStack::of(this)) {
            if (!signedIn)
                stack->replaceAll(routes::loginPage());
            else
                stack->replaceAll(routes::masterApp());
        }
    } catch (...) {
        qWarning("the start-up check stopped on a fault");
    }
}
