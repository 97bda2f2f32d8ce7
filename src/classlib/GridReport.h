#pragma once
// One run of the grid report builder: lays out a temporary report over the
// column descriptions and previews it, or prints it after the printer dialog,
// over a snapshot of the grid's rows. The temporary layout goes with the run.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class GridReportBuilder;
class QPrinter;

class GridReport {
public:
    GridReport();
    ~GridReport();
    GridReport(const GridReport&) = delete;
    GridReport& operator=(const GridReport&) = delete;

    QVariant header;                // printed only when it is a text
    QVariant footer;                // likewise
    QVariant reportDate;            // a date or date and time; else today when printed
    QVariant margin = 3;            // left margin; not a number: 0
    QString fontName = QStringLiteral("宋体");
    double fontSize = 10;
    QString output;                 // "PREVIEW" or "PRINTER"
    QString cursor;                 // the table the rows come from
    QString reportName;             // title of the preview window
    const GridReportBuilder* fields = nullptr; // not owned
    bool stripAlias = false;
    QString tempLayoutName;         // made on first use
    QString errorMessage;           // a warning left for the caller
    QList<QVariantMap> rows;        // the rows printed, keyed by field name

    // Writes the temporary layout; false without column descriptions or when
    // it cannot be written.
    bool prepare();
    // Previews or prints; false when a preview finds no printer ready.
    bool run();

    // Where the temporary layout is (empty before prepare()).
    QString tempLayoutPath() const;

    // Replaceable in tests: whether a printer is ready, and the printer dialog
    // (true: print on the printer as set up). Null restores the real ones.
    static void setPrinterReadyCheck(std::function<bool()> check);
    static void setPrintDialog(std::function<bool(QPrinter&)> dialog);

    // Keeps a printing window out of sight; the layout calls it on entering
    // every detail band.
    static void onEntryDetail();

    // Leaves the warning for a report wider than 10.5 inches (it runs all the same).
    void checkWidth(double layoutWidth);

private:
    // The globals the layout's expressions read for this run.
    QVariantMap globals() const;
    void removeTempFiles();
};
