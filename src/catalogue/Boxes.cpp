/*
 * Sets what line edits of the catalogue windows accept while typing and converts between their
 * text and Decimal. The masks restrict keyboard input only, so boxNumber still copes with text
 * that is not a number.
 */
#include "catalogue/Boxes.h"
#include "catalogue/GoodsCodes.h"
#include "platform/text/Text.h"
#include "platform/ui/WorkWindow.h"
#include <QRegularExpressionValidator>

namespace catalogue {

void maskNumber(QLineEdit* box, int digits, int places, bool negative)
{
    const QString sign = negative ? QStringLiteral("-?") : QString();
    // With digits 8, places 2 and no minus the pattern becomes "^ *[0-9]{0,8}(\.[0-9]{0,2})? *$":
    // "12.5" and ".5" pass, "12.345" does not. An empty box passes too.
    const QString pattern = places > 0 ? QStringLiteral("^ *%3[0-9]{0,%1}(\\.[0-9]{0,%2})? *$").arg(digits).arg(places).arg(sign)
                                       : QStringLiteral("^ *%2[0-9]{0,%1} *$").arg(digits).arg(sign);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
    box->setAlignment(Qt::AlignRight);
}

void maskDigits(QLineEdit* box, int digits)
{
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9]{0,%1}$").arg(digits)), box));
    // A validator does not check text set by the program; the length limit cuts that as well.
    box->setMaxLength(digits);
}

Decimal boxNumber(const QLineEdit* box)
{
    bool ok = false;
    const Decimal d = Decimal::fromString(box->text(), &ok);
    return ok ? d : Decimal();
}

void showNumber(QLineEdit* box, const Decimal& value, int places)
{
    box->setText(value.toString(places));
}

void latinOnly(QWidget* box)
{
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
}

void pinyinFollowsName(WorkWindow* window, QLineEdit* name, QLineEdit* pinyin, int width)
{
    // textEdited fires for typing but not for setText, so loading a record into the name box
    // leaves its pinyin untouched. The width is counted in GBK bytes, not characters.
    window->on(name, &QLineEdit::textEdited,
               [pinyin, width](const QString& typed) { pinyin->setText(text::gbkLeft(pinyinInitials(text::trim(typed)), width)); });
}

}
