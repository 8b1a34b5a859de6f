/*
 * Checks the list of recently used files and the menu that shows it, against real files in a
 * fixture folder. initTestCase() creates numbered readable files, one unreadable file and a name
 * without a file; the cases refer to the readable ones by number and expect lists with the most
 * recent file first. Signal spies count changed() and countChanged() separately, because the list
 * sends them on different occasions and the menu follows changed() alone. The cases build their
 * own lists and menus, so what they share is the files on disk, which must stay as the setup left
 * them.
 */
#include "recentfilemenu.h"
#include "recentfiles.h"

#include <fixturedir.h>

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestRecentFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void addFile_data();
    void addFile();
    void addFilesSeveral();
    void removeFile();
    void clear();
    void saveAndRestoreKeepOrder();
    void restoreDropsUnreadableAndDuplicates();
    void negativeLimit();
    void menuEntries();
    void menuFollowsChangedOnly();
    void menuGoesWithList();

private:
    // Turns a number from the tables into a path; n must lie in 0 to 13, the files made by
    // initTestCase().
    QString file(int n) const { return m_files.at(n); }
    FixtureDir m_dir;
    QStringList m_files;
    QString m_missing;
    QString m_unreadable;
};

void TestRecentFiles::initTestCase()
{
    QTest::failOnWarning();
    QVERIFY(m_dir.isValid());
    for (int n = 0; n < 14; ++n) {
        // The number is padded to two digits: n = 3 gives "file03.txt". The tables go up to 11, so
        // fourteen files are enough.
        const QString path = m_dir.write(u"file%1.txt"_s.arg(n, 2, 10, QChar(u'0')), "x");
        QVERIFY(!path.isEmpty());
        m_files.append(path);
    }
    m_missing = m_dir.filePath(u"missing.txt"_s);
    // This file exists but cannot be opened, while m_missing has no file at all. The list has to
    // refuse both, and for different reasons.
    m_unreadable = m_dir.write(u"unreadable.txt"_s, {});
    QVERIFY(!m_unreadable.isEmpty());
    QVERIFY(QFile::setPermissions(m_unreadable, {}));
    // Root reads it all the same: the test runs as another user (tools/unprivileged).
    QVERIFY2(!QFileInfo(m_unreadable).isReadable(), "run as a user other than root");
}

void TestRecentFiles::init()
{
    // Every warning fails the test; those a test expects it ignores itself.
    QTest::failOnWarning();
}

// Each row: files in the list before (most recent first), the name added,
// the list after, and the signals.
void TestRecentFiles::addFile_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("added"); // -1 missing, -2 unreadable
    QTest::addColumn<QList<int>>("after");
    // 0 when the file is refused, 1 when it is added or moved to the front, 2 when an old entry
    // also drops out.
    QTest::addColumn<int>("changedSignals");
    // The arguments of the countChanged() signals in the order sent; an empty list means that none
    // was sent. A swap of one entry for another keeps the count, so it sends none.
    QTest::addColumn<QList<int>>("counts");

    QTest::newRow("into empty") << QList<int>{} << 0 << QList<int>{0} << 1 << QList<int>{1};
    QTest::newRow("new name") << QList<int>{1, 2} << 0 << QList<int>{0, 1, 2} << 1
                              << QList<int>{3};
    // The name is moved, not added: the list still has three entries, so changed() comes without
    // countChanged().
    QTest::newRow("duplicate moves to front")
            << QList<int>{1, 2, 0} << 0 << QList<int>{0, 1, 2} << 1 << QList<int>{};
    QTest::newRow("front again") << QList<int>{0, 1} << 0 << QList<int>{0, 1} << 1
                                 << QList<int>{};
    QTest::newRow("missing file") << QList<int>{1} << -1 << QList<int>{1} << 0 << QList<int>{};
    QTest::newRow("unreadable file") << QList<int>{1} << -2 << QList<int>{1} << 0
                                     << QList<int>{};
    // A limit of 10 allows eleven entries. Room is made only when the list is already above the
    // limit, so the eleventh name pushes nothing out.
    QTest::newRow("ten plus one") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << 0
                                  << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << 1
                                  << QList<int>{11};
    // The oldest goes before the new name is put in front: the list stays at 11.
    QTest::newRow("eleven stays eleven") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11} << 0
                                         << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << 2
                                         << QList<int>{};
}

