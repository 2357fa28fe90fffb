// The personnel and expense screens through their widgets against the fake back end: a new employee added and
// found by the search, its record edited, a salary paid to it through the employee picker that then shows in its
// history, an unloading fee with its null reference, and the refusals that send nothing.

#include "app/providers/employee_provider.h"
#include "app/providers/transaction_provider.h"
#include "app/views/employee/add_transaction_page.h"
#include "app/views/employee/employee_details_page.h"
#include "app/views/employee/employee_figures.h"
#include "app/views/employee/employees_page.h"
#include "app/views/kit/quick_sheet.h"
#include "app/views/kit/value_texts.h"
#include "app/views/kit/widgets/picker_field.h"
#include "platform/ui/async_value_view.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/theme.h"
#include "support/screenshot.h"
#include "views/screen_testing.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace screentesting;

namespace {

/** The loaded personnel of the fake back end: Fatou Sarr and Cheikh Diop. */
bool personnelLoaded()
{
    // Data has to be there before value() is read. Two or more counts as loaded, so the check
    // still holds once a test has added a third employee.
    const EmployeeNotifier::State &state = employeeProvider().state();
    return state.hasData() && state.value().size() >= 2;
}

/** The demo user signed in (company 1, whose personnel the fake back end holds), in a shown window. */
struct Screens
{
    // The members declared at the bottom of the struct are already built when this body runs, so
    // the back end and the window exist before the first page and the first load.
    Screens()
    {
        // A blank page lies at the bottom of the stack, so the page a test pushes is opened above
        // another one, and going back from it has somewhere to land.
        window.stack->pushPage(new QWidget);
        // Both holders loaded first, so that a test counts only the requests its steps send.
        transactionProvider();
        employeeProvider();
        // qWaitFor runs the event loop for up to five seconds. A QVERIFY here would leave the
        // constructor but not the test function, so a timeout is reported as a warning instead.
        if (!QTest::qWaitFor([] { return transactionProvider().state().hasData() && personnelLoaded(); }))
            qWarning("the holders did not load");
    }

    /** The requests received since `from`, as "METHOD path". */
    QStringList pathsSince(qsizetype from) const
    {
        // `from` is an index taken from sent() before a step. With 7 requests received by then,
        // the result starts at the eighth, so loads made earlier do not disturb the comparison.
        QStringList paths;
        const QList<FakeRequest> requests = backend.backend.requests();
        for (qsizetype i = from; i < requests.size(); ++i)
            paths << QString::fromLatin1(requests[i].method) + u' ' + requests[i].path;
        return paths;
    }
    // The count is also the index of the next request: read just before a press, it lets bodyOf()
    // fetch the first request that the press sends.
    qsizetype sent() const { return backend.backend.requests().size(); }
    // The request must already have been received, since at() needs an index inside the list. The
    // tests wait for the message bar before they ask for a body.
    QString bodyOf(qsizetype index) const { return QString::fromUtf8(backend.backend.requests().at(index).body); }
    // The lookup starts at the window rather than at a page, so it reaches the fields of a sheet
    // laid over the page as well as those of the page itself.
    QLineEdit *edit(const QString &name) const { return uitesting::findOrFail<QLineEdit>(window.window.get(), name); }
    // Replaces the content of a field rather than adding to it. An empty text leaves the field
    // empty, which the test rows with empty amounts rely on.
    void type(const QString &name, const QString &text) const
    {
        QLineEdit *field = edit(name);
        // Needed for the prefilled fields of the edit sheet, where the typed phone would otherwise
        // be joined to the old one.
        field->clear();
        // QTest types ASCII only; other letters go in as a paste does.
        bool ascii = true;
        // One letter outside ASCII sends the whole text through insert(): the è of "Thiès" is
        // 0xE8, above the 0x7F limit, while "Chauffeur" is typed key by key.
        for (const QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(field, text);
        else
            field->insert(text);
    }
    QListView *list(const QString &name) const { return uitesting::findOrFail<QListView>(window.window.get(), name); }
    /** The names the list shows, in order. */
    QStringList shownNames(const QString &listName) const
    {
        // The names are read from the model of the view, not from what is painted, so rows below
        // the visible part count too and rows filtered out by the search do not.
        QStringList names;
        QAbstractItemModel *model = list(listName)->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        return names;
    }
    void clickRow(const QString &listName, int row) const
    {
        QListView *view = list(listName);
        // The rectangle is in viewport coordinates, which is why the click goes to the viewport
        // and not to the view. The row has to be scrolled into sight, or its centre lies outside.
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }
    QString label(const QString &name) const
    {
        return uitesting::findOrFail<QLabel>(window.window.get(), name)->text();
    }

    // Declared before the window, so it is built first and destroyed last: the pages in the window
    // still have their back end while they are torn down.
    Backend backend;
    Window window {{480, 900}};
};

QRegularExpression localDateTime()
{
    // Accepts "2024-06-15 09:30:00.123" and the same with six decimals. A "T" between date and
    // time, a missing fraction or a zone suffix such as "Z" fails.
    return QRegularExpression(u"^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}(\\d{3})?$"_s);
}

} // namespace

// Each test builds its own Screens, pushes a page, notes sent() and then presses. It waits for the
// message bar first and reads the bodies and paths from the noted index afterwards, because the
// requests run through the event loop and are not there right after the press.
class TestPersonnelScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test. The shorter bar time matters because the QTRY macros give
    // up after five seconds by default, and a bar waiting behind a four-second one would leave
    // them almost no margin.
    void initTestCase()
    {
        useTestFolders();
        ui::applyTheme(*qApp);
        // A bar queued behind another shows after a second rather than the 4 s a user reads it for.
        ui::MessageBar::setDisplayTime(std::chrono::seconds(1));
    }
    // Runs before every test and every data row, so the warning check is armed before Screens is
    // built and covers its own load warning.
    void init() { uitesting::failOnAnyWarning(); }
    // By now the test function has returned and its Screens is destroyed, so a window still open
    // here was left behind by the test that just ran.
    void cleanup() { QVERIFY(uitesting::noWindowLeft()); }

