#pragma once

#include "jsondocument.h"

#include <QAbstractItemModel>

#include <memory>

// Item model over a JSON document: a key column and a value column. The children of a node
// are made the first time they are asked for, and values are decoded for the rows shown.
// A document that is a single scalar shows as one row with an empty key.
class JsonTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    // The whole value of a row, for copying: strings unshortened, containers as their text.
    static constexpr int FullValueRole = Qt::UserRole + 1;
    // Strings longer than this are shortened in the tree.
    static constexpr qsizetype shownLength = 200;

    explicit JsonTreeModel(QObject *parent = nullptr);
    ~JsonTreeModel() override;

    void setDocument(const JsonDocument *document);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    struct Node
    {
        JsonDocument::Member member;
        Node *parent = nullptr;
        std::unique_ptr<Node[]> children; // count of them once populated
        int row = 0;
        int count = -1; // children, -1 until counted
        bool populated = false;
    };

    Node *nodeFor(const QModelIndex &index) const;
    void populate(Node *node) const;
    int count(Node *node) const;
    QString keyText(const Node *node) const;
    QString valueText(Node *node, qsizetype maxLength) const;

    const JsonDocument *m_document = nullptr;
    mutable Node m_root;
};
