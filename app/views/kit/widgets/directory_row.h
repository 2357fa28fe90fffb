#pragma once
// The row of the drivers and vehicles directories, painted by their delegates.

#include "platform/ui/list_view.h"

#include <QAbstractListModel>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QHBoxLayout;
class QPainter;
class QWidget;

/** A directory row in rect: the light-green circle with the icon, the bold title over the grey second line,
    and the "Actif" or "Inactif" pill at the end. */
void paintDirectoryRow(QPainter &painter, const QRect &rect, const QString &iconName, const QString &title,
    const QString &subtitle, bool active);

/** What a directory row shows of its record, and the model roles that carry it beside Qt::DisplayRole. */
struct DirectoryEntry
{
    static constexpr int SubtitleRole = Qt::UserRole + 1;
    static constexpr int StatusRole = Qt::UserRole + 2;

    QString title;
    QString subtitle;
    bool active = false;

    /** The non-empty parts joined by " · ". */
    static QString joined(std::initializer_list<std::optional<QString>> parts);
};

/** The records of a directory in the order given: the title, the grey second line, and "Actif" or "Inactif". */
template<typename R> class DirectoryListModel : public QAbstractListModel
{
public:
    using Describe = std::function<DirectoryEntry(const R &)>;

    DirectoryListModel(Describe describe, QObject *parent) : QAbstractListModel(parent), _describe(std::move(describe))
    { }

    void setRecords(QList<R> records)
    {
        beginResetModel();
        _records = std::move(records);
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(_records.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const DirectoryEntry entry = _describe(_records[index.row()]);
        switch (role) {
        case Qt::DisplayRole:
            return entry.title;
        case DirectoryEntry::SubtitleRole:
            return entry.subtitle;
        case DirectoryEntry::StatusRole:
            return entry.active ? QStringLiteral("Actif") : QStringLiteral("Inactif");
        default:
            return {};
        }
    }

private:
    Describe _describe;
    QList<R> _records;
};

/** The painting delegate of a directory row, with its icon. */
class DirectoryTile : public ui::ItemDelegate
{
public:
    DirectoryTile(QString iconName, QObject *parent);

protected:
    void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QString _iconName;
};

/** The bar of a drivers or vehicles page: the back button, the title, and "Ajouter" (named addName), which
    calls onAdd. */
QHBoxLayout *directoryTitleBar(
    QWidget *page, const QString &title, const QString &addName, std::function<void()> onAdd);
