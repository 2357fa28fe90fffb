#pragma once
// The vehicles directory: the list of the company's trucks with their active mark, and the new-vehicle form:
// the sheet that the vehicle pickers open from their "Ajouter" (and close once it saved) and that the directory
// keeps open for the next vehicle.

#include "app/views/kit/quick_sheet.h"
#include "app/views/kit/widgets/directory_row.h"

#include <QWidget>

class QListView;

namespace ui {
class AsyncValueView;
} // namespace ui

/** The vehicles directory, pushed as a page: the vehicles of the list holder, without a search. */
class VehiculesPage : public QWidget
{
    Q_OBJECT

public:
    explicit VehiculesPage(QWidget *parent = nullptr);

    /** What the rows' model gives besides the plate (Qt::DisplayRole): the grey second line, and the pill's
        text ("Actif" or "Inactif"). */
    static constexpr int SubtitleRole = DirectoryEntry::SubtitleRole;
    static constexpr int StatusRole = DirectoryEntry::StatusRole;

private:
    void _openAddVehiculeSheet();

    ui::AsyncValueView *_body;
    QListView *_list;
};

/** The new-vehicle sheet: "Immatriculation", required and sent as typed (trimmed), and "Marque", optional; the
    vehicle list reloads after a success. */
class AddVehiculeSheet : public QuickAddSheet
{
    Q_OBJECT

public:
    explicit AddVehiculeSheet(AfterSave afterSave, QWidget *parent = nullptr);
};

/** Opens the new-vehicle sheet over the origin's window, without waiting for it; it gives nothing back. */
void openAddVehiculeSheet(QWidget *origin, AddVehiculeSheet::AfterSave afterSave);
