/*
 * Shows a form for a new product, checks it and sends it to the product provider, then empties it
 * for the next one. The checks and the readers must agree: priceCheck() and stockCheck() refuse
 * what readPrice() and readStock() cannot read, plus blanks where a value is required, so the save
 * can read the same texts again. The category is picked on another page, and its id is kept in
 * _categoryId beside the name shown in the field. _isSaving links the two coroutines: while it
 * holds, neither a second save nor a category choice starts.
 */
#include "app/views/store/add_product_page.h"

#include "app/providers/store/product_provider.h"
#include "app/views/kit/kit.h"
#include "app/views/store/product_categories_page.h"
#include "platform/ui/button.h"
#include "platform/ui/icon.h"
#include "platform/ui/navigation_stack.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

/** Empty once trimmed: a name of blanks only is no name. */
TextFormField::Validator requiredText(const QString &message)
{
    // The message is copied into the check, which lives on in the field after this function
    // returns.
    return [message](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return message;
        return std::nullopt;
    };
}

/** A price as the user types it ("12,5", "5 000"); empty reads as 0 unless the field is required. */
std::optional<double> readPrice(const QString &text)
{
    // Blank is a price of 0 here, so purchase and sale price may be left empty and are sent as 0.
    if (text.trimmed().isEmpty())
        return 0.0;
    const std::optional<double> amount = readAmount(text);
    if (!amount || *amount < 0)
        return std::nullopt;
    return amount;
}

/** A stock: a whole number, 0 or more, grouping blanks allowed. */
std::optional<qint64> readStock(const QString &text)
{
    const std::optional<double> amount = readAmount(text);
    // A fraction differs from its floor, so 2.5 is refused and 12 passes. The upper bound lies
    // within the whole numbers a double holds exactly and well inside qint64, so the cast below
    // loses nothing.
    if (!amount || *amount < 0 || *amount != std::floor(*amount) || *amount > 1e15)
        return std::nullopt;
    return qint64(*amount);
}

// With a message the field is required, and blanks give that message; without one, blanks go on to
// readPrice() and pass as 0. The transport price uses the first way, purchase and sale price the
// second.
TextFormField::Validator priceCheck(std::optional<QString> requiredMessage)
{
    return [requiredMessage](const QString &text) -> std::optional<QString> {
        if (requiredMessage && text.trimmed().isEmpty())
            return requiredMessage;
        if (!readPrice(text))
            return u"Saisissez un prix valide, par exemple 1500 ou 12,5."_s;
        return std::nullopt;
    };
}

std::optional<QString> stockCheck(const QString &text)
{
    // Tested before the number so that an empty field gets its own message.
    if (text.trimmed().isEmpty())
        return u"La quantité en stock est requise."_s;
    if (!readStock(text))
        return u"Saisissez un nombre entier, 0 ou plus."_s;
    return std::nullopt;
}

/** Runs the action on a press of the read-only field, or on Space while it has the focus. */
class PressFilter : public QObject
{
public:
    PressFilter(QObject *parent, std::function<void()> onPress) : QObject(parent), _onPress(std::move(onPress)) { }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The cast is reached for key presses alone, as && stops before it for other event types.
        const bool pressed = (event->type() == QEvent::MouseButtonRelease)
            || (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space);
        if (pressed)
            _onPress();
        // Space is consumed here; the mouse release goes on to the field.
        return pressed && event->type() == QEvent::KeyPress;
    }

private:
    std::function<void()> _onPress;
};

// The field is made without a parent; adding it to the form's layout gives it one.
TextFormField *numberField(const QString &label, const QString &objectName, TextFormField::Validator check)
{
    auto *field = new TextFormField(fieldDecoration(label));
    field->lineEdit()->setObjectName(objectName);
    field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setValidator(std::move(check));
    return field;
}

} // namespace

AddProductPage::AddProductPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"addProductPage"_s);
    ui::fillBackground(this, ui::color::white);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildAppBar());

    auto *content = new QWidget;
    ui::fillBackground(content, ui::color::white);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(12);
    // The fields have a widget of their own so that setSaving() can disable them in one call while
    // the save button, outside it, shows its busy text.
    _form = new QWidget(content);
    auto *fields = new QVBoxLayout(_form);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(12);
    buildFields(fields);
    buildCategoryField(fields);
    column->addWidget(_form);

    _save = new ui::Button(u"Enregistrer"_s, ui::Button::Kind::Filled, content);
    _save->setObjectName(u"saveProductButton"_s);
    _save->setIconName(u"check"_s);
    _save->setColor(ui::color::brandGreen);
    _save->setBusyText(u"Enregistrement..."_s);
    _save->setFixedHeight(48);
    ui::markPrimary(_save);
    connect(_save, &QPushButton::clicked, this, [this] { addProductInDataBase(); });
    column->addSpacing(8);
    column->addWidget(_save);
    column->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
}

QWidget *AddProductPage::buildAppBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 8, 12, 8);
    auto *back = new BackButtonWidget(bar);
    row->addWidget(back);
    auto *title = ui::text(u"Ajouter un produit"_s, ui::textStyle::sectionTitle, ui::Tone::Ink, bar);
    title->setObjectName(u"pageTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    row->addWidget(title, 1);
    // As wide as the back arrow, so that the title stands in the middle.
    row->addSpacing(back->sizeHint().width());
    return bar;
}

