#include "cycles.h"

#include "check/basescan.h"

#include <algorithm>

namespace lw::check {

namespace {

// Where the walk through a node's edges stands: the next macro of the line being read.
struct EdgeCursor
{
    size_t next = 0;
    size_t macrosEnd = 0;
    size_t end = 0; // of the line's words, where the next line's start
    int line = 0;
};

// The next edge leaving the node whose words these are: false when none is left.
bool nextEdge(const std::vector<quint32> *words, EdgeCursor &cursor, int *to)
{
    if (!words)
        return false;
    for (;;) {
        while (cursor.next < cursor.macrosEnd) {
            const quint32 pick = (*words)[cursor.next++];
            if (pick != NoPick) {
                *to = int(pick);
                return true;
            }
        }
        if (cursor.end >= words->size())
            return false;
        const MacroLine line = readMacroLine(*words, cursor.end, true);
        cursor = { line.first, line.macrosEnd, line.end, line.line };
    }
}

} // namespace

QList<Cycle> findCycles(const PickGraph &graph)
{
    const size_t n = graph.lines.size();
    // Tarjan's strongly connected components, iteratively (chains of bases may be long). Each component's
    // nodes go to members as it is found, in the order they leave the stack.
    std::vector<int> index(n, -1), low(n, 0), component(n, -1);
    std::vector<char> onStack(n, 0);
    std::vector<int> stack, members, componentStart;
    int counter = 0;
    struct Frame
    {
        int node;
        EdgeCursor edges;
    };
    std::vector<Frame> frames;
    const auto enter = [&](int node) {
        index[size_t(node)] = low[size_t(node)] = counter++;
        stack.push_back(node);
        onStack[size_t(node)] = 1;
        frames.push_back({ node, {} });
    };
    for (int root : graph.roots) {
        if (index[size_t(root)] >= 0)
            continue;
        enter(root);
        while (!frames.empty()) {
            Frame &frame = frames.back();
            if (int to = 0; nextEdge(graph.lines[size_t(frame.node)], frame.edges, &to)) {
                if (index[size_t(to)] < 0)
                    enter(to); // frame is not used after this
                else if (onStack[size_t(to)])
                    low[size_t(frame.node)] = std::min(low[size_t(frame.node)], index[size_t(to)]);
                continue;
            }
            const int node = frame.node;
            frames.pop_back();
            if (!frames.empty())
                low[size_t(frames.back().node)] = std::min(low[size_t(frames.back().node)], low[size_t(node)]);
            if (low[size_t(node)] == index[size_t(node)]) {
                const int id = int(componentStart.size());
                componentStart.push_back(int(members.size()));
                int member;
                do {
                    member = stack.back();
                    stack.pop_back();
                    onStack[size_t(member)] = 0;
                    component[size_t(member)] = id;
                    members.push_back(member);
                } while (member != node);
            }
        }
    }
    componentStart.push_back(int(members.size()));

    QList<Cycle> cycles;
    // Each node is reached within its own component only, so one array serves them all.
    std::vector<int> cameFrom(n, -1), cameBy(n, 0); // previous node, line of the macro
    std::vector<int> queue;
    for (int id = 0; id + 1 < int(componentStart.size()); ++id) {
        const int start = *std::min_element(
            members.begin() + componentStart[size_t(id)], members.begin() + componentStart[size_t(id) + 1]);
        // The shortest way from start back to itself within the component, breadth first.
        queue.assign(1, start);
        bool closed = false;
        int lastNode = 0;
        int lastLine = 0;
        for (size_t i = 0; i < queue.size() && !closed; ++i) {
            const int from = queue[i];
            EdgeCursor edges;
            for (int to = 0; nextEdge(graph.lines[size_t(from)], edges, &to);) {
                if (component[size_t(to)] != id)
                    continue;
                if (to == start) {
                    lastNode = from;
                    lastLine = edges.line;
                    closed = true;
                    break;
                }
                if (cameFrom[size_t(to)] < 0) {
                    cameFrom[size_t(to)] = from;
                    cameBy[size_t(to)] = edges.line;
                    queue.push_back(to);
                }
            }
        }
        if (!closed)
            continue; // a single node without a loop on itself
        Cycle cycle;
        cycle.path = { start };
        for (int node = lastNode; node != start; node = cameFrom[size_t(node)])
            cycle.path.prepend(node);
        cycle.path.prepend(start);
        cycle.line = cycle.path.size() > 2 ? cameBy[size_t(cycle.path[1])] : lastLine;
        cycles.append(cycle);
    }
    return cycles;
}

} // namespace lw::check
