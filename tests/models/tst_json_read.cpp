// The reading rules every record is built with: what each rule accepts, what absent and null give,
// what is a fault, and what the tolerant rules make of the odd values the server sends.

#include "app/models/customer.h"
#include "app/models/decimal_text.h"
#include "app/models/json_read.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Applies one rule to the key "k" and writes what came out: "none", "fault", or the value.
QString readUnderRule(const QByteArray &rule, const Json &object)
{
    // The quotes keep an empty text, shown as "", apart from an absent one, shown as none.
    const auto shown = [](const std::optional<QString> &text) {
        return text ? u'"' + *text + u'"' : u"none"_s;
    };
    // The reader is built inside the try, so a fault from its construction is reported just like
    // one from the rule itself. Other exception types pass through to the test.
    try {
        const JsonRecordReader in(object);
        if (rule == "text")
            return shown(in.text("k"));
        if (rule == "textOr")
            return shown(in.textOr("k", u"D"));
        if (rule == "integer") {
            const auto number = in.integer("k");
            return number ? QString::number(*number) : u"none"_s;
        }
        if (rule == "integerOr0")
            return QString::number(in.integerOr0("k"));
        if (rule == "integerFromText")
            return QString::number(in.integerFromText("k"));
        // A non-finite number has no decimal text here and comes out as "non-finite". No row
        // expects that, so one slipping through fails its row.
        if (rule == "decimalFromText")
            return decimalText(in.decimalFromText("k")).value_or(u"non-finite"_s);
        // With true as the fallback, a result of "false" can come only from the value that was
        // sent.
        if (rule == "flagOr")
            return in.flagOr("k", true) ? u"true"_s : u"false"_s;
        if (rule == "object") {
            const auto customer = in.object<Customer>("k");
            // A customer parsed without an id would show as "Customer -1", which keeps it distinct
            // from "none".
            return customer ? u"Customer "_s + QString::number(customer->id.value_or(-1)) : u"none"_s;
        }
        if (rule == "list") {
            QStringList ids;
            for (const Customer &customer : in.list<Customer>("k"))
                ids.append(QString::number(customer.id.value_or(-1)));
            // Joining the ids checks the number of records and their order at once: two customers
            // 7 and 8 give [7,8], an empty list gives [].
            return u'[' + ids.join(u',') + u']';
        }
    } catch (const JsonFault &) {
        return u"fault"_s;
    }
    // Reached when no branch matched. Ending the process keeps a misspelt rule name in a row from
    // passing as a result.
    qFatal("unknown rule %s", rule.constData());
}

} // namespace

class TestJsonRead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rules_data();
    void rules();
    void faultNamesTheKey();
    void recordMustBeAnObject();
};