void AddProductPage::buildFields(QVBoxLayout *column)
{
    _name = new TextFormField(fieldDecoration(u"Nom du produit"_s));
    _name->lineEdit()->setObjectName(u"productNameField"_s);
    _name->setValidator(requiredText(u"Le nom du pruit est requis."_s));
    column->addWidget(_name);

    _description = new TextAreaField(fieldDecoration(u"Description"_s), 3);
    _description->textEdit()->setObjectName(u"productDescriptionField"_s);
    column->addWidget(_description);

    _transportPrice = numberField(
        u"Prix de transport"_s, u"transportPriceField"_s, priceCheck(u"Le prix de transport est requis."_s));
    column->addWidget(_transportPrice);
    _purchasePrice = numberField(u"Prix d'achat"_s, u"purchasePriceField"_s, priceCheck(std::nullopt));
    column->addWidget(_purchasePrice);
    _salePrice = numberField(u"Prix de vente"_s, u"salePriceField"_s, priceCheck(std::nullopt));
    column->addWidget(_salePrice);
    _qtyStock = numberField(u"Quantité en stock"_s, u"qtyStockField"_s, stockCheck);
    column->addWidget(_qtyStock);
}

void AddProductPage::buildCategoryField(QVBoxLayout *column)
{
    _category = new TextFormField(fieldDecoration(u"Catégorie"_s));
    QLineEdit *edit = _category->lineEdit();
    edit->setObjectName(u"categoryField"_s);
    edit->setReadOnly(true);
    edit->setCursor(Qt::PointingHandCursor);
    edit->addAction(ui::icon(u"sell"_s, ui::color::grey, 20), QLineEdit::TrailingPosition);
    // The filter is a child of the line edit, so both go together.
    edit->installEventFilter(new PressFilter(edit, [this] { _selectCategory(); }));
    // The category is chosen, never typed: the field tells whether one is.
    _category->setValidator([this](const QString &) -> std::optional<QString> {
        // 0 stands for no choice, and reset() puts it back. The text is not looked at, as it
        // merely shows the chosen name.
        if (_categoryId == 0)
            return u"Sélectionnez une catégorie"_s;
        return std::nullopt;
    });
    column->addWidget(_category);
}

QCoro::Task<> AddProductPage::_selectCategory()
{
    try {
        QPointer self(this);
        ui::NavigationStack *stack = ui::NavigationStack::of(this);
        // A choice made during a save would be lost to reset() afterwards, so none is started; the
        // same flag is tested again after the wait.
        if (!stack || _isSaving)
            co_return;
        const std::optional<ProductCategory> chosen
            = co_await stack->pushFor<ProductCategory>(new ProductCategoriesPage(ProductCategoriesPage::pickerTitle()));
        // A category without an id cannot be sent: the choice made before stays.
        if (!self || !chosen || !chosen->id || _isSaving)
            co_return;
        _categoryId = *chosen->id;
        _category->setText(chosen->name.value_or(u"—"_s));
        // Checked again at once, since a refusal from an earlier save no longer holds.
        _category->validate();
    } catch (...) {
        qWarning("the category choice stopped on a fault");
    }
}

QCoro::Task<> AddProductPage::addProductInDataBase()
{
    if (_isSaving)
        co_return;
    try {
        bool valid = true;
        // validate() stands before the && so that it runs for each field even after one has
        // failed; the other way round, the first refusal would leave the later fields unchecked.
        for (TextFormField *field : {_name, _transportPrice, _purchasePrice, _salePrice, _qtyStock, _category})
            valid = field->validate() && valid;
        if (!valid)
            co_return;
        QPointer self(this);
        // Asked for before the wait: once the page is gone, window() cannot be called on it.
        QPointer<QWidget> shownOn(window());
        // The checks have passed by now, so the value_or(0) fallbacks below do not turn an
        // unreadable text into 0: it would have ended the save above.
        setSaving(true);
        // The holder reloads the products once the server accepted it, whatever becomes of the page.
        const ApiResponse<Product> response = co_await productProvider().creatProduct(_categoryId,
            _name->text().trimmed(), _description->text().trimmed(), readStock(_qtyStock->text()).value_or(0),
            readPrice(_transportPrice->text()).value_or(0), readPrice(_purchasePrice->text()).value_or(0),
            readPrice(_salePrice->text()).value_or(0));
        if (!self) {
            // Left meanwhile: a refusal is shown on the window, so that nobody takes it for a save.
            if (response.errorMessage && shownOn)
                showSnackBar(shownOn, simpleSnackBarMethod(*response.errorMessage, BarKind::Failure));
            co_return;
        }
        setSaving(false);
        // A refusal keeps the texts, so the user can correct them and send again; the reset
        // follows success alone.
        if (response.errorMessage) {
            showSnackBar(this, simpleSnackBarMethod(*response.errorMessage, BarKind::Failure));
            co_return;
        }
        showSnackBar(
            this, simpleSnackBarMethod(response.successMessage.value_or(u"Produit enregistré"_s), BarKind::Success));
        reset();
    } catch (...) {
        qWarning("the product save stopped on a fault");
    }
}

void AddProductPage::setSaving(bool saving)
{
    _isSaving = saving;
    _save->setBusy(saving);
    // What is typed while the request runs would be lost to the reset after it: the fields wait for the answer.
    _form->setEnabled(!saving);
}

void AddProductPage::reset()
{
    for (TextFormField *field : {_name, _transportPrice, _purchasePrice, _salePrice, _qtyStock, _category})
        field->setText(QString());
    _description->setText(QString());
    // Cleared along with the name in the field: a leftover id would let the category check pass
    // while the field looks empty.
    _categoryId = 0;
}
