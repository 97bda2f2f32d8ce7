#pragma once
// Printing a return to a supplier, from the return window and from its browse:
// the layout "cgthd" over the return headers whose number begins with the one
// printed, which is left in the program-wide value ykthdh.
#include "platform/ui/ReportService.h"
#include <QString>

namespace returns {

QString printLayout();     // "cgthd"
QString printVariable();   // "ykthdh"
QString printedMessage();  // shown when the preview has closed
// ykthdh := number; it keeps that value until the program ends.
void setPrintNumber(const QString& number);
ReportRequest printRequest(const QString& number);

}
