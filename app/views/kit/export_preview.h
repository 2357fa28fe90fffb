#pragma once
// The preview of an exported spreadsheet and of the export's progress, shared by the storage-sheet and the
// distribution-sheet export screens: the document's header, captions, label/value cards, the list of what the
// file holds, name chips, and the cards and button that follow the export's state. Stateless: each component
// shows what it is given and sends nothing.

#include "platform/ui/button.h"
#include "platform/ui/kit.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

/** The state of an export screen, in this order: nothing asked yet, fetching and saving, saved, failed. */
enum class ExportStatus { idle, downloading, done, error };

/** One line of an InfoCard: an icon, a label and a value, the value in its own colour when it has one. */
struct InfoRow
{
    QString label;
    QString value;
    QString icon;
    /** The value's colour, one of the theme's; ink when none. */
    std::optional<QColor> color;
};

/** The document's header: a tinted square with the icon, the title, and ".xlsx  ·  " with the subtitle. */
class DocHeader : public QFrame
{
    Q_OBJECT

public:
    DocHeader(const QString &icon, const QColor &color, const QString &title, const QString &subtitle,
        QWidget *parent = nullptr);
};

/** A small grey caption above a block, slightly spaced out. */
class SectionLabel : public QLabel
{
    Q_OBJECT

public:
    explicit SectionLabel(const QString &text, QWidget *parent = nullptr);
};

/** One row of an InfoCard, with a divider under it unless it is the last. Its value label is named "value:"
    followed by the row's label. */
class InfoRowWidget : public QWidget
{
    Q_OBJECT

public:
    InfoRowWidget(const InfoRow &row, bool isLast, QWidget *parent = nullptr);

    const InfoRow &row() const { return _row; }
    bool isLast() const { return _isLast; }
    QLabel *valueLabel() const { return _value; }

private:
    InfoRow _row;
    bool _isLast;
    QLabel *_value;
};

/** A white card of InfoRowWidget rows, in order. */
class InfoCard : public QFrame
{
    Q_OBJECT

public:
    explicit InfoCard(const QList<InfoRow> &rows, QWidget *parent = nullptr);

    QList<InfoRowWidget *> rows() const { return _rows; }

private:
    QList<InfoRowWidget *> _rows;
};

/** What the file holds: a light teal panel of bullet lines that wrap. */
class ContentPreview : public ui::TintedPanel
{
    Q_OBJECT

public:
    explicit ContentPreview(const QStringList &lines, QWidget *parent = nullptr);
};

/** One white pill per name (a person icon and the name), wrapped over as many lines as the width needs. */
class ClientChips : public QWidget
{
    Q_OBJECT

public:
    explicit ClientChips(const QStringList &names, QWidget *parent = nullptr);

    QStringList names() const { return _names; }
    /** The chips' places at a width, in the order of the names. */
    QList<QRect> chipRects(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList _names;
};

/** The saved file: "Fichier prêt" over its name on one line, and "Ouvrir", which runs onOpen. */
class SuccessCard : public ui::TintedPanel
{
    Q_OBJECT

public:
    SuccessCard(const QString &fileName, std::function<void()> onOpen, QWidget *parent = nullptr);
};

/** The failure: an error icon and the message in red, wrapping. */
class ErrorCard : public ui::TintedPanel
{
    Q_OBJECT

public:
    explicit ErrorCard(const QString &message, QWidget *parent = nullptr);
};

/** The full-width teal button, 50 high, with its icon and label; a press runs onPressed. */
class ExportButton : public ui::Button
{
    Q_OBJECT

public:
    ExportButton(const QString &label, const QString &icon, std::function<void()> onPressed, QWidget *parent = nullptr);
};
