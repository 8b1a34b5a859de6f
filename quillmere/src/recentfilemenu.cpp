#include "recentfilemenu.h"
#include "recentfiles.h"

RecentFileMenu::RecentFileMenu(QWidget *parent, RecentFiles *recent)
    : QMenu(parent)
    , m_recentFiles(recent)
{
    connect(recent, &RecentFiles::changed, this, &RecentFileMenu::updateList);
    connect(recent, &QObject::destroyed, this, &QObject::deleteLater);
    updateList();
}

void RecentFileMenu::updateList()
{
    // An entry may be the very action whose trigger led here, so the old
    // entries leave the menu now and are deleted from the event loop.
    const QList<QAction *> oldActions = actions();
    for (QAction *action : oldActions) {
        removeAction(action);
        action->deleteLater();
    }

    const QStringList files = m_recentFiles ? m_recentFiles->fileNames() : QStringList();
    if (files.isEmpty()) {
        addAction(tr("<no recent files>"));
        return;
    }
    for (const QString &fileName : files) {
        QAction *action = addAction(fileName);
        connect(action, &QAction::triggered, this, [this, action] {
            emit fileOpened(action->text());
        });
    }
}
