/*
 * Sets the application's names, installs the translation, parses the command line and then runs
 * the main window, opening the file given, if any. The names must be set before the window is
 * built, because its QSettings objects depend on them. The translator is declared before the
 * window, which keeps a reference to it, and so outlives it.
 */
#include "mainwindow.h"

#include <translator.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(u"Tervolde"_s);
    QCoreApplication::setApplicationName(u"Quillmere"_s);
    QCoreApplication::setApplicationVersion(u"1.0"_s);

    Translator translator;
    translator.setBaseName(u"tamsk"_s);
    translator.install();

    QCommandLineParser parser;
    parser.setApplicationDescription(
            QCoreApplication::translate("main", "A viewer for JSON, PDF and text files"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(u"File"_s,
                                 QCoreApplication::translate("main",
                                                             "JSON, PDF or text file to open"),
                                 QString());
    // Help, version and unknown options end the process here, before the window is built.
    parser.process(app);

    const QStringList arguments = parser.positionalArguments();
    const QString fileName = arguments.isEmpty() ? QString() : arguments.constFirst();

    MainWindow window(translator);
    if (!window.hasPlugins()) {
        QMessageBox::critical(nullptr,
                              QCoreApplication::translate("main", "No viewer plugins found"),
                              QCoreApplication::translate(
                                      "main", "Unable to load viewer plugins. Exiting application."),
                              QMessageBox::Ok);
        return 1;
    }

    window.show();
    // A failed open leaves the window up with a message in its status bar.
    if (!fileName.isEmpty())
        window.openFile(fileName);
    return app.exec();
}
