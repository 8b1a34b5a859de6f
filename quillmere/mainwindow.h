/*
 * Declares the window that shows one document at a time through a viewer from its factory. The two
 * public slots take in documents, and the private methods swap viewers, report failures and keep
 * settings across runs.
 */
#pragma once

#include <QDir>
#include <QLocale>
#include <QMainWindow>

#include <memory>

class RecentFiles;
class Translator;
class Vantrel;
class ViewerFactory;

QT_BEGIN_NAMESPACE
namespace Ui {
class MainWindow;
}
QT_END_NAMESPACE

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(Translator &translator, QWidget *parent = nullptr);
    /* Defined in the source file, where the types held by the unique_ptr members are complete;
       here they are only forward declared. */
    ~MainWindow() override;

    bool hasPlugins() const;

public slots:
    bool openFile(const QString &fileName);
    bool openData(const QByteArray &data, const QString &mimeType);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void onActionOpenTriggered();
    void onActionAboutTriggered();
    void onActionAboutQtTriggered();
    void onActionSwitchLanguage(QLocale::Language lang);

private:
    void readSettings();
    void saveSettings() const;
    void saveViewerSettings() const;
    void resetViewer() const;
    void restoreViewerSettings();
    void showViewer();
    void showFailure(const QString &message);
    void showNoDocument();
    static QString refusal(const QString &fileName);

    QDir m_currentDir;
    /* Set from the factory and never deleted by this class; null while no viewer is in use. */
    Vantrel *m_viewer = nullptr;
    std::unique_ptr<Ui::MainWindow> ui;
    std::unique_ptr<RecentFiles> m_recentFiles;
    std::unique_ptr<ViewerFactory> m_factory;
    /* Kept so that showViewer() can cut exactly these links before it makes new ones. */
    QMetaObject::Connection m_printingEnabledConnection;
    QMetaObject::Connection m_printConnection;
    QMetaObject::Connection m_showMessageConnection;
    /* Must outlive the window, since changeEvent() uses it. */
    Translator &m_translator;
};
