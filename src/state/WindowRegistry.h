#pragma once
// Windows are created by their code name ("dlck", "qxsz", "cgrk" ...): the menu,
// the main window and the tests all go through here.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;
class QDialog;

class WindowRegistry {
public:
    using Factory = std::function<QDialog*(QWidget* parent)>;
    // Entries that run a procedure rather than open a window (backup, tidying ...).
    using Procedure = std::function<void(QWidget* parent)>;
    static WindowRegistry& instance();

    void add(const QString& code, Factory factory);
    void addProcedure(const QString& code, Procedure procedure);
    bool has(const QString& code) const;
    // nullptr when the window is not available in this build.
    QDialog* create(const QString& code, QWidget* parent = nullptr) const;
    // Creates the window, runs it modal and deletes it (or runs the procedure).
    // When the entry is not available in this build, says so in a message
    // ("该功能尚未提供。", title "提示") and returns false.
    bool open(const QString& code, QWidget* parent = nullptr) const;
    QStringList codes() const;
    void clear(); // tests

private:
    std::vector<std::pair<QString, Factory>> m_factories;
    std::vector<std::pair<QString, Procedure>> m_procedures;
};

// Registers every window of the system (app/WindowList.cpp).
void registerAllWindows();
