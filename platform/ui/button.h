#pragma once
// The application's push button: filled, tonal, outlined or text, with an optional icon, and a busy state that
// shows a small spinner and a busy text ("Enregistrement...") and ignores every press while a request runs.
// Disabled while it has the focus (a save that runs), it keeps the focus rather than hand it to the next button,
// which the following Enter would press.

#include <QColor>
#include <QPushButton>

namespace ui {

class Spinner;

class Button : public QPushButton
{
    Q_OBJECT

public:
    enum class Kind {
        /** A solid colour, white text: the main action of a form. */
        Filled,
        /** A light wash of the colour, text in the colour. */
        Tonal,
        /** A thin border and text in the colour. */
        Outlined,
        /** Text in the colour alone: the secondary actions of dialogs and headers. */
        Text,
    };

    explicit Button(const QString &text, Kind kind = Kind::Filled, QWidget *parent = nullptr);

    Kind kind() const { return _kind; }
    void setKind(Kind kind);
    QColor color() const { return _color; }
    void setColor(const QColor &color);
    /** An icon of the icon font before the text; none when empty. */
    QString iconName() const { return _iconName; }
    void setIconName(const QString &name);

    /** The corners' radius; 12 unless a screen sets its own (never more than half the height). */
    int cornerRadius() const { return _cornerRadius; }
    void setCornerRadius(int radius);
    QString busyText() const { return _busyText; }
    void setBusyText(const QString &text);
    bool isBusy() const { return _busy; }
    /** Busy, it shows the spinner and the busy text and ignores presses; it keeps its colours. */
    void setBusy(bool busy);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QColor foreground() const;
    void placeSpinner();

    Kind _kind;
    QColor _color;
    QString _iconName;
    QString _busyText = QStringLiteral("Enregistrement...");
    bool _busy = false;
    int _cornerRadius = 12;
    Spinner *_spinner;
};

} // namespace ui
