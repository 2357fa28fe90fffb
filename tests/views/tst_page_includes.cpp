// The include picture of the screens runs one way: a feature's screens open another feature's pages through
// app/views/routes.h, never by including them, and the kit (platform/ and app/views/kit/) includes no screen
// at all. Guards against the circles that including each other's pages made (the customers page and the
// distribution editor, the sign-in screen and the main navigation) and against a kit that knows the features.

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

/** A header that builds a screen: a page or a sheet of a feature, the main navigation or the splash screen. */
bool isScreen(const QString &header)
{
    const std::optional<QString> feature = featureOf(header);
    if (!feature || *feature == u"kit"_s || header == u"app/views/routes.h"_s)
        return false;
    return header.endsWith(u"_page.h"_s) || header.endsWith(u"_sheet.h"_s) || header == u"app/views/master_app.h"_s
        || header == u"app/views/splash_screen.h"_s;
}

/** Why the file may not include the header, or "" when it may. */
QString breach(const QString &file, const QString &header)
{
    if (file.startsWith(u"platform/"_s) && header.startsWith(u"app/"_s))
        return u"the platform layer includes the application"_s;
    if (isKit(file) && featureOf(header) && !isKit(header))
        return u"the kit includes a screen or the routes"_s;
    const bool ownHeader = file.section(u'.', 0, -2) == header.section(u'.', 0, -2);
    if (file == u"app/views/routes.cpp"_s || ownHeader || !featureOf(file) || !isScreen(header))
        return {};
    if (featureOf(file)->isEmpty() || featureOf(header)->isEmpty() || *featureOf(file) != *featureOf(header))
        return u"a screen includes another feature's screen instead of the routes"_s;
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
            << u"app/views/store/store_figures.h"_s << u"app/views/finance/finance_filter.h"_s << true;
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