void TestJsonRead::rules_data()
{
    QTest::addColumn<QByteArray>("rule");
    // The JSON text of the value under "k"; empty for an absent key.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("expected");

    // The rule and the JSON text together name the row, so a failure shows its input; an empty
    // value is named "absent".
    const auto row = [](const char *rule, const char *value, const QString &expected) {
        QTest::addRow("%s %s", rule, *value ? value : "absent") << QByteArray(rule) << QByteArray(value) << expected;
    };

    row("text", R"("abc")", uR"("abc")"_s);
    row("text", R"("")", uR"("")"_s);
    row("text", R"("Thiès – 12 €")", uR"("Thiès – 12 €")"_s);
    row("text", "", u"none"_s);
    row("text", "null", u"none"_s);
    // No conversion to text takes place: a number, boolean, object or list is a fault, while
    // absent and null are both none.
    row("text", "12", u"fault"_s);
    row("text", "true", u"fault"_s);
    row("text", "{}", u"fault"_s);
    row("text", "[]", u"fault"_s);

    row("textOr", R"("x")", uR"("x")"_s);
    row("textOr", "", uR"("D")"_s);
    row("textOr", "null", uR"("D")"_s);
    // The fallback stands in for a missing value, not for a wrong one.
    row("textOr", "5", u"fault"_s);

    row("integer", "12", u"12"_s);
    row("integer", "-3", u"-3"_s);
    // The two ends of the signed 64-bit range must come back exactly, without passing through a
    // double.
    row("integer", "9223372036854775807", u"9223372036854775807"_s);
    row("integer", "-9223372036854775808", u"-9223372036854775808"_s);
    row("integer", "", u"none"_s);
    row("integer", "null", u"none"_s);
    // Written with a fraction or an exponent: a decimal, not an integer, even when whole.
    row("integer", "5.0", u"fault"_s);
    row("integer", "5.5", u"fault"_s);
    row("integer", "1e3", u"fault"_s);
    row("integer", "1e300", u"fault"_s);
    // One above the largest signed 64-bit value: a fault, not a wrap to a negative number.
    row("integer", "9223372036854775808", u"fault"_s);
    row("integer", R"("12")", u"fault"_s);
    row("integer", "true", u"fault"_s);

    row("integerOr0", "7", u"7"_s);
    row("integerOr0", "", u"0"_s);
    row("integerOr0", "null", u"0"_s);
    // The zero replaces absent and null alone; the type check is as strict as for "integer".
    row("integerOr0", "5.0", u"fault"_s);
    row("integerOr0", R"("7")", u"fault"_s);

    // This rule has no fault row: whatever cannot be read as a whole number gives 0.
    row("integerFromText", "12", u"12"_s);
    row("integerFromText", R"("12")", u"12"_s);
    row("integerFromText", R"(" 12 ")", u"12"_s);
    // In the raw literal the backslashes reach the JSON parser, which turns them into a real tab
    // and newline around the digits.
    row("integerFromText", R"("\t12\n")", u"12"_s);
    row("integerFromText", R"("+12")", u"12"_s);
    row("integerFromText", R"("-12")", u"-12"_s);
    // Exact beyond 2^53: a text of digits is not read through a double.
    row("integerFromText", R"("9007199254740993")", u"9007199254740993"_s);
    // A whole number written as a decimal is that number.
    row("integerFromText", "5.0", u"5"_s);
    row("integerFromText", R"("5.00")", u"5"_s);
    row("integerFromText", "1e3", u"1000"_s);
    row("integerFromText", R"("1e3")", u"1000"_s);
    row("integerFromText", "-0.0", u"0"_s);
    // A fractional value is rejected as a whole, neither truncated to 5 nor rounded to 6.
    row("integerFromText", "5.5", u"0"_s);
    row("integerFromText", R"("5.5")", u"0"_s);
    // Out of the integer range: 0, never a wrapped or saturated value.
    row("integerFromText", "1e300", u"0"_s);
    row("integerFromText", R"("1e300")", u"0"_s);
    row("integerFromText", R"("99999999999999999999")", u"0"_s);
    row("integerFromText", "9223372036854775808", u"0"_s);
    row("integerFromText", "-1e19", u"0"_s);
    // The whole text must be a number. Reading just the leading digits would give 12 here.
    row("integerFromText", R"("12abc")", u"0"_s);
    row("integerFromText", R"("abc")", u"0"_s);
    row("integerFromText", R"("")", u"0"_s);
    row("integerFromText", R"("1 2")", u"0"_s);
    row("integerFromText", R"("++1")", u"0"_s);
    row("integerFromText", R"("+-1")", u"0"_s);
    row("integerFromText", R"("0x1F")", u"0"_s);
    row("integerFromText", R"("NaN")", u"0"_s);
    row("integerFromText", R"("Infinity")", u"0"_s);
    row("integerFromText", "true", u"0"_s);
    row("integerFromText", "[]", u"0"_s);
    row("integerFromText", "{}", u"0"_s);
    row("integerFromText", "null", u"0"_s);
    row("integerFromText", "", u"0"_s);

    // The expected texts keep a fraction part even for whole values, hence 1500.0 for 1500.
    row("decimalFromText", "1500", u"1500.0"_s);
    row("decimalFromText", "1500.5", u"1500.5"_s);
    row("decimalFromText", R"("1500")", u"1500.0"_s);
    row("decimalFromText", R"(" 2500.5 ")", u"2500.5"_s);
    row("decimalFromText", R"("15000.00")", u"15000.0"_s);
    row("decimalFromText", R"("655.957")", u"655.957"_s);
    row("decimalFromText", R"("1e3")", u"1000.0"_s);
    row("decimalFromText", R"("-1.5e-7")", u"-1.5e-7"_s);
    row("decimalFromText", R"("+2")", u"2.0"_s);
    row("decimalFromText", R"(".5")", u"0.5"_s);
    // A double cannot hold 2^64 - 1, so the value becomes 2^64, and its text carries just the
    // digits needed to identify that double, padded with zeros.
    row("decimalFromText", "18446744073709551615", u"18446744073709552000.0"_s);
    row("decimalFromText", "-9223372036854775808", u"-9223372036854776000.0"_s);
    row("decimalFromText", R"("abc")", u"0.0"_s);
    row("decimalFromText", R"("12abc")", u"0.0"_s);
    row("decimalFromText", R"("")", u"0.0"_s);
    // The comma is not taken as a decimal separator, and the 1 before it is not read on its own.
    row("decimalFromText", R"("1,5")", u"0.0"_s);
    row("decimalFromText", R"("0x10")", u"0.0"_s);
    // Non-finite values never enter a record.
    row("decimalFromText", R"("NaN")", u"0.0"_s);
    row("decimalFromText", R"("Infinity")", u"0.0"_s);
    row("decimalFromText", R"("-Infinity")", u"0.0"_s);
    row("decimalFromText", R"("inf")", u"0.0"_s);
    // Too large for a double: it gives 0, not infinity.
    row("decimalFromText", R"("1e400")", u"0.0"_s);
    row("decimalFromText", "true", u"0.0"_s);
    row("decimalFromText", "{}", u"0.0"_s);
    row("decimalFromText", "null", u"0.0"_s);
    row("decimalFromText", "", u"0.0"_s);

    row("flagOr", "false", u"false"_s);
    row("flagOr", "true", u"true"_s);
    row("flagOr", "", u"true"_s);
    row("flagOr", "null", u"true"_s);
    // Neither text nor number stands in for a boolean, not even 1; just absent and null take the
    // fallback.
    row("flagOr", R"("1")", u"fault"_s);
    row("flagOr", "1", u"fault"_s);
    row("flagOr", R"("yes")", u"fault"_s);

    row("object", R"({"id": 7})", u"Customer 7"_s);
    row("object", "", u"none"_s);
    row("object", "null", u"none"_s);
    row("object", "12", u"fault"_s);
    row("object", R"("x")", u"fault"_s);
    row("object", "[]", u"fault"_s);
    // A fault inside the nested record fails the record that holds it.
    row("object", R"({"id": "7"})", u"fault"_s);

    row("list", R"([{"id": 7}, {"id": 8}])", u"[7,8]"_s);
    row("list", "[]", u"[]"_s);
    row("list", "", u"[]"_s);
    row("list", "null", u"[]"_s);
    row("list", "{}", u"fault"_s);
    row("list", R"("x")", u"fault"_s);
    // One bad element fails the whole list; the good record before it is not returned alone.
    row("list", R"([{"id": 7}, "x"])", u"fault"_s);
    // Null in place of the list means empty, but null as an element is a fault, since an element
    // must be a record.
    row("list", "[null]", u"fault"_s);
    row("list", "[[]]", u"fault"_s);
    row("list", R"([{"id": 7}, {"id": 8.5}])", u"fault"_s);
}

