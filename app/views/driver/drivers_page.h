#pragma once
// The drivers directory's new-driver form: the sheet that the driver pickers open from their "Ajouter" (and
// close once it saved) and that the directory keeps open for the next driver.

#include <QCoroTask>
#include <QWidget>

class TextFormField;

namespace ui {
class Button;
}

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
