#pragma once
// Pull-to-refresh around a list: a pull down at the top of the list (a mouse drag, or the wheel turned on upwards
// at the top) or F5 starts the refresh, whose indicator stays until the refresh's task ends. A pull while a
// refresh runs is ignored.
//
//     auto *refresh = new ui::PullToRefresh(listView);
//     refresh->setOnRefresh([] { return state::Scope::current().get<ItemNotifier>().getAllItems(); });
//     layout->addWidget(refresh);      // in place of listView, which it now holds

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;

namespace ui {

class Spinner;

class PullToRefresh : public QWidget
{
    Q_OBJECT

public:
    /** What a refresh runs: a function (not a coroutine lambda with captures) that gives the task to wait for. */
    using Refresh = std::function<QCoro::Task<>()>;

    /** Takes the view in (it becomes the only child of this widget's layout). */
    explicit PullToRefresh(QAbstractScrollArea *view, QWidget *parent = nullptr);

    QAbstractScrollArea *view() const { return _view; }
    void setOnRefresh(Refresh refresh) { _refresh = std::move(refresh); }
    bool isRefreshing() const { return _refreshing; }
    /** The round indicator (object name "refreshIndicator"), shown while pulled or refreshing. */
    QWidget *indicator() const { return _indicator; }
    void setIndicatorColor(const QColor &color);

    /** How far, in logical pixels, a drag pulls before its release refreshes. */
    static constexpr int pullDistance = 80;
    /** How much wheel turn (in eighths of a degree, 120 a notch) beyond the top refreshes. */
    static constexpr int wheelDistance = 360;

    /** Starts a refresh as a pull would; false when one is already running or none is set. */
    bool refresh();

Q_SIGNALS:
    void refreshStarted();
    void refreshFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> run();
    bool atTop() const;
    void showPull(qreal distance);
    void placeIndicator(int top);

    QAbstractScrollArea *_view;
    QWidget *_indicator;
    Spinner *_spinner;
    Refresh _refresh;
    bool _refreshing = false;
    bool _pressedAtTop = false;
    bool _pulling = false;
    qreal _pressY = 0;
    int _wheel = 0;
};

} // namespace ui
