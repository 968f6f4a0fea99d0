#include "ui/tie_map_picture.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

namespace npcgen {

QByteArray tieMapSvg(const std::string& dot) {
    // One context a picture: Graphviz keeps state in it, never between maps.
    GVC_t* context = gvContext();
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
    gvFreeContext(context);
    return svg;
}

}  // namespace npcgen
