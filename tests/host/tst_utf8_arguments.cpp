// The command line as the application receives it, and the title bar chosen from the system's setting:
// plain conversions, checked case by case.

#include "title_bar_theme.h"
#include "utf8_arguments.h"

#include <QTest>

// Checks two conversions through Qt Test tables: UTF-16 text and command lines into UTF-8, and an
// optional 32-bit setting into an optional title bar theme. Each _data slot fills rows that the
// slot of the same name fetches by column name, once per row, so names and types must agree on
// both sides. The metatype declarations let these standard library types be stored as test data.
Q_DECLARE_METATYPE(std::u16string)
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<std::u16string>)
Q_DECLARE_METATYPE(std::vector<std::string>)
Q_DECLARE_METATYPE(std::optional<std::uint32_t>)
Q_DECLARE_METATYPE(std::optional<TitleBarTheme>)

class TestUtf8Arguments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void convertsUtf16_data()
    {
        QTest::addColumn<std::u16string>("text");
        QTest::addColumn<std::string>("utf8");
        QTest::newRow("empty") << std::u16string() << std::string();
        QTest::newRow("ascii") << std::u16string(u"--demo") << std::string("--demo");
        // é (U+00E9) takes two bytes and € (U+20AC) three. A hex escape runs on through every hex
        // digit, so \xA9 ends here only because "p" is not one.
        QTest::newRow("two and three bytes")
            << std::u16string(u"Répartition €") << std::string("R\xC3\xA9partition \xE2\x82\xAC");
        // U+1F69A DELIVERY TRUCK: one surrogate pair, four bytes; a pair counted as two characters breaks.
        QTest::newRow("surrogate pair") << std::u16string(u"\U0001F69A x") << std::string("\xF0\x9F\x9A\x9A x");
        QTest::newRow("last code point") << std::u16string(u"\U0010FFFF") << std::string("\xF4\x8F\xBF\xBF");
        // One unpaired surrogate empties the whole result: the sound "ab" and "cd" are dropped
        // too, and no replacement character is written.
        QTest::newRow("high surrogate alone") << std::u16string(u"ab") + char16_t(0xD83D) + u"cd" << std::string();
        QTest::newRow("high surrogate at the end") << std::u16string(u"ab") + char16_t(0xD83D) << std::string();
        QTest::newRow("low surrogate alone") << char16_t(0xDE9A) + std::u16string(u"ab") << std::string();
        QTest::newRow("pair reversed") << std::u16string {char16_t(0xDE9A), char16_t(0xD83D)} << std::string();
    }

    void convertsUtf16()
    {
        QFETCH(std::u16string, text);
        QFETCH(std::string, utf8);
        QCOMPARE(WideToUtf8(text), utf8);
        // A bare pointer carries no length, so this call ends at the first NUL; both calls agree
        // only while no row holds one inside its text.
        QCOMPARE(WideToUtf8(text.c_str()), utf8);
    }

    void noTextGivesEmpty() { QCOMPARE(WideToUtf8(static_cast<const char16_t *>(nullptr)), std::string()); }

    void argumentsFollowTheProgramPath_data()
    {
        QTest::addColumn<std::vector<std::u16string>>("commandLine");
        QTest::addColumn<std::vector<std::string>>("arguments");
        const std::u16string program = u"C:\\Program Files\\trameloapp\\trameloapp.exe";
        // With no program path to skip, the result must still be an empty list.
        QTest::newRow("none at all") << std::vector<std::u16string>() << std::vector<std::string>();
        QTest::newRow("program only") << std::vector<std::u16string> {program} << std::vector<std::string>();
        // Only the first entry is dropped; the empty argument at the end stays an entry of its
        // own.
        QTest::newRow("in order") << std::vector<std::u16string> {program, u"--b", u"a", u""}
                                  << std::vector<std::string> {"--b", "a", ""};
        // A broken argument keeps its place, so that the ones after it keep their positions.
        QTest::newRow("broken one in its place")
            << std::vector<std::u16string> {program, u"é", std::u16string(1, char16_t(0xD800)), u"\U0001F69A"}
            << std::vector<std::string> {"\xC3\xA9", "", "\xF0\x9F\x9A\x9A"};
    }

    void argumentsFollowTheProgramPath()
    {
        QFETCH(std::vector<std::u16string>, commandLine);
        QFETCH(std::vector<std::string>, arguments);
        QCOMPARE(CommandLineUtf8Arguments(commandLine), arguments);
    }

    void titleBarFollowsTheSetting_data()
    {
        QTest::addColumn<std::optional<std::uint32_t>>("appsUseLightTheme");
        QTest::addColumn<std::optional<TitleBarTheme>>("theme");
        QTest::newRow("0: dark") << std::optional<std::uint32_t>(0) << std::optional(TitleBarTheme::Dark);
        QTest::newRow("1: light") << std::optional<std::uint32_t>(1) << std::optional(TitleBarTheme::Light);
        // Only 0 selects dark, so 2 gives light just as 1 does.
        QTest::newRow("other: light") << std::optional<std::uint32_t>(2) << std::optional(TitleBarTheme::Light);
        QTest::newRow("unreadable: unchanged") << std::optional<std::uint32_t>() << std::optional<TitleBarTheme>();
    }

    void titleBarFollowsTheSetting()
    {
        QFETCH(std::optional<std::uint32_t>, appsUseLightTheme);
        QFETCH(std::optional<TitleBarTheme>, theme);
        // Comparing the optionals whole keeps "no theme" distinct from Light.
        QCOMPARE(titleBarThemeFor(appsUseLightTheme), theme);
    }
};

QTEST_GUILESS_MAIN(TestUtf8Arguments)
#include "tst_utf8_arguments.moc"
