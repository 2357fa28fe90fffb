#include "app/views/splash_screen.h"

#include "app/providers/user_provider.h"
#include "app/views/routes.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/theme.h"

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
