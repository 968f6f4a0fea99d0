#include "ui/tie_map_picture.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <mutex>

namespace npcgen {

namespace {

// One context for every map of the program. Graphviz's text measuring keeps
// a pointer to the last font's name, which lives in the context's font
// table: a context freed after one map leaves it dangling for the next.
// Graphviz is not safe to call from two threads at once either.
GVC_t* graphviz() {
    static GVC_t* const context = gvContext();
    return context;
}

std::mutex& graphvizInUse() {
    static std::mutex inUse;
    return inUse;
}

}  // namespace

QByteArray tieMapSvg(const std::string& dot) {
    const std::lock_guard<std::mutex> only(graphvizInUse());
    GVC_t* context = graphviz();
    if (context == nullptr) return {};
    QByteArray svg;
    if (Agraph_t* graph = agmemread(dot.c_str())) {
        // The layout engine the graph names (its "layout" attribute).
        if (gvLayout(context, graph, agget(graph, const_cast<char*>("layout"))) == 0) {
            char* data = nullptr;
            unsigned int length = 0;
            if (gvRenderData(context, graph, "svg", &data, &length) == 0 && data != nullptr) {
                svg = QByteArray(data, static_cast<qsizetype>(length));
            }
            gvFreeRenderData(data);
            gvFreeLayout(context, graph);
        }
        agclose(graph);
    }
    return svg;
}

}  // namespace npcgen
