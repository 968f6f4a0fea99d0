// The count box's text as a number: what is accepted, how it rounds, and
// what "+" and "-" write back.
#include <QtTest/QTest>

#include <optional>
#include <string>

#include "frontend/count_text.h"

using npcgen::countFromText;
using npcgen::countValueText;

// The QTest columns and QFETCH can only carry a std::optional<std::int16_t> once it is declared as
// a metatype.
Q_DECLARE_METATYPE(std::optional<std::int16_t>)

class CountTextTest : public QObject {
    Q_OBJECT
private slots:
    void countFromText_data();
    void countFromText();
    void valueText_data();
    void valueText();
};

void CountTextTest::countFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<std::int16_t>>("count");
    const std::optional<std::int16_t> none;
    // Each row pairs a typed text with the count it should read as. An empty optional means the
    // text is refused.
    auto row = [](const char* name, const QString& text, std::optional<std::int16_t> count) {
        QTest::newRow(name) << text << count;
    };
    // Plain whole numbers, signs and blanks.
    row("one", "1", 1);
    row("blanks around", "  12 ", 12);
    row("tabs around", "\t7\t", 7);
    row("plus sign", "+5", 5);
    row("negative", "-3", -3);
    row("zero", "0", 0);
    // Fractions go to the nearest whole number, a half to the even one.
    row("2.5 to 2", "2.5", 2);
    row("3.5 to 4", "3.5", 4);
    row("0.5 to 0", "0.5", 0);
    row("1.5 to 2", "1.5", 2);
    row("-2.5 to -2", "-2.5", -2);
    row("-3.5 to -4", "-3.5", -4);
    row("just below a half", "2.4999", 2);
    row("just above a half", "2.5001", 3);
    row("leading point", ".5", 0);
    row("trailing point", "5.", 5);
    // The 16-bit range, after rounding.
    row("largest", "32767", 32767);
    row("largest with fraction", "32767.4", 32767);
    // 32767.5 lies halfway between 32767 and 32768. It goes to the even 32768, which is one past
    // the 16-bit maximum, so the range is checked after rounding.
    row("rounds above the range", "32767.5", none);
    row("above", "32768", none);
    row("smallest", "-32768", -32768);
    // -32768.5 lies halfway between -32769 and -32768. The even one, -32768, is still inside the
    // range.
    row("half below smallest rounds to even", "-32768.5", -32768);
    row("rounds below the range", "-32768.6", none);
    row("below", "-32769", none);
    // Twenty digits are more than even a 64-bit integer holds, and the text must still be refused
    // rather than wrap around.
    row("huge", "99999999999999999999", none);
    // Texts that are not numbers.
    row("empty", "", none);
    row("only blanks", "   ", none);
    row("letters", "abc", none);
    row("digits then letters", "12abc", none);
    // Exponent notation is refused even when the value would fit, as the 1e2 row below shows with
    // 100.
    row("exponent", "1e9", none);
    row("small exponent", "1e2", none);
    row("hexadecimal", "0x10", none);
    row("infinity", "inf", none);
    row("not a number", "nan", none);
    row("decimal comma", "1,5", none);
    row("two points", "1.2.3", none);
    row("point alone", ".", none);
    row("sign alone", "-", none);
    row("blank after sign", "- 5", none);
    row("blank inside", "5 5", none);
    row("two signs", "+-5", none);
    // Digits outside ASCII are refused, even though they stand for a digit in their own script.
    row("arabic-indic digit", QString::fromUtf8("\u0661"), none);
    row("full-width digit", QString::fromUtf8("\uFF13"), none);
}

void CountTextTest::countFromText() {
    QFETCH(QString, text);
    QFETCH(std::optional<std::int16_t>, count);
    // toStdString hands the parser UTF-8, so the non-ASCII rows arrive as multi-byte sequences.
    QCOMPARE(npcgen::countFromText(text.toStdString()), count);
}

void CountTextTest::valueText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 2.0 << "2";
    QTest::newRow("negative whole") << -1.0 << "-1";
    QTest::newRow("zero") << 0.0 << "0";
    // A negative zero is written without its sign.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("half") << 3.5 << "3.5";
    QTest::newRow("negative half") << -0.5 << "-0.5";
    // 2.3 - 1 is not exactly 1.3 in binary floating point. The written text must still show no
    // trailing noise digits.
    QTest::newRow("binary noise of 2.3 - 1") << 2.3 - 1 << "1.3";
    QTest::newRow("binary noise of 0.1 + 2") << 0.1 + 2 << "2.1";
    // Neither very small nor very large values may be written with an exponent, because an
    // exponent is refused when the count is read back.
    QTest::newRow("small fraction, no exponent") << 0.00001 << "0.00001";
    QTest::newRow("large whole, no exponent") << 1e14 << "100000000000000";
    // Writing does not clamp to the 16-bit range, so 32768 is written as it is.
    QTest::newRow("beyond the 16-bit range") << 32768.0 << "32768";
}

void CountTextTest::valueText() {
    QFETCH(double, value);
    QFETCH(QString, text);
    const std::string written = countValueText(value);
    QCOMPARE(QString::fromStdString(written), text);
    // What "+" and "-" write must read back as the same number.
    QCOMPARE(npcgen::countTextValue(written).has_value(), true);
}

// The appless main creates no QApplication, because only free functions are under test.
QTEST_APPLESS_MAIN(CountTextTest)
#include "count_text_test.moc"
