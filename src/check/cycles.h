#pragma once

// Macros that lead back into themselves: the cycles of the graph of picks of a base folder.

#include <QHash>
#include <QList>

namespace lw::check {

// A category of a base as the generator picks from it: the base's place in the folder in the high half,
// the category in the low half.
using PickNode = qint64;
inline PickNode pickNode(int base, int category)
{
    return (qint64(base) << 32) | quint32(category);
}
inline int nodeBase(PickNode node)
{
    return int(node >> 32);
}
inline int nodeCategory(PickNode node)
{
    return int(node & 0xFFFFFFFF);
}

// An edge leads from a category's line to what each of its macros picks from.
struct PickGraph
{
    struct Edge
    {
        PickNode to;
        int line; // the line of the macro, numbered from 1
    };
    QHash<PickNode, QList<Edge>> edges;
    QList<PickNode> nodes; // the nodes with edges, in the order their first edge was added

    void addEdge(PickNode from, PickNode to, int line)
    {
        QList<Edge> &out = edges[from];
        if (out.isEmpty())
            nodes.append(from);
        out.append({ to, line });
    }
};

struct Cycle
{
    QList<PickNode> path; // from a node back to itself: the first and the last node are the same
    int line = 0; // the line of the macro that leaves the first node
};

// One cycle for each group of nodes that lead into each other (a strongly connected component with a
// loop): the shortest way from its smallest node back to itself.
QList<Cycle> findCycles(const PickGraph &graph);

} // namespace lw::check
