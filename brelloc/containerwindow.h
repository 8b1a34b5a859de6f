#ifndef CONTAINERWINDOW_H
#define CONTAINERWINDOW_H

#include <QRasterWindow>

// Raster window that frames one child window on a dark teal background, 20 px on every side
// of the child's minimum size.
class ContainerWindow : public QRasterWindow
{
public:
    explicit ContainerWindow(QWindow *parent = nullptr);
    ~ContainerWindow() override;

protected:
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void showEvent(QShowEvent *e) override;
};

#endif // CONTAINERWINDOW_H
