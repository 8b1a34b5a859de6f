#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QUrl>
#include <QVariant>
#include <QtQmlIntegration>

// Table model of one CSV file: row 0 holds the column names, every further row a record of a
// name and four integer counts.
class DataModel : public QAbstractTableModel
{
    Q_OBJECT
    QML_NAMED_ELEMENT(CsvDataModel)

public:
    explicit DataModel(QObject *parent = nullptr);
    ~DataModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void readCsv(const QUrl &csvFile);

private:
    QList<QList<QVariant>> m_rows;
};