    void aNewEmployeeIsFoundByTheSearchAndEdited()
    {
        Screens s;
        auto *page = new EmployeesPage(u"Personnel"_s);
        s.window.stack->pushPage(page);
        QTRY_VERIFY(personnelLoaded());
        // Stays attached through the added row, the searches and the reloads, and so checks the
        // signals of the model at each change. Being declared after `s`, it is destroyed before
        // the model's window.
        QAbstractItemModelTester tester(s.list(u"employeeList"_s)->model());
        QCOMPARE(s.shownNames(u"employeeList"_s), (QStringList {u"Fatou Sarr"_s, u"Cheikh Diop"_s}));
        QVERIFY(!saveScreenshot(*s.window.window, u"views_personnel_list"_s).isEmpty());

        QTest::mouseClick(uitesting::findOrFail<QAbstractButton>(page, u"addEmployeeButton"_s), Qt::LeftButton);
        auto *sheet = uitesting::findOrFail<QuickAddSheet>(s.window.window.get(), u"addEmployeeSheet"_s);
        QVERIFY(sheet);
        // The blanks around the name are there to be trimmed: the body compared below carries "Awa
        // Ndiaye" without them.
        s.type(u"employeeNameField"_s, u"  Awa Ndiaye "_s);
        s.type(u"employeePhoneField"_s, u"+221 77 000 00 09"_s);
        s.type(u"employeeAddressField"_s, u"Thiès"_s);
        s.type(u"employeePositionField"_s, u"Chauffeur"_s);
        // A blank between the thousands is accepted; "150 000" goes out as the string "150000.0".
        s.type(u"employeeSalaryField"_s, u"150 000"_s);
        const qsizetype before = s.sent();
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        // The bar appears once the save has been answered, so the POST is certainly in the request
        // list when its body is read next.
        QTRY_COMPARE_BAR(s.window.bar(), successBar(u"Employé ajouté avec succès."_s));
        // The comparison is on the raw text, so it fixes the order of the keys and the salary
        // being a string as well as the values.
        QCOMPARE(s.bodyOf(before),
            uR"({"name":"Awa Ndiaye","phone":"+221 77 000 00 09","address":"Thiès","position":"Chauffeur","salary_rate":"150000.0"})"_s);
        QTRY_VERIFY(!s.window.find<QWidget>(u"addEmployeeSheet"_s));
        // The two kinds of path must not be mixed up: the 1 of the GET is the company whose
        // personnel is loaded, whereas the PUT further down carries the id of an employee.
        QTRY_COMPARE(s.pathsSince(before), (QStringList {u"POST /api/employees"_s, u"GET /api/employees/1"_s}));
        // The size alone is retried, since the third row appears when the reload has been read,
        // not when its request was received.
        QTRY_COMPARE(s.shownNames(u"employeeList"_s).size(), 3);

        // The search reads the name or the phone, lower-cased and untrimmed.
        s.type(u"employeeSearchField"_s, u"AWA"_s);
        // Compared without a retry: the filter has to be applied during the typing itself, with no
        // delay after the last key.
        QCOMPARE(s.shownNames(u"employeeList"_s), QStringList {u"Awa Ndiaye"_s});
        // Matches by phone. The new employee ends in "00 09", so that row drops out and the one
        // whose number contains "00 02" remains.
        s.type(u"employeeSearchField"_s, u"00 02"_s);
        QCOMPARE(s.shownNames(u"employeeList"_s), QStringList {u"Cheikh Diop"_s});
        // The leading blank is part of what is searched. "Awa Ndiaye" starts with the letters,
        // with no blank before them, so nothing matches.
        s.type(u"employeeSearchField"_s, u" awa"_s);
        QCOMPARE(s.shownNames(u"employeeList"_s), QStringList());
        // The text quotes the search with its blank, which shows the user why a name that exists
        // was not found.
        QCOMPARE(s.label(u"emptyText"_s), uR"(Aucun résultat pour " awa")"_s);
        // Brings the list back to one row, so that row 0 in the click below is the new employee.
        s.type(u"employeeSearchField"_s, u"awa"_s);
        QCOMPARE(s.shownNames(u"employeeList"_s), QStringList {u"Awa Ndiaye"_s});

        // Its record, then the edit sheet: the exact body, the list reloaded, the record refreshed.
        s.clickRow(u"employeeList"_s, 0);
        // The cast gives null while another page is on top, so this wait also establishes the type
        // that the static_cast on the next line takes for granted.
        QTRY_VERIFY(qobject_cast<EmployeeDetailsPage *>(s.window.stack->top()));
        auto *details = static_cast<EmployeeDetailsPage *>(s.window.stack->top());
        QTRY_COMPARE(s.label(u"employeeName"_s), u"Awa Ndiaye"_s);
        // The rate was sent as "150000.0" and is shown as a whole amount, without decimals or
        // grouping.
        QCOMPARE(s.label(u"salaryRate"_s), u"150000 FCFA"_s);
        QVERIFY(!saveScreenshot(*s.window.window, u"views_employee_record"_s).isEmpty());
        QTest::mouseClick(uitesting::findOrFail<QAbstractButton>(details, u"editEmployeeButton"_s), Qt::LeftButton);
        auto *edit = uitesting::findOrFail<QuickAddSheet>(s.window.window.get(), u"editEmployeeSheet"_s);
        QVERIFY(edit);
        // The sheet opens filled from the record, so a field left alone is sent back with its old
        // value.
        QCOMPARE(s.edit(u"editNameField"_s)->text(), u"Awa Ndiaye"_s);
        QCOMPARE(s.edit(u"editPositionField"_s)->text(), u"Chauffeur"_s);
        s.type(u"editPhoneField"_s, u"+221 77 000 00 10"_s);
        uitesting::settle();
        QVERIFY(!saveScreenshot(*s.window.window, u"views_employee_edit_sheet"_s).isEmpty());
        const qsizetype beforeEdit = s.sent();
        QTest::mouseClick(edit->saveButton(), Qt::LeftButton);
        QTRY_COMPARE_BAR(s.window.bar(), successBar(u"Employé mis à jour."_s));
        // Unlike the body of a new employee, the one of a change has no address key. The untouched
        // name, position and salary are sent along with the new phone.
        QCOMPARE(s.bodyOf(beforeEdit),
            uR"({"name":"Awa Ndiaye","phone":"+221 77 000 00 10","position":"Chauffeur","salary_rate":"150000.0"})"_s);
        // The new employee got id 3, after the two already there. The reload that follows is the
        // same company-wide GET as after adding.
        QTRY_COMPARE(s.pathsSince(beforeEdit), (QStringList {u"PUT /api/employees/3"_s, u"GET /api/employees/1"_s}));
        // The record page was open the whole time, so the new phone reaches it through the
        // reloaded personnel and not through a page opened anew.
        QTRY_COMPARE(s.label(u"employeePhone"_s), u"+221 77 000 00 10"_s);
    }

