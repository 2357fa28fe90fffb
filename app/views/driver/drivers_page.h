#pragma once
// The drivers directory: the searchable list of the company's truck drivers with their active mark, and the
// new-driver form: the sheet that the driver pickers open from their "Ajouter" (and close once it saved) and
// that the directory keeps open for the next driver.

#include "app/views/constants/widgets/directory_row.h"
#include <QCoroTask>
#include <QWidget>

class QListView;
class TextFormField;

namespace ui {
class AsyncValueView;
class Button;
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

class AddDriverSheet : public QWidget
{
    Q_OBJECT

public:
    /** What a successful save does: the pickers' sheet closes, the directory's stays open, emptied. */
    enum class AfterSave { Close, StayOpen };

    explicit AddDriverSheet(AfterSave afterSave, QWidget *parent = nullptr);

    bool isSaving() const { return _isSaving; }

private:
    void setSaving(bool saving);
    /** Validates the name, sends it trimmed, and reports the answer; presses while it runs are ignored. */
    QCoro::Task<> _submit();

    AfterSave _afterSave;
    TextFormField *_name;
    ui::Button *_button;
    bool _isSaving = false;
};

/** Opens the new-driver sheet over the origin's window, without waiting for it; it gives nothing back. */
void openAddDriverSheet(QWidget *origin, AddDriverSheet::AfterSave afterSave);
