// What leaves the page: the text area's text read by the core's sheet
// reader and written in each format. The page hands the text in input 0;
// each file comes back by number.

#include <emscripten/emscripten.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_service.h"
#include "reading/sheet_reader.h"
#include "web_buffers.h"

namespace npcgen::web {
namespace {

std::vector<ExportedFile> files;
std::vector<std::string> unread;

}  // namespace
}  // namespace npcgen::web

using namespace npcgen;
using namespace npcgen::web;

extern "C" {

// Exports input 0 in the format named by input 1 (a name of the export
// service's formats). Returns 1 with the files and the unread parts ready,
// or 0 with why the text cannot be read at all (or the name is no format's)
// as the result.
EMSCRIPTEN_KEEPALIVE int npcgen_export() {
    files.clear();
    unread.clear();
    const std::string_view text = input(0);
    const std::string_view name = input(1);
    const std::optional<ExportFormat> format = exportFormatFromName(name);
    if (!format) {
        result() = "no format is called " + std::string(name);
        return 0;
    }
    TextExport exported = exportFromText(text, *format);
    if (exported.failure) {
        result() = *exported.failure;
        return 0;
    }
    for (const UnreadPart& part : exported.unread) unread.push_back(describe(part));
    files = std::move(exported.files);
    return 1;
}

EMSCRIPTEN_KEEPALIVE int npcgen_unread_count() { return static_cast<int>(unread.size()); }
EMSCRIPTEN_KEEPALIVE void npcgen_unread(int index) { result() = unread.at(static_cast<std::size_t>(index)); }
EMSCRIPTEN_KEEPALIVE int npcgen_file_count() { return static_cast<int>(files.size()); }
EMSCRIPTEN_KEEPALIVE void npcgen_file_name(int index) { result() = files.at(static_cast<std::size_t>(index)).name; }
EMSCRIPTEN_KEEPALIVE void npcgen_file(int index) { result() = files.at(static_cast<std::size_t>(index)).bytes; }

// Frees the files once the page has them.
EMSCRIPTEN_KEEPALIVE void npcgen_export_done() {
    std::vector<ExportedFile>().swap(files);
    std::vector<std::string>().swap(unread);
}

}  // extern "C"