void TestRecentFiles::addFile()
{
    QFETCH(QList<int>, before);
    QFETCH(int, added);
    QFETCH(QList<int>, after);
    QFETCH(int, changedSignals);
    QFETCH(QList<int>, counts);

    RecentFiles recent;
    // The rows with ten and eleven files are worked out for this default limit.
    QCOMPARE(recent.maxFiles(), 10);
    // The table lists the newest first, but addFile() puts its file in front, so the names are
    // added in reverse: {1, 2} is added as 2, then 1, and the list reads 1, 2.
    QStringList names;
    for (int n : std::as_const(before))
        names.prepend(file(n));
    for (const QString &name : std::as_const(names))
        recent.addFile(name);

    // The spies start after the list is filled, so they count the signals of the one call under
    // test.
    QSignalSpy changed(&recent, &RecentFiles::changed);
    QSignalSpy countChanged(&recent, &RecentFiles::countChanged);
    recent.addFile(added == -1 ? m_missing : added == -2 ? m_unreadable : file(added));

    QStringList expected;
    for (int n : std::as_const(after))
        expected.append(file(n));
    QCOMPARE(recent.fileNames(), expected);
    QCOMPARE(changed.size(), changedSignals);
    QList<int> emittedCounts;
    for (const QList<QVariant> &args : std::as_const(countChanged))
        emittedCounts.append(args.at(0).toInt());
    QCOMPARE(emittedCounts, counts);
}

void TestRecentFiles::addFilesSeveral()
{
    RecentFiles recent;
    recent.addFile(file(0));
    QSignalSpy changed(&recent, &RecentFiles::changed);
    QSignalSpy countChanged(&recent, &RecentFiles::countChanged);

    // Names are taken from left to right, starting from the list 0: file 1 goes in front (1, 0),
    // the missing one is skipped, 0 moves to the front (0, 1), then 2 gives 2, 0, 1. The whole
    // batch sends one changed() and one countChanged() with the final count.
    recent.addFiles({file(1), m_missing, file(0), file(2)});
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    QCOMPARE(recent.fileNames(), (QStringList{file(2), file(0), file(1)}));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(countChanged.size(), 1);
    QCOMPARE(countChanged.at(0).at(0).toInt(), 3);

    // Nothing readable: still one changed(), no count change.
    changed.clear();
    countChanged.clear();
    recent.addFiles({m_missing, m_unreadable});
    QCOMPARE(changed.size(), 1);
    QCOMPARE(countChanged.size(), 0);

    changed.clear();
    // An empty batch sends nothing. The spy is not cleared before the next call, so the last
    // comparison covers both.
    recent.addFiles({});
    QCOMPARE(changed.size(), 0);

    // A single name is a plain addFile().
    recent.addFiles({m_missing});
    QCOMPARE(changed.size(), 0);
}

void TestRecentFiles::removeFile()
{
    RecentFiles recent;
    // The last name added comes first, so the list starts as 0, 1, 2.
    recent.addFiles({file(2), file(1), file(0)});
    QSignalSpy changed(&recent, &RecentFiles::changed);
    QSignalSpy countChanged(&recent, &RecentFiles::countChanged);

    recent.removeFile(file(1));
    QCOMPARE(recent.fileNames(), (QStringList{file(0), file(2)}));
    // The qsizetype argument selects the overload that removes by index. Indexes outside the list
    // and unknown names are ignored without a signal.
    recent.removeFile(qsizetype(5));
    recent.removeFile(qsizetype(-1));
    recent.removeFile(m_missing);
    QCOMPARE(recent.fileNames(), (QStringList{file(0), file(2)}));
    recent.removeFile(qsizetype(0));
    QCOMPARE(recent.fileNames(), QStringList{file(2)});
    // One signal for the removal by name and one for the removal by index; the three calls without
    // effect add none. A removal reports no new count, although the list gets shorter.
    QCOMPARE(changed.size(), 2);
    QCOMPARE(countChanged.size(), 0);
}

