/*
 * Presents a JSON document to item views as a tree of nodes made on demand. Each index carries a
 * pointer to its Node; populate() makes the children of a node in one array that is never resized,
 * so these pointers hold until setDocument() resets the model. rowCount() merely counts below the
 * top level, while index() creates the nodes. The document is borrowed, so it has to stay
 * unchanged until setDocument() is called again.
 */
#include "jsontreemodel.h"

#include <climits>

using namespace Qt::StringLiterals;

JsonTreeModel::JsonTreeModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

JsonTreeModel::~JsonTreeModel() = default;

void JsonTreeModel::setDocument(const JsonDocument *document)
{
    beginResetModel();
    m_document = document && document->isLoaded() ? document : nullptr;
    // Frees every node at once. This has to happen between beginResetModel() and endResetModel(),
    // because existing indexes point into the old nodes.
    m_root = Node();
    if (m_document) {
        const JsonDocument::Member root = m_document->root();
        if (root.type == JsonDocument::Type::Array || root.type == JsonDocument::Type::Object) {
            // The root container gets no row of its own: m_root stands for it, and its members
            // become the top-level rows.
            m_root.member = root;
        } else {
            // A scalar document: one row under an invisible root.
            m_root.populated = true;
            // m_root.member keeps its default valueLength of 0 here, which is how keyText()
            // recognises a scalar document.
            m_root.count = 1;
            m_root.children = std::make_unique<Node[]>(1);
            m_root.children[0].member = root;
            m_root.children[0].parent = &m_root;
            m_root.children[0].count = 0;
            m_root.children[0].populated = true;
        }
    } else {
        m_root.populated = true;
        m_root.count = 0;
    }
    endResetModel();
}

JsonTreeModel::Node *JsonTreeModel::nodeFor(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : &m_root;
}

int JsonTreeModel::count(Node *node) const
{
    // The top level is always shown: fill it at once rather than count it first.
    if (node == &m_root)
        populate(node);
    // Counting makes no nodes, so a collapsed container costs no memory for its children. The
    // result is capped because Qt rows are ints.
    if (node->count < 0)
        node->count = int(qMin<qint64>(m_document->childCount(node->member), INT_MAX));
    return node->count;
}

void JsonTreeModel::populate(Node *node) const
{
    if (node->populated)
        return;
    // Marked first and never cleared: a second run would replace the array that live indexes point
    // into.
    node->populated = true;
    const std::vector<JsonDocument::Member> members = m_document->children(node->member);
    const int n = int(qMin<size_t>(members.size(), INT_MAX));
    node->children = std::make_unique<Node[]>(size_t(n));
    for (int row = 0; row < n; ++row) {
        Node &child = node->children[size_t(row)];
        child.member = members[size_t(row)];
        child.parent = node;
        child.row = row;
        const bool scalar = child.member.type != JsonDocument::Type::Array
                && child.member.type != JsonDocument::Type::Object;
        // Scalars are complete from the start; containers stay at -1 until count() or populate()
        // looks into them.
        child.count = scalar ? 0 : -1;
        child.populated = scalar;
    }
    node->count = n;
}

QModelIndex JsonTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    // hasIndex() may only have counted the children, so the nodes are made here before one of them
    // is addressed.
    Node *node = nodeFor(parent);
    populate(node);
    if (row >= node->count)
        return {};
    return createIndex(row, column, &node->children[size_t(row)]);
}

QModelIndex JsonTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    const Node *node = nodeFor(child);
    // Top-level nodes do have m_root as parent, but views know the root only as the invalid index.
    if (!node->parent || node->parent == &m_root)
        return {};
    // Parents are given in column 0, since rowCount() reports no children for other columns.
    return createIndex(node->parent->row, 0, node->parent);
}

int JsonTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    Node *node = nodeFor(parent);
    if (node != &m_root && node->member.type != JsonDocument::Type::Array
        && node->member.type != JsonDocument::Type::Object)
        return 0;
    return count(node);
}

int JsonTreeModel::columnCount(const QModelIndex &) const
{
    return 2;
}

bool JsonTreeModel::hasChildren(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return false;
    Node *node = nodeFor(parent);
    if (node == &m_root)
        return count(node) > 0;
    if (node->count >= 0)
        return node->count > 0;
    // Views ask this to draw the expand arrow; testing for emptiness avoids counting a large
    // container that may never be opened.
    return !m_document->isEmptyContainer(node->member);
}

QString JsonTreeModel::keyText(const Node *node) const
{
    if (node->parent == &m_root && m_root.member.valueLength == 0)
        return {}; // the scalar document
    // Array elements have no key and show their position, starting at 0.
    if (node->member.keyLength < 0)
        return QString::number(node->row);
    return m_document->decodeString(node->member.key());
}

QString JsonTreeModel::valueText(Node *node, qsizetype maxLength) const
{
    const JsonDocument::Member &member = node->member;
    switch (member.type) {
    case JsonDocument::Type::Array:
        return u"[%1]"_s.arg(count(node));
    case JsonDocument::Type::Object:
        return u"{%1}"_s.arg(count(node));
    case JsonDocument::Type::String: {
        // The value span includes both quotes: "abc" has length 5, and the text inside starts one
        // byte later with length 3.
        const JsonDocument::Span inside{member.valueOffset + 1, member.valueLength - 2};
        if (maxLength < 0)
            return m_document->decodeString(inside);
        // One character more than the limit is requested, to tell a string that just fits from a
        // longer one. With a limit of 200, getting 201 back means cut to 200 and add the ellipsis.
        QString text = m_document->decodeString(inside, maxLength + 1);
        if (text.size() > maxLength) {
            text.truncate(maxLength);
            text.append(u'…');
        }
        return text;
    }
    case JsonDocument::Type::Number:
    case JsonDocument::Type::Bool:
    case JsonDocument::Type::Null:
        return QString::fromLatin1(m_document->raw(member.value()));
    }
    return {};
}

QVariant JsonTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_document)
        return {};
    Node *node = nodeFor(index);
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == 0 ? keyText(node) : valueText(node, shownLength);
    case Qt::ToolTipRole:
        // Compares the undecoded bytes, which are never fewer than the decoded characters, so
        // every string shortened in the tree gets a tooltip. The tooltip has a larger limit of its
        // own.
        if (index.column() == 1 && node->member.type == JsonDocument::Type::String
            && node->member.valueLength - 2 > shownLength)
            return valueText(node, 64 * 1024);
        return {};
    case FullValueRole:
        if (index.column() == 0)
            return keyText(node);
        if (node->member.type == JsonDocument::Type::String)
            return valueText(node, -1);
        return QString::fromUtf8(m_document->raw(node->member.value()));
    default:
        return {};
    }
}

QVariant JsonTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 1)
        return {};
    return section == 0 ? tr("Key") : tr("Value");
}
