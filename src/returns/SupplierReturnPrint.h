#pragma once
// Printing a return, from its window and from its browse: the layout over the
// return headers whose number begins with the one printed, which is left in a
// program-wide value until the next print of that kind.
//   returns to suppliers: "cgthd" over tkzb, ykthdh;
//   department returns:   "tbtkd" over yhthzb, yhthdh.
#include "platform/ui/ReportService.h"
#include <QString>

namespace returns {

struct ReturnPrint {
    QString layout, table, variable;
    // variable := number; it keeps that value until the program ends.
    void setNumber(const QString& number) const;
    ReportRequest request(const QString& number) const;
};
const ReturnPrint& supplierReturnPrint();
const ReturnPrint& deptReturnPrint();

QString printedMessage();  // shown when the preview has closed

// The return to a supplier's print.
QString printLayout();     // "cgthd"
QString printVariable();   // "ykthdh"
void setPrintNumber(const QString& number);
ReportRequest printRequest(const QString& number);

}
