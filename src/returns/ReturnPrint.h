#pragma once
// Printing a return, from its window and from its browse: the layout over the
// return headers whose number begins with the one printed, which is left in a
// program-wide value until the next print of that kind.
//   returns to suppliers: "cgthd" over tkzb, ykthdh;
//   department returns:   "tbtkd" over yhthzb, yhthdh.
#include "platform/ui/BrowseWindow.h"
#include "platform/ui/ReportService.h"
#include <QString>

namespace returns {

struct ReturnPrint {
    QString layout, table, variable;
    // variable := number; it keeps that value until the program ends.
    void setNumber(const QString& number) const;
    ReportRequest request(const QString& number) const;
    // From the return's own window: the preview (a layout that cannot be shown
    // throws, for the window's error handler), then the printed message.
    void preview(const QString& number) const;
    // The browse's print button: every return whose number begins with the box's.
    void configure(BrowseSpec& spec, const QString& button) const;
};
const ReturnPrint& supplierReturnPrint();
const ReturnPrint& deptReturnPrint();

QString printedMessage();  // shown when the preview has closed

}
