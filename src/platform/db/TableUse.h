#pragma once
// Shared and sole use of a table across copies of the program, with advisory
// file locks kept beside (not inside) the data folder, so backups never copy them.
#include <QString>

class TableUse {
public:
    enum class Mode { Shared, Sole };
    // lockDir: the folder of the lock files (for example <program folder>/locks).
    TableUse(const QString& lockDir, const QString& table, Mode mode);
    ~TableUse();
    TableUse(const TableUse&) = delete;
    TableUse& operator=(const TableUse&) = delete;

    // Never waits: false when another copy holds the table in a conflicting mode.
    bool acquire();
    void release();
    bool held() const { return m_fd >= 0; }

    static QString lockDirFor(const QString& programDir);

private:
    QString m_path;
    Mode m_mode;
    int m_fd = -1;
};
