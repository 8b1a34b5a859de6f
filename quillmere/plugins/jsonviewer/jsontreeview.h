#pragma once

#include <QTreeView>

// The tree of a JSON document. While it shows nothing it says why (a message such as the
// parse error); Copy puts the whole value of the current row on the clipboard.
class JsonTreeView : public QTreeView
{
    Q_OBJECT
    Q_PROPERTY(QString message READ message)

public:
    explicit JsonTreeView(QWidget *parent = nullptr);

    void setMessage(const QString &message);
    QString message() const { return m_message; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_message;
};
