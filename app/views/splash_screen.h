#pragma once
// The first page of the application: the Tramelo logo pulsing on a white page for four seconds, after which
// the stored sign-in decides what comes next: the main navigation when a token is stored, the sign-in screen
// when none is.

#include <QCoroTask>
#include <QEasingCurve>
#include <QWidget>

#include <chrono>

class QVariantAnimation;

class SplashScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultDelay {4000};
    /** One way of the pulse: 0.9 to 1.1, or back. */
    static constexpr std::chrono::milliseconds pulseDuration {2000};

    /** The delay runs from the first time the screen is shown; tests shorten it. */
    explicit SplashScreen(std::chrono::milliseconds delay = defaultDelay, QWidget *parent = nullptr);

    /** The logo's scale now, between 0.9 and 1.1. */
    qreal logoScale() const { return _scale; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    /** Reads the stored token and makes the main navigation or the sign-in screen the only page. */
    QCoro::Task<> _loadUserInfo();
    void setControllerValue(qreal value);

    std::chrono::milliseconds _delay;
    bool _started = false;
    /** Runs 0 to 1 in 2 seconds and back in 2 more, without end. */
    QVariantAnimation *_animationController;
    QEasingCurve _curve;
    qreal _scale = 0.9;
    QWidget *_logo;
};
