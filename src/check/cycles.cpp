#include "cycles.h"

#include <QSet>
#include <algorithm>

namespace lw::check {

namespace {

// Tarjan's strongly connected components, iteratively (chains of bases may be long).
QList<QList<PickNode>> components(const PickGraph &graph)
{
    QHash<PickNode, int> index, low;
    QSet<PickNode> onStack;
    QList<PickNode> stack;
    int counter = 0;
    QList<QList<PickNode>> found;
    struct Frame
    {
        PickNode node;
        int next;
    };
    for (PickNode root : std::as_const(graph.nodes)) {
        if (index.contains(root))
            continue;
        QList<Frame> frames { { root, 0 } };
        index[root] = low[root] = counter++;
        stack.append(root);
        onStack.insert(root);
        while (!frames.isEmpty()) {
            Frame &frame = frames.last();
            const QList<PickGraph::Edge> out = graph.edges.value(frame.node);
            if (frame.next < out.size()) {
                const PickNode to = out[frame.next++].to;
                if (!index.contains(to)) {
                    index[to] = low[to] = counter++;
                    stack.append(to);
                    onStack.insert(to);
                    frames.append({ to, 0 });
                } else if (onStack.contains(to)) {
                    low[frame.node] = std::min(low[frame.node], index[to]);
                }
                continue;
            }
            const PickNode node = frame.node;
            frames.removeLast();
            if (!frames.isEmpty())
                low[frames.last().node] = std::min(low[frames.last().node], low[node]);
            if (low[node] == index[node]) {
                QList<PickNode> component;
                PickNode member;
                do {
                    member = stack.takeLast();
                    onStack.remove(member);
                    component.append(member);
                } while (member != node);
                found.append(component);
            }
        }
    }
    return found;
}

} // namespace

QList<Cycle> findCycles(const PickGraph &graph)
{
    QList<Cycle> cycles;
    for (const QList<PickNode> &component : components(graph)) {
        const QSet<PickNode> members(component.begin(), component.end());
        const PickNode start = *std::min_element(component.begin(), component.end());
        // The shortest way from start back to itself within the component, breadth first.
        QHash<PickNode, std::pair<PickNode, int>> cameFrom; // node -> (previous node, line of the macro)
        QList<PickNode> queue { start };
        bool closed = false;
        std::pair<PickNode, int> last {};
        for (qsizetype i = 0; i < queue.size() && !closed; ++i) {
            for (const PickGraph::Edge &edge : graph.edges.value(queue[i])) {
                if (!members.contains(edge.to))
                    continue;
                if (edge.to == start) {
                    last = { queue[i], edge.line };
                    closed = true;
                    break;
                }
                if (!cameFrom.contains(edge.to)) {
                    cameFrom.insert(edge.to, { queue[i], edge.line });
                    queue.append(edge.to);
                }
            }
        }
        if (!closed)
            continue; // a single node without a loop on itself
        Cycle cycle;
        cycle.path = { start };
        for (PickNode node = last.first; node != start; node = cameFrom[node].first)
            cycle.path.prepend(node);
        cycle.path.prepend(start);
        cycle.line = cycle.path.size() > 2 ? cameFrom[cycle.path[1]].second : last.second;
        cycles.append(cycle);
    }
    return cycles;
}

} // namespace lw::check
