// The floor of bench_real_input: the same list work done the plainest way, in a program that links nothing of
// the application. A 1280×720 window holding a search field over a QListView of 10 000 rows (uniform item
// sizes, a QStringListModel); each text typed keeps the rows whose lower-cased text holds it (the texts are
// lower-cased once, beforehand) and resets the model. The rows read like the shipment list's: a sheet number,
// a driver and a plate of the demo's. F5 resets the model to every row (one frame of a list of that many rows
// made anew). Arguments: the window's x position (default 0) and the number of rows.

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QShortcut>
#include <QStringListModel>
#include <QVBoxLayout>
#include <QWidget>

#include <array>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const int x = arguments.size() > 1 ? arguments[1].toInt() : 0;
    const int count = arguments.size() > 2 ? arguments[2].toInt() : 10000;

    static constexpr std::array plates {
        "DK-2045-AB", "TH-7781-C", "DK-5120-BF", "KL-0932-A", "DK-8846-AD", "SL-4417-B"};
    QStringList rows, lowered;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.push_back(QStringLiteral("FC-%1 · Chauffeur %2 · %3 · 12/03/2026")
                           .arg(i + 1, 5, 10, QLatin1Char('0'))
                           .arg(i % 17)
                           .arg(QLatin1String(plates[std::size_t(i) % plates.size()])));
    for (const QString &row : std::as_const(rows))
        lowered.push_back(row.toLower());

    QWidget window;
    window.setWindowTitle(QStringLiteral("plain list"));
    auto *column = new QVBoxLayout(&window);
    auto *search = new QLineEdit(&window);
    auto *list = new QListView(&window);
    auto *model = new QStringListModel(rows, list);
    list->setUniformItemSizes(true);
    list->setModel(model);
    column->addWidget(search);
    column->addWidget(list, 1);
    QObject::connect(search, &QLineEdit::textChanged, model, [&](const QString &text) {
        const QString query = text.toLower();
        QStringList kept;
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (lowered[i].contains(query))
                kept.push_back(rows[i]);
        model->setStringList(kept);
    });

    auto *reset = new QShortcut(QKeySequence(Qt::Key_F5), &window);
    reset->setContext(Qt::ApplicationShortcut);
    QObject::connect(reset, &QShortcut::activated, model, [&] { model->setStringList(rows); });

    window.move(x, 0);
    window.resize(1280, 720);
    window.show();
    search->setFocus();
    return QApplication::exec();
}