void TestJsonRead::rules()
{
    QFETCH(QByteArray, rule);
    QFETCH(QByteArray, value);
    QFETCH(QString, expected);

    // An empty value gives an object without "k"; otherwise the text is wrapped, so 12 becomes
    // {"k": 12}. The value must therefore be valid JSON, with its own quotes when it is a text.
    const Json object = value.isEmpty() ? Json::object() : Json::parse("{\"k\": " + value.toStdString() + '}');
    QCOMPARE(readUnderRule(rule, object), expected);
}

// The services show a fault's text in some answers, and a developer reads it in every other case.
void TestJsonRead::faultNamesTheKey()
{
    const Json object = Json::parse(R"({"qty_departure": 5.0})");
    try {
        // The result is discarded on purpose: the call is made for its exception, and reaching the
        // next line fails the test.
        static_cast<void>(JsonRecordReader(object).integer("qty_departure"));
        QFAIL("5.0 read as an integer");
    } catch (const JsonFault &fault) {
        QCOMPARE(fault.path(), "qty_departure");
        const QString text = QString::fromUtf8(fault.what());
        // The message must hold both the key and the offending value as written, 5.0 and not 5. On
        // failure the whole message is printed.
        QVERIFY2(text.contains(u"qty_departure") && text.contains(u"5.0"), fault.what());
    }
}

void TestJsonRead::recordMustBeAnObject()
{
    // Null is a fault at the top level too, although a null under a key counts as absent.
    for (const char *text : {"null", "[]", "\"x\"", "5"}) {
        QVERIFY_THROWS_EXCEPTION(JsonFault, Customer::fromJson(Json::parse(text)));
    }
}

// No test here needs a window, so the program runs without a GUI application or a display.
QTEST_GUILESS_MAIN(TestJsonRead)
#include "tst_json_read.moc"
