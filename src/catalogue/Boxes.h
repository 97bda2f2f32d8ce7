#pragma once
// Number boxes of the goods and supplier windows: an input mask of digits with
// a fixed number of places, and the value as an exact decimal.
#include "platform/text/Decimal.h"
#include <QLineEdit>

class WorkWindow;

namespace catalogue {

// Accepts at most `digits` digits before the point and `places` after it, and
// a leading minus where `negative` allows it.
void maskNumber(QLineEdit* box, int digits, int places, bool negative = false);
// Accepts digits only, at most `digits` of them.
void maskDigits(QLineEdit* box, int digits);
// The box's number (0 when its text is none).
Decimal boxNumber(const QLineEdit* box);
void showNumber(QLineEdit* box, const Decimal& value, int places);
// Boxes for codes and pinyin take typed Latin text: the input method stays off there.
void latinOnly(QWidget* box);
// Typing a name writes its pinyin initials into `pinyin`, cut at `width` bytes.
void pinyinFollowsName(WorkWindow* window, QLineEdit* name, QLineEdit* pinyin, int width);

}
