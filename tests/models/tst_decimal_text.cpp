// Decimals as the server reads them, alone (salary rates and amounts sent as text) and inside JSON
// request bodies, where nlohmann's own writer would give 1e-07 and 1500 for a decimal 1500.

#include "app/models/decimal_text.h"
#include "app/models/json_body.h"

#include <QTest>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace Qt::StringLiterals;

// Checks how doubles become text and how JSON bodies holding them become bytes. Table slots pair
// with their _data slots, while a seeded random run converts finite values and parses them back
// bit for bit. The body tests build a Json value and pass it to toJsonBytes, comparing the bytes
// or expecting a JsonEncodeFault. No state passes from one test to another.
class TestDecimalText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decimalText_data();
    void decimalText();
    void decimalTextReadsBackAsTheSameValue();
    void nonFiniteHasNoText_data();
    void nonFiniteHasNoText();

    void bodyBytes();
    void bodyWithoutDecimalsIsPlainJson();
    void bodyRefusesNonFiniteDecimals_data();
    void bodyRefusesNonFiniteDecimals();
    void bodyRefusesTextThatIsNotUtf8();
};

void TestDecimalText::decimalText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // A whole value keeps ".0", so its text still reads as a decimal and not as an integer.
    QTest::newRow("whole") << 1500.0 << u"1500.0"_s;
    QTest::newRow("fraction") << 2500.5 << u"2500.5"_s;
    QTest::newRow("zero") << 0.0 << u"0.0"_s;
    // The sign of zero survives, although -0.0 == 0.0 holds.
    QTest::newRow("negative zero") << -0.0 << u"-0.0"_s;
    QTest::newRow("negative whole") << -1500.0 << u"-1500.0"_s;
    QTest::newRow("negative fraction") << -0.25 << u"-0.25"_s;
    QTest::newRow("one tenth") << 0.1 << u"0.1"_s;
    QTest::newRow("sum with rounding error") << 0.1 + 0.2 << u"0.30000000000000004"_s;
    QTest::newRow("one third") << 1.0 / 3 << u"0.3333333333333333"_s;
    QTest::newRow("exchange rate") << 655.957 << u"655.957"_s;
    // 2^53 + 1 has no double of its own: the literal is already rounded to the even neighbour
    // 9007199254740992 before the conversion sees it.
    QTest::newRow("2^53 + 1 rounds") << 9007199254740993.0 << u"9007199254740992.0"_s;
    QTest::newRow("1e20") << 1e20 << u"100000000000000000000.0"_s;
    QTest::newRow("just below 1e21") << 123456789012345680000.0 << u"123456789012345680000.0"_s;
    // This double is exactly 999999999999999868928. Its shortest digits that read back are sixteen
    // nines, and zeros fill the remaining places.
    QTest::newRow("largest below 1e21") << std::nextafter(1e21, 0.0) << u"999999999999999900000.0"_s;
    // Exponent form starts at 1e21 itself, with an explicit plus sign and no ".0" added.
    QTest::newRow("1e21") << 1e21 << u"1e+21"_s;
    QTest::newRow("1.5e21") << 1.5e21 << u"1.5e+21"_s;
    QTest::newRow("negative 1e21") << -1e21 << u"-1e+21"_s;
    QTest::newRow("1e300") << 1e300 << u"1e+300"_s;
    QTest::newRow("largest") << std::numeric_limits<double>::max() << u"1.7976931348623157e+308"_s;
    // The lower bound is inclusive: 1e-6 is still written in full, while 9.99e-7 below takes an
    // exponent, without zero padding.
    QTest::newRow("one millionth") << 1e-6 << u"0.000001"_s;
    QTest::newRow("small with digits") << 1.2345e-6 << u"0.0000012345"_s;
    QTest::newRow("1e-7") << 1e-7 << u"1e-7"_s;
    QTest::newRow("1.5e-7") << 1.5e-7 << u"1.5e-7"_s;
    QTest::newRow("negative 1e-7") << -1e-7 << u"-1e-7"_s;
    QTest::newRow("just below one millionth") << 9.99e-7 << u"9.99e-7"_s;
    QTest::newRow("smallest subnormal") << std::numeric_limits<double>::denorm_min() << u"5e-324"_s;
}

void TestDecimalText::decimalText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    // The leading :: is needed because inside the class the test slot of the same name hides the
    // free function.
    QCOMPARE(::decimalText(value), expected);
    QCOMPARE(decimalTextUtf8(value), expected.toStdString());
}