void TestRecentFiles::clear()
{
    RecentFiles recent;
    QSignalSpy countChanged(&recent, &RecentFiles::countChanged);
    // Clearing an empty list is silent, as the count does not change.
    recent.clear();
    QCOMPARE(countChanged.size(), 0);

    recent.addFiles({file(1), file(0)});
    QSignalSpy changed(&recent, &RecentFiles::changed);
    countChanged.clear();
    // The reverse of removeFile(): clear() sends countChanged(0) but no changed(). A listener to
    // changed() alone does not notice it, which menuFollowsChangedOnly() shows from the menu's
    // side.
    recent.clear();
    QVERIFY(recent.fileNames().isEmpty());
    QCOMPARE(changed.size(), 0);
    QCOMPARE(countChanged.size(), 1);
    QCOMPARE(countChanged.at(0).at(0).toInt(), 0);
}

void TestRecentFiles::saveAndRestoreKeepOrder()
{
    const QString ini = m_dir.filePath(u"order.ini"_s);
    {
        RecentFiles recent;
        recent.addFiles({file(2), file(1), file(0)});
        // The settings object is destroyed at the end of the block, which writes the file before
        // the next block opens it.
        QSettings settings(ini, QSettings::IniFormat);
        recent.saveSettings(settings, u"RecentFiles"_s);
    }
    {
        QSettings settings(ini, QSettings::IniFormat);
        QCOMPARE(settings.value("RecentFiles/maxFiles").toLongLong(), 10);
        QCOMPARE(settings.value("RecentFiles/fileNames/size").toInt(), 3);
        // QSettings numbers array entries in the file from 1, so entry 1 is the most recent file.
        QCOMPARE(settings.value("RecentFiles/fileNames/1/file").toString(), file(0));
    }
    // Several starts in a row keep the order.
    for (int start = 0; start < 3; ++start) {
        // Restoring and saving again in each round would reveal an order reversed by either step,
        // because the next round starts from what this one saved. Restoring sends changed() once
        // and leaves countChanged() out.
        RecentFiles recent;
        QSignalSpy changed(&recent, &RecentFiles::changed);
        QSignalSpy countChanged(&recent, &RecentFiles::countChanged);
        QSettings settings(ini, QSettings::IniFormat);
        QVERIFY(recent.restoreFromSettings(settings, u"RecentFiles"_s));
        QCOMPARE(recent.fileNames(), (QStringList{file(0), file(1), file(2)}));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(countChanged.size(), 0);
        recent.saveSettings(settings, u"RecentFiles"_s);
    }

    // An empty list leaves the stored array alone.
    {
        RecentFiles recent;
        QSettings settings(ini, QSettings::IniFormat);
        recent.saveSettings(settings, u"RecentFiles"_s);
        QCOMPARE(settings.value("RecentFiles/fileNames/size").toInt(), 3);
    }
}

