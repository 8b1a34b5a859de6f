// Baseline for the start-up benchmark: one widgets window filled with a plain colour.
#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setPalette(QPalette(QColor(0xCD, 0xB0, 0xFF)));
    window.setAutoFillBackground(true);
    window.resize(400, 340);
    window.show();
    return app.exec();
}