// Shortest digits are only useful if they are exact: random bit patterns over the whole range.
void TestDecimalText::decimalTextReadsBackAsTheSameValue()
{
    // The fixed seed gives the same patterns on every run, so a failure can be repeated.
    std::mt19937_64 bits(20240601);
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t pattern = bits();
        double value = 0;
        std::memcpy(&value, &pattern, sizeof value);
        // NaN and the infinities have no text. They fill one exponent pattern in 2048, so about 49
        // of the 100000 draws are expected to be skipped.
        if (!std::isfinite(value))
            continue;
        // value() throws if the optional is empty, so a finite value without text fails the test.
        const std::string text = decimalTextUtf8(value).value();
        QVERIFY2(text.find_first_of(".e") != std::string::npos, text.c_str());
        double back = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), back);
        // The parse must also consume the whole text; a valid number followed by stray characters
        // would otherwise pass.
        QVERIFY2(error == std::errc() && end == text.data() + text.size(), text.c_str());
        // Comparing bytes instead of using == also catches a lost sign on zero.
        QVERIFY2(std::memcmp(&back, &value, sizeof value) == 0, text.c_str());
    }
}

void TestDecimalText::nonFiniteHasNoText_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("Infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("-Infinity") << -std::numeric_limits<double>::infinity();
}

void TestDecimalText::nonFiniteHasNoText()
{
    QFETCH(double, value);
    QCOMPARE(::decimalText(value), std::nullopt);
    // The same values are reported in two ways: decimalText returns an empty optional,
    // decimalTextValue throws.
    QVERIFY_THROWS_EXCEPTION(JsonEncodeFault, decimalTextValue(value));
}

void TestDecimalText::bodyBytes()
{
    Json body = Json::object();
    body["direction"] = "debit";
    // decimalTextValue yields a JSON string, so 1500 becomes "1500.0" in quotes, while the plain
    // double in default_price stays a bare number.
    body["amount"] = decimalTextValue(1500);
    body["paid_amount"] = decimalTextValue(2500.5);
    body["default_price"] = 1500.0;
    body["ref_id"] = 42;
    body["ref_type"] = nullptr;
    body["negative"] = -3;
    // 2^64 - 1 exceeds the signed 64-bit range and would be rounded as a double, so it must be
    // written as an unsigned integer.
    body["largest"] = std::numeric_limits<std::uint64_t>::max();
    body["tiny"] = 1e-7;
    body["huge"] = 1e21;
    body["lines"] = Json::array({Json {{"qty", 5}, {"unit_price", 1.5e-7}}, -0.0, true, false});
    body["notes"] = "Sac « riz »\n\"25 kg\"\\";
    body["empty_list"] = Json::array();
    body["empty_map"] = Json::object();

    // The comparison is byte for byte, so members must come out in the order they were added
    // above, with no spaces between them.
    const QByteArray expected(R"({"direction":"debit","amount":"1500.0","paid_amount":"2500.5","default_price":1500.0,)"
                              R"("ref_id":42,"ref_type":null,"negative":-3,"largest":18446744073709551615,"tiny":1e-7,)"
                              R"("huge":1e+21,"lines":[{"qty":5,"unit_price":1.5e-7},-0.0,true,false],)"
                              R"("notes":"Sac « riz »\n\"25 kg\"\\","empty_list":[],"empty_map":{}})");
    QCOMPARE(toJsonBytes(body), expected);
}

// Without decimals the bytes must be exactly what any JSON writer gives, escapes included.
void TestDecimalText::bodyWithoutDecimalsIsPlainJson()
{
    const Json body = Json::parse(R"({"z": "tab\there \u0001 \u00e9", "a": [1, -2, null, {"k": true}], "m": "/"})");
    QCOMPARE(toJsonBytes(body), QByteArray::fromStdString(body.dump()));
}

void TestDecimalText::bodyRefusesNonFiniteDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("named");
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << u"NaN"_s;
    QTest::newRow("Infinity") << std::numeric_limits<double>::infinity() << u"Infinity"_s;
    QTest::newRow("-Infinity") << -std::numeric_limits<double>::infinity() << u"-Infinity"_s;
}

void TestDecimalText::bodyRefusesNonFiniteDecimals()
{
    QFETCH(double, value);
    QFETCH(QString, named);

    // nlohmann alone would write null and the server would take it for "no value".
    for (const Json &body : {Json {{"amount", value}}, Json {{"lines", Json::array({Json {{"unit_price", value}}})}}}) {
        // Runs once with the value directly in the object and once inside an object in a list, so
        // the refusal must reach nested decimals.
        try {
            static_cast<void>(toJsonBytes(body));
            QFAIL("a non-finite decimal was written");
        } catch (const JsonEncodeFault &fault) {
            // Only the end of the message is checked: it must finish with the name of the refused
            // value.
            QVERIFY2(QString::fromUtf8(fault.what()).endsWith(named), fault.what());
        }
    }
}

void TestDecimalText::bodyRefusesTextThatIsNotUtf8()
{
    // The bytes FF and FE never occur in UTF-8. Building the Json value does not check them, so
    // the refusal comes when the bytes are written.
    const Json body {{"name", std::string("\xff\xfe")}};
    QVERIFY_THROWS_EXCEPTION(JsonEncodeFault, toJsonBytes(body));
}

QTEST_GUILESS_MAIN(TestDecimalText)
#include "tst_decimal_text.moc"
