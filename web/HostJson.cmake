# nlohmann/json is header-only, and Emscripten has no package of it: the web
# build takes the system's headers. Its own package would put all of
# /usr/include (the system's C library too) on the compiler's path, so a
# package of our own offers the nlohmann folder alone, copied aside.
find_file(NPCGEN_HOST_JSON_VERSION nlohmann_jsonConfigVersion.cmake
  PATHS /usr/share/cmake/nlohmann_json /usr/lib/cmake/nlohmann_json
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(NPCGEN_HOST_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

set(json_package "${CMAKE_BINARY_DIR}/host-json")
file(COPY "${NPCGEN_HOST_JSON_INCLUDE}/nlohmann" DESTINATION "${json_package}/include")
file(WRITE "${json_package}/nlohmann_jsonConfigVersion.cmake" "include(\"${NPCGEN_HOST_JSON_VERSION}\")\n")
file(WRITE "${json_package}/nlohmann_jsonConfig.cmake" "
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES \"${json_package}/include\")
endif()
")
set(nlohmann_json_DIR "${json_package}" CACHE PATH "nlohmann/json's headers for the web build" FORCE)
