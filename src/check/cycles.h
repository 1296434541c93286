#pragma once

// Macros that lead back into themselves: the cycles of the graph of picks of a base folder.

#include <QList>
#include <vector>

namespace lw::check {

// A category of a base as the generator picks from it is a node, numbered from 0 in the order of the bases
// in the folder and, within a base, of its categories read as unsigned numbers. Its edges lead from its lines
// to what each of their macros picks from: they are read from the words of its lines (MacroLine), where each
// macro is the node it picks from or NoPick.
struct PickGraph
{
    std::vector<const std::vector<quint32> *> lines; // each node's words, or nullptr
    std::vector<int> roots; // the nodes with edges, in the order of their first edge in the folder
};

struct Cycle
{
    QList<int> path; // from a node back to itself: the first and the last node are the same
    int line = 0; // the line of the macro that leaves the first node
};

// One cycle for each group of nodes that lead into each other (a strongly connected component with a
// loop): the shortest way from its smallest node back to itself. Components are searched from the roots in
// their order, each node's edges in the order of its lines and of their macros.
QList<Cycle> findCycles(const PickGraph &graph);

} // namespace lw::check
