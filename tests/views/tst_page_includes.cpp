// The include picture of the screens runs one way: a feature (a folder of app/views/) opens another feature's pages
// through app/views/routes.h and includes none of its files, pages, sheets, widgets, models or figures alike; what
// several features use lives in the kit (platform/ and app/views/kit/), which includes no feature at all. Guards
// against the circles that including each other's pages made (the customers page and the distribution editor, the
// sign-in screen and the main navigation), against a widget or a model that several features share living inside
// one of them, and against a kit that knows the features.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

/** The feature folder of a path under app/views/ ("customer" for app/views/customer/customers_page.cpp), "" for a
    file at the root of app/views/ (the shell), none for a file outside app/views/. */
std::optional<QString> featureOf(const QString &path)
{
    static const QRegularExpression inViews(u"^app/views/(?:([^/]+)/)?[^/]+$"_s);
    static const QRegularExpression nested(u"^app/views/([^/]+)/"_s);
    if (const auto match = inViews.match(path); match.hasMatch())
        return match.captured(1);
    if (const auto match = nested.match(path); match.hasMatch())
        return match.captured(1);
    return std::nullopt;
}

bool isKit(const QString &path)
{
    return path.startsWith(u"platform/"_s) || featureOf(path) == u"kit"_s;
}

/** Why the file may not include the header, or "" when it may. */
QString breach(const QString &file, const QString &header)
{
    if (file.startsWith(u"platform/"_s) && header.startsWith(u"app/"_s))
        return u"the platform layer includes the application"_s;
    if (isKit(file) && featureOf(header) && !isKit(header))
        return u"the kit includes a screen or the routes"_s;
    const std::optional<QString> fileFeature = featureOf(file);
    const std::optional<QString> headerFeature = featureOf(header);
    if (!fileFeature || !headerFeature || isKit(header) || file == u"app/views/routes.cpp"_s
        || header == u"app/views/routes.h"_s)
        return {};
    if (*fileFeature != *headerFeature)
        return u"a feature includes another feature's file instead of the routes or the kit"_s;
    return {};
}

} // namespace

class TestPageIncludes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rule itself, so that the check over the sources below cannot pass by allowing everything.
    void ruleTellsWhatMayBeIncluded_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("a page of the same feature")
            << u"app/views/store/home_store_page.cpp"_s << u"app/views/store/products_page.h"_s << true;
        QTest::newRow("a page of another feature") << u"app/views/customer/customers_page.cpp"_s
                                                   << u"app/views/distribution/add_distribution_line_page.h"_s << false;
        QTest::newRow("a sheet of another feature")
            << u"app/views/shipment/add_shipment_page.cpp"_s << u"app/views/article/article_sheet.h"_s << false;
        QTest::newRow("the shell from a feature")
            << u"app/views/auth/login_page.cpp"_s << u"app/views/master_app.h"_s << false;
        QTest::newRow("a feature's page from the shell")
            << u"app/views/splash_screen.cpp"_s << u"app/views/auth/login_page.h"_s << false;
        QTest::newRow("the shell's own header")
            << u"app/views/master_app.cpp"_s << u"app/views/master_app.h"_s << true;
        QTest::newRow("the routes from a feature")
            << u"app/views/auth/login_page.cpp"_s << u"app/views/routes.h"_s << true;
        QTest::newRow("the routes include the pages")
            << u"app/views/routes.cpp"_s << u"app/views/customer/customers_page.h"_s << true;
        QTest::newRow("another feature's figures")
            << u"app/views/store/store_figures.h"_s << u"app/views/finance/finance_filter.h"_s << false;
        QTest::newRow("the kit's figures from a feature")
            << u"app/views/store/store_figures.h"_s << u"app/views/kit/finance_filter.h"_s << true;
        QTest::newRow("another feature's model") << u"app/views/store/product_transactions_model.h"_s
                                                 << u"app/views/finance/finance_transactions_model.h"_s << false;
        QTest::newRow("another feature's widget")
            << u"app/views/shipment/add_shipment_page.cpp"_s << u"app/views/article/article_grid.h"_s << false;
        QTest::newRow("another feature's sign-out")
            << u"app/views/dash/home_dash_page.cpp"_s << u"app/views/account/sign_out.h"_s << false;
        QTest::newRow("a nested folder of another feature")
            << u"app/views/store/parts/row.cpp"_s << u"app/views/finance/parts/filter.h"_s << false;
        QTest::newRow("a helper of the same feature")
            << u"app/views/account/change_password_page.cpp"_s << u"app/views/account/password_rules.h"_s << true;
        QTest::newRow("a feature's helper from the shell")
            << u"app/views/master_app.cpp"_s << u"app/views/account/sign_out.h"_s << false;
        QTest::newRow("the kit's widgets from a feature")
            << u"app/views/store/home_store_page.cpp"_s << u"app/views/kit/widgets/picker_field.h"_s << true;
        QTest::newRow("a record from a feature")
            << u"app/views/store/products_page.cpp"_s << u"app/models/product.h"_s << true;
        QTest::newRow("the kit from a feature")
            << u"app/views/driver/drivers_page.cpp"_s << u"app/views/kit/kit.h"_s << true;
        QTest::newRow("a page from the kit")
            << u"app/views/kit/widgets/picker_field.cpp"_s << u"app/views/driver/drivers_page.h"_s << false;
        QTest::newRow("the routes from the kit")
            << u"app/views/kit/widgets/picker_field.cpp"_s << u"app/views/routes.h"_s << false;
        QTest::newRow("the application from the platform")
            << u"platform/ui/bottom_sheet.cpp"_s << u"app/views/kit/kit.h"_s << false;
    }
    void ruleTellsWhatMayBeIncluded()
    {
        QFETCH(QString, file);
        QFETCH(QString, header);
        QFETCH(bool, allowed);
        QCOMPARE(breach(file, header).isEmpty(), allowed);
    }

    void sourcesKeepTheIncludePicture()
    {
        const QString root = qEnvironmentVariable("APP_SOURCE_DIR");
        QVERIFY2(!root.isEmpty(), "APP_SOURCE_DIR names the source folder");
        static const QRegularExpression include(
            u"^\\s*#\\s*include\\s+\"([^\"]+)\""_s, QRegularExpression::MultilineOption);
        QStringList breaches;
        int files = 0;
        for (const QString &folder : {u"app/views"_s, u"platform"_s}) {
            QDirIterator it(root + u'/' + folder, {u"*.h"_s, u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                const QString file = path.mid(root.size() + 1);
                QFile source(path);
                QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(file));
                ++files;
                auto matches = include.globalMatch(QString::fromUtf8(source.readAll()));
                while (matches.hasNext()) {
                    const QString header = matches.next().captured(1);
                    if (const QString why = breach(file, header); !why.isEmpty())
                        breaches << file + u" → "_s + header + u": "_s + why;
                }
            }
        }
        QVERIFY2(files > 100, qPrintable(u"only %1 files read under %2"_s.arg(files).arg(root)));
        QVERIFY2(breaches.isEmpty(), qPrintable(breaches.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestPageIncludes)
#include "tst_page_includes.moc"
