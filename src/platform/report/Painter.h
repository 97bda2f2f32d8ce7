#pragma once
// Paints page models: onto any QPainter, into a PDF, or in the modal print
// preview (printing from there goes through the printer dialog).
#include "platform/report/Renderer.h"
#include <QString>

class QPainter;
class QPrinter;
class QWidget;

namespace report {

// "宋体", "黑体" … map to the CJK fonts installed with the program.
void installFontSubstitutes();

// Paints one page; `dpi` is the device's resolution (layout units are 1/10000 inch).
void paintPage(QPainter& painter, const Page& page, double dpi);
// Every page onto a printer that is already set up for the document's paper.
void printDocument(QPrinter& printer, const Document& doc);
// Sets the printer's paper size and orientation from the document.
void preparePrinter(QPrinter& printer, const Document& doc);

// Throws LayoutError when the file cannot be written.
void writePdf(const Document& doc, const QString& path);

// Modal; returns when the user closes the preview.
void preview(const Document& doc, const QString& title, QWidget* parent = nullptr);

}
