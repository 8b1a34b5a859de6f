#include "recentfilemenu.h"
#include "recentfiles.h"

using namespace Qt::StringLiterals;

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
        // "&" would mark a shortcut: double it so the name shows as it is.
        QAction *action = addAction(QString(fileName).replace(u'&', "&&"_L1));
        connect(action, &QAction::triggered, this, [this, fileName] {
            emit fileOpened(fileName);
        });
    }
}
