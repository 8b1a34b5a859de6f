#pragma once

#include <QMenu>
#include <QPointer>

class RecentFiles;

// Menu with one entry per recent file; reports the entry the user picks.
class RecentFileMenu : public QMenu
{
    Q_OBJECT

public:
    RecentFileMenu(QWidget *parent, RecentFiles *recent);

signals:
    void fileOpened(const QString &fileName);

private slots:
    void updateList();

private:
    QPointer<RecentFiles> m_recentFiles;
};