void TestRecentFiles::restoreDropsUnreadableAndDuplicates()
{
    const QString ini = m_dir.filePath(u"mixed.ini"_s);
    {
        QSettings settings(ini, QSettings::IniFormat);
        settings.beginGroup(u"Recent"_s);
        // The limit is stored beside the names and has to apply to this restore already.
        settings.setValue("maxFiles", 3);
        // Read in order: 0 is kept, the missing file dropped, 1 kept, the second 0 dropped, the
        // unreadable file dropped, then 2 and 3 kept. That makes four entries, so 4 and 5 no
        // longer fit.
        QStringList stored{file(0), m_missing, file(1), file(0), m_unreadable, file(2),
                           file(3), file(4), file(5)};
        settings.beginWriteArray("fileNames", int(stored.size()));
        for (int i = 0; i < stored.size(); ++i) {
            settings.setArrayIndex(i);
            settings.setValue("file", stored.at(i));
        }
        settings.endArray();
        settings.endGroup();
    }
    RecentFiles recent;
    QSettings settings(ini, QSettings::IniFormat);
    recent.restoreFromSettings(settings, u"Recent"_s);
    QCOMPARE(recent.maxFiles(), 3);
    // Limit 3 keeps up to four entries, the stored order first.
    QCOMPARE(recent.fileNames(), (QStringList{file(0), file(1), file(2), file(3)}));

    // An empty store: no signal, empty list, limit kept.
    RecentFiles fresh;
    QSignalSpy changed(&fresh, &RecentFiles::changed);
    // No keys exist under this group, so the list has neither names nor a limit to read.
    fresh.restoreFromSettings(settings, u"Nothing"_s);
    QVERIFY(fresh.fileNames().isEmpty());
    QCOMPARE(fresh.maxFiles(), 10);
    QCOMPARE(changed.size(), 0);
}

void TestRecentFiles::negativeLimit()
{
    RecentFiles recent;
    // A negative limit still leaves room for one file, as many as the limit plus one gives for 0.
    // Each added file therefore replaces the one before.
    recent.setMaxFiles(-5);
    recent.addFile(file(0));
    recent.addFile(file(1));
    recent.addFile(file(2));
    QCOMPARE(recent.fileNames(), QStringList{file(2)});
}

void TestRecentFiles::menuEntries()
{
    RecentFiles recent;
    RecentFileMenu menu(nullptr, &recent);
    QCOMPARE(menu.actions().size(), 1);
    QCOMPARE(menu.actions().at(0)->text(), u"<no recent files>"_s);
    QSignalSpy opened(&menu, &RecentFileMenu::fileOpened);
    // The entry of an empty menu is a placeholder: triggering it must not report a file as opened.
    menu.actions().at(0)->trigger();
    QCOMPARE(opened.size(), 0);

    recent.addFiles({file(1), file(0)});
    QStringList texts;
    for (QAction *action : menu.actions())
        texts.append(action->text());
    QCOMPARE(texts, (QStringList{file(0), file(1)}));

    // Opening from the menu adds the file again, which rebuilds the menu
    // while the chosen entry is being triggered.
    connect(&menu, &RecentFileMenu::fileOpened, &recent, qOverload<const QString &>(&RecentFiles::addFile));
    // The list is 0, 1, so this picks file 1. The signal reaches addFile(), which moves file 1 to
    // the front, and the menu shows the new order by the time trigger() returns.
    menu.actions().at(1)->trigger();
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.at(0).at(0).toString(), file(1));
    QCOMPARE(menu.actions().at(0)->text(), file(1));
    // Carries out deletions that the rebuild may have put off with deleteLater(), while the menu
    // still exists and a fault would be seen in this case.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestRecentFiles::menuFollowsChangedOnly()
{
    RecentFiles recent;
    recent.addFile(file(0));
    RecentFileMenu menu(nullptr, &recent);
    QCOMPARE(menu.actions().at(0)->text(), file(0));
    // clear() sends no changed(), so the menu keeps its old entry until the next addFile() makes
    // it rebuild from the list, which then holds file 1 alone.
    recent.clear();
    QCOMPARE(menu.actions().at(0)->text(), file(0));
    recent.addFile(file(1));
    QCOMPARE(menu.actions().size(), 1);
    QCOMPARE(menu.actions().at(0)->text(), file(1));
}

void TestRecentFiles::menuGoesWithList()
{
    auto *recent = new RecentFiles;
    // The menu has no parent that could delete it; the QPointer turns null when it is destroyed.
    QPointer<RecentFileMenu> menu = new RecentFileMenu(nullptr, recent);
    delete recent;
    // The menu must outlive the delete statement itself and go later, once events are processed.
    // Code that still holds the menu when the list dies thus does not lose it in the middle of a
    // call.
    QVERIFY(menu);
    QTRY_VERIFY(!menu);
}

QTEST_MAIN(TestRecentFiles)
#include "tst_recentfiles.moc"
