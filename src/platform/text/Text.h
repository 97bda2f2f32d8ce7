#pragma once
// Text rules of the program: GBK byte widths, the three comparisons, rounding,
// number-from-text and the yy.mm.dd date form.
#include <QByteArray>
#include <QDate>
#include <QString>

namespace text {

QByteArray toGbk(const QString& s);
QString fromGbk(const QByteArray& bytes);

// Whether the GBK code page holds every character of s, so that it reads back
// unchanged from what the exchange files write (no emoji, no rare ideographs).
bool gbkCanHold(const QString& s);

// Byte width in the GBK code page (a Chinese character counts 2).
int gbkWidth(const QString& s);
// The longest leading part of s whose GBK width is at most maxBytes; never
// splits a character.
QString gbkLeft(const QString& s, int maxBytes);

// Blanks are spaces only, as in the stored tables.
QString trimRight(const QString& s);
QString trimLeft(const QString& s);
QString trim(const QString& s);

// `=` between texts: true when left begins with right; an empty right side
// matches everything; a longer right side (trailing blanks included) never does.
bool prefixEq(const QString& left, const QString& right);
// `==`: exact, trailing blanks included.
bool exactEq(const QString& left, const QString& right);
// `=` inside query conditions: compares as far as the shorter of the two.
bool queryEq(const QString& a, const QString& b);

// Rounds half away from zero to `decimals` places, decimal-safe.
double roundHalfAway(double value, int decimals);
// The number the text begins with (after leading blanks), else 0.
double numberFromText(const QString& s);

// Dates show and parse as yy.mm.dd; a two-digit year means 20yy.
QString formatDate(const QDate& d);
// Invalid QDate for the empty text or text that is no date.
QDate parseDate(const QString& s);

// Stored form of a date: ISO yyyy-MM-dd, empty for the empty date.
QString dateToStored(const QDate& d);
QDate dateFromStored(const QString& s);

}
