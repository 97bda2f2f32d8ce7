#pragma once
#include <QDate>
#include <QDateTime>

// Today's date, replaceable in tests.
namespace Clock {
QDate today();
QDateTime now();
void setFixed(const QDateTime& when); // invalid = the system clock again
}
