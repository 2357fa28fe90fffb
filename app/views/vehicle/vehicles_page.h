#pragma once
// The vehicles directory: the list of the company's trucks with their active mark, and the new-vehicle form:
// the sheet that the vehicle pickers open from their "Ajouter" (and close once it saved) and that the directory
// keeps open for the next vehicle.

#include "app/views/constants/widgets/directory_row.h"
#include <QCoroTask>
#include <QWidget>

class QListView;
class TextFormField;

namespace ui {
class AsyncValueView;
class Button;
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

class AddVehiculeSheet : public QWidget
{
    Q_OBJECT

public:
    /** What a successful save does: the pickers' sheet closes, the directory's stays open, emptied. */
    enum class AfterSave { Close, StayOpen };

    explicit AddVehiculeSheet(AfterSave afterSave, QWidget *parent = nullptr);

    bool isSaving() const { return _isSaving; }

private:
    void setSaving(bool saving);
    /** Validates the plate, sends the trimmed plate and brand, and reports the answer; presses while it runs
        are ignored. */
    QCoro::Task<> _submit();

    AfterSave _afterSave;
    TextFormField *_plate;
    TextFormField *_brand;
    ui::Button *_button;
    bool _isSaving = false;
};

/** Opens the new-vehicle sheet over the origin's window, without waiting for it; it gives nothing back. */
void openAddVehiculeSheet(QWidget *origin, AddVehiculeSheet::AfterSave afterSave);
