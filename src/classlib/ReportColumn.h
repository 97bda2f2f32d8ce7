#pragma once
// How one grid column is printed by the grid report builder.
#include <QString>

struct ReportColumn {
    enum Align { Left = 0, Right = 1, Centre = 2 };

    QString objectName;
    QString fieldName;    // the column's bound expression in upper case
    QString fieldExpr;    // the expression printed
    QString alias;        // text before the expression's first "."
    QString aliasCaption; // empty: the alias with "_" as blanks, words capitalised
    QString caption;      // the column title
    QString fontName;     // empty: the report's font
    double fontSize = 0;  // 0: the report's size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int align = Left;
    double width = 0;       // character columns; 0 or less is not printed
    int order = 0;          // display order in the grid
    double hPosition = -1;  // fixed left edge in character columns; -1 after the previous column
    int foreColor = -1;
    int backColor = -1;
    bool suppress = false;  // print a value only when it changes
    QString inputMask;
    QString format;
    QString totalType;

    QString shownAliasCaption() const;
};
