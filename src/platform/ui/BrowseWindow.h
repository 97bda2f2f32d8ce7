#pragma once
// The browse-and-reprint window of a document kind: the header table in a
// read-only grid, a click on the number column chooses the number to print, a
// print button previews its layout for that number, and a double-click hands
// the row back to a calling window (the document picker). Each document kind
// configures one (receipts, allocations, ...).
#include "platform/db/PagedTableModel.h"
#include "platform/db/Predicate.h"
#include "platform/ui/WorkWindow.h"
#include <QList>
#include <QPair>
#include <QVariantMap>
#include <functional>

class QLineEdit;
class QPushButton;
class QTableView;

struct BrowseSpec {
    QString code;
    QString caption;
    QString table;       // the header table
    QString numberField = QStringLiteral("dh");
    QString gridName;
    QList<PagedTableModel::Column> columns;
    QString numberLabel; // beside the number box Text1
    QString numberLabelName; // its object name, where the window names that label
    QString hint;        // above the grid
    QString background;  // a picture under the program folder (with the program's icon); empty: none
    QString frameName;   // set: the number and the buttons sit in a frame of this name

    struct Print {
        QString name;    // object name
        QString caption;
        QString layout;
        QString message; // shown when the preview has closed
        bool clearsFilterOnLeave = false;
    };
    QList<Print> prints;
    // How a print picks the headers of the number in the box: the trimmed
    // number equal in full, or every header whose number begins with it.
    enum class Match { TrimmedEqual, Prefix };
    Match printMatch = Match::TrimmedEqual;
    // The number box also takes the row's number when the current cell moves
    // (arrow keys, the grid taking the focus) onto one of this many leading
    // columns; 0: only a click on the number column sets it.
    int numberFollowsColumns = 0;
    bool printNarrowsTable = false;  // the grid shows only the printed number while printing
    bool clearFilterOnClose = false;
    // The print buttons carry the window error handler: a layout that cannot be
    // shown ends the program; otherwise such a print just ends.
    bool printsGuarded = false;
    // The number being printed, handed to the layout under printVariable and to setPrintNumber.
    QString printVariable;
    std::function<void(const QString& number)> setPrintNumber;

    int pickColumns = 0; // the leading columns that answer a double-click
    QString pickQuestion;
    // The fields handed back on a confirmed choice, as stored.
    QStringList pickFields;
    std::function<void(const QVariantMap& fields)> handBack;

    QString exitName;    // empty: no exit button, and Esc does nothing
    QString exitCaption;
    // Set: an error while the window opens shows this text and ends the program.
    QString openErrorText;
    // Or: the window's own handler is an empty one, and an error while it opens is ignored.
    bool openIgnoresErrors = false;
};

// What a print shows: a layout over the header table restricted to one number.
struct BrowsePreview {
    QString layout;
    QString table;
    Predicate where;
    QVariantMap globals;
    bool throwsOnFailure = false;
};

class BrowseWindow : public WorkWindow {
    Q_OBJECT
public:
    explicit BrowseWindow(BrowseSpec spec, QWidget* parent = nullptr);

    const BrowseSpec& spec() const { return m_spec; }
    PagedTableModel* model() const { return m_model; }
    QTableView* grid() const { return m_grid; }
    QString number() const;
    void done(int result) override;

    // The condition a print runs over: the trimmed number equal in full.
    static Predicate numberIs(const QString& field, const QString& number);
    // The condition of this window's prints for the number in the box.
    Predicate printCondition(const QString& number) const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void clicked(const QModelIndex& index);
    void currentMoved(const QModelIndex& index);
    void doubleClicked(const QModelIndex& index);
    void print(const BrowseSpec::Print& p);
    void clearFilter();
    // False when the layout could not be shown (the report service said why);
    // with throwsOnFailure it throws instead.
    static bool preview(const BrowsePreview& what);

    BrowseSpec m_spec;
    QLineEdit* m_number = nullptr; // Text1
    QTableView* m_grid = nullptr;
    PagedTableModel* m_model = nullptr;
    QList<QPushButton*> m_printButtons;
};

// The caller's side of a document picker: copy() runs each time the button gets
// the focus, so the header boxes show the latest choice.
void copyOnFocus(QWidget* button, std::function<void()> copy);
