#pragma once
// The drivers directory: the searchable list of the company's truck drivers with their active mark, and the
// new-driver form: the sheet that the driver pickers open from their "Ajouter" (and close once it saved) and
// that the directory keeps open for the next driver.

#include "app/views/kit/quick_sheet.h"
#include "app/views/kit/widgets/directory_row.h"

#include <QWidget>

class QListView;

namespace ui {
class AsyncValueView;
class SearchField;
} // namespace ui

/** The drivers directory, pushed as a page: the drivers of the list holder, searched by name or phone. */
class DriversPage : public QWidget
{
    Q_OBJECT

public:
    explicit DriversPage(QWidget *parent = nullptr);

    /** What the rows' model gives besides the name (Qt::DisplayRole): the grey second line, and the pill's
        text ("Actif" or "Inactif"). */
    static constexpr int SubtitleRole = DirectoryEntry::SubtitleRole;
    static constexpr int StatusRole = DirectoryEntry::StatusRole;

private:
    void _openAddDriverSheet();
    /** Shows the list holder's value through the search. */
    void build();

    ui::SearchField *_searchController;
    QString _query;
    ui::AsyncValueView *_body;
    QListView *_list;
};

/** The new-driver sheet: "Nom complet", required, sent trimmed; the driver list reloads after a success. */
class AddDriverSheet : public QuickAddSheet
{
    Q_OBJECT

public:
    explicit AddDriverSheet(AfterSave afterSave, QWidget *parent = nullptr);
};

/** Opens the new-driver sheet over the origin's window, without waiting for it; it gives nothing back. */
void openAddDriverSheet(QWidget *origin, AddDriverSheet::AfterSave afterSave);