    void aNameOfBlanksOrAnUnreadableSalaryIsRefused()
    {
        Screens s;
        auto *page = new EmployeesPage(u"Personnel"_s);
        s.window.stack->pushPage(page);
        QTRY_VERIFY(personnelLoaded());
        // Opens the sheet by a direct call; the button that leads to it is exercised by the test
        // of a new employee.
        page->openAddSheet();
        auto *sheet = uitesting::findOrFail<QuickAddSheet>(s.window.window.get(), u"addEmployeeSheet"_s);
        QVERIFY(sheet);
        // Three blanks trim to an empty name, so they count as no name at all.
        s.type(u"employeeNameField"_s, u"   "_s);
        s.type(u"employeePhoneField"_s, u"+221 77 000 00 09"_s);
        s.type(u"employeeSalaryField"_s, u"cent mille"_s);
        const qsizetype before = s.sent();
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        // The fields are in the order they are filled in: name, phone, address, position, salary,
        // hence 0 and 4. Both errors show after one press, so the check does not stop at the first
        // bad field.
        QCOMPARE(sheet->fields().at(0)->errorText(), u"Nom requis"_s);
        QCOMPARE(sheet->fields().at(4)->errorText(), u"Montant invalide"_s);
        // The count is compared only after settling, so that a request sent with a delay would be
        // noticed too.
        uitesting::settle();
        QCOMPARE(s.sent(), before);

        // What was typed outlives the closed sheet.
        ui::closeSheet(sheet);
        // The old sheet has to be gone before the next one opens, or the lookup by name could
        // return the one being closed.
        QTRY_VERIFY(!s.window.find<QWidget>(u"addEmployeeSheet"_s));
        page->openAddSheet();
        QVERIFY(uitesting::findOrFail<QuickAddSheet>(s.window.window.get(), u"addEmployeeSheet"_s));
        QCOMPARE(s.edit(u"employeePhoneField"_s)->text(), u"+221 77 000 00 09"_s);
        // The salary returns as the text that was typed, although it could not be read as an
        // amount.
        QCOMPARE(s.edit(u"employeeSalaryField"_s)->text(), u"cent mille"_s);
    }

