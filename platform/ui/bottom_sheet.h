#pragma once
// The modal bottom sheet: a white panel rising from the bottom of the window over a scrim, with rounded top
// corners and a handle bar, holding a quick form or a picker, and giving a value back to whoever opened it.
//
//     auto *form = new QuickForm;                        // calls ui::closeSheet(this, true) once saved
//     const std::optional<bool> saved = co_await ui::showModalBottomSheet<bool>(this, form);
//     if (!self) co_return;
//
// It is dismissed (none) by a press on the scrim, Escape or a drag of the handle downwards, even while its content
// saves (ui::setSheetBusy): the request goes on without the sheet. Sheets stack: a sheet opened from a sheet's content
// lies over it and closes with it. The sheet owns the content and deletes it when it closes.

#include "platform/ui/outcome.h"
#include "platform/ui/overlay.h"
#include "platform/ui/theme.h"

#include <QColor>
#include <QCoroTask>

#include <optional>

class QScrollArea;

namespace ui {

struct SheetOptions
{
    enum class Size {
        /** As high as the content, at most maxFraction of the window; taller content scrolls. */
        Content,
        /** heightFraction of the window's height. */
        Fraction,
        /** Opens at heightFraction; the handle drags it between minFraction and maxFraction. */
        Draggable,
    };

    Size size = Size::Content;
    qreal heightFraction = 0.5;
    qreal minFraction = 0.3;
    qreal maxFraction = 0.9;
    bool showHandle = true;
    /** Whether the scrim, Escape and a drag dismiss it. */
    bool dismissible = true;
    QColor background = color::white;
    int cornerRadius = radius::sheet;
    /** Wider windows centre the sheet at this width. */
    int maxWidth = 640;
    QString objectName = QStringLiteral("bottomSheet");

    static SheetOptions fraction(qreal heightFraction);
    static SheetOptions draggable(qreal initial = 0.5, qreal min = 0.3, qreal max = 0.9);
};

class BottomSheet : public Overlay
{
    Q_OBJECT

public:
    /** Opens the sheet over origin's window at once; the sheet takes ownership of the content. */
    static BottomSheet *open(QWidget *origin, QWidget *content, SheetOptions options = {});

    const SheetOptions &options() const { return _options; }
    /** The handle bar that drags the sheet (object name "sheetHandle"), or nullptr without one. */
    QWidget *handle() const { return _handle; }

    // Used by the panel while the user drags it.
    void dragStarted();
    void dragMoved(qreal dy);
    void dragEnded(qreal dy);

protected:
    void layoutPanel() override;

private:
    BottomSheet(QWidget *origin, SheetOptions options);
    int contentHeight(int width) const;

    SheetOptions _options;
    QWidget *_handle = nullptr;
    QScrollArea *_scroll = nullptr;
    qreal _fraction;
    qreal _dragOffset = 0;
    qreal _dragStartFraction = 0;
};

/** Opens the content in a bottom sheet and gives the value it was closed with, or none when dismissed. */
template<class T>
QCoro::Task<std::optional<T>> showModalBottomSheet(QWidget *origin, QWidget *content, SheetOptions options = {})
{
    const Outcome<QVariant> outcome = BottomSheet::open(origin, content, std::move(options))->outcome();
    co_return variantAs<T>(co_await outcome);
}

/** Closes the sheet that holds the widget with the value. */
template<class T> void closeSheet(QWidget *inside, T value)
{
    closeOverlay(inside, std::move(value));
}
/** Closes the sheet that holds the widget with none. */
inline void closeSheet(QWidget *inside)
{
    closeOverlay(inside);
}
/** Tells the sheet that holds the widget that its save runs (true) or ended (false); the user can still leave. */
inline void setSheetBusy(QWidget *inside, bool busy)
{
    setOverlayBusy(inside, busy);
}

} // namespace ui
