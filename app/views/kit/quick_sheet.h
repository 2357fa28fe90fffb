#pragma once
// The quick-entry sheets (a driver, a vehicle, a customer, an article): their frame (a column with 20 pixels of
// margin under the sheet's handle, the bold title, and the full-width brand-green "Enregistrer" button that shows
// a spinner and "Enregistrement..." while it saves), and the one quick-add sheet that takes its fields and its
// save and serves every directory.
//
//     auto *sheet = new QuickAddSheet(u"addDriverSheet"_s, u"Nouveau chauffeur"_s,
//         {QuickField(u"driverNameField"_s, u"Nom complet"_s, required(u"Le nom est requis"_s))},
//         QuickAddSheet::saving<Driver>(saveDriver), QuickAddSheet::AfterSave::Close, u"Chauffeur enregistré"_s);
//     const bool saved = co_await showQuickAddSheet(this, sheet);
//     if (!self) co_return;

#include "app/models/api_response.h"
#include "app/views/kit/field_decoration.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace ui {
class Button;
}

/** Lays the sheet out as a column that starts with the title and a gap of 20; the fields and the button follow. */
QVBoxLayout *quickSheetColumn(QWidget *sheet, const QString &title);

/** The save button, 48 high, corners of radius 12, a white check before "Enregistrer"; Enter in the sheet presses
    it. */
ui::Button *quickSheetButton(QWidget *sheet, const QString &text = QStringLiteral("Enregistrer"));

/** A validator that asks for a text that is not empty once trimmed, with this message. */
TextFormField::Validator required(const QString &message);

/** One field of a quick-add sheet. */
struct QuickField
{
    /** What an on-screen keyboard is asked for; the text itself is never converted. */
    enum class Keyboard { Text, Capitals, Number, Phone };

    QuickField(QString objectName, QString label, TextFormField::Validator validate = {},
        Keyboard keyboard = Keyboard::Text, QString placeholder = {})
        : objectName(std::move(objectName))
        , label(std::move(label))
        , placeholder(std::move(placeholder))
        , validate(std::move(validate))
        , keyboard(keyboard)
    { }

    /** The name of the field's line edit, by which tests and screens find it. */
    QString objectName;
    QString label;
    QString placeholder;
    /** Runs when the button is pressed; none: the field is optional. */
    TextFormField::Validator validate;
    Keyboard keyboard = Keyboard::Text;
};

/** The texts a page keeps for its quick-add sheet between openings, one per field: a sheet given it starts from
    them and writes every change back. */
using QuickDraft = std::shared_ptr<QStringList>;

/** What a save answered, as the sheet shows it. */
struct QuickSaveAnswer
{
    std::optional<QString> errorMessage;
    std::optional<QString> successMessage;
};

/** Awaits a write and keeps what the sheet shows of its answer. */
template<class T> QCoro::Task<QuickSaveAnswer> quickSaveAnswer(QCoro::Task<ApiResponse<T>> write)
{
    const ApiResponse<T> response = co_await std::move(write);
    co_return QuickSaveAnswer {response.errorMessage, response.successMessage};
}

/**
 * The quick-add sheet: the title, the fields in order (14 apart), and the save button. A press on the button (or
 * Enter) validates every field, then hands the trimmed texts, in the fields' order, to the save, whose write goes
 * on even when the sheet is dismissed meanwhile; presses while it runs are ignored.
 *
 * A refusal keeps the sheet open with what was typed and shows the failure in red on black. A success shows the
 * server's message (or the fallback text) in green on black and empties the fields; then the sheet closes with
 * true (AfterSave::Close) or stays open for the next record (AfterSave::StayOpen). Dismissed while the save runs,
 * the sheet shows only a refusal, on the window, so that nobody takes it for a save.
 */
class QuickAddSheet : public QWidget
{
    Q_OBJECT

public:
    /** What a successful save does: the pickers' sheets close, the directories' stay open, emptied. */
    enum class AfterSave { Close, StayOpen };
    /** The write, given the trimmed texts of the fields. */
    using Save = std::function<QCoro::Task<QuickSaveAnswer>(QStringList texts)>;

    QuickAddSheet(const QString &objectName, const QString &title, const QList<QuickField> &fields, Save save,
        AfterSave afterSave, const QString &successFallback, const QString &buttonText = QStringLiteral("Enregistrer"),
        QWidget *parent = nullptr);

    /** A save from a write that gives an ApiResponse (a notifier's operation, or a client call and its reloads). */
    template<class T> static Save saving(std::function<QCoro::Task<ApiResponse<T>>(QStringList texts)> write)
    {
        return [write = std::move(write)](QStringList texts) {
            return quickSaveAnswer<T>(write(std::move(texts)));
        };
    }

    /** Fills the fields from the page's kept texts and keeps every change there. A successful save empties them,
        even when the sheet was closed while it ran, so that reopening offers no record saved already; texts
        typed again meanwhile in a reopened sheet are left alone. */
    void keepDraft(QuickDraft draft);

    bool isSaving() const { return _isSaving; }
    AfterSave afterSave() const { return _afterSave; }
    QList<TextFormField *> fields() const { return _fields; }
    /** The fields' texts, trimmed, in order. */
    QStringList texts() const;
    ui::Button *saveButton() const { return _button; }

private:
    void setSaving(bool saving);
    /** Validates, saves, and shows the answer. */
    QCoro::Task<> _submit();

    Save _save;
    AfterSave _afterSave;
    QString _successFallback;
    QuickDraft _draft;
    QList<TextFormField *> _fields;
    ui::Button *_button;
    bool _isSaving = false;
};

/** Opens the sheet as a modal bottom sheet over the origin's window; true when it closed after a save. */
QCoro::Task<bool> showQuickAddSheet(QWidget *origin, QuickAddSheet *sheet);
/** Opens the sheet without waiting for it. */
void openQuickAddSheet(QWidget *origin, QuickAddSheet *sheet);