    // A refused save keeps the sheet open with what was typed, shows the server's text as a failure, and reloads
    // nothing: a refusal shown as a success, or a sheet emptied by it, would lose the record.
    void refusedEmployeeSavesKeepTheSheet_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::newRow("new employee (addEmployee)") << true;
        QTest::newRow("changed employee (updateEmployee)") << false;
    }
    void refusedEmployeeSavesKeepTheSheet()
    {
        QFETCH(bool, adding);
        Screens s;
        auto *page = new EmployeesPage(u"Personnel"_s);
        s.window.stack->pushPage(page);
        QTRY_VERIFY(personnelLoaded());
        // The names start out as those of the add sheet; the branch for a changed employee
        // replaces both, and the steps after it are shared.
        QString sheetName = u"addEmployeeSheet"_s;
        QString nameField = u"employeeNameField"_s;
        if (adding) {
            page->openAddSheet();
            // Scripted paths leave out the "/api" that the recorded ones begin with.
            s.backend.backend.script(FakeBackend::Method::Post, u"/employees"_s,
                FakeResponse::json({{"message", "Ce numéro existe déjà."}}, 400));
            s.type(u"employeePhoneField"_s, u"+221 77 000 00 09"_s);
        } else {
            s.window.stack->pushPage(new EmployeeDetailsPage(1));
            // The edit sheet is filled from the record, so the employee must be shown before the
            // button is pressed.
            QTRY_COMPARE(s.label(u"employeeName"_s), u"Fatou Sarr"_s);
            QTest::mouseClick(
                uitesting::findOrFail<QAbstractButton>(s.window.window.get(), u"editEmployeeButton"_s), Qt::LeftButton);
            sheetName = u"editEmployeeSheet"_s;
            nameField = u"editNameField"_s;
            s.backend.backend.script(FakeBackend::Method::Put, u"/employees/{id}"_s,
                FakeResponse::json({{"message", "Ce numéro existe déjà."}}, 400));
        }
        auto *sheet = uitesting::findOrFail<QuickAddSheet>(s.window.window.get(), sheetName);
        QVERIFY(sheet);
        s.type(nameField, u"Awa Ndiaye"_s);
        const qsizetype before = s.sent();
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        QTRY_COMPARE_BAR(s.window.bar(), failureBar(u"Ce numéro existe déjà."_s));
        // The sheet is looked up again before its pointer is used: had the refusal closed it, this
        // check fails first and the stale pointer is not touched.
        QVERIFY(s.window.find<QuickAddSheet>(sheetName));
        // A sheet still marked as saving would keep the user from trying again.
        QVERIFY(!sheet->isSaving());
        QCOMPARE(s.edit(nameField)->text(), u"Awa Ndiaye"_s);
        // Waits for the back end to finish what it has in hand, so a reload set off by the refusal
        // would be in the count below.
        QVERIFY(s.backend.drain());
        QCOMPARE(s.pathsSince(before).size(), 1); // the write alone, no reload
        QVERIFY(s.pathsSince(before).at(0).startsWith(adding ? u"POST /api/employees"_s : u"PUT /api/employees/1"_s));
        // The refusal belongs to the save: the personnel loaded earlier keeps its data and is not
        // replaced by an error.
        QVERIFY(personnelLoaded());
    }

    // A personnel list that cannot be loaded says so on the list and on the record, never as an empty personnel.
    void aFailedPersonnelLoadShowsItsError_data()
    {
        QTest::addColumn<bool>("record");
        QTest::newRow("the personnel list") << false;
        QTest::newRow("an employee's record") << true;
    }
    void aFailedPersonnelLoadShowsItsError()
    {
        QFETCH(bool, record);
        Screens s;
        // The page goes up over personnel that is already loaded, and the failure is scripted
        // afterwards, so the body has to give up its data for the error.
        if (record)
            s.window.stack->pushPage(new EmployeeDetailsPage(1));
        else
            s.window.stack->pushPage(new EmployeesPage(u"Personnel"_s));
        s.backend.backend.script(
            FakeBackend::Method::Get, u"/employees/{id}"_s, FakeResponse::message(u"Panne"_s, 500));
        // The result is not awaited here; the retried comparison below runs the event loop until
        // the failure has arrived.
        employeeProvider().getAllEmployees();
        // The list page and the record page give their body the same object name, so one lookup on
        // the top page serves both rows.
        auto *body = uitesting::findOrFail<ui::AsyncValueView>(s.window.stack->top(), u"employeeBody"_s);
        QTRY_COMPARE(body->state(), ui::AsyncValueView::State::Error);
        const QString error = employeeProvider().state().errorText();
        QVERIFY(!error.isEmpty());
        // The label may put words around the error, so it has to contain the provider's text
        // rather than equal it. The shown text is printed on a failure.
        QVERIFY2(uitesting::findOrFail<QLabel>(body, u"errorText"_s)->text().contains(error),
            qPrintable(uitesting::findOrFail<QLabel>(body, u"errorText"_s)->text()));

        // The next load that succeeds shows the personnel again.
        employeeProvider().getAllEmployees();
        // The scripted failure served a single request, so this second load gets the usual
        // personnel and the body recovers without the page being opened again.
        QTRY_COMPARE(body->state(), ui::AsyncValueView::State::Data);
    }

    // The sheet closed while its save runs: once the save succeeded, reopening it offers an empty sheet, not the
    // employee just saved, which one press would create a second time.
    void aNewEmployeeSavedAfterItsSheetClosedIsNotOfferedAgain()
    {
        Screens s;
        auto *page = new EmployeesPage(u"Personnel"_s);
        s.window.stack->pushPage(page);
        QTRY_VERIFY(personnelLoaded());
        page->openAddSheet();
        auto *sheet = uitesting::findOrFail<QuickAddSheet>(s.window.window.get(), u"addEmployeeSheet"_s);
        QVERIFY(sheet);
        s.type(u"employeeNameField"_s, u"Awa Ndiaye"_s);
        // Name and phone are enough for the save to go out; address, position and salary stay
        // empty.
        s.type(u"employeePhoneField"_s, u"+221 77 000 00 09"_s);
        // The 300 ms delay holds the answer back long enough to close the sheet while the save is
        // still running.
        s.backend.backend.script(FakeBackend::Method::Post, u"/employees"_s,
            FakeResponse::json(
                {{"message", "Employé ajouté avec succès."}, {"employee", {{"id", 9}, {"name", "Awa Ndiaye"}}}})
                .delayed(300));
        const qsizetype before = s.sent();
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        // Checked right after the press, with no wait: the save has to be running now, or closing
        // the sheet would not test what is meant.
        QVERIFY(sheet->isSaving());
        ui::closeSheet(sheet);
        QTRY_VERIFY(!s.window.find<QWidget>(u"addEmployeeSheet"_s));
        // The save outlives its sheet: the answer is still handled and the personnel is reloaded.
        QTRY_COMPARE(s.pathsSince(before), (QStringList {u"POST /api/employees"_s, u"GET /api/employees/1"_s}));
        // Lets the answers finish before the sheet is reopened, since the kept text is dropped
        // only on success.
        QVERIFY(s.backend.drain());
        page->openAddSheet();
        QVERIFY(uitesting::findOrFail<QuickAddSheet>(s.window.window.get(), u"addEmployeeSheet"_s));
        // The opposite of a sheet closed without saving, which offers its text again.
        QCOMPARE(s.edit(u"employeeNameField"_s)->text(), QString());
        QCOMPARE(s.edit(u"employeePhoneField"_s)->text(), QString());
    }

    void aSalaryChosenThroughThePickerShowsInTheHistory()
    {
        Screens s;
        auto *form = new AddTransactionPage(AddTransactionPage::salaryKind());
        s.window.stack->pushPage(form);
        // The field does not take typing; a press opens the employees page above the form as a
        // picker.
        QTest::mouseClick(uitesting::findOrFail<PickerField>(form, u"employeeField"_s), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<EmployeesPage *>(s.window.stack->top()));
        auto *picker = static_cast<EmployeesPage *>(s.window.stack->top());
        QVERIFY(picker->isPicker());
        QCOMPARE(uitesting::findOrFail<QLabel>(picker, u"pageTitle"_s)->text(), u"Choisir l'employé"_s);
        QTRY_VERIFY(personnelLoaded());
        // value(0) gives an empty string while the list is still empty, so the comparison can be
        // retried instead of reading past the end.
        QTRY_COMPARE(s.shownNames(u"employeeList"_s).value(0), u"Fatou Sarr"_s);
        s.clickRow(u"employeeList"_s, 0);
        // Comparing the pointer shows that the picker went away and the same form came back, with
        // what it held, rather than a new one.
        QTRY_COMPARE(s.window.stack->top(), static_cast<QWidget *>(form));
        QTRY_COMPARE(uitesting::findOrFail<PickerField>(form, u"employeeField"_s)->value(), u"Fatou Sarr"_s);
        // Choosing the employee fills both amounts from the salary rate, in the form the rate has
        // in the record, so the decimal part stays.
        QCOMPARE(s.edit(u"amountField"_s)->text(), u"150000.0"_s);
        QCOMPARE(s.edit(u"paidAmountField"_s)->text(), u"150000.0"_s);
        QVERIFY(!saveScreenshot(*s.window.window, u"views_expense_salary"_s).isEmpty());

        const qsizetype before = s.sent();
        QTest::mouseClick(uitesting::findOrFail<QAbstractButton>(form, u"saveTransactionButton"_s), Qt::LeftButton);
        QTRY_COMPARE_BAR(s.window.bar(), successBar(u"Transaction enregistrée."_s));
        // The keys are listed in the order they were sent, so the comparison fixes their order as
        // well as their names.
        const Json body = Json::parse(s.backend.backend.requests().at(before).body.toStdString());
        QStringList keys;
        for (const auto &[key, value] : body.items())
            keys << QString::fromStdString(key);
        QCOMPARE(keys,
            (QStringList {u"direction"_s, u"category"_s, u"amount"_s, u"paid_amount"_s, u"transaction_date"_s,
                u"payment_method"_s, u"notes"_s, u"ref_id"_s, u"ref_type"_s}));
        // The body is checked from both ends because the date in its middle changes with each run;
        // the date is tested by its pattern alone.
        QVERIFY(s.bodyOf(before).startsWith(
            uR"({"direction":"debit","category":"salary","amount":"150000.0","paid_amount":"150000.0",)"_s));
        // The reference is the number 1, the id of the employee picked, and not a string as the
        // amounts are.
        QVERIFY(
            s.bodyOf(before).endsWith(uR"("payment_method":"cash","notes":"","ref_id":1,"ref_type":"employee"})"_s));
        QVERIFY(localDateTime().match(QString::fromStdString(body["transaction_date"].get<std::string>())).hasMatch());
        // The transactions reload, and the personnel, whose records carry their salaries.
        QTRY_COMPARE(s.pathsSince(before),
            (QStringList {u"POST /api/transactions"_s, u"GET /api/transactions"_s, u"GET /api/employees/1"_s}));
        // Emptied for the next expense.
        QCOMPARE(uitesting::findOrFail<PickerField>(form, u"employeeField"_s)->value(), std::nullopt);
        // Emptied rather than set back to the salary, since the chosen employee was cleared as
        // well.
        QCOMPARE(s.edit(u"amountField"_s)->text(), QString());
        QCOMPARE(s.edit(u"paidAmountField"_s)->text(), QString());

        // The record shows it in its history and its summary.
        s.window.stack->pushPage(new EmployeeDetailsPage(1));
        QTRY_VERIFY(s.window.find<QListView>(u"historyList"_s));
        QAbstractItemModelTester tester(s.list(u"historyList"_s)->model());
        // The title with its count is waited for first, so the number of rows read next belongs to
        // a history that is loaded.
        QTRY_VERIFY(s.label(u"historyCardTitle"_s).startsWith(u"Historique des paiements ("_s));
        const int count = s.list(u"historyList"_s)->model()->rowCount();
        QCOMPARE(s.label(u"historyCardTitle"_s), u"Historique des paiements (%1)"_s.arg(count));
        // The rows are all looked at, because the place of the new payment among the older ones is
        // not what this test settles.
        bool found = false;
        QAbstractItemModel *history = s.list(u"historyList"_s)->model();
        for (int row = 0; row < history->rowCount(); ++row)
            found = found
                || history->index(row, 0).data(Qt::DisplayRole).toString()
                    == formatDate(QDate::currentDate().toString(Qt::ISODate));
        QVERIFY(found);
        // The expected total is computed with the function for the figures, so the label is
        // checked for agreeing with it. The lower bound adds a check of its own: the 150000 just
        // paid must be included.
        const double paid = personnel::totalPaid(*singleEmployeeProvider(1).state().value());
        QVERIFY(paid >= 150000);
        QCOMPARE(s.label(u"value:Total versé"_s), wholeFrancText(paid));
    }

    void anUnloadingFeeSendsANullReference()
    {
        Screens s;
        auto *form = new AddTransactionPage(AddTransactionPage::unloadingKind());
        s.window.stack->pushPage(form);
        // A missing child is the expected result here, hence findChild and its null instead of the
        // lookup that fails.
        QVERIFY(!form->findChild<QWidget *>(u"employeeField"_s));
        QVERIFY(!form->findChild<QWidget *>(u"expenseTypeBox"_s));
        s.type(u"amountField"_s, u"150 000"_s);
        // The comma is read as the decimal sign, so "12,5" is sent as "12.5".
        s.type(u"paidAmountField"_s, u"12,5"_s);
        QVERIFY(!saveScreenshot(*s.window.window, u"views_expense_unloading"_s).isEmpty());
        const qsizetype before = s.sent();
        QTest::mouseClick(uitesting::findOrFail<QAbstractButton>(form, u"saveTransactionButton"_s), Qt::LeftButton);
        QTRY_COMPARE_BAR(s.window.bar(), successBar(u"Transaction enregistrée."_s));
        QVERIFY(s.bodyOf(before).startsWith(
            uR"({"direction":"debit","category":"unloading_fee","amount":"150000.0","paid_amount":"12.5",)"_s));
        // Both reference keys are still sent, as null, where a salary carries the employee's id
        // and type.
        QVERIFY(s.bodyOf(before).endsWith(uR"("notes":"","ref_id":null,"ref_type":null})"_s));
        // Two requests and not three: an expense tied to no employee leaves the personnel alone.
        QTRY_COMPARE(s.pathsSince(before), (QStringList {u"POST /api/transactions"_s, u"GET /api/transactions"_s}));
    }

    void theExpenseTypeFillsTheNotesAndTheAmount()
    {
        Screens s;
        auto *form = new AddTransactionPage(AddTransactionPage::otherKind());
        s.window.stack->pushPage(form);
        auto *notes = uitesting::findOrFail<QPlainTextEdit>(form, u"notesField"_s);
        auto *types = uitesting::findOrFail<QComboBox>(form, u"expenseTypeBox"_s);
        QVERIFY(notes && types);
        QCOMPARE(types->currentText(), u"Caution douane"_s);
        QCOMPARE(notes->toPlainText(), u"Paiement de la commission du chauffeur."_s);
        // Typed before the type changes, so that the last check can tell whether a change of type
        // touches it.
        s.type(u"paidAmountField"_s, u"700"_s);
        types->setCurrentIndex(2);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the test emits it to stand for that choice.
        Q_EMIT types->activated(2);
        // The third type comes with a fixed amount, which goes into the field without the user
        // typing it.
        QCOMPARE(s.edit(u"amountField"_s)->text(), u"5000"_s);
        QCOMPARE(notes->toPlainText(), u"Paiement de la commission du chauffeur."_s);
        types->setCurrentIndex(1);
        Q_EMIT types->activated(1);
        // A type without an amount of its own empties the field; the 5000 of the previous type
        // must not stay behind.
        QCOMPARE(s.edit(u"amountField"_s)->text(), QString());
        QCOMPARE(notes->toPlainText(), u"Paiement de l'agent de douane"_s);
        QCOMPARE(s.edit(u"paidAmountField"_s)->text(), u"700"_s); // never touched by the type
    }

    void refusalsSendNothing_data()
    {
        // The last three columns hold the error expected at each field, and an empty string means
        // that no error may show there.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("employeeError");
        QTest::addColumn<QString>("amountError");
        QTest::addColumn<QString>("paidError");
        // A salary paid to no one would go with reference id 0.
        QTest::newRow("a salary without an employee") << AddTransactionPage::salaryKind() << u"1000"_s << u"1000"_s
                                                      << u"Veuillez choisir un employé"_s << QString() << QString();
        QTest::newRow("empty amounts") << AddTransactionPage::unloadingKind() << QString() << QString() << QString()
                                       << u"Montant requis"_s << u"Montant requis"_s;
        // Letters after the digits make an amount unreadable as a whole, and a dot together with a
        // comma is refused rather than guessed to mean 1000.5.
        QTest::newRow("unreadable amounts") << AddTransactionPage::otherKind() << u"12abc"_s << u"1.000,5"_s
                                            << QString() << u"Montant invalide"_s << u"Montant invalide"_s;
    }
    void refusalsSendNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, amount);
        QFETCH(QString, paid);
        QFETCH(QString, employeeError);
        QFETCH(QString, amountError);
        QFETCH(QString, paidError);
        Screens s;
        auto *form = new AddTransactionPage(kind);
        s.window.stack->pushPage(form);
        // Only one data row uses this kind, so the picture is taken once, before anything is
        // typed.
        if (kind == AddTransactionPage::otherKind())
            QVERIFY(!saveScreenshot(*s.window.window, u"views_expense_other"_s).isEmpty());
        s.type(u"amountField"_s, amount);
        s.type(u"paidAmountField"_s, paid);
        const qsizetype before = s.sent();
        QTest::mouseClick(uitesting::findOrFail<QAbstractButton>(form, u"saveTransactionButton"_s), Qt::LeftButton);
        // The label does not exist in forms without an employee field and may be hidden in the
        // others; both cases read as an empty string.
        auto *shownEmployeeError = form->findChild<QLabel *>(u"employeeError"_s);
        QCOMPARE(shownEmployeeError && shownEmployeeError->isVisible() ? shownEmployeeError->text() : QString(),
            employeeError);
        const QList<TextFormField *> fields = form->findChildren<TextFormField *>();
        // Guards the two index reads below, and shows that the amount and the paid amount are the
        // form fields of this type, in that order.
        QCOMPARE(fields.size(), 2);
        QCOMPARE(fields.at(0)->errorText(), amountError);
        QCOMPARE(fields.at(1)->errorText(), paidError);
        uitesting::settle();
        QCOMPARE(s.sent(), before);
        // A refusal keeps the text as typed, so the user can correct it.
        QCOMPARE(s.edit(u"amountField"_s)->text(), amount);
        QVERIFY(!form->isSaving());
    }

    // While the expense is saved nothing in the form takes input: what was typed meanwhile would go unsent and
    // then be wiped by the reset that follows the success.
    void theExpenseFormIsLockedWhileItSaves_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("fields");
        // These fields are in all three forms. The salary form adds the employee and the other
        // expenses add their type, while unloading has nothing beyond them.
        const QStringList shared {
            u"transactionDateField"_s, u"amountField"_s, u"paidAmountField"_s, u"paymentMethodBox"_s, u"notesField"_s};
        QTest::newRow("salary") << AddTransactionPage::salaryKind() << QStringList {u"employeeField"_s} + shared;
        QTest::newRow("unloading") << AddTransactionPage::unloadingKind() << shared;
        QTest::newRow("other") << AddTransactionPage::otherKind() << QStringList {u"expenseTypeBox"_s} + shared;
    }
    void theExpenseFormIsLockedWhileItSaves()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, fields);
        Screens s;
        auto *form = new AddTransactionPage(kind);
        s.window.stack->pushPage(form);
        // Without an employee the salary would be refused by the form, and the saving state tested
        // below would not be reached.
        if (kind == AddTransactionPage::salaryKind()) {
            QTest::mouseClick(uitesting::findOrFail<PickerField>(form, u"employeeField"_s), Qt::LeftButton);
            QTRY_VERIFY(qobject_cast<EmployeesPage *>(s.window.stack->top()));
            QTRY_COMPARE(s.shownNames(u"employeeList"_s).value(0), u"Fatou Sarr"_s);
            s.clickRow(u"employeeList"_s, 0);
            QTRY_COMPARE(s.window.stack->top(), static_cast<QWidget *>(form));
            QTRY_COMPARE(uitesting::findOrFail<PickerField>(form, u"employeeField"_s)->value(), u"Fatou Sarr"_s);
        }
        // Typed after the employee is picked, because the choice writes the salary into both
        // amounts.
        s.type(u"amountField"_s, u"2500"_s);
        s.type(u"paidAmountField"_s, u"2500"_s);
        // The answer is held back 300 ms so that the locked form can be looked at while the save
        // runs.
        s.backend.backend.script(FakeBackend::Method::Post, u"/transactions"_s,
            FakeResponse::json({{"message", "Transaction enregistrée."}, {"transaction", {{"id", 90}}}}).delayed(300));
        QTest::mouseClick(uitesting::findOrFail<QAbstractButton>(form, u"saveTransactionButton"_s), Qt::LeftButton);
        QVERIFY(form->isSaving());
        // isEnabled() is also false when a parent is disabled, so the check holds whether the
        // fields are locked singly or together.
        for (const QString &name : fields)
            QVERIFY2(!uitesting::findOrFail<QWidget>(form, name)->isEnabled(), qPrintable(name));

        QTRY_COMPARE_BAR(s.window.bar(), successBar(u"Transaction enregistrée."_s));
        QVERIFY(!form->isSaving());
        for (const QString &name : fields)
            QVERIFY2(uitesting::findOrFail<QWidget>(form, name)->isEnabled(), qPrintable(name));
        // The reset has run by the time the fields are open again, so new input is not wiped.
        QCOMPARE(s.edit(u"amountField"_s)->text(), QString());
        // Lets the reload that follows a saved expense finish before the window and the back end
        // are destroyed.
        QVERIFY(s.backend.drain());
    }

    void aRefusedExpenseKeepsTheForm()
    {
        Screens s;
        auto *form = new AddTransactionPage(AddTransactionPage::otherKind());
        s.window.stack->pushPage(form);
        // Zero is readable, so the form lets it through and the request goes out; the refusal
        // comes from the back end.
        s.type(u"amountField"_s, u"0"_s);
        s.type(u"paidAmountField"_s, u"0"_s);
        const qsizetype before = s.sent();
        QTest::mouseClick(uitesting::findOrFail<QAbstractButton>(form, u"saveTransactionButton"_s), Qt::LeftButton);
        QTRY_COMPARE_BAR(s.window.bar(), failureBar(u"Le montant doit être supérieur à 0."_s));
        QCOMPARE(s.edit(u"amountField"_s)->text(), u"0"_s);
        QVERIFY(s.backend.backend.waitForAnswered(s.backend.backend.answered()));
        // A single request: a refused expense does not reload the transactions.
        QCOMPARE(s.pathsSince(before), QStringList {u"POST /api/transactions"_s});
    }
};

// Supplies main() with the application that widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this .cpp file and not in a header.
QTEST_MAIN(TestPersonnelScreens)
#include "tst_personnel_screens.moc"
